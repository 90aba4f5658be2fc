// The note screen as the user meets it, on the offscreen platform: the whole
// NoteDetailView with its header, autosave, task records and attachments.
// Goals: a keystroke in a note of everyday size under 50 µs of the screen's
// own work (the editor's layout and paint counted apart); the flush of a
// 5,000-line note with 500 checklist lines and 50 attachments under 10 ms
// for the task sync and orphan check, under 20 ms with the store's save; a
// 1 MB note open (first screen shown) under 300 ms; writing the text a note
// already holds re-renders nothing (the document's revision is counted).
#include "editor/NoteBodyFormat.h"
#include "editor/widgets/NotesEditorView.h"
#include "editor/widgets/RichTextEditor.h"
#include "model/Attachment.h"
#include "model/Note.h"
#include "model/QuilletSchema.h"
#include "note/NoteAutosave.h"
#include "note/NoteDetailController.h"
#include "note/NoteWorkRegistry.h"
#include "note/widgets/NoteDetailView.h"
#include "platform/Preferences.h"
#include "platform/locale/Translations.h"
#include "platform/store/ModelContainer.h"
#include "platform/store/ModelContext.h"
#include "shell/AppState.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QTextBlock>
#include <benchmark/benchmark.h>
#include <functional>
#include <memory>

namespace {

// lines lines of Markdown, every tenth a checklist line, with the attachments' markers spread in.
QString noteText(int lines, const QList<Attachment *> &attachments = {})
{
    QStringList text;
    text.reserve(lines);
    for (int i = 0; i < lines; ++i) {
        if (i % 10 == 0)
            text
                << QStringLiteral("- [%1] Task number %2 @p(high)").arg(i % 20 == 0 ? QChar(u'x') : QChar(u' ')).arg(i);
        else if (!attachments.isEmpty() && i % 100 == 5)
            text << NoteBodyFormat::attachmentMarker(attachments[(i / 100) % attachments.size()]->id());
        else
            text << QStringLiteral("Some **bold** words, `code` and a [link](https://example.org) on line %1").arg(i);
    }
    return text.join(u'\n');
}

void runEventLoopFor(int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

// A store, the app state and a note screen in a window of the usual size.
class Screen
{
public:
    Screen()
    {
        qputenv("QUILLET_HOME", m_home.path().toUtf8());
        StoreError error;
        m_container = ModelContainer::create(
            QuilletSchema::schema(), ModelConfiguration{m_home.filePath(QStringLiteral("Quillet.store"))}, &error);
        m_preferences = std::make_unique<Preferences>(m_home.filePath(QStringLiteral("Quillet.conf")));
        m_state = std::make_unique<AppState>(*m_preferences);
        m_work = std::make_unique<NoteWorkRegistry>(context(), m_state.get());
        m_screen = std::make_unique<NoteDetailView>(context(), m_state.get(), m_work.get());
        m_screen->resize(900, 800);
        m_screen->show();
    }
    ~Screen() { m_screen.reset(); }

    ModelContext *context() const { return m_container->mainContext(); }
    NoteDetailView *screen() const { return m_screen.get(); }

    Note *addNote(const QString &content, int attachmentCount = 0)
    {
        auto *note = new Note(QStringLiteral("Bench"), QString(), std::nullopt);
        context()->insert(note);
        QList<Attachment *> attachments;
        for (int i = 0; i < attachmentCount; ++i) {
            auto *attachment = new Attachment(QStringLiteral("file%1.pdf").arg(i), QStringLiteral("pdf"),
                                              QStringLiteral("application/pdf"), 1000 + i,
                                              QStringLiteral("Attachments/file%1.pdf").arg(i), AttachmentType::Pdf);
            context()->insert(attachment);
            note->appendToAttachments(attachment);
            attachments << attachment;
        }
        note->setContent(content.isNull() ? noteText(5000, attachments) : content);
        context()->save();
        return note;
    }

    // Shows note and waits until its editor takes edits as the user's.
    void open(Note *note)
    {
        m_state->setSelectedNote(note);
        m_screen->setNote(note);
        QCoreApplication::processEvents();
        runEventLoopFor(NoteAutosave::ReadyDelay + 50);
    }

    NotesEditorView *view() const { return m_screen->editor()->editorView(); }

private:
    QTemporaryDir m_home;
    std::unique_ptr<ModelContainer> m_container;
    std::unique_ptr<Preferences> m_preferences;
    std::unique_ptr<AppState> m_state;
    std::unique_ptr<NoteWorkRegistry> m_work;
    std::unique_ptr<NoteDetailView> m_screen;
};

void sendKey(QWidget *target, int key, const QString &text)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &release);
}

// A key typed into a note of 60 lines, then taken back with Backspace,
// each followed by the event loop's turn. "screen" runs with the note
// screen around the editor, "editor" with the bare editor: the difference
// is the screen's own share of a keystroke.
void keystrokes(benchmark::State &state, QWidget *target)
{
    bool type = true;
    for (auto _ : state) {
        if (type)
            sendKey(target, Qt::Key_A, QStringLiteral("a"));
        else
            sendKey(target, Qt::Key_Backspace, QString());
        QCoreApplication::processEvents();
        type = !type;
    }
    if (!type)
        sendKey(target, Qt::Key_Backspace, QString());
}

void placeCaret(NotesEditorView *view)
{
    QTextCursor caret = view->textCursor();
    caret.setPosition(view->document()->findBlockByNumber(30).position() + 10);
    view->setTextCursor(caret);
    view->setFocus();
    QCoreApplication::processEvents();
}

void BM_KeystrokeInTheScreen(benchmark::State &state)
{
    Screen screen;
    Note *note = screen.addNote(noteText(60));
    screen.open(note);
    placeCaret(screen.view());
    keystrokes(state, screen.view());
}
BENCHMARK(BM_KeystrokeInTheScreen)->Unit(benchmark::kMicrosecond)->UseRealTime()->MinTime(2.0);

void BM_KeystrokeInTheBareEditor(benchmark::State &state)
{
    Screen screen; // for the store only
    Note *note = screen.addNote(noteText(60));
    RichTextEditor editor(note, screen.context());
    editor.resize(900, 700);
    editor.show();
    QCoreApplication::processEvents();
    placeCaret(editor.editorView());
    keystrokes(state, editor.editorView());
}
BENCHMARK(BM_KeystrokeInTheBareEditor)->Unit(benchmark::kMicrosecond)->UseRealTime()->MinTime(2.0);

// One checklist line ticked or unticked, as the editor writes it back.
void toggleTask(Note *note, bool &ticked)
{
    QString content = note->content();
    const qsizetype line = content.indexOf(QStringLiteral("Task number 2500"));
    content[line - 3] = ticked ? u' ' : u'x';
    ticked = !ticked;
    note->setContent(content);
}

// The 5,000-line note with 50 attachments open; each round ticks or unticks
// one checklist line (untimed), then times flush().
void flushes(benchmark::State &state, const std::function<void(NoteDetailView &)> &flush)
{
    Screen screen;
    Note *note = screen.addNote(QString(), 50);
    screen.open(note);
    bool ticked = false;
    for (auto _ : state) {
        state.PauseTiming();
        toggleTask(note, ticked);
        state.ResumeTiming();
        flush(*screen.screen());
    }
    state.counters["tasks"] = double(note->tasks().size());
    state.counters["attachments"] = double(note->attachments().size());
}

// The task records and the orphan check that run before every save.
void BM_FlushSyncAndOrphans(benchmark::State &state)
{
    flushes(state, [](NoteDetailView &screen) { screen.controller()->prepareSave(); });
}
BENCHMARK(BM_FlushSyncAndOrphans)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);

// The whole autosave: the same, the change date and the store's save.
void BM_FlushWithSave(benchmark::State &state)
{
    flushes(state, [](NoteDetailView &screen) {
        screen.autosave()->scheduleSave();
        screen.autosave()->flushPendingSave();
    });
}
BENCHMARK(BM_FlushWithSave)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);

// A note of 1 MB shown until its first screen is painted.
void BM_Open1MBNote(benchmark::State &state)
{
    Screen screen;
    QString text = noteText(14000);
    text.truncate(1024 * 1024);
    Note *big = screen.addNote(text);
    Note *small = screen.addNote(noteText(10));
    for (auto _ : state) {
        state.PauseTiming();
        screen.screen()->setNote(small);
        QCoreApplication::processEvents();
        state.ResumeTiming();
        screen.screen()->setNote(big);
        screen.screen()->repaint();
        QCoreApplication::processEvents();
    }
    state.counters["bytes"] = double(big->content().toUtf8().size());
}
BENCHMARK(BM_Open1MBNote)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// The text the note already holds written again: nothing is reloaded or laid out.
void BM_UnchangedContentWrite(benchmark::State &state)
{
    Screen screen;
    Note *note = screen.addNote(QString(), 50);
    screen.open(note);
    QTextDocument *document = screen.view()->document();
    const int revision = document->revision();
    for (auto _ : state) {
        note->setContent(QString(note->content()));
        QCoreApplication::processEvents();
    }
    state.counters["revisions"] = double(document->revision() - revision);
}
BENCHMARK(BM_UnchangedContentWrite)->Unit(benchmark::kMicrosecond)->UseRealTime()->MinTime(1.0);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Translations::install(QLocale(QLocale::English));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
