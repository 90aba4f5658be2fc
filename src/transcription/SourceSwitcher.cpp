#include "SourceSwitcher.h"

namespace {

QString boolText(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

} // namespace

SourceSwitcher::Decision SourceSwitcher::decide(double now)
{
    const float mic = m_micRMS;
    const float sys = m_sysRMS;
    if (sys > SysAudioThreshold)
        m_lastSystemAudioTime = now;
    Decision d;
    d.sinceSys = now - m_lastSystemAudioTime;
    d.paused = d.sinceSys > 0.1 && d.sinceSys < SystemPauseTolerance;
    d.echo = sys > SysAudioThreshold
        && ((mic > EchoFloor && mic < NearEchoRatio * sys) || (mic > MicSilenceThreshold && mic < EchoRatio * sys));
    m_micIsCurrentlyEcho = d.echo;
    if (sys > SysAudioThreshold && mic > EchoRatio * sys) {
        d.shouldMic = sys > SysLoud || mic > SpeakOverLevel;
        d.speakOver = true;
    } else if (sys < SysSilence) {
        d.shouldMic = mic > MicOverSilence;
    } else if (d.echo || sys > SysLoud) {
        d.shouldSys = true;
    } else if (sys > SysAudioThreshold) {
        d.shouldSys = true;
        d.shouldMic = mic > SpeakOverLevel;
    } else if (d.paused) {
        d.shouldSys = mic <= LoudMic;
        d.shouldMic = mic > LoudMic;
    } else {
        d.shouldMic = mic > MicVoiceThreshold;
    }
    return d;
}

std::optional<QString> SourceSwitcher::evaluate(double now, QString *log)
{
    const Decision d = decide(now);
    if (now - m_lastLogTime >= LogInterval) {
        m_lastLogTime = now;
        if (log)
            *log = logLine(d, now);
    }
    const double sinceSwitch = now - m_lastSwitchTime;
    auto hold = [this, now](double delay) -> bool {
        if (!m_switchConditionStart) {
            m_switchConditionStart = now;
            return false;
        }
        return now - *m_switchConditionStart >= delay;
    };
    if (d.shouldSys && m_activeSource == QLatin1String("mic") && sinceSwitch >= MinTimeBetweenSwitches) {
        if (hold(SwitchToSystemDelay))
            return QStringLiteral("system");
    } else if (d.shouldMic && m_activeSource == QLatin1String("system") && sinceSwitch >= MinTimeBetweenSwitches) {
        if (hold(SwitchToMicDelay))
            return QStringLiteral("mic");
    } else {
        m_switchConditionStart.reset();
    }
    return std::nullopt;
}

void SourceSwitcher::switched(const QString &target, double now)
{
    m_activeSource = target;
    m_switchConditionStart.reset();
    m_lastSwitchTime = now;
}

QString SourceSwitcher::logLine(const Decision &d, double now) const
{
    QString line = QStringLiteral("[VAD] mic=%1 sys=%2 | shouldSys=%3 shouldMic=%4")
                       .arg(QString::number(m_micRMS, 'f', 4), QString::number(m_sysRMS, 'f', 4), boolText(d.shouldSys),
                            boolText(d.shouldMic));
    if (m_micIsCurrentlyEcho)
        line += QStringLiteral(" ECHO");
    if (d.speakOver)
        line += QStringLiteral(" SPEAK_OVER");
    if (d.paused)
        line += QStringLiteral(" SYS_PAUSE(%1s)").arg(QString::number(d.sinceSys, 'f', 1));
    if (m_sysRMS < SysSilence)
        line += QStringLiteral(" SYS_SILENT");
    else if (m_sysRMS > SysAudioThreshold)
        line += QStringLiteral(" SYS_ACTIVE");
    line += QStringLiteral(" | active=") + m_activeSource;
    if (m_switchConditionStart)
        line += QStringLiteral(" WAIT:%1s").arg(QString::number(now - *m_switchConditionStart, 'f', 2));
    if (now - m_lastSwitchTime < MinTimeBetweenSwitches)
        line += QStringLiteral(" COOLDOWN");
    return line;
}
