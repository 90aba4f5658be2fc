/*
 * Drives the quick panel's controller through a fixture and checks what it leaves behind: note
 * text, task and transcript records, selection, window calls, desktop notices and the detector's
 * state. A usual test builds notes with the add helpers, puts the fake engine into a recording,
 * calls a controller method and compares. The controller's delays run on the fixture's manual
 * queue, so a test moves the time with advance() and can look one millisecond before a deadline
 * and again at it. A test with a _data twin runs once per row, and init() and cleanup() surround
 * each row, so rows share no store, queue or recorded calls.
 */
#include "../chat/FakeEmailOpener.h"
#include "MenuBarFixture.h"
#include "PlainTextOnDisk.h"
#include "chat/ChatWorkspace.h"
#include "chat/ToolExecutor.h"
#include "editor/NoteBodyFormat.h"
#include "model/CalendarEvent.h"
#include "model/Note.h"
#include "model/NoteTask.h"
#include "model/Transcription.h"
#include "note/NoteLockService.h"
#include "platform/locale/DateTimeFormat.h"
#include "shell/NotificationBus.h"
#include "tasks/ParsedTask.h"
#include "tray/LiveTextExcerpt.h"
#include "tray/MenuBarController.h"

#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>
#include <memory>

namespace {

// The heading's text depends on the locale and the start time, so the rows hold this word and the
// test puts the real heading in its place. The replacement touches each occurrence, so no other
// text in a row's expected value may contain the word.
const QString kStartedAt = QStringLiteral("started");

} // namespace

// Qt Test runs the private slots as tests, in the order of their declaration, apart from init(),
// cleanup() and the _data functions, which it calls around them. The helpers therefore stand in
// the plain private section: one without parameters, moved below Q_SLOTS, would run as a test
// itself.
class TestMenuBarController : public QObject
{
    Q_OBJECT

private:
    // Holds the fixture of the current run only. Notes, tasks and events that a test creates
    // belong to this fixture's store, so no pointer to them may be kept in a member across runs.
    std::unique_ptr<MenuBarFixture> m_f;
    // Counts the posts of CloseMenuBarPopover that the observer set up in init() has seen. A test
    // whose preparation closes the panel sets it back to zero before the step it wants to measure.
    int m_closeRequests = 0;

    ModelContext *context() const { return m_f->store->context(); }

    // Inserts the note but does not save. A test that compares against a stored state calls save()
    // itself first; one that checks hasChanges() without having saved shows that the controller's
    // own action did the saving.
    Note *addNote(const QString &title, const QString &content)
    {
        auto *note = new Note(title, content, std::nullopt);
        context()->insert(note);
        return note;
    }

    // A note with one checklist line per title and one task record per line.
    Note *addNoteWithTasks(const QStringList &titles)
    {
        // Each line ends in a newline, so the titles a and b give "- [ ] a\n- [ ] b\n". Tests that
        // compare the whole content after a tick rely on exactly this form.
        QString content;
        for (const QString &title : titles)
            content += QStringLiteral("- [ ] ") + title + QLatin1Char('\n');
        Note *note = addNote(QStringLiteral("Tasks"), content);
        // The last argument is the zero-based number of the task's line in the note. The index of
        // the title serves, because the content above holds nothing but one line per title; text
        // put before the checklist would shift the two apart.
        for (qsizetype i = 0; i < titles.size(); ++i)
            note->appendToTasks(new NoteTask(titles.at(i), QString(), std::nullopt, i));
        context()->insert(note);
        for (NoteTask *task : note->tasks())
            context()->insert(task);
        return note;
    }

    // Inserts the event without saving it. The first argument is built from the title, so events
    // of one test should have different titles to differ there as well.
    CalendarEvent *addEvent(const QString &title, const QDateTime &start, const QDateTime &end)
    {
        auto *event = new CalendarEvent(QStringLiteral("g-") + title, title, std::nullopt, Date::fromDateTime(start),
                                        Date::fromDateTime(end), std::nullopt, std::nullopt);
        context()->insert(event);
        return event;
    }

    // Keeps the order of the list, so a comparison of the result checks the order of the tasks as
    // well as which ones are there.
    static QStringList titles(const QList<NoteTask *> &tasks)
    {
        QStringList out;
        for (const NoteTask *task : tasks)
            out.append(task->title());
        return out;
    }

    // Gives the first task whose whole title matches, markers such as @p(low) included, or null.
    // Callers use the result without a check, so they must ask for a title they have put into the
    // note; with equal titles the later ones cannot be reached.
    NoteTask *taskTitled(Note *note, const QString &title) const
    {
        for (NoteTask *task : note->tasks()) {
            if (task->title() == title)
                return task;
        }
        return nullptr;
    }

private Q_SLOTS:
    // The test object lives through all runs, so the count has to be zeroed by hand, while
    // everything else starts afresh with the fixture. The observer must be registered again each
    // time because the bus is new as well.
    void init()
    {
        m_f = std::make_unique<MenuBarFixture>();
        m_closeRequests = 0;
        m_f->bus->observe(NotificationName::CloseMenuBarPopover, m_f->bus.get(),
                          [this](const QVariantMap &) { ++m_closeRequests; });
    }

    // Without this the old fixture would live until init() assigns the new one, and since the new
    // one is built before the assignment, two stores would exist at once for a moment.
    void cleanup() { m_f.reset(); }

    // ---- tasks

    void showsTheFirstFiveOpenTasksInStoreOrder()
    {
        Note *note =
            addNoteWithTasks({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d"),
                              QStringLiteral("e"), QStringLiteral("f"), QStringLiteral("g")});
        // The record is changed directly, not through the controller, so b does not count as just
        // ticked and gets no place at the end. Of seven tasks six stay open; the panel takes five,
        // so f moves up and g is left out.
        taskTitled(note, QStringLiteral("b"))->toggleCompletion();
        QCOMPARE(titles(m_f->controller->displayedTasks()), QStringList({"a", "c", "d", "e", "f"}));
    }

    void aTickStaysLastForTwoSecondsThenLeaves()
    {
        Note *note = addNoteWithTasks(
            {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d"), QStringLiteral("e")});
        NoteTask *b = taskTitled(note, QStringLiteral("b"));
        // A tick through the controller does the whole work in one call: it completes the record,
        // rewrites the note's line, saves, and remembers the task as just ticked. The checks below
        // take these one by one before any time passes.
        m_f->controller->handleTaskCompletion(b);

        QVERIFY(b->isCompleted());
        QVERIFY(!context()->hasChanges());
        QVERIFY(m_f->controller->isJustCompleted(b));
        // The four open tasks come first and b takes the fifth place, although its line is still
        // the second in the note. The tick also leaves the panel open, hence the zero close
        // requests below.
        QCOMPARE(titles(m_f->controller->displayedTasks()), QStringList({"a", "c", "d", "e", "b"}));
        QCOMPARE(note->content(), QStringLiteral("- [ ] a\n- [x] b\n- [ ] c\n- [ ] d\n- [ ] e\n"));
        QCOMPARE(m_closeRequests, 0);

        // Looks at both sides of the deadline: one millisecond early the task must still be
        // listed, and the next millisecond must remove it.
        m_f->queue->advance(MenuBarController::kForgetCompletedTaskDelayMs - 1);
        QCOMPARE(titles(m_f->controller->displayedTasks()), QStringList({"a", "c", "d", "e", "b"}));
        m_f->queue->advance(1);
        QCOMPARE(titles(m_f->controller->displayedTasks()), QStringList({"a", "c", "d", "e"}));
    }

    // Just-ticked tasks stand after the open ones, so five open tasks leave them no room.
    void aTickBehindFiveOpenTasksIsNotShown()
    {
        // Ticking a leaves b to f open, which fill the five places exactly. With one task fewer,
        // as in the test above, the ticked one would still be seen.
        Note *note = addNoteWithTasks({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"),
                                       QStringLiteral("d"), QStringLiteral("e"), QStringLiteral("f")});
        m_f->controller->handleTaskCompletion(taskTitled(note, QStringLiteral("a")));
        QCOMPARE(titles(m_f->controller->displayedTasks()), QStringList({"b", "c", "d", "e", "f"}));
    }

    // A note the assistant's tools write has task records of its new lines at once, in the panel and to be
    // ticked there: no record of a line that went, none missing, and a tick changes the note's line.
    void aNoteTheAssistantWritesHasItsTasksAtOnce_data()
    {
        QTest::addColumn<QString>("tool");
        QTest::addColumn<bool>("selected"); // the note with the old lines is the open one
        QTest::addColumn<QVariantMap>("arguments");
        QTest::addColumn<QStringList>("expected");
        // The middle line is already ticked, so no row that writes these lines may list "done b"
        // in the panel, while both of its neighbours must appear there.
        const QString lines = QStringLiteral("- [ ] new a\n- [x] done b\n- [ ] new c");
        QTest::newRow("another note rewritten")
            << "replace_other_note_content" << false << QVariantMap{{"title", "Tasks"}, {"new_content", lines}}
            << QStringList{"new a", "new c"};
        QTest::newRow("the open note rewritten")
            << "replace_note_content" << true << QVariantMap{{"new_content", lines}} << QStringList{"new a", "new c"};
        QTest::newRow("added to the open note") << "append_to_note" << true << QVariantMap{{"content", "- [ ] new c"}}
                                                << QStringList{"old a", "old b", "new c"};
        // The new note adds its tasks to those of the old one, so the old titles come first and
        // the two open new ones follow. The rewriting rows above lose the old titles, since their
        // lines are gone.
        QTest::newRow("a new note") << "create_note" << false << QVariantMap{{"title", "Made"}, {"content", lines}}
                                    << QStringList{"old a", "old b", "new a", "new c"};
        QTest::newRow("a task with no note open")
            << "create_task" << false << QVariantMap{{"title", "new c"}} << QStringList{"old a", "old b", "new c"};
    }
    void aNoteTheAssistantWritesHasItsTasksAtOnce()
    {
        QFETCH(QString, tool);
        QFETCH(bool, selected);
        QFETCH(QVariantMap, arguments);
        QFETCH(QStringList, expected);
        Note *old = addNoteWithTasks({QStringLiteral("old a"), QStringLiteral("old b")});
        // The old lines and their records are stored before the tool runs, so the tool meets a
        // settled note and hasChanges() at the end speaks only of the tool and the tick.
        QVERIFY(context()->save());
        // Tools that take no title work on the selected note, so the selection decides which note
        // is written. With none selected, the row for create_task shows that a task still finds a
        // note to stand in.
        m_f->appState->setSelectedNote(selected ? old : nullptr);
        ChatWorkspace workspace(context(), m_f->appState.get());
        FakeEmailOpener email;
        ToolExecutor executor(workspace, email);
        QHash<QString, QString> toolArguments;
        // The executor takes its arguments as strings. The table keeps them in a QVariantMap only
        // for short rows, and as all its values are strings, toString() loses nothing.
        for (auto it = arguments.cbegin(); it != arguments.cend(); ++it)
            toolArguments.insert(it.key(), it.value().toString());
        QStringList results;
        QCOMPARE(executor.execute(tool, toolArguments, results), ToolOutcome::Changed);

        QCOMPARE(titles(m_f->controller->displayedTasks()), expected);
        // In every row the last task shown is "new c", which the tool wrote. Its owner is
        // therefore the written note, whether that is the old one or one the tool made, and the
        // test need not know which.
        NoteTask *last = nullptr;
        for (NoteTask *task : m_f->controller->displayedTasks())
            last = task;
        QVERIFY(last);
        auto *written = qobject_cast<Note *>(last->owner());
        QVERIFY(written);
        for (NoteTask *task : written->tasks()) // every record stands for a line of the note
            QVERIFY2(written->content().contains(task->title()), qPrintable(task->title()));
        // The tick must find the line that belongs to the new record, so this fails if the record
        // was made with a title or position that does not fit the text. The result has to read "-
        // [x] new c".
        m_f->controller->handleTaskCompletion(last);
        QVERIFY2(written->content().contains(QStringLiteral("- [x] ") + expected.last()),
                 qPrintable(written->content()));
        QVERIFY(!context()->hasChanges());
    }

    void aSecondTickWithinTheTimeReopensForGood()
    {
        Note *note = addNoteWithTasks({QStringLiteral("a"), QStringLiteral("b")});
        NoteTask *a = taskTitled(note, QStringLiteral("a"));
        m_f->controller->handleTaskCompletion(a);
        m_f->queue->advance(1000);
        // The second tick falls inside the time the first one is remembered, so it reopens the
        // task and puts the box in the note's line back.
        m_f->controller->handleTaskCompletion(a);
        QVERIFY(!a->isCompleted());
        QCOMPARE(note->content(), QStringLiteral("- [ ] a\n- [ ] b\n"));
        // The task is open again but still remembered from the first tick, so it keeps its place
        // behind b until that time is over. It does not jump back under the pointer.
        QCOMPARE(titles(m_f->controller->displayedTasks()), QStringList({"b", "a"}));

        m_f->queue->advance(1000); // the first tick is forgotten
        QVERIFY(!m_f->controller->isJustCompleted(a));
        QCOMPARE(titles(m_f->controller->displayedTasks()), QStringList({"a", "b"}));
        // Well past any delay the second tick could have started, the list is unchanged: reopening
        // leaves nothing behind that would later remove or move the task.
        m_f->queue->advance(5000);
        QCOMPARE(titles(m_f->controller->displayedTasks()), QStringList({"a", "b"}));
    }

    void aTaskCompletedElsewhereLeavesAtOnce()
    {
        Note *note = addNoteWithTasks({QStringLiteral("a"), QStringLiteral("b")});
        // The record changes here without a call to the controller, so the signal is what tells a
        // view to read displayedTasks() again. Only its arrival is checked, not how often it
        // comes.
        QSignalSpy changed(m_f->controller.get(), &MenuBarController::listsChanged);
        taskTitled(note, QStringLiteral("a"))->toggleCompletion();
        QVERIFY(!changed.isEmpty());
        QCOMPARE(titles(m_f->controller->displayedTasks()), QStringList({"b"}));
    }

    // A tick in the all-tasks view or on the home screen's card goes through the line's writer: the record
    // follows in the same save, and the panel drops the task at once.
    void aTaskTickedInAnotherViewLeavesThePanel()
    {
        // The marker is part of the record's title, so the title equals the text after the
        // checkbox. Lookups in this test need the full string for that reason.
        Note *note = addNoteWithTasks({QStringLiteral("sweep attic @p(low)"), QStringLiteral("b")});
        QVERIFY(context()->save());
        QCOMPARE(titles(m_f->controller->displayedTasks()), QStringList({"sweep attic @p(low)", "b"}));
        // The line is parsed from its text, its number 0 and the note's id, as another view would
        // hold it. The result is optional because a line that is no task gives none.
        const std::optional<ParsedTask> line =
            ParsedTask::parseLine(QStringLiteral("- [ ] sweep attic @p(low)"), 0, note->id());
        QVERIFY(line);
        ParsedTask::setCompleted(true, *line, note, context());
        QCOMPARE(note->content(), QStringLiteral("- [x] sweep attic @p(low)\n- [ ] b\n"));
        QVERIFY(taskTitled(note, QStringLiteral("sweep attic @p(low)"))->isCompleted());
        QVERIFY(!context()->hasChanges());
        QCOMPARE(titles(m_f->controller->displayedTasks()), QStringList({"b"}));

        // The value was parsed while the box was empty and is used again now that the note's line
        // reads "- [x]". The writer must therefore find the line whatever its box says. The
        // reopened task goes straight back to the first place, with no waiting time as after a
        // tick in the panel.
        ParsedTask::setCompleted(false, *line, note, context());
        QVERIFY(!taskTitled(note, QStringLiteral("sweep attic @p(low)"))->isCompleted());
        QCOMPARE(titles(m_f->controller->displayedTasks()), QStringList({"sweep attic @p(low)", "b"}));
    }

    void theTickRewritesTheNotesLine_data()
    {
        QTest::addColumn<QString>("content");
        QTest::addColumn<qint64>("position");
        QTest::addColumn<QString>("expected");
        QTest::newRow("at its position") << QStringLiteral("Intro\n- [ ] call\n- [ ] call\n") << qint64(2)
                                         << QStringLiteral("Intro\n- [ ] call\n- [x] call\n");
        QTest::newRow("moved: first with the title")
            << QStringLiteral("- [ ] other\n\n- [ ] call\n- [ ] call\n") << qint64(0)
            << QStringLiteral("- [ ] other\n\n- [x] call\n- [ ] call\n");
        QTest::newRow("markers kept") << QStringLiteral("- [ ] call @due(2026-12-24)\n") << qint64(0)
                                      << QStringLiteral("- [x] call @due(2026-12-24)\n");
        // A record whose line is gone must not tick some other line, so the text stays as it is.
        // The record itself is completed all the same, as the last check of the test demands for
        // every row.
        QTest::newRow("no such line: the note stays")
            << QStringLiteral("- [ ] something else\n") << qint64(0) << QStringLiteral("- [ ] something else\n");
    }
    void theTickRewritesTheNotesLine()
    {
        QFETCH(QString, content);
        QFETCH(qint64, position);
        QFETCH(QString, expected);
        Note *note = addNote(QStringLiteral("Calls"), content);
        // The record's title has to carry the marker when the line does, since it is compared with
        // the line's text; without it the row with @due would look like one whose line is missing.
        const QString title =
            content.contains(u"@due") ? QStringLiteral("call @due(2026-12-24)") : QStringLiteral("call");
        auto *task = new NoteTask(title, QString(), std::nullopt, position);
        note->appendToTasks(task);
        context()->insert(task);

        m_f->controller->handleTaskCompletion(task);
        QCOMPARE(note->content(), expected);
        QVERIFY(task->isCompleted());
    }

    // ---- events

    void todaysEvents_data()
    {
        QTest::addColumn<QList<int>>("startHours"); // from today's midnight
        QTest::addColumn<QList<int>>("lengthHours");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("today") << QList<int>{10} << QList<int>{1} << QStringList{"e0"};
        // Starts at 22:00 the day before and ends at 04:00 the day after, so it covers the whole
        // day and is still left out: the start decides which day an event belongs to.
        QTest::newRow("started yesterday, still running") << QList<int>{-2} << QList<int>{30} << QStringList{};
        QTest::newRow("tomorrow") << QList<int>{25} << QList<int>{1} << QStringList{};
        // Inserted in the order 15, 9, 12 and 10 o'clock. Sorted by start they are e1, e3, e2 and
        // e0, and the limit of three drops e0.
        QTest::newRow("four today: the three earliest")
            << QList<int>{15, 9, 12, 10} << QList<int>{1, 1, 1, 1} << QStringList{"e1", "e3", "e2"};
    }
    void todaysEvents()
    {
        QFETCH(QList<int>, startHours);
        QFETCH(QList<int>, lengthHours);
        QFETCH(QStringList, expected);
        // The day is passed to the controller instead of being read from the clock, so the result
        // does not depend on when the test runs.
        const QDate today(2026, 12, 12);
        const QDateTime midnight(today, QTime(0, 0));
        for (qsizetype i = 0; i < startHours.size(); ++i) {
            const QDateTime start = midnight.addSecs(startHours.at(i) * 3600);
            addEvent(QStringLiteral("e%1").arg(i), start, start.addSecs(lengthHours.at(i) * 3600));
        }
        QStringList shown;
        for (const CalendarEvent *event : m_f->controller->todayEvents(today))
            shown.append(event->title());
        QCOMPARE(shown, expected);
    }

    // ---- sections

    void sectionsAndTheirDividers_data()
    {
        using S = MenuBarController::Section;
        using E = MenuBarController::SectionEntry;
        QTest::addColumn<bool>("events");
        QTest::addColumn<bool>("tasks");
        QTest::addColumn<bool>("notes");
        // The flag of an entry says whether a divider stands above the section. The first section
        // shown has none, whichever it is: pending tasks get a divider after today's events but
        // not when they open the list.
        QTest::addColumn<QList<E>>("expected");
        QTest::newRow("nothing") << false << false << false << QList<E>{};
        QTest::newRow("notes only") << false << false << true << QList<E>{{S::RecentNotes, false}};
        QTest::newRow("events and notes")
            << true << false << true << QList<E>{{S::Today, false}, {S::RecentNotes, true}};
        QTest::newRow("tasks and their note")
            << false << true << true << QList<E>{{S::PendingTasks, false}, {S::RecentNotes, true}};
        QTest::newRow("everything") << true << true << true
                                    << QList<E>{{S::Today, false}, {S::PendingTasks, true}, {S::RecentNotes, true}};
    }
    void sectionsAndTheirDividers()
    {
        QFETCH(bool, events);
        QFETCH(bool, tasks);
        QFETCH(bool, notes);
        using E = MenuBarController::SectionEntry;
        QFETCH(QList<E>, expected);
        const QDate today(2026, 12, 12);
        if (events)
            addEvent(QStringLiteral("standup"), QDateTime(today, QTime(9, 0)), QDateTime(today, QTime(9, 15)));
        if (tasks)
            addNoteWithTasks({QStringLiteral("a")}); // a task always has its note
        // Rows with tasks already have a note through addNoteWithTasks(), so a plain one is added
        // only when there are no tasks. A row that sets tasks must therefore set notes too, or its
        // expected list would lack the section that appears anyway.
        if (notes && !tasks)
            addNote(QStringLiteral("Plain"), QString());
        QCOMPARE(m_f->controller->sections(today), expected);
    }

    // ---- stop and save

    void stopAndSaveWritesTheTranscriptIntoItsNote_data()
    {
        QTest::addColumn<QString>("content");
        QTest::addColumn<QString>("transcript");
        QTest::addColumn<QString>("expected"); // kStartedAt stands for the block's heading
        QTest::newRow("without the marker")
            << QStringLiteral("Agenda") << QStringLiteral("We agreed.")
            << QStringLiteral("Agenda\n\n<!-- TRANSCRIPTIONS -->\n\n### started\nWe agreed.");
        // The new block goes directly below the marker and above the older one, so the transcripts
        // read from newest to oldest and no second marker is written.
        QTest::newRow("with the marker and an older transcript")
            << QStringLiteral("Agenda\n\n<!-- TRANSCRIPTIONS -->\n\n### 1 Dec\nOld.") << QStringLiteral("New.")
            << QStringLiteral("Agenda\n\n<!-- TRANSCRIPTIONS -->\n\n### started\nNew.\n\n### 1 Dec\nOld.");
        // What shared the marker's line stays apart from the new transcript.
        QTest::newRow("two markers: after the first")
            << QStringLiteral("<!-- TRANSCRIPTIONS -->x<!-- TRANSCRIPTIONS -->") << QStringLiteral("T")
            << QStringLiteral("<!-- TRANSCRIPTIONS -->\n\n### started\nT\n\nx<!-- TRANSCRIPTIONS -->");
        // A code block left open is closed first, so that the transcript is no code and the marker is found.
        QTest::newRow("a body ending in an open fence")
            << QStringLiteral("Agenda\n```\nlet a = 1;") << QStringLiteral("T")
            << QStringLiteral("Agenda\n```\nlet a = 1;\n```\n\n<!-- TRANSCRIPTIONS -->\n\n### started\nT");
        // A marker written in code is the code's text.
        QTest::newRow("the marker only in a code block")
            << QStringLiteral("```\n<!-- TRANSCRIPTIONS -->\n```") << QStringLiteral("T")
            << QStringLiteral("```\n<!-- TRANSCRIPTIONS -->\n```\n\n<!-- TRANSCRIPTIONS -->\n\n### started\nT");
        // The first marker belongs to the code block and is passed over; the new block goes below
        // the second one, which is the real marker. Searching the text for the first occurrence
        // alone would write into the code.
        QTest::newRow("a marker in a code block above the transcripts")
            << QStringLiteral("```\n<!-- TRANSCRIPTIONS -->\n```\n\n<!-- TRANSCRIPTIONS -->\n\n### 1 Dec\nOld.")
            << QStringLiteral("New.")
            << QStringLiteral(
                   "```\n<!-- TRANSCRIPTIONS -->\n```\n\n<!-- TRANSCRIPTIONS -->\n\n### started\nNew.\n\n### "
                   "1 Dec\nOld.");
    }
    void stopAndSaveWritesTheTranscriptIntoItsNote()
    {
        QFETCH(QString, content);
        QFETCH(QString, transcript);
        QFETCH(QString, expected);
        Note *note = addNote(QStringLiteral("Meeting"), content);
        context()->save();
        // A fixed time makes the heading predictable enough to check below. Its hour may be
        // written as 15 or 3 depending on the locale, so only the day 12 and the minutes 04 are
        // looked for.
        const Date started = Date::fromDateTime(QDateTime(QDate(2026, 12, 12), QTime(15, 4)));
        Transcription *transcription = m_f->engine->record(note, started);
        m_f->engine->setTranscript(transcript);
        // Both values are set to the opposite of what is expected at the end. Otherwise the checks
        // for a cleared recording flag and for a sidebar back on home would pass even if the
        // controller did nothing.
        m_f->appState->setIsRecordingTranscription(true);
        m_f->appState->setSidebarSelection(AppState::SidebarItem::tasks());

        m_f->controller->stopRecordingAndSave();

        const QString heading = DateTimeFormat::withSkeleton(started, QStringLiteral("dMMMjm"));
        QVERIFY(heading.contains(QStringLiteral("12")) && heading.contains(QStringLiteral("04")));
        QCOMPARE(note->content(), QString(expected).replace(kStartedAt, heading));
        // The panel under the editor lists the new transcript first.
        const std::optional<QString> transcripts = NoteBodyFormat::splitContent(note->content()).transcripts;
        // Reads the note back through the splitter, so it is not enough that the text looks right:
        // the marker must also be recognised, with the new block first in the part below it.
        QVERIFY(transcripts && transcripts->startsWith("### " + heading + "\n" + transcript));
        QVERIFY(!m_f->engine->isRecording());
        QVERIFY(!m_f->appState->isRecordingTranscription());
        QCOMPARE(note->transcriptions(), QList<Transcription *>{transcription});
        QCOMPARE(transcription->modelContext(), context());
        QVERIFY(!context()->hasChanges());
        QCOMPARE(m_f->appState->selectedNote(), note);
        QCOMPARE(m_f->appState->sidebarSelection(), AppState::SidebarItem::home());
        QCOMPARE(m_closeRequests, 1);
        QCOMPARE(m_f->windows->calls, QStringList{"front"});
    }

    // A recording that recognised no word (the engine was fed nothing, or only
    // blanks) keeps no transcript: stop and save, quitting and a Ctrl+R
    // recording leave the note as it was (the Ctrl+R note stays), add no
    // record, select nothing and open no window; each says why on the desktop
    // and in the log, quitting before the application ends.
    void aRecordingThatHeardNothingSavesNothing_data()
    {
        QTest::addColumn<QString>("ending");
        QTest::addColumn<QString>("heard");
        QTest::newRow("stop and save, silence") << "stop" << QString();
        QTest::newRow("stop and save, blanks") << "stop" << QStringLiteral("  \t ");
        QTest::newRow("quit, silence") << "quit" << QString();
        QTest::newRow("Ctrl+R note, stop and save") << "ctrlR" << QString();
    }
    void aRecordingThatHeardNothingSavesNothing()
    {
        QFETCH(QString, ending);
        QFETCH(QString, heard);
        Note *note = nullptr;
        if (ending == u"ctrlR") {
            // Takes the whole way of the shortcut: the note is created after the first delay and
            // the flag that asks for a recording is set after the second, so both have to pass
            // before the note can be read from the selection.
            m_f->bus->post(NotificationName::TriggerNewTranscription);
            m_f->queue->advance(MenuBarController::kNewTranscriptionDelayMs
                                + MenuBarController::kAutoTranscriptionDelayMs);
            note = m_f->appState->selectedNote();
            QVERIFY(note && m_f->appState->pendingAutoTranscription());
            // The assistant panel answers the flag: it records into the selected note.
            m_f->appState->setPendingAutoTranscription(false);
            // Removes the traces of the preparation, which selected the note, raised the window
            // and closed the panel. The common checks below expect no selection, no window call
            // and exactly one close request from the ending itself.
            m_f->appState->setSelectedNote(nullptr);
            m_f->windows->calls.clear();
            m_closeRequests = 0;
        } else {
            note = addNote(QStringLiteral("Meeting"), QStringLiteral("Agenda"));
        }
        QVERIFY(context()->save());
        const QString content = note->content();
        // An equal text would not reveal a note that was written again with the same content; the
        // unchanged time of its last update does.
        const Date updated = note->updatedAt();
        Transcription *transcription = m_f->engine->record(note);
        if (!heard.isEmpty())
            m_f->engine->feedText(heard);
        m_f->appState->setIsRecordingTranscription(true);

        // A message announced this way must arrive, or Qt Test fails the run. These calls
        // therefore check the log lines and do not merely silence them.
        QTest::ignoreMessage(QtInfoMsg, "The recording heard nothing: it has no transcript");
        if (ending == u"quit") {
            QTest::ignoreMessage(QtInfoMsg,
                                 "Quit while recording: the recording heard nothing, so no transcript was saved");
            m_f->controller->quitApplication();
        } else {
            QTest::ignoreMessage(QtInfoMsg, "Stop and save: the recording heard nothing, so no transcript was saved");
            m_f->controller->stopRecordingAndSave();
        }
        QVERIFY(!m_f->engine->isRecording());
        QCOMPARE(transcription->content(), QString()); // not the live text's waiting line
        // A record without a context was never put into the store, which the empty fetch below
        // confirms from the other side.
        QVERIFY(!transcription->modelContext());
        QCOMPARE(context()->fetch<Note>(), QList<Note *>{note});
        QCOMPARE(note->content(), content);
        QCOMPARE(note->updatedAt(), updated);
        QVERIFY(note->transcriptions().isEmpty());
        QVERIFY(context()->fetch<Transcription>().isEmpty());
        QVERIFY(!context()->hasChanges());
        QVERIFY(!m_f->appState->isRecordingTranscription());
        QCOMPARE(m_f->appState->selectedNote(), nullptr);
        QCOMPARE(m_closeRequests, 1);
        QVERIFY(m_f->windows->calls.isEmpty()); // quitting waits for the notice
        const QList<QStringList> told{
            {qtTrId("transcription.nothingHeard.title"), qtTrId("transcription.nothingHeard.message")}};
        QCOMPARE(m_f->notices, told);
        if (ending == u"quit") {
            // Calling the stored function plays the desktop reporting that the notice was shown.
            // Only then may the application be told to quit.
            m_f->noticesShown.constFirst()();
            QCOMPARE(m_f->windows->calls, QStringList{"quit"});
            return;
        }
        // A stop with no recording says nothing.
        m_f->controller->stopRecordingAndSave();
        QCOMPARE(m_f->notices.size(), 1);
    }

    // Quitting after a recording that heard nothing ends the application once
    // the desktop has shown the notice, or after a while without an answer;
    // the application ends once.
    void quittingTellsNothingHeardBeforeTheEnd_data()
    {
        QTest::addColumn<bool>("answered"); // else the desktop never answers
        QTest::newRow("the desktop shows it") << true;
        QTest::newRow("the desktop does not answer") << false;
    }
    void quittingTellsNothingHeardBeforeTheEnd()
    {
        QFETCH(bool, answered);
        Note *note = addNote(QStringLiteral("Meeting"), QString());
        m_f->engine->record(note);
        // Gives the quit something to stop, so that the check below can show that listening ends
        // at once and does not wait for the notice.
        m_f->monitor->startMonitoring();
        m_f->controller->quitApplication();
        QCOMPARE(m_f->notices.size(), 1);
        QVERIFY(m_f->noticesShown.constFirst());
        QVERIFY(!m_f->monitor->isMonitoring());
        // One millisecond before the longest wait nothing has ended yet. From here either the
        // desktop's answer or the last millisecond brings the end, and the later of the two must
        // not cause a second quit.
        m_f->queue->advance(MenuBarController::kQuitNoticeWaitMs - 1);
        QVERIFY(m_f->windows->calls.isEmpty());
        if (answered)
            m_f->noticesShown.constFirst()();
        else
            m_f->queue->advance(1);
        QCOMPARE(m_f->windows->calls, QStringList{"quit"});
        // The other end of the wait comes too, and changes nothing.
        if (answered)
            m_f->queue->advance(1);
        else
            m_f->noticesShown.constFirst()();
        QCOMPARE(m_f->windows->calls, QStringList{"quit"});
        QCOMPARE(m_f->notices.size(), 1);
    }

    // A quit asked for again while the notice waits ends the application at once, and only once.
    void aSecondQuitDoesNotWaitForTheNotice()
    {
        m_f->engine->record(addNote(QStringLiteral("Meeting"), QString()));
        m_f->controller->quitApplication();
        QVERIFY(m_f->windows->calls.isEmpty());
        m_f->controller->quitApplication();
        QCOMPARE(m_f->windows->calls, QStringList{"quit"});
        // Both things that could still end the application come late: the desktop's answer and the
        // end of the wait. Neither may add another quit to the one the second request made.
        m_f->noticesShown.constFirst()();
        m_f->queue->advance(MenuBarController::kQuitNoticeWaitMs);
        QCOMPARE(m_f->windows->calls, QStringList{"quit"});
        QCOMPARE(m_f->notices.size(), 1);
    }

    void aTranscriptWhoseNoteWasDeletedGoesIntoANewNote_data()
    {
        QTest::addColumn<bool>("removedFromStore"); // else only marked as recently deleted
        QTest::newRow("deleted") << true;
        QTest::newRow("recently deleted") << false;
    }
    void aTranscriptWhoseNoteWasDeletedGoesIntoANewNote()
    {
        QFETCH(bool, removedFromStore);
        Note *note = addNote(QStringLiteral("Meeting"), QStringLiteral("Agenda"));
        context()->save();
        // The id is copied first, because the note may not be read any more once it has been
        // removed and saved. For the same reason the note's content is checked at the end only in
        // the row that keeps it in the store.
        const QUuid deletedId = note->id();
        const Date started = Date::now();
        m_f->engine->record(note, started);
        m_f->engine->setTranscript(QStringLiteral("Kept."));
        if (removedFromStore) {
            context()->remove(note);
            context()->save();
        } else {
            // The note itself stays in the store with its text; only its id is marked. The
            // controller has to consult these ids, as finding the note alone would lead it to
            // write into a note the user has thrown away.
            m_f->appState->insertRecentlyDeletedNoteId(deletedId);
        }

        m_f->controller->stopRecordingAndSave();
        Note *selected = m_f->appState->selectedNote();
        QVERIFY(selected);
        QVERIFY(selected->id() != deletedId);
        QCOMPARE(selected->title(), qtTrId("note.new"));
        // The new note has an empty body, so its content starts with the blank line that otherwise
        // separates the body from the marker.
        QCOMPARE(selected->content(),
                 QStringLiteral("\n\n<!-- TRANSCRIPTIONS -->\n\n### ")
                     + DateTimeFormat::withSkeleton(started, QStringLiteral("dMMMjm")) + QStringLiteral("\nKept."));
        QCOMPARE(selected->transcriptions().size(), 1);
        QVERIFY(!context()->hasChanges());
        if (!removedFromStore)
            QCOMPARE(note->content(), QStringLiteral("Agenda"));
    }

    void quitWhileRecordingKeepsTheTranscript_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("bodyAbove"); // the body as it stands above the marker
        QTest::newRow("plain") << QStringLiteral("Agenda") << QStringLiteral("Agenda");
        QTest::newRow("an open fence") << QStringLiteral("Agenda\n```\ncode")
                                       << QStringLiteral("Agenda\n```\ncode\n```");
        QTest::newRow("a marker in a code block") << QStringLiteral("```\n<!-- TRANSCRIPTIONS -->\n```")
                                                  << QStringLiteral("```\n<!-- TRANSCRIPTIONS -->\n```");
    }
    void quitWhileRecordingKeepsTheTranscript()
    {
        QFETCH(QString, body);
        QFETCH(QString, bodyAbove);
        Note *note = addNote(QStringLiteral("Meeting"), body);
        context()->save();
        const Date started = Date::now();
        m_f->engine->record(note, started);
        m_f->engine->setTranscript(QStringLiteral("Last words."));
        m_f->monitor->startMonitoring();

        m_f->controller->quitApplication();
        QVERIFY(!m_f->engine->isRecording());
        const QString block = QStringLiteral("### ") + DateTimeFormat::withSkeleton(started, QStringLiteral("dMMMjm"))
            + QStringLiteral("\nLast words.");
        QCOMPARE(note->content(), bodyAbove + QStringLiteral("\n\n<!-- TRANSCRIPTIONS -->\n\n") + block);
        // Shows that the marker was written where the splitter recognises it. In the row with an
        // open fence this needs the closing fence first, or marker and transcript would count as
        // code.
        QCOMPARE(NoteBodyFormat::splitContent(note->content()).transcripts, std::optional<QString>(block));
        QVERIFY(!context()->hasChanges());
        QVERIFY(!m_f->monitor->isMonitoring());
        QCOMPARE(m_f->windows->calls, QStringList{"quit"});
        QCOMPARE(m_f->appState->selectedNote(), nullptr);
    }

    // A locked note takes a transcript, from stop and save or at quit, only into its sealed body: an open one
    // into its draft, sealed at once, with no copy of the words readable in any file (its record keeps none); a
    // closed one is left as it was, and a new note holds the transcript.
    void aLockedNoteTakesTheTranscriptOnlySealed_data()
    {
        QTest::addColumn<bool>("quit"); // else stop and save
        QTest::addColumn<bool>("open");
        QTest::newRow("stop and save, open") << false << true;
        QTest::newRow("stop and save, closed") << false << false;
        QTest::newRow("quit, open") << true << true;
        QTest::newRow("quit, closed") << true << false;
    }
    void aLockedNoteTakesTheTranscriptOnlySealed()
    {
        QFETCH(bool, quit);
        QFETCH(bool, open);
        // This service is shared by the whole process and is not part of the fixture, so what it
        // holds open outlives a run. The last line of the test closes the note again for that
        // reason.
        NoteLockService &lock = NoteLockService::shared();
        const QString pin = QStringLiteral("482916");
        Note *note = addNote(QStringLiteral("Meeting"), QStringLiteral("Agenda"));
        QVERIFY(lock.enableLock(note, pin));
        context()->save();
        const Date started = Date::now();
        Transcription *transcription = m_f->engine->record(note, started);
        // An unusual made-up word, so that the search through the store's files can hit nothing
        // but a copy of the transcript.
        const QString secret = QStringLiteral("Zanzibarquokka");
        m_f->engine->setTranscript(secret);
        // Enabling the lock leaves the note open, so the open rows need no further step. Closing
        // it only now, after the recording has begun, is the case of a note locked while its
        // meeting is still running.
        if (!open)
            lock.relock(note);
        // Kept to show that a closed note is left alone to the byte. Sealing the same text again
        // could give other bytes, so comparing the unlocked text would not be enough.
        const std::optional<QByteArray> sealed = note->encryptedContent();

        if (quit)
            m_f->controller->quitApplication();
        else
            m_f->controller->stopRecordingAndSave();
        const QString block = QStringLiteral("### ") + DateTimeFormat::withSkeleton(started, QStringLiteral("dMMMjm"))
            + QLatin1Char('\n') + secret;
        QCOMPARE(note->content(), QString());
        QVERIFY(!context()->hasChanges());
        // A second service has no note open and knows no draft, so unlocking must go by the note's
        // sealed body. This proves that the transcript was sealed at once and does not live only
        // in the shared service's memory.
        NoteLockService afterRestart;
        QVERIFY(afterRestart.unlock(note, pin));
        Note *holder = note;
        if (open) {
            const QString draft = QStringLiteral("Agenda\n\n<!-- TRANSCRIPTIONS -->\n\n") + block;
            QCOMPARE(afterRestart.draftText(note), draft);
            QCOMPARE(lock.draftText(note), draft);
            QCOMPARE(note->transcriptions(), QList<Transcription *>{transcription});
            QVERIFY(transcription->content().isEmpty());
            QVERIFY(!PlainTextOnDisk::anyFileHolds(m_f->store->root(), secret));
        } else {
            QCOMPARE(afterRestart.draftText(note), QStringLiteral("Agenda"));
            QCOMPARE(note->encryptedContent(), sealed);
            QVERIFY(note->transcriptions().isEmpty());
            const QList<Note *> notes = context()->fetch<Note>();
            QCOMPARE(notes.size(), 2);
            // The order of the fetched notes is not relied on: of the two, the one that is not the
            // locked note is the new one.
            holder = notes.at(notes.at(0) == note ? 1 : 0);
            QCOMPARE(holder->title(), qtTrId("note.new"));
            QCOMPARE(holder->content(), QStringLiteral("\n\n<!-- TRANSCRIPTIONS -->\n\n") + block);
            QCOMPARE(holder->transcriptions(), QList<Transcription *>{transcription});
        }
        // Stop and save shows the note that holds the transcript; quitting shows nothing.
        QCOMPARE(m_f->appState->selectedNote(), quit ? nullptr : holder);
        lock.relock(note);
    }

    void theDetectorAfterStopAndSave_data()
    {
        QTest::addColumn<bool>("listening");
        QTest::newRow("listening on") << true;
        QTest::newRow("listening off") << false;
    }
    void theDetectorAfterStopAndSave()
    {
        QFETCH(bool, listening);
        // Switching off first makes the next call a real change in the row that listens, so the
        // detector has to be started by the switch and cannot be running from before.
        m_f->controller->setListeningEnabled(false);
        m_f->controller->setListeningEnabled(listening);
        // The fallback value is the opposite of the expected one, so a preference that was never
        // written fails the comparison and does not pass by chance.
        QCOMPARE(m_f->preferences->boolValue(MenuBarController::kListeningKey, !listening), listening);
        QCOMPARE(m_f->monitor->isMonitoring(), listening);
        m_f->monitor->stopMonitoring(); // the recording took the audio
        ManualMainQueue detectorQueue;
        m_f->monitor->setMainQueue(&detectorQueue);
        // The queue is a local object while the monitor lives in the fixture, so the monitor must
        // let go of it before it is destroyed. The guard is declared after the queue and so runs
        // before the queue's end, also when a failed check leaves the test early.
        const auto restore = qScopeGuard([this] { m_f->monitor->setMainQueue(nullptr); });
        Note *note = addNote(QStringLiteral("Meeting"), QString());
        m_f->engine->record(note);
        m_f->engine->setTranscript(QString());
        m_f->controller->stopRecordingAndSave();
        detectorQueue.runPending(); // listening resumes on the next turn
        QCOMPARE(m_f->monitor->isMonitoring(), listening);
    }

    void theListeningSwitchDrivesTheDetector()
    {
        QSignalSpy changed(m_f->controller.get(), &MenuBarController::listeningEnabledChanged);
        // The fixture's preferences start empty, so this checks the default: listening counts as
        // enabled until the user switches it off. The two switches below then give one signal
        // each.
        QVERIFY(m_f->controller->listeningEnabled());
        m_f->controller->setListeningEnabled(false);
        QVERIFY(!m_f->monitor->isMonitoring());
        QVERIFY(!m_f->controller->listeningEnabled());
        m_f->controller->setListeningEnabled(true);
        QVERIFY(m_f->monitor->isMonitoring());
        QCOMPARE(changed.size(), 2);
    }

    // ---- new notes and transcriptions

    void triggerNewTranscriptionWhileRecordingStopsNothing()
    {
        Note *recording = addNote(QStringLiteral("Meeting"), QString());
        m_f->engine->record(recording);
        m_f->bus->post(NotificationName::TriggerNewTranscription);
        QCOMPARE(m_closeRequests, 1);
        QCOMPARE(m_f->windows->calls, QStringList{"front"});

        // The first delay brings only the new note, selected and in no folder. The request to
        // record follows after a second delay that starts then, which is why the flag is still off
        // at this point. The running recording keeps its own note throughout.
        m_f->queue->advance(MenuBarController::kNewTranscriptionDelayMs);
        QVERIFY(m_f->engine->isRecording());
        Note *created = m_f->appState->selectedNote();
        QVERIFY(created && created != recording);
        QCOMPARE(created->title(), qtTrId("note.new"));
        QVERIFY(!created->folderId());
        QVERIFY(!m_f->appState->pendingAutoTranscription());
        m_f->queue->advance(MenuBarController::kAutoTranscriptionDelayMs);
        QVERIFY(m_f->appState->pendingAutoTranscription());
        QCOMPARE(m_f->engine->recordingNote(), recording);
    }

    void theRecordButtonStopsOrRequestsARecording()
    {
        // With no recording running the button takes the same way as the shortcut for a new
        // transcription, so the same two delays have to pass before the request is set.
        m_f->controller->toggleTranscription();
        m_f->queue->advance(MenuBarController::kNewTranscriptionDelayMs + MenuBarController::kAutoTranscriptionDelayMs);
        Note *created = m_f->appState->selectedNote();
        QVERIFY(created);
        QVERIFY(m_f->appState->pendingAutoTranscription());
        QVERIFY(!m_f->engine->isRecording()); // the panel never starts the engine

        // The test plays the part that answers the request and starts the engine. The same button
        // now finds a recording running, so it stops it and saves the words into that note.
        m_f->engine->record(created);
        m_f->engine->setTranscript(QStringLiteral("Hello."));
        m_f->controller->toggleTranscription();
        QVERIFY(!m_f->engine->isRecording());
        QVERIFY(created->content().endsWith(QStringLiteral("\nHello.")));
    }

    void aRecentNoteStaysSelectedOnHome()
    {
        Note *note = addNote(QStringLiteral("Old"), QString());
        m_f->appState->setSidebarSelection(AppState::SidebarItem::tasks());
        // Turning to home clears the selection, as the main window does.
        connect(m_f->appState.get(), &AppState::sidebarSelectionChanged, this,
                [this] { m_f->appState->setSelectedNote(nullptr); });
        // The controller has to turn the sidebar to home before it selects the note. In the other
        // order the slot above would clear the selection it had just made.
        m_f->controller->openRecentNote(note);
        QCOMPARE(m_f->appState->selectedNote(), note);
        QCOMPARE(m_f->appState->sidebarSelection(), AppState::SidebarItem::home());
        QCOMPARE(m_closeRequests, 1);
        m_f->queue->advance(MenuBarController::kActivateDelayMs - 1);
        QCOMPARE(m_f->windows->calls, QStringList({"front"}));
        m_f->queue->advance(1);
        QCOMPARE(m_f->windows->calls, QStringList({"front", "activate"}));
        // Both delays count from the call to openRecentNote(), so only the difference between them
        // is left to pass before the focus follows.
        m_f->queue->advance(MenuBarController::kFocusDelayMs - MenuBarController::kActivateDelayMs);
        QCOMPARE(m_f->windows->calls, QStringList({"front", "activate", "focus"}));
    }

    void preferencesOpenAfterThePanelCloses()
    {
        m_f->controller->openPreferences();
        QCOMPARE(m_closeRequests, 1);
        m_f->queue->advance(MenuBarController::kSettingsDelayMs - 1);
        QVERIFY(!m_f->windows->calls.contains(QStringLiteral("settings")));
        m_f->queue->advance(1);
        QVERIFY(m_f->windows->calls.contains(QStringLiteral("settings")));
    }

    void anEventNoteOpensOnHome()
    {
        const QDateTime now = QDateTime::currentDateTime();
        CalendarEvent *event = addEvent(QStringLiteral("Review"), now, now.addSecs(3600));
        m_f->appState->setSidebarSelection(AppState::SidebarItem::tasks());
        // Clears the selection when the sidebar changes, as in the test for recent notes, so the
        // event's note must be selected after the switch to home. The sender dies with the
        // fixture, and the connection goes with it, so later runs are not affected.
        connect(m_f->appState.get(), &AppState::sidebarSelectionChanged, this,
                [this] { m_f->appState->setSelectedNote(nullptr); });
        m_f->controller->openEventNoteAndTranscribe(event);
        QVERIFY(event->linkedNote());
        QCOMPARE(m_f->appState->selectedNote(), event->linkedNote());
        QCOMPARE(m_f->appState->sidebarSelection(), AppState::SidebarItem::home());
        // The window is placed at once and then a second time after the application was activated,
        // so the repeated entry further down is expected and no duplicate to be removed.
        QCOMPARE(m_f->windows->calls, QStringList({"front", "rightThird"}));
        m_f->queue->advance(MenuBarController::kActivateDelayMs);
        QCOMPARE(m_f->windows->calls, QStringList({"front", "rightThird", "activate"}));
        m_f->queue->advance(MenuBarController::kPlaceWindowDelayMs - MenuBarController::kActivateDelayMs);
        QCOMPARE(m_f->windows->calls, QStringList({"front", "rightThird", "activate", "rightThird"}));
        m_f->queue->advance(MenuBarController::kMeetingRecordingDelayMs);
        QVERIFY(m_f->appState->pendingAutoTranscription());
    }

    // ---- the banner's excerpt

    void theExcerptIsTheTailOfTheLiveText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        const QString sixty(60, QLatin1Char('a'));
        const QString thumb = QStringLiteral("\U0001F44D\U0001F3FD"); // with a skin tone: one character
        // Three emoji held together by zero-width joiners: eight UTF-16 units that count as one
        // character. A cut between them would leave a different picture or a stray joiner.
        const QString family = QStringLiteral("\U0001F468\u200D\U0001F469\u200D\U0001F467");
        QTest::newRow("empty") << QString() << QString();
        QTest::newRow("60: whole") << sixty << sixty;
        QTest::newRow("61: cut") << QStringLiteral("b") + sixty << QStringLiteral("...") + sixty;
        // Makes 61 characters, so only the b goes and the thumb is kept as the first of the last
        // 60. Counted in UTF-16 units it would be 64, and keeping the last 60 of those would cut
        // the thumb apart, since it takes four.
        QTest::newRow("emoji at the cut")
            << QStringLiteral("b") + thumb + sixty.left(59) << QStringLiteral("...") + thumb + sixty.left(59);
        // The thumb is the 61st character from the end and has to disappear as a whole, skin tone
        // included.
        QTest::newRow("emoji just before the cut") << thumb + sixty << QStringLiteral("...") + sixty;
        QTest::newRow("joined emoji at the cut")
            << QStringLiteral("b") + family + sixty.left(59) << QStringLiteral("...") + family + sixty.left(59);
        // These are 480 UTF-16 units but just 60 characters, so nothing is cut and no dots are
        // added.
        QTest::newRow("60 emoji: whole") << family.repeated(60) << family.repeated(60);
        // Ten thousand characters in pairs of x and thumb; the last 60 are 30 pairs.
        QTest::newRow("long text of emoji")
            << QString(QStringLiteral("x") + thumb).repeated(5000)
            << QStringLiteral("...") + QString(QStringLiteral("x") + thumb).repeated(30);
        QTest::newRow("long text, emoji at the cut") << QString(100000, QLatin1Char('z')) + thumb + sixty.left(59)
                                                     << QStringLiteral("...") + thumb + sixty.left(59);
    }
    void theExcerptIsTheTailOfTheLiveText()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(LiveTextExcerpt::of(text), expected);
        // The panel shows the tail of whatever the engine shows as its live text.
        m_f->engine->feedText(text);
        // Compares with what the engine shows, not with the text that was fed in, because the two
        // need not be equal, for example when nothing was recognised yet.
        QCOMPARE(m_f->controller->liveTextExcerpt(), LiveTextExcerpt::of(m_f->engine->liveText()));
    }
};

// Runs on a core application without a window system, which is enough because the windows are only
// recorded. The class with Q_OBJECT is declared in this source file, so the generated moc code has
// to be included after it.
QTEST_GUILESS_MAIN(TestMenuBarController)
#include "tst_menubarcontroller.moc"
