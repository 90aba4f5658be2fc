#pragma once

#include "ConversationTurn.h"
#include "TranscriptionCapture.h"
#include "model/TranscriptionSegment.h"
#include "model/TranscriptionSource.h"

#include <QList>
#include <QString>
#include <optional>

// The text of a running recording and what is made of it: the two sides'
// texts, their turns (frozen at a change of side, at a pause of 3 s and at
// the end), the segments stored with the recording and the live text the
// screens show. Times are passed in, so the rules can be followed exactly.
class LiveTranscript
{
public:
    struct Labels
    {
        QString you;
        QString other;
    };
    struct FrozenTurn
    {
        QString speaker;
        QString text;
        Date timestamp;
    };

    static constexpr double TurnSilenceInterval = 3.0;
    // The live text while nothing has been heard, in the interface's language.
    static QString waitingText();

    // A new recording starting at `start`.
    void reset(Date start);

    void setMicrophoneText(const QString &text) { m_microphoneText = text; }
    void setSystemAudioText(const QString &text) { m_systemAudioText = text; }
    void setActiveSource(const QString &source) { m_activeSource = source; }

    // Two-sided recording: a text or the speaking side changed.
    void handleUpdate(const Labels &labels, Date now);
    // One side alone: its whole text is one segment, replaced every time.
    void applyIndependent(TranscriptionCapture::Side side, const QString &text, const Labels &labels);
    // The twice-a-second check: freezes the live turn after a pause. True when it froze.
    bool checkTurnSilence(const Labels &labels, Date now);
    // Freezes the pending text of the active side as a turn and a segment.
    bool freezeCurrentTurn(const Labels &labels, Date now);
    // At the end: freezes what is pending on both sides.
    void freezeBothSides(const Labels &labels, Date now);

    // A change of language: the text so far is kept (one side alone banks
    // it, both sides freeze it into turns) and the live texts start empty.
    void bankForSwitch(TranscriptionSource source, const Labels &labels, Date now);
    // The banked texts of both sides joined with one space.
    QString bankedText() const;
    // Banked and live texts of both sides joined with single spaces, trimmed.
    QString wholeText() const;

    // Whether any word was recognised, on either side, since the start.
    bool heardWords() const;

    QString liveText() const { return m_liveText; }
    QString microphoneText() const { return m_microphoneText; }
    QString systemAudioText() const { return m_systemAudioText; }
    QString activeSource() const { return m_activeSource; }
    const QList<ConversationTurn> &liveTurns() const { return m_liveTurns; }
    const QList<FrozenTurn> &frozenTurns() const { return m_frozenTurns; }
    const QList<TranscriptionSegment> &segments() const { return m_segments; }
    std::optional<Date> startTime() const { return m_startTime; }

private:
    bool freezeSide(bool microphone, const Labels &labels, Date now);
    void appendTurn(const QString &speaker, const QString &text, Date now);
    void rebuildTurns(const Labels &labels, Date now);
    static QString turnLine(const ConversationTurn &turn, const Labels &labels);

    QString m_microphoneText;
    QString m_systemAudioText;
    QString m_bankedMicText;
    QString m_bankedSystemText;
    QString m_liveText;
    QString m_activeSource = QStringLiteral("mic");
    QString m_lastKnownSource;
    qsizetype m_micFrozenLength = 0;
    qsizetype m_sysFrozenLength = 0;
    qsizetype m_lastCombinedTextLength = 0;
    std::optional<Date> m_startTime;
    std::optional<Date> m_currentTurnStartTime;
    Date m_lastVoiceActivityTime;
    QList<FrozenTurn> m_frozenTurns;
    QList<ConversationTurn> m_liveTurns; // the frozen turns, then the live one, if any
    bool m_hasLiveTurn = false;
    QString m_frozenLines; // the live text of the frozen turns, built as they freeze
    QString m_frozenLinesYouLabel;
    QList<TranscriptionSegment> m_segments;
};
