#pragma once

#include "TranscriptionError.h"

#include <QObject>
#include <QString>
#include <optional>

// A running capture of a recording, as the engine sees it: the dual capture
// or one of the two single-source helpers. Its signals come from its audio
// and recognition threads; the engine receives them queued on the main
// thread. Sides: 0 the microphone, 1 the computer's sound.
class TranscriptionCapture : public QObject
{
    Q_OBJECT

public:
    enum Side { Microphone = 0, SystemAudio = 1 };

    using QObject::QObject;

    // Opens the sound and starts recognising; the error when that fails.
    // Whatever a failed start opened is released by stop() or the destructor.
    virtual std::optional<RecognitionError> start() = 0;
    // Ends everything at once: sound and recognition; what the recogniser
    // has not reached yet is dropped.
    virtual void stop() = 0;
    // Ends the sound at once and lets the recogniser go through what was
    // captured before it. True when nothing was left to go through (the
    // capture is finished); otherwise finished() follows once the last
    // text is on its way. stop() may still cut it short.
    virtual bool finish()
    {
        stop();
        return true;
    }

Q_SIGNALS:
    // The whole text recognised on a side so far.
    void textRecognized(int side, const QString &text);
    void levelChanged(int side, float level);
    // Dual capture only: "mic" or "system".
    void activeSourceChanged(const QString &source);
    void failed(const RecognitionError &error);
    // After a finish() that answered false: the recogniser has gone through
    // the sound; every text it made was reported before this.
    void finished();
};
