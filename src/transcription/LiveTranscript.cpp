#include "LiveTranscript.h"

#include "TranscriptText.h"

#include <QCoreApplication>
#include <algorithm>

using TranscriptText::characterCount;
using TranscriptText::pendingText;

QString LiveTranscript::waitingText()
{
    return qtTrId("transcription.waitingForAudio");
}

void LiveTranscript::reset(Date start)
{
    *this = LiveTranscript();
    m_startTime = start;
    m_currentTurnStartTime = start;
    m_lastVoiceActivityTime = start;
}

void LiveTranscript::appendTurn(const QString &speaker, const QString &text, Date now)
{
    const Date timestamp = m_currentTurnStartTime.value_or(m_startTime.value_or(now));
    m_frozenTurns.append({speaker, text, timestamp});
    TranscriptionSegment segment;
    segment.text = text;
    segment.speaker = speaker;
    segment.startTime = m_startTime ? now.timeIntervalSince(*m_startTime) : 0.0;
    segment.endTime = 0;
    segment.confidence = 1.0;
    m_segments.append(segment);
}

// Freezes the pending text of one side; its frozen length moves to its full count.
bool LiveTranscript::freezeSide(bool microphone, const Labels &labels, Date now)
{
    const QString &text = microphone ? m_microphoneText : m_systemAudioText;
    qsizetype &frozen = microphone ? m_micFrozenLength : m_sysFrozenLength;
    const QString pending = pendingText(text, frozen);
    frozen = characterCount(text);
    if (pending.isEmpty())
        return false;
    appendTurn(microphone ? labels.you : labels.other, pending, now);
    return true;
}

void LiveTranscript::handleUpdate(const Labels &labels, Date now)
{
    const qsizetype combined = characterCount(m_microphoneText) + characterCount(m_systemAudioText);
    if (m_lastCombinedTextLength < combined)
        m_lastVoiceActivityTime = now;
    m_lastCombinedTextLength = combined;
    if (!m_lastKnownSource.isEmpty() && m_lastKnownSource != m_activeSource) {
        if (freezeSide(m_lastKnownSource == QLatin1String("mic"), labels, now))
            m_currentTurnStartTime = now;
    }
    m_lastKnownSource = m_activeSource;
    rebuildTurns(labels, now);
}

QString LiveTranscript::turnLine(const ConversationTurn &turn, const Labels &labels)
{
    return (turn.speaker == labels.you ? QStringLiteral("🎤") : QStringLiteral("🔊")) + QLatin1Char(' ') + turn.speaker
        + QStringLiteral(": ") + turn.text;
}

// The frozen turns only ever grow: their turns and lines are kept and only
// the new ones and the live turn are made again.
void LiveTranscript::rebuildTurns(const Labels &labels, Date now)
{
    const bool micActive = m_activeSource == QLatin1String("mic");
    const QString tail = micActive ? pendingText(m_microphoneText, m_micFrozenLength)
                                   : pendingText(m_systemAudioText, m_sysFrozenLength);
    if (m_hasLiveTurn)
        m_liveTurns.removeLast();
    if (m_frozenLinesYouLabel != labels.you) { // another language: every line again
        m_liveTurns.clear();
        m_frozenLines.clear();
        m_frozenLinesYouLabel = labels.you;
    }
    for (qsizetype i = m_liveTurns.size(); i < m_frozenTurns.size(); ++i) {
        const FrozenTurn &turn = m_frozenTurns.at(i);
        m_liveTurns.append({int(i), turn.speaker, turn.text, false, turn.timestamp});
        if (!m_frozenLines.isEmpty())
            m_frozenLines += QStringLiteral("\n\n");
        m_frozenLines += turnLine(m_liveTurns.last(), labels);
    }
    m_hasLiveTurn = !tail.isEmpty();
    QString text = m_frozenLines;
    if (m_hasLiveTurn) {
        m_liveTurns.append({int(m_frozenTurns.size()), micActive ? labels.you : labels.other, tail, true,
                            m_currentTurnStartTime.value_or(m_startTime.value_or(now))});
        if (!text.isEmpty())
            text += QStringLiteral("\n\n");
        text += turnLine(m_liveTurns.last(), labels);
    }
    m_liveText = text.isEmpty() ? waitingText() : TranscriptText::trimSpacesAndTabs(text);
}

void LiveTranscript::applyIndependent(TranscriptionCapture::Side side, const QString &text, const Labels &labels)
{
    const bool microphone = side == TranscriptionCapture::Microphone;
    const QString label = microphone ? labels.you : labels.other;
    const QString combined = TranscriptText::appendText(microphone ? m_bankedMicText : m_bankedSystemText, text);
    (microphone ? m_microphoneText : m_systemAudioText) = text;
    m_segments.removeIf([&label](const TranscriptionSegment &s) { return s.speaker && *s.speaker == label; });
    TranscriptionSegment segment;
    segment.text = combined;
    segment.speaker = label;
    m_segments.append(segment);
    m_liveText = combined.isEmpty() ? waitingText()
                                    : (microphone ? QStringLiteral("🎤") : QStringLiteral("🔊")) + QStringLiteral(" **")
            + label + QStringLiteral(":** ") + combined;
}

bool LiveTranscript::checkTurnSilence(const Labels &labels, Date now)
{
    const bool micActive = m_activeSource == QLatin1String("mic");
    const QString pending = micActive ? pendingText(m_microphoneText, m_micFrozenLength)
                                      : pendingText(m_systemAudioText, m_sysFrozenLength);
    if (pending.isEmpty() || now.timeIntervalSince(m_lastVoiceActivityTime) < TurnSilenceInterval)
        return false;
    return freezeCurrentTurn(labels, now);
}

bool LiveTranscript::freezeCurrentTurn(const Labels &labels, Date now)
{
    if (!freezeSide(m_activeSource == QLatin1String("mic"), labels, now))
        return false;
    m_currentTurnStartTime = now;
    m_lastCombinedTextLength = characterCount(m_microphoneText) + characterCount(m_systemAudioText);
    handleUpdate(labels, now);
    return true;
}

// Both sides, so the side that spoke last before the other took over keeps its last words.
void LiveTranscript::freezeBothSides(const Labels &labels, Date now)
{
    const bool micActive = m_activeSource == QLatin1String("mic");
    freezeSide(!micActive, labels, now);
    freezeSide(micActive, labels, now);
}

void LiveTranscript::bankForSwitch(TranscriptionSource source, const Labels &labels, Date now)
{
    switch (source) {
    case TranscriptionSource::Microphone:
        m_bankedMicText = TranscriptText::appendText(m_bankedMicText, m_microphoneText);
        break;
    case TranscriptionSource::SystemAudio:
        m_bankedSystemText = TranscriptText::appendText(m_bankedSystemText, m_systemAudioText);
        break;
    case TranscriptionSource::Both:
        freezeSide(true, labels, now);
        freezeSide(false, labels, now);
        break;
    }
    m_microphoneText.clear();
    m_systemAudioText.clear();
    m_micFrozenLength = 0;
    m_sysFrozenLength = 0;
    m_activeSource = QStringLiteral("mic");
    m_lastKnownSource.clear();
    m_lastVoiceActivityTime = now;
    m_lastCombinedTextLength = 0;
    if (source == TranscriptionSource::Both)
        rebuildTurns(labels, now);
}

QString LiveTranscript::bankedText() const
{
    return m_bankedMicText + QLatin1Char(' ') + m_bankedSystemText;
}

bool LiveTranscript::heardWords() const
{
    return !wholeText().isEmpty()
        || std::any_of(m_segments.cbegin(), m_segments.cend(),
                       [](const TranscriptionSegment &segment) { return !segment.text.trimmed().isEmpty(); });
}

QString LiveTranscript::wholeText() const
{
    return QStringList{m_bankedMicText, m_microphoneText, m_bankedSystemText, m_systemAudioText}
        .join(QLatin1Char(' '))
        .trimmed();
}
