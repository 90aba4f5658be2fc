#include "MonitorMeetingDetector.h"

#include "transcription/SystemAudioMonitor.h"

void MonitorMeetingDetector::pauseForTranscription()
{
    m_paused = true;
    // Not listening, so no meeting offer while the audio is held.
    m_monitor.stopMonitoring();
}

void MonitorMeetingDetector::resumeAfterTranscription()
{
    m_paused = false;
    m_monitor.resumeAfterTranscription();
}
