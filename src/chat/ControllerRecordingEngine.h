#pragma once

#include "RecordingEngine.h"

class RecordingController;

// The recording controller and its engine behind the assistant panel's
// recording controls and transcription tab. The panel answers the pending
// recording flag, so the controller is told to leave it alone.
class ControllerRecordingEngine : public RecordingEngine
{
    Q_OBJECT

public:
    explicit ControllerRecordingEngine(RecordingController &controller, QObject *parent = nullptr);

    bool isRecording() const override;
    bool isFinishing() const override;
    float audioLevel() const override;
    float systemAudioLevel() const override;
    QList<ConversationTurn> liveTurns() const override;
    std::optional<Date> startTime() const override;
    std::optional<Date> recordingStartedAt() const override;
    std::optional<Date> recordingStoppedAt() const override;
    QString detectedLanguageCode() const override;
    bool isDetectingLanguage() const override;
    std::optional<QString> start(const QString &language, Note *note, RecordingNoteOrigin origin) override;
    std::optional<QString> startNotice() const override;
    QString startNoticeTitle() const override;
    void stopAndSave() override;
    std::optional<QString> changeLanguage(const QString &code) override;
    bool hasSpeechModel(const QString &code) const override;

private:
    RecordingController &m_controller;
};
