/*
 * Pauses meeting detection by stopping the audio monitor and resumes it through the monitor,
 * keeping its own paused flag for the panel to ask.
 */
#pragma once

#include "MeetingDetector.h"

class SystemAudioMonitor;

// The background meeting detector behind the assistant panel's pause.
class MonitorMeetingDetector : public MeetingDetector
{
public:
    explicit MonitorMeetingDetector(SystemAudioMonitor &monitor) : m_monitor(monitor) {}

    bool isPausedForTranscription() const override { return m_paused; }
    void pauseForTranscription() override;
    void resumeAfterTranscription() override;

private:
    SystemAudioMonitor &m_monitor;
    bool m_paused = false;
};
