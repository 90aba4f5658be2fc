#include "EditorTestSupport.h"
#include "editor/CheckboxAttachment.h"
#include "editor/EditorAttributes.h"
#include "editor/EditorStyle.h"
#include "editor/InlineMarkup.h"
#include "editor/NoteImageAttachment.h"
#include "editor/NotesMarkdownReader.h"
#include "editor/NotesMarkdownWriter.h"
#include "editor/TaskDatePillAttachment.h"
#include "editor/TaskPriorityPillAttachment.h"

#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>

using namespace EditorTestSupport;

namespace {

const QChar object = QChar::ObjectReplacementCharacter;

QTextCharFormat fontFormat(const QFont &font)
{
    QTextCharFormat format;
    EditorStyle::setFont(format, font);
    return format;
}

// A document of one line made of runs.
std::unique_ptr<QTextDocument> lineOf(const QList<StyledRun> &runs)
{
    auto document = std::make_unique<QTextDocument>();
    QTextCursor cursor(document.get());
    for (const StyledRun &run : runs)
        cursor.insertText(run.text, run.format);
    return document;
}

// Whether a written body is written the same way again after it is read.
bool writtenAgainAlike(const QString &written)
{
    return NotesMarkdownWriter::normalForm(written) == written;
}

// Replaces the character at position with text in format.
void replaceCharacter(QTextDocument *document, int position, const QString &text, const QTextCharFormat &format)
{
    QTextCursor cursor(document);
    cursor.setPosition(position);
    cursor.setPosition(position + 1, QTextCursor::KeepAnchor);
    cursor.insertText(text, format);
}

int positionOfObject(const QTextDocument &document, int objectType)
{
    for (int i = 0; i < document.characterCount(); ++i) {
        QTextCursor cursor(const_cast<QTextDocument *>(&document));
        cursor.setPosition(i + 1);
        if (document.characterAt(i) == object && cursor.charFormat().objectType() == objectType)
            return i;
    }
    return -1;
}

} // namespace

class TestMarkdownWriter : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { useHome(m_home); }

    void normalForm_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("expected");
        QTest::newRow("alignment colons kept") << "| A | B | C |\n|:--|--:|:-:|\n| 1 | 2 | 3 |"
                                               << "| A | B | C |\n| :--- | ---: | :---: |\n| 1 | 2 | 3 |";
        QTest::newRow("tab table") << "a\tb\nc\td"
                                   << "| a | b |\n| --- | --- |\n| c | d |";
        QTest::newRow("separator added") << "| A | B |\n| 1 | 2 |"
                                         << "| A | B |\n| --- | --- |\n| 1 | 2 |";
        QTest::newRow("extra separators dropped") << "| A |\n|---|\n| 1 |\n|---|\n| 2 |"
                                                  << "| A |\n| --- |\n| 1 |\n| 2 |";
        QTest::newRow("short row gets empty cells") << "| A | B |\n| 1 |"
                                                    << "| A | B |\n| --- | --- |\n| 1 |  |";
        QTest::newRow("one cell table") << "|x|"
                                        << "| x |\n| --- |";
        QTest::newRow("two pipes") << "||"
                                   << "||";
        QTest::newRow("one pipe") << "|"
                                  << "|";
        QTest::newRow("done task order") << "- [X] Done @due(2025-03-01) @p(low)"
                                         << "- [x] Done @p(low) @due(2025-03-01)";
        QTest::newRow("metadata line joined") << "- [ ] Pay rent\n@p(high) @due(2025-03-01)"
                                              << "- [ ] Pay rent @p(high) @due(2025-03-01)";
        QTest::newRow("unknown priority stays") << "- [ ] Call @p(High)"
                                                << "- [ ] Call @p(High)";
        QTest::newRow("short date stays") << "- [ ] Call @due(2025-3-1)"
                                          << "- [ ] Call @due(2025-3-1)";
        QTest::newRow("task without title") << "- [ ] @p(high)"
                                            << "- [ ]  @p(high)";
        QTest::newRow("none priority dropped") << "- [ ] x @p(none)"
                                               << "- [ ] x";
        QTest::newRow("markup kept in titles") << "- [ ] **Buy** milk"
                                               << "- [ ] **Buy** milk";
        QTest::newRow("box without space") << "- [ ]"
                                           << "- [ ]";
        // A marker's line holds the marker alone: the words beside it are lines of their own.
        QTest::newRow("video marker between words") << "See {{youtube:abc123|Demo}} later"
                                                    << "See\n{{youtube:abc123|Demo}}\nlater";
        QTest::newRow("task markers beside a marker below a task")
            << "- [ ] Pay\n@p(high) {{img:6f9619ff-8b86-d011-b42d-00c04fc964ff}}"
            << "- [ ] Pay\n@p\\(high)\n{{img:6f9619ff-8b86-d011-b42d-00c04fc964ff}}";
        QTest::newRow("image id not a uuid") << "{{img:1234}}"
                                             << "{{img:1234}}";
        QTest::newRow("missing image keeps its marker") << "x {{img:6f9619ff-8b86-d011-b42d-00c04fc964ff}} y"
                                                        << "x\n{{img:6f9619ff-8b86-d011-b42d-00c04fc964ff}}\ny";
        QTest::newRow("stars rule") << "***"
                                    << "---";
        QTest::newRow("h4 unchanged") << "#### x"
                                      << "#### x";
        QTest::newRow("indented bullet unchanged") << "  - x"
                                                   << "  - x";
        QTest::newRow("heading markup dropped") << "# Title **x**"
                                                << "# Title x";
        QTest::newRow("empty heading") << "## "
                                       << "";
        QTest::newRow("quote markup dropped") << "> **x** y "
                                              << "> x y";
        QTest::newRow("bullet trimmed") << "-   **x**  "
                                        << "- **x**";
        QTest::newRow("numbered as written") << "007. *x*"
                                             << "007. *x*";
        QTest::newRow("bold italic") << "***x***"
                                     << "**x**";
        QTest::newRow("bold strike") << "**~~x~~**"
                                     << "~~x~~";
        QTest::newRow("bold link") << "**[t](u)**"
                                   << "[t](u)";
        QTest::newRow("adjacent bold merged") << "**a****b**"
                                              << "**ab**";
        QTest::newRow("code holding stars") << "`**`"
                                            << "`**`";
        QTest::newRow("bullet character") << "• x"
                                          << "- x";
        QTest::newRow("quote bar character") << "┃ x"
                                             << "> x";
        QTest::newRow("numbered heading stays a heading") << "# 1. Introduction"
                                                          << "# 1. Introduction";
        QTest::newRow("heading with a bullet sign") << "## • x"
                                                    << "## • x";
        QTest::newRow("empty body") << ""
                                    << "";
        QTest::newRow("blank lines kept") << "a\n\n\nb\n"
                                          << "a\n\n\nb\n";
        QTest::newRow("carriage returns kept") << "a\r\nb\r"
                                               << "a\r\nb\r";
        QTest::newRow("leading spaces kept") << "   x"
                                             << "   x";
        // Links stay links wherever they stand.
        QTest::newRow("link in a heading") << "## [1.2](https://e.org/c) notes"
                                           << "## [1.2](https://e.org/c) notes";
        QTest::newRow("link in a task title") << "- [ ] read [doc](https://e.org/) @p(low)"
                                              << "- [ ] read [doc](https://e.org/) @p(low)";
        QTest::newRow("link in a quote") << "> see **[doc](https://e.org/)**"
                                         << "> see [doc](https://e.org/)";
        QTest::newRow("image inside a link") << "[![b](i.svg)](l)"
                                             << "[![b](i.svg)](l)";
        QTest::newRow("address holding an object character") << QString("[a](u%1v)").arg(object) << "[a](uv)";
        // Code spans are literal, and are written as they were read: the spaces inside their backticks and
        // the backticks they were written with stay.
        QTest::newRow("padded code spans") << "` a ` and `  b  ` and `` `c` ``"
                                           << "` a ` and `  b  ` and `` `c` ``";
        QTest::newRow("backticks in a word, a lone one written as code") << "w1`` ` ``2 `q` x``y"
                                                                         << "w1`` ` ``2 `q` x``y";
        QTest::newRow("code span of fewer backticks than a run it holds") << "x `q``rent` y"
                                                                          << "x `q``rent` y";
        QTest::newRow("padded code in link text") << "[` a `](u)"
                                                  << "[` a `](u)";
        QTest::newRow("padded code in a task title") << "- [ ] call ` x ` now @p(high)"
                                                     << "- [ ] call ` x ` now @p(high)";
        QTest::newRow("padded code in a quote") << "> see ` x `"
                                                << "> see ` x `";
        QTest::newRow("stars in two code spans") << "`a*b` and `c*d`"
                                                 << "`a*b` and `c*d`";
        QTest::newRow("link text in a code span") << "`f[a](b)`"
                                                  << "`f[a](b)`";
        QTest::newRow("double backtick spans stay apart") << "``a`` and ``b``"
                                                          << "``a`` and ``b``";
        QTest::newRow("code holding strike marks") << "`~~x~~`"
                                                   << "`~~x~~`";
        QTest::newRow("code holding a backtick") << "`` a`b ``"
                                                 << "`` a`b ``";
        QTest::newRow("code in a heading") << "# ``foo``"
                                           << "# ``foo``";
        QTest::newRow("code in link text") << "[`name`](https://e.org)"
                                           << "[`name`](https://e.org)";
        // Mixed styles read back as the same styles.
        QTest::newRow("code inside bold") << "**use `x` here**"
                                          << "**use `x` here**";
        QTest::newRow("bold then italic") << "**a***b*"
                                          << "**a***b*";
        QTest::newRow("markup round a bullet prefix") << "**- [X] x**"
                                                      << "**- [X] x**";
        // A bullet whose text begins with a task's box is written with the box escaped, however it was stored: a
        // bullet to every reader.
        QTest::newRow("bullet text like a task") << "-  [ ] x"
                                                 << "- \\[ \\] x";
        QTest::newRow("bullet text like a done task, escaped") << "- \\[x\\] Ana"
                                                               << "- \\[x\\] Ana";
        QTest::newRow("bullet text like a task, its box alone escaped") << "- \\[X] *Ana*"
                                                                        << "- \\[X\\] *Ana*";
        // Fenced code is verbatim.
        QTest::newRow("fence")
            << "```\na\tb\n- [ ] x\n| a |\n│ b │\n{{img:6F9619FF-8B86-D011-B42D-00C04FC964FF}}\n```\n*y*"
            << "```\na\tb\n- [ ] x\n| a |\n│ b │\n{{img:6F9619FF-8B86-D011-B42D-00C04FC964FF}}\n```\n*y*";
        QTest::newRow("unclosed fence") << "x\n```js\n- [ ] y\n@p(high)"
                                        << "x\n```js\n- [ ] y\n@p(high)";
        // Tables.
        QTest::newRow("escaped pipe in a cell") << "| a \\| b | c |"
                                                << "| a \\| b | c |\n| --- | --- |";
        // A line of text that reads as a row but for its escaped first bar keeps the escape after its white space.
        QTest::newRow("escaped first bar after spaces") << "  \\| |"
                                                        << "  \\| |";
        QTest::newRow("box bar in a cell") << "| a│b | c |"
                                           << "| a│b | c |\n| --- | --- |";
        QTest::newRow("row of dashes") << "Item\tPrice\nTea\t-\n-\t-"
                                       << "| Item | Price |\n| --- | --- |\n| Tea | - |\n| \\- | \\- |";
        QTest::newRow("tab table above a pipe table") << "a\tb\n| c | d |"
                                                      << "| a | b |\n| --- | --- |\n| c | d |";
        // A pipe row holding a tab is read by its bars, the tab inside its cell.
        QTest::newRow("tab inside a pipe row") << "| a | b\tc |"
                                               << "| a | b\tc |\n| --- | --- |";
        QTest::newRow("tab row above a pipe row holding a tab") << "a\tb\n| c | d\te |"
                                                                << "| a | b |\n| --- | --- |\n| c | d\te |";
        // A separator row begins no table, a tab beside it or not: it stays the line it is.
        QTest::newRow("separator row after a tab") << "\t| --- | --- |\n| a | b |"
                                                   << "\t| --- | --- |\n| a | b |\n| --- | --- |";
        // Task markers and the characters the document holds otherwise.
        QTest::newRow("two priority markers") << "- [ ] a @p(high) b @p(low)"
                                              << "- [ ] a  b @p\\(low) @p(high)";
        QTest::newRow("two due markers") << "- [x] a @due(2025-01-01) @due(2025-02-02)"
                                         << "- [x] a  @due\\(2025-02-02) @due(2025-01-01)";
        // A link found after one whose address holds code takes the marker
        // in its address; the next marker is the task's.
        QTest::newRow("marker in a link after code") << "- [ ] [?](`x`[t](@p(high)@p(low)"
                                                     << "- [ ] [?](`x`[t](@p(high) @p(low)";
        QTest::newRow("carriage return in a marker") << "- [ ] b @due(2025-01-0\r1)"
                                                     << "- [ ] b @due(2025-01-0\r1)";
        QTest::newRow("private-use characters") << QString::fromUtf16(u"a\uE00D\uE029 \uEDD0\uEDD1\r\u2029")
                                                << QString::fromUtf16(u"a\uE00D\uE029 \uEDD0\uEDD1\r\u2029");
        QTest::newRow("object character before a task prefix") << QString(object) + "- [ ] x"
                                                               << "- [ ] x";
        // Marks that come off on reading are not kept as typed text: they are text, escaped, and code stays the
        // code it was.
        QTest::newRow("bold marks round code alone") << "****`*`****"
                                                     << "\\*\\*`*`\\*\\*";
        QTest::newRow("bold marks round unclosed backticks") << "**`` *`*`*x**"
                                                             << "\\*\\*\\`\\` `*`x\\*\\*";
        // Code in a link's text keeps the one backtick it was read with, and
        // the backtick of the link's address pairs with none: the line is
        // written as it stands (codeTakesTheBackticksItNeeds() writes the
        // same runs without their spans' form).
        QTest::newRow("backtick address, a link after") << "[```h`X``h`](`)[[](r])"
                                                        << "[```h`X``h`](`)[[](r])";
        // An emphasis never pairs a mark of a link's text with one outside it.
        QTest::newRow("star in link text, stars in its address") << "[*](*x*)`*"
                                                                 << "[*](*x*)`*";
        // Links are found before emphasis: an italic that takes its marks
        // away makes no new link.
        QTest::newRow("italic before a link") << "*[c]*([)](*x)*"
                                              << "*[c]*([)](*x)*";
        // Strike marks round the brackets of a link that code spans make: the marks round a space strike nothing
        // through, and the line reads back as written.
        QTest::newRow("strike marks round brackets") << "~~[~~a~~\x01~~ ~~][~~\x7f~~]~~~~~~ [~~\x7f~~][~~][`]([)"
                                                     << "~~[~~a~~\x01~~ ~~][~~\x7f~~]~~~~~~ [~~\x7f~~][~~][`]([)";
        const QString manyBrackets = QString::fromUtf8(
            QByteArray("~~[~~+~~[~~\177~~][~~\227~~][~~\177~~]~~~~~~ "
                       "[~~\177~~][~~\000~~][~~\177~~][~~\177~~][~~\177~~][~~ ~~][~~\177~~][~~\177~~][~~][`]([)",
                       102));
        QTest::newRow("strike marks round many brackets") << manyBrackets << manyBrackets;
        QTest::newRow("strike round brackets before a link") << "~~[\v]~~~~([)]( ~)~~"
                                                             << "~~\\[\v\\](~~[)]( ~)";
        QTest::newRow("star before a link, star in its text") << "*[a*](u) b"
                                                              << "*[a*](u) b";
        QTest::newRow("italic round a whole link") << "*x [a](u)*"
                                                   << "*x* [a](u)";
        QTest::newRow("bold inside link text") << "**a [b **c**](u)"
                                               << "**a [b c](u)";
        QTest::newRow("link inside text that is no link") << "[```h`X``h`](`)`[[](r])"
                                                          << "[```h`X``h`](`)`[[](r])";
        // A text line whose markup begins like a heading, bullet or quote keeps
        // its styles, and stays a line of text.
        QTest::newRow("italic over a heading prefix") << "#* 1*"
                                                      << "#* 1*";
        QTest::newRow("italic and a backtick after a heading prefix") << "*# `*/*6*"
                                                                      << "*# `*/*6*";
        QTest::newRow("italic over a bullet prefix") << "-* x *"
                                                     << "-* x *";
        QTest::newRow("backticks left as a fence") << "``*`*\n```\n*`*"
                                                   << "``*`*\n```\n*`*";
        QTest::newRow("italic over a task prefix") << "*- [ ] `* "
                                                   << "*- [ ] `* ";
        QTest::newRow("italic over a done task prefix") << "*- [X] `*"
                                                        << "*- [X] `*";
        // A marker-only line of its own below a line written as a task is
        // not joined onto it on the next read.
        QTest::newRow("marker line below italic over a task prefix") << "*- [ ] `*\n@p(l)"
                                                                     << "*- [ ] `*\n@p(l)";
        QTest::newRow("italic over a task prefix, a return after") << "*- [ ] `*x\r"
                                                                   << "*- [ ] `*x\r";
        QTest::newRow("italic over a quote prefix") << ">* x*"
                                                    << ">* x*";
        // A task title keeps its inline markup, open or done.
        for (const char *box : {"- [ ] ", "- [x] "}) {
            const QString prefix = QString::fromLatin1(box);
            const auto task = [&](const char *name, const QString &title) {
                QTest::newRow(qPrintable(prefix + name)) << prefix + title << prefix + title;
            };
            task("bold, italic and struck title", "buy **milk** and *eggs* and ~~old~~ end");
            task("bold title", "**all bold**");
            task("italic title", "*all italic*");
            task("struck title", "~~all struck~~");
            task("link and code in a title", "read [doc](https://e.org/a) with `code` now");
            task("code link in a title", "call [`open()`](https://e.org/open) first");
            task("styles and pills", "**Pay** ~~rent~~ `now` @p(high) @due(2025-03-01)");
            task("star bullet in a title", "* item *x* end");
        }
        QTest::newRow("bold italic in a done title") << "- [x] a - ***word*** b"
                                                     << "- [x] a - **word** b";
        QTest::newRow("marker in a bold title stays title text") << "- [ ] **see `@p(high)` now** @p(low)"
                                                                 << "- [ ] **see `@p(high)` now** @p(low)";
        // A star and a space bullet a list item: the star opens no emphasis.
        QTest::newRow("star bullet, italic") << "* item *x* end"
                                             << "* item *x* end";
        QTest::newRow("star bullet, bold") << "* item **x** end"
                                           << "* item **x** end";
        QTest::newRow("indented star bullet") << "  * nested *x* end"
                                              << "  * nested *x* end";
        QTest::newRow("star bullet in a bullet") << "- * item *x* end"
                                                 << "- * item *x* end";
        QTest::newRow("star bullet in a numbered item") << "1. * item *x* end"
                                                        << "1. * item *x* end";
        QTest::newRow("italic at the start") << "*item* x"
                                             << "*item* x";
        // Single stars right round bold text make it bold italic, written bold.
        QTest::newRow("bold italic after a dash") << "a - ***word*** b"
                                                  << "a - **word** b";
        QTest::newRow("bold italic in a star bullet after a dash") << "* a - ***word*** b"
                                                                   << "* a - **word** b";
        QTest::newRow("bold italic in a star bullet") << "* - ***word***"
                                                      << "* - **word**";
        QTest::newRow("bold italic in a bullet") << "- a ***word*** b"
                                                 << "- a **word** b";
        QTest::newRow("italic round bold and more") << "*a **b** c*"
                                                    << "*a b c*";
        // Shapes of release notes and API pages: plain brackets and tildes
        // that make no markup, links whose text is code, an emphasis before code.
        QTest::newRow("bracketed tag") << "- [BREAKING] Remove `x` ([#1](https://e.org/1))"
                                       << "- [BREAKING] Remove `x` ([#1](https://e.org/1))";
        QTest::newRow("plain bracket before a link") << "[a [b](u)"
                                                     << "[a [b](u)";
        QTest::newRow("brackets between links") << "[x](u) [y] (z)"
                                                << "[x](u) [y] (z)";
        QTest::newRow("version ranges") << "Bump `a` from ~1.2 to ~1.3"
                                        << "Bump `a` from ~1.2 to ~1.3";
        QTest::newRow("a tilde beside a strikethrough") << "a ~~b~~ ~1"
                                                        << "a ~~b~~ ~1";
        QTest::newRow("bold before code") << "**Breaking:** `f()` now returns [`T`](https://e.org/t)"
                                          << "**Breaking:** `f()` now returns [`T`](https://e.org/t)";
        QTest::newRow("bold round code") << "**a** `b` **c**"
                                         << "**a `b` c**";
        QTest::newRow("code link with parentheses") << "Fix [`T::f()`](https://e.org/t#f) now"
                                                    << "Fix [`T::f()`](https://e.org/t#f) now";
        QTest::newRow("code link padded") << "[`  a  `](u)"
                                          << "[`  a  `](u)";
        // Escaped marks are text, and stay escaped where they would read as markup; a backslash before anything
        // but ASCII punctuation is text.
        QTest::newRow("escaped stars") << "\\*a\\* b"
                                       << "\\*a\\* b";
        QTest::newRow("escaped backticks beside code") << "a \\`b\\` `c`"
                                                       << "a \\`b\\` `c`";
        QTest::newRow("escaped brackets") << "\\[a\\](u)"
                                          << "\\[a\\](u)";
        QTest::newRow("escaped marks in a heading") << "# \\*\\*x\\*\\*"
                                                    << "# \\*\\*x\\*\\*";
        QTest::newRow("escaped marks in a task title") << "- [ ] \\*x\\* @p(high)"
                                                       << "- [ ] \\*x\\* @p(high)";
        QTest::newRow("escaped marks in struck text") << "~~mi\\*van\\*lk~~"
                                                      << "~~mi\\*van\\*lk~~";
        // An item's words are weighed as the note stores them, from their first character: after the bullet's
        // spaces the tildes would pair otherwise than at the stored words' start.
        QTest::newRow("escaped tildes opening a bullet's struck words") << "- ~~\\~\\~ milk~~"
                                                                        << "- ~~\\~\\~ milk~~";
        QTest::newRow("escaped tildes before a tab in a bullet's struck words") << "- ~~\\~\\~\tmilk~~ van"
                                                                                << "- ~~\\~\\~\tmilk~~ van";
        QTest::newRow("backslashes before letters") << "C:\\path\\file"
                                                    << "C:\\path\\file";
        QTest::newRow("an escaped backslash") << "a\\\\*b*"
                                              << "a\\\\*b*";
        QTest::newRow("an escape that needs none") << "1\\.5 \\!"
                                                   << "1.5 !";
    }
    void normalForm()
    {
        QFETCH(QString, body);
        QFETCH(QString, expected);
        const QString written = NotesMarkdownWriter::normalForm(body);
        QCOMPARE(written, expected);
        QCOMPARE(NotesMarkdownWriter::normalForm(written), expected);
    }

    void boxBarsBecomeATableRow()
    {
        // A text line holding a box-drawing bar is written as the table row it shows.
        // The first write already gives the separator row that reading adds.
        const QString written = NotesMarkdownWriter::normalForm("a │ b");
        QCOMPARE(written, QStringLiteral("| a | b |\n| --- | --- |"));
        QCOMPARE(NotesMarkdownWriter::normalForm(written), written);
    }

    void pillChangesAreWrittenAsMarkers()
    {
        const auto document = read("- [ ] Buy milk");
        QCOMPARE(NotesMarkdownWriter::markdown(document.get()), QStringLiteral("- [ ] Buy milk"));
        const int priority = positionOfObject(*document, EditorAttribute::PriorityPillObject);
        replaceCharacter(document.get(), priority, QString(object), TaskPriorityPillAttachment::format("high", false));
        const int date = positionOfObject(*document, EditorAttribute::DatePillObject);
        replaceCharacter(document.get(), date, QString(object),
                         TaskDatePillAttachment::format(QStringLiteral("2025-05-01"), false));
        QCOMPARE(NotesMarkdownWriter::markdown(document.get()),
                 QStringLiteral("- [ ] Buy milk @p(high) @due(2025-05-01)"));
        QVERIFY(writtenAgainAlike(NotesMarkdownWriter::markdown(document.get())));
    }

    // A task's pills that an edit joined into a line of code keep their values there, as markers where they stand.
    void pillsInALineOfCodeAreWrittenAsMarkers_data()
    {
        QTest::addColumn<QString>("priority");
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("expected");
        QTest::newRow("a priority and a date") << QStringLiteral("high") << QStringLiteral("2025-05-01")
                                               << QStringLiteral("```\ncode @p(high) @due(2025-05-01)\n```");
        QTest::newRow("a date alone") << QStringLiteral("none") << QStringLiteral("2025-05-01")
                                      << QStringLiteral("```\ncode  @due(2025-05-01)\n```");
        QTest::newRow("pills without values")
            << QStringLiteral("none") << QString() << QStringLiteral("```\ncode  \n```");
    }
    void pillsInALineOfCodeAreWrittenAsMarkers()
    {
        QFETCH(QString, priority);
        QFETCH(QString, date);
        QFETCH(QString, expected);
        const auto document = read("```\ncode\n```");
        QTextCursor cursor(document->findBlockByNumber(1));
        cursor.movePosition(QTextCursor::EndOfBlock);
        cursor.insertText(QStringLiteral(" "));
        cursor.insertText(QString(object), TaskPriorityPillAttachment::format(priority, false));
        cursor.insertText(QStringLiteral(" "));
        cursor.insertText(QString(object),
                          TaskDatePillAttachment::format(date.isEmpty() ? std::nullopt : std::optional(date), false));
        QCOMPARE(NotesMarkdownWriter::markdown(document.get()), expected);
    }

    void toggledCheckboxIsWrittenDone()
    {
        const auto document = read("- [ ] Buy @p(low) @due(2025-01-02)");
        replaceCharacter(document.get(), 0, QString(object), CheckboxAttachment::format(true));
        QCOMPARE(NotesMarkdownWriter::markdown(document.get()), QStringLiteral("- [x] Buy @p(low) @due(2025-01-02)"));
        QVERIFY(writtenAgainAlike(NotesMarkdownWriter::markdown(document.get())));
    }

    // Typing after the pills, with the last pill's whole format: the text is
    // title text, one space after the title's words, whatever spaces the
    // pills stand between.
    void pillKeysCountOnlyOnObjectCharacters_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("written");
        QTest::newRow("after the date pill") << "- [ ] Buy @due(2025-01-02)"
                                             << " more"
                                             << "- [ ] Buy more @due(2025-01-02)";
        QTest::newRow("no space typed") << "- [ ] call now @p(high)"
                                        << "tail typed"
                                        << "- [ ] call now tail typed @p(high)";
        QTest::newRow("spaces typed") << "- [ ] call **now** @p(high) @due(2026-01-05)"
                                      << "   tail  typed"
                                      << "- [ ] call **now** tail  typed @p(high) @due(2026-01-05)";
        QTest::newRow("nothing typed") << "- [ ] call now @p(high)"
                                       << ""
                                       << "- [ ] call now @p(high)";
    }
    void pillKeysCountOnlyOnObjectCharacters()
    {
        QFETCH(QString, body);
        QFETCH(QString, typed);
        QFETCH(QString, written);
        const auto document = read(body);
        const QTextCharFormat pill = formatAt(document->begin(), document->begin().length() - 2);
        QTextCursor cursor(document.get());
        cursor.movePosition(QTextCursor::End);
        QTextCharFormat inherited = pill;
        inherited.clearProperty(QTextFormat::ObjectType);
        cursor.insertText(typed, inherited);
        QCOMPARE(NotesMarkdownWriter::markdown(document.get()), written);
        QVERIFY(writtenAgainAlike(NotesMarkdownWriter::markdown(document.get())));
    }

    void typingFormatCarriesNoObjectOrKeys()
    {
        const auto document = read("- [ ] Buy @p(high)");
        const QTextCharFormat pill = formatAt(document->begin(), document->begin().length() - 4);
        QVERIFY(pill.hasProperty(EditorAttribute::TaskPriority));
        const QTextCharFormat typing = EditorAttribute::typingFormat(pill);
        QCOMPARE(typing.objectType(), 0);
        for (int key : {int(EditorAttribute::TaskPriority), int(EditorAttribute::TaskDueDate),
                        int(EditorAttribute::NoteImageId), int(EditorAttribute::NoteAttachmentId),
                        int(EditorAttribute::YoutubeMarker), int(EditorAttribute::IsCompleted)})
            QVERIFY(!typing.hasProperty(key));
        QCOMPARE(pixelSize(typing), 18);
    }

    void removingTheCheckboxKeepsThePills()
    {
        const auto document = read("- [ ] Buy @p(high) @due(2025-01-02)");
        QTextCursor cursor(document.get());
        cursor.setPosition(0);
        cursor.setPosition(2, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
        const QString written = NotesMarkdownWriter::markdown(document.get());
        QVERIFY(!written.contains(object));
        QCOMPARE(written, QStringLiteral("Buy @p(high) @due(2025-01-02)"));
        QCOMPARE(NotesMarkdownWriter::normalForm(written), written);
    }

    void objectsOnOtherLinesAreNeverWritten()
    {
        QTextCharFormat quote;
        const auto document = lineOf(
            {{QStringLiteral("┃ a"), quote}, {QString(object), TaskPriorityPillAttachment::format("high", false)}});
        QCOMPARE(NotesMarkdownWriter::markdown(document.get()), QStringLiteral("> a"));
        QVERIFY(writtenAgainAlike(NotesMarkdownWriter::markdown(document.get())));
    }

    void pastedImageGetsAnUpperCaseMarker()
    {
        const QUuid id = QUuid::fromString(QStringLiteral("6f9619ff-8b86-d011-b42d-00c04fc964ff"));
        const auto document = lineOf({{QString(object), NoteImageAttachment::format(id, "x.png", QSize(10, 10))}});
        QCOMPARE(NotesMarkdownWriter::markdown(document.get()),
                 QStringLiteral("{{img:6F9619FF-8B86-D011-B42D-00C04FC964FF}}"));
        QVERIFY(writtenAgainAlike(NotesMarkdownWriter::markdown(document.get())));
    }

    // The characters the editor draws are written as what they draw; a rule's characters among words only where
    // the reader drew them (marked as its drawing): typed among words, they are the user's text.
    void displayedLines_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("drawnRule");
        QTest::addColumn<QString>("expected");
        QTest::newRow("rule") << QString(15, QChar(0x2500)) << true << "---";
        QTest::newRow("rule's characters typed alone are a rule") << QString(15, QChar(0x2500)) << false << "---";
        QTest::newRow("separator") << "─────┼─────" << false << "| --- | --- |";
        QTest::newRow("row with empty cell") << "  A  │     │  C  " << false << "| A |  | C |\n| --- | --- | --- |";
        QTest::newRow("bullet") << "•  item  " << false << "- item";
        QTest::newRow("rule inside text") << "a ─── b" << true << "---";
        QTest::newRow("rule's characters typed inside text") << "a ─── b" << false << "a ─── b";
        QTest::newRow("empty") << "" << false << "";
    }
    void markerLineTypedBelowATaskStaysALine()
    {
        // A text line holding only a marker, below a task, is no part of the task.
        QTextDocument document;
        NotesMarkdownReader().read("- [ ] Pay rent\nnext", &document);
        QTextCursor cursor(document.lastBlock());
        cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
        cursor.insertText(QStringLiteral("@p(high)"));
        const QString written = NotesMarkdownWriter::markdown(&document);
        QCOMPARE(written, QStringLiteral("- [ ] Pay rent\n@p\\(high)"));
        QCOMPARE(NotesMarkdownWriter::normalForm(written), written);
    }

    void displayedLines()
    {
        QFETCH(QString, line);
        QFETCH(bool, drawnRule);
        QFETCH(QString, expected);
        QTextCharFormat format;
        if (drawnRule)
            format.setProperty(EditorAttribute::RuleDrawing, true);
        const auto document = lineOf({{line, format}});
        QCOMPARE(NotesMarkdownWriter::markdown(document.get()), expected);
        QCOMPARE(NotesMarkdownWriter::normalForm(expected), expected);
    }

    void fontsAndMarks_data()
    {
        const EditorStyle &style = EditorStyle::shared();
        QTest::addColumn<QTextCharFormat>("format");
        QTest::addColumn<QString>("expected");
        QTextCharFormat body = fontFormat(style.systemFont(18));
        QTextCharFormat bodyBold = fontFormat(style.systemFont(18, QFont::Bold));
        QTextCharFormat heading3 = fontFormat(style.headingFont(3));
        heading3.setProperty(EditorAttribute::HeadingMark, true);
        QTextCharFormat unmarkedHeading = fontFormat(style.headingFont(1));
        QTextCharFormat pastedHeading = fontFormat(style.systemFont(24, QFont::Bold));
        pastedHeading.setProperty(EditorAttribute::HeadingMark, true);
        QTextCharFormat code = fontFormat(style.monospacedFont(14));
        code.setForeground(style.color(EditorStyle::Color::SystemPink));
        QTextCharFormat boldCode = fontFormat(style.monospacedFont(14, QFont::Bold));
        QTextCharFormat struckItalic = fontFormat(style.italic(style.systemFont(18)));
        struckItalic.setFontStrikeOut(true);
        QTextCharFormat underlined = body;
        underlined.setFontUnderline(true);
        QTest::newRow("body") << body << "x";
        QTest::newRow("bold body line is not a heading") << bodyBold << "**x**";
        QTest::newRow("marked 18 semibold is heading 3") << heading3 << "### x";
        QTest::newRow("unmarked heading font is bold text") << unmarkedHeading << "**x**";
        QTest::newRow("pasted 24 point heading is level 2") << pastedHeading << "## x";
        QTest::newRow("code") << code << "`x`";
        QTest::newRow("bold code") << boldCode << "**x**";
        QTest::newRow("struck italic") << struckItalic << "~~x~~";
        QTest::newRow("underline not written") << underlined << "x";
    }
    void fontsAndMarks()
    {
        QFETCH(QTextCharFormat, format);
        QFETCH(QString, expected);
        const auto document = lineOf({{QStringLiteral("x"), format}});
        QCOMPARE(NotesMarkdownWriter::markdown(document.get()), expected);
        QCOMPARE(NotesMarkdownWriter::normalForm(expected), expected);
    }

    // Code read from a span written otherwise than the writer would write its text keeps that form where it
    // still holds the text; where it no longer does, the span takes the backticks its text needs.
    void codeKeepsTheFormItWasReadIn_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("ticks");
        QTest::addColumn<bool>("padded");
        QTest::addColumn<QString>("expected");
        QTest::newRow("padded") << "a" << 0 << true << "` a `";
        QTest::newRow("two backticks") << "a" << 2 << false << "``a``";
        QTest::newRow("two backticks, padded") << "a" << 2 << true << "`` a ``";
        QTest::newRow("one backtick round two") << "q``r" << 1 << false << "`q``r`";
        QTest::newRow("backticks its text now holds") << "a`b" << 1 << false << "``a`b``";
        QTest::newRow("white space alone") << " " << 0 << true << "` `";
    }
    void codeKeepsTheFormItWasReadIn()
    {
        QFETCH(QString, text);
        QFETCH(int, ticks);
        QFETCH(bool, padded);
        QFETCH(QString, expected);
        QTextCharFormat code = fontFormat(EditorStyle::shared().monospacedFont(14));
        code.setProperty(EditorAttribute::CodeSpan, true);
        if (ticks > 0)
            code.setProperty(EditorAttribute::CodeTicks, ticks);
        if (padded)
            code.setProperty(EditorAttribute::PaddedCode, true);
        const QTextCharFormat body = fontFormat(EditorStyle::shared().systemFont(18));
        const auto document = lineOf({{QStringLiteral("x "), body}, {text, code}, {QStringLiteral(" y"), body}});
        QCOMPARE(NotesMarkdownWriter::markdown(document.get()), "x " + expected + " y");
        QVERIFY(writtenAgainAlike("x " + expected + " y"));
    }

    // Backticks typed inside a word, in a line whose markup must be written otherwise (a lone backtick would
    // pair with a code span's): they are written escaped, and the line reads back as the same characters, its
    // backticks text; the code span stays the one code.
    void literalBackticksInWordsReadBackAsTyped_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<int>("backticksAsText"); // how many backticks read back outside code
        QTest::newRow("two in a word") << "w1`2 "
                                       << " x``y"
                                       << "w1\\`2 `q` x\\`\\`y" << 3;
        QTest::newRow("three in a word") << "w1`2 "
                                         << " x```y"
                                         << "w1\\`2 `q` x\\`\\`\\`y" << 4;
        QTest::newRow("two in two words, the first pairing") << "w1`2 "
                                                             << " c``d e``f"
                                                             << "w1\\`2 `q` c\\`\\`d e\\`\\`f" << 5;
        QTest::newRow("two before a lone backtick") << "c``d w1`2 " << QString() << "c\\`\\`d w1\\`2 `q`" << 3;
        QTest::newRow("two among stars") << "a * b ` c "
                                         << " d``e * f"
                                         << "a * b \\` c `q` d\\`\\`e * f" << 3;
    }
    void literalBackticksInWordsReadBackAsTyped()
    {
        QFETCH(QString, before);
        QFETCH(QString, after);
        QFETCH(QString, expected);
        QFETCH(int, backticksAsText);
        const QTextCharFormat body = fontFormat(EditorStyle::shared().systemFont(18));
        QTextCharFormat code = fontFormat(EditorStyle::shared().monospacedFont(14));
        code.setProperty(EditorAttribute::CodeSpan, true);
        const QString q = QStringLiteral("q");
        const auto document = lineOf({{before, body}, {q, code}, {after, body}});
        const QString written = NotesMarkdownWriter::markdown(document.get());
        QCOMPARE(written, expected);
        QVERIFY(writtenAgainAlike(written));
        // Read back: the characters typed, the code span's still code, the backticks kept as typed text.
        const auto readBack = read(written);
        const QTextBlock line = readBack->begin();
        QCOMPARE(line.text(), before + q + after);
        QVERIFY(formatAt(line, int(before.size())).boolProperty(EditorAttribute::CodeSpan));
        int asText = 0;
        for (int at = 0; at < line.length() - 1; ++at)
            asText += line.text()[at] == u'`' && !formatAt(line, at).boolProperty(EditorAttribute::CodeSpan);
        QCOMPARE(asText, backticksAsText);
    }

    // A line typed in the editor whose writing escapes a character reads back as a line whose marks are text: it
    // is written as that line is, underscores that could begin or end an emphasis escaped too, so that the body read
    // again writes the same bytes.
    void linesWrittenWithEscapesAreWrittenAsTheyReadBack_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("after");
        QTest::addColumn<QString>("expected");
        QTest::newRow("a backtick before code") << "_van_deck9 tea15` "
                                                << "ops van" << QString() << "\\_van_deck9 tea15\\` `ops van`";
        QTest::newRow("a backslash before a star") << "_\\*" << QString() << QString() << "\\_\\\\\\*";
    }
    void linesWrittenWithEscapesAreWrittenAsTheyReadBack()
    {
        QFETCH(QString, before);
        QFETCH(QString, code);
        QFETCH(QString, after);
        QFETCH(QString, expected);
        const QTextCharFormat body = fontFormat(EditorStyle::shared().systemFont(18));
        QTextCharFormat codeFormat = fontFormat(EditorStyle::shared().monospacedFont(14));
        codeFormat.setProperty(EditorAttribute::CodeSpan, true);
        const auto document = lineOf({{before, body}, {code, codeFormat}, {after, body}});
        const QString written = NotesMarkdownWriter::markdown(document.get());
        QCOMPARE(written, expected);
        QVERIFY(writtenAgainAlike(written));
    }

    // A line whose marks are text (a replace put a mark in) is written by its words, however the editor's fragments
    // part them: an underscore inside a word stays as typed where a fragment begins at it, and a lone backtick
    // needs no escape.
    void aLineWhoseMarksAreTextIsWrittenByItsWords_data()
    {
        QTest::addColumn<QStringList>("fragments");
        QTest::addColumn<QString>("expected");
        QTest::newRow("one fragment") << QStringList{QStringLiteral("plan_van_deck62 * `41")}
                                      << QStringLiteral("plan_van_deck62 * `41");
        QTest::newRow("a fragment beginning at an underscore inside a word")
            << QStringList{QStringLiteral("plan"), QStringLiteral("_van_deck62 * `41")}
            << QStringLiteral("plan_van_deck62 * `41");
        QTest::newRow("a fragment ending at an underscore inside a word")
            << QStringList{QStringLiteral("plan_"), QStringLiteral("van_deck62 * `41")}
            << QStringLiteral("plan_van_deck62 * `41");
        QTest::newRow("an underscore that could pair")
            << QStringList{QStringLiteral("plan "), QStringLiteral("_van_")} << QStringLiteral("plan \\_van\\_");
    }
    void aLineWhoseMarksAreTextIsWrittenByItsWords()
    {
        QFETCH(QStringList, fragments);
        QFETCH(QString, expected);
        QTextCharFormat body = fontFormat(EditorStyle::shared().systemFont(18));
        QList<StyledRun> runs;
        for (const QString &fragment : std::as_const(fragments)) {
            // Fragments alike in style, told apart by a property the note does not write.
            body.setFontStrikeOut(false);
            if (!runs.isEmpty())
                body.clearProperty(QTextFormat::FontStrikeOut);
            runs.append({fragment, body});
        }
        const auto document = lineOf(runs);
        QTextBlockFormat escaped;
        escaped.setProperty(EditorAttribute::EscapedMarks, true);
        QTextCursor(document.get()).mergeBlockFormat(escaped);
        const QString written = NotesMarkdownWriter::markdown(document.get());
        QCOMPARE(written, expected);
        QVERIFY(writtenAgainAlike(written));
    }

    // Code in a link's text typed or styled in the editor, whose span has no form of its own, takes the
    // backticks its text needs; where those would pair with the link's address, the link is written as the text
    // it shows, and the link after it stays.
    void codeTakesTheBackticksItNeeds()
    {
        const EditorStyle &style = EditorStyle::shared();
        QTextCharFormat first = fontFormat(style.systemFont(18));
        first.setAnchor(true);
        first.setAnchorHref(QStringLiteral("`"));
        QTextCharFormat firstCode = fontFormat(style.monospacedFont(14));
        firstCode.setProperty(EditorAttribute::CodeSpan, true);
        firstCode.setAnchor(true);
        firstCode.setAnchorHref(QStringLiteral("`"));
        QTextCharFormat second = first;
        second.setAnchorHref(QStringLiteral("r]"));
        const auto document = lineOf(
            {{QStringLiteral("```h"), first}, {QStringLiteral("X``h"), firstCode}, {QStringLiteral("["), second}});
        const QString written = NotesMarkdownWriter::markdown(document.get());
        QCOMPARE(written, QStringLiteral("[\\`\\`\\`h```X``h```](`)[\\[](r])"));
        QVERIFY(writtenAgainAlike(written));
    }

    void neighbouringRunsOfOneStyleAreMerged()
    {
        const EditorStyle &style = EditorStyle::shared();
        QTextCharFormat red = fontFormat(style.systemFont(18, QFont::Bold));
        red.setForeground(Qt::red);
        QTextCharFormat blue = red;
        blue.setForeground(Qt::blue);
        const auto document = lineOf({{QStringLiteral("a"), red}, {QStringLiteral("b"), blue}});
        QCOMPARE(NotesMarkdownWriter::markdown(document.get()), QStringLiteral("**ab**"));
        QVERIFY(writtenAgainAlike(NotesMarkdownWriter::markdown(document.get())));
    }

    // An italic run a formatting command made: white space at its edges is written outside its marks, and
    // white space alone plain, since marks with white space inside them are text; a line whose marks come
    // to begin like a heading, a bullet or a quote is written as that construct writes itself.
    void editedItalicReadsBackAsWritten_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("italic");
        QTest::addColumn<QString>("after");
        QTest::addColumn<QString>("expected");
        QTest::newRow("white space at its edges") << "a"
                                                  << " b "
                                                  << "c"
                                                  << "a *b* c";
        QTest::newRow("white space alone") << "a"
                                           << " "
                                           << "b"
                                           << "a b";
        QTest::newRow("after a heading's mark") << "#"
                                                << " 1" << QString() << "# 1";
        QTest::newRow("after a bullet's dash") << "-"
                                               << " x " << QString() << "- *x*";
        QTest::newRow("after a quote's mark") << ">"
                                              << " x" << QString() << "> x";
    }
    void editedItalicReadsBackAsWritten()
    {
        QFETCH(QString, before);
        QFETCH(QString, italic);
        QFETCH(QString, after);
        QFETCH(QString, expected);
        const QTextCharFormat body = fontFormat(EditorStyle::shared().systemFont(18));
        const QTextCharFormat slanted = fontFormat(EditorStyle::shared().italic(EditorStyle::shared().systemFont(18)));
        const auto document = lineOf({{before, body}, {italic, slanted}, {after, body}});
        QCOMPARE(NotesMarkdownWriter::markdown(document.get()), expected);
        QVERIFY(writtenAgainAlike(expected));
    }

    // An emphasis holding marks of its own keeps its style: the marks are written escaped.
    void markupCharactersInARunAreWrittenEscaped()
    {
        const auto document =
            lineOf({{QStringLiteral("a**b"), fontFormat(EditorStyle::shared().systemFont(18, QFont::Bold))}});
        QCOMPARE(NotesMarkdownWriter::markdown(document.get()), QStringLiteral("**a\\*\\*b**"));
        QVERIFY(writtenAgainAlike(QStringLiteral("**a\\*\\*b**")));
        QCOMPARE(NotesMarkdownWriter::normalForm("a**b"), QStringLiteral("a**b"));
    }

    // Styled runs written and read again are the same runs: markup characters of text that would pair are written
    // backslash-escaped in the style they have, a backslash that would escape what follows it is doubled, and no
    // code is written where the text is no code. Runs: a style letter ("." plain, "b" bold, "i" italic, "s" struck,
    // "c" code, "l" a link to "u"), a colon, the text.
    void styledRunsReadBackAsThemselves_data()
    {
        QTest::addColumn<QStringList>("runs");
        QTest::addColumn<bool>("linksAndCode"); // a heading's, a quote's or a task title's line
        QTest::addColumn<QString>("written");
        // Stars with white space on both sides open nothing: they are written as they stand.
        QTest::newRow("spaced stars before italic")
            << QStringList{".:calc 2 ** 3", "i:w", ".: end"} << false << "calc 2 ** 3*w* end";
        QTest::newRow("spaced stars at a bold run's start")
            << QStringList{".:a ", "b:** plan"} << false << "a **\\*\\* plan**";
        QTest::newRow("spaced stars at an italic run's start")
            << QStringList{".:a ", "i:** plan"} << false << "a *\\*\\* plan*";
        QTest::newRow("stars typed in struck text")
            << QStringList{"s:mi*van*lk59", ".: año Ana"} << false << "~~mi\\*van\\*lk59~~ año Ana";
        QTest::newRow("stars between struck runs")
            << QStringList{"s:mi", ".:*van", "s:lk59"} << false << "~~mi~~*van~~lk59~~";
        QTest::newRow("backticks in a word of an italic line")
            << QStringList{"i:tea a``b ", "b:bold", ".: ", "i:x `y"} << false << "*tea a``b* **bold** *x `y*";
        QTest::newRow("strike marks in bold that pair with nothing")
            << QStringList{"b:a~~b", ".: ", "s:c"} << false << "**a~~b** ~~c~~";
        QTest::newRow("strike marks in bold before a strike")
            << QStringList{"b:a~~b", "s:c"} << false << "**a\\~\\~b**~~c~~";
        QTest::newRow("brackets in link text") << QStringList{"l:a]b[c"} << false << "[a\\]b\\[c](u)";
        QTest::newRow("a link's look in struck text") << QStringList{"s:x [a](b) y"} << false << "~~x \\[a\\](b) y~~";
        QTest::newRow("a backslash before italic") << QStringList{".:a\\", "i:b"} << false << "a\\\\*b*";
        QTest::newRow("a backslash before code") << QStringList{".:x\\", "c:c"} << false << "x\\\\`c`";
        QTest::newRow("a backslash ending link text") << QStringList{"l:l\\"} << false << "[l\\\\](u)";
        QTest::newRow("a backslash before punctuation")
            << QStringList{".:C:\\path\\.git"} << false << "C:\\path\\\\.git";
        QTest::newRow("a backslash before a letter") << QStringList{".:C:\\path"} << false << "C:\\path";
        QTest::newRow("a backslash in code") << QStringList{".:a ", "c:\\*"} << false << "a `\\*`";
        QTest::newRow("markup in a heading") << QStringList{".:**x** [a]"} << true << "\\*\\*x\\*\\* \\[a\\]";
        QTest::newRow("dropped bold round stars in a heading") << QStringList{"b:a*b*c"} << true << "a\\*b\\*c";
    }
    void styledRunsReadBackAsThemselves()
    {
        QFETCH(QStringList, runs);
        QFETCH(bool, linksAndCode);
        QFETCH(QString, written);
        const auto styleOf = [](QChar letter) -> unsigned {
            switch (letter.unicode()) {
            case u'b': return InlineMarkup::Bold;
            case u'i': return InlineMarkup::Italic;
            case u's': return InlineMarkup::Strikethrough;
            case u'c': return InlineMarkup::Code;
            case u'l': return InlineMarkup::Link;
            default: return InlineMarkup::Plain;
            }
        };
        QList<InlineMarkup::Run> styled;
        QList<InlineMarkup::Run> expected;
        for (const QString &run : runs) {
            const unsigned style = styleOf(run.front());
            InlineMarkup::Run piece{run.mid(2), style, style == InlineMarkup::Link ? QStringLiteral("u") : QString()};
            styled.append(piece);
            if (linksAndCode && style != InlineMarkup::Code && style != InlineMarkup::Link)
                piece.style = InlineMarkup::Plain;
            InlineMarkup::appendMerged(expected, piece);
        }
        const auto keep = linksAndCode ? InlineMarkup::Keep::LinksAndCode : InlineMarkup::Keep::AllStyles;
        QCOMPARE(InlineMarkup::write(styled, keep), written);
        QList<InlineMarkup::Run> readBack = InlineMarkup::parse(written);
        // White space at an emphasis's edges is written outside it.
        QList<InlineMarkup::Run> trimmed;
        for (const InlineMarkup::Run &run : expected) {
            if (run.style == InlineMarkup::Plain || run.style == InlineMarkup::Code
                || run.style == InlineMarkup::Link) {
                InlineMarkup::appendMerged(trimmed, run);
                continue;
            }
            const QString inner = run.text.trimmed();
            const qsizetype start = run.text.indexOf(inner);
            InlineMarkup::appendMerged(trimmed, {run.text.left(start), InlineMarkup::Plain, {}});
            InlineMarkup::appendMerged(trimmed, {inner, run.style, {}});
            InlineMarkup::appendMerged(trimmed, {run.text.mid(start + inner.size()), InlineMarkup::Plain, {}});
        }
        QCOMPARE(readBack, trimmed);
        QCOMPARE(InlineMarkup::write(readBack, keep), written);
    }

    void oneColumnTablesStayTables()
    {
        const auto document = read("| Name |\n| --- |\n| Ann |\n| Bob |");
        QCOMPARE(NotesMarkdownWriter::markdown(document.get()), QStringLiteral("| Name |\n| --- |\n| Ann |\n| Bob |"));
        QVERIFY(writtenAgainAlike(NotesMarkdownWriter::markdown(document.get())));
    }

    // Rows typed with tabs next to a drawn table are rows of that table:
    // written as a table of their own, they would read back as rows of the
    // table above with a separator among them, which the next save drops.
    // A row typed as text keeps its characters as typed.
    void tabRowsTypedNextToATableJoinIt_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<bool>("below"); // typed below the table, else above it
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("written");
        QTest::newRow("below") << "| A | B |\n| --- | --- |\n| 1 | 2 |" << true << "x\ty"
                               << "| A | B |\n| --- | --- |\n| 1 | 2 |\n| x | y |";
        QTest::newRow("below, wider") << "| A | B |\n| --- | --- |\n| 1 | 2 |" << true << "x\ty\tz"
                                      << "| A | B |  |\n| --- | --- | --- |\n| 1 | 2 |  |\n| x | y | z |";
        QTest::newRow("above") << "| A | B |\n| --- | --- |\n| 1 | 2 |" << false << "x\ty"
                               << "| x | y |\n| --- | --- |\n| A | B |\n| 1 | 2 |";
        QTest::newRow("below tab rows") << "p\tq\nr\ts" << true << "| x | y |"
                                        << "| p | q |\n| --- | --- |\n| r | s |\n| x | y |";
        // A cell holds its characters as typed, none escaped: a backslash before a bar escapes it in a cell.
        QTest::newRow("below, a bar escaped in a cell")
            << "| A | B |\n| --- | --- |\n| 1 | 2 |" << true << "| x \\| y | z |"
            << "| A | B |\n| --- | --- |\n| 1 | 2 |\n| x \\| y | z |";
        QTest::newRow("below, a backslash before a star") << "| A | B |\n| --- | --- |\n| 1 | 2 |" << true << "x\t*y\\*"
                                                          << "| A | B |\n| --- | --- |\n| 1 | 2 |\n| x | *y\\* |";
    }
    void tabRowsTypedNextToATableJoinIt()
    {
        QFETCH(QString, body);
        QFETCH(bool, below);
        QFETCH(QString, typed);
        QFETCH(QString, written);
        const auto document = read(body);
        QTextCursor cursor(document.get());
        if (below) {
            cursor.movePosition(QTextCursor::End);
            cursor.insertBlock(QTextBlockFormat(), QTextCharFormat());
            cursor.insertText(typed, QTextCharFormat());
        } else {
            cursor.insertBlock(document->begin().blockFormat(), document->begin().charFormat());
            cursor.movePosition(QTextCursor::Start);
            cursor.setBlockFormat(QTextBlockFormat());
            cursor.setBlockCharFormat(QTextCharFormat());
            cursor.insertText(typed, QTextCharFormat());
        }
        QCOMPARE(NotesMarkdownWriter::markdown(document.get()), written);
        // Read again, it is the same table, and a save of it changes nothing.
        QCOMPARE(NotesMarkdownWriter::markdown(read(written).get()), written);
        QCOMPARE(NotesMarkdownWriter::normalForm(written), written);
    }

    void multiLineDocument()
    {
        const QString body = "# Plan\n- [ ] Call @p(high)\n- note\n\n> quote\n| A | B |\n| --- | --- |\n| 1 | 2 |\nend";
        QCOMPARE(NotesMarkdownWriter::markdown(read(body).get()), body);
        QCOMPARE(NotesMarkdownWriter::normalForm(body), body);
    }

private:
    QTemporaryDir m_home;
};

QTEST_MAIN(TestMarkdownWriter)
#include "tst_markdownwriter.moc"
