#include "TestStore.h"
#include "google/CalendarSyncManager.h"
#include "model/CalendarEvent.h"
#include "model/Note.h"
#include "platform/Preferences.h"
#include "shell/AppState.h"
#include "shell/NotificationBus.h"

#include <QSignalSpy>
#include <QTest>

class TestCalendarSync : public QObject
{
    Q_OBJECT

private:
    CalendarEvent *storedEvent(TestStore &db)
    {
        auto *event = new CalendarEvent(QStringLiteral("g-1"), QStringLiteral("Weekly sync"), std::nullopt, Date::now(),
                                        Date::now().addingTimeInterval(1800), std::nullopt, std::nullopt);
        db.context()->insert(event);
        db.context()->save();
        return event;
    }

private Q_SLOTS:
    void reminderOpensTheMeetingNote()
    {
        TestStore db;
        Preferences preferences(db.root() + QStringLiteral("/Quillet.conf"));
        AppState state(preferences);
        CalendarEvent *event = storedEvent(db);
        CalendarSyncManager manager;
        manager.setModelContext(db.context());
        manager.setAppState(&state);

        manager.handleMeetingReminder(event->id());
        Note *note = event->linkedNote();
        QVERIFY(note);
        QCOMPARE(note->title(), QStringLiteral("Weekly sync"));
        QCOMPARE(state.selectedNote(), note);
        QCOMPARE(db.context()->fetchCount(FetchDescriptor<Note>()), 1);

        // A second reminder opens the same note.
        state.selectNote(nullptr);
        manager.handleMeetingReminder(event->id());
        QCOMPARE(state.selectedNote(), note);
        QCOMPARE(db.context()->fetchCount(FetchDescriptor<Note>()), 1);

        manager.handleMeetingReminder(QUuid::createUuid()); // unknown event: nothing changes
        QCOMPARE(state.selectedNote(), note);
    }

    void openNoteCanShowTheFolder()
    {
        TestStore db;
        Preferences preferences(db.root() + QStringLiteral("/Quillet.conf"));
        AppState state(preferences);
        CalendarEvent *event = storedEvent(db);
        const QUuid folderId = QUuid::createUuid();
        auto *note = new Note(QStringLiteral("Notes"), QString(), folderId);
        db.context()->insert(note);
        event->setLinkedNote(note);

        CalendarSyncManager manager;
        manager.openNote(event, nullptr, db.context(), &state, false);
        QCOMPARE(state.sidebarSelection(), AppState::SidebarItem::home());
        manager.openNote(event, nullptr, db.context(), &state, true);
        QCOMPARE(state.selectedNote(), note);
        QCOMPARE(state.sidebarSelection(), AppState::SidebarItem::folder(folderId));
    }

    void signInAndOutSynchronise()
    {
        CalendarSyncManager manager;
        QSignalSpy synced(&manager, &CalendarSyncManager::syncRequested);
        manager.observeGoogleAuth();
        manager.observeGoogleAuth();
        NotificationBus::shared().post(NotificationName::GoogleAuthCompleted,
                                       {{QStringLiteral("email"), QStringLiteral("a@b.c")}});
        NotificationBus::shared().post(NotificationName::GoogleAuthDisconnected);
        NotificationBus::shared().post(NotificationName::CreateNewNote);
        QCOMPARE(synced.count(), 2);
    }

    void timersRunAtTheirIntervals()
    {
        CalendarSyncManager manager;
        QVERIFY(!manager.isSyncTimerActive());
        manager.startSyncTimer();
        manager.startMeetingCheckTimer();
        QVERIFY(manager.isSyncTimerActive());
        QVERIFY(manager.isMeetingCheckTimerActive());
        QCOMPARE(CalendarSyncManager::kSyncIntervalMs, 1800 * 1000);
        QCOMPARE(CalendarSyncManager::kMeetingCheckIntervalMs, 30 * 1000);
    }
};

QTEST_GUILESS_MAIN(TestCalendarSync)
#include "tst_calendarsync.moc"
