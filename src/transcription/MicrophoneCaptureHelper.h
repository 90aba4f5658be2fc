#pragma once

#include "CaptureHelper.h"

// The microphone alone: the default input, levels from its own samples.
class MicrophoneCaptureHelper : public CaptureHelper
{
    Q_OBJECT

public:
    explicit MicrophoneCaptureHelper(std::shared_ptr<SpeechRecognizer> recognizer, QObject *parent = nullptr)
        : CaptureHelper(Microphone, std::move(recognizer), parent)
    {
    }
};
