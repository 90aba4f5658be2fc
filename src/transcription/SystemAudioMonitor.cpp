#include "SystemAudioMonitor.h"

#include "platform/store/ModelContext.h"
#include "shell/NotificationBus.h"

#include <QTimer>

SystemAudioMonitor &SystemAudioMonitor::shared()
{
    static SystemAudioMonitor instance;
    return instance;
}

SystemAudioMonitor::SystemAudioMonitor(QObject *parent) : QObject(parent) {}

void SystemAudioMonitor::startMonitoring()
{
    if (m_isMonitoring)
        return;
    m_isMonitoring = true;
    Q_EMIT isMonitoringChanged();
}

void SystemAudioMonitor::stopMonitoring()
{
    if (!m_isMonitoring)
        return;
    m_isMonitoring = false;
    Q_EMIT isMonitoringChanged();
}

void SystemAudioMonitor::resumeAfterTranscription()
{
    startMonitoring();
}

void SystemAudioMonitor::suppressUntilSilence()
{
    m_suppressed = true;
    m_lastSpeech = QDateTime::currentDateTimeUtc();
}

void SystemAudioMonitor::noteSpeechHeard()
{
    m_lastSpeech = QDateTime::currentDateTimeUtc();
}

void SystemAudioMonitor::checkSilenceCooldown()
{
    if (m_suppressed && m_lastSpeech.secsTo(QDateTime::currentDateTimeUtc()) >= kSilenceCooldownSeconds)
        m_suppressed = false;
}

void SystemAudioMonitor::userAcceptedMeeting()
{
    stopMonitoring();
    Q_EMIT mainWindowRequested();
    QTimer::singleShot(kCreateNoteDelayMs, this,
                       [] { NotificationBus::shared().post(NotificationName::CreateNoteAndStartTranscription); });
}
