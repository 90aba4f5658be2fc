#pragma once

#include "platform/store/ModelContext.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>

// The background meeting detector. Listening to the system audio is not there
// yet: the monitor keeps its switches (listening, offers suppressed until a
// silence) so that the launch, the menu-bar popover and the notifications can
// drive it, and it answers an accepted meeting. Main thread only.
class SystemAudioMonitor : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool isMonitoring READ isMonitoring NOTIFY isMonitoringChanged)

public:
    // Offers stay suppressed until this long has passed without speech.
    static constexpr int kSilenceCooldownSeconds = 600;
    // Delay between an accepted meeting and the request for its note.
    static constexpr int kCreateNoteDelayMs = 500;

    static SystemAudioMonitor &shared();

    explicit SystemAudioMonitor(QObject *parent = nullptr);

    ModelContext *modelContext() const { return m_modelContext; }
    void setModelContext(ModelContext *context) { m_modelContext = context; }

    bool isMonitoring() const { return m_isMonitoring; }
    bool isSuppressed() const { return m_suppressed; }

    // Starts background listening; does nothing while already listening.
    void startMonitoring();
    void stopMonitoring();
    // Listens again after a recording has ended.
    void resumeAfterTranscription();

    // No offers until a silence of kSilenceCooldownSeconds has passed.
    void suppressUntilSilence();
    // Lifts the suppression once the silence has lasted long enough.
    void checkSilenceCooldown();
    // Speech was heard now; the silence starts again.
    void noteSpeechHeard();

    // The user took up a detected meeting: listening stops, the main window
    // is asked for, and shortly after a note with a recording is requested
    // ("CreateNoteAndStartTranscription").
    void userAcceptedMeeting();

Q_SIGNALS:
    void isMonitoringChanged();
    // Whoever shows the main window brings it forward.
    void mainWindowRequested();

private:
    QPointer<ModelContext> m_modelContext;
    bool m_isMonitoring = false;
    bool m_suppressed = false;
    QDateTime m_lastSpeech;
};
