#include "ChatFixture.h"
#include "FakeEmailOpener.h"
#include "chat/AttachmentText.h"
#include "chat/ToolExecutor.h"
#include "editor/NoteBodyFormat.h"
#include "note/NoteLockService.h"
#include "platform/DocumentPath.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTest>

using Args = QHash<QString, QString>;

namespace {

const QString kMarker = NoteBodyFormat::TranscriptsMarker;
const QString kPin = QStringLiteral("482916");

// One executor on a fixture, with a note "Active" selected.
struct Run
{
    Run() : executor(fixture.workspace, email)
    {
        active = fixture.note("Active", "Intro\n- [ ] Buy milk\n- [ ] Milk run\n- [x] Call Ana\n\n" + kMarker + "\nT");
        fixture.state.setSelectedNote(active);
    }

    // The call's result lines; outcome tells what it came to.
    QStringList call(const QString &name, const ToolArgumentMap &arguments = std::nullopt)
    {
        QStringList results;
        outcome = ToolOutcome::Nothing;
        if (name == u"create_email_draft") {
            const QFuture<ToolExecutor::DraftResult> draft = executor.createEmailDraft(arguments);
            if (TestWaits::until([&draft] { return draft.isFinished(); }) && draft.resultCount() > 0) {
                results.append(draft.result().line);
                outcome = draft.result().outcome;
            }
            return results;
        }
        outcome = executor.execute(name, arguments, results);
        return results;
    }

    // Locks the active note with a lock of the run's own; it stays open unless sealed.
    void lockActive(bool sealed)
    {
        fixture.workspace.setNoteLock(lock);
        QVERIFY(lock.enableLock(active, kPin));
        fixture.context()->save();
        if (sealed)
            lock.relock(active);
    }
    // The text a later run finds once it opens the note with the PIN.
    QString textAfterRestart() const
    {
        NoteLockService afterRestart;
        return afterRestart.unlock(active, kPin) ? afterRestart.draftText(active) : QStringLiteral("<not opened>");
    }

    ChatFixture fixture;
    FakeEmailOpener email;
    ToolExecutor executor;
    NoteLockService lock;
    Note *active = nullptr;
    ToolOutcome outcome = ToolOutcome::Nothing; // of the last call
};

Args args(const QVariantMap &arguments)
{
    Args map;
    for (auto it = arguments.cbegin(); it != arguments.cend(); ++it)
        map.insert(it.key(), it.value().toString());
    return map;
}

} // namespace

class ToolExecutorTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void unknownAndMissing_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QVariantMap>("arguments");
        QTest::newRow("calendar") << "list_calendar_events" << QVariantMap();
        QTest::newRow("end") << "end_conversation" << QVariantMap();
        QTest::newRow("unknown") << "format_disk" << QVariantMap{{"path", "/"}};
        QTest::newRow("no task") << "mark_task_complete" << QVariantMap{{"title", "  "}};
        QTest::newRow("no content") << "append_to_note" << QVariantMap();
        QTest::newRow("blank rename") << "rename_folder" << QVariantMap{{"current_name", "Work"}, {"new_name", "  "}};
    }
    void unknownAndMissing()
    {
        QFETCH(QString, name);
        QFETCH(QVariantMap, arguments);
        Run run;
        run.fixture.folder("Work");
        Args args;
        for (auto it = arguments.cbegin(); it != arguments.cend(); ++it)
            args.insert(it.key(), it.value().toString());
        const QString before = run.active->content();
        QCOMPARE(run.call(name, args), QStringList());
        QCOMPARE(run.outcome, ToolOutcome::Nothing);
        QCOMPARE(run.active->content(), before);
        QCOMPARE(run.fixture.workspace.folders().constFirst()->name(), "Work");
    }

    void editsActiveNote_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QVariantMap>("arguments");
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("line");
        // The line when the note is locked (and open): it names the note, never its text.
        QTest::addColumn<QString>("lockedLine");
        const QString changed = "chat.tool.lockedNoteChanged Active";
        const QString noTask = "chat.tool.lockedTaskNotFound Active";
        const QString noText = "chat.tool.lockedTextNotFound Active";
        const QString intro = "Intro\n- [ ] Buy milk\n- [ ] Milk run\n- [x] Call Ana";
        QTest::newRow("complete all matching") << "mark_task_complete" << QVariantMap{{"task_title", "milk"}}
                                               << "Intro\n- [x] Buy milk\n- [x] Milk run\n- [x] Call Ana"
                                               << "chat.tool.taskCompleted milk" << changed;
        QTest::newRow("complete nothing matched") << "mark_task_complete" << QVariantMap{{"title", "bread"}} << intro
                                                  << "chat.tool.taskNotFound bread" << noTask;
        QTest::newRow("uncomplete") << "mark_task_incomplete" << QVariantMap{{"task", "ana"}}
                                    << "Intro\n- [ ] Buy milk\n- [ ] Milk run\n- [ ] Call Ana"
                                    << "chat.tool.taskUncompleted ana" << changed;
        QTest::newRow("create with markers")
            << "create_task" << QVariantMap{{"title", "Pay"}, {"priority", "alta"}, {"due", QStringLiteral("mañana")}}
            << intro + "\n- [ ] Pay @p(high) @due(2026-12-12)"
            << "chat.tool.taskCreated Pay" << changed;
        QTest::newRow("delete") << "delete_task" << QVariantMap{{"name", "Buy"}}
                                << "Intro\n- [ ] Milk run\n- [x] Call Ana"
                                << "chat.tool.taskDeleted Buy" << changed;
        QTest::newRow("delete nothing matched")
            << "delete_task" << QVariantMap{{"name", "Bread"}} << intro << "chat.tool.taskNotFound Bread" << noTask;
        QTest::newRow("append") << "append_to_note" << QVariantMap{{"content", "- [ ] New 2026-12-20"}}
                                << intro + "\n\n- [ ] New @due(2026-12-20)"
                                << "chat.tool.contentAppended"
                                << "chat.tool.contentAppended";
        QTest::newRow("replace") << "replace_note_content" << QVariantMap{{"new_content", "Fresh\n* b"}} << "Fresh\n- b"
                                 << "chat.tool.noteUpdated"
                                 << "chat.tool.noteUpdated";
        QTest::newRow("find and replace") << "find_and_replace" << QVariantMap{{"find", "milk"}, {"replace", "tea"}}
                                          << "Intro\n- [ ] Buy tea\n- [ ] Milk run\n- [x] Call Ana"
                                          << "chat.tool.findReplace milk tea" << changed;
        QTest::newRow("find nothing") << "find_and_replace" << QVariantMap{{"find", "zzz"}, {"replace", "y"}} << intro
                                      << "chat.tool.findReplaceNoMatch zzz" << noText;
        QTest::newRow("find empty") << "find_and_replace" << QVariantMap{{"find", ""}, {"replace", "y"}} << intro
                                    << "chat.tool.findReplaceNoMatch " << noText;
    }
    void editsActiveNote()
    {
        QFETCH(QString, name);
        QFETCH(QVariantMap, arguments);
        QFETCH(QString, body);
        QFETCH(QString, line);
        Run run;
        Args args;
        for (auto it = arguments.cbegin(); it != arguments.cend(); ++it)
            args.insert(it.key(), it.value().toString());
        QCOMPARE(run.call(name, args), QStringList{line});
        QCOMPARE(run.active->content(), body + "\n\n" + kMarker + "\nT");
    }

    // A locked note open in this run takes every change into its draft, sealed at once: its content stays
    // empty and the next run opens it with the change.
    void anOpenLockedNoteTakesTheChangeIntoItsDraft_data() { editsActiveNote_data(); }
    void anOpenLockedNoteTakesTheChangeIntoItsDraft()
    {
        QFETCH(QString, name);
        QFETCH(QVariantMap, arguments);
        QFETCH(QString, body);
        QFETCH(QString, lockedLine);
        Run run;
        run.lockActive(false);
        QCOMPARE(run.call(name, args(arguments)), QStringList{lockedLine});
        const QString text = body + "\n\n" + kMarker + "\nT";
        QCOMPARE(run.active->content(), QString());
        QCOMPARE(run.lock.draftText(run.active), text);
        QVERIFY(!run.fixture.context()->hasChanges());
        QCOMPARE(run.textAfterRestart(), text);
    }

    // A sealed note (locked, not open in this run) refuses every changing tool with a line saying it is
    // locked, and nothing of it changes; no tool reports a change that the next seal would undo.
    void aSealedNoteRefusesEveryChange_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QVariantMap>("arguments");
        QTest::newRow("mark_task_complete") << "mark_task_complete" << QVariantMap{{"title", "milk"}};
        QTest::newRow("mark_task_incomplete") << "mark_task_incomplete" << QVariantMap{{"title", "ana"}};
        QTest::newRow("update_task_priority")
            << "update_task_priority" << QVariantMap{{"title", "Buy milk"}, {"priority", "high"}};
        QTest::newRow("update_task_due_date")
            << "update_task_due_date" << QVariantMap{{"title", "Buy milk"}, {"due", "tomorrow"}};
        QTest::newRow("create_task") << "create_task" << QVariantMap{{"title", "Quokka"}};
        QTest::newRow("delete_task") << "delete_task" << QVariantMap{{"title", "milk"}};
        QTest::newRow("append_to_note") << "append_to_note" << QVariantMap{{"content", "Quokka"}};
        QTest::newRow("update_note_title") << "update_note_title" << QVariantMap{{"new_title", "Quokka"}};
        QTest::newRow("replace_note_content") << "replace_note_content" << QVariantMap{{"new_content", "Quokka"}};
        QTest::newRow("find_and_replace") << "find_and_replace" << QVariantMap{{"find", "a"}, {"replace", "Quokka"}};
        QTest::newRow("move_note_to_folder") << "move_note_to_folder" << QVariantMap{{"folder_name", "Work"}};
        QTest::newRow("delete_note") << "delete_note" << QVariantMap{{"title", "Active"}};
        QTest::newRow("replace_other_note_content")
            << "replace_other_note_content" << QVariantMap{{"title", "Active"}, {"new_content", "Quokka"}};
    }
    void aSealedNoteRefusesEveryChange()
    {
        QFETCH(QString, name);
        QFETCH(QVariantMap, arguments);
        Run run;
        run.fixture.folder("Work");
        // Another note holds the same task: the refusal does not fall through to it.
        Note *other = run.fixture.note("Other", "- [ ] Buy milk", {}, 5);
        const QString text = run.active->content();
        run.lockActive(true);
        const std::optional<QByteArray> sealed = run.active->encryptedContent();
        QSignalSpy asked(&run.executor, &ToolExecutor::deletionConfirmationRequested);

        QCOMPARE(run.call(name, args(arguments)), QStringList{"chat.tool.noteLocked Active"});
        QCOMPARE(run.outcome, ToolOutcome::Refused);
        QCOMPARE(run.active->content(), QString());
        QCOMPARE(run.active->encryptedContent(), sealed);
        QCOMPARE(run.active->title(), "Active");
        QVERIFY(!run.active->folderId());
        QCOMPARE(other->content(), "- [ ] Buy milk");
        QCOMPARE(run.fixture.workspace.notes().size(), 2);
        QVERIFY(run.executor.pendingDeletion().isEmpty());
        QCOMPARE(asked.size(), 0);
        QVERIFY(!run.fixture.context()->hasChanges());
        QCOMPARE(run.textAfterRestart(), text);
    }

    // In the Tasks view the tools look for tasks in the notes they can read: an open locked note's draft
    // (changed through the draft, its lines naming the note without its text), never a sealed note. A task
    // that no note that can be read holds may be in a sealed one: the tool is refused with a line naming the
    // sealed notes, in the Tasks view and, for the tools that look in every note, outside it too.
    void theTasksViewReadsOpenDraftsAndRefusesForSealedNotes()
    {
        Run run;
        Note *other = run.fixture.note("Other", "- [ ] Pay rent", {}, 5);
        run.lockActive(false);
        run.fixture.state.setSidebarSelection(AppState::SidebarItem::tasks());
        const QStringList changed{"chat.tool.lockedNoteChanged Active"};
        QCOMPARE(run.call("mark_task_complete", Args{{"title", "Buy milk"}}), changed);
        QCOMPARE(run.outcome, ToolOutcome::Changed);
        QCOMPARE(run.call("update_task_priority", Args{{"title", "Milk run"}, {"priority", "low"}}), changed);
        QCOMPARE(run.call("update_task_due_date", Args{{"title", "Milk run"}, {"due", "2026-12-24"}}), changed);
        QCOMPARE(run.call("delete_task", Args{{"title", "Call Ana"}}), changed);
        const QString text = "Intro\n- [x] Buy milk\n- [ ] Milk run @p(low) @due(2026-12-24)\n\n" + kMarker + "\nT";
        QCOMPARE(run.lock.draftText(run.active), text);
        QCOMPARE(run.active->content(), QString());
        QCOMPARE(run.textAfterRestart(), text);

        run.lock.relock(run.active);
        const QStringList refused{"chat.tool.tasksLocked chat.tool.quotedTitle Active"};
        const Args milk{{"title", "Milk run"}, {"priority", "high"}, {"due", "tomorrow"}};
        for (const char *tool : {"mark_task_complete", "mark_task_incomplete", "update_task_priority",
                                 "update_task_due_date", "delete_task"}) {
            QCOMPARE(run.call(QString::fromLatin1(tool), milk), refused);
            QCOMPARE(run.outcome, ToolOutcome::Refused);
        }
        // Outside the Tasks view, with a note that can be read selected, priority and due date look in every note.
        run.fixture.state.setSidebarSelection(AppState::SidebarItem::home());
        run.fixture.state.setSelectedNote(other);
        for (const char *tool : {"update_task_priority", "update_task_due_date"})
            QCOMPARE(run.call(QString::fromLatin1(tool), milk), refused);
        QCOMPARE(run.textAfterRestart(), text);
        QCOMPARE(other->content(), "- [ ] Pay rent");
        // A task that a note that can be read holds is changed as before.
        QCOMPARE(run.call("update_task_priority", Args{{"title", "pay rent"}, {"priority", "low"}}),
                 QStringList{"chat.tool.taskPriorityChanged Pay rent"});
        QCOMPARE(other->content(), "- [ ] Pay rent @p(low)");
    }

    // Conversations are stored as they are: a line about an open locked note names the note but never
    // repeats what it holds or what a tool wrote into it (see anOpenLockedNoteTakesTheChangeIntoItsDraft for
    // the tools that edit lines); here the tools that find a task by name and the due dates they refuse.
    void linesAboutAnOpenLockedNoteKeepItsTextOut_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QVariantMap>("arguments");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<bool>("changes");
        const QString changed = "chat.tool.lockedNoteChanged Active";
        const QString noDate = "chat.tool.lockedDueDateRefused Active";
        QTest::newRow("priority") << "update_task_priority" << QVariantMap{{"title", "Buy milk"}, {"priority", "high"}}
                                  << QStringList{changed} << true;
        QTest::newRow("due date") << "update_task_due_date" << QVariantMap{{"title", "Buy milk"}, {"due", "tomorrow"}}
                                  << QStringList{changed} << true;
        QTest::newRow("due date refused")
            << "update_task_due_date" << QVariantMap{{"title", "Buy milk"}, {"due", "2026-02-30"}}
            << QStringList{noDate} << false;
        QTest::newRow("created, date refused") << "create_task" << QVariantMap{{"title", "Quokka"}, {"due", "whenever"}}
                                               << QStringList{changed, noDate} << true;
    }
    void linesAboutAnOpenLockedNoteKeepItsTextOut()
    {
        QFETCH(QString, name);
        QFETCH(QVariantMap, arguments);
        QFETCH(QStringList, lines);
        QFETCH(bool, changes);
        Run run;
        run.lockActive(false);
        const QString before = run.lock.draftText(run.active);
        QCOMPARE(run.call(name, args(arguments)), lines);
        QCOMPARE(run.outcome, changes ? ToolOutcome::Changed : ToolOutcome::Refused);
        QCOMPARE(run.lock.draftText(run.active) != before, changes);
        QCOMPARE(run.active->content(), QString());
    }

    // The model reads a locked note only while it is open; a sealed one says so instead of reading as empty.
    void readingALockedNote()
    {
        Run run;
        run.lockActive(false);
        QCOMPARE(run.call("read_note", Args{{"title", "Active"}}),
                 QStringList{"read_note(Active): Intro\n- [ ] Buy milk\n- [ ] Milk run\n- [x] Call Ana"});
        QCOMPARE(run.outcome, ToolOutcome::ReadLocked); // for the model only
        run.lock.relock(run.active);
        const QStringList sealed = run.call("read_note", Args{{"title", "Active"}});
        QCOMPARE(run.outcome, ToolOutcome::Read);
        QCOMPARE(sealed.size(), 1);
        QVERIFY2(sealed.constFirst().startsWith("read_note(Active): LOCKED"), qPrintable(sealed.constFirst()));
    }

    // A marker the assistant writes into a body is the body's text: the transcripts stay where they were.
    void aMarkerInANewBodyIsItsText()
    {
        Run run;
        run.active->setContent("Intro\n\n" + kMarker + "\nT");
        QCOMPARE(run.call("replace_note_content", Args{{"new_content", "New\n" + kMarker + "\nafter"}}),
                 QStringList{"chat.tool.noteUpdated"});
        const NoteBodyFormat::ContentParts parts = NoteBodyFormat::splitContent(run.active->content());
        QCOMPARE(parts.body, "New\n" + kMarker + "\nafter");
        QCOMPARE(parts.transcripts, std::optional<QString>("T"));
        // Without transcripts, it makes none.
        run.active->setContent(QStringLiteral("Intro"));
        run.call("replace_note_content", Args{{"new_content", "New\n" + kMarker + "\nafter"}});
        QCOMPARE(NoteBodyFormat::splitContent(run.active->content()).transcripts, std::optional<QString>());
        QCOMPARE(NoteBodyFormat::splitContent(run.active->content()).body, "New\n" + kMarker + "\nafter");
    }

    // A marker written in code is the code's text, and a body that leaves a code fence open gets it closed
    // before the transcripts: the tools keep the transcripts where the editor and the panel find them.
    void codeFencesKeepTheTranscriptsApart()
    {
        Run run;
        const QString code = "```\n" + kMarker + " in code\n```";
        run.active->setContent("Intro\n" + code + "\n\n" + kMarker + "\nT");
        QCOMPARE(run.call("append_to_note", Args{{"content", "More"}}), QStringList{"chat.tool.contentAppended"});
        QCOMPARE(run.active->content(), "Intro\n" + code + "\n\nMore\n\n" + kMarker + "\nT");
        QCOMPARE(run.call("replace_note_content", Args{{"new_content", "Code:\n```js\nlet a = 1;"}}),
                 QStringList{"chat.tool.noteUpdated"});
        QCOMPARE(run.active->content(), "Code:\n```js\nlet a = 1;\n```\n\n" + kMarker + "\nT");
        QCOMPARE(NoteBodyFormat::splitContent(run.active->content()).transcripts, std::optional<QString>("T"));
        // Without a transcript, a marker in code stays the body's text.
        run.active->setContent(code + "\nafter");
        QCOMPARE(run.call("read_note", Args{{"title", "Active"}}),
                 QStringList{"read_note(Active): " + code + "\nafter"});
        QCOMPARE(run.call("create_task", Args{{"title", "Pay"}}), QStringList{"chat.tool.taskCreated Pay"});
        QCOMPARE(run.active->content(), code + "\nafter\n- [ ] Pay");
    }

    void repeatedEditsKeepTranscriptsInPlace()
    {
        Run run;
        for (int i = 0; i < 3; ++i)
            run.call("append_to_note", Args{{"content", QString("line %1").arg(i)}});
        QVERIFY(run.active->content().endsWith("line 2\n\n" + kMarker + "\nT"));
    }

    void tasksViewActsOnAnyNote()
    {
        Run run;
        Note *other = run.fixture.note("Other", "- [ ] Report @p(low)\n- [ ] Pay rent", {}, 5);
        run.fixture.state.setSidebarSelection(AppState::SidebarItem::tasks());
        QCOMPARE(run.call("mark_task_complete", Args{{"title", " REPORT "}}),
                 QStringList{"chat.tool.taskCompleted Report"});
        QCOMPARE(run.call("update_task_priority", Args{{"title", "pay rent"}, {"priority", "urgente"}}),
                 QStringList{"chat.tool.taskPriorityChanged Pay rent"});
        QCOMPARE(run.call("update_task_due_date", Args{{"title", "pay rent"}, {"due_date", "next week"}}),
                 QStringList{"chat.tool.taskDueChanged Pay rent"});
        QCOMPARE(other->content(), "- [x] Report @p(low)\n- [ ] Pay rent @p(high) @due(2026-12-18)");
        QCOMPARE(run.call("delete_task", Args{{"title", "Report"}}), QStringList{"chat.tool.taskDeleted Report"});
        QCOMPARE(other->content(), "- [ ] Pay rent @p(high) @due(2026-12-18)");
        QCOMPARE(run.call("mark_task_complete", Args{{"title", "nowhere"}}), QStringList());
        QCOMPARE(run.outcome, ToolOutcome::Nothing);
    }

    // A marker written in code is the task's text for every tool, as the editor shows it: the listing gives no
    // date, the task is found by the title that holds it, and what a tool writes leaves the code as it was.
    void markersInCodeAreTheTasksText()
    {
        Run run;
        Note *other = run.fixture.note("Release", "- [ ] Check `@due(2026-12-12) @p(high)` format", {}, 5);
        run.fixture.state.setSidebarSelection(AppState::SidebarItem::tasks());
        QCOMPARE(run.call("list_tasks", Args{{"scope", "week"}}),
                 QStringList{"list_tasks(scope: week): no pending tasks."});
        QVERIFY(run.call("list_tasks", Args{{"scope", "all"}})
                    .constFirst()
                    .contains("• [ ] Check `@due(2026-12-12) @p(high)` format — note: \"Release\" — no due date"));
        const QString title = "check `@due(2026-12-12) @p(high)` FORMAT";
        QCOMPARE(run.call("update_task_due_date", Args{{"title", title}, {"due_date", "2026-12-24"}}),
                 QStringList{"chat.tool.taskDueChanged Check `@due(2026-12-12) @p(high)` format"});
        QCOMPARE(run.call("update_task_priority", Args{{"title", title}, {"priority", "low"}}).size(), 1);
        QCOMPARE(run.call("mark_task_complete", Args{{"title", title}}).size(), 1);
        QCOMPARE(other->content(), "- [x] Check `@due(2026-12-12) @p(high)` format @due(2026-12-24) @p(low)");
    }

    // A value that names no real day is refused with a result that says so; the date stays.
    void dueDatesThatAreNoDaysAreRefused_data()
    {
        QTest::addColumn<QString>("value");
        QTest::newRow("month 13") << "2025-13-45";
        QTest::newRow("30 February") << "2026-02-30";
        QTest::newRow("Arabic-Indic digits") << QStringLiteral("٢٠٢٥-٠١-٠١");
        QTest::newRow("past the year 9999") << "in 99999999 days";
        QTest::newRow("words") << "whenever";
    }
    void dueDatesThatAreNoDaysAreRefused()
    {
        QFETCH(QString, value);
        Run run;
        const QString task = "- [ ] Pay rent @due(2026-12-20)";
        run.active->setContent(task);
        QCOMPARE(run.call("update_task_due_date", Args{{"title", "pay rent"}, {"due_date", value}}),
                 QStringList{"chat.tool.dueDateRefused Pay rent " + value});
        QCOMPARE(run.active->content(), task);
        QCOMPARE(run.call("create_task", Args{{"title", "Rent"}, {"due_date", value}}),
                 (QStringList{"chat.tool.taskCreated Rent", "chat.tool.dueDateRefused Rent " + value}));
        QCOMPARE(run.active->content(), task + "\n- [ ] Rent");
        // A removal word and a missing value still remove the date.
        QCOMPARE(run.call("update_task_due_date", Args{{"title", "pay rent"}, {"due_date", " Sin Fecha "}}),
                 QStringList{"chat.tool.taskDueChanged Pay rent"});
        QCOMPARE(run.active->content(), "- [ ] Pay rent\n- [ ] Rent");
    }

    // No tool takes an attached file's marker out of a note: the next save would delete the file and its
    // index rows (the orphan cleanup removes every attachment whose marker is gone). Lost markers go back
    // at the end of the body and the result says so; no tool removes a file.
    void noToolLosesAnAttachment_data()
    {
        QTest::addColumn<QString>("tool");
        QTest::addColumn<QVariantMap>("arguments");
        QTest::addColumn<bool>("reported");
        QTest::newRow("replace_note_content")
            << "replace_note_content" << QVariantMap{{"new_content", "# All new\nNothing else"}} << true;
        QTest::newRow("replace keeping one")
            << "replace_note_content" << QVariantMap{{"new_content", "Only {{attachment:FIRST}}"}} << true;
        QTest::newRow("find_and_replace")
            << "find_and_replace" << QVariantMap{{"find", "{{attachment:"}, {"replace", "{{gone:"}} << true;
        QTest::newRow("delete_task on the marker's line") << "delete_task" << QVariantMap{{"title", "Send"}} << true;
        QTest::newRow("replace_other_note_content")
            << "replace_other_note_content" << QVariantMap{{"title", "Active"}, {"new_content", "x"}} << true;
        QTest::newRow("mark_task_complete") << "mark_task_complete" << QVariantMap{{"title", "Send"}} << false;
        QTest::newRow("update_task_due_date")
            << "update_task_due_date" << QVariantMap{{"title", "Send"}, {"due_date", "tomorrow"}} << false;
        QTest::newRow("append_to_note") << "append_to_note" << QVariantMap{{"content", "more"}} << false;
        QTest::newRow("create_task") << "create_task" << QVariantMap{{"title", "Another"}} << false;
    }
    void noToolLosesAnAttachment()
    {
        QFETCH(QString, tool);
        QFETCH(QVariantMap, arguments);
        QFETCH(bool, reported);
        Run run;
        QStringList markers;
        QStringList files;
        for (const QString &name : {QStringLiteral("first.pdf"), QStringLiteral("second.docx")}) {
            Attachment *attachment = ChatFixture::attach(run.active, name, "pdf", "text");
            const QString path = DocumentPath::fileUrl(attachment->localPath(), "Attachments").toLocalFile();
            QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("x");
            files.append(path);
            markers.append(NoteBodyFormat::attachmentMarker(attachment->id()));
        }
        run.active->setContent("Intro\n" + markers.at(0) + "\n- [ ] Send " + markers.at(1) + "\n\n" + kMarker + "\nT");
        Args args;
        for (auto it = arguments.cbegin(); it != arguments.cend(); ++it)
            args.insert(it.key(), it.value().toString().replace("FIRST", markers.at(0).mid(13).chopped(2)));
        const QStringList results = run.call(tool, args);
        QVERIFY(!results.isEmpty());
        const QString content = run.active->content();
        for (const QString &marker : std::as_const(markers))
            QVERIFY2(content.count(marker) == 1, qPrintable(content));
        QVERIFY2(content.endsWith(kMarker + "\nT"), qPrintable(content)); // the transcripts stay last
        QCOMPARE(results.last().startsWith("chat.tool.attachmentsKept"), reported);
        for (const QString &file : std::as_const(files))
            QVERIFY(QFile::exists(file));
        QCOMPARE(run.active->attachments().size(), 2);
    }

    void createTaskWithoutNote()
    {
        Run run;
        run.fixture.state.setSelectedNote(nullptr);
        QCOMPARE(run.call("create_task", std::nullopt), QStringList{"chat.tool.taskCreated chat.tool.untitledTask"});
        const QList<Note *> notes = run.fixture.workspace.notes();
        QCOMPARE(notes.size(), 2);
        QCOMPARE(notes.last()->title(), "note.new");
        QCOMPARE(notes.last()->content(), "- [ ] chat.tool.untitledTask");
        QCOMPARE(run.fixture.state.selectedNote(), nullptr);
    }

    void notesAndFolders()
    {
        Run run;
        Folder *work = run.fixture.folder("Work");
        QCOMPARE(run.call("create_note", Args{{"title", "  "}, {"content", "- [ ] x high"}, {"folder_name", "work"}}),
                 QStringList{"chat.tool.noteCreated note.new"});
        Note *created = run.fixture.state.selectedNote();
        QCOMPARE(created->content(), "- [ ] x @p(high)");
        QCOMPARE(created->folderId(), work->id());
        QCOMPARE(run.call("create_folder", Args{{"name", "Sub"}, {"parent_folder_name", "WORK"}}),
                 QStringList{"chat.tool.folderCreated Sub"});
        QCOMPARE(run.fixture.workspace.folders().last()->parentId(), work->id());
        QCOMPARE(run.call("move_note_to_folder", Args{{"folder_name", "Nope"}}),
                 QStringList{"chat.tool.folderNotFound Nope"});
        QCOMPARE(run.outcome, ToolOutcome::Refused);
        QCOMPARE(run.call("move_note_to_folder", Args{{"folder_name", "sub"}}), QStringList{"chat.tool.noteMoved sub"});
        QCOMPARE(run.call("rename_folder", Args{{"current_name", "wor"}, {"new_name", " Jobs "}}),
                 QStringList{"chat.tool.folderRenamed  Jobs "});
        QCOMPARE(work->name(), "Jobs");
        QCOMPARE(run.call("update_note_title", Args{{"new_title", ""}}), QStringList{"chat.tool.titleChanged "});
        QCOMPARE(created->title(), "");
        QCOMPARE(run.call("open_note", Args{{"title", "activ"}}), QStringList{"chat.tool.noteOpened Active"});
        QCOMPARE(run.fixture.state.selectedNote(), run.active);
        const QStringList opened = run.call("open_folder", Args{{"name", "jobs"}});
        QCOMPARE(opened, QStringList{"chat.tool.folderOpened Jobs (the folder is empty)."});
        QCOMPARE(run.fixture.state.selectedNote(), nullptr);
        QCOMPARE(run.fixture.state.sidebarSelection(), AppState::SidebarItem::folder(work->id()));
    }

    void openFolderListsFifty()
    {
        Run run;
        Folder *big = run.fixture.folder("Big");
        for (int i = 0; i < 60; ++i)
            run.fixture.note(QString("N%1").arg(i), {}, big->id(), i);
        const QString line = run.call("open_folder", Args{{"name", "Big"}}).constFirst();
        QVERIFY(line.startsWith("chat.tool.folderOpened Big 60 notes:\n1. \"N0\"\n"));
        QVERIFY(line.endsWith("\n50. \"N49\""));
    }

    void readAndReplaceOther()
    {
        Run run;
        Note *other = run.fixture.note("Other", "  Body  \n\n" + kMarker + "\nOld T");
        ChatFixture::attach(other, "a", "txt", "file text");
        QCOMPARE(run.call("read_note", Args{{"title", "other"}}),
                 QStringList{"read_note(other): Body\n\n[Attached files]\n• a.txt (document):\nfile text"});
        QCOMPARE(run.call("read_note", Args{{"title", "Oth"}}), QStringList{"read_note(Oth): NOT FOUND"});
        QCOMPARE(run.call("replace_other_note_content", Args{{"title", "OTHER"}, {"new_content", "- [X] done\n\n"}}),
                 QStringList{"chat.tool.noteUpdated (OTHER)"});
        QCOMPARE(other->content(), "- [x] done\n\n" + kMarker + "\nOld T");
        QCOMPARE(run.call("replace_other_note_content", Args{{"title", "x"}, {"new_content", "y"}}),
                 QStringList{"Note \"x\" not found"});
    }

    void deleteAsksOneAtATime()
    {
        Run run;
        Note *victim = run.fixture.note("Victim");
        QSignalSpy asked(&run.executor, &ToolExecutor::deletionConfirmationRequested);
        QCOMPARE(run.call("delete_note", Args{{"title", "vict"}}),
                 QStringList{"chat.tool.deleteConfirmRequested Victim"});
        QCOMPARE(run.fixture.workspace.notes().size(), 2); // nothing deleted yet
        QCOMPARE(run.call("delete_note", Args{{"title", "VICTIM"}}),
                 QStringList{"chat.tool.deleteAlreadyPending Victim"});
        QCOMPARE(run.call("delete_note", Args{{"title", "Active"}}), QStringList{"chat.tool.deleteBulkRefused"});
        QCOMPARE(asked.size(), 2);
        // The executor only queues; the panel's confirmation takes the queue and deletes.
        QCOMPARE(run.executor.takePendingDeletion(), QList<Note *>{victim});
        QCOMPARE(run.executor.pendingDeletion(), QList<Note *>());
        QCOMPARE(run.fixture.workspace.notes().size(), 2);
    }

    void emailDraft()
    {
        Run run;
        run.active->setContent("Send to Ana@x.com\n{{attachment:" + QUuid::createUuid().toString() + "}}");
        QCOMPARE(run.call("create_email_draft", Args{{"to", "bob@y.org; ana@x.com"}, {"body", "<p>Hi</p>"}}),
                 QStringList{"chat.tool.emailDraftCreated"});
        QCOMPARE(run.email.drafts.size(), 1);
        QCOMPARE(run.email.drafts[0].to, (QStringList{"bob@y.org", "ana@x.com"}));
        QCOMPARE(run.email.drafts[0].subject, "Active");
        QCOMPARE(run.email.drafts[0].body, "Hi");
        QCOMPARE(run.email.drafts[0].attachments, QList<QUrl>()); // the marker names no attachment of the note
        QCOMPARE(run.outcome, ToolOutcome::Changed);
        run.email.opens = false;
        QCOMPARE(run.call("create_email_draft", std::nullopt), QStringList{"chat.tool.emailDraftFailed"});
        QCOMPARE(run.outcome, ToolOutcome::Refused);
    }

    // The draft's files are the note's attachments whose stored path stays
    // inside the documents folder's Attachments; other paths are never handed on.
    void emailDraftFilesStayInsideTheDocuments()
    {
        Run run;
        // Every file exists, so only the confinement keeps the foreign ones out.
        const QString documents =
            QFileInfo(DocumentPath::fileUrl("Attachments/inside.txt", "Attachments").toLocalFile())
                .dir()
                .absoluteFilePath("..");
        for (const QString &file : {QStringLiteral("Attachments/inside.txt"), QStringLiteral("../outside.txt")}) {
            const QString absolute = QDir::cleanPath(documents + "/" + file);
            QVERIFY(QDir().mkpath(QFileInfo(absolute).absolutePath()));
            QFile out(absolute);
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write("x");
        }
        QString content = "Files";
        for (const QString &path : {QStringLiteral("Attachments/inside.txt"), QStringLiteral("../../etc/passwd"),
                                    QStringLiteral("/etc/passwd"), QStringLiteral("Attachments/../../outside.txt")}) {
            auto *attachment =
                new Attachment(QFileInfo(path).fileName(), "txt", "text/plain", 10, path, AttachmentType::Document);
            run.active->appendToAttachments(attachment);
            content += "\n" + NoteBodyFormat::attachmentMarker(attachment->id());
        }
        run.active->setContent(content);
        QCOMPARE(run.call("create_email_draft", Args{{"to", "ana@x.com"}}), QStringList{"chat.tool.emailDraftCreated"});
        QCOMPARE(run.email.drafts.size(), 1);
        QCOMPARE(run.email.drafts[0].attachments,
                 QList<QUrl>{DocumentPath::fileUrl("Attachments/inside.txt", "Attachments")});
    }

    void listingTools()
    {
        Run run;
        QVERIFY(run.call("list_notes", Args{{"limit", "abc"}})
                    .constFirst()
                    .startsWith("list_notes (folder: All Notes, sorted by created, showing 1 of 1):"));
        QVERIFY(
            run.call("search_notes", Args{{"query", "MILK"}}).constFirst().startsWith("search_notes(MILK): Found 1"));
        QCOMPARE(run.call("search_notes"), QStringList());
        QCOMPARE(run.call("list_tasks", Args{{"range", "TOMORROW"}, {"completed", "yes"}}),
                 QStringList{"list_tasks(scope: tomorrow): no pending tasks."});
        QCOMPARE(run.call("list_folders"), QStringList{"list_folders: the user has no folders yet."});
        QCOMPARE(run.outcome, ToolOutcome::Read);
    }
};

QTEST_MAIN(ToolExecutorTest)
#include "tst_tool_executor.moc"
