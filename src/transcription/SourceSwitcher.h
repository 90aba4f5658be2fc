#pragma once

#include <QString>
#include <optional>

// Which side of a meeting the one recogniser of the dual capture listens to:
// the microphone ("mic", the user) or the computer's sound ("system", the
// others). Decides from the two smoothed levels, tells the loudspeakers'
// echo in the microphone from the user speaking, tolerates short pauses of
// the remote speaker, and asks for a switch only when its condition has held
// long enough outside the cool-down after the last switch. Plain logic: the
// caller supplies the time (seconds) and does the switching.
class SourceSwitcher
{
public:
    static constexpr float Smoothing = 0.2f;
    static constexpr float SysAudioThreshold = 0.002f;
    static constexpr float SysSilence = 0.001f;
    static constexpr float SysLoud = 0.008f;
    static constexpr float MicSilenceThreshold = 0.004f;
    static constexpr float EchoFloor = 0.003f;
    static constexpr float NearEchoRatio = 0.8f;
    static constexpr float EchoRatio = 2.5f;
    static constexpr float MicVoiceThreshold = 0.012f;
    static constexpr float MicOverSilence = 0.005f;
    static constexpr float SpeakOverLevel = 0.024f;
    static constexpr float LoudMic = 0.035f;
    static constexpr double SystemPauseTolerance = 1.5;
    static constexpr double SwitchToSystemDelay = 0.1;
    static constexpr double SwitchToMicDelay = 0.5;
    static constexpr double MinTimeBetweenSwitches = 0.4;
    static constexpr double LogInterval = 0.5;

    struct Decision
    {
        bool shouldSys = false;
        bool shouldMic = false;
        bool speakOver = false;
        bool echo = false;
        bool paused = false;
        double sinceSys = 0;
    };

    void addMicLevel(float level) { m_micRMS = Smoothing * level + (1 - Smoothing) * m_micRMS; }
    void addSystemLevel(float level) { m_sysRMS = Smoothing * level + (1 - Smoothing) * m_sysRMS; }
    void setLevels(float mic, float sys)
    {
        m_micRMS = mic;
        m_sysRMS = sys;
    }

    // The decision for the present levels; records system activity and the echo test.
    Decision decide(double now);
    // Runs one evaluation: the source to switch to now, if any. `log`, when
    // given, receives the diagnostic line (at most every LogInterval).
    std::optional<QString> evaluate(double now, QString *log = nullptr);
    // The switch was made.
    void switched(const QString &target, double now);

    QString activeSource() const { return m_activeSource; }
    float micRMS() const { return m_micRMS; }
    float sysRMS() const { return m_sysRMS; }
    bool isEcho() const { return m_micIsCurrentlyEcho; }
    bool hasPendingSwitch() const { return m_switchConditionStart.has_value(); }

private:
    QString logLine(const Decision &decision, double now) const;

    float m_micRMS = 0;
    float m_sysRMS = 0;
    QString m_activeSource = QStringLiteral("mic");
    std::optional<double> m_switchConditionStart;
    double m_lastSwitchTime = -1e9;
    double m_lastSystemAudioTime = -1e9;
    double m_lastLogTime = -1e9;
    bool m_micIsCurrentlyEcho = false;
};
