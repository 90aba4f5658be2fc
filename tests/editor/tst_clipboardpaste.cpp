#include "EditorTestSupport.h"
#include "editor/ClipboardPaste.h"
#include "editor/EditorAttributes.h"
#include "editor/NoteImageAttachment.h"
#include "editor/NotesMarkdownWriter.h"
#include "editor/PageTitleFetcher.h"
#include "editor/PastedHtml.h"
#include "editor/PastedMarkdownReader.h"
#include "editor/SelectionMarkdown.h"
#include "editor/TaskLineCopy.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>

using Kind = ClipboardPaste::Decision::Kind;

namespace {

QByteArray pngBytes()
{
    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

QString lineText(const StyledLine &line)
{
    return line.text();
}

} // namespace

class TestClipboardPaste : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void looksLikeMarkdown_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("markdown");
        QTest::newRow("hash and word") << "#tag" << true;
        QTest::newRow("heading") << "## Title" << true;
        QTest::newRow("bold") << "a **b** c" << true;
        QTest::newRow("snake case") << "my_file_name.txt" << true;
        QTest::newRow("italic word") << "an *odd* word" << true;
        QTest::newRow("lone asterisk") << "5 * 3 = 15" << false;
        QTest::newRow("bullet") << "plain\n- item" << true;
        QTest::newRow("plus bullet") << "+ item" << true;
        QTest::newRow("numbered") << "1. first" << true;
        QTest::newRow("number and parenthesis") << "1) first" << false;
        QTest::newRow("fence") << "```" << true;
        QTest::newRow("two backticks") << "use `x` here" << true;
        QTest::newRow("quote") << "  > said" << true;
        QTest::newRow("table row") << "| a | b |" << true;
        QTest::newRow("two bars") << "||" << false;
        QTest::newRow("plain") << "Just some words.\nAnd more." << false;
        QTest::newRow("empty") << "" << false;
    }
    void looksLikeMarkdown()
    {
        QFETCH(QString, text);
        QFETCH(bool, markdown);
        QCOMPARE(PastedMarkdownReader::looksLikeMarkdown(text), markdown);
    }

    void bareAddress_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("address");
        QTest::newRow("alone") << "https://example.com/a?b=1"
                               << "https://example.com/a?b=1";
        QTest::newRow("spaces and line break around") << "  https://example.com \n"
                                                      << "https://example.com";
        QTest::newRow("http") << "http://example.com"
                              << "http://example.com";
        QTest::newRow("word before") << "see https://example.com"
                                     << "";
        QTest::newRow("word after") << "https://example.com now"
                                    << "";
        QTest::newRow("space inside") << "https://exa mple.com"
                                      << "";
        QTest::newRow("capital scheme") << "HTTPS://example.com"
                                        << "";
        QTest::newRow("file scheme") << "file:///etc/passwd"
                                     << "";
        QTest::newRow("no host") << "https://"
                                 << "";
        QTest::newRow("ideographic space inside") << "https://example.com/a\u3000more"
                                                  << "";
        QTest::newRow("no-break space inside") << "https://example.com/a\u00A0more"
                                               << "";
    }
    void bareAddress()
    {
        QFETCH(QString, text);
        QFETCH(QString, address);
        const std::optional<QUrl> url = ClipboardPaste::bareAddress(text);
        QCOMPARE(url ? url->toString() : QString(), address);
    }

    void pasteOrder_data()
    {
        QTest::addColumn<QByteArray>("png");
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QStringList>("imageFiles");
        const QByteArray png = pngBytes();
        QTest::newRow("image and text") << png << QStringList() << "caption" << int(Kind::ImageData) << QStringList();
        QTest::newRow("pdf and png files") << QByteArray() << QStringList{"/tmp/a.pdf", "/tmp/b.PNG"} << ""
                                           << int(Kind::ImageFiles) << QStringList{"/tmp/b.PNG"};
        QTest::newRow("tif is no image file")
            << QByteArray() << QStringList{"/tmp/a.tif"} << "a.tif" << int(Kind::Text) << QStringList();
        QTest::newRow("other files and their names")
            << QByteArray() << QStringList{"/tmp/a.pdf"} << "a.pdf" << int(Kind::Text) << QStringList();
        QTest::newRow("address") << QByteArray() << QStringList() << " https://example.com\n"
                                 << int(Kind::Address) << QStringList();
        QTest::newRow("empty text") << QByteArray() << QStringList() << "" << int(Kind::Text) << QStringList();
        QTest::newRow("rich text alone") << QByteArray() << QStringList() << QString() << int(Kind::RichText)
                                         << QStringList();
        QTest::newRow("rich text of no words")
            << QByteArray() << QStringList() << QString() << int(Kind::Nothing) << QStringList();
    }
    void pasteOrder()
    {
        QFETCH(QByteArray, png);
        QFETCH(QStringList, files);
        QFETCH(QString, text);
        QFETCH(int, kind);
        QFETCH(QStringList, imageFiles);
        QMimeData data;
        if (!png.isEmpty())
            data.setData(QStringLiteral("image/png"), png);
        QList<QUrl> urls;
        for (const QString &file : files)
            urls << QUrl::fromLocalFile(file);
        if (!urls.isEmpty())
            data.setUrls(urls);
        if (!text.isNull())
            data.setText(text);
        // Rich text goes in only where no plain text comes with it.
        data.setHtml(QTest::currentDataTag() == QByteArray("rich text of no words") ? QStringLiteral("<p> </p>")
                                                                                    : QStringLiteral("<b>rich</b>"));
        const ClipboardPaste::Decision decision = ClipboardPaste::decide(&data);
        QCOMPARE(int(decision.kind), kind);
        if (decision.kind == Kind::RichText)
            QCOMPARE(decision.text, QStringLiteral("**rich**"));
        QCOMPARE(decision.imageFiles, imageFiles);
        if (decision.kind == Kind::ImageData)
            QCOMPARE(decision.imageData, png);
        if (decision.kind == Kind::Text)
            QCOMPARE(decision.text, text);
    }

    // Another program's rich text read as the note's Markdown: each kind of line the note keeps, its styles, and
    // the characters of its text as text (marks escaped, a line that would read as another kind kept text).
    void richTextAsTheNotesMarkdown_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("markdown");
        QTest::newRow("paragraphs and a line break") << "<p>one</p><p>two<br>three</p>"
                                                     << "one\ntwo\nthree";
        QTest::newRow("no-break spaces") << "<p>a&nbsp;&nbsp;b</p>"
                                         << "a  b";
        QTest::newRow("headings") << "<h1>A</h1><h2>B</h2><h3>C</h3><h5>D</h5>"
                                  << "# A\n## B\n### C\n### D";
        QTest::newRow("nested list") << "<ul><li>a<ul><li>b</li></ul></li><li>c</li></ul>"
                                     << "- a\n- b\n- c";
        QTest::newRow("numbered list") << "<ol><li>a</li><li>b</li></ol>"
                                       << "1. a\n2. b";
        QTest::newRow("a bullet beginning with a box") << "<ul><li>[x] done</li></ul>"
                                                       << "- \\[x\\] done";
        QTest::newRow("bold code and a code link")
            << "<p><b><code>x</code></b> <a href=\"https://e.org\"><code>y</code></a></p>"
            << "**x** [`y`](https://e.org)";
        QTest::newRow("marks as text") << "<p>2*3*4 and [a](b) and `c`</p>"
                                       << "2\\*3\\*4 and \\[a\\](b) and \\`c\\`";
        QTest::newRow("text that reads as another kind")
            << "<p># not a heading</p><p>- not a bullet</p><p>| not | a row |</p>"
            << " # not a heading\n - not a bullet\n\\| not | a row |";
        QTest::newRow("a tab is a space") << "<p>a\tb</p>"
                                          << "a b";
        QTest::newRow("preformatted") << "<pre>x\n```\ny</pre>"
                                      << "````\nx\n```\ny\n````";
        QTest::newRow("two tables") << "<table><tr><td>a</td></tr></table><table><tr><td>b</td><td>c</td></tr></table>"
                                    << "| a |\n| --- |\n\n| b | c |\n| --- | --- |";
        QTest::newRow("a spanning cell") << "<table><tr><td colspan=2>a</td></tr><tr><td>b</td><td>c</td></tr></table>"
                                         << "| a |  |\n| --- | --- |\n| b | c |";
        QTest::newRow("a picture") << "<p>see <img src=\"https://e.org/a.png\"> here</p>"
                                   << "see  here";
        QTest::newRow("nothing") << "<p> </p><img src=\"x.png\">"
                                 << "";
    }
    void richTextAsTheNotesMarkdown()
    {
        QFETCH(QString, html);
        QFETCH(QString, markdown);
        QCOMPARE(PastedHtml::markdownOf(html), markdown);
    }

    // The editor's own copy goes back in as the note's Markdown, before any
    // other flavour, with its characters as they are (a lone carriage return
    // inside a line is one of them); another program's Markdown is text.
    void noteMarkdownComesFirst()
    {
        const QString markdown = QStringLiteral("one a\rb\rc two\n- [ ] **milk** @p(high)");
        QMimeData own;
        own.setData(QStringLiteral("image/png"), pngBytes());
        own.setText(QStringLiteral("https://example.com"));
        ClipboardPaste::setNoteMarkdown(&own, markdown);
        const ClipboardPaste::Decision decision = ClipboardPaste::decide(&own);
        QCOMPARE(int(decision.kind), int(Kind::NoteMarkdown));
        QCOMPARE(decision.text, markdown);
        QCOMPARE(QString::fromUtf8(own.data(QStringLiteral("text/markdown"))), markdown);

        QMimeData other;
        other.setText(QStringLiteral("milk"));
        other.setData(QStringLiteral("text/markdown"), QByteArrayLiteral("**milk**"));
        QCOMPARE(int(ClipboardPaste::decide(&other).kind), int(Kind::Text));
    }

    // The note's flavour is taken only from this run's own copy: from any other program, another Quillet on
    // another library included, whose picture and file markers name records this library does not hold, the
    // copy goes in as its other flavours say.
    void anotherProgramsNoteFlavourIsNotTheNotes_data()
    {
        QTest::addColumn<QByteArray>("origin"); // empty: none offered
        QTest::addColumn<bool>("picture");
        QTest::addColumn<int>("kind");
        QTest::newRow("no origin") << QByteArray() << false << int(Kind::Text);
        QTest::newRow("another run's origin")
            << QByteArrayLiteral("0f0e2a6c-5d3b-4a79-9d0e-2b7c1c4e8a11") << false << int(Kind::Text);
        QTest::newRow("an empty origin") << QByteArrayLiteral("") << false << int(Kind::Text);
        QTest::newRow("another run's origin, with a picture")
            << QByteArrayLiteral("0f0e2a6c-5d3b-4a79-9d0e-2b7c1c4e8a11") << true << int(Kind::ImageData);
    }
    void anotherProgramsNoteFlavourIsNotTheNotes()
    {
        QFETCH(QByteArray, origin);
        QFETCH(bool, picture);
        QFETCH(int, kind);
        const QString text = QStringLiteral("Picture below");
        QMimeData other;
        other.setText(text);
        other.setData(QLatin1String(ClipboardPaste::NoteMarkdownType),
                      QByteArrayLiteral("Picture below\n{{img:6F9619FF-8B86-D011-B42D-00C04FC964FF}}"));
        if (!origin.isNull())
            other.setData(QLatin1String(ClipboardPaste::CopyOriginType), origin);
        if (picture)
            other.setData(QStringLiteral("image/png"), pngBytes());
        QVERIFY(!ClipboardPaste::isOwnCopy(&other));
        const ClipboardPaste::Decision decision = ClipboardPaste::decide(&other);
        QCOMPARE(int(decision.kind), kind);
        if (decision.kind == Kind::Text)
            QCOMPARE(decision.text, text);

        // The same copy made by this run is the note's.
        QMimeData own;
        own.setText(text);
        ClipboardPaste::setNoteMarkdown(&own,
                                        QString::fromUtf8(other.data(QLatin1String(ClipboardPaste::NoteMarkdownType))));
        QVERIFY(ClipboardPaste::isOwnCopy(&own));
        QCOMPARE(int(ClipboardPaste::decide(&own).kind), int(Kind::NoteMarkdown));
    }

    void lineBreaks()
    {
        const QString text = QStringLiteral("a\r\nb\rc") + QChar(0x2028) + u'd' + QChar(0x2029) + u'e' + QChar(0x85)
            + u'f' + u'\f' + u'g';
        QCOMPARE(ClipboardPaste::normalisedLineBreaks(text), QStringLiteral("a\nb\nc\nd\ne\nf\ng"));
    }

    void pastedLines_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("size");
        QTest::addColumn<bool>("bold");
        // Headings are the note's, as it stores them: "# " at the second level.
        QTest::newRow("level one") << "# Title"
                                   << "Title" << 22 << true;
        QTest::newRow("level two") << "## Title"
                                   << "Title" << 22 << true;
        QTest::newRow("level three") << "### Title"
                                     << "Title" << 18 << true;
        QTest::newRow("four hashes") << "#### Title"
                                     << "#### Title" << 15 << false;
        QTest::newRow("hash and word") << "#tag"
                                       << "#tag" << 15 << false;
        QTest::newRow("bare checkbox is a bullet") << "- [ ]"
                                                   << "•  [ ]" << 15 << false;
        QTest::newRow("star bullet") << "* item"
                                     << "•  item" << 15 << false;
        QTest::newRow("numbered") << "12. twelve"
                                  << "12. twelve" << 15 << false;
        QTest::newRow("number and parenthesis") << "1) one"
                                                << "1) one" << 15 << false;
        QTest::newRow("quote") << "> said"
                               << "\u2503 said" << 15 << false;
        QTest::newRow("doubled underscores") << "__word__"
                                             << "word" << 15 << false;
        QTest::newRow("unclosed bold") << "**open"
                                       << "**open" << 15 << false;
        QTest::newRow("two backticks") << "``"
                                       << "" << 15 << false;
        QTest::newRow("strikethrough stays") << "~~x~~ [a](b)"
                                             << "~~x~~ [a](b)" << 15 << false;
        QTest::newRow("marker line stays") << "{{img:ABC}}"
                                           << "{{img:ABC}}" << 15 << false;
        QTest::newRow("table row stays") << "| a | b |"
                                         << "| a | b |" << 15 << false;
        QTest::newRow("leading spaces kept") << "  plain"
                                             << "  plain" << 15 << false;
        // A fence behind spaces, which the note does not read as one, is its characters.
        QTest::newRow("a fence behind spaces") << "  ```js"
                                               << "  ```js" << 15 << false;
        QTest::newRow("a closing fence behind a tab") << "\t```"
                                                      << "\t```" << 15 << false;
    }
    void pastedLines()
    {
        QFETCH(QString, line);
        QFETCH(QString, text);
        QFETCH(int, size);
        QFETCH(bool, bold);
        const StyledLine styled = PastedMarkdownReader().renderLine(line);
        QCOMPARE(lineText(styled), text);
        if (!styled.runs.isEmpty()) {
            const QTextCharFormat format = styled.runs.last().format;
            QCOMPARE(EditorTestSupport::pixelSize(format), size);
            QCOMPARE(format.fontWeight() >= QFont::DemiBold, bold);
        }
    }

    // Numbers in any script's digits make numbered items, as in the note
    // itself; a number that is not followed by a full stop and a space does not.
    void numberedLinesInEveryScript_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("numbered");
        QTest::newRow("ascii") << "3. x" << true;
        QTest::newRow("arabic-indic") << "\u0663. x" << true;
        QTest::newRow("fullwidth") << "\uFF13. x" << true;
        QTest::newRow("devanagari, two digits") << "\u0967\u0968. x" << true;
        QTest::newRow("fullwidth without space") << "\uFF13.x" << false;
        QTest::newRow("roman numeral letter") << "\u2162. x" << false;
    }
    void numberedLinesInEveryScript()
    {
        QFETCH(QString, line);
        QFETCH(bool, numbered);
        QCOMPARE(PastedMarkdownReader::looksLikeMarkdown(line), numbered);
        const PastedMarkdownReader reader;
        const StyledLine styled = reader.renderLine(line);
        QCOMPARE(lineText(styled), line);
        // A numbered item's number and its full stop and space are a run of their own, before its words.
        QCOMPARE(styled.runs.first().text == line.section(u' ', 0, 0) + u' ', numbered);
    }

    void inlineStyles_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("runs");
        QTest::addColumn<QList<int>>("styles"); // per run: 1 bold, 2 italic, 4 code
        QTest::newRow("bold, italic, code")
            << "a **b** *c* `d`" << QStringList{"a ", "b", " ", "c", " ", "d"} << QList<int>{0, 1, 0, 2, 0, 4};
        // Three stars make bold, as the note stores them.
        QTest::newRow("three stars") << "***word***" << QStringList{"word"} << QList<int>{1};
        QTest::newRow("three stars in a sentence")
            << "a ***word*** b" << QStringList{"a ", "word", " b"} << QList<int>{0, 1, 0};
        // Marks with white space inside them are text, as in the note.
        QTest::newRow("spaced stars") << "2 * 3 * 4" << QStringList{"2 * 3 * 4"} << QList<int>{0};
        QTest::newRow("spaced double stars") << "a ** b ** c" << QStringList{"a ** b ** c"} << QList<int>{0};
        QTest::newRow("italic closed after a space") << "*a *b*" << QStringList{"*a ", "b"} << QList<int>{0, 2};
        QTest::newRow("spaced three stars") << "*** x ***" << QStringList{"*** x ***"} << QList<int>{0};
        QTest::newRow("three stars unclosed") << "a ***word b" << QStringList{"a ***word b"} << QList<int>{0};
        QTest::newRow("spaced star inside italic") << "*a * b* c" << QStringList{"a * b", " c"} << QList<int>{2, 0};
        QTest::newRow("spaced stars inside bold") << "**2 ** 3**" << QStringList{"2 ** 3"} << QList<int>{1};
        // A run of marks with white space on both sides opens nothing either, however long.
        QTest::newRow("four spaced stars before a bold's close")
            << "a **** b** c" << QStringList{"a **** b** c"} << QList<int>{0};
        // Bold and italic opened together and closed one after the other: the text inside both is bold, as the
        // note keeps it.
        QTest::newRow("bold closed first") << "***a** b* c" << QStringList{"a", " b", " c"} << QList<int>{1, 2, 0};
        QTest::newRow("italic closed first") << "***a* b** c" << QStringList{"a", " b", " c"} << QList<int>{1, 1, 0};
        // A backslash before punctuation makes it text that opens and closes nothing, and goes; in code it is text.
        QTest::newRow("escaped stars") << "\\*a\\* b" << QStringList{"*a* b"} << QList<int>{0};
        QTest::newRow("escaped stars inside bold") << "**a\\*\\*b** c" << QStringList{"a**b", " c"} << QList<int>{1, 0};
        QTest::newRow("an escaped star closes no italic") << "*a\\* b*" << QStringList{"a* b"} << QList<int>{2};
        QTest::newRow("an escaped backtick opens no code") << "\\`a` b" << QStringList{"`a` b"} << QList<int>{0};
        QTest::newRow("a backslash in code") << "`a\\*` \\q" << QStringList{"a\\*", " \\q"} << QList<int>{4, 0};
    }
    void inlineStyles()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, runs);
        QFETCH(QList<int>, styles);
        const PastedMarkdownReader reader;
        QStringList texts;
        QList<int> found;
        for (const StyledRun &run : reader.inlineStyles(text, QTextCharFormat())) {
            texts << run.text;
            found << ((run.format.fontWeight() >= QFont::Bold ? 1 : 0) | (run.format.fontItalic() ? 2 : 0)
                      | (run.format.fontFixedPitch() ? 4 : 0));
        }
        QCOMPARE(texts, runs);
        QCOMPARE(found, styles);
    }

    // A task line pasted and copied again comes out as it went in.
    void taskLineRoundTrip_data()
    {
        QTest::addColumn<QString>("line");
        QTest::newRow("checked, high, dated") << "- [x] Send report @p(high) @due(2026-01-31)";
        QTest::newRow("unchecked, no markers") << "- [ ] Buy milk";
        QTest::newRow("low priority") << "- [ ] Call **Ana** @p(low)";
        QTest::newRow("marks in the title") << "- [ ] buy **milk** and *eggs* and ~~old~~ end";
        QTest::newRow("marks in a done title") << "- [x] buy **milk** and *eggs* and ~~old~~ end @p(medium)";
        QTest::newRow("link and code") << "- [ ] read [the page](https://example.com) and `run` it";
    }
    void taskLineRoundTrip()
    {
        QFETCH(QString, line);
        QTextDocument document;
        QTextCursor cursor(&document);
        const PastedMarkdownReader reader;
        reader.insert(cursor, reader.styledLines(line));
        QCOMPARE(TaskLineCopy::checklistMarkdown(document.firstBlock()), std::optional<QString>(line));
    }

    void copiedSelection_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("end");
        QTest::addColumn<QString>("copied");
        const QString three = QStringLiteral("- [ ] Task one @p(medium) @due(2026-03-01)\n\n- item");
        QTest::newRow("a few characters of a task") << three << 3 << 5 << "- [ ] Task one @p(medium) @due(2026-03-01)";
        QTest::newRow("task, empty line, bullet")
            << three << 0 << -1 << "- [ ] Task one @p(medium) @due(2026-03-01)\n\n•  item";
        QTest::newRow("plain paragraphs") << "one\ntwo" << 0 << -1 << QString();
        QTest::newRow("image beside tasks")
            << "- [ ] a\nIMAGE" << 0 << -1 << QStringLiteral("- [ ] a\n") + QChar::ObjectReplacementCharacter;
    }
    void copiedSelection()
    {
        QFETCH(QString, body);
        QFETCH(int, start);
        QFETCH(int, end);
        QFETCH(QString, copied);
        QTemporaryDir home;
        EditorTestSupport::useHome(home);
        const auto document = EditorTestSupport::read(body, NotesMarkdownReader::Context{18, nullptr, {}, false});
        // A picture in place of the word IMAGE.
        QTextCursor image = document->find(QStringLiteral("IMAGE"));
        if (!image.isNull())
            image.insertText(QString(QChar::ObjectReplacementCharacter),
                             NoteImageAttachment::format(QUuid::createUuid(), QStringLiteral("/x.png"), QSize(4, 4)));
        QTextCursor selection(document.get());
        selection.setPosition(start);
        selection.setPosition(end < 0 ? document->characterCount() - 1 : end, QTextCursor::KeepAnchor);
        const std::optional<QString> markdown = TaskLineCopy::selectionAsMarkdown(selection);
        QCOMPARE(markdown.value_or(QString()), copied);
        QCOMPARE(markdown.has_value(), !copied.isNull());
    }

    // The selection as the note writes it, cut where it begins and ends.
    void selectionMarkdown_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("from");
        QTest::addColumn<int>("fromShift"); // added to where the text stands
        QTest::addColumn<QString>("to");
        QTest::addColumn<int>("toShift");
        QTest::addColumn<QString>("markdown");
        const QString body = QStringLiteral("one\n- [ ] two **bold** @p(low)\n- item *it*");
        QTest::newRow("a line and its break") << body << "one" << 0 << "two" << -2 << "one\n";
        QTest::newRow("from a line's end") << body << "one" << 3 << "item" << 0 << "\n- [ ] two **bold** @p(low)\n- ";
        QTest::newRow("inside a bold word") << body << "old" << 0 << "item" << 3 << "**old** @p(low)\n- ite";
        QTest::newRow("a task's title") << body << "two" << 0 << "bold" << 4 << "two **bold**";
        QTest::newRow("inside one word") << body << "bold" << 1 << "bold" << 3 << "**ol**";
        QTest::newRow("inside code") << "```\na *b* c\n```\nafter"
                                     << "*b*" << 0 << "after" << 0 << "```\n*b* c\n```\n";
        QTest::newRow("after a bullet") << body << "item" << 0 << "item" << 7 << "item *it*";
        const QString code = QStringLiteral("```sh\nx\ttab\n- [ ] y\n````\nafter");
        QTest::newRow("code lines below their fence")
            << code << "x" << 0 << "after" << -1 << "```sh\nx\ttab\n- [ ] y\n````";
        QTest::newRow("from inside the opening fence") << code << "sh" << 1 << "y" << 1 << "h\nx\ttab\n- [ ] y\n```";
    }
    // A copy that begins or ends inside a fence takes it whole: the code it holds stays code where it is pasted.
    void copiedCode_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<int>("fromShift"); // added to where the text stands
        QTest::addColumn<QString>("to");
        QTest::addColumn<int>("toShift");
        QTest::addColumn<QString>("markdown");
        QTest::newRow("from inside the opening fence") << "sh" << 1 << "y" << 1 << "```sh\nx\ttab\n- [ ] y\n```";
        QTest::newRow("into the closing fence") << "x" << 0 << "after" << -3 << "```sh\nx\ttab\n- [ ] y\n```";
        QTest::newRow("over the whole closing fence") << "x" << 0 << "after" << -1 << "```sh\nx\ttab\n- [ ] y\n````";
        QTest::newRow("inside the opening fence only") << "sh" << 0 << "sh" << 2 << "sh";
        QTest::newRow("from inside the closing fence") << "after" << -3 << "after" << 2 << "``\naf";
        // Begun on the closing fence with backticks enough to open code, the copy leaves them out: alone they would.
        QTest::newRow("from the closing fence's start") << "after" << -5 << "after" << 2 << "\naf";
        QTest::newRow("from inside the closing fence, a fence left") << "after" << -4 << "after" << 2 << "\naf";
    }
    void copiedCode()
    {
        QFETCH(QString, from);
        QFETCH(int, fromShift);
        QFETCH(QString, to);
        QFETCH(int, toShift);
        QFETCH(QString, markdown);
        const auto document = EditorTestSupport::read(QStringLiteral("```sh\nx\ttab\n- [ ] y\n````\nafter"),
                                                      NotesMarkdownReader::Context{18, nullptr, {}, false});
        QTextCursor selection(document.get());
        selection.setPosition(document->find(from).selectionStart() + fromShift);
        selection.setPosition(document->find(to).selectionStart() + toShift, QTextCursor::KeepAnchor);
        QCOMPARE(SelectionMarkdown::ofCopy(selection), markdown);
    }

    void selectionMarkdown()
    {
        QFETCH(QString, body);
        QFETCH(QString, from);
        QFETCH(int, fromShift);
        QFETCH(QString, to);
        QFETCH(int, toShift);
        QFETCH(QString, markdown);
        const auto document = EditorTestSupport::read(body, NotesMarkdownReader::Context{18, nullptr, {}, false});
        QTextCursor selection(document.get());
        selection.setPosition(document->find(from).selectionStart() + fromShift);
        selection.setPosition(document->find(to).selectionStart() + toShift, QTextCursor::KeepAnchor);
        QCOMPARE(SelectionMarkdown::of(selection), markdown);
    }

    // A copy begun inside a line at marks typed as text that begin a heading or a quote: its first line is what
    // the note writes of it on a line of its own, that heading or quote, whose text keeps no emphasis; the lines
    // after it, and a first line of any other kind, go as they are, but for a fence's backticks, which stay text: on
    // a line of their own they would open code over the lines after them.
    void copyBegunAtTypedMarks_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("from"); // the copy runs from there to the note's end
        QTest::addColumn<QString>("markdown");
        QTest::newRow("a heading's marks") << "milk ## van *plan* **ops**"
                                           << "# van"
                                           << "# van plan ops";
        QTest::newRow("a quote's mark") << "milk > van *plan*"
                                        << "> van"
                                        << "> van plan";
        QTest::newRow("a line after it") << "milk # van *plan*\n*it*"
                                         << "# van"
                                         << "# van plan\n*it*";
        QTest::newRow("a bullet's dash") << "milk - van *plan*"
                                         << "- van"
                                         << "- van *plan*";
        QTest::newRow("a fence's backticks") << "milk ```sh *plan*\nvan"
                                             << "```sh"
                                             << "\\```sh *plan*\nvan";
        QTest::newRow("a mark with no space after it") << "milk #van *plan*"
                                                       << "#van"
                                                       << "#van *plan*";
    }
    void copyBegunAtTypedMarks()
    {
        QFETCH(QString, body);
        QFETCH(QString, from);
        QFETCH(QString, markdown);
        const auto document = EditorTestSupport::read(body, NotesMarkdownReader::Context{18, nullptr, {}, false});
        QTextCursor selection(document.get());
        selection.setPosition(document->find(from).selectionStart());
        selection.setPosition(document->characterCount() - 1, QTextCursor::KeepAnchor);
        QCOMPARE(SelectionMarkdown::ofCopy(selection), markdown);
        // On a line of its own, it reads back as copied.
        QCOMPARE(NotesMarkdownWriter::normalForm(markdown), markdown);
    }

    void pageTitle_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("title");
        QTest::newRow("attributes") << "<html><title lang=\"en\">\n Home \n</title>"
                                    << "Home";
        QTest::newRow("capitals") << "<TITLE>Big</TITLE>"
                                  << "Big";
        QTest::newRow("element inside") << "<title><b>x</b></title>"
                                        << "";
        QTest::newRow("references") << "<title>Tom &amp; Jerry&#39;s</title>"
                                    << "Tom & Jerry's";
        QTest::newRow("escaped reference") << "<title>a &amp;lt; b</title>"
                                           << "a &lt; b";
        QTest::newRow("other numeric reference") << "<title>&#169; 2026</title>"
                                                 << "&#169; 2026";
        QTest::newRow("only white space") << "<title>  \n </title>"
                                          << "";
        QTest::newRow("none") << "<p>no title</p>"
                              << "";
    }
    void pageTitle()
    {
        QFETCH(QString, html);
        QFETCH(QString, title);
        QCOMPARE(PageTitleFetcher::titleFromHtml(html).value_or(QString()), title);
    }

    // A body cut inside a multibyte character keeps the text before it.
    void bodyCutInsideACharacter()
    {
        const QByteArray body = QStringLiteral("<title>Canción</title> niño").toUtf8();
        QCOMPARE(PageTitleFetcher::decodeBody(body.left(body.size() - 2)), QStringLiteral("<title>Canción</title> ni"));
        QCOMPARE(PageTitleFetcher::decodeBody("<title>Caf\xe9</title>"), QStringLiteral("<title>Café</title>"));
    }
};

QTEST_MAIN(TestClipboardPaste)
#include "tst_clipboardpaste.moc"
