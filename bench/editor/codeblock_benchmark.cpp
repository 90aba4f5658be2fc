// Typing in a long fenced code block of the editor view, with everything a
// keystroke sets off on the main thread: QTextEdit's own handling and layout,
// the view's upkeep of the lines an edit touched (whether the code still
// stands where its fences put it), the bridge's write-back timer and the
// repaint that follows. The caret stands in the middle of a block of 2,000,
// 8,000 and 32,000 lines; a note of as many lines of plain text is the
// measure to hold against. Return is timed too, and a drag in the middle of
// a note of text that joins two lines (its drop on the second, after the
// selection). Prints the per-key figures at the end.

#include "../EditorBench.h"
#include "editor/NotesTextEditor.h"

#include <cstdio>
#include <map>

namespace {

constexpr int Sizes[] = {2000, 8000, 32000};

// lineCount lines of code between two fences, or as many lines of text.
QString body(int lineCount, bool code)
{
    QStringList lines;
    lines.reserve(lineCount + 4);
    lines.append(QStringLiteral("Build notes"));
    if (code)
        lines.append(QStringLiteral("```cpp"));
    for (int i = 0; i < lineCount; ++i)
        lines.append(QStringLiteral("    total += weights[%1] * values[%1]; // step %1").arg(i));
    if (code)
        lines.append(QStringLiteral("```"));
    lines.append(QStringLiteral("The end"));
    return lines.join(u'\n');
}

// One note open in an editor screen, laid out in full, the caret in the
// middle of its lines.
class OpenNote
{
public:
    OpenNote(int lineCount, bool code)
        : m_editor(EditorBench::shownEditor(m_store.savedNote(QStringLiteral("Code"), body(lineCount, code)),
                                            m_store.context()))
    {
        m_editor->textEditor()->finishLoading();
        EditorBench::placeCaretLaidOut(view(), lineCount / 2 + 2, 10);
    }

    NotesEditorView *view() const { return m_editor->editorView(); }

private:
    EditorBench::Store m_store;
    std::unique_ptr<RichTextEditor> m_editor;
};

// A key (a letter, or Return) typed, then taken back with Backspace, each
// followed by the event loop's turn (layout, repaint, timers).
void typeKeys(benchmark::State &state, bool code, int key, const QString &text)
{
    const OpenNote note(int(state.range(0)), code);
    EditorBench::typeAndTakeBack(state, note.view(), key, text);
}

void BM_KeyInCode(benchmark::State &state)
{
    typeKeys(state, true, Qt::Key_A, QStringLiteral("a"));
}
BENCHMARK(BM_KeyInCode)->Arg(Sizes[0])->Arg(Sizes[1])->Arg(Sizes[2])->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ReturnInCode(benchmark::State &state)
{
    typeKeys(state, true, Qt::Key_Return, QStringLiteral("\r"));
}
BENCHMARK(BM_ReturnInCode)->Arg(Sizes[0])->Arg(Sizes[2])->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_KeyInText(benchmark::State &state)
{
    typeKeys(state, false, Qt::Key_A, QStringLiteral("a"));
}
BENCHMARK(BM_KeyInText)->Arg(Sizes[2])->Unit(benchmark::kMillisecond)->UseRealTime();

// Words from the middle of one line to the middle of the next dragged further along that next line, which the
// removal joins to the first: the drop's line reads otherwise afterwards. Each drag is taken back by undo.
void BM_DragJoiningLines(benchmark::State &state)
{
    const int lineCount = int(state.range(0));
    const OpenNote note(lineCount, false);
    NotesEditorView *view = note.view();
    const QTextBlock first = view->document()->findBlockByNumber(lineCount / 2);
    const int from = first.position() + 20;
    const int to = first.next().position() + 10;
    const int drop = first.next().position() + 30;
    for (auto _ : state) {
        QTextCursor selection = view->textCursor();
        selection.setPosition(from);
        selection.setPosition(to, QTextCursor::KeepAnchor);
        view->setTextCursor(selection);
        view->moveSelection(drop);
        QCoreApplication::processEvents();
        view->document()->undo();
        QCoreApplication::processEvents();
    }
}
BENCHMARK(BM_DragJoiningLines)->Arg(Sizes[0])->Arg(Sizes[1])->Unit(benchmark::kMillisecond)->UseRealTime();

class Summary : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs)
            m_ms[run.benchmark_name()] = run.GetAdjustedRealTime() * EditorBench::msPer(run.time_unit);
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        std::printf("\nA key typed in the middle of a code block (main thread, wall time):\n");
        for (const int size : Sizes)
            line(std::to_string(size) + " lines of code", "BM_KeyInCode/" + std::to_string(size) + "/real_time");
        line(std::to_string(Sizes[2]) + " lines of text", "BM_KeyInText/" + std::to_string(Sizes[2]) + "/real_time");
        std::printf("Return and Backspace in the middle of a code block:\n");
        for (const int size : {Sizes[0], Sizes[2]})
            line(std::to_string(size) + " lines of code", "BM_ReturnInCode/" + std::to_string(size) + "/real_time");
        std::printf("A drag joining two lines in the middle of a note, and its undo:\n");
        for (const int size : {Sizes[0], Sizes[1]})
            line(std::to_string(size) + " lines of text", "BM_DragJoiningLines/" + std::to_string(size) + "/real_time");
    }

private:
    void line(const std::string &what, const std::string &name)
    {
        const auto found = m_ms.find(name);
        if (found != m_ms.end())
            std::printf("  %-24s %8.3f ms\n", what.c_str(), found->second);
    }

    std::map<std::string, double> m_ms;
};

} // namespace

int main(int argc, char **argv)
{
    Summary reporter;
    EditorBench::run(argc, argv, &reporter);
    return 0;
}
