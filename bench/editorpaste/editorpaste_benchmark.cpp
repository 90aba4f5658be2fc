// Pasting 1 MB of Markdown-looking text into the editor view, against Qt's
// own QTextDocument::setMarkdown of the same text; 5 MB and 50 MB of short
// lines pasted into an empty note and into a note of 50 MB (at its end and,
// 5 MB, in its middle), with the
// longest time the window goes without answering and the time until the
// paste is in and written back to the note; the undo and the redo of such a
// paste, timed the same way; and a note of twenty
// 12-megapixel photos: one repaint of the view once every picture is in, and
// how much the process grew, against the bytes the decoded originals take.
// Prints the figures against the goals at the end.

#include "../EditorBench.h"
#include "editor/MediaPreviewCache.h"
#include "editor/NotesTextEditor.h"
#include "editor/WrittenLineCache.h"

#include <QClipboard>
#include <QDir>
#include <QElapsedTimer>
#include <QImageReader>
#include <QMimeData>
#include <QTextDocument>
#include <QUuid>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <vector>

namespace {

constexpr int PhotoCount = 20;

QString markdownText()
{
    QStringList lines;
    qsizetype size = 0;
    for (int i = 0; size < 1024 * 1024; ++i) {
        QString line;
        switch (i % 5) {
        case 0: line = QStringLiteral("## Section %1").arg(i); break;
        case 1: line = QStringLiteral("- a point with **bold** and *italic* words, number %1").arg(i); break;
        case 2: line = QStringLiteral("- [ ] follow up on item %1 @p(high)").arg(i); break;
        case 3: line = QStringLiteral("%1. a numbered step with `code` in it").arg(i); break;
        default: line = QStringLiteral("A plain line of text that says what happened at the meeting, %1.").arg(i);
        }
        size += line.size() + 1;
        lines << line;
    }
    return lines.join(u'\n');
}

qint64 residentBytes()
{
    std::ifstream statm("/proc/self/statm");
    long pages = 0;
    long resident = 0;
    statm >> pages >> resident;
    return qint64(resident) * 4096;
}

struct LargePaste
{
    int pastedMb = 0;
    int noteMb = 0;
    bool middle = false; // pasted in the middle of the note rather than at its end
    double longestStallMs = 0;
    double totalMs = 0;
    double firstPartMs = 0;      // the paste's call
    double pastingStallMs = 0;   // the longest turn while the rest goes in
    double writeBackStallMs = 0; // the longest turn until the note is written back
};

// The undo of a large paste and its redo, as the user asks for them (through the document's own stack).
struct PasteHistory
{
    struct Turn
    {
        double longestStallMs = 0; // the longest turn from the call until the note is written back
        double callMs = 0;         // the call of the document's undo or redo
        double turningStallMs = 0; // the longest turn while the rest comes out or goes in again
        double writeBackStallMs = 0;
        double totalMs = 0;
    };
    int pastedMb = 0;
    Turn undo;
    Turn redo;
};

struct Figures
{
    std::vector<LargePaste> largePastes;
    std::vector<PasteHistory> pasteHistories;
    double pasteMs = 0;
    double setMarkdownMs = 0;
    double repaintMs = 0;
    qint64 grownBytes = 0;
    qint64 originalBytes = 0;
} figures;

using EditorBench::Store;

// A note of that content in a store of its own, open in an editor screen that is shown.
struct OpenNote
{
    explicit OpenNote(const QString &content)
        : note(store.savedNote(QStringLiteral("Paste"), content)),
          editor(EditorBench::shownEditor(note, store.context()))
    {
    }

    Store store;
    Note *note;
    std::unique_ptr<RichTextEditor> editor;
};

void BM_PasteMarkdown(benchmark::State &state)
{
    const QString text = markdownText();
    Store store;
    auto *note = new Note(QStringLiteral("Paste"), QString(), std::nullopt);
    store.context()->insert(note);
    for (auto _ : state) {
        state.PauseTiming();
        RichTextEditor editor(note, store.context());
        auto *data = new QMimeData;
        data->setText(text);
        QGuiApplication::clipboard()->setMimeData(data);
        state.ResumeTiming();
        QElapsedTimer timer;
        timer.start();
        editor.editorView()->paste();
        editor.editorView()->finishPaste();
        figures.pasteMs = timer.nsecsElapsed() / 1e6;
        state.PauseTiming();
        QTextDocument document;
        timer.restart();
        document.setMarkdown(text);
        figures.setMarkdownMs = timer.nsecsElapsed() / 1e6;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PasteMarkdown)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// Short lines of words, about megabytes * 1 MB of them.
QString shortLines(int megabytes, const QString &word)
{
    const QString line = QStringLiteral("%1 and a few more words on a short line of a long note\n").arg(word);
    return line.repeated(qsizetype(megabytes) * 1024 * 1024 / line.size());
}

// Runs the event loop until done() holds, one turn at a time; the longest turn.
double turnUntil(const std::function<bool()> &done)
{
    double longest = 0;
    while (!done()) {
        QElapsedTimer turn;
        turn.start();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        longest = std::max(longest, turn.nsecsElapsed() / 1e6);
    }
    return longest;
}

// Runs the event loop for half a second: the store saves what was written back (a queued call, the same
// after a paste, an undo or a redo), so the next figure does not count it.
void settle()
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 500)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
}

void BM_LargePaste(benchmark::State &state)
{
    const int pastedMb = int(state.range(0));
    const int noteMb = int(state.range(1));
    const bool middle = state.range(2) != 0;
    const QString pasted = shortLines(pastedMb, QStringLiteral("pasted"));
    LargePaste result;
    result.pastedMb = pastedMb;
    result.noteMb = noteMb;
    result.middle = middle;
    for (auto _ : state) {
        state.PauseTiming();
        OpenNote open(noteMb ? shortLines(noteMb, QStringLiteral("kept")) : QString());
        Note *note = open.note;
        RichTextEditor &editor = *open.editor;
        NotesTextEditor *bridge = editor.textEditor();
        // The note is in and its lines written ahead, as a while after opening it.
        turnUntil([&] { return !bridge->isLoading() && !bridge->writtenLines()->warmUp(0); });
        NotesEditorView *view = editor.editorView();
        if (middle) {
            QTextCursor caret(view->document()->findBlockByNumber(view->document()->blockCount() / 2));
            view->setTextCursor(caret);
        } else {
            view->moveCursor(QTextCursor::End);
        }
        QGuiApplication::clipboard()->setText(pasted);
        const qsizetype expected = note->content().size() + pasted.size();
        state.ResumeTiming();
        QElapsedTimer total;
        total.start();
        QElapsedTimer first;
        first.start();
        view->paste();
        result.firstPartMs = first.nsecsElapsed() / 1e6;
        result.pastingStallMs = turnUntil([&] { return !view->isPasting(); });
        result.writeBackStallMs = turnUntil([&] { return !bridge->hasPendingWriteBack(); });
        result.totalMs = total.nsecsElapsed() / 1e6;
        result.longestStallMs = std::max({result.firstPartMs, result.pastingStallMs, result.writeBackStallMs});
        state.PauseTiming();
        if (std::abs(note->content().size() - expected) > 2)
            state.SkipWithError("the note does not hold the paste");
        state.ResumeTiming();
    }
    figures.largePastes.push_back(result);
}
BENCHMARK(BM_LargePaste)
    ->Args({5, 0, 0})
    ->Args({50, 0, 0})
    ->Args({5, 50, 0})
    ->Args({50, 50, 0})
    ->Args({5, 50, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

void BM_LargePasteUndoRedo(benchmark::State &state)
{
    const int pastedMb = int(state.range(0));
    const QString pasted = shortLines(pastedMb, QStringLiteral("pasted"));
    PasteHistory result;
    result.pastedMb = pastedMb;
    for (auto _ : state) {
        state.PauseTiming();
        OpenNote open(QStringLiteral("Start"));
        Note *note = open.note;
        NotesTextEditor *bridge = open.editor->textEditor();
        NotesEditorView *view = open.editor->editorView();
        view->moveCursor(QTextCursor::End);
        QGuiApplication::clipboard()->setText(pasted);
        view->paste();
        turnUntil([&] { return !view->isPasting() && !bridge->hasPendingWriteBack(); });
        settle();
        const QString pastedNote = note->content();
        state.ResumeTiming();
        // Undo, then redo, each until the note is written back; the longest turn counts the call too.
        for (const bool undo : {true, false}) {
            PasteHistory::Turn &turn = undo ? result.undo : result.redo;
            QElapsedTimer total;
            total.start();
            if (undo)
                view->document()->undo();
            else
                view->document()->redo();
            turn.callMs = total.nsecsElapsed() / 1e6;
            turn.turningStallMs = turnUntil([&] { return !view->isPasting(); });
            turn.writeBackStallMs = turnUntil([&] { return !bridge->hasPendingWriteBack(); });
            turn.totalMs = total.nsecsElapsed() / 1e6;
            turn.longestStallMs = std::max({turn.callMs, turn.turningStallMs, turn.writeBackStallMs});
            state.PauseTiming();
            if (note->content() != (undo ? QStringLiteral("Start") : pastedNote))
                state.SkipWithError("the note does not hold what the undo or redo left");
            settle();
            state.ResumeTiming();
        }
    }
    figures.pasteHistories.push_back(result);
}
BENCHMARK(BM_LargePasteUndoRedo)->Arg(5)->Arg(50)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

void BM_PhotoNoteRepaint(benchmark::State &state)
{
    Store store;
    QDir().mkpath(store.documents() + QStringLiteral("/NoteImages"));
    QImage photo(4000, 3000, QImage::Format_RGB32);
    for (int y = 0; y < photo.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(photo.scanLine(y));
        for (int x = 0; x < photo.width(); ++x)
            line[x] = qRgb(x % 256, y % 256, (x + y) % 256);
    }
    QStringList body;
    QStringList paths;
    for (int i = 0; i < PhotoCount; ++i) {
        const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
        const QString path = store.documents() + QStringLiteral("/NoteImages/") + id + QStringLiteral(".jpg");
        photo.save(path, "JPG", 80);
        paths << path;
        body << QStringLiteral("Photo %1").arg(i) << QStringLiteral("{{img:") + id + QStringLiteral("}}");
    }
    photo = QImage();
    auto *note = new Note(QStringLiteral("Photos"), body.join(u'\n'), std::nullopt);
    store.context()->insert(note);

    const qint64 before = residentBytes();
    const std::unique_ptr<RichTextEditor> editor = EditorBench::shownEditor(note, store.context());
    for (const QString &path : paths)
        MediaPreviewCache::shared().picture(MediaPreviewCache::Kind::Image, path);
    QElapsedTimer wait;
    wait.start();
    while (wait.elapsed() < 120000) {
        bool all = true;
        for (const QString &path : paths)
            all = all && MediaPreviewCache::shared().cachedPicture(MediaPreviewCache::Kind::Image, path).has_value();
        if (all)
            break;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    QCoreApplication::processEvents();
    figures.grownBytes = residentBytes() - before;
    // What the originals take when decoded, one at a time.
    figures.originalBytes = 0;
    for (const QString &path : paths) {
        QImageReader reader(path);
        figures.originalBytes += reader.read().sizeInBytes();
    }
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        editor->editorView()->viewport()->repaint();
        figures.repaintMs = timer.nsecsElapsed() / 1e6;
    }
}
BENCHMARK(BM_PhotoNoteRepaint)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

} // namespace

int main(int argc, char **argv)
{
    EditorBench::run(argc, argv);
    std::printf(
        "\nPaste of 1 MB Markdown: %.1f ms (goal under 200 ms); setMarkdown %.1f ms; ratio %.2f (goal at most 1.5)\n",
        figures.pasteMs, figures.setMarkdownMs, figures.pasteMs / qMax(figures.setMarkdownMs, 0.001));
    for (const LargePaste &paste : figures.largePastes)
        std::printf("Paste of %d MB into a note of %d MB%s: longest stall %.1f ms (goal under 100 ms; the call %.1f, "
                    "while pasting %.1f, until written back %.1f), in and written back after %.0f ms\n",
                    paste.pastedMb, paste.noteMb, paste.middle ? " (its middle)" : "", paste.longestStallMs,
                    paste.firstPartMs, paste.pastingStallMs, paste.writeBackStallMs, paste.totalMs);
    for (const PasteHistory &history : figures.pasteHistories) {
        for (const bool undo : {true, false}) {
            const PasteHistory::Turn &turn = undo ? history.undo : history.redo;
            std::printf("%s of a paste of %d MB: longest stall %.1f ms (goal under 100 ms; the call %.1f, while "
                        "turning %.1f, until written back %.1f), written back after %.0f ms\n",
                        undo ? "Undo" : "Redo", history.pastedMb, turn.longestStallMs, turn.callMs, turn.turningStallMs,
                        turn.writeBackStallMs, turn.totalMs);
        }
    }
    std::printf("Repaint of %d photos: %.2f ms (goal under 16 ms)\n", PhotoCount, figures.repaintMs);
    std::printf("Process grew %.1f MB; decoded originals %.1f MB; share %.3f (goal at most 0.2)\n",
                figures.grownBytes / 1048576.0, figures.originalBytes / 1048576.0,
                double(figures.grownBytes) / qMax<qint64>(figures.originalBytes, 1));
    return 0;
}
