/*
 * Checks when a running recording changes its recognition language and what happens to its text,
 * state and capture when it does. The tests drive a TranscriptionService whose capture backend,
 * language identifier, AI check, clock and main queue are under the test's control, apart from two
 * that use the real CLD2 identifier and one that uses the real gateway. Text enters through
 * hear(), which moves the clock and emits a capture signal; the service may then identify, ask the
 * AI or start a probe. A switch has two halves, a stop now and a restart on the queue, so a test
 * calls finishSwitch() before it looks at the new language.
 */
#include "FakeAiProxy.h"
#include "FakeTranscriptionBackend.h"
#include "ManualMainQueue.h"
#include "ai/GeminiService.h"
#include "model/Transcription.h"
#include "platform/Preferences.h"
#include "platform/ServiceSettings.h"
#include "platform/locale/PreferredLanguages.h"
#include "shell/AnalyticsService.h"
#include "transcription/LanguageFollower.h"
#include "transcription/LanguageIdentifier.h"
#include "transcription/SystemAudioMonitor.h"
#include "transcription/TranscriptionService.h"

#include <QPromise>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

// Answers what the test sets, and counts what it was asked.
class FakeIdentifier : public LanguageIdentifier
{
public:
    // Each call adds one entry to samples, so its size tells how many identification passes got
    // through the gates of word count, length and spacing. The minimum passed as the second
    // argument is ignored; the fake answers whatever it is asked.
    LanguageIdentification identify(const QString &text, int) const override
    {
        samples << text;
        return answer;
    }
    LanguageIdentification answer;
    // Mutable because identify() is const in the interface and still has to record its calls.
    mutable QStringList samples;
};

// The AI's language check held open until the test answers it.
class FakeLanguageCheck
{
public:
    // The returned function captures this, so the fake must outlive whatever holds the function.
    // Rig ensures it by declaring check before engine, which is therefore destroyed first.
    LanguageCheck function()
    {
        return [this](const QString &text, const QString &language) {
            requests << qMakePair(text, language);
            auto promise = std::make_shared<QPromise<LanguageCheckAnswer>>();
            // Started but not finished: the future stays pending, which lets a test look at the
            // state while a request is in flight.
            promise->start();
            m_open << promise;
            return promise->future();
        };
    }
    // Answers the oldest open request first. There must be one, since takeFirst() on an empty list
    // is not allowed; tests check requests before they call this. The events are processed here so
    // that a continuation delivered through the event loop has run when the method returns.
    void answer(const LanguageCheckAnswer &answer)
    {
        auto promise = m_open.takeFirst();
        promise->addResult(answer);
        promise->finish();
        QCoreApplication::processEvents();
    }
    qsizetype open() const { return m_open.size(); }
    QList<QPair<QString, QString>> requests;

private:
    // Held by shared pointer because a QPromise can be moved but not copied. It has to stay alive
    // until it is answered: destroying an unfinished promise cancels its future.
    QList<std::shared_ptr<QPromise<LanguageCheckAnswer>>> m_open;
};

// The dominant language is set independently of the probabilities and is not checked against them.
// The confirmation rows use this: "en" can be dominant at 0.3 while "fr" stands at 0.6.
static LanguageIdentification guess(const QString &dominant, QList<QPair<QString, double>> hypotheses)
{
    LanguageIdentification identification;
    identification.dominant = dominant;
    for (const auto &[language, probability] : hypotheses)
        identification.hypotheses.append({language, probability});
    return identification;
}

// Twelve words, enough for both the identification on the machine and the AI's coherence check.
// Tests that must stay clear of the coherence check use a shorter text.
static const QString Words = QStringLiteral("one two three four five six seven eight nine ten eleven twelve");

// Every test that records builds its own Rig, so no engine state passes from one data row to the
// next; only the preferences come from the fixture.
class TestLanguageFollowing : public QObject
{
    Q_OBJECT

    struct Rig
    {
        // The engine takes ownership of the backend, and the raw pointer is kept so that tests can
        // still reach it. The backend must therefore be created before the engine, which the
        // member order guarantees. The lambdas capture this, so a Rig must stay where it was built
        // and not be copied.
        explicit Rig(Preferences &preferences)
            : backend(new FakeBackend), identifier(std::make_shared<FakeIdentifier>()),
              engine(preferences, monitor, std::unique_ptr<FakeBackend>(backend))
        {
            engine.setClock([this] { return Date(seconds); });
            // Work the engine posts waits here until the test runs the queue. This makes the
            // moment between the stop and the restart of a switch visible to a test.
            engine.setMainQueue(&queue);
            engine.setLanguageIdentifier(identifier);
            engine.setLanguageCheck(check.function());
            // A recording in "auto" starts with the first of these, en-US. The second, fr-FR,
            // becomes the first probe candidate, which is why the probe tests below expect French.
            engine.setPreferredLanguages([] { return QStringList{QStringLiteral("en-US"), QStringLiteral("fr-FR")}; });
        }
        // Text as the microphone's recogniser would report it, seconds later.
        void hear(const QString &text, double later = 0)
        {
            // The clock moves before the text arrives, so the engine sees the text at the new
            // time. The argument is a distance from the previous call, not an absolute time.
            seconds += later;
            queue.runPending(); // a switch in flight restarts first
            // Needs a started recording, since lastCapture is the capture made last. A recogniser
            // reports its whole text so far, not just the new words: callers repeat the earlier
            // words of the same capture and begin afresh after a switch.
            Q_EMIT backend->lastCapture->textRecognized(TranscriptionCapture::Microphone, text);
            QCoreApplication::processEvents();
        }
        // Runs what is due now without letting queue time pass, so the restart happens while a
        // probe scheduled for later keeps waiting. The queue's time and the seconds member are
        // separate: this does not move the clock that the engine reads.
        void finishSwitch() { queue.advance(0); }

        // Moved only by hear(). The tests rely on differences, so the starting value itself
        // carries no meaning.
        double seconds = 1000;
        SystemAudioMonitor monitor;
        FakeBackend *backend;
        std::shared_ptr<FakeIdentifier> identifier;
        FakeLanguageCheck check;
        ManualMainQueue queue;
        // Declared last so that it is built last and destroyed first. The monitor, queue, check
        // and clock value it refers to are then valid for its whole life.
        TranscriptionService engine;
    };

private Q_SLOTS:
    // Qt Test calls this before every test and every data row, so a preference stored by one row
    // cannot reach the next. The directory comes first because the preferences file lies inside
    // it.
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        m_preferences = std::make_unique<Preferences>(m_dir->filePath(QStringLiteral("Quillet.conf")));
    }

    // What a pick from the language menu does to a running recording.
    void changeLanguage_data()
    {
        QTest::addColumn<QString>("started");   // the language the recording started with
        QTest::addColumn<QString>("preferred"); // the first preferred language
        QTest::addColumn<QString>("choice");
        QTest::addColumn<bool>("restarts");
        QTest::addColumn<QString>("language"); // afterwards
        QTest::addColumn<bool>("automatic");
        // A change of region alone is no change of language: the recogniser keeps running and the
        // recording stays es-ES, not es-MX.
        QTest::newRow("same language, other region") << "es-ES"
                                                     << "en-US"
                                                     << "es-MX" << false << "es-ES" << false;
        QTest::newRow("another language") << "es-ES"
                                          << "en-US"
                                          << "fr-FR" << true << "fr-FR" << false;
        // Only the mode changes here. The first preferred language is already the one being
        // recognised, so a restart would interrupt the capture for nothing.
        QTest::newRow("auto, same language") << "es-ES"
                                             << "es-ES"
                                             << "auto" << false << "es-ES" << true;
        // The preferred en-GB leads to en-US: automatic mode picks the locale that belongs to the
        // language, not the region the user prefers.
        QTest::newRow("auto, another language") << "es-ES"
                                                << "en-GB"
                                                << "auto" << true << "en-US" << true;
        // Restarts although the language stays the same. Choosing a language explicitly while in
        // automatic mode goes through a full switch, whereas choosing "auto" again in the next row
        // does not.
        QTest::newRow("from auto to the current language") << "auto"
                                                           << "en-US"
                                                           << "en-US" << true << "en-US" << false;
        QTest::newRow("auto again, same language") << "auto"
                                                   << "en-US"
                                                   << "auto" << false << "en-US" << true;
    }
    // Tells a restart from a mere change of mode by counting captures, because a restart makes
    // exactly one new capture. The current language alone could not show it: in the row from auto
    // to en-US it is the same before and after.
    void changeLanguage()
    {
        QFETCH(QString, started);
        QFETCH(QString, preferred);
        QFETCH(QString, choice);
        QFETCH(bool, restarts);
        QFETCH(QString, language);
        QFETCH(bool, automatic);
        Rig rig(*m_preferences);
        rig.engine.setPreferredLanguages([&preferred] { return QStringList{preferred}; });
        // The result is an error if there is one, so a false value means the recording started.
        // The other tests check their start in the same way.
        QVERIFY(!rig.engine.startRecording(started, TranscriptionSource::Microphone, nullptr));
        // Taken after the start, so the recording's first capture is not counted as a restart.
        const int made = rig.backend->capturesMade;
        rig.engine.changeLanguage(choice);
        rig.finishSwitch();
        QCOMPARE(rig.backend->capturesMade - made, restarts ? 1 : 0);
        QCOMPARE(rig.engine.currentLanguage(), language);
        QCOMPARE(rig.engine.isAutoLanguageMode(), automatic);
        // A fixed language closes the initial detection and automatic mode leaves it open. Without
        // this, a recording with a chosen language could still be moved by the follower.
        QCOMPARE(rig.engine.languageFollower().initialLanguageDetectionDone(), !automatic);
        QCOMPARE(rig.engine.currentTranscription()->language(), language);
        QVERIFY(rig.engine.isRecording());
    }

    // With no recording there is nothing to restart, so the call must neither make a capture nor
    // change the mode.
    void changeLanguageWhileNotRecordingDoesNothing()
    {
        Rig rig(*m_preferences);
        rig.engine.changeLanguage(QStringLiteral("fr-FR"));
        QCOMPARE(rig.backend->capturesMade, 0);
        QVERIFY(!rig.engine.isAutoLanguageMode());
    }

    // Each switch replaces the recogniser, and the new one knows nothing of the earlier text. The
    // engine has to bank what was heard and join it with a space, so three captures with one word
    // each give "alpha beta gamma".
    void aSwitchBanksTheTextOfOneSide()
    {
        Rig rig(*m_preferences);
        QVERIFY(!rig.engine.startRecording(QStringLiteral("en-US"), TranscriptionSource::Microphone, nullptr));
        rig.hear(QStringLiteral("alpha"));
        rig.engine.switchRecognizerLanguage(QStringLiteral("fr-FR"));
        rig.finishSwitch();
        rig.hear(QStringLiteral("beta"));
        rig.engine.switchRecognizerLanguage(QStringLiteral("en-US"));
        rig.finishSwitch();
        rig.hear(QStringLiteral("gamma"));
        // Only the end is compared, because the live text may carry something before the words.
        QVERIFY(rig.engine.liveText().endsWith(QStringLiteral("alpha beta gamma")));
        // Banked words count along with those of the current capture: 1 + 1 + 1 = 3. Probes rely
        // on this running total, so a switch must not reset it.
        QCOMPARE(rig.engine.totalWordCount(), 3);
        rig.engine.stopRecording();
        // The same text must survive the stop and reach the stored transcription, not just the
        // live view.
        QVERIFY(rig.engine.currentTranscription()->content().contains(QStringLiteral("alpha beta gamma")));
    }

    // With two sides there is no single text to bank. What each side has said so far becomes a
    // finished turn, in the order it was heard, before the new recogniser begins.
    void aSwitchFreezesBothSidesIntoTurns()
    {
        Rig rig(*m_preferences);
        QVERIFY(!rig.engine.startRecording(QStringLiteral("en-US"), TranscriptionSource::Both, nullptr));
        FakeCapture *capture = rig.backend->lastCapture;
        // Emitted directly because hear() speaks for the microphone only, and this test needs the
        // system audio as well.
        Q_EMIT capture->textRecognized(TranscriptionCapture::Microphone, QStringLiteral("mine"));
        Q_EMIT capture->textRecognized(TranscriptionCapture::SystemAudio, QStringLiteral("theirs"));
        QCoreApplication::processEvents();
        rig.engine.switchRecognizerLanguage(QStringLiteral("fr-FR"));
        rig.finishSwitch();
        QStringList texts;
        for (const ConversationTurn &turn : rig.engine.liveTurns())
            texts << turn.text;
        QCOMPARE(texts, (QStringList{QStringLiteral("mine"), QStringLiteral("theirs")}));
        rig.engine.stopRecording();
        QVERIFY(rig.engine.currentTranscription()->content().contains(QStringLiteral("theirs")));
    }

    // A switch that cannot go through never leaves a recording without capture.
    void switchFailures_data()
    {
        QTest::addColumn<bool>("targetAvailable");
        QTest::addColumn<int>("failedStarts"); // of the captures made after the stop
        QTest::addColumn<QString>("language");
        QTest::addColumn<bool>("recording");
        QTest::newRow("no model for the target: nothing stops") << false << 0 << "en-US" << true;
        // Two captures are made after the stop: the one for fr-FR, which fails, and the one that
        // brings en-US back.
        QTest::newRow("restart fails: back to the previous language") << true << 1 << "en-US" << true;
        // The transcription keeps fr-FR, the language of the attempted switch, because the return
        // to en-US did not succeed either.
        QTest::newRow("both fail: the recording ends with the error") << true << 2 << "fr-FR" << false;
    }
    void switchFailures()
    {
        QFETCH(bool, targetAvailable);
        QFETCH(int, failedStarts);
        QFETCH(QString, language);
        QFETCH(bool, recording);
        Rig rig(*m_preferences);
        if (!targetAvailable)
            rig.backend->unavailableLocales << QStringLiteral("fr-FR");
        QVERIFY(!rig.engine.startRecording(QStringLiteral("en-US"), TranscriptionSource::Microphone, nullptr));
        // Queued after the recording has started, so the failures hit the restart and then the
        // fallback, not the first start.
        for (int i = 0; i < failedStarts; ++i)
            rig.backend->nextStartFailures << RecognitionError::from(TranscriptionError::AudioEngineError);
        rig.hear(QStringLiteral("kept words"));
        QSignalSpy ended(&rig.engine, &TranscriptionService::recordingEndedByItself);
        const int made = rig.backend->capturesMade;
        rig.engine.switchRecognizerLanguage(QStringLiteral("fr-FR"));
        rig.finishSwitch();
        // One capture for the target if it has a model, and one more for the fallback if the first
        // restart fails. The three rows give 0 + 0 = 0, 1 + 1 = 2 and 1 + 1 = 2.
        QCOMPARE(rig.backend->capturesMade - made, (targetAvailable ? 1 : 0) + (failedStarts ? 1 : 0));
        QCOMPARE(rig.engine.isRecording(), recording);
        QCOMPARE(rig.engine.isSwitchingLanguage(), false);
        QCOMPARE(rig.engine.currentTranscription()->language(), language);
        // Counts captures that still exist, so a failed or replaced capture that was left behind
        // would show up here.
        QCOMPARE(rig.backend->aliveCaptures, recording ? 1 : 0);
        QCOMPARE(ended.size(), recording ? 0 : 1);
        // A recording that ends through an error still counts as completed and keeps its words;
        // the error is reported beside it and does not replace the text.
        if (!recording) {
            QVERIFY(rig.engine.error());
            QCOMPARE(rig.engine.currentTranscription()->statusRawValue(), QStringLiteral("completed"));
            QVERIFY(rig.engine.currentTranscription()->content().contains(QStringLiteral("kept words")));
        }
    }

    // The first switch has stopped the capture but its restart still waits on the queue. A second
    // request in that gap must be dropped, not queued: two captures in all, one from the start and
    // one from the restart, and no trace of de-DE in the detected language.
    void aSecondSwitchDuringTheRestartIsIgnored()
    {
        Rig rig(*m_preferences);
        QVERIFY(!rig.engine.startRecording(QStringLiteral("en-US"), TranscriptionSource::Microphone, nullptr));
        rig.engine.switchRecognizerLanguage(QStringLiteral("fr-FR"));
        rig.engine.switchRecognizerLanguage(QStringLiteral("de-DE"));
        rig.finishSwitch();
        QCOMPARE(rig.backend->capturesMade, 2);
        QCOMPARE(rig.engine.currentLanguage(), QStringLiteral("fr-FR"));
        QCOMPARE(rig.engine.detectedLanguageCode(), QStringLiteral("fr-FR"));
    }

    // The first tier: identification on the machine, with its gates.
    void onDeviceIdentification_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("dominant");
        QTest::addColumn<double>("probability");
        QTest::addColumn<bool>("identified");
        QTest::addColumn<QString>("language");
        // 26 characters long, so it is the word count alone that keeps this text from being
        // identified.
        QTest::newRow("four words are too few") << "uno dos tres cuatrocientos"
                                                << "es" << 0.99 << false << "en-US";
        // Ten letters and nine spaces make 19 characters. There are words enough, so only the
        // length stops it.
        QTest::newRow("nineteen characters are too few") << "a b c d e f g h i j"
                                                         << "es" << 0.99 << false << "en-US";
        // The bar is inclusive: 0.75 switches, and 0.74 in the next row is identified but changes
        // nothing.
        QTest::newRow("0.75 switches") << Words << "es" << 0.75 << true << "es-ES";
        QTest::newRow("0.74 does not") << Words << "es" << 0.74 << true << "en-US";
        QTest::newRow("the same language never") << Words << "en" << 0.99 << true << "en-US";
        // The probability clears the bar, but "nl" leads to no recogniser locale, so the recording
        // stays where it is.
        QTest::newRow("a language without a locale") << Words << "nl" << 0.99 << true << "en-US";
    }
    // Separates the two reasons for not switching. An empty samples list means a gate refused the
    // text before identification; one sample with an unchanged language means the answer was not
    // strong or not usable enough.
    void onDeviceIdentification()
    {
        QFETCH(QString, text);
        QFETCH(QString, dominant);
        QFETCH(double, probability);
        QFETCH(bool, identified);
        QFETCH(QString, language);
        Rig rig(*m_preferences);
        // English is listed at 0.9 beside the tested language so that the current language does
        // not look weak. Otherwise the confirmation tier could step in and hide what this one
        // does.
        rig.identifier->answer = guess(dominant, {{dominant, probability}, {QStringLiteral("en"), 0.9}});
        QVERIFY(!rig.engine.startRecording(QStringLiteral("auto"), TranscriptionSource::Microphone, nullptr));
        rig.hear(text, 3);
        rig.finishSwitch();
        QCOMPARE(rig.identifier->samples.size(), identified ? 1 : 0);
        QCOMPARE(rig.engine.currentLanguage(), language);
    }

    // Follows one recording through two waiting times, both exclusive. Passes happen at 1003 and
    // 1005.5 but not at 1005, exactly 2 s after the first. The switch at 1005.5 begins a quiet
    // time of 5 s, so 1010.5 is still refused and 1010.6 is the third pass.
    void passesAreSpacedAndQuietAfterASwitch()
    {
        Rig rig(*m_preferences);
        rig.identifier->answer = guess(QStringLiteral("en"), {{QStringLiteral("en"), 0.95}});
        QVERIFY(!rig.engine.startRecording(QStringLiteral("auto"), TranscriptionSource::Microphone, nullptr));
        rig.hear(Words, 3);
        QCOMPARE(rig.identifier->samples.size(), 1);
        rig.hear(Words + QStringLiteral(" more"), 2); // exactly 2 s later
        QCOMPARE(rig.identifier->samples.size(), 1);
        // Changed only now, so that the pass at 2.5 s both proves the spacing and causes the
        // switch that starts the quiet time.
        rig.identifier->answer = guess(QStringLiteral("fr"), {{QStringLiteral("fr"), 0.95}});
        rig.hear(Words + QStringLiteral(" more again"), 0.5);
        QCOMPARE(rig.identifier->samples.size(), 2);
        rig.finishSwitch();
        QCOMPARE(rig.engine.currentLanguage(), QStringLiteral("fr-FR"));
        rig.hear(Words, 5); // 5 s after the switch
        QCOMPARE(rig.identifier->samples.size(), 2);
        rig.hear(Words + QStringLiteral(" next"), 0.1);
        QCOMPARE(rig.identifier->samples.size(), 3);
    }

    // The AI's coherence check and its late answers.
    void coherenceAnswers_data()
    {
        QTest::addColumn<QString>("answer"); // empty: none
        QTest::addColumn<bool>("fails");
        QTest::addColumn<bool>("stopFirst");
        QTest::addColumn<QString>("language");
        // The AI may name a language other than the one identified on the machine, and its answer
        // then decides.
        QTest::newRow("another language switches") << "de" << false << false << "de-DE";
        QTest::newRow("the same language") << "en" << false << false << "en-US";
        QTest::newRow("no answer") << "" << false << false << "en-US";
        // The answer is free text from a model, so it must be looked up before it is used. A
        // string that matches no language leaves the recording as it is.
        QTest::newRow("not a language of the table") << "../../x" << false << false << "en-US";
        QTest::newRow("a failure never switches") << "" << true << false << "en-US";
        // The request outlives the recording. Its answer must not change the language of a
        // recording that has already ended.
        QTest::newRow("an answer after the stop is ignored") << "de" << false << true << "en-US";
    }
    void coherenceAnswers()
    {
        QFETCH(QString, answer);
        QFETCH(bool, fails);
        QFETCH(bool, stopFirst);
        QFETCH(QString, language);
        Rig rig(*m_preferences);
        // English is dominant, which rules out a switch by the first tier, and 0.9 is too strong
        // for a confirmation. The one request seen below is therefore the coherence check.
        rig.identifier->answer = guess(QStringLiteral("en"), {{QStringLiteral("en"), 0.9}});
        QVERIFY(!rig.engine.startRecording(QStringLiteral("auto"), TranscriptionSource::Microphone, nullptr));
        // Created before the text arrives so that it sees the flag go on as well as off.
        QSignalSpy detecting(&rig.engine, &TranscriptionService::isDetectingLanguageChanged);
        rig.hear(Words, 3);
        QCOMPARE(rig.check.requests.size(), 1);
        QCOMPARE(rig.check.requests.first().second, QStringLiteral("en-US"));
        QVERIFY(rig.engine.isDetectingLanguage());
        if (stopFirst)
            rig.engine.stopRecording();
        rig.check.answer({answer.isEmpty() ? std::nullopt : std::optional<QString>(answer),
                          fails ? std::optional<QString>(QStringLiteral("offline")) : std::nullopt});
        rig.finishSwitch();
        QCOMPARE(rig.engine.currentLanguage(), language);
        QVERIFY(!rig.engine.isDetectingLanguage());
        // The check is spent in every row, including failure, no answer and a stop. It is not left
        // open to be tried again.
        QVERIFY(rig.engine.languageFollower().initialGeminiCheckDone());
        // One change to on and one to off. In the row that stops first, the stop and the late
        // answer together may give only one of them.
        QCOMPARE(detecting.size(), 2);
    }

    // The third tier: a weak current language, an AI confirmation, else a probe.
    void confirmation_data()
    {
        QTest::addColumn<double>("current");
        QTest::addColumn<double>("alternative");
        QTest::addColumn<bool>("asks");
        QTest::addColumn<QString>("answer"); // "error" for a failure
        QTest::addColumn<QString>("language");
        QTest::addColumn<bool>("probing");
        // Both limits at their edge: the current language is below 0.80 and the alternative
        // reaches 0.15. The AI answers with a third language, "it", and that wins over the
        // candidate "fr".
        QTest::newRow("0.79 and 0.15, confirmed") << 0.79 << 0.15 << true << "it"
                                                  << "it-IT" << false;
        QTest::newRow("0.79 and 0.14: no request") << 0.79 << 0.14 << false << ""
                                                   << "en-US" << false;
        // At 0.80 the current language counts as strong enough, however high the alternative
        // stands.
        QTest::newRow("0.80: no request") << 0.80 << 0.5 << false << ""
                                          << "en-US" << false;
        QTest::newRow("the candidate confirmed") << 0.3 << 0.6 << true << "fr"
                                                 << "fr-FR" << false;
        // The AI's support for the current language does not settle the matter: the alternative is
        // still tried, as a probe that can be reverted.
        QTest::newRow("the current one confirmed: probe") << 0.3 << 0.6 << true << "en"
                                                          << "fr-FR" << true;
        QTest::newRow("a failure: probe of the candidate") << 0.3 << 0.6 << true << "error"
                                                           << "fr-FR" << true;
    }
    // The probe state is already set while the AI is being asked and its attempt is counted. A
    // confirmed language is a plain switch and clears the state; otherwise it stays set while the
    // candidate runs on trial.
    void confirmation()
    {
        QFETCH(double, current);
        QFETCH(double, alternative);
        QFETCH(bool, asks);
        QFETCH(QString, answer);
        QFETCH(QString, language);
        QFETCH(bool, probing);
        Rig rig(*m_preferences);
        // The dominant language stays under the first tier's bar.
        rig.identifier->answer =
            guess(QStringLiteral("en"), {{QStringLiteral("en"), current}, {QStringLiteral("fr"), alternative}});
        QVERIFY(!rig.engine.startRecording(QStringLiteral("auto"), TranscriptionSource::Microphone, nullptr));
        // Five words and 23 characters, which is just enough for identification.
        rig.hear(QStringLiteral("one two three four five"), 3); // too few words for the second tier
        QCOMPARE(rig.check.requests.size(), asks ? 1 : 0);
        // No request is open in these rows, so there is no promise to answer.
        if (!asks)
            return;
        QVERIFY(rig.engine.languageFollower().isProbing());
        QCOMPARE(rig.engine.languageFollower().probeAttempts(), 1);
        if (answer == QLatin1String("error"))
            rig.check.answer({std::nullopt, QStringLiteral("offline")});
        else
            rig.check.answer({answer, std::nullopt});
        rig.finishSwitch();
        QCOMPARE(rig.engine.currentLanguage(), language);
        QCOMPARE(rig.engine.languageFollower().isProbing(), probing);
        QVERIFY(!rig.engine.isDetectingLanguage());
    }

    // Checks the order of the candidates. The preferred languages come first, each as its default
    // locale, so en-GB contributes en-US; the remaining locales follow, en-GB among them. Spanish
    // is missing because it is the language being recorded.
    void probeCandidatesFollowThePreferredLanguages()
    {
        Rig rig(*m_preferences);
        PreferredLanguages::setOverride(QStringList{QStringLiteral("en-GB"), QStringLiteral("fr-FR")});
        rig.engine.setPreferredLanguages(&PreferredLanguages::list);
        QVERIFY(!rig.engine.startRecording(QStringLiteral("es-ES"), TranscriptionSource::Microphone, nullptr));
        QCOMPARE(
            rig.engine.languageFollower().probeCandidates(),
            (QStringList{"en-US", "fr-FR", "en-GB", "de-DE", "it-IT", "pt-BR", "pt-PT", "zh-CN", "ja-JP", "ko-KR"}));
        // The override is static and would otherwise stay in force after this test's Rig is gone.
        PreferredLanguages::setOverride(std::nullopt);
    }

    // Productivity windows: loud audio with few words starts a probe.
    void productivity_data()
    {
        QTest::addColumn<int>("words");   // new words in the window
        QTest::addColumn<float>("level"); // audio level throughout
        QTest::addColumn<double>("step"); // seconds between updates
        QTest::addColumn<bool>("probes");
        QTest::newRow("3 words, loud") << 3 << 20.0f << 1.0 << true;
        QTest::newRow("4 words, loud") << 4 << 20.0f << 1.0 << false;
        QTest::newRow("3 words, quiet") << 3 << 1.0f << 1.0 << false;
        // The same 8 s pass as in the other rows, but in four steps of 2 s. A gap that long is not
        // counted as audio time, so the window does not fill.
        QTest::newRow("gaps of 2 s are not audio time") << 3 << 20.0f << 2.0 << false;
    }
    // Too little recognised text from loud audio suggests the wrong recogniser. The limit lies
    // between 3 and 4 new words, and the level has to be high as well, since few words in a quiet
    // room mean nothing.
    void productivity()
    {
        QFETCH(int, words);
        QFETCH(float, level);
        QFETCH(double, step);
        QFETCH(bool, probes);
        Rig rig(*m_preferences);
        // An empty answer keeps identification out of it, so a probe can come only from the
        // productivity window.
        rig.identifier->answer = {};
        QVERIFY(!rig.engine.startRecording(QStringLiteral("auto"), TranscriptionSource::Microphone, nullptr));
        Q_EMIT rig.backend->lastCapture->levelChanged(TranscriptionCapture::Microphone, level);
        QStringList said;
        // Steps of 1 s give eight updates and steps of 2 s give four, and both end 8 s after the
        // start. One word is added per update until the row's number is reached; after that the
        // same text is repeated, so time passes without new words.
        for (double t = 0; t < 7.5; t += step) {
            if (said.size() < words)
                said << QStringLiteral("w");
            rig.hear(said.join(QLatin1Char(' ')), step);
        }
        rig.finishSwitch();
        QCOMPARE(rig.engine.languageFollower().isProbing(), probes);
        QCOMPARE(rig.engine.currentLanguage(), probes ? QStringLiteral("fr-FR") : QStringLiteral("en-US"));
    }

    void aProbeKeepsALanguageThatGivesWords_data()
    {
        QTest::addColumn<int>("words");
        QTest::addColumn<QString>("language");
        QTest::addColumn<int>("candidateIndex");
        QTest::newRow("5 words succeed") << 5 << "fr-FR" << 0;
        QTest::newRow("4 words fail and revert") << 4 << "en-US" << 1;
    }
    // A probe is judged by the words it yields in 5 s: five keep the language, four bring the old
    // one back. The index moves on only after a failure, so that the next probe tries another
    // candidate.
    void aProbeKeepsALanguageThatGivesWords()
    {
        QFETCH(int, words);
        QFETCH(QString, language);
        QFETCH(int, candidateIndex);
        Rig rig(*m_preferences);
        QVERIFY(!rig.engine.startRecording(QStringLiteral("auto"), TranscriptionSource::Microphone, nullptr));
        // The argument is the word total when the probe begins, from which its yield is counted.
        // Nothing has been heard yet, so it is 0.
        rig.engine.languageFollower().startNextProbe(0);
        rig.finishSwitch();
        QCOMPARE(rig.engine.currentLanguage(), QStringLiteral("fr-FR"));
        QStringList said;
        for (int i = 0; i < words; ++i)
            said << QStringLiteral("mot");
        rig.hear(said.join(QLatin1Char(' ')), 5);
        rig.finishSwitch();
        QCOMPARE(rig.engine.currentLanguage(), language);
        QCOMPARE(rig.engine.languageFollower().probeCandidateIndex(), candidateIndex);
        if (candidateIndex) { // the next candidate 6 s after the revert
            // Moves the queue's time, on which the next probe is scheduled. Its switch then has a
            // restart of its own, which the following call runs.
            rig.queue.advance(LanguageFollower::NextProbeDelayMs);
            rig.finishSwitch();
            // French has failed, English is running again, so Spanish is the next candidate.
            QCOMPARE(rig.engine.currentLanguage(), QStringLiteral("es-ES"));
        }
    }

    // The old language's recogniser goes through its last sound after a probe began: those words are banked
    // with the old language's and do not count as the probed language's.
    void aProbeDoesNotCountTheOldLanguagesLastWords()
    {
        Rig rig(*m_preferences);
        // A stopped capture now stays until the test emits finished(), so the old and the new
        // recogniser overlap as this case needs.
        rig.backend->capturesFinishLater = true;
        QVERIFY(!rig.engine.startRecording(QStringLiteral("auto"), TranscriptionSource::Microphone, nullptr));
        FakeCapture *old = rig.backend->lastCapture;
        rig.hear(QStringLiteral("one two"));
        // The probe begins with a total of 2, which becomes out of date once the old recogniser
        // reports its last words.
        rig.engine.languageFollower().startNextProbe(rig.engine.totalWordCount());
        rig.finishSwitch();
        QCOMPARE(rig.engine.currentLanguage(), QStringLiteral("fr-FR"));
        // The new capture runs before the old one has finished, so texts of both can arrive during
        // the switch.
        QVERIFY(rig.backend->lastCapture != old);
        // Repeats the first two words, as a recogniser reports its whole text. It replaces the
        // earlier report, so the total below is 8 and not 10.
        Q_EMIT old->textRecognized(TranscriptionCapture::Microphone,
                                   QStringLiteral("one two three four five six seven eight"));
        Q_EMIT old->finished();
        QCoreApplication::processEvents();
        QVERIFY(!rig.engine.isSwitchingLanguage());
        QCOMPARE(rig.engine.totalWordCount(), 8);
        // The total is now 12. Measured from the old start of 2 the probe would have 10 words and
        // pass; measured from 8 it has 4 and must be reverted.
        rig.hear(QStringLiteral("mot mot mot mot"), 5); // four words in five seconds: too few
        rig.finishSwitch();
        QCOMPARE(rig.engine.currentLanguage(), QStringLiteral("en-US"));
    }

    // The real identifier on sentences of three languages: above both bars.
    void cld2TellsTheLanguage_data()
    {
        QTest::addColumn<QString>("sentence");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("locale");
        QTest::newRow("English") << "We will meet again on Thursday to review the budget and plan the next release"
                                 << "en"
                                 << "en-US";
        QTest::newRow("Spanish") << "Nos vemos otra vez el jueves para revisar el presupuesto y preparar la próxima "
                                    "versión"
                                 << "es"
                                 << "es-ES";
        QTest::newRow("French") << "Nous nous reverrons jeudi pour examiner le budget et préparer la prochaine version"
                                << "fr"
                                << "fr-FR";
    }
    // Runs the library itself without a recording, to show that ordinary sentences reach the
    // probabilities the fakes assume elsewhere.
    void cld2TellsTheLanguage()
    {
        QFETCH(QString, sentence);
        QFETCH(QString, language);
        QFETCH(QString, locale);
        const LanguageIdentification found = Cld2LanguageIdentifier().identify(sentence, 5);
        QCOMPARE(found.dominant, language);
        QVERIFY(found.hypotheses.size() <= Cld2LanguageIdentifier::MaxHypotheses);
        // 0.8 is the higher of the two bars, the other being 0.75. The message prints the
        // probability found, since a bare failure would not tell how far off it was.
        QVERIFY2(found.probabilityOf(language) >= 0.8, qPrintable(QString::number(found.probabilityOf(language))));
        // The dominant language is optional. It may be dereferenced here because the comparison
        // above has already shown that it holds a value.
        QCOMPARE(SpeechLanguages::localeCode(*found.dominant), locale);
    }

    void aShortSampleIsNotClassified()
    {
        Rig rig(*m_preferences);
        rig.engine.setLanguageIdentifier(std::make_shared<Cld2LanguageIdentifier>());
        QVERIFY(!rig.engine.startRecording(QStringLiteral("auto"), TranscriptionSource::Microphone, nullptr));
        // These are 20 characters, so the text is not held back for its length but for having one
        // word too few.
        rig.hear(QStringLiteral("bonjour à tous merci"), 3); // four words
        rig.finishSwitch();
        QCOMPARE(rig.engine.currentLanguage(), QStringLiteral("en-US"));
        // The same recording must still be able to switch once enough text arrives: a refused
        // sample does not use up the detection.
        rig.hear(QStringLiteral("Nous nous reverrons jeudi pour examiner le budget et préparer la prochaine version"),
                 3);
        rig.finishSwitch();
        QCOMPARE(rig.engine.currentLanguage(), QStringLiteral("fr-FR"));
    }

    // The second tier once through the real gateway, against the loopback proxy.
    void coherenceThroughTheGateway()
    {
        FakeAiProxy proxy;
        proxy.answerChatJson({{QStringLiteral("text"), QStringLiteral("de")}});
        ServiceSettings settings(*m_preferences);
        AnalyticsService analytics(*m_preferences);
        GeminiService gateway(settings, analytics);
        // Declared after the gateway and so destroyed before it. The engine holds a function that
        // refers to the gateway.
        Rig rig(*m_preferences);
        // Replaces the held check from Rig and turns the gateway's result into the follower's
        // form. A success may still carry no language, which is passed on as no answer; a failure
        // becomes an error text with no language.
        rig.engine.setLanguageCheck([&gateway](const QString &text, const QString &language) {
            return gateway.checkLanguageCoherence(text, language)
                .then([](const GeminiResult<std::optional<QString>> &result) {
                    return result ? LanguageCheckAnswer{result.value(), std::nullopt}
                                  : LanguageCheckAnswer{std::nullopt, result.error().errorDescription(false)};
                });
        });
        rig.identifier->answer = guess(QStringLiteral("en"), {{QStringLiteral("en"), 0.9}});
        QVERIFY(!rig.engine.startRecording(QStringLiteral("auto"), TranscriptionSource::Microphone, nullptr));
        rig.hear(Words, 3);
        // Waits with a running event loop, because this answer comes over a real local connection
        // and not from a direct call by the test.
        QTRY_VERIFY(!rig.engine.isDetectingLanguage());
        rig.finishSwitch();
        QCOMPARE(rig.engine.currentLanguage(), QStringLiteral("de-DE"));
    }

private:
    // Declared before the preferences so that the directory is removed last, after the object that
    // uses a file in it.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<Preferences> m_preferences;
};

// The tests need an event loop for queued signals and futures but no windows, so a core
// application is enough.
QTEST_GUILESS_MAIN(TestLanguageFollowing)
#include "tst_languagefollowing.moc"
