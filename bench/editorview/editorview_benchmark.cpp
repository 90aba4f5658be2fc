// Editing a note of 5,000 tasks in the editor view, with everything a
// keystroke sets off on the main thread: QTextEdit's own handling and
// layout, the view's pill upkeep and typing style, the bridge's write-back
// timer, and the repaint that follows. Also a pointer move over the text
// (the object hit test with its per-line rectangles), the same right after
// an edit (rectangles to be found again), the delayed write-back itself and
// opening the note. Then the same for a note of 5 MB (100,000 lines): the
// first screen shown, a keystroke, and the write-back after a pause, which
// writes only the lines the edit touched. Then notes of any size a store
// takes: one line of 9.4 MB of words (a folder import takes 10 MB), one word
// of 50 MB and 50 MB of short lines (a backup takes either): the first screen
// shown, the whole body coming in with the longest turn of the event loop
// meanwhile, a keystroke written back and saved, and Select All and Copy
// with the copied text delivered (also in the 5 MB note), under X11 to
// another program. Prints the figures against the goals at the end.

#include "../EditorBench.h"
#include "editor/EditorObjectLocator.h"
#include "editor/NotesTextEditor.h"
#include "editor/WrittenLineCache.h"

#include <QClipboard>
#include <QElapsedTimer>
#include <QMimeData>
#include <QMouseEvent>
#include <QProcess>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTimer>
#include <cstdio>
#include <map>

namespace {

using EditorBench::sendKey;

constexpr int TaskCount = 5000;

QString taskBody(int count)
{
    static const char *const priorities[] = {"", " @p(high)", " @p(medium)", " @p(low)"};
    QStringList lines;
    lines.reserve(count);
    for (int i = 0; i < count; ++i) {
        QString line = QStringLiteral("- [%1] Task %2: follow up with the team about the quarterly plan")
                           .arg(i % 5 == 0 ? u'x' : u' ')
                           .arg(i);
        line += QString::fromLatin1(priorities[i % 4]);
        if (i % 3 == 0)
            line += QStringLiteral(" @due(2025-%1-15)").arg(1 + i % 12, 2, 10, QChar(u'0'));
        lines.append(line);
    }
    return lines.join(u'\n');
}

// One note of TaskCount tasks open in an editor screen, laid out in full,
// the caret in the middle task.
class OpenNote
{
public:
    OpenNote() : m_note(m_store.savedNote(QStringLiteral("Tasks"), taskBody(TaskCount))) { open(); }

    void open()
    {
        m_editor = EditorBench::shownEditor(m_note, m_store.context());
        EditorBench::placeCaretLaidOut(view(), TaskCount / 2, 20);
    }

    NotesEditorView *view() const { return m_editor->editorView(); }
    RichTextEditor *editor() const { return m_editor.get(); }

    // Viewport points over the caret's line: its checkbox, its text, its
    // priority pill, the blank right of it, and the lines around.
    QList<QPoint> pointerPath() const
    {
        const QRect caret = view()->cursorRect();
        const QTextBlock block = view()->textCursor().block();
        const QPoint scroll(view()->horizontalScrollBar()->value(), view()->verticalScrollBar()->value());
        QList<QPoint> points;
        for (const EditorObjectLocator::Hit &hit : view()->objectLocator()->objectsOf(block))
            points.append(hit.rect.center().toPoint() - scroll);
        points.append(caret.center());
        points.append(QPoint(view()->viewport()->width() - 20, caret.center().y()));
        for (int dy : {-120, -60, 60, 120})
            points.append(QPoint(caret.center().x(), caret.center().y() + dy));
        return points;
    }

private:
    EditorBench::Store m_store;
    Note *m_note = nullptr;
    std::unique_ptr<RichTextEditor> m_editor;
};

std::unique_ptr<OpenNote> theNote;

OpenNote &openNote()
{
    if (!theNote)
        theNote = std::make_unique<OpenNote>();
    return *theNote;
}

void sendMove(QWidget *viewport, const QPoint &point)
{
    QMouseEvent move(QEvent::MouseMove, QPointF(point), viewport->mapToGlobal(QPointF(point)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &move);
}

// A key typed into the middle task, then taken back with Backspace, each
// followed by the event loop's turn (layout, repaint, timers).
void BM_Keystroke(benchmark::State &state)
{
    NotesEditorView *view = openNote().view();
    if (EditorBench::typeAndTakeBack(state, view, Qt::Key_A, QStringLiteral("a"))) {
        sendKey(view, Qt::Key_Backspace, QString());
        QCoreApplication::processEvents();
    }
}
BENCHMARK(BM_Keystroke)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

// The pointer moving over the lines around the caret: checkbox, text,
// pills, blank; after an edit the line rectangles are found again.
void movePointer(benchmark::State &state, bool afterEdit)
{
    NotesEditorView *view = openNote().view();
    const QList<QPoint> path = openNote().pointerPath();
    qsizetype i = 0;
    for (auto _ : state) {
        if (afterEdit)
            view->objectLocator()->invalidate();
        sendMove(view->viewport(), path[i]);
        i = (i + 1) % path.size();
    }
}

void BM_MouseMove(benchmark::State &state)
{
    movePointer(state, false);
}
BENCHMARK(BM_MouseMove)->Unit(benchmark::kMicrosecond)->UseRealTime()->MinTime(1.0);

void BM_MouseMoveAfterEdit(benchmark::State &state)
{
    movePointer(state, true);
}
BENCHMARK(BM_MouseMoveAfterEdit)->Unit(benchmark::kMicrosecond)->UseRealTime()->MinTime(1.0);

// The write-back a quarter second after typing stops: the writer over the
// whole note and the note's new content.
void BM_WriteBack(benchmark::State &state)
{
    NotesTextEditor *bridge = openNote().editor()->textEditor();
    for (auto _ : state)
        bridge->syncMarkdown();
    QCoreApplication::processEvents();
}
BENCHMARK(BM_WriteBack)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);

// Opening the note: the reader, the document and its whole layout.
void BM_OpenNote(benchmark::State &state)
{
    for (auto _ : state)
        openNote().open();
}
BENCHMARK(BM_OpenNote)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// ---- A note of 5 MB ---------------------------------------------------------------

constexpr int LargeLineCount = 100000;

QString largeBody()
{
    static const char *const kinds[] = {
        "Notes from the planning meeting about the quarterly roadmap, item %1",
        "- [ ] Follow up with the design team about the review %1 @p(medium)",
        "- a bullet that lists one more thing to remember, number %1",
        "Plain text with **bold** and *italic* words to style, line %1 of many",
    };
    QStringList lines;
    lines.reserve(LargeLineCount);
    for (int i = 0; i < LargeLineCount; ++i)
        lines.append(QString::fromLatin1(kinds[i % 4]).arg(i));
    return lines.join(u'\n');
}

// An editor screen of the note, shown, its first screen painted.
std::unique_ptr<RichTextEditor> openAndPaint(Note *note, ModelContext *context)
{
    auto editor = EditorBench::shownEditor(note, context);
    QCoreApplication::processEvents();
    editor->editorView()->viewport()->repaint();
    return editor;
}

// The 5 MB note in a store of its own.
class LargeNote
{
public:
    LargeNote() : m_note(m_store.savedNote(QStringLiteral("Large"), largeBody()))
    {
        std::printf("large note: %lld characters, %d lines\n", qlonglong(m_note->content().size()), LargeLineCount);
    }

    // Opens the note and paints its first screen.
    RichTextEditor *open()
    {
        m_editor = openAndPaint(m_note, m_store.context());
        return m_editor.get();
    }

    // Opens the note with all of it in and its lines written ahead, the caret on the fifth line.
    RichTextEditor *openInFull()
    {
        open();
        NotesTextEditor *bridge = m_editor->textEditor();
        bridge->finishLoading();
        while (bridge->writtenLines()->warmUp(10000)) {}
        QCoreApplication::processEvents();
        QTextCursor caret(m_editor->editorView()->document()->findBlockByNumber(4));
        caret.movePosition(QTextCursor::EndOfBlock);
        m_editor->editorView()->setTextCursor(caret);
        return m_editor.get();
    }

private:
    EditorBench::Store m_store{false};
    Note *m_note = nullptr;
    std::unique_ptr<RichTextEditor> m_editor;
};

std::unique_ptr<LargeNote> theLargeNote;

LargeNote &largeNote()
{
    if (!theLargeNote)
        theLargeNote = std::make_unique<LargeNote>();
    return *theLargeNote;
}

// Opening the 5 MB note up to the paint of its first screen.
void BM_LargeFirstPaint(benchmark::State &state)
{
    for (auto _ : state)
        largeNote().open();
}
BENCHMARK(BM_LargeFirstPaint)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// A key typed into the 5 MB note and taken back, with the event loop's turn.
void BM_LargeKeystroke(benchmark::State &state)
{
    NotesEditorView *view = largeNote().openInFull()->editorView();
    if (EditorBench::typeAndTakeBack(state, view, Qt::Key_A, QStringLiteral("a")))
        sendKey(view, Qt::Key_Backspace, QString());
}
BENCHMARK(BM_LargeKeystroke)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

// A key typed into the 5 MB note before each timed run of measured, which the key is not timed with.
template<typename Measured> void afterEachKey(benchmark::State &state, Measured measured)
{
    RichTextEditor *editor = largeNote().openInFull();
    NotesEditorView *view = editor->editorView();
    for (auto _ : state) {
        state.PauseTiming();
        sendKey(view, Qt::Key_A, QStringLiteral("a"));
        state.ResumeTiming();
        measured(editor->textEditor());
    }
    QCoreApplication::processEvents();
}

// The write-back after a pause in typing into the 5 MB note: the touched
// line written again, the body joined and handed to the note.
void BM_LargeWriteBack(benchmark::State &state)
{
    afterEachKey(state, [](NotesTextEditor *bridge) { bridge->syncMarkdown(); });
}
BENCHMARK(BM_LargeWriteBack)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(30);

// Of that, the body alone: the touched line written and the lines joined.
void BM_LargeBodyText(benchmark::State &state)
{
    afterEachKey(state, [](NotesTextEditor *bridge) { benchmark::DoNotOptimize(bridge->writtenLines()->markdown()); });
}
BENCHMARK(BM_LargeBodyText)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(30);

// Select All and Copy, then the copied text read back as another program
// asks for it (UTF-8 plain text): the two times on the main thread, and
// the size delivered.
void selectAllAndCopy(benchmark::State &state, NotesEditorView *view)
{
    double copyMs = 0;
    double deliveryMs = 0;
    qsizetype delivered = 0;
    for (auto _ : state) {
        view->selectAll();
        QElapsedTimer clock;
        clock.start();
        view->copy();
        copyMs = std::max(copyMs, double(clock.nsecsElapsed()) / 1e6);
        clock.restart();
        delivered = QGuiApplication::clipboard()->mimeData()->data(QStringLiteral("text/plain")).size();
        deliveryMs = std::max(deliveryMs, double(clock.nsecsElapsed()) / 1e6);
        QGuiApplication::clipboard()->clear();
    }
    QTextCursor caret = view->textCursor();
    caret.clearSelection();
    view->setTextCursor(caret);
    state.counters["copy_ms"] = copyMs;
    state.counters["delivery_ms"] = deliveryMs;
    state.counters["delivered_bytes"] = double(delivered);
}

// The 5 MB note, a quarter of its lines tasks.
void BM_LargeCopy(benchmark::State &state)
{
    selectAllAndCopy(state, largeNote().openInFull()->editorView());
}
BENCHMARK(BM_LargeCopy)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// ---- Notes of any size --------------------------------------------------------------

enum class BigBody { OneLine, OneWord, ManyLines };

const char *bigBodyName(BigBody kind)
{
    switch (kind) {
    case BigBody::OneLine: return "one line of 9.4 MB";
    case BigBody::OneWord: return "one word of 50 MB";
    case BigBody::ManyLines: return "50 MB of short lines";
    }
    return "";
}

QString bigBody(BigBody kind)
{
    switch (kind) {
    case BigBody::OneLine: {
        const QString words = QStringLiteral("lorem ipsum dolor sit amet consectetur adipiscing elit ");
        return words.repeated(9400000 / words.size() + 1).left(9400000);
    }
    case BigBody::OneWord: return QStringLiteral("abcdefghij").repeated(5000000);
    case BigBody::ManyLines: {
        QString body;
        body.reserve(50000100);
        for (int i = 0; body.size() < 50000000; ++i) {
            if (i > 0)
                body += u'\n';
            body +=
                QStringLiteral("Line %1 of a long log that goes on and on, with a few more words to fill it.").arg(i);
        }
        return body;
    }
    }
    return {};
}

// The longest turn of the event loop while something runs in it: the
// longest time between two ticks of a timer that fires on every turn.
class StallWatch
{
public:
    StallWatch()
    {
        m_clock.start();
        m_timer.setInterval(0);
        QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this] {
            const qint64 now = m_clock.nsecsElapsed();
            m_longest = std::max(m_longest, now - m_last);
            m_last = now;
        });
        m_timer.start();
    }
    double longestMs() const { return double(m_longest) / 1e6; }

private:
    QElapsedTimer m_clock;
    QTimer m_timer;
    qint64 m_last = 0;
    qint64 m_longest = 0;
};

// One such note in a store of its own.
class BigNote
{
public:
    explicit BigNote(BigBody kind) : m_kind(kind)
    {
        m_store.context()->setAutosaveEnabled(false);
        m_note = m_store.savedNote(QStringLiteral("Big"), bigBody(kind));
    }

    // Opens the note and paints its first screen.
    RichTextEditor *open()
    {
        m_editor.reset();
        m_editor = openAndPaint(m_note, m_store.context());
        return m_editor.get();
    }

    // Runs the event loop until the whole body is in and its lines are written ahead.
    void waitUntilIn()
    {
        NotesTextEditor *bridge = m_editor->textEditor();
        while (bridge->isLoading() || bridge->writtenLines()->warmUp(0))
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }

    RichTextEditor *editor() const { return m_editor.get(); }
    ModelContext *context() const { return m_store.context(); }
    const char *name() const { return bigBodyName(m_kind); }

private:
    BigBody m_kind;
    EditorBench::Store m_store{false};
    Note *m_note = nullptr;
    std::unique_ptr<RichTextEditor> m_editor;
};

std::unique_ptr<BigNote> theBigNote;

BigNote &bigNote(BigBody kind)
{
    static BigBody made = BigBody::OneLine;
    if (!theBigNote || made != kind) {
        theBigNote.reset(); // one at a time: they take a lot of memory
        theBigNote = std::make_unique<BigNote>(kind);
        made = kind;
    }
    return *theBigNote;
}

// The big note of that kind, open, with all of its body in.
BigNote &openBigNote(BigBody kind)
{
    BigNote &note = bigNote(kind);
    if (!note.editor() || note.editor()->textEditor()->isLoading()) {
        note.open();
        note.waitUntilIn();
    }
    return note;
}

// Opening the note up to the paint of its first screen.
void BM_BigFirstPaint(benchmark::State &state)
{
    BigNote &note = bigNote(BigBody(state.range(0)));
    for (auto _ : state)
        note.open();
    state.SetLabel(note.name());
}
BENCHMARK(BM_BigFirstPaint)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// From opening the note until the whole body is in the editor and its lines
// are written ahead, with the longest turn of the event loop meanwhile.
void BM_BigLoad(benchmark::State &state)
{
    BigNote &note = bigNote(BigBody(state.range(0)));
    double longest = 0;
    for (auto _ : state) {
        const StallWatch watch;
        note.open();
        note.waitUntilIn();
        longest = std::max(longest, watch.longestMs());
    }
    state.counters["longest_stall_ms"] = longest;
    state.SetLabel(note.name());
}
BENCHMARK(BM_BigLoad)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

// A key typed into the middle of the note, written back and saved, as the
// autosave after a pause in typing does.
void BM_BigTypeAndSave(benchmark::State &state)
{
    BigNote &note = openBigNote(BigBody(state.range(0)));
    NotesEditorView *view = note.editor()->editorView();
    QTextCursor caret(view->document()->findBlockByNumber(view->document()->blockCount() / 2));
    view->setTextCursor(caret);
    for (auto _ : state) {
        sendKey(view, Qt::Key_A, QStringLiteral("a"));
        note.editor()->textEditor()->syncMarkdown();
        note.context()->save();
    }
    state.SetLabel(note.name());
}
BENCHMARK(BM_BigTypeAndSave)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// Select All and Copy in the whole note, and the text delivered.
void BM_BigCopy(benchmark::State &state)
{
    BigNote &note = openBigNote(BigBody(state.range(0)));
    selectAllAndCopy(state, note.editor()->editorView());
    state.SetLabel(note.name());
}
BENCHMARK(BM_BigCopy)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// Select All in the whole note: the selection, and what follows it on the
// main thread (the toolbar turning its style controls on or off for it).
void BM_BigSelectAll(benchmark::State &state)
{
    BigNote &note = openBigNote(BigBody(state.range(0)));
    NotesEditorView *view = note.editor()->editorView();
    for (auto _ : state) {
        state.PauseTiming();
        view->moveCursor(QTextCursor::Start);
        state.ResumeTiming();
        view->selectAll();
    }
    view->moveCursor(QTextCursor::Start);
    state.SetLabel(note.name());
}
BENCHMARK(BM_BigSelectAll)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// Another program (xclip) reading the text copied from the whole note
// through the X11 clipboard, with the longest turn of the event loop
// meanwhile. Only under X11: QT_QPA_PLATFORM=xcb xvfb-run -a ...
void BM_BigCopyReadElsewhere(benchmark::State &state)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb")
        || QStandardPaths::findExecutable(QStringLiteral("xclip")).isEmpty()) {
        state.SkipWithError("needs X11 and xclip");
        return;
    }
    BigNote &note = openBigNote(BigBody(state.range(0)));
    NotesEditorView *view = note.editor()->editorView();
    view->selectAll();
    view->copy();
    double longest = 0;
    qint64 delivered = 0;
    for (auto _ : state) {
        const StallWatch watch;
        QProcess xclip;
        delivered = 0;
        QObject::connect(&xclip, &QProcess::readyReadStandardOutput, &xclip,
                         [&] { delivered += xclip.readAllStandardOutput().size(); });
        xclip.start(QStringLiteral("xclip"),
                    {QStringLiteral("-selection"), QStringLiteral("clipboard"), QStringLiteral("-o")});
        while (xclip.state() != QProcess::NotRunning)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        delivered += xclip.readAllStandardOutput().size();
        longest = std::max(longest, watch.longestMs());
    }
    state.counters["longest_stall_ms"] = longest;
    state.counters["delivered_bytes"] = double(delivered);
    state.SetLabel(note.name());
}
BENCHMARK(BM_BigCopyReadElsewhere)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

class Summary : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs) {
            m_ms[run.benchmark_name()] = run.GetAdjustedRealTime() * EditorBench::msPer(run.time_unit);
            const auto stall = run.counters.find("longest_stall_ms");
            if (stall != run.counters.end())
                m_stallMs[run.benchmark_name()] = stall->second.value;
            for (const char *counter : {"copy_ms", "delivery_ms"}) {
                const auto found = run.counters.find(counter);
                if (found != run.counters.end())
                    m_ms[run.benchmark_name() + "/" + counter] = found->second.value;
            }
        }
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        std::printf("\nWith a note of %d tasks open (main thread, wall time):\n", TaskCount);
        line("keystroke", "BM_Keystroke/min_time:2.000/real_time", 2.0);
        line("mouse move", "BM_MouseMove/min_time:1.000/real_time", 1.0);
        line("mouse move after an edit", "BM_MouseMoveAfterEdit/min_time:1.000/real_time", 1.0);
        line("write-back (after typing stops)", "BM_WriteBack/min_time:1.000/real_time", 0);
        line("opening the note", "BM_OpenNote/iterations:5/real_time", 0);
        std::printf("\nWith a note of 5 MB (%d lines) open:\n", LargeLineCount);
        line("first screen painted", "BM_LargeFirstPaint/iterations:5/real_time", 300);
        line("keystroke", "BM_LargeKeystroke/min_time:2.000/real_time", 2);
        line("write-back (after typing stops)", "BM_LargeWriteBack/iterations:30/real_time", 16);
        line("  of which the body text", "BM_LargeBodyText/iterations:30/real_time", 0);
        line("select all and copy", "BM_LargeCopy/iterations:3/real_time/copy_ms", 500);
        line("  the copied text delivered", "BM_LargeCopy/iterations:3/real_time/delivery_ms", 500);
        for (int kind = 0; kind < 3; ++kind) {
            const std::string suffix = "/" + std::to_string(kind);
            std::printf("\nWith a note of %s open:\n", bigBodyName(BigBody(kind)));
            line("first screen painted", "BM_BigFirstPaint" + suffix + "/iterations:3/real_time", 1000);
            line("whole body in, lines written", "BM_BigLoad" + suffix + "/iterations:2/real_time", 0);
            const auto stall = m_stallMs.find("BM_BigLoad" + suffix + "/iterations:2/real_time");
            if (stall != m_stallMs.end())
                std::printf("  %-34s %8.3f ms  (goal: under 1000 ms: %s)\n", "  longest event-loop turn meanwhile",
                            stall->second, stall->second < 1000 ? "met" : "NOT met");
            line("a key written back and saved", "BM_BigTypeAndSave" + suffix + "/iterations:5/real_time", 1000);
            line("select all and copy", "BM_BigCopy" + suffix + "/iterations:3/real_time/copy_ms", 1000);
            line("  the copied text delivered", "BM_BigCopy" + suffix + "/iterations:3/real_time/delivery_ms", 1000);
            const std::string elsewhere = "BM_BigCopyReadElsewhere" + suffix + "/iterations:2/real_time";
            line("another program reads it (X11)", elsewhere, 0);
            const auto readStall = m_stallMs.find(elsewhere);
            if (readStall != m_stallMs.end())
                std::printf("  %-34s %8.3f ms  (goal: under 1000 ms: %s)\n", "  longest event-loop turn meanwhile",
                            readStall->second, readStall->second < 1000 ? "met" : "NOT met");
        }
    }

private:
    void line(const char *what, const std::string &name, double goal)
    {
        const auto found = m_ms.find(name);
        if (found == m_ms.end())
            return;
        if (goal > 0)
            std::printf("  %-34s %8.3f ms  (goal: under %.0f ms: %s)\n", what, found->second, goal,
                        found->second < goal ? "met" : "NOT met");
        else
            std::printf("  %-34s %8.3f ms\n", what, found->second);
    }

    std::map<std::string, double> m_ms;
    std::map<std::string, double> m_stallMs;
};

} // namespace

int main(int argc, char **argv)
{
    Summary reporter;
    EditorBench::run(argc, argv, &reporter, [] {
        theNote.reset();
        theLargeNote.reset();
        theBigNote.reset();
    });
    return 0;
}
