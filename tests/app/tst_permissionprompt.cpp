#include "ManualMainQueue.h"
#include "MissingRig.h"
#include "SpeakersOnlySoundServer.h"
#include "app/PermissionPrompt.h"
#include "platform/Preferences.h"
#include "platform/locale/Translations.h"
#include "transcription/AudioRecordingPermission.h"
#include "transcription/SpeechModels.h"
#include "transcription/SystemAudioPermission.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLocalServer>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

using Permission = PermissionPrompt::Permission;

QString nameOf(Permission permission)
{
    switch (permission) {
    case Permission::Microphone: return QStringLiteral("microphone");
    case Permission::Speech: return QStringLiteral("speech");
    case Permission::SystemAudio: return QStringLiteral("systemAudio");
    }
    return {};
}

PermissionPrompt::Finding finding(bool granted)
{
    return granted ? PermissionPrompt::Finding::Granted : PermissionPrompt::Finding::Missing;
}

// Audio cases need the private PulseAudio server that scripts/test.sh starts;
// under CI a missing one is a failure.
bool audioRig()
{
    return qEnvironmentVariableIsSet("QUILLET_AUDIO_RIG");
}

} // namespace

// The permission check at launch: against the PulseAudio test server with its
// null sinks, against no server and a hung one, and with fakes for refusals.
class TestPermissionPrompt : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_home;
    QStringList m_log;
    QByteArray m_pulseServer;

    std::unique_ptr<Preferences> preferences()
    {
        return std::make_unique<Preferences>(m_home.filePath(QStringLiteral("Quillet.conf")));
    }

    // The desktop's checks with an alert that logs and answers grant.
    PermissionPrompt::Collaborators desktopWithAlert(bool grant)
    {
        PermissionPrompt::Collaborators c =
            PermissionPrompt::Collaborators::desktop([] { return QStringLiteral("en-US"); });
        const auto request = c.request;
        c.request = [this, request](Permission permission, QObject *context, PermissionPrompt::Found answer) {
            m_log << QStringLiteral("request:") + nameOf(permission);
            request(permission, context, std::move(answer));
        };
        c.presentAlert = [this, grant](const PermissionPrompt::States &, PermissionPrompt::Answer answer) {
            m_log << QStringLiteral("alert");
            answer(grant);
        };
        return c;
    }

    // Runs the prompt to its end on a real clock for the checks and a manual one for the alert's delay.
    bool runToEnd(PermissionPrompt &prompt, ManualMainQueue &queue)
    {
        QSignalSpy finished(&prompt, &PermissionPrompt::finished);
        prompt.requestInitialPermissionsIfNeeded();
        return TestWaits::until([&] {
            queue.advance(PermissionPrompt::kAlertDelayMs);
            return !finished.isEmpty();
        });
    }

    void requireRig() { QUILLET_REQUIRE_RIG(audioRig(), "no PulseAudio test server (scripts/test.sh starts one)"); }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        qputenv("QUILLET_HOME", m_home.path().toUtf8());
        m_pulseServer = qgetenv("PULSE_SERVER");
        Translations::install(QLocale(QStringLiteral("en_US")));
    }
    void init()
    {
        m_log.clear();
        QFile::remove(m_home.filePath(QStringLiteral("Quillet.conf")));
        qputenv("PULSE_SERVER", m_pulseServer);
    }

    void allGrantedShowsNoAlert()
    {
        requireRig();
        ManualMainQueue queue;
        auto prefs = preferences();
        PermissionPrompt prompt(desktopWithAlert(true), queue, *prefs);
        QVERIFY(runToEnd(prompt, queue));
        QCOMPARE(m_log, QStringList());
        QCOMPARE(prefs->value(PermissionPrompt::kRequestedKey).toBool(), true);
    }

    void noSoundServerBringsTheAlertWithoutFreezing_data()
    {
        QTest::addColumn<bool>("hung");
        QTest::newRow("server address pointing nowhere") << false;
        QTest::newRow("server that never answers") << true;
    }
    void noSoundServerBringsTheAlertWithoutFreezing()
    {
        QFETCH(bool, hung);
        QLocalServer silent;
        if (hung) {
            // Accepts connections and says nothing.
            QVERIFY(silent.listen(m_home.filePath(QStringLiteral("silent-pulse"))));
            qputenv("PULSE_SERVER", "unix:" + silent.fullServerName().toUtf8());
        } else {
            qputenv("PULSE_SERVER", "unix:" + m_home.filePath(QStringLiteral("nowhere")).toUtf8());
        }
        ManualMainQueue queue;
        auto prefs = preferences();
        PermissionPrompt prompt(desktopWithAlert(false), queue, *prefs);
        QElapsedTimer timer;
        timer.start();
        QSignalSpy finished(&prompt, &PermissionPrompt::finished);
        prompt.requestInitialPermissionsIfNeeded();
        QVERIFY2(timer.elapsed() < 500, "the check never waits on the interface thread");
        QVERIFY(TestWaits::until([&] {
            queue.advance(PermissionPrompt::kAlertDelayMs);
            return !finished.isEmpty();
        }));
        QCOMPARE(m_log, QStringList({"alert"}));
        QVERIFY2(timer.elapsed() < 5000, "each check gives up after 2 s");
        QCOMPARE(prefs->value(PermissionPrompt::kRequestedKey).toBool(), true);
    }

    void laterRequestsNothingAndStillSetsTheKey()
    {
        ManualMainQueue queue;
        auto prefs = preferences();
        PermissionPrompt::Collaborators c;
        c.check = [](Permission permission, QObject *, PermissionPrompt::Found answer) {
            answer(finding(permission != Permission::SystemAudio));
        };
        c.request = [this](Permission permission, QObject *, PermissionPrompt::Found answer) {
            m_log << QStringLiteral("request:") + nameOf(permission);
            answer(PermissionPrompt::Finding::Granted);
        };
        c.presentAlert = [this](const PermissionPrompt::States &, PermissionPrompt::Answer answer) {
            m_log << QStringLiteral("alert");
            answer(false);
        };
        PermissionPrompt prompt(std::move(c), queue, *prefs);
        QSignalSpy finished(&prompt, &PermissionPrompt::finished);
        prompt.requestInitialPermissionsIfNeeded();
        queue.advance(PermissionPrompt::kAlertDelayMs - 1);
        QVERIFY2(m_log.isEmpty(), "the alert waits half a second");
        queue.advance(1);
        QCOMPARE(m_log, QStringList({"alert"}));
        QCOMPARE(finished.size(), 1);
        QCOMPARE(prefs->value(PermissionPrompt::kRequestedKey).toBool(), true);

        // The key holds nothing back: the next launch asks again.
        m_log.clear();
        PermissionPrompt again(
            PermissionPrompt::Collaborators{[](Permission, QObject *, PermissionPrompt::Found answer) {
                                                answer(PermissionPrompt::Finding::Missing);
                                            },
                                            {},
                                            [this](const PermissionPrompt::States &, PermissionPrompt::Answer answer) {
                                                m_log << QStringLiteral("alert");
                                                answer(false);
                                            },
                                            {}},
            queue, *prefs);
        again.requestInitialPermissionsIfNeeded();
        queue.advance(PermissionPrompt::kAlertDelayMs);
        QCOMPARE(m_log, QStringList({"alert"}));
    }

    void onlyMissingOnesAreRequestedInOrder_data()
    {
        QTest::addColumn<bool>("microphone");
        QTest::addColumn<bool>("speech");
        QTest::addColumn<bool>("systemAudio");
        QTest::addColumn<bool>("microphoneAnswer");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("microphone refused, speech still asked")
            << false << false << true << false << QStringList({"request:microphone", "request:speech"});
        QTest::newRow("only the computer's sound")
            << true << true << false << true << QStringList({"request:systemAudio"});
        QTest::newRow("all three") << false << false << false << true
                                   << QStringList({"request:microphone", "request:speech", "request:systemAudio"});
    }
    void onlyMissingOnesAreRequestedInOrder()
    {
        QFETCH(bool, microphone);
        QFETCH(bool, speech);
        QFETCH(bool, systemAudio);
        QFETCH(bool, microphoneAnswer);
        QFETCH(QStringList, expected);
        ManualMainQueue queue;
        auto prefs = preferences();
        const PermissionPrompt::States found{microphone, speech, systemAudio};
        PermissionPrompt::Collaborators c;
        c.check = [found](Permission permission, QObject *, PermissionPrompt::Found answer) {
            answer(finding(permission == Permission::Microphone   ? found.microphone
                               : permission == Permission::Speech ? found.speech
                                                                  : found.systemAudio));
        };
        // Each answer comes a turn later, so a request waits for the one before.
        c.request = [this, microphoneAnswer, &queue](Permission permission, QObject *context,
                                                     PermissionPrompt::Found answer) {
            m_log << QStringLiteral("request:") + nameOf(permission);
            const bool granted = permission == Permission::Microphone ? microphoneAnswer : true;
            queue.schedule(10, context, [answer, granted] { answer(finding(granted)); });
        };
        c.presentAlert = [](const PermissionPrompt::States &, PermissionPrompt::Answer answer) { answer(true); };
        PermissionPrompt prompt(std::move(c), queue, *prefs);
        QSignalSpy finished(&prompt, &PermissionPrompt::finished);
        prompt.requestInitialPermissionsIfNeeded();
        queue.advance(PermissionPrompt::kAlertDelayMs);
        QCOMPARE(m_log, expected.mid(0, 1));
        queue.advance(100);
        QCOMPARE(m_log, expected);
        QCOMPARE(finished.size(), 1);
        QCOMPARE(prefs->value(PermissionPrompt::kRequestedKey).toBool(), true);
    }

    void systemAudioRequestAgainstTheServer()
    {
        requireRig();
        ManualMainQueue queue;
        auto prefs = preferences();
        PermissionPrompt::Collaborators c = desktopWithAlert(true);
        const auto realCheck = c.check;
        // Found missing at the check; the request's fresh probe finds the monitor.
        c.check = [realCheck](Permission permission, QObject *context, PermissionPrompt::Found answer) {
            if (permission == Permission::SystemAudio)
                answer(PermissionPrompt::Finding::Missing);
            else
                realCheck(permission, context, std::move(answer));
        };
        PermissionPrompt prompt(std::move(c), queue, *prefs);
        QVERIFY(runToEnd(prompt, queue));
        QCOMPARE(m_log, QStringList({"alert", "request:systemAudio"}));
    }

    // "Check Again" on a desktop without a sound server: nobody answered, so nothing is recorded as refused,
    // and the notice at its end names the missing server rather than advising the sound settings.
    void checkAgainWithoutASoundServerNamesIt()
    {
        qputenv("PULSE_SERVER", "unix:" + m_home.filePath(QStringLiteral("nowhere")).toUtf8());
        std::optional<SystemAudioPermission::Problem> told;
        SystemAudioPermission::setAlertPresenter([&told](SystemAudioPermission::Problem problem) { told = problem; });
        const auto noPresenter = qScopeGuard([] { SystemAudioPermission::setAlertPresenter({}); });
        ManualMainQueue queue;
        auto prefs = preferences();
        PermissionPrompt prompt(desktopWithAlert(true), queue, *prefs);
        // The log says what happened: no answer, not a refusal.
        QTest::ignoreMessage(QtInfoMsg, "🔐 Microphone permission: no sound server answers");
        QTest::ignoreMessage(QtInfoMsg, "🔐 System audio permission result: no sound server answers");
        QVERIFY(runToEnd(prompt, queue));
        QVERIFY2(m_log.mid(0, 2) == QStringList({"alert", "request:microphone"}), qPrintable(m_log.join(u' ')));
        QCOMPARE(m_log.last(), QStringLiteral("request:systemAudio"));
        QCOMPARE(told, std::optional(SystemAudioPermission::Problem::NoSoundServer));
        QCOMPARE(AudioRecordingPermission::shared().status(), AudioRecordingPermission::Status::Unknown);
    }

    // Speakers and no input: the server's default source is the speakers' monitor, which is no microphone.
    void speakersWithoutAMicrophone()
    {
        SpeakersOnlySoundServer speakers;
        QUILLET_REQUIRE_RIG(speakers.isRunning(), "pulseaudio did not start");
        ManualMainQueue queue;
        auto prefs = preferences();
        PermissionPrompt::Collaborators c = desktopWithAlert(false);
        std::optional<PermissionPrompt::States> found;
        c.presentAlert = [&found](const PermissionPrompt::States &states, PermissionPrompt::Answer answer) {
            found = states;
            answer(false);
        };
        PermissionPrompt prompt(std::move(c), queue, *prefs);
        QTest::ignoreMessage(QtInfoMsg, QRegularExpression(QStringLiteral("^🔐 Permission status - Mic: false, ")));
        QVERIFY(runToEnd(prompt, queue));
        QVERIFY(found);
        QVERIFY(!found->microphone);
        QVERIFY(found->systemAudio);
    }

    // Speech counts as there only when the language a recording would use has its model: another language's
    // model records nothing in this one.
    // Without a speech model for the recording language nothing was refused: the log says what is missing.
    void theLogSaysWhatIsMissing()
    {
        ManualMainQueue queue;
        auto prefs = preferences();
        PermissionPrompt::Collaborators c;
        c.check = [](Permission, QObject *, PermissionPrompt::Found answer) { answer(finding(false)); };
        c.request = [](Permission, QObject *, PermissionPrompt::Found answer) { answer(finding(false)); };
        c.presentAlert = [](const PermissionPrompt::States &, PermissionPrompt::Answer answer) { answer(true); };
        PermissionPrompt prompt(std::move(c), queue, *prefs);
        QTest::ignoreMessage(QtInfoMsg, "🔐 Microphone permission: denied");
        QTest::ignoreMessage(
            QtInfoMsg, "🔐 Speech recognition permission: no speech model is installed for the recording language");
        QTest::ignoreMessage(QtInfoMsg, "🔐 System audio permission result: denied");
        QVERIFY(runToEnd(prompt, queue));
    }

    void speechIsTheRecordingLanguagesModel_data()
    {
        QTest::addColumn<QString>("installed");
        QTest::addColumn<bool>("granted");
        QTest::newRow("model for the recording language") << "es-ES" << true;
        QTest::newRow("model for another language only") << "de-DE" << false;
    }
    void speechIsTheRecordingLanguagesModel()
    {
        QFETCH(QString, installed);
        QFETCH(bool, granted);
        const QString folder = QDir(SpeechModels::userModelsFolder()).filePath(installed);
        const auto removeModels = qScopeGuard([] { QDir(SpeechModels::userModelsFolder()).removeRecursively(); });
        QVERIFY(QDir().mkpath(folder + QStringLiteral("/hmm")));
        for (const char *file : {"/language.lm.bin", "/dictionary.dict"}) {
            QFile model(folder + QLatin1String(file));
            QVERIFY(model.open(QIODevice::WriteOnly));
        }
        int asked = 0;
        PermissionPrompt::Collaborators c = PermissionPrompt::Collaborators::desktop([&asked] {
            ++asked;
            return QStringLiteral("es-ES");
        });
        std::optional<PermissionPrompt::Finding> answer;
        c.check(Permission::Speech, this, [&answer](PermissionPrompt::Finding found) { answer = found; });
        QTRY_VERIFY_WITH_TIMEOUT(answer.has_value(), 5000);
        QCOMPARE(*answer, finding(granted));
        QCOMPARE(asked, 1);
    }

    // After "Check Again", what is still missing is told, from the requests' answers; nothing is told when the
    // requests found everything or the user put the check off.
    void whatIsStillMissingIsTold_data()
    {
        QTest::addColumn<bool>("grant");
        QTest::addColumn<bool>("microphoneAnswer");
        QTest::addColumn<bool>("told");
        QTest::newRow("microphone still missing") << true << false << true;
        QTest::newRow("all there now") << true << true << false;
        QTest::newRow("later") << false << false << false;
    }
    void whatIsStillMissingIsTold()
    {
        QFETCH(bool, grant);
        QFETCH(bool, microphoneAnswer);
        QFETCH(bool, told);
        ManualMainQueue queue;
        auto prefs = preferences();
        PermissionPrompt::Collaborators c;
        c.check = [](Permission permission, QObject *, PermissionPrompt::Found answer) {
            answer(finding(permission == Permission::Speech));
        };
        c.request = [microphoneAnswer](Permission permission, QObject *, PermissionPrompt::Found answer) {
            answer(finding(permission == Permission::Microphone ? microphoneAnswer : true));
        };
        c.presentAlert = [grant](const PermissionPrompt::States &, PermissionPrompt::Answer answer) { answer(grant); };
        std::optional<PermissionPrompt::States> stillMissing;
        c.tellStillMissing = [&stillMissing](const PermissionPrompt::States &states) { stillMissing = states; };
        PermissionPrompt prompt(std::move(c), queue, *prefs);
        QSignalSpy finished(&prompt, &PermissionPrompt::finished);
        prompt.requestInitialPermissionsIfNeeded();
        queue.advance(PermissionPrompt::kAlertDelayMs);
        QCOMPARE(finished.size(), 1);
        QCOMPARE(stillMissing.has_value(), told);
        if (told) {
            QVERIFY(!stillMissing->microphone);
            QVERIFY(stillMissing->speech);
            QVERIFY2(stillMissing->systemAudio, "granted by its request");
        }
    }

    // The notice names what is missing, in the interface's language.
    void missingTextNamesWhatIsMissing_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<bool>("microphone");
        QTest::addColumn<bool>("speech");
        QTest::addColumn<bool>("systemAudio");
        QTest::addColumn<QString>("expected");
        QTest::newRow("microphone") << "en_US" << false << true << true << "a microphone";
        QTest::newRow("speech and sound") << "en_US" << true << false << false
                                          << "a speech model for Spanish (Spain) and access to the computer's sound";
        QTest::newRow("all three") << "en_US" << false << false << false
                                   << "a microphone, a speech model for Spanish (Spain), and access to the "
                                      "computer's sound";
        QTest::newRow("micrófono") << "es_ES" << false << true << true << "un micrófono";
        QTest::newRow("modelo y sonido") << "es_ES" << true << false << false
                                         << "un modelo de voz para español (España) y acceso al sonido del equipo";
    }
    void missingTextNamesWhatIsMissing()
    {
        QFETCH(QString, locale);
        QFETCH(bool, microphone);
        QFETCH(bool, speech);
        QFETCH(bool, systemAudio);
        QFETCH(QString, expected);
        const auto english = qScopeGuard([] { Translations::install(QLocale(QStringLiteral("en_US"))); });
        Translations::install(QLocale(locale));
        QCOMPARE(PermissionPrompt::missingText({microphone, speech, systemAudio}, QStringLiteral("es-ES")), expected);
    }

    void alertTextsInBothLanguages()
    {
        for (const char *id :
             {"onboarding.permissions.title", "onboarding.permissions.message", "onboarding.permissions.grant",
              "onboarding.permissions.later", "onboarding.permissions.missing.microphone",
              "onboarding.permissions.missing.speech", "onboarding.permissions.missing.systemAudio",
              "onboarding.permissions.stillMissing.title", "onboarding.permissions.stillMissing.message"}) {
            Translations::install(QLocale(QStringLiteral("en_US")));
            const QString english = qtTrId(id);
            Translations::install(QLocale(QStringLiteral("es_ES")));
            const QString spanish = qtTrId(id);
            QVERIFY2(english != QLatin1String(id), id);
            QVERIFY2(spanish != QLatin1String(id) && spanish != english, id);
        }
        Translations::install(QLocale(QStringLiteral("en_US")));
    }
};

QTEST_MAIN(TestPermissionPrompt)
#include "tst_permissionprompt.moc"
