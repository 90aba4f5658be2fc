#include "FakeTranscriptionBackend.h"
#include "TestStore.h"
#include "model/Note.h"
#include "platform/Preferences.h"
#include "platform/locale/Translations.h"
#include "transcription/AudioRecordingPermission.h"
#include "transcription/SystemAudioMonitor.h"
#include "transcription/SystemAudioPermission.h"
#include "transcription/TranscriptionService.h"
#include "transcription/widgets/SystemAudioPermissionAlert.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <atomic>

// The alert that leads to the sound settings when the computer's sound
// cannot be recorded, and the permission holder it follows.
class TestSystemAudioAlert : public QObject
{
    Q_OBJECT

private:
    // The alert on screen, if any.
    static QMessageBox *shownAlert()
    {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (widget->objectName() == QLatin1String("systemAudioPermissionAlert") && widget->isVisible())
                return qobject_cast<QMessageBox *>(widget);
        }
        return nullptr;
    }

private Q_SLOTS:
    void initTestCase() { Translations::install(QLocale(QLocale::English)); }

    void init()
    {
        m_opened = 0;
        m_parent = std::make_unique<QWidget>();
        SystemAudioPermissionAlert::install(m_parent.get(), [this] { return ++m_opened, true; });
    }
    void cleanup()
    {
        while (QMessageBox *alert = shownAlert())
            alert->close();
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

    // Refused: the alert, its first button opening the sound settings, the second cancelling.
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
        QMessageBox *alert = shownAlert();
        QVERIFY(alert);
        QCOMPARE(alert->parentWidget(), m_parent.get());
        QCOMPARE(alert->text(), qtTrId("permission.systemAudio.title"));
        QCOMPARE(alert->informativeText(), qtTrId("permission.systemAudio.message"));
        const QList<QAbstractButton *> buttons = alert->buttons();
        QCOMPARE(buttons.size(), 2);
        auto *settings = alert->findChild<QPushButton *>(QStringLiteral("openSettings"));
        QVERIFY(settings);
        QCOMPARE(settings->text(), qtTrId("permission.openSettings"));
        QCOMPARE(alert->defaultButton(), settings);
        QCOMPARE(alert->findChild<QPushButton *>(QStringLiteral("cancel"))->text(), qtTrId("permission.cancel"));

        QPointer<QMessageBox> closing(alert);
        alert->findChild<QPushButton *>(button)->click();
        QCOMPARE(m_opened, opened);
        QTRY_VERIFY(!closing || !closing->isVisible());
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
    int m_opened = 0;
};

QTEST_MAIN(TestSystemAudioAlert)
#include "tst_systemaudioalert.moc"
