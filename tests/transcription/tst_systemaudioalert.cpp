#include "FakeTranscriptionBackend.h"
#include "TestStore.h"
#include "model/Note.h"
#include "platform/Preferences.h"
#include "platform/locale/Translations.h"
#include "shell/widgets/NoticeStrip.h"
#include "transcription/AudioRecordingPermission.h"
#include "transcription/SystemAudioMonitor.h"
#include "transcription/SystemAudioPermission.h"
#include "transcription/TranscriptionService.h"
#include "transcription/widgets/SystemAudioPermissionAlert.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>
#include <atomic>

// The alert that leads to the sound settings when the computer's sound
// cannot be recorded, and the permission holder it follows.
class TestSystemAudioAlert : public QObject
{
    Q_OBJECT

private:
    // The notice on show in the window, if any.
    NoticeStrip *shownAlert() const
    {
        const QList<NoticeStrip *> notices = m_parent->findChildren<NoticeStrip *>();
        for (NoticeStrip *notice : notices) {
            if (notice->objectName() == QLatin1String("systemAudioPermissionAlert") && notice->isVisible())
                return notice;
        }
        return nullptr;
    }

private Q_SLOTS:
    void initTestCase() { Translations::install(QLocale(QLocale::English)); }

    void init()
    {
        m_opened = 0;
        m_parent = std::make_unique<QWidget>();
        auto *layout = new QVBoxLayout(m_parent.get());
        m_typing = new QPlainTextEdit(m_parent.get());
        layout->addWidget(m_typing);
        m_parent->show();
        m_parent->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_parent.get(), TestWaits::untilDoneMs()));
        m_typing->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), m_typing);
        SystemAudioPermissionAlert::install(
            [layout](QWidget *notice) {
                layout->insertWidget(0, notice);
                notice->show();
            },
            [this] { return ++m_opened, true; });
    }
    void cleanup()
    {
        SystemAudioPermission::setAlertPresenter({});
        m_parent.reset();
    }

    // The holder checks in the background when it starts following the application, and again
    // each time the application becomes active; its status follows the probe's answer.
    void theSystemAudioPermissionIsCheckedWhenTheApplicationBecomesActive()
    {
        std::atomic<int> probes = 0;
        std::atomic<bool> granted = true;
        AudioRecordingPermission permission([&]() -> std::optional<bool> {
            ++probes;
            return granted.load();
        });
        QCOMPARE(permission.status(), AudioRecordingPermission::Status::Unknown);
        permission.followApplicationState();
        QTRY_COMPARE(permission.status(), AudioRecordingPermission::Status::Authorized);
        QCOMPARE(probes.load(), 1);

        granted = false;
        Q_EMIT qApp->applicationStateChanged(Qt::ApplicationInactive);
        Q_EMIT qApp->applicationStateChanged(Qt::ApplicationActive);
        QTRY_COMPARE(permission.status(), AudioRecordingPermission::Status::Denied);
        QCOMPARE(probes.load(), 2);
    }

    // Refused: the notice in the window, its first button opening the sound settings, the second cancelling.
    // It comes at the end of work that runs on its own, so it takes no key: Space and Return go on into the
    // text, and only a press of a button answers.
    void aRefusedPermissionShowsTheAlert_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("opened");
        QTest::newRow("open settings") << "openSettings" << 1;
        QTest::newRow("cancel") << "cancel" << 0;
    }
    void aRefusedPermissionShowsTheAlert()
    {
        QFETCH(QString, button);
        QFETCH(int, opened);
        AudioRecordingPermission permission([] { return std::optional<bool>(false); });
        QVERIFY(!SystemAudioPermission::request(permission));
        QCOMPARE(permission.status(), AudioRecordingPermission::Status::Denied);
        QPointer<NoticeStrip> alert = shownAlert();
        QVERIFY(alert);
        QCOMPARE(alert->title(), qtTrId("permission.systemAudio.title"));
        QCOMPARE(alert->text(), qtTrId("permission.systemAudio.message"));
        const QList<QPushButton *> buttons = alert->findChildren<QPushButton *>();
        QCOMPARE(buttons.size(), 2);
        QCOMPARE(buttons.at(0)->objectName(), QStringLiteral("openSettings"));
        QCOMPARE(buttons.at(0)->text(), qtTrId("permission.openSettings"));
        QCOMPARE(buttons.at(1)->objectName(), QStringLiteral("cancel"));
        QCOMPARE(buttons.at(1)->text(), qtTrId("permission.cancel"));

        for (const char key : QByteArrayLiteral(" ok\r")) {
            QWidget *target = QApplication::focusWidget();
            QVERIFY(target);
            QTest::keyClick(target, key);
        }
        QCOMPARE(QApplication::focusWidget(), m_typing);
        QCOMPARE(m_typing->toPlainText(), QStringLiteral(" ok\n"));
        QCOMPARE(m_opened, 0);
        QVERIFY(alert->isVisible());

        alert->findChild<QPushButton *>(button)->click();
        QCOMPARE(m_opened, opened);
        QTRY_VERIFY(!alert);
        QCOMPARE(QApplication::focusWidget(), m_typing);
    }

    // The sound settings programs are looked for on PATH: with none installed the button says so and names
    // what to install, without taking the keyboard; with one, it is started.
    void soundSettingsThatCannotOpenAreSaid_data()
    {
        QTest::addColumn<QString>("installed"); // the program on PATH; empty: none
        QTest::newRow("none installed") << QString();
        QTest::newRow("GNOME Settings") << QStringLiteral("gnome-control-center");
        QTest::newRow("PulseAudio Volume Control") << QStringLiteral("pavucontrol");
    }
    void soundSettingsThatCannotOpenAreSaid()
    {
        QFETCH(QString, installed);
        QTemporaryDir bin;
        const QString ran = bin.filePath(QStringLiteral("ran"));
        if (!installed.isEmpty()) {
            QFile script(bin.filePath(installed));
            QVERIFY(script.open(QIODevice::WriteOnly));
            script.write("#!/bin/sh\necho \"$*\" > '" + QFile::encodeName(ran) + "'\n");
            script.close();
            QVERIFY(script.setPermissions(QFile::ReadOwner | QFile::ExeOwner));
        }
        const QByteArray path = qgetenv("PATH");
        qputenv("PATH", QFile::encodeName(bin.path()));
        const auto restore = qScopeGuard([&path] { qputenv("PATH", path); });
        auto *layout = static_cast<QVBoxLayout *>(m_parent->layout());
        SystemAudioPermissionAlert::install([layout](QWidget *notice) {
            layout->insertWidget(0, notice);
            notice->show();
        });
        AudioRecordingPermission permission([] { return std::optional<bool>(false); });
        QVERIFY(!SystemAudioPermission::request(permission));
        QPointer<NoticeStrip> alert = shownAlert();
        QVERIFY(alert);
        alert->findChild<QPushButton *>(QStringLiteral("openSettings"))->click();
        QTRY_VERIFY(!alert);
        auto *missing = m_parent->findChild<NoticeStrip *>(QStringLiteral("soundSettingsMissing"));
        if (!installed.isEmpty()) {
            QVERIFY(!missing);
            QTRY_VERIFY(QFile::exists(ran));
            return;
        }
        QVERIFY(missing);
        QVERIFY(missing->isVisible());
        QCOMPARE(missing->title(), QStringLiteral("Sound settings could not be opened"));
        QVERIFY(missing->text().contains(QStringLiteral("pavucontrol")));
        QCOMPARE(QApplication::focusWidget(), m_typing);
        missing->findChild<QPushButton *>(QStringLiteral("soundSettingsMissingOk"))->click();
        QTRY_VERIFY(!m_parent->findChild<NoticeStrip *>(QStringLiteral("soundSettingsMissing")));
    }

    // With no sound server nothing was refused: the status stays unknown, and the notice (from a recording's
    // start or the launch's "Check Again") names the missing server, in the interface's language, with only OK.
    void aMissingSoundServerIsNamed_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<bool>("inBackground");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        const QString english = QStringLiteral("No sound server answers, so nothing can be recorded. Check that "
                                               "PulseAudio or PipeWire is running.");
        QTest::newRow("request") << "en" << false << "Quillet cannot record the computer's sound" << english;
        QTest::newRow("launch check") << "en" << true << "Quillet cannot record the computer's sound" << english;
        QTest::newRow("Spanish") << "es" << true << "Quillet no puede grabar el sonido del equipo"
                                 << "No responde ningún servidor de sonido, así que no se puede grabar. Comprueba "
                                    "que PulseAudio o PipeWire esté en marcha.";
    }
    void aMissingSoundServerIsNamed()
    {
        QFETCH(QString, locale);
        QFETCH(bool, inBackground);
        QFETCH(QString, title);
        QFETCH(QString, text);
        QVERIFY(Translations::install(QLocale(locale)));
        const auto english = qScopeGuard([] { Translations::install(QLocale(QLocale::English)); });
        AudioRecordingPermission permission([] { return std::optional<bool>(); });
        if (inBackground) {
            std::optional<bool> answer;
            SystemAudioPermission::requestInBackground(permission, this, [&answer](bool granted) { answer = granted; });
            QTRY_VERIFY(answer.has_value());
            QVERIFY(!*answer);
        } else {
            QVERIFY(!SystemAudioPermission::request(permission));
        }
        QCOMPARE(permission.status(), AudioRecordingPermission::Status::Unknown);
        QPointer<NoticeStrip> alert = shownAlert();
        QVERIFY(alert);
        QCOMPARE(alert->title(), title);
        QCOMPARE(alert->text(), text);
        const QList<QPushButton *> buttons = alert->findChildren<QPushButton *>();
        QCOMPARE(buttons.size(), 1);
        QCOMPARE(QApplication::focusWidget(), m_typing);
        buttons.first()->click();
        QTRY_VERIFY(!alert);
        QCOMPARE(m_opened, 0);
    }

    // A second refusal while the notice is up shows one notice, not two.
    void aSecondRefusalShowsOneNotice()
    {
        AudioRecordingPermission permission([] { return std::optional<bool>(false); });
        QVERIFY(!SystemAudioPermission::request(permission));
        QPointer<NoticeStrip> first = shownAlert();
        QVERIFY(first);
        QVERIFY(!SystemAudioPermission::request(permission));
        QTRY_VERIFY(!first);
        QCOMPARE(m_parent->findChildren<NoticeStrip *>().size(), 1);
        QVERIFY(shownAlert());
    }

    void aGrantedPermissionShowsNoAlert()
    {
        AudioRecordingPermission permission([] { return std::optional<bool>(true); });
        QVERIFY(SystemAudioPermission::request(permission));
        QVERIFY(!shownAlert());
    }

    // The background sequence (the check at launch) ends in the same alert.
    void theBackgroundRequestShowsTheAlertToo()
    {
        AudioRecordingPermission permission([] { return std::optional<bool>(false); });
        std::optional<bool> answer;
        SystemAudioPermission::requestInBackground(permission, this, [&answer](bool granted) { answer = granted; });
        QTRY_VERIFY(answer.has_value());
        QVERIFY(!*answer);
        QVERIFY(shownAlert());
    }

    // A recording of the computer's sound that is refused says so and shows the alert.
    void aRefusedRecordingShowsTheAlert()
    {
        TestStore store;
        QTemporaryDir dir;
        Preferences preferences(dir.filePath(QStringLiteral("Quillet.conf")));
        SystemAudioMonitor monitor;
        auto backend = std::make_unique<FakeBackend>();
        backend->systemAudio = false;
        TranscriptionService engine(preferences, monitor, std::move(backend));
        auto *note = new Note(QStringLiteral("Call"), QString(), std::nullopt);
        store.context()->insert(note);
        const std::optional<RecognitionError> error =
            engine.startRecording(QStringLiteral("en-US"), TranscriptionSource::SystemAudio, note);
        QVERIFY(error);
        QVERIFY(!engine.isRecording());
        QCOMPARE(engine.error().value_or(QString()), TranscriptionService::systemAudioRefusedText());
        QVERIFY(shownAlert());
    }

private:
    std::unique_ptr<QWidget> m_parent;
    QPlainTextEdit *m_typing = nullptr;
    int m_opened = 0;
};

QTEST_MAIN(TestSystemAudioAlert)
#include "tst_systemaudioalert.moc"
