/*
 * Tests the code that keeps a note's derived data in step with its text: task records, attachment
 * markers and the folder path. NoteTaskSync::parse() turns lines into tasks, and sync() matches
 * them with the note's existing records by title, updating, creating or removing records as
 * needed. The large save test joins the editor's autosave, a live query and the sidebar on one
 * context and counts their work instead of measuring time. The tests that need records create
 * their own TestStore, and none of them waits on a real clock, because a ManualMainQueue moves
 * time forward by hand.
 */
#include "ManualMainQueue.h"
#include "TestStore.h"
#include "model/Attachment.h"
#include "model/Folder.h"
#include "model/Note.h"
#include "model/NoteTask.h"
#include "note/AttachmentMarkerCleanup.h"
#include "note/FolderPath.h"
#include "note/NoteAutosave.h"
#include "note/NoteDetailController.h"
#include "platform/store/LiveQueryModel.h"
#include "platform/store/ModelContext.h"
#include "shell/AppState.h"
#include "sidebar/SidebarModel.h"
#include "tasks/NoteTaskSync.h"

#include <QSignalSpy>
#include <QTest>

using NoteTaskSync::TaskLine;

Q_DECLARE_METATYPE(QList<TaskLine>)

namespace {

// The parts of a task record that follow from the note's text. The id is left out on purpose,
// since sync() may keep or replace a record and the test checks that separately.
struct TaskState
{
    QString title;
    bool done;
    qint64 position;
    bool operator==(const TaskState &other) const = default;
};

// Keeps the order of the note's own list, so comparing the result checks the order of the records
// as well as their values.
QList<TaskState> records(const Note &note)
{
    QList<TaskState> result;
    for (const NoteTask *task : note.tasks())
        result.append({task->title(), task->isCompleted(), task->position()});
    return result;
}

// Without WithoutBraces the id would bring its own pair of braces, and the marker would have three
// at each end.
QString marker(const QUuid &id)
{
    return QStringLiteral("{{attachment:") + id.toString(QUuid::WithoutBraces) + QStringLiteral("}}");
}

// lines task lines, every third done, each under a paragraph; the titles end in word.
QString manyTasks(int lines, const QString &word, bool lineAbove = false)
{
    // The extra first line moves every task down by one and leaves its title alone, so only
    // positions change.
    QString text = lineAbove ? QStringLiteral("A line above them all\n") : QString();
    for (int i = 0; i < lines; ++i)
        text += QStringLiteral("Notes on order %1\n- [%2] Call about order %1 %3\n")
                    .arg(i)
                    .arg(i % 3 == 0 ? QChar(u'x') : QChar(u' '))
                    .arg(word);
    return text;
}

} // namespace

class TestNoteTaskSync : public QObject
{
    Q_OBJECT

private:
    // Only inserts the note. Tests that look at the store's saved state call save() themselves
    // after syncing.
    Note *addNote(TestStore &store, const QString &content)
    {
        auto *note = new Note(QStringLiteral("N"), content, std::nullopt);
        store.context()->insert(note);
        return note;
    }

    Attachment *attach(TestStore &store, Note *note, const QString &name, qint64 size)
    {
        auto *attachment = new Attachment(name, QStringLiteral("txt"), QStringLiteral("text/plain"), size,
                                          QStringLiteral("Attachments/") + name, AttachmentType::Document);
        store.context()->insert(attachment);
        // The link matters as much as the insert: attachmentKey() gets just the note and a marker,
        // and has to reach the attachment's name and size from there.
        note->appendToAttachments(attachment);
        return attachment;
    }

private Q_SLOTS:
    void parse_data()
    {
        QTest::addColumn<QString>("content");
        QTest::addColumn<QList<TaskLine>>("expected");
        // The third value is the line's index in the whole content, counted from 0, not its place
        // among the tasks.
        QTest::newRow("open and done") << "- [ ] a\n- [x] b" << QList<TaskLine>{{"a", false, 0}, {"b", true, 1}};
        QTest::newRow("capital X is no task") << "- [X] a" << QList<TaskLine>{};
        QTest::newRow("indented done") << "\t  - [x] deep  " << QList<TaskLine>{{"deep", true, 0}};
        // A box needs a title. Blanks alone make no task, so a box just begun in the editor
        // creates no record.
        QTest::newRow("box with only spaces") << "- [ ]    " << QList<TaskLine>{};
        // The text and the blank line above count too, which puts the task at 2. Its priority
        // marker remains in the title.
        QTest::newRow("markers stay in title")
            << "x\n\n- [ ] Call @p(high)" << QList<TaskLine>{{"Call @p(high)", false, 2}};
        QTest::newRow("transcripts count") << "<!-- TRANSCRIPTIONS -->\n- [ ] t" << QList<TaskLine>{{"t", false, 1}};
    }
    void parse()
    {
        QFETCH(QString, content);
        QFETCH(QList<TaskLine>, expected);
        QCOMPARE(NoteTaskSync::parse(content), expected);
    }

    void sync_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::addColumn<QList<TaskState>>("expected");
        // Tells whether the first record must keep its id after the second sync. It is not looked
        // at when no record is expected.
        QTest::addColumn<bool>("sameFirstRecord");
        QTest::newRow("ticking toggles in place") << "- [ ] a"
                                                  << "- [x] a" << QList<TaskState>{{"a", true, 0}} << true;
        QTest::newRow("moving changes position") << "- [ ] a"
                                                 << "x\n- [ ] a" << QList<TaskState>{{"a", false, 1}} << true;
        // The marker belongs to the title, so changing it makes a different title: the old record
        // goes and a new one with a new id takes its place.
        QTest::newRow("changed marker replaces record")
            << "- [ ] a @p(low)"
            << "- [ ] a @p(high)" << QList<TaskState>{{"a @p(high)", false, 0}} << false;
        QTest::newRow("last line removed") << "- [ ] a"
                                           << "plain" << QList<TaskState>{} << false;
        // One record exists and both lines match its title. It takes the values of the later line,
        // done at position 1, and no second record is made.
        QTest::newRow("two lines one title") << "- [ ] a"
                                             << "- [ ] a\n- [x] a" << QList<TaskState>{{"a", true, 1}} << true;
    }
    void sync()
    {
        QFETCH(QString, before);
        QFETCH(QString, after);
        QFETCH(QList<TaskState>, expected);
        QFETCH(bool, sameFirstRecord);
        TestStore store;
        Note *note = addNote(store, before);
        NoteTaskSync::sync(*note, *store.context());
        // value(0) gives a null pointer for an empty list, where first() must not be called. The
        // id is copied now because the next sync may remove the record.
        const QUuid firstId = note->tasks().value(0) ? note->tasks().first()->id() : QUuid();
        note->setContent(after);
        NoteTaskSync::sync(*note, *store.context());
        QCOMPARE(records(*note), expected);
        if (!expected.isEmpty())
            QCOMPARE(note->tasks().first()->id() == firstId, sameFirstRecord);
        QVERIFY(store.context()->save());
        // Counts records in the store, not in the note's list, so one dropped from the list but
        // left behind in the store would show up here.
        QCOMPARE(store.context()->fetchCount<NoteTask>(), expected.size());
    }

    // A save of a note with thousands of tasks costs in proportion to its lines
    // and records, whatever changed: the note's list of tasks is written at
    // most once, so its followers (the sidebar's badge, which reads the whole
    // text) hear of it once; the records that go leave a live query together;
    // a query finds a changed record without going through its rows; and the
    // sidebar takes the note's counts again for the new text only, not for
    // the save's own writes.
    void aSaveOfManyTasksCostsInProportion_data()
    {
        QTest::addColumn<int>("lines");
        QTest::addColumn<QString>("after");
        QTest::addColumn<int>("records");
        // The work limit grows in proportion to the size. Work that grows with the square of it
        // would overshoot the limit further at 8000 lines than at 2000.
        for (int lines : {2000, 8000}) {
            const QByteArray size = QByteArray::number(lines);
            QTest::newRow(size + " reworded") << lines << manyTasks(lines, QStringLiteral("today")) << lines;
            QTest::newRow(size + " moved") << lines << manyTasks(lines, QStringLiteral("soon"), true) << lines;
            QTest::newRow(size + " all removed") << lines << QStringLiteral("Nothing left") << 0;
            // Order 1 is open, because only multiples of 3 start as done. The blank after the
            // number keeps the replacement away from orders 10, 11 and so on.
            QTest::newRow(size + " one ticked") << lines
                                                << manyTasks(lines, QStringLiteral("soon"))
                                                       .replace(QStringLiteral("- [ ] Call about order 1 "),
                                                                QStringLiteral("- [x] Call about order 1 "))
                                                << lines;
        }
    }
    void aSaveOfManyTasksCostsInProportion()
    {
        QFETCH(int, lines);
        QFETCH(QString, after);
        QFETCH(int, records);
        TestStore store;
        ModelContext *context = store.context();
        AppState appState;
        ManualMainQueue queue;
        Note *note = addNote(store, manyTasks(lines, QStringLiteral("soon")));
        // A second note with one task that is not edited. It accounts for the + 1 in the row count
        // and in the sidebar's total.
        addNote(store, QStringLiteral("- [ ] Another note's task"));
        // Records are made and saved before the sidebar, query and autosave exist, so their
        // counters do not include this setup.
        for (Note *each : context->fetch<Note>())
            NoteTaskSync::sync(*each, *context);
        QVERIFY(context->save());
        SidebarModel sidebar(context, &appState);
        LiveQuery<NoteTask> tasks(context, {});
        NoteAutosave autosave(note, context, &appState, queue);
        NoteDetailController controller(note, context, &appState, &autosave, nullptr, nullptr, queue);
        connect(&autosave, &NoteAutosave::aboutToSave, &controller, &NoteDetailController::prepareSave);
        autosave.editorDidAppear();
        // The queue stands still until told otherwise. Moving it by ReadyDelay makes the editor
        // ready without real waiting, and that has to happen before the edit below.
        queue.advance(NoteAutosave::ReadyDelay);
        QVERIFY(autosave.isEditorReady());
        const qsizetype rows = tasks.rowCount();

        const qsizetype counted = sidebar.notesCounted();
        note->setContent(after); // the editor's write-back
        // The new text is counted once, at the write-back. The same number is expected after the
        // save, so the save's own writes must not cause another count.
        QCOMPARE(sidebar.notesCounted(), counted + 1);
        QVERIFY(autosave.hasPendingSave());
        // The spies are attached after the edit, so they hear only the signals sent by the save.
        QSignalSpy listWrites(note, &Note::tasksChanged);
        QSignalSpy leftTogether(context, &ModelContext::recordsRemoved);
        const qsizetype goneThrough = tasks.rowsGoneThrough();
        autosave.flushPendingSave();

        QVERIFY(!context->hasChanges());
        QCOMPARE(note->tasks().size(), records);
        QCOMPARE(tasks.rowCount(), records + 1);
        // At most one, not exactly one: a save that only ticks or moves tasks may leave the list
        // itself unwritten.
        QVERIFY(listWrites.size() <= 1);
        QVERIFY(leftTogether.size() <= 1);
        QCOMPARE(sidebar.notesCounted(), counted + 1);
        // Each generated task line holds "- [" once, so counting it gives the number of tasks. For
        // "Nothing left" the total is 0 + 1.
        QCOMPARE(sidebar.taskCounts().total, (after.count(QStringLiteral("- [")) + 1));
        const qsizetype work = tasks.rowsGoneThrough() - goneThrough;
        // For 2000 reworded lines the limit is 2 * (2001 + 2000) = 8002 rows. Searching all rows
        // for every changed record would take about four million.
        QVERIFY2(work <= 2 * (rows + records), qPrintable(QStringLiteral("%1 rows gone through").arg(work)));
    }

    void twoLinesWithoutRecordCreateTwo()
    {
        TestStore store;
        Note *note = addNote(store, QStringLiteral("- [ ] a\n- [x] a"));
        NoteTaskSync::sync(*note, *store.context());
        // With no record to share, each line gets its own, even though the titles are equal. The
        // sync row with one title differs because a record was already there.
        QCOMPARE(records(*note), (QList<TaskState>{{"a", false, 0}, {"a", true, 1}}));
    }

    void duplicateMarkers_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        // A and B are attachments with different names; C shares A's name and size; U is unknown.
        QTest::newRow("A, B, A: the third line goes") << "x\n{A}\n{B}\n{A}\ny"
                                                      << "x\n{A}\n{B}\ny";
        // A and C have different ids but the same name and size, so C counts as a repeat. B has
        // that size too, but its other name keeps it apart.
        QTest::newRow("same name and size") << "{A}\n{C}"
                                            << "{A}";
        // An id with no attachment still has to give a steady key, so that its second marker is
        // recognised as a repeat.
        QTest::newRow("unknown id stays once") << "{U}\n{U}\nz"
                                               << "{U}\nz";
        // The blank lines above a removed marker go with it, otherwise a gap would be left at the
        // end of the text.
        QTest::newRow("blank lines before go too") << "{A}\n\n\n{A}"
                                                   << "{A}";
        // On a line with other text only the markers are cut out. The blanks around them stay,
        // hence two between "see" and "here" and one at the end.
        QTest::newRow("line with text keeps the text") << "{A}\nsee {A} here {A}\n"
                                                       << "{A}\nsee  here \n";
        QTest::newRow("adjacent repeated lines") << "{A}\n{A}\n{A}\nend"
                                                 << "{A}\nend";
    }
    void duplicateMarkers()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        TestStore store;
        Note *note = addNote(store, QString());
        const Attachment *a = attach(store, note, QStringLiteral("a.txt"), 10);
        const Attachment *b = attach(store, note, QStringLiteral("b.txt"), 10);
        const Attachment *c = attach(store, note, QStringLiteral("a.txt"), 10);
        const QUuid unknown = QUuid::createUuid();
        // Puts real markers in place of the short names in both the input and the expected text.
        // The string is taken by value because replace() changes it in place.
        const auto expand = [&](QString s) {
            return s.replace(QStringLiteral("{A}"), marker(a->id()))
                .replace(QStringLiteral("{B}"), marker(b->id()))
                .replace(QStringLiteral("{C}"), marker(c->id()))
                .replace(QStringLiteral("{U}"), marker(unknown));
        };
        // The cleanup itself works on text alone and asks this function which attachment a marker
        // means.
        const auto keyFor = [note](const QString &m) { return AttachmentMarkerCleanup::attachmentKey(*note, m); };
        QCOMPARE(AttachmentMarkerCleanup::removeDuplicates(expand(text), keyFor), expand(expected));
    }

    void folderPath_data()
    {
        QTest::addColumn<int>("depth");
        QTest::addColumn<bool>("cycle");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("no folder") << 0 << false << QStringList();
        QTest::newRow("three levels") << 3 << false << QStringList{"f0", "f1", "f2"};
        QTest::newRow("cycle ends the walk") << 3 << true << QStringList{"f0", "f1", "f2"};
    }
    void folderPath()
    {
        QFETCH(int, depth);
        QFETCH(bool, cycle);
        QFETCH(QStringList, expected);
        TestStore store;
        QList<Folder *> folders;
        std::optional<QUuid> parent;
        // Each folder becomes the parent of the next, so f0 is the root and parent ends as the
        // deepest folder's id. At depth 0 it stays empty, which is the row without a folder.
        for (int i = 0; i < depth; ++i) {
            auto *folder =
                new Folder(QStringLiteral("f%1").arg(i), QStringLiteral("folder"), QStringLiteral("blue"), parent, i);
            store.context()->insert(folder);
            folders.append(folder);
            parent = folder->id();
        }
        // Hangs f0 below f2, so that walking up from f2 gives f2, f1, f0 and then f2 again. The
        // walk must stop there, or it would not end.
        if (cycle)
            folders.first()->setParentId(folders.last()->id());
        const FolderTree tree(folders);
        QStringList names;
        for (const Folder *folder : FolderPath::path(tree, parent))
            names.append(folder->name());
        if (cycle) // the topmost folder is wherever the loop closes; every folder shows once
            QCOMPARE(names.size(), expected.size());
        else
            QCOMPARE(names, expected);
    }

    void pickerEntriesOrderRootsBySortOrder()
    {
        TestStore store;
        const auto folder = [&store](const char *name, const std::optional<QUuid> &parent, qint64 order) {
            auto *f =
                new Folder(QString::fromLatin1(name), QStringLiteral("folder"), QStringLiteral("blue"), parent, order);
            store.context()->insert(f);
            return f;
        };
        Folder *b = folder("b", std::nullopt, 1);
        Folder *a = folder("a", std::nullopt, 0);
        Folder *child = folder("child", a->id(), 0);
        // The folders are passed with b first, so a correct result can only come from the sort
        // order.
        const QList<FolderPath::PickerEntry> entries = FolderPath::pickerEntries(FolderTree({b, a, child}));
        // The null entry at depth 0 is the top level itself, which puts the roots at depth 1. The
        // child follows its parent at once, ahead of b, so children are listed before the next
        // root.
        QCOMPARE(entries, (QList<FolderPath::PickerEntry>{{nullptr, 0}, {a, 1}, {child, 2}, {b, 1}}));
    }
};

QTEST_GUILESS_MAIN(TestNoteTaskSync)
#include "tst_notetasksync.moc"
