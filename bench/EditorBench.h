#pragma once

// What the editor benchmarks share: a store of their own, a note in it open
// in an editor screen, keys sent to the view, and the run of the benchmarks
// under the offscreen platform.

#include "editor/widgets/NotesEditorView.h"
#include "editor/widgets/RichTextEditor.h"
#include "model/Note.h"
#include "model/QuilletSchema.h"
#include "platform/store/ModelContainer.h"
#include "platform/store/ModelContext.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QTextBlock>
#include <benchmark/benchmark.h>
#include <functional>
#include <memory>

namespace EditorBench {

// A store of its own in a temporary folder, which QUILLET_HOME names as the data root unless asDataRoot is false.
class Store
{
public:
    explicit Store(bool asDataRoot = true)
    {
        if (asDataRoot)
            qputenv("QUILLET_HOME", m_home.path().toUtf8());
        StoreError error;
        m_container = ModelContainer::create(
            QuilletSchema::schema(), ModelConfiguration{m_home.filePath(QStringLiteral("Quillet.store"))}, &error);
    }

    ModelContext *context() const { return m_container->mainContext(); }
    QString documents() const { return m_home.filePath(QStringLiteral("Documents")); }

    // A note of that title and content, inserted and saved.
    Note *savedNote(const QString &title, const QString &content) const
    {
        auto *note = new Note(title, content, std::nullopt);
        context()->insert(note);
        context()->save();
        return note;
    }

private:
    QTemporaryDir m_home;
    std::unique_ptr<ModelContainer> m_container;
};

// An editor screen of the note, 1000 by 800, shown.
inline std::unique_ptr<RichTextEditor> shownEditor(Note *note, ModelContext *context)
{
    auto editor = std::make_unique<RichTextEditor>(note, context);
    editor->resize(1000, 800);
    editor->show();
    return editor;
}

// The view's whole layout made now, the caret offset characters into the line numbered line and in sight, and the
// event loop's turn that follows.
inline void placeCaretLaidOut(NotesEditorView *view, int line, int offset)
{
    view->document()->documentLayout()->documentSize();
    const QTextBlock block = view->document()->findBlockByNumber(line);
    QTextCursor caret = view->textCursor();
    caret.setPosition(block.position() + offset);
    view->setTextCursor(caret);
    view->ensureCursorVisible();
    QCoreApplication::processEvents();
}

inline void sendKey(QWidget *target, int key, const QString &text)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &release);
}

// A key typed, then taken back with Backspace, and so on, each followed by the event loop's turn (layout, repaint,
// timers). True when the last key typed still stands.
inline bool typeAndTakeBack(benchmark::State &state, QWidget *view, int key, const QString &text)
{
    bool type = true;
    for (auto _ : state) {
        if (type)
            sendKey(view, key, text);
        else
            sendKey(view, Qt::Key_Backspace, QString());
        QCoreApplication::processEvents();
        type = !type;
    }
    return !type;
}

// The milliseconds in one of a benchmark's time unit.
inline double msPer(benchmark::TimeUnit unit)
{
    switch (unit) {
    case benchmark::kNanosecond: return 1e-6;
    case benchmark::kMicrosecond: return 1e-3;
    case benchmark::kMillisecond: return 1;
    case benchmark::kSecond: return 1e3;
    }
    return 1;
}

// Runs the benchmarks the command line names, under the offscreen platform unless QT_QPA_PLATFORM names another,
// reported by reporter (the console's when none); beforeExit runs while the application still stands.
inline void run(int argc, char **argv, benchmark::BenchmarkReporter *reporter = nullptr,
                const std::function<void()> &beforeExit = {})
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (reporter)
        benchmark::RunSpecifiedBenchmarks(reporter);
    else
        benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (beforeExit)
        beforeExit();
}

} // namespace EditorBench
