#include "shell/NotificationBus.h"

#include <QSignalSpy>
#include <QTest>

class TestNotificationBus : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void userInfoKeepsItsTypes()
    {
        NotificationBus bus;
        QSignalSpy posted(&bus, &NotificationBus::posted);
        const QVariantMap info{{QStringLiteral("accessToken"), QStringLiteral("a")},
                               {QStringLiteral("email"), QStringLiteral("me@example.com")},
                               {QStringLiteral("expiresIn"), 3599},
                               {QStringLiteral("raw"), QByteArray("\x01\x02", 2)}};
        bus.post(NotificationName::GoogleAuthCompleted, info);

        QCOMPARE(posted.count(), 1);
        QCOMPARE(posted.at(0).at(0).toString(), QStringLiteral("googleAuthCompleted"));
        const QVariantMap received = posted.at(0).at(1).toMap();
        QCOMPARE(received.value(QStringLiteral("expiresIn")).typeId(), int(QMetaType::Int));
        QCOMPARE(received.value(QStringLiteral("expiresIn")).toInt(), 3599);
        QCOMPARE(received.value(QStringLiteral("raw")).typeId(), int(QMetaType::QByteArray));
        QCOMPARE(received, info);
    }

    void everyPostIsDelivered()
    {
        NotificationBus bus;
        QSignalSpy posted(&bus, &NotificationBus::posted);
        bus.post(NotificationName::CreateNewNote);
        bus.post(NotificationName::CreateNewNote);
        QCOMPARE(posted.count(), 2);
        QVERIFY(posted.at(1).at(1).toMap().isEmpty());
    }

    void observeSeesOnlyItsName()
    {
        NotificationBus bus;
        QObject context;
        QList<QVariantMap> seen;
        bus.observe(NotificationName::ImportGranola, &context, [&seen](const QVariantMap &info) { seen.append(info); });

        bus.post(NotificationName::ImportNotes);
        bus.post(NotificationName::ImportGranola, {{QStringLiteral("n"), 1}});
        QCOMPARE(seen.size(), 1);
        QCOMPARE(seen.first().value(QStringLiteral("n")).typeId(), int(QMetaType::Int));
    }

    void observingEndsWithTheContext()
    {
        NotificationBus bus;
        int calls = 0;
        {
            QObject context;
            bus.observe(NotificationName::CloseMenuBarPopover, &context, [&calls](const QVariantMap &) { ++calls; });
            bus.post(NotificationName::CloseMenuBarPopover);
        }
        bus.post(NotificationName::CloseMenuBarPopover);
        QCOMPARE(calls, 1);
    }

    void names_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        QTest::newRow("1") << NotificationName::TriggerNewTranscription << QStringLiteral("TriggerNewTranscription");
        QTest::newRow("2") << NotificationName::CloseMenuBarPopover << QStringLiteral("CloseMenuBarPopover");
        QTest::newRow("3") << NotificationName::CreateNewNote << QStringLiteral("CreateNewNote");
        QTest::newRow("4") << NotificationName::CreateNoteAndStartTranscription
                           << QStringLiteral("CreateNoteAndStartTranscription");
        QTest::newRow("5") << NotificationName::ImportNotes << QStringLiteral("ImportNotes");
        QTest::newRow("6") << NotificationName::ImportGranola << QStringLiteral("ImportGranola");
        QTest::newRow("7") << NotificationName::SwitchToTranscriptionTab << QStringLiteral("SwitchToTranscriptionTab");
        QTest::newRow("8") << NotificationName::NoteListRequestDeleteSelection
                           << QStringLiteral("NoteListRequestDeleteSelection");
        QTest::newRow("9") << NotificationName::OpenSettings << QStringLiteral("OpenSettings");
        QTest::newRow("10") << NotificationName::OpenSettingsTranscription
                            << QStringLiteral("OpenSettingsTranscription");
        QTest::newRow("11") << NotificationName::OpenSettingsIntegrations << QStringLiteral("OpenSettingsIntegrations");
        QTest::newRow("12") << NotificationName::GoogleAuthCompleted << QStringLiteral("googleAuthCompleted");
        QTest::newRow("13") << NotificationName::GoogleAuthDisconnected << QStringLiteral("googleAuthDisconnected");
    }
    void names()
    {
        QFETCH(QString, name);
        QFETCH(QString, expected);
        QCOMPARE(name, expected);
    }

    void sharedBusIsOne() { QCOMPARE(&NotificationBus::shared(), &NotificationBus::shared()); }
};

QTEST_GUILESS_MAIN(TestNotificationBus)
#include "tst_notificationbus.moc"
