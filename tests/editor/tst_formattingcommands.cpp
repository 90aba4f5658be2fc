#include "EditorTestSupport.h"
#include "editor/EditorStyle.h"
#include "editor/NotesMarkdownWriter.h"
#include "editor/commands/LinkInsertion.h"
#include "editor/widgets/NotesEditorView.h"

#include <QApplication>
#include <QHash>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>

using namespace EditorTestSupport;

namespace {

// A view holding body, with the selection [from, to); -1 stands for the end of the text.
struct Fixture
{
    NotesEditorView view;

    Fixture(const QString &body, int from, int to)
    {
        NotesMarkdownReader::Context context;
        context.resolveMedia = false;
        NotesMarkdownReader(context).read(body, view.document());
        view.document()->clearUndoRedoStacks();
        const int length = view.document()->characterCount() - 1;
        QTextCursor caret(view.document());
        caret.setPosition(from < 0 ? length : from);
        caret.setPosition(to < 0 ? length : to, QTextCursor::KeepAnchor);
        view.setTextCursor(caret);
    }

    QString markdown() const { return NotesMarkdownWriter::markdown(view.document()); }
};

void run(NotesEditorView &view, const QString &command)
{
    if (command == u"bold")
        view.toggleBold();
    else if (command == u"italic")
        view.toggleItalic();
    else if (command == u"underline")
        view.toggleUnderline();
    else if (command == u"strikethrough")
        view.toggleStrikethrough();
    else if (command == u"heading2")
        view.applyHeadingStyle(2);
    else if (command == u"body")
        view.applyBodyStyle();
    else if (command == u"checklist")
        view.toggleChecklist();
    else if (command == u"bullet")
        view.toggleBulletList();
    else if (command == u"numbered")
        view.toggleNumberedList();
    else if (command.startsWith(u"link "))
        view.insertLink(command.section(u' ', 1, 1), command.section(u' ', 2));
    else
        QFAIL("unknown command");
}

} // namespace

class TestFormattingCommands : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        useHome(m_home);
        EditorStyle::shared().setDark(false);
    }

    // Each command against the body the writer stores, and one undo back.
    void commandWritesBodyAndUndoesInOneStep_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("expected");
        QTest::newRow("numbered over plain lines") << "a\nb\nc" << 0 << -1 << "numbered"
                                                   << "1. a\n2. b\n3. c";
        QTest::newRow("numbered over numbered lines") << "1. a\n2. b\n3. c" << 0 << -1 << "numbered"
                                                      << "a\nb\nc";
        QTest::newRow("numbered over mixed lines") << "a\n5. b\nc" << 0 << -1 << "numbered"
                                                   << "1. a\nb\n2. c";
        QTest::newRow("numbers in other scripts taken off") << "\u0663. a\n\uFF13. b\nc" << 0 << -1 << "numbered"
                                                            << "a\nb\n1. c";
        QTest::newRow("arabic-indic number to bullet") << "\u0663. x" << 0 << 0 << "bullet"
                                                       << "- x";
        QTest::newRow("fullwidth number to checklist") << "\uFF13. x" << 0 << 0 << "checklist"
                                                       << "- [ ] x";
        QTest::newRow("bullet to checklist") << "- a" << 0 << 0 << "checklist"
                                             << "- [ ] a";
        // The task's priority and due date stay on the line, as their markers.
        QTest::newRow("checklist to plain with pills and date")
            << "- [ ] Pay rent @p(high) @due(2025-03-01)" << 0 << 0 << "checklist"
            << "Pay rent @p(high) @due(2025-03-01)";
        QTest::newRow("done checklist to plain") << "- [x] Done" << 0 << 0 << "checklist"
                                                 << "Done";
        // The caret at the very end of the note stands on its last line: that line is the one acted on.
        QTest::newRow("bullet, caret at end of last line") << "first line" << -1 << -1 << "bullet"
                                                           << "- first line";
        QTest::newRow("checklist, caret at end of last line") << "first line" << -1 << -1 << "checklist"
                                                              << "- [ ] first line";
        QTest::newRow("numbered, caret at end of last line") << "first line" << -1 << -1 << "numbered"
                                                             << "1. first line";
        QTest::newRow("heading, caret at end of last line") << "first line" << -1 << -1 << "heading2"
                                                            << "## first line";
        QTest::newRow("bullet off, caret at end of last line") << "- first line" << -1 << -1 << "bullet"
                                                               << "first line";
        QTest::newRow("caret on an empty last line") << "text\n"
                                                     << -1 << -1 << "bullet"
                                                     << "text\n- ";
        QTest::newRow("bullet off") << "- a\n- b" << 0 << -1 << "bullet"
                                    << "a\nb";
        // A line of a tab made text is a table's row, its cells holding their characters as written.
        QTest::newRow("bullet off a link before a tab") << "- [tea](https://e.org/x)\tjam" << 0 << 0 << "bullet"
                                                        << "| [tea](https://e.org/x) | jam |\n| --- | --- |";
        QTest::newRow("numbered to bullet") << "3. a" << 0 << 0 << "bullet"
                                            << "- a";
        // The line where the selection ends at its very start is not selected (a line selected whole ends there).
        QTest::newRow("selection ending at a line start") << "a\nb\nc" << 0 << 2 << "bullet"
                                                          << "- a\nb\nc";
        QTest::newRow("heading 2 over two lines") << "a\nb\nc" << 0 << 3 << "heading2"
                                                  << "## a\n## b\nc";
        QTest::newRow("body over a heading") << "# Title\nb" << 0 << 0 << "body"
                                             << "Title\nb";
        QTest::newRow("bold removed") << "**ab** cd" << 0 << 5 << "bold"
                                      << "ab cd";
        QTest::newRow("italic") << "ab cd" << 3 << 5 << "italic"
                                << "ab *cd*";
        QTest::newRow("strikethrough by first char") << "~~ab~~ cd" << 0 << 5 << "strikethrough"
                                                     << "ab cd";
        // A task title keeps the styles the commands give it (its text starts at 2).
        QTest::newRow("bold in a done title") << "- [x] buy milk" << 6 << 10 << "bold"
                                              << "- [x] buy **milk**";
        QTest::newRow("italic in an open title") << "- [ ] buy milk" << 6 << 10 << "italic"
                                                 << "- [ ] buy *milk*";
        QTest::newRow("strikethrough in an open title") << "- [ ] buy milk @p(low)" << 6 << 10 << "strikethrough"
                                                        << "- [ ] buy ~~milk~~ @p(low)";
        QTest::newRow("link with scheme") << "see " << -1 << -1 << "link here http://a.b/c?x=1"
                                          << "see [here](http://a.b/c?x=1)";
        QTest::newRow("link without scheme") << "x" << 0 << 1 << "link site example.com/p"
                                             << "[site](https://example.com/p)";
        QTest::newRow("link replaces selection") << "a b" << 2 << 3 << "link c d.e"
                                                 << "a [c](https://d.e)";
        // Lines of code are written as they stand: the commands change the other lines only.
        const QString code = QStringLiteral("```\ncode\n```");
        QTest::newRow("bold over text into code") << "ab\n" + code << 0 << -1 << "bold"
                                                  << "**ab**\n" + code;
        QTest::newRow("italic from code into text, in the text's font")
            << code + "\nab" << 0 << -1 << "italic" << code + "\n*ab*";
        QTest::newRow("strikethrough decided by the first text character")
            << code + "\n~~ab~~ cd" << 0 << -1 << "strikethrough" << code + "\nab cd";
        QTest::newRow("heading 2 around code") << "ab\n" + code + "\ncd" << 0 << -1 << "heading2"
                                               << "## ab\n" + code + "\n## cd";
        QTest::newRow("body around code") << "# ab\n" + code + "\n# cd" << 0 << -1 << "body"
                                          << "ab\n" + code + "\ncd";
        QTest::newRow("checklist around code") << "ab\n" + code + "\ncd" << 0 << -1 << "checklist"
                                               << "- [ ] ab\n" + code + "\n- [ ] cd";
        QTest::newRow("bullets around code") << "ab\n" + code + "\ncd" << 0 << -1 << "bullet"
                                             << "- ab\n" + code + "\n- cd";
        QTest::newRow("numbers around code count the text lines") << "ab\n" + code + "\ncd" << 0 << -1 << "numbered"
                                                                  << "1. ab\n" + code + "\n2. cd";
        QTest::newRow("link in code as its Markdown") << code << 6 << 6 << "link x y.z/(a)"
                                                      << "```\nco[x](https://y.z/(a))de\n```";
        QTest::newRow("link over a word of code") << code << 4 << 8 << "link x y.z"
                                                  << "```\n[x](https://y.z)\n```";
    }

    void commandWritesBodyAndUndoesInOneStep()
    {
        QFETCH(QString, body);
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(QString, command);
        QFETCH(QString, expected);
        Fixture fixture(body, from, to);
        const QString before = fixture.markdown();
        QSignalSpy changed(&fixture.view, &NotesEditorView::textDidChange);
        run(fixture.view, command);
        QCOMPARE(fixture.markdown(), expected);
        QVERIFY(changed.count() > 0); // reaches the note like typing
        fixture.view.undo();
        QCOMPARE(fixture.markdown(), before);
        QVERIFY(!fixture.view.document()->isUndoAvailable());
    }

    // A list made or unmade by a toggle, and continued with Return, is spaced
    // line for line as the same body is when the note is opened again.
    void listCommandsSpaceLinesAsOpening_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("command");
        QTest::addRow("numbers over bullets") << "- a\n- b\n- c"
                                              << "numbered";
        QTest::addRow("numbers over tasks") << "- [ ] a\n- [x] b @p(high)"
                                            << "numbered";
        QTest::addRow("numbers over mixed lines") << "- a\nb\n- [ ] c\n> d"
                                                  << "numbered";
        QTest::addRow("bullets over numbers") << "1. a\n2. b"
                                              << "bullet";
        QTest::addRow("bullets over plain lines") << "a\nb"
                                                  << "bullet";
        QTest::addRow("bullets taken off") << "- a\n- b"
                                           << "bullet";
        QTest::addRow("numbers taken off") << "1. a\n2. b"
                                           << "numbered";
        QTest::addRow("tasks over bullets") << "- a\n- b"
                                            << "checklist";
    }

    void listCommandsSpaceLinesAsOpening()
    {
        QFETCH(QString, body);
        QFETCH(QString, command);
        Fixture fixture(body, 0, -1);
        run(fixture.view, command);
        QTextCursor end(fixture.view.document());
        end.movePosition(QTextCursor::End);
        fixture.view.setTextCursor(end);
        QTest::keyClick(&fixture.view, Qt::Key_Return);
        QTest::keyClicks(&fixture.view, QStringLiteral("z"));
        const Fixture opened(fixture.markdown(), 0, 0);
        const QTextDocument *made = fixture.view.document();
        const QTextDocument *read = opened.view.document();
        QCOMPARE(made->blockCount(), read->blockCount());
        for (int i = 0; i < made->blockCount(); ++i) {
            const QTextBlockFormat a = made->findBlockByNumber(i).blockFormat();
            const QTextBlockFormat b = read->findBlockByNumber(i).blockFormat();
            const QString line = read->findBlockByNumber(i).text();
            QVERIFY2(a.leftMargin() == b.leftMargin() && a.textIndent() == b.textIndent(), qPrintable(line));
            QVERIFY2(a.topMargin() == b.topMargin() && a.bottomMargin() == b.bottomMargin(), qPrintable(line));
            QVERIFY2(a.lineHeight() == b.lineHeight() && a.lineHeightType() == b.lineHeightType(), qPrintable(line));
        }
    }

    // Bold across a 22-pixel semibold heading into body text makes every
    // character bold in its own font: the body text keeps the body's size,
    // as the note reads it again; bold again takes the bold away from all of
    // it; one undo gives back the body before.
    void boldKeepsEachCharactersFont()
    {
        Fixture fixture(QStringLiteral("## Ti\nbody"), 0, 7);
        const QString before = fixture.markdown();
        const QTextBlock body = fixture.view.document()->findBlockByNumber(1);
        const int bodySize = pixelSize(formatAt(body, 0));
        QVERIFY(bodySize != 22);
        fixture.view.toggleBold();
        QCOMPARE(pixelSize(formatAt(body, 0)), bodySize);
        QCOMPARE(formatAt(body, 0).fontWeight(), int(QFont::Bold));
        QCOMPARE(fixture.markdown(), QStringLiteral("## Ti\n**body**"));
        fixture.view.undo();
        QCOMPARE(fixture.markdown(), before);
        QTextCursor caret(fixture.view.document());
        caret.setPosition(7, QTextCursor::KeepAnchor);
        fixture.view.setTextCursor(caret);
        fixture.view.toggleBold();
        fixture.view.toggleBold();
        QCOMPARE(pixelSize(formatAt(body, 1)), bodySize);
        QCOMPARE(formatAt(body, 1).fontWeight(), int(QFont::Normal));
    }

    // With an empty selection the toggles change only the typing format.
    void emptySelectionChangesTheTypingFormat_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("expected");
        QTest::newRow("bold") << "bold"
                              << "ab**c**";
        QTest::newRow("italic") << "italic"
                                << "ab*c*";
        QTest::newRow("strikethrough") << "strikethrough"
                                       << "ab~~c~~";
    }

    void emptySelectionChangesTheTypingFormat()
    {
        QFETCH(QString, command);
        QFETCH(QString, expected);
        Fixture fixture(QStringLiteral("ab"), -1, -1);
        run(fixture.view, command);
        QCOMPARE(fixture.markdown(), QStringLiteral("ab"));
        QVERIFY(!fixture.view.document()->isUndoAvailable());
        QTest::keyClicks(&fixture.view, QStringLiteral("c"));
        QCOMPARE(fixture.markdown(), expected);
    }

    // Backspace or Delete over a checkbox takes the box and the checked look, in one undo step: the title's words
    // stay, and so do the task's priority and due date, as their markers' text (as the checklist button leaves them).
    void deletingACheckboxKeepsThePriorityAndDate_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<int>("caret");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("expected");
        QTest::newRow("backspace") << "- [ ] Pay rent @p(high) @due(2025-03-01)" << 1 << int(Qt::Key_Backspace)
                                   << "Pay rent @p(high) @due(2025-03-01)";
        QTest::newRow("delete") << "- [x] Done @p(low)" << 0 << int(Qt::Key_Delete) << "Done @p(low)";
        QTest::newRow("second line") << "a\n- [ ] b" << 3 << int(Qt::Key_Backspace) << "a\nb";
        QTest::newRow("untitled") << "- [ ]  @due(2025-03-01)" << 1 << int(Qt::Key_Backspace) << "@due(2025-03-01)";
    }

    void deletingACheckboxKeepsThePriorityAndDate()
    {
        QFETCH(QString, body);
        QFETCH(int, caret);
        QFETCH(int, key);
        QFETCH(QString, expected);
        Fixture fixture(body, caret, caret);
        const QString before = fixture.markdown();
        QTest::keyClick(&fixture.view, Qt::Key(key));
        QCOMPARE(fixture.markdown(), expected);
        fixture.view.undo();
        QCOMPARE(fixture.markdown(), before);
    }

    // Underline decided by the first character: removed from the whole
    // selection even where it was not set.
    void underlineDecidedByFirstCharacter()
    {
        Fixture fixture(QStringLiteral("abcd"), 2, 4);
        fixture.view.toggleUnderline();
        QTextCursor caret = fixture.view.textCursor();
        caret.setPosition(2);
        caret.setPosition(0, QTextCursor::KeepAnchor);
        fixture.view.setTextCursor(caret);
        fixture.view.toggleUnderline(); // first character not underlined: all get it
        const QTextBlock block = fixture.view.document()->firstBlock();
        for (int i = 0; i < 4; ++i)
            QVERIFY(formatAt(block, i).fontUnderline());
        caret.setPosition(2);
        caret.setPosition(0, QTextCursor::KeepAnchor);
        caret.setPosition(3, QTextCursor::KeepAnchor);
        fixture.view.setTextCursor(caret);
        fixture.view.toggleUnderline();
        QVERIFY(!formatAt(block, 2).fontUnderline());
        QVERIFY(formatAt(block, 3).fontUnderline());
    }

    // Empty text, an empty field or an address that does not parse inserts nothing.
    void linkInsertsNothing_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("url");
        QTest::newRow("empty text") << ""
                                    << "example.com";
        QTest::newRow("empty url") << "x"
                                   << "";
        QTest::newRow("bad address") << "x"
                                     << "http://exa mple.com";
    }

    void linkInsertsNothing()
    {
        QFETCH(QString, text);
        QFETCH(QString, url);
        Fixture fixture(QStringLiteral("a"), -1, -1);
        fixture.view.insertLink(text, url);
        QCOMPARE(fixture.markdown(), QStringLiteral("a"));
        QVERIFY(!fixture.view.document()->isUndoAvailable());
    }

    // The link button over a selection: the sheet offers the user's words of the selection, never the drawing (a
    // task's checkbox, pills and the spaces drawn before them, a bullet's or a quote's mark, a number, a table's
    // bars, padding and separator line); linked as offered, those words become the link where they stand, each
    // line's and cell's, and every line keeps its kind and its task its priority and date. With other text, the text
    // takes the place of the words of one line, or of a selection of lines as the Delete key removes it; over the
    // drawing alone it goes where typed text goes. The screen draws what the note stores, and one undo gives back
    // the note as it was, one redo the link.
    void linkGoesOnTheUsersWordsOnly_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("from"); // the selection (EditorTestSupport::positionOf; "+": after the text)
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("offered"); // the words the sheet offers
        QTest::addColumn<QString>("text");    // the link's text; empty: the words offered
        QTest::addColumn<QString>("expected");
        const QString task = QStringLiteral("- [ ] call Rosa @p(high) @due(2026-06-10)\nnext");
        const QString link = QStringLiteral("](https://e.org/x)");
        QTest::newRow("a task's word to its line's end")
            << task << "Rosa"
            << "Rosa$"
            << "Rosa" << QString() << "- [ ] call [Rosa" + link + " @p(high) @due(2026-06-10)\nnext";
        QTest::newRow("a task's whole line")
            << task << "^call"
            << "Rosa$"
            << "call Rosa" << QString() << "- [ ] [call Rosa" + link + " @p(high) @due(2026-06-10)\nnext";
        QTest::newRow("a done task's whole line")
            << "- [x] done thing @p(low)\nnext"
            << "^done"
            << "thing$"
            << "done thing" << QString() << "- [x] [done thing" + link + " @p(low)\nnext";
        QTest::newRow("a heading's text") << "# Plan the week\nnext"
                                          << "^Plan"
                                          << "week$"
                                          << "Plan the week" << QString() << "# [Plan the week" + link + "\nnext";
        QTest::newRow("a heading's first word") << "## Plan the week\nnext"
                                                << "^Plan"
                                                << "+Plan"
                                                << "Plan" << QString() << "## [Plan" + link + " the week\nnext";
        QTest::newRow("no selection at a heading's start") << "# Plan\nnext"
                                                           << "^Plan"
                                                           << "^Plan"
                                                           << ""
                                                           << "site"
                                                           << "# [site" + link + "Plan\nnext";
        QTest::newRow("a numbered item's line") << "intro\n1. one two"
                                                << "^one"
                                                << "two$"
                                                << "one two" << QString() << "intro\n1. [one two" + link;
        QTest::newRow("a selection into a numbered item")
            << "intro\n1. one two"
            << "tro"
            << "+one"
            << "tro one" << QString() << "in[tro" + link + "\n1. [one" + link + " two";
        QTest::newRow("a quote's line") << "> said this\nnext"
                                        << "^said"
                                        << "this$"
                                        << "said this" << QString() << "> [said this" + link + "\nnext";
        QTest::newRow("a bullet's line") << "- alpha beta\nnext"
                                         << "^alpha"
                                         << "beta$"
                                         << "alpha beta" << QString() << "- [alpha beta" + link + "\nnext";
        const QString table = QStringLiteral("| a | b |\n| --- | --- |\n| 1 | 2 |\nend");
        QTest::newRow("a table's cells") << table << "a"
                                         << "+2"
                                         << "a b 1 2" << QString()
                                         << "| [a" + link + " | [b" + link + " |\n| --- | --- |\n| [1" + link + " | [2"
                + link + " |\nend";
        QTest::newRow("a table's separator line") << table << "^1"
                                                  << "-^1"
                                                  << ""
                                                  << "site"
                                                  << "| a | b |\n| --- | --- |\n| [site" + link + "1 | 2 |\nend";
        QTest::newRow("a task's pills alone, with a text of its own")
            << task << "+Rosa"
            << "Rosa$"
            << ""
            << "here"
            << "- [ ] call Rosa[here" + link + " @p(high) @due(2026-06-10)\nnext";
        QTest::newRow("a task's word and pills, with a text of its own")
            << task << "Rosa"
            << "Rosa$"
            << "Rosa"
            << "Rosalind"
            << "- [ ] call [Rosalind" + link + " @p(high) @due(2026-06-10)\nnext";
        QTest::newRow("two lines, with a text of their own") << "one\ntwo\nend"
                                                             << "^one"
                                                             << "two$"
                                                             << "one two"
                                                             << "X"
                                                             << "[X" + link + "\nend";
        // A selection that reaches past a code block links the words around it; the code and its fences stay as they
        // stand.
        QTest::newRow("lines past a code block")
            << "one\n```\ncode\n```\ntwo"
            << "^one"
            << "two$"
            << "one two" << QString() << "[one" + link + "\n```\ncode\n```\n[two" + link;
        // Inside a code block the link goes in as its Markdown, on the code's words: never on a fence.
        QTest::newRow("a fence and its code") << "```\ncode\n```"
                                              << "^```"
                                              << "+code"
                                              << "code" << QString() << "```\n[code" + link + "\n```";
        QTest::newRow("a line of code") << "```\ncode\n```"
                                        << "^code"
                                        << "+code"
                                        << "code" << QString() << "```\n[code" + link + "\n```";
    }
    void linkGoesOnTheUsersWordsOnly()
    {
        QFETCH(QString, body);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, offered);
        QFETCH(QString, text);
        QFETCH(QString, expected);
        Fixture fixture(body, 0, 0);
        QTextDocument *document = fixture.view.document();
        const auto place = [&](const QString &anchor) {
            const bool after = anchor.startsWith(u'+');
            const QString sought = after ? anchor.mid(1) : anchor;
            return positionOf(document, sought) + (after ? int(sought.size()) : 0);
        };
        QTextCursor selection(document);
        selection.setPosition(place(from));
        // "-": the line above the one the anchor after it names (a table's separator line, whose text none finds).
        if (to.startsWith(u'-'))
            selection.setPosition(document->findBlock(place(to.mid(1))).previous().position(), QTextCursor::KeepAnchor);
        else
            selection.setPosition(place(to), QTextCursor::KeepAnchor);
        fixture.view.setTextCursor(selection);
        const QString before = fixture.markdown();
        QCOMPARE(LinkInsertion::wordsOf(fixture.view.textCursor()), offered);
        fixture.view.insertLink(text.isEmpty() ? offered : text, QStringLiteral("e.org/x"));
        QCOMPARE(fixture.markdown(), expected);
        // What the screen draws is what the note stores (a table's cells: its padding is drawn when read again).
        NotesMarkdownReader::Context context;
        context.resolveMedia = false;
        const std::unique_ptr<QTextDocument> stored = read(expected, context);
        QStringList shown = shownWithStyles(document);
        QStringList again = shownWithStyles(stored.get());
        if (body.startsWith(u'|')) {
            shown.removeLast();
            again.removeLast();
        }
        QCOMPARE(shown, again);
        fixture.view.undo();
        QCOMPARE(fixture.markdown(), before);
        fixture.view.redo();
        QCOMPARE(fixture.markdown(), expected);
    }

    // What is typed right after a link the link button made goes after the link, not into it, also once End put the
    // caret back at the line's end; a caret moved away and back is at a link's end like any other (a letter there
    // goes on with the link).
    void typedAfterAMadeLinkStaysOutsideIt_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<int>("from");     // the selection the link button is used over; -1: the text's end
        QTest::addColumn<QString>("keys"); // "End", "Left", "Right" or a text typed
        QTest::addColumn<QString>("expected");
        const QString link = QStringLiteral("](https://e.org/x)");
        QTest::newRow("over a selected word") << "read docs" << 5 << "X"
                                              << "read [docs" + link + "X";
        QTest::newRow("over a selected word, End") << "read docs" << 5 << "End X"
                                                   << "read [docs" + link + "X";
        QTest::newRow("without a selection, End") << "read " << -1 << "End X"
                                                  << "read [docs" + link + "X";
        QTest::newRow("over a selected word, the caret moved away and back") << "read docs" << 5 << "Left Right s"
                                                                             << "read [docss" + link;
    }
    void typedAfterAMadeLinkStaysOutsideIt()
    {
        QFETCH(QString, body);
        QFETCH(int, from);
        QFETCH(QString, keys);
        QFETCH(QString, expected);
        Fixture fixture(body, from, -1);
        fixture.view.insertLink(QStringLiteral("docs"), QStringLiteral("e.org/x"));
        const QHash<QString, Qt::Key> named{{QStringLiteral("End"), Qt::Key_End},
                                            {QStringLiteral("Left"), Qt::Key_Left},
                                            {QStringLiteral("Right"), Qt::Key_Right}};
        for (const QString &key : keys.split(u' ')) {
            if (named.contains(key))
                QTest::keyClick(&fixture.view, named.value(key));
            else
                QTest::keyClicks(&fixture.view, key);
        }
        QCOMPARE(fixture.markdown(), expected);
    }

private:
    QTemporaryDir m_home;
};

QTEST_MAIN(TestFormattingCommands)
#include "tst_formattingcommands.moc"
