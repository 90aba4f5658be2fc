/*
 * Follows the recognised text of a recording and asks the host to change language when the text,
 * the AI or a lack of words speaks for it. A text update first runs the detection pass, which
 * ranks the identifier's hypotheses and may send text to the AI, then the productivity check,
 * which weighs audible time against new words and may try another language as a probe. AI answers
 * arrive later, so their handlers look at the host's state again before acting. Both paths share
 * the probing flag, the attempt count and the candidate index. begin() resets all this for a
 * recording, and switchStarted() moves the baselines at a language switch.
 */
#include "LanguageFollower.h"

#include "TranscriptText.h"
#include "TranscriptionLanguages.h"
#include "editor/MainQueue.h"
#include "platform/FutureResult.h"
#include "platform/locale/PreferredLanguages.h"

#include <QLoggingCategory>
#include <QPointer>
#include <algorithm>

Q_LOGGING_CATEGORY(lcAutoLanguage, "quillet.transcription.language")

using SpeechLanguages::localeCode;
using SpeechLanguages::sameLanguage;

namespace {

constexpr double ProductivityGapLimit = 2.0;
constexpr double ProductivityQuietAfterSwitch = 7.0;
constexpr int MaxHypotheses = 5;
constexpr double Tier1Minimum = 0.75;
constexpr double Tier3CurrentBelow = 0.8;
constexpr double Tier3AlternativeMinimum = 0.15;
constexpr int AiTextLimit = 300;

QString twoDecimals(double value)
{
    return QString::number(value, 'f', 2);
}

QString oneDecimal(double value)
{
    return QString::number(value, 'f', 1);
}

// An answer that is ready at once and carries an error, so a missing AI takes the same path as a
// failed request: the coherence check ends and a confirmation falls back to a probe.
QFuture<LanguageCheckAnswer> failedCheck()
{
    return QtFuture::makeReadyFuture(
        LanguageCheckAnswer{std::nullopt, QStringLiteral("No AI proxy is configured for the language check")});
}

} // namespace

// The host is kept by reference and must stay alive as long as the follower can call it, delayed
// probes and AI answers included.
LanguageFollower::LanguageFollower(LanguageFollowerHost &host, QObject *parent)
    : QObject(parent), m_host(host), m_identifier(std::make_shared<Cld2LanguageIdentifier>()),
      m_preferredLanguages(&PreferredLanguages::list)
{
}

MainQueue &LanguageFollower::queue() const
{
    return m_queue ? *m_queue : MainQueue::shared();
}

void LanguageFollower::setDetecting(bool detecting)
{
    if (m_isDetectingLanguage == detecting)
        return;
    m_isDetectingLanguage = detecting;
    Q_EMIT isDetectingLanguageChanged();
}

// DistantPast lets the first detection pass and the first AI check go ahead without waiting for an
// interval or cooldown. The audio clock starts at now instead, so the first update can count the
// time since the start.
void LanguageFollower::begin(bool autoMode, Date now)
{
    m_isAutoLanguageMode = autoMode;
    m_initialLanguageDetectionDone = false;
    m_initialGeminiCheckDone = false;
    m_geminiCheckInProgress = false;
    m_lastLanguageCheck = DistantPast;
    m_lastLanguageSwitch = DistantPast;
    m_lastGeminiCheck = DistantPast;
    m_textLengthAtLastDetection = 0;
    m_textLengthAtLastGeminiCheck = 0;
    m_lastAudioCheckTime = now;
    m_isProbing = false;
    m_probeLanguage.clear();
    m_preProbeLanguage.clear();
    m_probeStartTime = DistantPast;
    m_probeWordCountAtStart = 0;
    m_probeCandidateIndex = 0;
    m_probeAttempts = 0;
    resetProductivityWindow(now, 0);
    setDetecting(false);
}

// Picking "auto" opens the detection pass again, and a fixed language closes it. The window is
// still measured from the recording's start, not from this call.
void LanguageFollower::setAutoMode(bool autoMode)
{
    m_initialLanguageDetectionDone = !autoMode;
    m_isAutoLanguageMode = autoMode;
}

void LanguageFollower::resetProbing()
{
    m_probeAttempts = 0;
    m_probeCandidateIndex = 0;
    m_isProbing = false;
}

// Detection goes first: if Tier 3 sets the probing flag, the productivity check sees it in the
// same update and starts no second probe.
void LanguageFollower::textUpdated()
{
    detectLanguageIfNeeded();
    checkProductivity();
}

void LanguageFollower::switchTo(const QString &code)
{
    m_host.switchFollowedLanguage(code);
}

// Everything measured as growth starts again from the banked text. With 40 words banked, a later
// count of 46 means 6 new words in the new language, and the AI interval runs from the switch too.
void LanguageFollower::switchStarted(Date now, int bankedWords, qsizetype bankedLength)
{
    m_lastLanguageSwitch = now;
    resetProductivityWindow(now, bankedWords);
    m_textLengthAtLastDetection = bankedLength;
    m_lastGeminiCheck = now;
    m_geminiCheckInProgress = false;
    m_textLengthAtLastGeminiCheck = bankedLength;
    // The old language's last words were banked after the probe began: they are not the probe's.
    if (m_isProbing)
        m_probeWordCountAtStart = bankedWords;
}

// Runs only while the initial detection is open, and stays out of a running probe, which is judged
// by its word count alone.
void LanguageFollower::detectLanguageIfNeeded()
{
    if (!m_isAutoLanguageMode || m_host.followedSwitchRuns() || m_isProbing || !m_host.followedRecordingRuns()
        || m_initialLanguageDetectionDone)
        return;
    const Date now = m_host.followedNow();
    if (!(now.timeIntervalSince(m_lastLanguageCheck) > CheckInterval)
        || !(now.timeIntervalSince(m_lastLanguageSwitch) > SwitchCooldown))
        return;
    // Noted before the sample is measured, so a pass that finds too little text also waits more
    // than CheckInterval before the next try.
    m_lastLanguageCheck = now;

    const QString whole = m_host.followedText();
    const qsizetype total = TranscriptText::characterCount(whole);
    // Prefers the text added since the last pass, so older speech does not outweigh a new
    // language. From 100 to 180 characters the last 80 are taken; from 100 to 125 the growth is
    // too small and the last 200 of the whole text are used.
    const QString recent = m_textLengthAtLastDetection + 30 < total
        ? TranscriptText::suffixCharacters(whole, total - m_textLengthAtLastDetection)
        : TranscriptText::suffixCharacters(whole, 200);
    m_textLengthAtLastDetection = total;
    // A growth of 35 passes the test above but is under 40 here, so it too falls back to the last
    // 200 characters. Longer growth is cut to its last 250.
    const QString sample = TranscriptText::characterCount(recent) < 40 ? TranscriptText::suffixCharacters(whole, 200)
                                                                       : TranscriptText::suffixCharacters(recent, 250);
    const int sampleWords = TranscriptText::wordCount(sample);
    if (sampleWords < 5 || TranscriptText::characterCount(sample) < 20)
        return;

    // Closes the detection for later passes; this one still runs to its end. At 12 seconds it
    // closes only if a coherence check has finished, at 22 seconds in either case, so a slow AI
    // cannot keep it open.
    if (const std::optional<Date> start = m_host.followedStartTime()) {
        const double elapsed = now.timeIntervalSince(*start);
        if (elapsed >= InitialDetectionWindow && (m_initialGeminiCheckDone || elapsed >= InitialDetectionHardCap))
            m_initialLanguageDetectionDone = true;
    }

    const LanguageIdentification found = m_identifier->identify(sample, MaxHypotheses);
    if (!found.dominant)
        return;
    const QString current = m_host.followedLanguage();
    const double top = found.probabilityOf(*found.dominant);
    const std::optional<QString> currentLanguage = SpeechLanguages::languageOf(current);
    // A locale that languageOf() does not know counts as probability 0, which leaves the way to
    // Tier 3 open.
    const double currentProbability = currentLanguage ? found.probabilityOf(*currentLanguage) : 0.0;

    QList<LanguageIdentification::Hypothesis> ranked = found.hypotheses;
    // The stable sort keeps the identifier's order among equal probabilities, and the strict
    // comparison in Tier 3 then picks the first of them.
    std::stable_sort(ranked.begin(), ranked.end(),
                     [](const auto &a, const auto &b) { return a.probability > b.probability; });
    QStringList topLine;
    for (qsizetype i = 0; i < qMin<qsizetype>(3, ranked.size()); ++i)
        topLine << ranked.at(i).language + QLatin1Char(':') + twoDecimals(ranked.at(i).probability);
    qCInfo(lcAutoLanguage).noquote() << "🌐 [Auto] Detection: current=" + current
            + " conf=" + twoDecimals(currentProbability) + " | top: " + topLine.join(QLatin1Char(' '))
            + " | words: " + QString::number(sampleWords)
            + " | sample: " + QString::number(TranscriptText::characterCount(sample)) + "ch (delta)";

    // Tier 1: the machine is sure of another language.
    const std::optional<QString> dominantLocale = localeCode(*found.dominant);
    // Needs no AI: with "en-US" current and "es" at 0.80, the switch goes to the first Spanish
    // locale in the table. The attempts start afresh because the new language has had none, and
    // the return keeps the lower tiers from judging text of the language being left.
    if (top >= Tier1Minimum && dominantLocale && !sameLanguage(*dominantLocale, current)) {
        qCInfo(lcAutoLanguage).noquote() << "🌐 [Auto] Tier 1: " + *found.dominant + " at " + twoDecimals(top)
                + " → switching " + current + " → " + *dominantLocale;
        m_probeAttempts = 0;
        m_probeCandidateIndex = 0;
        switchTo(*dominantLocale);
        return;
    }

    // Tier 2: the AI checks that the recent text makes sense in this language.
    if (!m_geminiCheckInProgress && !m_isProbing && m_probeAttempts < MaxProbeAttempts) {
        const double elapsed = now.timeIntervalSince(m_lastGeminiCheck);
        const qsizetype growth = total - m_textLengthAtLastGeminiCheck;
        const bool closing = m_initialLanguageDetectionDone;
        // During the window little text is enough: 3 seconds since the last check, 6 words and 25
        // characters. The closing pass asks for more: 6 seconds, 8 words and 60 new characters, so
        // a growth of 45 sends nothing.
        const bool due = closing ? elapsed >= GeminiCheckInterval && growth >= 60 && sampleWords > 7
                                 : elapsed >= 3.0 && sampleWords > 5 && total > 24;
        if (due) {
            m_lastGeminiCheck = now;
            m_textLengthAtLastGeminiCheck = total;
            // Set before the request goes out, because the answer's handler is what clears both
            // flags.
            m_geminiCheckInProgress = true;
            setDetecting(true);
            // The closing pass sends only what the AI has not seen, up to the limit: a growth of
            // 120 sends 120 characters, a growth of 500 sends 300. Earlier passes ask for the last
            // 300.
            const qsizetype length = closing && growth < AiTextLimit ? growth : AiTextLimit;
            const QString aiText = TranscriptText::suffixCharacters(whole, length);
            qCInfo(lcAutoLanguage).noquote() << "🌐 [Auto] Tier 2 (Gemini coherence)"
                    + QString(closing ? QString() : QStringLiteral(" [initial]")) + ": checking "
                    + QString::number(TranscriptText::characterCount(aiText)) + "ch of recent text...";
            checkCoherenceWithAI(aiText, current);
        }
    }

    // Tier 3: little confidence in the current language; the AI confirms the best alternative.
    if (currentProbability < Tier3CurrentBelow && m_probeAttempts < MaxProbeAttempts && !m_isProbing) {
        std::optional<LanguageIdentification::Hypothesis> best;
        std::optional<QString> candidate;
        for (const LanguageIdentification::Hypothesis &hypothesis : ranked) {
            const std::optional<QString> locale = localeCode(hypothesis.language);
            if (!locale || sameLanguage(*locale, current) || hypothesis.probability < Tier3AlternativeMinimum)
                continue;
            if (!best || hypothesis.probability > best->probability) {
                best = hypothesis;
                candidate = locale;
            }
        }
        if (!best)
            return;
        qCInfo(lcAutoLanguage).noquote() << "🌐 [Auto] Tier 3: current " + current + " confidence LOW ("
                + twoDecimals(currentProbability) + "). Best alt: " + best->language + " ("
                + twoDecimals(best->probability) + "). Asking Gemini to confirm...";
        // The attempt counts even if the AI then rejects the candidate, which bounds the number of
        // requests.
        ++m_probeAttempts;
        m_isProbing = true;
        setDetecting(true);
        // No probe is being timed yet. A start in the far future makes the elapsed time negative,
        // so evaluateProbe() returns at once until startLanguageProbe() sets the real start.
        m_probeStartTime = DistantFuture;
        confirmLanguageWithAI(sample, current, *candidate);
    }
}

QFuture<LanguageCheckAnswer> LanguageFollower::ask(const QString &text, const QString &language)
{
    return m_languageCheck ? m_languageCheck(text, language) : failedCheck();
}

void LanguageFollower::checkCoherenceWithAI(const QString &text, const QString &language)
{
    // The language is captured so that the answer is compared with the one the question was about,
    // even if the host has moved on since.
    FutureResult::onResult(ask(text, language), this, [this, language](const LanguageCheckAnswer &answer) {
        coherenceAnswered(answer, language);
    });
}

// Switches only for a code that differs from the language asked about and has a speech locale. No
// code, the same code or an unsupported one counts as coherent: for "en-US", "en" changes nothing
// and "es" switches.
void LanguageFollower::coherenceAnswered(const LanguageCheckAnswer &answer, const QString &language)
{
    if (answer.error) {
        qCInfo(lcAutoLanguage).noquote() << "🌐 [Gemini Coherence] ⚠️ Error: " + *answer.error;
    } else if (m_host.followedRecordingRuns() && m_isAutoLanguageMode && !m_host.followedSwitchRuns() && !m_isProbing) {
        const QString prefix = language.left(2);
        const std::optional<QString> locale = answer.code ? localeCode(*answer.code) : std::nullopt;
        if (!answer.code || *answer.code == prefix || !locale) {
            qCInfo(lcAutoLanguage).noquote() << "🌐 [Gemini Coherence] ✓ Text appears coherent in " + language
                    + " (got: " + answer.code.value_or(QStringLiteral("nil")) + ").";
        } else {
            qCInfo(lcAutoLanguage).noquote() << "🌐 [Gemini Coherence] ✅ Detected " + *answer.code + " (not " + prefix
                    + "). Switching to " + *locale + ".";
            m_probeAttempts = 0;
            m_probeCandidateIndex = 0;
            switchTo(*locale);
        }
    }
    // Reached on every path, errors and ignored answers included; otherwise the in-progress flag
    // would block further coherence checks.
    finishCoherenceCheck();
}

void LanguageFollower::finishCoherenceCheck()
{
    m_geminiCheckInProgress = false;
    // A failed request counts as done too, so the detection can close at 10 seconds instead of
    // waiting for the hard cap.
    m_initialGeminiCheckDone = true;
    setDetecting(false);
}

// The question names the current language, not the candidate; the candidate travels with the
// callback for the case that a probe has to decide.
void LanguageFollower::confirmLanguageWithAI(const QString &text, const QString &current, const QString &candidate)
{
    FutureResult::onResult(ask(text, current), this, [this, current, candidate](const LanguageCheckAnswer &answer) {
        confirmationAnswered(answer, current, candidate);
    });
}

void LanguageFollower::confirmationAnswered(const LanguageCheckAnswer &answer, const QString &current,
                                            const QString &candidate)
{
    if (answer.error) {
        qCInfo(lcAutoLanguage).noquote() << "🌐 [Gemini] ⚠️ Error: " + *answer.error + ". Falling back to probe.";
        // The probing flag is still set from Tier 3, so the probe carries on under the same
        // attempt. Without a recording there is nothing to probe and the flag is released.
        if (m_host.followedRecordingRuns())
            startLanguageProbe(candidate);
        else
            m_isProbing = false;
        setDetecting(false);
        return;
    }
    // A resetProbing() during the request withdraws the question, and its late answer is dropped
    // here.
    if (!m_host.followedRecordingRuns() || !m_isProbing) {
        setDetecting(false);
        return;
    }
    const std::optional<QString> locale = answer.code ? localeCode(*answer.code) : std::nullopt;
    // The AI may name a third language: with "en-US" current and a French candidate, "es" switches
    // to Spanish.
    if (answer.code && *answer.code != current.left(2) && locale) {
        qCInfo(lcAutoLanguage).noquote() << "🌐 [Gemini] ✅ Confirmed language: " + *answer.code + " → switching to "
                + *locale;
        // Cleared before the switch, so switchStarted() does not take a confirmed language for a
        // probe.
        resetProbing();
        switchTo(*locale);
    } else if (answer.code && *answer.code == candidate.left(2)) {
        qCInfo(lcAutoLanguage).noquote() << "🌐 [Gemini] ✅ Confirmed candidate: " + *answer.code + " → switching to "
                + candidate;
        resetProbing();
        switchTo(candidate);
    } else {
        qCInfo(lcAutoLanguage).noquote() << "🌐 [Gemini] ❌ No confirmation (got: "
                + answer.code.value_or(QStringLiteral("nil")) + "). Falling back to probe.";
        // The AI named the current language or none that can be used, so the candidate is tried on
        // live speech instead.
        startLanguageProbe(candidate);
    }
    setDetecting(false);
}

// The start, word count and audible seconds describe one window and must change together, or words
// and sound from different spans would be compared.
void LanguageFollower::resetProductivityWindow(Date at, int wordCount)
{
    m_productivityWindowStart = at;
    m_lastKnownWordCount = wordCount;
    m_audioActiveSeconds = 0.0;
}

void LanguageFollower::checkProductivity()
{
    if (!m_isAutoLanguageMode || m_host.followedSwitchRuns() || !m_host.followedRecordingRuns())
        return;
    const Date now = m_host.followedNow();
    const double dt = now.timeIntervalSince(m_lastAudioCheckTime);
    // The level at this update stands for the whole gap since the previous one. Longer gaps are
    // left out, as one reading says little about them.
    if (dt > 0 && dt < ProductivityGapLimit && m_host.followedLevel() >= ProductivityMinAudioLevel)
        m_audioActiveSeconds += dt;
    m_lastAudioCheckTime = now;
    const int words = m_host.followedWordCount();
    // A running probe has its own clock and word baseline, so the window below is not judged until
    // it ends.
    if (m_isProbing) {
        evaluateProbe(words);
        return;
    }
    // A new recogniser needs time before few words mean anything. The window restarts at each
    // update in this period, so with steady updates the first verdict comes about 13 seconds after
    // a switch.
    if (now.timeIntervalSince(m_lastLanguageSwitch) <= ProductivityQuietAfterSwitch) {
        resetProductivityWindow(now, words);
        return;
    }
    const double elapsed = now.timeIntervalSince(m_productivityWindowStart);
    if (elapsed < ProductivityWindow)
        return;
    const int newWords = words - m_lastKnownWordCount;
    // The share is taken of the nominal 6 seconds, not of the elapsed time: 3.6 audible seconds
    // give 0.6, even if the update came at 8 seconds.
    const double activeShare = m_audioActiveSeconds / ProductivityWindow;
    // Silence is no sign of a wrong language, so at least 3 audible seconds are needed as well as
    // fewer than 4 new words.
    if (activeShare >= 0.5 && newWords < ProductivityMinWords && m_probeAttempts < MaxProbeAttempts) {
        qCInfo(lcAutoLanguage).noquote() << "🌐 [Productivity] Low output detected: " + QString::number(newWords)
                + " words in " + oneDecimal(elapsed) + "s (audio active " + QString::number(qRound(activeShare * 100))
                + "%). Initiating language probe.";
        startNextProbe(words);
        return;
    }
    resetProductivityWindow(now, words);
}

// The user's preferred languages come first, then the rest of the table. A preference is cut to
// its language, so "es-MX" and "es-ES" give one entry, the first Spanish locale. The current
// language is left out, so the list depends on the host's language at the time of the call.
QStringList LanguageFollower::probeCandidates() const
{
    const QString current = m_host.followedLanguage();
    QStringList candidates;
    for (const QString &preferred : m_preferredLanguages()) {
        const std::optional<QString> locale = localeCode(preferred.left(2));
        if (locale && !sameLanguage(*locale, current) && !candidates.contains(*locale))
            candidates << *locale;
    }
    for (const QString &locale : TranscriptionLanguages::codes()) {
        if (!sameLanguage(locale, current) && !candidates.contains(locale))
            candidates << locale;
    }
    return candidates;
}

void LanguageFollower::startNextProbe(int wordCount)
{
    const QStringList candidates = probeCandidates();
    if (m_probeCandidateIndex >= candidates.size()) {
        qCInfo(lcAutoLanguage).noquote() << "🌐 [Probe] Exhausted all candidates (" + QString::number(m_probeAttempts)
                + " attempts). Giving up.";
        // Using up the attempts stops the productivity probes and both AI tiers until something
        // resets the count; Tier 1 does not look at it.
        m_probeAttempts = MaxProbeAttempts;
        resetProductivityWindow(m_host.followedNow(), wordCount);
        return;
    }
    const QString language = candidates.at(m_probeCandidateIndex);
    m_probeLanguage = language;
    // Read before the switch, since a failed probe has to return to this language.
    m_preProbeLanguage = m_host.followedLanguage();
    m_probeStartTime = m_host.followedNow();
    m_probeWordCountAtStart = wordCount;
    // Must be set before the switch, so that switchStarted() moves the probe's word baseline past
    // the old language's last words.
    m_isProbing = true;
    ++m_probeAttempts;
    qCInfo(lcAutoLanguage).noquote() << "🌐 [Probe] Attempting " + language + " (attempt "
            + QString::number(m_probeAttempts) + "/" + QString::number(MaxProbeAttempts) + ", candidate "
            + QString::number(m_probeCandidateIndex + 1) + "/" + QString::number(candidates.size()) + ")";
    switchTo(language);
}

// Leaves the flag and the attempt count alone because Tier 3 has set both. It replaces the
// far-future start with the real time, which lets evaluateProbe() judge the probe.
void LanguageFollower::startLanguageProbe(const QString &language)
{
    m_probeLanguage = language;
    m_preProbeLanguage = m_host.followedLanguage();
    m_probeStartTime = m_host.followedNow();
    m_probeWordCountAtStart = m_host.followedWordCount();
    switchTo(language);
}

// checkProductivity() calls this on text updates, so the verdict can come later than
// ProbeDuration, and words from the extra time count. From a baseline of 40, a count of 46 keeps
// the language and 43 rejects it.
void LanguageFollower::evaluateProbe(int wordCount)
{
    const Date now = m_host.followedNow();
    const double elapsed = now.timeIntervalSince(m_probeStartTime);
    if (elapsed < ProbeDuration)
        return;
    const int newWords = wordCount - m_probeWordCountAtStart;
    if (newWords >= ProbeMinWords) {
        qCInfo(lcAutoLanguage).noquote() << "🌐 [Probe] ✅ SUCCESS: " + m_probeLanguage + " produced "
                + QString::number(newWords) + " words in " + oneDecimal(elapsed) + "s. Keeping this language.";
        // The language has proved itself, so later trouble gets the full number of attempts again.
        resetProbing();
        resetProductivityWindow(now, wordCount);
        return;
    }
    qCInfo(lcAutoLanguage).noquote() << "🌐 [Probe] ❌ FAILED: " + m_probeLanguage + " produced only "
            + QString::number(newWords) + " words in " + oneDecimal(elapsed) + "s.";
    // Cleared before switching back, so the return is not treated as another probe.
    m_isProbing = false;
    ++m_probeCandidateIndex;
    const QStringList candidates = probeCandidates();
    if (m_probeCandidateIndex < candidates.size() && m_probeAttempts < MaxProbeAttempts) {
        qCInfo(lcAutoLanguage).noquote() << "🌐 [Probe] Reverting to " + m_preProbeLanguage
                + " before trying next candidate.";
        switchTo(m_preProbeLanguage);
        // The next candidate waits until the old language is back. By then the recording may have
        // ended, a fixed language may have been picked or Tier 3 may be probing, so all three are
        // tested again and the word count is read afresh.
        queue().schedule(NextProbeDelayMs, this, [this] {
            if (m_isAutoLanguageMode && m_host.followedRecordingRuns() && !m_isProbing)
                startNextProbe(m_host.followedWordCount());
        });
        return;
    }
    qCInfo(lcAutoLanguage).noquote() << "🌐 [Probe] All candidates exhausted. Reverting to " + m_preProbeLanguage + ".";
    // The attempt count stays as it is: after the third failure, low output starts no more probes
    // until the count is reset.
    switchTo(m_preProbeLanguage);
    resetProductivityWindow(now, wordCount);
}
