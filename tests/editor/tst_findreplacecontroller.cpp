/*
 * Runs find and replace against an in-memory document and compares the text, selection and status
 * text afterwards. The fake editor lends the controller its document and selection and takes a
 * found match back as its new selection, so a test reads the outcome from the fake itself. A
 * registered editor is known at once through activeEditor(), but hasActiveEditor() follows on a
 * later turn of the main queue. Tests that depend on it wait with QTRY_VERIFY or run a hand-driven
 * queue, while searching and replacing are expected to work right after setActiveEditor().
 */
#include "ManualMainQueue.h"
#include "editor/EditorAttributes.h"
#include "editor/FindReplaceController.h"
#include "platform/locale/Translations.h"

#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace {

// An editor as find and replace sees it: a document and a selection.
class FakeEditor : public QObject, public FindReplaceTarget
{
public:
    explicit FakeEditor(const QString &text) : selection(&document) { document.setPlainText(text); }

    // The method is const but the controller edits what it returns, so the const is cast away
    // here.
    QTextDocument *findDocument() const override { return const_cast<QTextDocument *>(&document); }
    QTextCursor findSelection() const override { return selection; }
    // The match becomes the selection, which is both what the tests compare and where a following
    // search would start from.
    void showFoundMatch(const QTextCursor &match) override { selection = match; }
    bool isFindEditable() const override { return editable; }

    // Anchors at from and leaves the cursor at to; equal values give a bare caret with nothing
    // selected, as Range{0, 0} does in the tables.
    void select(int from, int to)
    {
        selection.setPosition(from);
        selection.setPosition(to, QTextCursor::KeepAnchor);
    }

    // Must stay declared before selection: members are constructed in declaration order, and the
    // cursor is built on this document.
    QTextDocument document;
    QTextCursor selection;
    // Cleared by a test to play a read-only editor; the test registers the editor again after
    // changing it.
    bool editable = true;
};

using Range = QPair<int, int>;

} // namespace

// Qt Test runs each private slot as a test, initTestCase once before them. A slot whose name ends
// in _data fills the rows for the test of the same name, which then runs once per row.
class TestFindReplaceController : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The expected status texts are English with singular and plural forms ("1 match", "2
    // matches"), so the language is fixed before any test compares them.
    void initTestCase() { QVERIFY(Translations::install(QLocale(QStringLiteral("en_US")))); }

    void panelOnlyForAnActiveEditor()
    {
        FindReplaceController controller;
        QSignalSpy requested(&controller, &FindReplaceController::panelRequested);
        controller.showPanel();
        QCOMPARE(requested.count(), 0);

        // A plain QObject that offers no document is enough to be the active editor and to be
        // passed along with panelRequested.
        QObject editor;
        controller.setActiveEditor(&editor);
        controller.showPanel(); // the registration applies on the next turn
        QCOMPARE(requested.count(), 0);
        // Spins the event loop until the queued registration has run; a plain QVERIFY here would
        // look too early.
        QTRY_VERIFY(controller.hasActiveEditor());
        controller.showPanel();
        QCOMPARE(requested.count(), 1);
        QCOMPARE(requested.at(0).at(0).value<QObject *>(), &editor);
    }

    void aDestroyedEditorIsNoLongerActive()
    {
        FindReplaceController controller;
        QSignalSpy changed(&controller, &FindReplaceController::hasActiveEditorChanged);
        {
            // The inner scope destroys the editor while the controller lives on.
            QObject editor;
            controller.setActiveEditor(&editor);
            QTRY_VERIFY(controller.hasActiveEditor());
        }
        // Checked without waiting: unlike a registration, the destruction must show at once.
        QVERIFY(!controller.hasActiveEditor());
        // One change when the editor became active, one when it was destroyed.
        QCOMPARE(changed.count(), 2);
        QSignalSpy requested(&controller, &FindReplaceController::panelRequested);
        controller.showPanel();
        QCOMPARE(requested.count(), 0);
    }

    // One operation on a text with a selection; the text, selection and
    // status afterwards.
    void operation_data()
    {
        // Ranges are from and to positions in the text. The operation "status" matches no branch
        // in the test, so such a row checks only what setting the query did. For "replaceAll" the
        // selectionAfter column is not compared.
        QTest::addColumn<QString>("text");
        QTest::addColumn<Range>("selection");
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("replacement");
        QTest::addColumn<bool>("matchCase");
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("textAfter");
        QTest::addColumn<Range>("selectionAfter");
        QTest::addColumn<QString>("status");
        // "aa" fits at 0, 1 and 2, but the one at 1 overlaps the match at 0, leaving those at 0
        // and 2.
        QTest::newRow("overlapping candidates count once") << "aaaa" << Range{0, 0} << "aa"
                                                           << "" << false << "status"
                                                           << "aaaa" << Range{0, 0} << "2 matches";
        QTest::newRow("case ignored") << "Note note NOTE" << Range{0, 0} << "Note"
                                      << "" << false << "status"
                                      << "Note note NOTE" << Range{0, 0} << "3 matches";
        QTest::newRow("match case") << "Note note NOTE" << Range{0, 0} << "Note"
                                    << "" << true << "status"
                                    << "Note note NOTE" << Range{0, 0} << "1 match";
        QTest::newRow("no match") << "abc" << Range{0, 0} << "x"
                                  << "" << false << "status"
                                  << "abc" << Range{0, 0} << "No matches";
        // The matches stand at 0, 3 and 6; the last is selected, so the search goes round to the
        // first.
        QTest::newRow("forward from last wraps") << "ab ab ab" << Range{6, 8} << "ab"
                                                 << "" << false << "next"
                                                 << "ab ab ab" << Range{0, 2} << "3 matches";
        QTest::newRow("backward from start wraps") << "ab ab ab" << Range{0, 0} << "ab"
                                                   << "" << false << "previous"
                                                   << "ab ab ab" << Range{6, 8} << "3 matches";
        // The selected match itself is not found again: from 6 to 8 the search goes back to 3 to
        // 5.
        QTest::newRow("backward before selection") << "ab ab ab" << Range{6, 8} << "ab"
                                                   << "" << false << "previous"
                                                   << "ab ab ab" << Range{3, 5} << "3 matches";
        // "xy" is not the query, so the text stays as it is and the step only moves the selection
        // to the match at 3.
        QTest::newRow("replace on a non-match selects next") << "xy ab ab" << Range{0, 2} << "ab"
                                                             << "Q" << false << "replace"
                                                             << "xy ab ab" << Range{3, 5} << "2 matches";
        // Case is ignored, so "ab" counts as a match of "AB". Replacing two characters by one
        // moves the second match from 3 to 2, and the status counts what is left.
        QTest::newRow("replace a match, then next") << "ab ab" << Range{0, 2} << "AB"
                                                    << "c" << false << "replace"
                                                    << "c ab" << Range{2, 4} << "1 match";
        QTest::newRow("replace all") << "aaaa" << Range{0, 0} << "aa"
                                     << "b" << false << "replaceAll"
                                     << "bb" << Range{0, 0} << "Replaced 2 matches";
        // The inserted "aa" contains the query twice; replaced text must not be searched again, or
        // this would grow without end.
        QTest::newRow("replace all containing the query") << "a-a" << Range{0, 0} << "a"
                                                          << "aa" << false << "replaceAll"
                                                          << "aa-aa" << Range{0, 0} << "Replaced 2 matches";
        // With nothing found the status is "No matches", not a count of zero replaced; compare the
        // closing fence row further down, where a match is found but kept.
        QTest::newRow("replace all without match") << "abc" << Range{0, 0} << "x"
                                                   << "y" << false << "replaceAll"
                                                   << "abc" << Range{0, 0} << "No matches";
    }

    // The operation follows the registration without an event loop turn in between, so it must not
    // depend on hasActiveEditor().
    void operation()
    {
        QFETCH(QString, text);
        QFETCH(Range, selection);
        QFETCH(QString, query);
        QFETCH(QString, replacement);
        QFETCH(bool, matchCase);
        QFETCH(QString, operation);
        QFETCH(QString, textAfter);
        QFETCH(Range, selectionAfter);
        QFETCH(QString, status);
        FindReplaceController controller;
        FakeEditor editor(text);
        controller.setActiveEditor(&editor);
        editor.select(selection.first, selection.second);
        controller.setMatchCase(matchCase);
        controller.setQuery(query);
        controller.setReplacement(replacement);
        if (operation == u"next")
            controller.find(true);
        else if (operation == u"previous")
            controller.find(false);
        else if (operation == u"replace")
            controller.replaceCurrent();
        else if (operation == u"replaceAll")
            controller.replaceAll();
        QCOMPARE(editor.document.toPlainText(), textAfter);
        // The extra parentheses keep the macro from splitting its arguments at the comma inside
        // the braces. Start and end are compared, so the direction of the selection does not
        // matter.
        if (operation != u"replaceAll")
            QCOMPARE((Range{editor.selection.selectionStart(), editor.selection.selectionEnd()}), selectionAfter);
        QCOMPARE(controller.statusText(), status);
    }

    void replaceAllUndoesInOneStep()
    {
        FindReplaceController controller;
        FakeEditor editor(QStringLiteral("aaaa"));
        controller.setActiveEditor(&editor);
        controller.setQuery(QStringLiteral("aa"));
        controller.setReplacement(QStringLiteral("b"));
        controller.replaceAll();
        QCOMPARE(editor.document.toPlainText(), QStringLiteral("bb"));
        // A single undo has to bring back both replacements. Setting the plain text reset the undo
        // history, so nothing may be left to undo afterwards.
        editor.document.undo();
        QCOMPARE(editor.document.toPlainText(), QStringLiteral("aaaa"));
        QVERIFY(!editor.document.isUndoAvailable());
    }

    // An editor's upkeep may change the document before a replaced match (a table drawn again to its cells' new
    // widths): Replace All finds the earlier matches where they then stand, and replaces them, not what moved there.
    void replaceAllAfterUpkeepBeforeTheMatch()
    {
        FindReplaceController controller;
        FakeEditor editor(QStringLiteral("tea | a tea"));
        editor.document.documentLayout(); // a document tells its changes' places once it is laid out
        bool drawn = false;
        // The flag is set before the insertion, because inserting emits contentsChanged again and
        // would otherwise recurse. The two spaces go in at position 0, so a match at 0 to 3 then
        // stands at 2 to 5; replacing at the old place would take the spaces and the "t".
        connect(&editor.document, &QTextDocument::contentsChanged, &editor, [&editor, &drawn] {
            if (!std::exchange(drawn, true))
                QTextCursor(&editor.document).insertText(QStringLiteral("  "));
        });
        controller.setActiveEditor(&editor);
        controller.setQuery(QStringLiteral("tea"));
        controller.setReplacement(QStringLiteral("xx"));
        controller.replaceAll();
        QCOMPARE(editor.document.toPlainText(), QStringLiteral("  xx | a xx"));
        QCOMPARE(controller.statusText(), QStringLiteral("Replaced 2 matches"));
    }

    // On a line of code a match whose replacement would make the line a fence, or a fence no longer one (or one of
    // other backticks), stays: the code below it would turn text, or text code. The count is of those replaced.
    void replaceAllKeepsFences_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("replacement");
        QTest::addColumn<QString>("codeAfter");
        QTest::addColumn<QString>("status");
        // Words after an opening fence's backticks may not contain a backtick, so "```sh `" would
        // stop being a fence and its "milk" stays. The one on the line below is replaced.
        QTest::newRow("a backtick after an opening fence's backticks") << "```sh milk\nput milk\n```"
                                                                       << "milk"
                                                                       << "`"
                                                                       << "```sh milk\nput `\n```"
                                                                       << "Replaced 1 match";
        // A lone "tea" turned to three backticks would close the fence, so it stays. "``` ```" has
        // more after its first backticks and closes nothing, so both matches there are replaced.
        QTest::newRow("backticks of a line of code closing its fence") << "```\ntea\ntea tea\n```"
                                                                       << "tea"
                                                                       << "```"
                                                                       << "```\ntea\n``` ```\n```"
                                                                       << "Replaced 2 matches";
        // "```tea" would become four backticks, which the three at the end no longer close.
        QTest::newRow("more backticks on an opening fence") << "```tea\nx tea\n```"
                                                            << "tea"
                                                            << "`"
                                                            << "```tea\nx `\n```"
                                                            << "Replaced 1 match";
        // With words after its backticks the last line closes nothing; taking them away would make
        // it a closing fence. The match is found but kept, hence zero replaced.
        QTest::newRow("words after a closing fence's backticks") << "```\nx\n```tea"
                                                                 << "tea"
                                                                 << ""
                                                                 << "```\nx\n```tea"
                                                                 << "Replaced 0 matches";
        // Only the words change: the line still opens with three backticks, so the replacement
        // goes through.
        QTest::newRow("a fence's words") << "```tea\nx\n```"
                                         << "tea"
                                         << "sh"
                                         << "```sh\nx\n```"
                                         << "Replaced 1 match";
    }

    void replaceAllKeepsFences()
    {
        QFETCH(QString, code);
        QFETCH(QString, query);
        QFETCH(QString, replacement);
        QFETCH(QString, codeAfter);
        QFETCH(QString, status);
        FindReplaceController controller;
        FakeEditor editor(code);
        QTextCursor lines(&editor.document);
        // Marks each line as code through its block format, since the fence rule concerns lines of
        // code and plain text carries no such mark.
        lines.select(QTextCursor::Document);
        QTextBlockFormat codeLine;
        codeLine.setProperty(EditorAttribute::CodeBlock, true);
        lines.mergeBlockFormat(codeLine);
        controller.setActiveEditor(&editor);
        controller.setQuery(query);
        controller.setReplacement(replacement);
        controller.replaceAll();
        QCOMPARE(editor.document.toPlainText(), codeAfter);
        QCOMPARE(controller.statusText(), status);
    }

    void matchCaseRefreshesTheCount()
    {
        FindReplaceController controller;
        FakeEditor editor(QStringLiteral("Note note"));
        controller.setActiveEditor(&editor);
        controller.setQuery(QStringLiteral("note"));
        QCOMPARE(controller.statusText(), QStringLiteral("2 matches"));
        // No new query is set: switching the option alone must count again, which drops "Note".
        controller.setMatchCase(true);
        QCOMPARE(controller.statusText(), QStringLiteral("1 match"));
        // An empty query clears the status instead of reporting "No matches".
        controller.setQuery(QString());
        QCOMPARE(controller.statusText(), QString());
    }

    void theSelectionBecomesTheQuery()
    {
        FindReplaceController controller;
        FakeEditor editor(QStringLiteral("one two two"));
        controller.setActiveEditor(&editor);
        editor.select(4, 7);
        // showPanel() does nothing before the registration has applied, so the query would stay
        // unset without this wait.
        QTRY_VERIFY(controller.hasActiveEditor());
        controller.showPanel();
        QCOMPARE(controller.query(), QStringLiteral("two"));
        QCOMPARE(controller.statusText(), QStringLiteral("2 matches"));
    }

    // A read-only editor is registered but is no active editor; nothing
    // registered hides the panel's editor too.
    void registrationFollowsTheEditorsEditableFlag()
    {
        // Holds the queued work until runPending(), so the state before and after a turn can both
        // be checked. Declared before the controller that uses it, so it outlives it.
        ManualMainQueue queue;
        FindReplaceController controller(nullptr, queue);
        FakeEditor editor(QStringLiteral("text"));
        editor.editable = false;
        controller.setActiveEditor(&editor);
        QCOMPARE(controller.activeEditor(), &editor);
        queue.runPending(); // the next turn
        QVERIFY(!controller.hasActiveEditor());
        editor.editable = true;
        controller.setActiveEditor(&editor);
        // The editor is editable by now, but the new registration still waits in the queue.
        QVERIFY(!controller.hasActiveEditor());
        queue.runPending();
        QVERIFY(controller.hasActiveEditor());
        controller.setActiveEditor(nullptr);
        // Clearing the editor is queued as well: the old one stays active until the next turn.
        QVERIFY(controller.hasActiveEditor());
        queue.runPending();
        QVERIFY(!controller.hasActiveEditor());
    }

    void switchingEditorsForgetsTheFirst()
    {
        FindReplaceController controller;
        // Made on the heap so that the test can choose the moment of its destruction, after the
        // second has taken over.
        auto *first = new QObject;
        QObject second;
        controller.setActiveEditor(first);
        controller.setActiveEditor(&second);
        delete first; // no longer watched: the second stays active
        QCOMPARE(controller.activeEditor(), &second);
    }
};

// Supplies main() with an application object, whose event loop the waiting tests need. The moc
// include comes after the class because the class is defined in this source file.
QTEST_MAIN(TestFindReplaceController)
#include "tst_findreplacecontroller.moc"
