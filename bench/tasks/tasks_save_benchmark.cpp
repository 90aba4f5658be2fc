// Saving a note that holds many task lines, as the note screen's autosave
// does: the task records brought in step with the lines, the live queries
// over notes and task records following (the sidebar's tasks badge, the
// tray's open tasks, the note list, the all-tasks view), then the store's
// save. The note holds N task lines between paragraphs, about 3 MB for
// 8,000; 100 other notes hold 20 task records each. Each round first
// changes the note's text as the editor writes it back (untimed, the
// context's own autosave included), then times the flush and the event-loop
// turns that follow it. Goal: a save of the 3 MB note with 8,000 tasks
// under 300 ms whatever changed, the figures of 2,000 tasks about a quarter.
#include "model/Note.h"
#include "model/NoteTask.h"
#include "model/QuilletSchema.h"
#include "note/NoteAutosave.h"
#include "note/NoteDetailController.h"
#include "note/NoteWorkRegistry.h"
#include "notelist/NoteListModel.h"
#include "platform/Preferences.h"
#include "platform/store/ModelContainer.h"
#include "platform/store/ModelContext.h"
#include "shell/AppState.h"
#include "sidebar/SidebarModel.h"
#include "tasks/AllTasks.h"
#include "tasks/NoteTaskSync.h"
#include "tray/MenuBarController.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

constexpr int kOtherNotes = 100;
constexpr int kTasksPerOtherNote = 20;
constexpr qsizetype kBytesPerTask = 375; // 3 MB for 8,000 tasks

// A paragraph of about length characters.
QString paragraph(int seed, qsizetype length)
{
    static const QString words = QStringLiteral(
        "We went through the supplier's answers and the open questions from last week, agreed on the next "
        "steps for the launch and wrote down who follows up on what before the review on Friday. ");
    QString text = QStringLiteral("Paragraph %1: ").arg(seed);
    while (text.size() < length)
        text += words;
    text.truncate(length);
    return text;
}

// tasks task lines, each followed by a paragraph; every third done, every
// fifth with a priority and every seventh with a due date. The titles end
// in the given word, so that another word rewords them all.
QString noteText(int tasks, QStringView word, bool lineAbove = false)
{
    QString text;
    text.reserve(tasks * kBytesPerTask + 64);
    if (lineAbove)
        text += QStringLiteral("A line added above every task\n");
    for (int i = 0; i < tasks; ++i) {
        QString task = QStringLiteral("- [%1] Call the supplier about order %2 %3")
                           .arg(i % 3 == 0 ? QChar(u'x') : QChar(u' '))
                           .arg(i)
                           .arg(word);
        if (i % 5 == 0)
            task += QStringLiteral(" @p(high)");
        if (i % 7 == 0)
            task += QStringLiteral(" @due(2026-05-%1)").arg(1 + i % 28, 2, 10, QChar(u'0'));
        text += task;
        text += u'\n';
        text += paragraph(i, kBytesPerTask - task.size() - 2);
        text += u'\n';
    }
    return text;
}

void settle()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

// A store, the app state, the views that follow the store while a note is
// open, and the note's screen logic wired as the note screen wires it.
class Workspace
{
public:
    explicit Workspace(int tasks)
    {
        qputenv("QUILLET_HOME", m_home.path().toUtf8());
        StoreError error;
        m_container = ModelContainer::create(
            QuilletSchema::schema(), ModelConfiguration{m_home.filePath(QStringLiteral("Quillet.store"))}, &error);
        m_preferences = std::make_unique<Preferences>(m_home.filePath(QStringLiteral("Quillet.conf")));
        m_state = std::make_unique<AppState>(*m_preferences);
        for (int n = 0; n < kOtherNotes; ++n) {
            auto *other = new Note(QStringLiteral("Other %1").arg(n), QString(), std::nullopt);
            QString content;
            for (int t = 0; t < kTasksPerOtherNote; ++t)
                content += QStringLiteral("- [ ] Other task %1\n").arg(t);
            other->setContent(content);
            context()->insert(other);
            NoteTaskSync::sync(*other, *context());
        }
        m_note = new Note(QStringLiteral("Supplier"), noteText(tasks, u"soon"), std::nullopt);
        context()->insert(m_note);
        NoteTaskSync::sync(*m_note, *context());
        context()->save();

        m_sidebar = std::make_unique<SidebarModel>(context(), m_state.get(), *m_preferences);
        m_tray = std::make_unique<MenuBarController>(context(), m_state.get(), nullptr);
        m_list = std::make_unique<NoteListModel>(context(), m_state.get());
        m_allTasks = std::make_unique<AllTasks>(context());
        m_work = std::make_unique<NoteWorkRegistry>(context(), m_state.get());
        m_autosave = std::make_unique<NoteAutosave>(m_note, context(), m_state.get());
        m_controller = std::make_unique<NoteDetailController>(m_note, context(), m_state.get(), m_autosave.get(),
                                                              nullptr, m_work.get());
        QObject::connect(m_autosave.get(), &NoteAutosave::aboutToSave, m_controller.get(),
                         &NoteDetailController::prepareSave);
        m_state->setSelectedNote(m_note);
        m_controller->editorDidAppear();
        m_autosave->editorDidAppear();
        settle();
        // The editor takes edits as the user's once it has been shown a moment.
        while (!m_autosave->isEditorReady())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }

    ~Workspace()
    {
        m_controller.reset();
        m_autosave.reset();
    }

    ModelContext *context() const { return m_container->mainContext(); }
    Note *note() const { return m_note; }
    const SidebarModel &sidebar() const { return *m_sidebar; }

    // The editor's write-back of a new text, and the context's autosave of it.
    void write(const QString &content)
    {
        m_note->setContent(content);
        settle();
    }

    void flush()
    {
        m_autosave->flushPendingSave();
        settle();
    }

private:
    QTemporaryDir m_home;
    std::unique_ptr<ModelContainer> m_container;
    std::unique_ptr<Preferences> m_preferences;
    std::unique_ptr<AppState> m_state;
    std::unique_ptr<SidebarModel> m_sidebar;
    std::unique_ptr<MenuBarController> m_tray;
    std::unique_ptr<NoteListModel> m_list;
    std::unique_ptr<AllTasks> m_allTasks;
    std::unique_ptr<NoteWorkRegistry> m_work;
    std::unique_ptr<NoteAutosave> m_autosave;
    std::unique_ptr<NoteDetailController> m_controller;
    Note *m_note = nullptr;
};

// Each round writes the next of the two texts (untimed), then times its save;
// the note starts with the tasks the word "soon" ends.
void alternatingSaves(benchmark::State &state, const QString (&texts)[2])
{
    const int tasks = int(state.range(0));
    Workspace workspace(tasks);
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        workspace.write(texts[round++ % 2]);
        state.ResumeTiming();
        workspace.flush();
    }
    state.counters["records"] = double(workspace.note()->tasks().size());
    state.counters["MB"] = double(workspace.note()->content().toUtf8().size()) / 1e6;
    state.counters["badge"] = double(workspace.sidebar().taskCounts().total);
}

// Every title reworded: each record goes and a new one comes (the first save
// after pasting the tasks in does the second half).
void BM_SaveRewordedTasks(benchmark::State &state)
{
    const int tasks = int(state.range(0));
    alternatingSaves(state, {noteText(tasks, u"today"), noteText(tasks, u"soon")});
}
BENCHMARK(BM_SaveRewordedTasks)->Arg(2000)->Arg(8000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(4);

// A line added above the tasks, then taken away again: every record moves.
void BM_SaveMovedTasks(benchmark::State &state)
{
    const int tasks = int(state.range(0));
    alternatingSaves(state, {noteText(tasks, u"soon", true), noteText(tasks, u"soon")});
}
BENCHMARK(BM_SaveMovedTasks)->Arg(2000)->Arg(8000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(4);

// One task ticked or unticked: the everyday save.
void BM_SaveOneTick(benchmark::State &state)
{
    const int tasks = int(state.range(0));
    QString ticked = noteText(tasks, u"soon");
    ticked[ticked.indexOf(QStringLiteral("- [ ] "), ticked.size() / 2) + 3] = u'x';
    alternatingSaves(state, {ticked, noteText(tasks, u"soon")});
}
BENCHMARK(BM_SaveOneTick)->Arg(2000)->Arg(8000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(6);

// Every task line removed at once, then put back (the paste of them all).
void BM_SaveRemovedAndRestoredTasks(benchmark::State &state)
{
    const int tasks = int(state.range(0));
    alternatingSaves(state, {paragraph(0, 200), noteText(tasks, u"soon")});
}
BENCHMARK(BM_SaveRemovedAndRestoredTasks)
    ->Arg(2000)
    ->Arg(8000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(4);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
