#pragma once

#include "LanguageIdentifier.h"
#include "platform/store/Date.h"

#include <QFuture>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

class MainQueue;

// The AI's answer to "which language is this text in": a two-letter code, or
// none; or the error's description when the request failed.
struct LanguageCheckAnswer
{
    std::optional<QString> code;
    std::optional<QString> error;
};
// Asks the AI gateway about recognised text and the locale it was recognised in.
using LanguageCheck = std::function<QFuture<LanguageCheckAnswer>(const QString &text, const QString &language)>;

// What the follower needs of the recording it follows.
class LanguageFollowerHost
{
public:
    virtual ~LanguageFollowerHost() = default;
    virtual bool followedRecordingRuns() const = 0;
    virtual bool followedSwitchRuns() const = 0;
    virtual QString followedLanguage() const = 0;
    // Both sides' banked and live texts joined with single spaces, trimmed.
    virtual QString followedText() const = 0;
    virtual int followedWordCount() const = 0;
    // The louder of the two sides' levels.
    virtual float followedLevel() const = 0;
    virtual std::optional<Date> followedStartTime() const = 0;
    virtual Date followedNow() const = 0;
    virtual void switchFollowedLanguage(const QString &code) = 0;
};

// Automatic language following of a recording started in "auto": after
// every text update a detection pass (on-device identification, then an AI
// coherence check, then an AI confirmation of a likely alternative) during
// the first seconds, and a productivity check for the whole recording that
// probes other languages when people talk but few words come out.
class LanguageFollower : public QObject
{
    Q_OBJECT

public:
    static constexpr double CheckInterval = 2.0;
    static constexpr double SwitchCooldown = 5.0;
    static constexpr double InitialDetectionWindow = 10.0;
    static constexpr double InitialDetectionHardCap = 22.0;
    static constexpr double GeminiCheckInterval = 6.0;
    static constexpr double ProductivityWindow = 6.0;
    static constexpr int ProductivityMinWords = 4;
    static constexpr float ProductivityMinAudioLevel = 5.0f;
    static constexpr double ProbeDuration = 5.0;
    static constexpr int ProbeMinWords = 5;
    static constexpr int MaxProbeAttempts = 3;
    static constexpr int NextProbeDelayMs = 6000;
    static constexpr Date DistantPast = Date(-1.0e12);
    static constexpr Date DistantFuture = Date(1.0e12);

    LanguageFollower(LanguageFollowerHost &host, QObject *parent = nullptr);

    void setIdentifier(std::shared_ptr<const LanguageIdentifier> identifier) { m_identifier = std::move(identifier); }
    void setLanguageCheck(LanguageCheck check) { m_languageCheck = std::move(check); }
    void setPreferredLanguages(std::function<QStringList()> languages) { m_preferredLanguages = std::move(languages); }
    void setMainQueue(MainQueue *queue) { m_queue = queue; }

    // A recording starts (in automatic mode or not): everything starts afresh.
    void begin(bool autoMode, Date now);
    // The user picked "auto" (true) or a fixed language during the recording.
    void setAutoMode(bool autoMode);
    void resetProbing();

    // After every text update: the detection pass, then the productivity check.
    void textUpdated();
    void detectLanguageIfNeeded();
    void checkProductivity();

    // The engine's language switch: what it resets once the old capture's
    // words are banked (with the banked text's word count and length; a probe
    // counts its words from there), and when the new capture runs.
    void switchStarted(Date now, int bankedWords, qsizetype bankedLength);
    void switchFinished(Date now) { m_lastLanguageCheck = now; }
    void resetProductivityWindow(Date at, int wordCount);

    QStringList probeCandidates() const;
    void startNextProbe(int wordCount);
    void evaluateProbe(int wordCount);
    void startLanguageProbe(const QString &language);

    bool isAutoLanguageMode() const { return m_isAutoLanguageMode; }
    bool isDetectingLanguage() const { return m_isDetectingLanguage; }
    bool isProbing() const { return m_isProbing; }
    bool initialLanguageDetectionDone() const { return m_initialLanguageDetectionDone; }
    bool initialGeminiCheckDone() const { return m_initialGeminiCheckDone; }
    bool geminiCheckInProgress() const { return m_geminiCheckInProgress; }
    int probeAttempts() const { return m_probeAttempts; }
    int probeCandidateIndex() const { return m_probeCandidateIndex; }
    QString probeLanguage() const { return m_probeLanguage; }
    Date lastLanguageCheck() const { return m_lastLanguageCheck; }

Q_SIGNALS:
    void isDetectingLanguageChanged();

private:
    void setDetecting(bool detecting);
    void switchTo(const QString &code);
    void checkCoherenceWithAI(const QString &text, const QString &language);
    void confirmLanguageWithAI(const QString &text, const QString &current, const QString &candidate);
    void coherenceAnswered(const LanguageCheckAnswer &answer, const QString &language);
    void confirmationAnswered(const LanguageCheckAnswer &answer, const QString &current, const QString &candidate);
    void finishCoherenceCheck();
    QFuture<LanguageCheckAnswer> ask(const QString &text, const QString &language);
    MainQueue &queue() const;

    LanguageFollowerHost &m_host;
    std::shared_ptr<const LanguageIdentifier> m_identifier;
    LanguageCheck m_languageCheck;
    std::function<QStringList()> m_preferredLanguages;
    MainQueue *m_queue = nullptr;

    bool m_isAutoLanguageMode = false;
    bool m_isDetectingLanguage = false;
    bool m_initialLanguageDetectionDone = false;
    bool m_initialGeminiCheckDone = false;
    bool m_geminiCheckInProgress = false;
    Date m_lastLanguageCheck = DistantPast;
    Date m_lastLanguageSwitch = DistantPast;
    Date m_lastGeminiCheck = DistantPast;
    qsizetype m_textLengthAtLastDetection = 0;
    qsizetype m_textLengthAtLastGeminiCheck = 0;

    Date m_productivityWindowStart;
    int m_lastKnownWordCount = 0;
    double m_audioActiveSeconds = 0.0;
    Date m_lastAudioCheckTime = DistantPast;
    bool m_isProbing = false;
    QString m_probeLanguage;
    QString m_preProbeLanguage;
    Date m_probeStartTime = DistantPast;
    int m_probeWordCountAtStart = 0;
    int m_probeCandidateIndex = 0;
    int m_probeAttempts = 0;
};
