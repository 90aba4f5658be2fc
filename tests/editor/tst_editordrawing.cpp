#include "EditorTestSupport.h"
#include "PasteScreen.h"
#include "editor/EditorAttributes.h"
#include "editor/EditorStyle.h"
#include "editor/LinesAsStored.h"
#include "editor/NotesMarkdownWriter.h"
#include "editor/widgets/NotesEditorView.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QRegularExpression>
#include <QTest>
#include <QTextCursor>

using namespace EditorTestSupport;

namespace {

// A place in the document: text as positionOf() finds it ("^text" its line's start, "text$" its line's end), moved
// by a count of characters written after it ("^north+2", "^below-3").
int placeOf(const QTextDocument *document, const QString &place)
{
    static const QRegularExpression moved(QStringLiteral("^(.*)([+-]\\d+)$"));
    const QRegularExpressionMatch match = moved.match(place);
    const QString text = match.hasMatch() ? match.captured(1) : place;
    const int found = positionOf(document, text);
    return found < 0 ? -1 : found + (match.hasMatch() ? match.captured(2).toInt() : 0);
}

// The commands of the toolbar and the style menu, the keys and the clipboard, by name; "at <place>" moves the caret,
// "type <text>" types.
bool run(PasteScreen &screen, const QString &action)
{
    NotesEditorView *view = screen.view();
    const QString rest = action.section(u' ', 1);
    if (action == u"bold")
        view->toggleBold();
    else if (action == u"italic")
        view->toggleItalic();
    else if (action == u"strikethrough")
        view->toggleStrikethrough();
    else if (action == u"title" || action == u"subtitle" || action == u"heading")
        view->applyHeadingStyle(action == u"title" ? 1 : action == u"subtitle" ? 2 : 3);
    else if (action == u"body")
        view->applyBodyStyle();
    else if (action == u"checklist")
        view->toggleChecklist();
    else if (action == u"bullet")
        view->toggleBulletList();
    else if (action == u"numbered")
        view->toggleNumberedList();
    else if (action == u"backspace")
        QTest::keyClick(view, Qt::Key_Backspace);
    else if (action == u"delete")
        QTest::keyClick(view, Qt::Key_Delete);
    else if (action == u"return")
        QTest::keyClick(view, Qt::Key_Return);
    else if (action.startsWith(u"link "))
        view->insertLink(action.section(u' ', 1, 1), action.section(u' ', 2));
    else if (action == u"copy")
        view->copy();
    else if (action == u"paste")
        view->paste();
    else if (action.startsWith(u"type "))
        QTest::keyClicks(view, rest);
    else if (action.startsWith(u"at ")) {
        const int at = placeOf(screen.document(), rest);
        if (at < 0)
            return false;
        screen.placeCaret(at);
    } else {
        return false;
    }
    return true;
}

// The task pills each line shows, by their values: a marker shown as a pill and one shown as its text differ.
QStringList pillsOf(const QTextDocument *document)
{
    QStringList lines;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        QString pills;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            if (format.objectType() == EditorAttribute::PriorityPillObject)
                pills += format.stringProperty(EditorAttribute::TaskPriority) + u' ';
            else if (format.objectType() == EditorAttribute::DatePillObject)
                pills += format.stringProperty(EditorAttribute::TaskDueDate) + u' ';
        }
        lines << pills;
    }
    return lines;
}

// The characters the editor draws: a quote's bar, a bullet, a table's column bar, a rule's line.
const QRegularExpression drawn(QStringLiteral("[\u2503\u2022\u2502\u2500]"));

} // namespace

class TestEditorDrawing : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        useHome(m_home);
        EditorStyle::shared().setDark(false);
    }

    // Whatever command or key a user gives on whatever kind of line, the note stores no character the editor draws
    // (a bullet, a quote's bar, a table's bars and padding, a rule) and no style the user did not give: a command
    // that does not apply to a kind of line (a heading on a table's row, a list on a rule) leaves that line as it
    // is, a table's other rows stay its rows, and a line that changes kind keeps its words. The screen shows what
    // the note stores, the note opened again stores it as it is, and undo gives back the note as it was.
    void commandsKeepWhatTheLineDraws_data()
    {
        QTest::addColumn<QString>("content");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QStringList>("actions");
        QTest::addColumn<QString>("written");
        const QString table = QStringLiteral("Above\n| north | kale |\n| --- | --- |\n| south | leek |\nBelow");
        const QString rule = QStringLiteral("above\n---\nbelow");
        const QList<std::pair<QString, QString>> commands{{QStringLiteral("title"), QStringLiteral("# ")},
                                                          {QStringLiteral("subtitle"), QStringLiteral("## ")},
                                                          {QStringLiteral("heading"), QStringLiteral("### ")},
                                                          {QStringLiteral("body"), QString()},
                                                          {QStringLiteral("checklist"), QStringLiteral("- [ ] ")},
                                                          {QStringLiteral("bullet"), QStringLiteral("- ")},
                                                          {QStringLiteral("numbered"), QStringLiteral("1. ")}};
        for (const auto &[command, prefix] : commands) {
            QTest::addRow("%s with the caret in a table's header", qPrintable(command))
                << table << "north+2"
                << "north+2" << QStringList{command} << table;
            QTest::addRow("%s with the caret in a table's row", qPrintable(command))
                << table << "south"
                << "south" << QStringList{command} << table;
            QTest::addRow("%s over a line and a table's row", qPrintable(command))
                << table << "^Above"
                << "kale" << QStringList{command} << prefix + table;
            QTest::addRow("%s over a line into a rule", qPrintable(command))
                << rule << "^above"
                << "^below-4" << QStringList{command} << prefix + rule;
        }
        // A table's cells are their text: the note keeps no style in them.
        for (const QString command : {"bold", "italic", "strikethrough"}) {
            QTest::addRow("%s in a table's cell", qPrintable(command)) << table << "north"
                                                                       << "north+3" << QStringList{command} << table;
        }
        // Its column as wide as it was, the table is drawn as the note reads it.
        const QString wide = QStringLiteral("| north | kale |\n| --- | --- |\n| south of the river side | leek |");
        QTest::newRow("a link in a table's cell as its characters")
            << wide << "north+5"
            << "north+5" << QStringList{"link x y.z"} << QString(wide).replace("north", "north[x](https://y.z)");
        QTest::newRow("bold over a line into a table's row")
            << table << "^Above"
            << "kale" << QStringList{"bold"} << "**Above**" + table.mid(5);
        // A heading keeps its level under a style begun on the line above it.
        QTest::newRow("bold from a line into a title") << "para\n# Head"
                                                       << "para+2"
                                                       << "Head+2" << QStringList{"bold"} << "pa**ra**\n# Head";
        // A bullet's mark is one thing to the keys: a key that reaches it takes all of it.
        const QString bullet = QStringLiteral("- deck53 milk23");
        QTest::newRow("Backspace inside a bullet's mark, then the checklist")
            << bullet << "^deck53+2"
            << "^deck53+2" << QStringList{"backspace", "checklist"} << "- [ ] deck53 milk23";
        QTest::newRow("Delete inside a bullet's mark, then the numbers")
            << bullet << "^deck53+1"
            << "^deck53+1" << QStringList{"delete", "numbered"} << "1. deck53 milk23";
        QTest::newRow("Delete inside a bullet's mark, then the bullet")
            << bullet << "^deck53+1"
            << "^deck53+1" << QStringList{"delete", "bullet"} << bullet;
        QTest::newRow("Backspace at a bullet's text") << bullet << "deck53"
                                                      << "deck53" << QStringList{"backspace"} << "deck53 milk23";
        QTest::newRow("bold over a whole bullet, its mark too")
            << bullet << "^deck53"
            << "milk23$" << QStringList{"bold"} << "- **deck53 milk23**";
        // A quote's mark and look are its drawing: taken from the line, they leave its words as a line of text.
        const QString quote = QStringLiteral("para one\n> quote two");
        QTest::newRow("Backspace at a quote's start below a line")
            << quote << "^quote two"
            << "^quote two" << QStringList{"backspace"} << "para one\nquote two";
        QTest::newRow("Delete at the end of the line above a quote")
            << quote << "para one$"
            << "para one$" << QStringList{"delete"} << "para one\nquote two";
        QTest::newRow("Backspace twice at a quote's start joins the words")
            << quote << "^quote two"
            << "^quote two" << QStringList{"backspace", "backspace"} << "para onequote two";
        QTest::newRow("Backspace at a quote's text")
            << quote << "quote two"
            << "quote two" << QStringList{"backspace"} << "para one\nquote two";
        QTest::newRow("Backspace at a typed quote's start")
            << "para one"
            << "para one$"
            << "para one$" << QStringList{"return", "type > quote two", "at ^quote two", "backspace"}
            << "para one\nquote two";
        QTest::newRow("a quote's link and code stay")
            << "para one\n> see [docs](https://e.org/a) and `x`"
            << "^see"
            << "^see" << QStringList{"backspace"} << "para one\nsee [docs](https://e.org/a) and `x`";
        QTest::newRow("bullet on a quote") << quote << "quote"
                                           << "quote" << QStringList{"bullet"} << "para one\n- quote two";
        QTest::newRow("checklist on a quote") << quote << "quote"
                                              << "quote" << QStringList{"checklist"} << "para one\n- [ ] quote two";
        QTest::newRow("subtitle on a quote") << quote << "quote"
                                             << "quote" << QStringList{"subtitle"} << "para one\n## quote two";
        for (const QString command : {"bold", "italic", "strikethrough"}) {
            QTest::addRow("%s on a quote's word", qPrintable(command)) << quote << "quote"
                                                                       << "quote+5" << QStringList{command} << quote;
        }
        QTest::newRow("a link on a quote's word")
            << quote << "quote"
            << "quote+5" << QStringList{"link x y.z"} << "para one\n> [x](https://y.z) two";
        QTest::newRow("body on a quote") << quote << "quote"
                                         << "quote" << QStringList{"body"} << quote;
        // A heading made a list item is no heading: its words, a code span's too, take the body's look.
        for (const auto &[command, prefix] : commands.sliced(4)) {
            QTest::addRow("%s on a subtitle with a code span", qPrintable(command))
                << "## Ana12 `rent`"
                << "Ana12"
                << "Ana12" << QStringList{command} << prefix + "Ana12 `rent`";
        }
        QTest::newRow("title on a bullet") << bullet << "deck53"
                                           << "deck53" << QStringList{"title"} << "# deck53 milk23";
        // A code span keeps the code's look in body text, and takes the heading's in a heading.
        QTest::newRow("body on a line with a code span") << "para `code` end"
                                                         << "para"
                                                         << "para" << QStringList{"body"} << "para `code` end";
        QTest::newRow("body on a title with a code span") << "# Head `code`"
                                                          << "Head"
                                                          << "Head" << QStringList{"body"} << "Head `code`";
        QTest::newRow("title on a line with a code span") << "para `code` end"
                                                          << "para"
                                                          << "para" << QStringList{"title"} << "# para `code` end";
        // A code span keeps no style: a style over it and text beside it styles the text alone, in its own font.
        QTest::newRow("italic from a code span into text") << "`deck` rent van"
                                                           << "^deck"
                                                           << "van$" << QStringList{"italic"} << "`deck` *rent van*";
        QTest::newRow("bold from a code span into text") << "`deck` rent"
                                                         << "^deck"
                                                         << "rent$" << QStringList{"bold"} << "`deck` **rent**";
        QTest::newRow("strikethrough from text into a code span")
            << "rent `deck`"
            << "^rent"
            << "deck$" << QStringList{"strikethrough"} << "~~rent~~ `deck`";
        // The note keeps no strikethrough over bold or italic text: the text stays as it is.
        QTest::newRow("strikethrough over a bold word's letter")
            << "**plan** rent"
            << "plan+2"
            << "plan+3" << QStringList{"strikethrough"} << "**plan** rent";
        QTest::newRow("strikethrough over italic words")
            << "*deck25 Ana*"
            << "deck25"
            << "deck25+3" << QStringList{"strikethrough"} << "*deck25 Ana*";
        // A heading's words take their level's font and keep no style: bold, italic and strikethrough leave them
        // as they are, and words made a heading lose theirs.
        QTest::newRow("italic over a title's word") << "# Head tea"
                                                    << "Head"
                                                    << "Head+4" << QStringList{"italic"} << "# Head tea";
        QTest::newRow("strikethrough over a title's word") << "# Head tea"
                                                           << "Head"
                                                           << "Head+4" << QStringList{"strikethrough"} << "# Head tea";
        QTest::newRow("title over a struck word") << "Ana ~~plan~~ eggs"
                                                  << "Ana"
                                                  << "Ana" << QStringList{"title"} << "# Ana plan eggs";
        QTest::newRow("strikethrough over a bold word and text")
            << "**eggs** milk"
            << "eggs+2"
            << "milk$" << QStringList{"strikethrough"} << "**eggs** ~~milk~~";
        QTest::newRow("bold over a struck word and text") << "~~ops8~~ Ana"
                                                          << "ops8"
                                                          << "Ana$" << QStringList{"bold"} << "~~ops8~~ **Ana**";
        // Nor does a link or a task's checkbox.
        QTest::newRow("bold over a task's checkbox and a link")
            << "- [ ] van [deck](https://e.org/milk)"
            << "van-2"
            << "deck$" << QStringList{"bold"} << "- [ ] **van** [deck](https://e.org/milk)";
        // Typed at the start of a done task's title, the words are struck through as the title is.
        QTest::newRow("typing at a done task's title start") << "- [x] Title"
                                                             << "Title"
                                                             << "Title" << QStringList{"type tea"} << "- [x] teaTitle";
        // Return goes on with the list the line shows: none after a heading, whatever its words begin with.
        QTest::newRow("Return after a heading that begins with a number")
            << "# 1. Intro"
            << "Intro$"
            << "Intro$" << QStringList{"return", "type next"} << "# 1. Intro\nnext";
        QTest::newRow("Return after a bullet that kept a task's priority")
            << "- [ ] Pay rent @p(high)"
            << "Pay"
            << "Pay" << QStringList{"bullet", "at Pay rent$", "return", "type next"} << "- Pay rent @p(high)\n- next";
        // Copied from a quote's mark or text, the words go without the quote's bar.
        QTest::newRow("a copy from inside a quote's mark pasted on a new line")
            << quote + "\nend"
            << "^quote two+1"
            << "quote two$" << QStringList{"copy", "at end$", "return", "paste"} << quote + "\nend\nquote two";
        QTest::newRow("a copy of a quote's words pasted on a new line")
            << quote + "\nend"
            << "quote two"
            << "quote two$" << QStringList{"copy", "at end$", "return", "paste"} << quote + "\nend\nquote two";
    }

    void commandsKeepWhatTheLineDraws()
    {
        QFETCH(QString, content);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QStringList, actions);
        QFETCH(QString, written);
        PasteScreen screen(content);
        const QString before = NotesMarkdownWriter::markdown(screen.document());
        const int start = placeOf(screen.document(), from);
        const int end = placeOf(screen.document(), to);
        QVERIFY(start >= 0 && end >= 0);
        screen.select(start, end);
        for (const QString &action : std::as_const(actions))
            QVERIFY2(run(screen, action), qPrintable(action));
        QCOMPARE(screen.writtenContent(), written);
        QVERIFY(!written.contains(drawn));
        // The screen shows what the note stores: its text and styles as a fresh reading of it shows them.
        const PasteScreen again(written);
        QCOMPARE(shownWithStyles(screen.document()), shownWithStyles(again.document()));
        QCOMPARE(NotesMarkdownWriter::markdown(again.document()), written);
        while (screen.document()->isUndoAvailable())
            screen.view()->undo();
        QCOMPARE(NotesMarkdownWriter::markdown(screen.document()), before);
    }

    // The checklist, bullet and numbered commands on a task take its checkbox and keep its priority and due date:
    // the line stores their markers and shows them as their text, and made a task again, it is the task it was,
    // its pills shown again.
    void listCommandsKeepATasksPills_data()
    {
        QTest::addColumn<QString>("content");
        QTest::addColumn<QStringList>("commands");
        QTest::addColumn<QString>("written");
        const QString task = QStringLiteral("- [ ] Pay rent @p(high) @due(2026-03-01)");
        QTest::newRow("checklist") << task << QStringList{"checklist"} << "Pay rent @p(high) @due(2026-03-01)";
        QTest::newRow("bullet") << task << QStringList{"bullet"} << "- Pay rent @p(high) @due(2026-03-01)";
        QTest::newRow("numbered") << task << QStringList{"numbered"} << "1. Pay rent @p(high) @due(2026-03-01)";
        QTest::newRow("bullet and back") << task << QStringList{"bullet", "checklist"} << task;
        QTest::newRow("numbered and back") << task << QStringList{"numbered", "checklist"} << task;
        QTest::newRow("a priority alone") << "- [ ] tea @p(low)" << QStringList{"bullet"} << "- tea @p(low)";
        QTest::newRow("a done task's date alone")
            << "- [x] tea @due(2026-03-01)" << QStringList{"numbered"} << "1. tea @due(2026-03-01)";
        QTest::newRow("a task without either") << "- [ ] tea" << QStringList{"bullet"} << "- tea";
        const QString untitled = QStringLiteral("- [ ]  @p(low) @due(2026-02-14)");
        QTest::newRow("a task without a title, bullet")
            << untitled << QStringList{"bullet"} << "- @p(low) @due(2026-02-14)";
        QTest::newRow("a task without a title, numbered")
            << untitled << QStringList{"numbered"} << "1. @p(low) @due(2026-02-14)";
        QTest::newRow("a bullet's markers made a task")
            << "- tea @p(high)" << QStringList{"checklist"} << "- [ ] tea @p(high)";
    }

    void listCommandsKeepATasksPills()
    {
        QFETCH(QString, content);
        QFETCH(QStringList, commands);
        QFETCH(QString, written);
        PasteScreen screen(content);
        screen.placeCaret(3);
        for (const QString &command : std::as_const(commands))
            QVERIFY(run(screen, command));
        QCOMPARE(screen.writtenContent(), written);
        const PasteScreen again(written);
        QCOMPARE(LinesAsStored::shownLines(screen.document(), 0, EditorText::length(screen.document())),
                 LinesAsStored::shownLines(again.document(), 0, EditorText::length(again.document())));
        QCOMPARE(pillsOf(screen.document()), pillsOf(again.document()));
        QCOMPARE(NotesMarkdownWriter::markdown(again.document()), written);
    }

    // The line upkeep compares what the screen shows of lines with what their Markdown reads as, line by line, and
    // marks the drawing's part in each (a line of code, a table's row or separator line, a task's pill without a
    // value): a line's own characters never read as one of those marks. A line of text that holds U+0006 is no line
    // of code, one that holds U+0002 or U+0003 no table's line, and a task whose title ends in U+0004 is not the
    // task without it.
    void ownCharactersReadAsNoMarks_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("other");
        QTest::addColumn<int>("otherLine");
        QTest::newRow("a line of code") << QStringLiteral("\u0006tea") << QStringLiteral("```\ntea\n```") << 1;
        QTest::newRow("a table's row") << QStringLiteral("\u0002tea") << QStringLiteral("| tea |") << 0;
        QTest::newRow("a table's separator line") << QStringLiteral("\u0003") << QStringLiteral("| tea |") << 1;
        QTest::newRow("a task's title") << QStringLiteral("- [ ] tea \u0004") << QStringLiteral("- [ ] tea") << 0;
    }
    void ownCharactersReadAsNoMarks()
    {
        QFETCH(QString, body);
        QFETCH(QString, other);
        QFETCH(int, otherLine);
        const NotesMarkdownReader::Context context;
        const QStringList read = LinesAsStored::readLines(body, context);
        const QStringList otherRead = LinesAsStored::readLines(other, context);
        QCOMPARE(read.size(), 1);
        QVERIFY(otherLine < otherRead.size());
        QVERIFY2(read.first() != otherRead[otherLine], qPrintable(other));
        // Shown, the line is stored as it stands, and shows as its reading does.
        const PasteScreen screen(body);
        QCOMPARE(NotesMarkdownWriter::markdown(screen.document()), body);
        QCOMPARE(LinesAsStored::shownLines(screen.document(), 0, EditorText::length(screen.document())).first(),
                 LinesAsStored::readLines(body, context).first());
    }

private:
    QTemporaryDir m_home;
};

QTEST_MAIN(TestEditorDrawing)
#include "tst_editordrawing.moc"
