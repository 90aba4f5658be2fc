#pragma once

#include "CaptureHelper.h"

// The computer's sound alone: the default output's monitor, turned into
// 16 kHz mono before it is measured and recognised.
class SystemAudioCaptureHelper : public CaptureHelper
{
    Q_OBJECT

public:
    explicit SystemAudioCaptureHelper(std::shared_ptr<SpeechRecognizer> recognizer, QObject *parent = nullptr)
        : CaptureHelper(SystemAudio, std::move(recognizer), parent)
    {
    }
};
