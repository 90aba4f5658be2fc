#include "platform/Preferences.h"
#include "platform/UuidText.h"
#include "shell/AnalyticsService.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

struct Sent
{
    QString name;
    QVariantMap properties;
};

} // namespace

class TestAnalytics : public QObject
{
    Q_OBJECT

private:
    // Lets the scheduled events be built, then hands them over.
    QList<Sent> drain()
    {
        QCoreApplication::processEvents();
        QList<Sent> out;
        for (const QList<QVariant> &args : std::as_const(*m_spy))
            out.append({args.at(0).toString(), args.at(1).toMap()});
        m_spy->clear();
        return out;
    }
    QStringList names(const QList<Sent> &sent)
    {
        QStringList out;
        for (const Sent &s : sent)
            out.append(s.name);
        return out;
    }

private Q_SLOTS:
    void initTestCase()
    {
        qputenv("QUILLET_HOME", m_home.path().toUtf8());
        qputenv("QUILLET_ANALYTICS_TOKEN", "0123456789abcdef0123456789abcdef");
    }
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        m_preferences = std::make_unique<Preferences>(m_dir->filePath(QStringLiteral("Quillet.conf")));
        m_service = std::make_unique<AnalyticsService>(*m_preferences);
        m_spy = std::make_unique<QSignalSpy>(m_service.get(), &AnalyticsService::eventPrepared);
    }
    void cleanup()
    {
        m_spy.reset();
        m_service.reset();
    }

    void nothingBeforeInitialisation()
    {
        m_service->trackSearch(3, 1);
        m_service->startSession();
        m_service->endSession();
        m_service->reset();
        QVERIFY(drain().isEmpty());
        m_service->initialize();
        QCOMPARE(names(drain()), (QStringList{QStringLiteral("app_opened"), QStringLiteral("session_started")}));
    }

    void initialisingTwiceOpensOnce()
    {
        m_service->initialize();
        m_service->initialize();
        QCOMPARE(names(drain()), (QStringList{QStringLiteral("app_opened"), QStringLiteral("session_started")}));
    }

    void identityIsMadeOnceAndKept()
    {
        m_service->initialize();
        const QString id = m_service->distinctId();
        QVERIFY(UuidText::parse(id));
        QCOMPARE(id, id.toUpper());
        QCOMPARE(Preferences(m_preferences->fileName()).stringValue(QStringLiteral("mixpanel_distinct_id")), id);
        QCOMPARE(drain().first().properties.value(QStringLiteral("distinct_id")).toString(), id);

        AnalyticsService nextLaunch(*m_preferences);
        nextLaunch.initialize();
        QCOMPARE(nextLaunch.distinctId(), id);
    }

    void eventsCarryTokenTimeAndSuperProperties()
    {
        m_service->initialize();
        drain();
        m_service->trackNoteCreated(false, std::nullopt);
        const QVariantMap p = drain().first().properties;
        QCOMPARE(p.value(QStringLiteral("token")).toString(), QStringLiteral("0123456789abcdef0123456789abcdef"));
        QVERIFY(qAbs(p.value(QStringLiteral("time")).toLongLong() - QDateTime::currentSecsSinceEpoch()) < 60);
        QCOMPARE(p.value(QStringLiteral("platform")).toString(), QStringLiteral("Linux"));
        for (const char *key : {"app_version", "build_number", "os_version", "device_model", "locale", "timezone"})
            QVERIFY2(p.contains(QString::fromLatin1(key)), key);
        QVERIFY(UuidText::parse(p.value(QStringLiteral("$insert_id")).toString()));
    }

    void typedOperationsBuildTheirProperties()
    {
        m_service->initialize();
        drain();
        const QUuid folder = QUuid::fromString(QStringLiteral("3f2504e0-4f89-41d3-9a0c-0305e82c3301"));
        m_service->trackNoteCreated(true, folder);
        m_service->trackNoteCreated(false, std::nullopt);
        m_service->trackError(QStringLiteral("ai_timeout"), QStringLiteral("slow"));
        m_service->trackAttachmentImportFailed(QStringLiteral("PDF"), QStringLiteral("too large"));
        m_service->trackNotePinToggled(folder, true);
        m_service->trackNotePinToggled(folder, false);
        m_service->trackVoiceConversationEnded(12.5, 3, true);
        const QList<Sent> sent = drain();
        QCOMPARE(names(sent),
                 (QStringList{"note_created", "note_created", "error_occurred", "attachment_import_failed",
                              "note_pinned", "note_unpinned", "voice_conversation_ended"}));
        QCOMPARE(sent[0].properties.value("folder_id").toString(),
                 QStringLiteral("3F2504E0-4F89-41D3-9A0C-0305E82C3301"));
        QCOMPARE(sent[0].properties.value("from_transcription").toBool(), true);
        QCOMPARE(sent[1].properties.value("folder_id").toString(), QStringLiteral("none"));
        QCOMPARE(sent[2].properties.value("error_context").toString(), QStringLiteral("unknown"));
        QCOMPARE(sent[3].properties.value("file_extension").toString(), QStringLiteral("pdf"));
        QCOMPARE(sent[4].properties.value("note_id").toString(),
                 QStringLiteral("3F2504E0-4F89-41D3-9A0C-0305E82C3301"));
        QCOMPARE(sent[6].properties.value("turn_count").typeId(), int(QMetaType::Int));
        QCOMPARE(sent[6].properties.value("duration").toDouble(), 12.5);
    }

    void eventPropertiesWinButInsertIdIsFresh()
    {
        m_service->initialize();
        drain();
        m_service->track(AnalyticsEvent::ChatToolUsed,
                         {{QStringLiteral("token"), QStringLiteral("mine")},
                          {QStringLiteral("platform"), QStringLiteral("other")},
                          {QStringLiteral("$insert_id"), QStringLiteral("fixed")}});
        const QVariantMap p = drain().first().properties;
        QCOMPARE(p.value(QStringLiteral("token")).toString(), QStringLiteral("mine"));
        QCOMPARE(p.value(QStringLiteral("platform")).toString(), QStringLiteral("other"));
        QVERIFY(p.value(QStringLiteral("$insert_id")).toString() != QStringLiteral("fixed"));
    }

    void identityOfTheMomentTheEventIsBuilt()
    {
        m_service->initialize();
        drain();
        const QString anonymous = m_service->distinctId();
        m_service->track(AnalyticsEvent::GoogleConnected);
        m_service->identify(QStringLiteral("me@example.com"));
        QCOMPARE(drain().first().properties.value("distinct_id").toString(), QStringLiteral("me@example.com"));

        m_service->reset();
        const QList<Sent> sent = drain();
        QCOMPARE(names(sent), QStringList{QStringLiteral("google_disconnected")});
        const QString fresh = m_service->distinctId();
        QVERIFY(UuidText::parse(fresh));
        QVERIFY(fresh != anonymous);
        QCOMPARE(sent.first().properties.value("distinct_id").toString(), fresh);
        QCOMPARE(m_preferences->stringValue(QStringLiteral("mixpanel_distinct_id")), fresh);
    }

    void sessionEndsOnce()
    {
        m_service->endSession();
        m_service->initialize();
        drain();
        m_service->endSession();
        m_service->endSession();
        const QList<Sent> sent = drain();
        QCOMPARE(names(sent), QStringList{QStringLiteral("session_ended")});
        QVERIFY(sent.first().properties.value("duration").toDouble() >= 0.0);
        QVERIFY(!m_service->sessionStartTime());
    }

    void withoutATokenNothingIsPrepared()
    {
        qputenv("QUILLET_ANALYTICS_TOKEN", "");
        m_service->initialize();
        QVERIFY(drain().isEmpty());
        qputenv("QUILLET_ANALYTICS_TOKEN", "0123456789abcdef0123456789abcdef");
    }

    void everyEventHasItsName()
    {
        QCOMPARE(analyticsEventName(AnalyticsEvent::AppOpened), QStringLiteral("app_opened"));
        QCOMPARE(analyticsEventName(AnalyticsEvent::NoteExportedToDrive), QStringLiteral("note_exported_to_drive"));
        QCOMPARE(analyticsEventName(AnalyticsEvent::SearchPerformed), QStringLiteral("search_performed"));
        QCOMPARE(analyticsEventName(AnalyticsEvent::ErrorOccurred), QStringLiteral("error_occurred"));
        QCOMPARE(analyticsEventName(AnalyticsEvent::PermissionDenied), QStringLiteral("permission_denied"));
    }

private:
    QTemporaryDir m_home;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<Preferences> m_preferences;
    std::unique_ptr<AnalyticsService> m_service;
    std::unique_ptr<QSignalSpy> m_spy;
};

QTEST_GUILESS_MAIN(TestAnalytics)
#include "tst_analytics.moc"
