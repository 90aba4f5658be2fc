/*
 * Runs the note list's controller over a small list and checks what its actions leave behind: the
 * selection, the pending deletion, files on disk, rows in the attachment index and reported
 * events. Tests steer through the app state and the model, by sidebar choice, selected note or
 * search text, and read the results there. A deletion is either requested and then confirmed, or
 * done at once with deleteNote. Some effects come only on a later turn of the event loop or from
 * the index's own queue, so the tests wait for those. The keychain backend and the environment
 * belong to the whole process, so a test that changes them resets them at its end.
 */
#include "FutureSettled.h"
#include "NoteListFixture.h"
#include "attachments/LocalAttachmentIndex.h"
#include "model/Attachment.h"
#include "note/NoteDeletion.h"
#include "note/NoteLockService.h"
#include "notelist/NoteListController.h"
#include "notelist/NoteListKeys.h"
#include "platform/AppPaths.h"
#include "platform/UuidText.h"
#include "platform/keychain/InMemoryKeychainBackend.h"
#include "platform/keychain/KeychainStore.h"
#include "shell/AnalyticsService.h"
#include "shell/NotificationBus.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTest>
#include <sqlite3.h>

using SidebarItem = AppState::SidebarItem;

// Makes the enum known to Qt's meta-type system, so that it can be a column of the key table. It
// specializes a Qt template and therefore has to stand outside any namespace.
Q_DECLARE_METATYPE(NoteListKeyAction)

namespace {

// Makes the missing folders first, since opening a file does not create them. True means that all
// four bytes were accepted; a file that could not be opened gives false.
bool writeFile(const QString &path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write("data") == 4;
}

// Writes through a connection of its own, beside the index under test. The table must already
// exist, so the index has to be opened before this is called. A failed QCOMPARE leaves only this
// helper; the calling test runs on, though it is marked as failed.
void addIndexRow(const QString &indexPath, const QUuid &attachmentId)
{
    sqlite3 *db = nullptr;
    QCOMPARE(sqlite3_open(indexPath.toUtf8().constData(), &db), SQLITE_OK);
    // The id has to be in the text form the index searches for, or its counts would be zero
    // whatever a deletion did. The row that must survive, counted as 1 in the attachment test,
    // shows that the forms agree.
    const QByteArray sql = "INSERT INTO attachment_chunks VALUES ('" + UuidText::format(attachmentId).toUtf8()
        + "', 'N', 'f', 0, 't', x'00')";
    QCOMPARE(sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
}

} // namespace

// The list with its actions over three notes, newest first: first, second, third.
class ActionsFixture : public NoteListFixture
{
public:
    ActionsFixture() : controller(model.get()), index(store.root() + QStringLiteral("/AttachmentIndex.sqlite"))
    {
        // The clean-up of index rows after a deletion works on this index. Tests that build a bare
        // controller leave it unset and delete only notes without attachments.
        controller.setAttachmentIndex(&index);
        first = addNote(QStringLiteral("first"), QStringLiteral("one"), 1);
        second = addNote(QStringLiteral("second"), QStringLiteral("two"), 2);
        third = addNote(QStringLiteral("third"), QStringLiteral("three"), 3);
        model->filteredNotes();
    }

    NoteListController controller;
    LocalAttachmentIndex index;
    Note *first;
    Note *second;
    Note *third;
};

// The private slots are run as tests; the private functions at the end are helpers and are not
// run. A fixture is made inside each test or table row that needs one, so no selection or deletion
// carries over to the next.
class TestNoteListActions : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void keyTable_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<bool>("textHasFocus");
        QTest::addColumn<bool>("hasSelection");
        QTest::addColumn<NoteListKeyAction>("action");

        // A default-made flags value has no modifier set.
        const Qt::KeyboardModifiers none;
        // Arrow keys work without a selection, while the delete keys further down are passed on
        // without one.
        QTest::newRow("down") << int(Qt::Key_Down) << none << false << false << NoteListKeyAction::SelectNext;
        QTest::newRow("up") << int(Qt::Key_Up) << none << false << true << NoteListKeyAction::SelectPrevious;
        // Qt sets the keypad flag for keys on the keypad, and on macOS for the arrow keys too.
        // This flag alone must therefore not turn a key away, as Shift, Alt, Control and Meta do
        // in the rows below.
        QTest::newRow("down with keypad flag") << int(Qt::Key_Down) << Qt::KeyboardModifiers(Qt::KeypadModifier)
                                               << false << true << NoteListKeyAction::SelectNext;
        // Focus in a text field goes before everything else: the same key would move the
        // selection, and Delete would remove a note, while the user is editing text.
        QTest::newRow("down in a text field") << int(Qt::Key_Down) << none << true << true << NoteListKeyAction::PassOn;
        QTest::newRow("delete in a text field")
            << int(Qt::Key_Delete) << none << true << true << NoteListKeyAction::PassOn;
        QTest::newRow("shift down") << int(Qt::Key_Down) << Qt::KeyboardModifiers(Qt::ShiftModifier) << false << true
                                    << NoteListKeyAction::PassOn;
        QTest::newRow("alt up") << int(Qt::Key_Up) << Qt::KeyboardModifiers(Qt::AltModifier) << false << true
                                << NoteListKeyAction::PassOn;
        QTest::newRow("control backspace") << int(Qt::Key_Backspace) << Qt::KeyboardModifiers(Qt::ControlModifier)
                                           << false << true << NoteListKeyAction::PassOn;
        QTest::newRow("meta delete") << int(Qt::Key_Delete) << Qt::KeyboardModifiers(Qt::MetaModifier) << false << true
                                     << NoteListKeyAction::PassOn;
        QTest::newRow("backspace with a selection")
            << int(Qt::Key_Backspace) << none << false << true << NoteListKeyAction::RequestDelete;
        QTest::newRow("delete with a selection")
            << int(Qt::Key_Delete) << none << false << true << NoteListKeyAction::RequestDelete;
        QTest::newRow("delete on the keypad") << int(Qt::Key_Delete) << Qt::KeyboardModifiers(Qt::KeypadModifier)
                                              << false << true << NoteListKeyAction::RequestDelete;
        QTest::newRow("delete without a selection")
            << int(Qt::Key_Delete) << none << false << false << NoteListKeyAction::PassOn;
        QTest::newRow("a letter") << int(Qt::Key_A) << none << false << true << NoteListKeyAction::PassOn;
        QTest::newRow("left") << int(Qt::Key_Left) << none << false << true << NoteListKeyAction::PassOn;
    }

    void keyTable()
    {
        QFETCH(int, key);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(bool, textHasFocus);
        QFETCH(bool, hasSelection);
        QFETCH(NoteListKeyAction, action);
        // The decision depends on these four values alone, so it can be checked without a
        // controller or a list.
        QCOMPARE(NoteListKeys::action(key, modifiers, textHasFocus, hasSelection), action);
    }

    void deleteKeyPostsTheRequest()
    {
        ActionsFixture f;
        QSignalSpy posted(&NotificationBus::shared(), &NotificationBus::posted);
        // With nothing selected the key is not taken, so the caller may pass it on, and nothing is
        // posted.
        QVERIFY(!f.controller.handleKey(Qt::Key_Delete, {}, false));
        QCOMPARE(posted.count(), 0);

        f.appState.setSelectedNote(f.second);
        QVERIFY(f.controller.handleKey(Qt::Key_Delete, {}, false));
        QCOMPARE(posted.count(), 1);
        // The posted signal carries the name first and a map second. The map is empty, so the note
        // to delete is not named by the post but found from the selection.
        QCOMPARE(posted.first().first().toString(), QStringLiteral("NoteListRequestDeleteSelection"));
        QVERIFY(posted.first().at(1).toMap().isEmpty());
        // Checked without a turn of the event loop: the confirmation is already pending when
        // handleKey returns.
        QVERIFY(f.controller.showingDeleteConfirmation());
        QCOMPARE(f.controller.notePendingDeletionId(), f.second->id());
    }

    void theRequestNamesOnlyAListedNote()
    {
        ActionsFixture f;
        QSignalSpy asked(&f.controller, &NoteListController::deleteConfirmationRequested);
        f.appState.setSelectedNote(f.second);
        // Only the third note has "three" as its text. The second stays selected in the app state
        // but drops out of the list.
        f.model->setSearchText(QStringLiteral("three"));
        // The key still asks, but no listed note is selected.
        QVERIFY(f.controller.handleKey(Qt::Key_Backspace, {}, false));
        QCOMPARE(asked.count(), 0);
        QVERIFY(!f.controller.notePendingDeletionId());
    }

    void arrowKeys_data()
    {
        QTest::addColumn<int>("selected"); // -1: none, 3: a note that is not listed
        QTest::addColumn<int>("step");
        QTest::addColumn<int>("expected");
        // With no selection the step chooses the end to start from: 1 gives index 0 and -1 gives
        // index 2. At either end a further step stays put instead of wrapping round.
        QTest::newRow("down from nothing selects the first") << -1 << 1 << 0;
        QTest::newRow("up from nothing selects the last") << -1 << -1 << 2;
        QTest::newRow("down") << 0 << 1 << 1;
        QTest::newRow("up") << 2 << -1 << 1;
        QTest::newRow("down on the last stays") << 2 << 1 << 2;
        QTest::newRow("up on the first stays") << 0 << -1 << 0;
        // A selected note that is not in the list counts as no selection, so the results are those
        // of the first two rows.
        QTest::newRow("down from an unlisted note") << 3 << 1 << 0;
        QTest::newRow("up from an unlisted note") << 3 << -1 << 2;
    }

    void arrowKeys()
    {
        QFETCH(int, selected);
        QFETCH(int, step);
        QFETCH(int, expected);
        ActionsFixture f;
        // The random folder id keeps this note out of folder F, where the three others are put, so
        // it can be selected without being listed.
        Note *hidden = f.addNote(QStringLiteral("hidden"), {}, 9, false, QUuid::createUuid());
        Folder *folder = f.addFolder(QStringLiteral("F"));
        for (Note *note : {f.first, f.second, f.third})
            note->setFolderId(folder->id());
        f.appState.setSidebarSelection(SidebarItem::folder(folder->id()));
        const QList<Note *> listed{f.first, f.second, f.third};
        // The table's indexes are positions in this list, so the order is made sure of before a
        // key is sent.
        QCOMPARE(f.model->filteredNotes(), listed);
        f.appState.setSelectedNote(selected < 0 ? nullptr : selected == 3 ? hidden : listed.at(selected));

        // Sent with the keypad flag, so the controller has to let it through just as the key table
        // does.
        QVERIFY(f.controller.handleKey(step > 0 ? Qt::Key_Down : Qt::Key_Up, Qt::KeypadModifier, false));
        QCOMPARE(f.appState.selectedNote(), listed.at(expected));
    }

    void arrowKeysOnAnEmptyListDoNothing()
    {
        NoteListFixture f;
        NoteListController controller(f.model.get());
        // The key counts as handled although there is nothing to select, so it is not passed on to
        // anything else.
        QVERIFY(controller.handleKey(Qt::Key_Down, {}, false));
        QCOMPARE(f.appState.selectedNote(), nullptr);
    }

    void aClickSelectsOnTheNextTurn()
    {
        ActionsFixture f;
        // The call takes an id and not a pointer, so the note may disappear before the selection
        // is made on the next turn.
        f.controller.selectLater(f.third->id());
        QCOMPARE(f.appState.selectedNote(), nullptr);
        QTRY_COMPARE(f.appState.selectedNote(), f.third);

        // An id that was just deleted clears the selection.
        const QUuid gone = f.second->id();
        // The third note is still selected at this point. Asking for the id of a removed note must
        // end with no selection, not leave the old one.
        f.context()->remove(f.second);
        f.controller.selectLater(gone);
        QTRY_COMPARE(f.appState.selectedNote(), nullptr);
    }

    void nextSelectionAfterDeleting_data()
    {
        QTest::addColumn<int>("deleted");
        QTest::addColumn<int>("selected"); // -1: nothing selected
        QTest::addColumn<int>("expected"); // -1: nothing
        // The note below takes over the selection, and the one above only when there is none
        // below. Of indexes 0 to 2, deleting 0 selects 1, deleting 1 selects 2, and deleting 2
        // falls back to 1.
        QTest::newRow("the last of three selects the second") << 2 << 2 << 1;
        QTest::newRow("the first of three selects the second") << 0 << 0 << 1;
        QTest::newRow("the middle selects the one below") << 1 << 1 << 2;
        // The numbers are positions before the deletion, so the expected 2 is still the third note
        // although it has moved up in the list.
        QTest::newRow("a note that is not selected leaves the selection") << 0 << 2 << 2;
        QTest::newRow("nothing selected stays so") << 1 << -1 << -1;
    }

    void nextSelectionAfterDeleting()
    {
        QFETCH(int, deleted);
        QFETCH(int, selected);
        QFETCH(int, expected);
        ActionsFixture f;
        // A copy of the order before the deletion. It does not shrink with the model's list, so
        // the table's indexes keep their meaning.
        const QList<Note *> notes{f.first, f.second, f.third};
        f.appState.setSelectedNote(selected < 0 ? nullptr : notes.at(selected));
        const QUuid deletedId = notes.at(deleted)->id();

        f.controller.requestDelete(notes.at(deleted));
        QCOMPARE(f.controller.notePendingDeletionId(), deletedId);
        f.controller.confirmDelete();

        QCOMPARE(f.appState.selectedNote(), expected < 0 ? nullptr : notes.at(expected));
        // A confirmed deletion also records the id as recently deleted. The test of a note deleted
        // meanwhile relies on this to tell whether the controller did the deleting.
        QVERIFY(f.appState.recentlyDeletedNoteIds().contains(deletedId));
        QVERIFY(notes.at(deleted)->isDeleted());
        QVERIFY(!f.controller.notePendingDeletionId());
        QCOMPARE(f.model->filteredNotes().size(), 2);
    }

    void deletingTheOnlyListedNoteClearsTheSelection()
    {
        NoteListFixture f;
        NoteListController controller(f.model.get());
        Note *only = f.addNote(QStringLiteral("only"), {}, 1);
        f.appState.setSelectedNote(only);
        // Deletes at once, without a request or a confirmation. With no note left above or below,
        // the selection must become empty.
        controller.deleteNote(only);
        QCOMPARE(f.appState.selectedNote(), nullptr);
    }

    void cancellingDeletesNothing()
    {
        ActionsFixture f;
        f.controller.requestDelete(f.first);
        f.controller.cancelDelete();
        QVERIFY(!f.controller.notePendingDeletionId());
        QVERIFY(!f.first->isDeleted());
        // Cancelling has to forget the note, or a later confirmation would still delete it.
        f.controller.confirmDelete(); // nothing pending
        QVERIFY(!f.first->isDeleted());
    }

    void aNoteDeletedMeanwhileIsNotDeletedAgain()
    {
        ActionsFixture f;
        f.controller.requestDelete(f.first);
        // The note is removed behind the controller's back, between the request and the
        // confirmation.
        f.context()->remove(f.first);
        f.controller.confirmDelete();
        QVERIFY(!f.controller.notePendingDeletionId());
        // The id would be in this list if confirmDelete had gone through with a second deletion.
        // The pending request is dropped all the same.
        QVERIFY(!f.appState.recentlyDeletedNoteIds().contains(f.first->id()));
    }

    void lockedNotesAreNotDeleted()
    {
        ActionsFixture f;
        // Has to be in place before the lock is enabled, so that the note's key goes to memory and
        // not to the system's keychain.
        KeychainStore::setBackend(std::make_shared<InMemoryKeychainBackend>());
        QSignalSpy asked(&f.controller, &NoteListController::deleteConfirmationRequested);
        NoteLockService &lock = NoteLockService::shared();
        QVERIFY(lock.enableLock(f.first, QStringLiteral("123456")));
        // Having a lock is not enough to keep a note from being deleted; it must be closed too.
        // The second half of the test deletes the same note after unlocking it.
        lock.relock(f.first);
        f.controller.requestDelete(f.first);
        QCOMPARE(asked.count(), 0);
        QVERIFY(!f.controller.notePendingDeletionId());
        // The refusal is not only in the request: deleting directly, without a confirmation, must
        // leave a locked note alone as well.
        f.controller.deleteNote(f.first);
        QVERIFY(!f.first->isDeleted());

        // Unlocked earlier in this run: it may go.
        QVERIFY(lock.unlock(f.first, QStringLiteral("123456")));
        f.controller.requestDelete(f.first);
        QCOMPARE(asked.count(), 1);
        f.controller.confirmDelete();
        QVERIFY(f.first->isDeleted());
        // The deleted note's key and draft are gone with it.
        QCOMPARE(lock.draftText(f.first), QString());
        // The backend is shared by the whole process, so this test's must not stay for the tests
        // that follow.
        KeychainStore::setBackend(nullptr);
    }

    void deletingRemovesAttachmentFilesAndIndexRows()
    {
        ActionsFixture f;
        // Opened first because addIndexRow inserts into a table that must already be there.
        QVERIFY(f.index.openIfNeeded());
        const QString documents = AppPaths::documentsFolder();
        auto *a = new Attachment(QStringLiteral("a.pdf"), QStringLiteral("pdf"), QStringLiteral("application/pdf"), 4,
                                 QStringLiteral("Attachments/a.pdf"), AttachmentType::Pdf);
        auto *b = new Attachment(QStringLiteral("b.png"), QStringLiteral("png"), QStringLiteral("image/png"), 4,
                                 QStringLiteral("Attachments/b.png"), AttachmentType::Image);
        auto *other = new Attachment(QStringLiteral("c.png"), QStringLiteral("png"), QStringLiteral("image/png"), 4,
                                     QStringLiteral("Attachments/c.png"), AttachmentType::Image);
        f.first->appendToAttachments(a);
        f.first->appendToAttachments(b);
        // The third attachment belongs to another note. Its file and its row must survive, which
        // shows that the deletion is limited to the deleted note's attachments.
        f.second->appendToAttachments(other);
        for (const Attachment *attachment : {a, b, other}) {
            QVERIFY(writeFile(documents + u'/' + attachment->localPath()));
            addIndexRow(store(f), attachment->id());
        }
        // Copied before the deletion, so the attachments need not be read after their note is
        // gone.
        const QUuid aId = a->id(), bId = b->id(), otherId = other->id();

        QSignalSpy cleaned(&f.controller, &NoteListController::attachmentIndexCleanupFinished);
        f.controller.deleteNote(f.first);
        // The files are gone as soon as deleteNote returns, while the index rows are removed
        // later; that is why only the rows wait for the signal.
        QVERIFY(!QFile::exists(documents + QStringLiteral("/Attachments/a.pdf")));
        QVERIFY(!QFile::exists(documents + QStringLiteral("/Attachments/b.png")));
        QVERIFY(QFile::exists(documents + QStringLiteral("/Attachments/c.png")));
        QTRY_COMPARE(cleaned.count(), 1);
        QCOMPARE(f.index.chunkCount(aId), 0);
        QCOMPARE(f.index.chunkCount(bId), 0);
        QCOMPARE(f.index.chunkCount(otherId), 1);

        // A note without attachments starts no clean-up.
        f.controller.deleteNote(f.third);
        // The index runs its work in order, and a clean-up tells of its end before its work is over: once work
        // queued now has ended and been seen, a clean-up queued before it would have been told.
        QVERIFY(futureSettled(f.index.runInOrder([] {})));
        QCOMPARE(cleaned.count(), 1);
    }

    void craftedPathsRemoveNothingOutsideTheFolder_data()
    {
        QTest::addColumn<QString>("localPath");
        QTest::addColumn<QString>("victim"); // relative to the folder above the data root
        // With the data root at "home", the documents folder is "home/Documents". From there
        // "../../x" leads to "x" beside the root, and "Attachments/../../x" leads to "home/x".
        QTest::newRow("parent of the documents folder") << "../../x"
                                                        << "x";
        QTest::newRow("out of Attachments") << "Attachments/../../x"
                                            << "home/x";
        QTest::newRow("into NoteImages") << "Attachments/../NoteImages/x"
                                         << "home/Documents/NoteImages/x";
        // The test replaces this word with the victim's full path, which is known only once the
        // temporary folder exists.
        QTest::newRow("absolute") << "/ABSOLUTE"
                                  << "x";
        // The path names a folder, so a file inside it serves as the victim: if the folder were
        // removed with its contents, that file would be missing.
        QTest::newRow("the folder itself") << "Attachments"
                                           << "home/Documents/Attachments/keep";
        // The link points to the folder above the data root, so the path looks as if it lay inside
        // Attachments but ends at "x" outside.
        QTest::newRow("through a link") << "Attachments/link/x"
                                        << "x";
        QTest::newRow("a folder inside Attachments") << "Attachments/folder"
                                                     << "home/Documents/Attachments/folder/keep";
        // Even a link whose target lies inside the folder is refused, and both the link and its
        // target have to stay.
        QTest::newRow("a link to a file inside") << "Attachments/alias"
                                                 << "home/Documents/Attachments/target";
    }

    void craftedPathsRemoveNothingOutsideTheFolder()
    {
        QFETCH(QString, localPath);
        QFETCH(QString, victim);
        QTemporaryDir outer;
        const QByteArray previousHome = qgetenv("QUILLET_HOME");
        // Moves the data root into the temporary folder. The root is one level down, so a path
        // that climbs out of it still ends inside that folder and not among real files.
        qputenv("QUILLET_HOME", (outer.path() + QStringLiteral("/home")).toUtf8());
        const QString victimPath = outer.path() + u'/' + victim;
        QVERIFY(writeFile(victimPath));
        QVERIFY(QDir().mkpath(AppPaths::documentsFolder() + QStringLiteral("/Attachments")));
        // The links are made for every row, though only the last and the third from last go
        // through them.
        QVERIFY(QFile::link(outer.path(), AppPaths::documentsFolder() + QStringLiteral("/Attachments/link")));
        QVERIFY(writeFile(AppPaths::documentsFolder() + QStringLiteral("/Attachments/target")));
        QVERIFY(
            QFile::link(QStringLiteral("target"), AppPaths::documentsFolder() + QStringLiteral("/Attachments/alias")));
        QString path = localPath;
        path.replace(QStringLiteral("/ABSOLUTE"), victimPath);

        // False reports that nothing was removed. The checks below look at the disk as well, so
        // the return value alone is not relied on.
        QVERIFY(!NoteDeletion::removeAttachmentFile(path));
        QVERIFY(QFileInfo(victimPath).exists());
        // QFileInfo::exists follows links, so a check of the target would not notice a missing
        // link. This one asks about the link itself.
        QVERIFY(QFileInfo(AppPaths::documentsFolder() + QStringLiteral("/Attachments/alias")).isSymLink());
        // The environment belongs to the process, so later tests would otherwise look for their
        // data in a deleted folder.
        qputenv("QUILLET_HOME", previousHome);
    }

    void theDeleteActionRefusesACraftedPath()
    {
        ActionsFixture f;
        // The victim lies beside the store's folder, not in it. The random name keeps it apart
        // from other files there and from runs going on at the same time.
        const QString victim =
            QDir(f.store.root()).filePath(QStringLiteral("../x-%1").arg(QUuid::createUuid().toString(QUuid::Id128)));
        QVERIFY(writeFile(victim));
        // Starting from a documents folder directly inside the store's root, "../../" climbs to
        // the folder that holds the victim.
        auto *crafted = new Attachment(QStringLiteral("x"), QString(), QString(), 4,
                                       QStringLiteral("../../") + QFileInfo(victim).fileName(), AttachmentType::Other);
        f.first->appendToAttachments(crafted);
        QSignalSpy cleaned(&f.controller, &NoteListController::attachmentIndexCleanupFinished);
        f.controller.deleteNote(f.first);
        // A refused path keeps only the file; the note itself is deleted as usual.
        QVERIFY(f.first->isDeleted());
        QVERIFY(QFile::exists(victim));
        QTRY_COMPARE(cleaned.count(), 1); // its index rows are removed all the same
        // Lies outside the temporary store and so is not removed along with it.
        QFile::remove(victim);
    }

    void pinToggles()
    {
        ActionsFixture f;
        // Pinning must not count as a change to the note. The third note is the oldest, so it goes
        // to the top while pinned and, with its date untouched, back to the end afterwards.
        const Date changed = f.third->updatedAt();
        f.controller.togglePin(f.third);
        QVERIFY(f.third->isPinned());
        QCOMPARE(f.model->filteredNotes().first(), f.third);
        f.controller.togglePin(f.third);
        QVERIFY(!f.third->isPinned());
        QCOMPARE(f.model->filteredNotes().last(), f.third);
        QCOMPARE(f.third->updatedAt(), changed);
    }

    void movingBetweenFolders()
    {
        ActionsFixture f;
        Folder *work = f.addFolder(QStringLiteral("Work"));
        // With the folder chosen in the sidebar, the list shows just what is in it, so the move
        // and the removal can be read from the list.
        f.appState.setSidebarSelection(SidebarItem::folder(work->id()));
        const Date changed = f.first->updatedAt();
        f.controller.moveNote(f.first, work);
        QCOMPARE(f.first->folderId(), work->id());
        QCOMPARE(f.model->filteredNotes(), QList<Note *>{f.first});
        f.controller.removeFromFolder(f.first);
        QCOMPARE(f.first->folderId(), std::nullopt);
        QVERIFY(f.model->filteredNotes().isEmpty());
        // Neither moving a note nor taking it out of a folder changes its date, so its place by
        // date stays the same.
        QCOMPARE(f.first->updatedAt(), changed);
    }

    void creatingNotes_data()
    {
        QTest::addColumn<bool>("inFolder");
        QTest::addColumn<bool>("tasks");
        QTest::newRow("home") << false << false;
        QTest::newRow("folder") << true << false;
        QTest::newRow("tasks: selected although not listed") << false << true;
    }

    void creatingNotes()
    {
        QFETCH(bool, inFolder);
        QFETCH(bool, tasks);
        ActionsFixture f;
        Folder *work = f.addFolder(QStringLiteral("Work"));
        if (inFolder)
            f.appState.setSidebarSelection(SidebarItem::folder(work->id()));
        if (tasks)
            f.appState.setSidebarSelection(SidebarItem::tasks());

        Note *note = f.controller.createNote();
        // Both sides look the title up by the same id, so the comparison holds whether or not a
        // translation is loaded.
        QCOMPARE(note->title(), qtTrId("note.new"));
        QCOMPARE(note->content(), QString());
        QCOMPARE(note->folderId(), inFolder ? std::optional(work->id()) : std::nullopt);
        QCOMPARE(f.appState.selectedNote(), note);
        QVERIFY(!f.context()->hasChanges()); // saved
        // The new note is listed for home and for a folder but not for tasks. It is selected in
        // all three cases, so a selected note need not be in the list.
        QCOMPARE(f.model->filteredNotes().contains(note), !tasks);
        QVERIFY(!f.appState.pendingAutoTranscription());
    }

    void aNoteForRecordingRaisesTheFlagLater()
    {
        ActionsFixture f;
        Note *note = f.controller.createTranscriptionNote();
        QCOMPARE(f.appState.selectedNote(), note);
        // The selection is made within the call, but the flag must still be down on return and go
        // up only once the event loop has run.
        QVERIFY(!f.appState.pendingAutoTranscription());
        QTRY_VERIFY(f.appState.pendingAutoTranscription());
    }

    void actionsAreReported()
    {
        // Set before the service is made and initialized.
        qputenv("QUILLET_ANALYTICS_TOKEN", "0123456789abcdef0123456789abcdef");
        ActionsFixture f;
        AnalyticsService analytics(f.preferences);
        analytics.initialize();
        f.controller.setAnalytics(&analytics);
        // The spy records what is prepared from here on. The two start events can still turn up in
        // it although initialize has already run, so they are left out by name below.
        QSignalSpy prepared(&analytics, &AnalyticsService::eventPrepared);
        Folder *work = f.addFolder(QStringLiteral("Work"));
        f.appState.setSidebarSelection(SidebarItem::folder(work->id()));

        f.controller.createNote();
        f.controller.createTranscriptionNote();
        f.controller.togglePin(f.first);
        // The second toggle takes the pin off again, so the same call has to report a different
        // event.
        f.controller.togglePin(f.first);
        const QUuid deleted = f.second->id();
        f.controller.deleteNote(f.second);
        f.controller.moveNote(f.third, work); // moving reports nothing

        QStringList events;
        // The macro evaluates its expression again on each try, so events holds the latest list
        // when it ends. Six actions were done, but the move reports nothing, which leaves five.
        QTRY_COMPARE(
            (events = reported(prepared, {QStringLiteral("app_opened"), QStringLiteral("session_started")})).size(), 5);
        QCOMPARE(
            events,
            (QStringList{QStringLiteral("note_created"), QStringLiteral("note_created"), QStringLiteral("note_pinned"),
                         QStringLiteral("note_unpinned"), QStringLiteral("note_deleted")}));
        // Reads straight from the spy, where the two start events come first: action 0 is entry 2
        // and action 4 is entry 6. The second argument of an entry holds its properties.
        const auto properties = [&](int i) { return prepared.at(i + 2).at(1).toMap(); };
        QCOMPARE(properties(0).value(QStringLiteral("from_transcription")).toBool(), false);
        // The new note's folder comes from the sidebar choice made above, and the event names that
        // folder.
        QCOMPARE(properties(0).value(QStringLiteral("folder_id")).toString(), UuidText::format(work->id()));
        QCOMPARE(properties(1).value(QStringLiteral("from_transcription")).toBool(), true);
        QCOMPARE(properties(2).value(QStringLiteral("note_id")).toString(), UuidText::format(f.first->id()));
        QCOMPARE(properties(4).value(QStringLiteral("note_id")).toString(), UuidText::format(deleted));
        qputenv("QUILLET_ANALYTICS_TOKEN", "");
    }

private:
    // The names of the prepared events, leaving out those named in skipped.
    static QStringList reported(const QSignalSpy &prepared, const QStringList &skipped)
    {
        QStringList names;
        // Each recorded signal is a list of its arguments, the event's name first. The order of
        // preparation is kept, and the caller compares it.
        for (const QList<QVariant> &event : prepared) {
            if (!skipped.contains(event.first().toString()))
                names.append(event.first().toString());
        }
        return names;
    }

    // Must be the same path as the one given to the fixture's index. With another path SQLite
    // would open a new, empty database, and the insert would fail for want of the table.
    static QString store(const ActionsFixture &f) { return f.store.root() + QStringLiteral("/AttachmentIndex.sqlite"); }
};

// No widgets are used here, so a QCoreApplication is enough; it still provides the event loop that
// the delayed selections and signals need.
QTEST_GUILESS_MAIN(TestNoteListActions)
#include "tst_note_list_actions.moc"
