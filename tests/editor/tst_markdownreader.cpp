/*
 * Reads short Markdown bodies into a QTextDocument and checks what comes out: the text of the
 * blocks, the character format at chosen positions and the block formats. Many tests take their
 * rows from a _data function that gives the source line and what should be shown, and compare the
 * text before the formats, because the positions only mean something once the text is right. The
 * helpers at the top turn a format into a colour or a whole line into style letters. The tests for
 * pictures, files, videos and tasks also look at the properties kept in a format, which carry what
 * the shown text leaves out.
 */
#include "EditorTestSupport.h"
#include "editor/CheckboxAttachment.h"
#include "editor/EditorAttributes.h"
#include "editor/EditorStyle.h"
#include "editor/NotesMarkdownWriter.h"
#include "editor/TaskDatePillAttachment.h"
#include "editor/TaskPriorityPillAttachment.h"
#include "editor/YouTubeCardAttachment.h"
#include "model/Attachment.h"
#include "model/Note.h"

#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>

using namespace EditorTestSupport;
using Color = EditorStyle::Color;

namespace {

// QTextDocument keeps one such character in the text for each inline object, so checkboxes, pills
// and cards each count as one position.
const QChar object = QChar::ObjectReplacementCharacter;

QColor colorOf(const QTextCharFormat &format)
{
    return format.foreground().color();
}

// Expected colours come from the shared style and not from fixed values, so a changed palette does
// not break the tests, while a part given the wrong role still does.
QColor styleColor(Color color)
{
    return EditorStyle::shared().color(color);
}

// Each character's style in a line: "." plain, "b" bold, "i" italic, "B" bold italic, "s" struck, "c" code,
// "l" link.
QString styleLetters(const QTextBlock &block)
{
    QString found;
    // A block's length counts the separator at its end, so the last character sits at length() - 2
    // and an empty line gives an empty string.
    for (int i = 0; i < block.length() - 1; ++i) {
        const QTextCharFormat format = formatAt(block, i);
        // DemiBold is lighter than Bold, so it counts as plain here.
        const bool bold = format.fontWeight() >= QFont::Bold;
        // The first match wins, so each character gets one letter: a link that is also bold gives
        // "l", and bold text that is also struck gives "b". A strikethrough thus shows as "s" only
        // on text that is neither link, code, bold nor italic.
        found += format.isAnchor()                           ? u'l'
            : format.boolProperty(EditorAttribute::CodeSpan) ? u'c'
            : bold && format.fontItalic()                    ? u'B'
            : bold                                           ? u'b'
            : format.fontItalic()                            ? u'i'
            : format.fontStrikeOut()                         ? u's'
                                                             : u'.';
    }
    return found;
}

} // namespace

class TestMarkdownReader : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs before the tests, so pictures and files are looked for under an empty temporary home
    // and not in the user's own.
    void initTestCase() { useHome(m_home); }

    void boldAndItalicInTheBaseSize()
    {
        // The marks are gone from the shown text "a and b", so the positions count without them: 0
        // is the bold a, 2 the plain word and 6 the italic b. 18 is the base size when no context
        // sets another.
        const auto document = read("**a** and *b*");
        const QTextBlock block = document->begin();
        QCOMPARE(block.text(), QStringLiteral("a and b"));
        QCOMPARE(formatAt(block, 0).fontWeight(), int(QFont::Bold));
        QVERIFY(!formatAt(block, 0).fontItalic());
        QCOMPARE(formatAt(block, 2).fontWeight(), int(QFont::Normal));
        QVERIFY(formatAt(block, 6).fontItalic());
        for (int i : {0, 2, 6})
            QCOMPARE(pixelSize(formatAt(block, i)), 18);
    }

    void baseSizeFollowsTheEditorSize()
    {
        NotesMarkdownReader::Context context;
        context.baseFontSize = 15;
        const auto document = read("plain **bold**", context);
        QCOMPARE(pixelSize(formatAt(document->begin(), 0)), 15);
        // Position 7 is the o of "bold": bold text takes the size from the context just as plain
        // text does.
        QCOMPARE(pixelSize(formatAt(document->begin(), 7)), 15);
    }

    void inlinePassesDoNotNest_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("weight");
        QTest::addColumn<bool>("italic");
        QTest::addColumn<bool>("struck");
        QTest::addColumn<bool>("link");
        // Single stars round bold text: the note keeps no bold italic, the text shows bold, as it is written.
        QTest::newRow("bold italic shows bold") << "***x***"
                                                << "x" << int(QFont::Bold) << false << false << false;
        // The stars go, yet the text is not bold: of two styles wrapped round the same words only
        // one is kept, here the strikethrough.
        QTest::newRow("bold strike reads as strike") << "**~~x~~**"
                                                     << "x" << int(QFont::Normal) << false << true << false;
        // The link wins over the bold round it, and the stars do not show.
        QTest::newRow("bold link reads as link") << "**[x](u)**"
                                                 << "x" << int(QFont::Normal) << false << false << true;
        // Without a closing pair the stars are ordinary text and stay visible.
        QTest::newRow("unclosed bold") << "a**b"
                                       << "a**b" << int(QFont::Normal) << false << false << false;
        QTest::newRow("tildes with spaces inside") << "x ~~ y ~~ z"
                                                   << "x ~~ y ~~ z" << int(QFont::Normal) << false << false << false;
    }
    void inlinePassesDoNotNest()
    {
        QFETCH(QString, line);
        QFETCH(QString, shown);
        QFETCH(int, weight);
        QFETCH(bool, italic);
        QFETCH(bool, struck);
        QFETCH(bool, link);
        const auto document = read(line);
        QCOMPARE(document->begin().text(), shown);
        // Only the first character's format is looked at. For the rows where nothing is styled,
        // the marks still standing in the shown text are the real proof that no pass took them.
        const QTextCharFormat format = formatAt(document->begin(), 0);
        QCOMPARE(format.fontWeight(), weight);
        QCOMPARE(format.fontItalic(), italic);
        QCOMPARE(format.fontStrikeOut(), struck);
        QCOMPARE(format.isAnchor(), link);
    }

    // A star and a space that bullet a list item open no emphasis; single
    // stars right round bold text leave it bold (the note keeps no bold
    // italic). Each character's style: "." plain, "b" bold, "i" italic, "B"
    // bold italic.
    void starsOfListItemsAndBoldItalic_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("styles");
        // Of three stars the first is followed by a space and stays as text; the other two pair
        // round x. Had the first opened an emphasis, it would have closed at the star before x and
        // styled "item".
        QTest::newRow("star bullet") << "* item *x* end"
                                     << "* item x end"
                                     << ".......i....";
        QTest::newRow("indented star bullet") << "  * nested *x*"
                                              << "  * nested x"
                                              << "...........i";
        // The dash becomes the bullet and two spaces, and the star after it is text of the item.
        // That shifts x to position 7: bullet, two spaces, star, space, a, space.
        QTest::newRow("star bullet in a bullet") << "- * a *x*"
                                                 << "\u2022  * a x"
                                                 << ".......i";
        QTest::newRow("italic at the start") << "*item* x"
                                             << "item x"
                                             << "iiii..";
        QTest::newRow("bold italic after a dash") << "a - ***word*** b"
                                                  << "a - word b"
                                                  << "....bbbb..";
        QTest::newRow("bold italic in a star bullet") << "* a - ***word***"
                                                      << "* a - word"
                                                      << "......bbbb";
        // Compare the rows above: stars right round bold text leave it bold, but here the italic
        // holds more than the bold words. The whole stretch is then italic, the inner stars go and
        // b is not bold.
        QTest::newRow("italic round bold and more") << "*a **b** c*"
                                                    << "a b c"
                                                    << "iiiii";
        // A mark that white space follows opens nothing; one after white space closes nothing.
        QTest::newRow("stars between spaces") << "calc 2 * 3 * 4 end"
                                              << "calc 2 * 3 * 4 end"
                                              << "..................";
        QTest::newRow("double stars between spaces") << "a ** b ** c"
                                                     << "a ** b ** c"
                                                     << "...........";
        // The second star follows a space and so cannot close the first; it opens an emphasis of
        // its own that the last star closes. The first is left without a partner and stays as
        // text.
        QTest::newRow("a star after a space closes nothing") << "*a *b*"
                                                             << "*a b"
                                                             << "...i";
        QTest::newRow("bold beside spaced stars") << "**x** 2 * 3"
                                                  << "x 2 * 3"
                                                  << "b......";
        // Marks standing apart are text inside an emphasis too.
        QTest::newRow("italic round a spaced star") << "sum *a * b* end"
                                                    << "sum a * b end"
                                                    << "....iiiii....";
        // A run of marks standing apart opens nothing, however long: it is no bold's or italic's start.
        QTest::newRow("four spaced stars before a bold's close") << "x **** b** end"
                                                                 << "x **** b** end"
                                                                 << "..............";
        QTest::newRow("three spaced stars before an italic's close") << "x *** b* end"
                                                                     << "x *** b* end"
                                                                     << "............";
        // The middle pair has a space on either side, so it neither closes the bold nor opens
        // another. The bold runs on to the stars right after 3, and covers six characters with the
        // inner stars among them.
        QTest::newRow("bold round spaced stars") << "is **2 ** 3** so"
                                                 << "is 2 ** 3 so"
                                                 << "...bbbbbb...";
    }
    void starsOfListItemsAndBoldItalic()
    {
        QFETCH(QString, line);
        QFETCH(QString, shown);
        QFETCH(QString, styles);
        const auto document = read(line);
        const QTextBlock block = document->begin();
        QCOMPARE(block.text(), shown);
        // One letter for each shown character, so a style that starts or ends one position off
        // fails too.
        QCOMPARE(styleLetters(block), styles);
    }

    // Outside code spans and link addresses a backslash before an ASCII punctuation character makes it text that
    // opens and closes nothing, and goes; any other backslash is text. Each character's style: "." plain, "b"
    // bold, "i" italic, "s" struck, "c" code, "l" link.
    void backslashEscapes_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("styles");
        QTest::addColumn<QString>("href"); // of the line's link, if any
        // C++ doubles each backslash in a literal, so the line read here is \*a\* and loses both
        // its backslashes. A null href marks a row without a link.
        QTest::newRow("escaped stars") << "\\*a\\*"
                                       << "*a*"
                                       << "..." << QString();
        QTest::newRow("escaped backslash") << "a\\\\b"
                                           << "a\\b"
                                           << "..." << QString();
        // Both backslashes stand before letters, so neither escapes anything and the path shows
        // unchanged.
        QTest::newRow("a path") << "C:\\path\\file"
                                << "C:\\path\\file"
                                << "............" << QString();
        // Covers the backslash that ends the line as well: with nothing after it to escape, it is
        // text.
        QTest::newRow("a backslash before a letter, at the end") << "a\\b \\"
                                                                 << "a\\b \\"
                                                                 << "....." << QString();
        QTest::newRow("escaped marks inside an emphasis") << "~~mi\\*van\\*lk~~"
                                                          << "mi*van*lk"
                                                          << "sssssssss" << QString();
        QTest::newRow("escaped stars inside bold") << "**a\\*\\*b**"
                                                   << "a**b"
                                                   << "bbbb" << QString();
        // Escapes are taken in pairs from the left: the first backslash uses up the second, so the
        // star after them is free to open the italic.
        QTest::newRow("an escaped backslash before italic") << "\\\\*x*"
                                                            << "\\x"
                                                            << ".i" << QString();
        // With its first backtick escaped, the line has only one left, which finds no partner, so
        // both show as text.
        QTest::newRow("an escaped backtick opens no code span") << "\\`a` b"
                                                                << "`a` b"
                                                                << "....." << QString();
        QTest::newRow("escaped backticks") << "w\\`\\`x `q`"
                                           << "w``x q"
                                           << ".....c" << QString();
        QTest::newRow("none inside a code span") << "`a\\*b` \\*"
                                                 << "a\\*b *"
                                                 << "cccc.." << QString();
        QTest::newRow("a backslash ending a code span") << "`a\\` x"
                                                        << "a\\ x"
                                                        << "cc.." << QString();
        // The escaped bracket does not end the link's text, which runs on to the next one. The
        // backslashes go from the shown text, so all four characters belong to the link.
        QTest::newRow("escapes inside link text") << "[a\\]b\\*](u)"
                                                  << "a]b*"
                                                  << "llll"
                                                  << "u";
        // An address keeps its backslash, as other code has to find it exactly as it was written.
        QTest::newRow("none inside a link's address") << "[a](u\\*v)"
                                                      << "a"
                                                      << "l"
                                                      << "u\\*v";
        QTest::newRow("escaped brackets make no link") << "\\[a](u)"
                                                       << "[a](u)"
                                                       << "......" << QString();
    }
    void backslashEscapes()
    {
        QFETCH(QString, line);
        QFETCH(QString, shown);
        QFETCH(QString, styles);
        QFETCH(QString, href);
        const auto document = read(line);
        const QTextBlock block = document->begin();
        QCOMPARE(block.text(), shown);
        QCOMPARE(styleLetters(block), styles);
        // Asks for null and not for empty: rows without a link pass QString(), and for them there
        // is no address to compare.
        if (!href.isNull())
            QCOMPARE(formatAt(block, 0).anchorHref(), href);
    }

    // A done title is struck through as done; text struck through of its own
    // is told apart, so that its strikethrough is written back.
    void doneTitleStrikeIsToldFromTheTitlesOwn()
    {
        const auto document = read("- [x] a ~~b~~ `c` **d**");
        const QTextBlock block = document->begin();
        // The first two characters are the checkbox object and a no-break space, so the title
        // starts at position 2.
        QCOMPARE(block.text().mid(2, 7), QStringLiteral("a b c d"));
        // Steps over the spaces: 2, 4, 6 and 8 are a, b, c and d.
        for (int i = 2; i < 9; i += 2) {
            const QTextCharFormat format = formatAt(block, i);
            QVERIFY(format.fontStrikeOut());
            // Each letter looks struck, but DoneStrike is set only where the strikethrough comes
            // from the task being done. b has one of its own and lacks the property; with it, the
            // writer could not tell that the tildes round b must be written again.
            QCOMPARE(format.boolProperty(EditorAttribute::DoneStrike), block.text()[i] != u'b');
        }
    }

    void headingTakesItsFontOverInlineStyles()
    {
        const auto document = read("# Title **x** `c`");
        const QTextBlock block = document->begin();
        QCOMPARE(block.text(), QStringLiteral("Title x c"));
        // Covers each character, the bold and the code among them: inline styles change neither
        // the size nor the weight of a heading, and its code is not monospaced.
        for (int i = 0; i < block.length() - 1; ++i) {
            const QTextCharFormat format = formatAt(block, i);
            QCOMPARE(pixelSize(format), 28);
            QCOMPARE(format.fontWeight(), int(QFont::Bold));
            QVERIFY(!format.fontFixedPitch());
            QVERIFY(format.boolProperty(EditorAttribute::HeadingMark));
        }
        // Position 8 is the c. The colour is the one thing that code keeps inside a heading.
        QCOMPARE(colorOf(formatAt(block, 8)), styleColor(Color::SystemPink));
        QCOMPARE(block.blockFormat().topMargin(), 16.0);
        QCOMPARE(block.blockFormat().bottomMargin(), 8.0);
    }

    void headingLevels_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("weight");
        QTest::newRow("1") << "# a" << 28 << int(QFont::Bold);
        QTest::newRow("2") << "## a" << 22 << int(QFont::DemiBold);
        // A third-level heading has the same 18 pixels as body text, so only its weight sets it
        // apart.
        QTest::newRow("3") << "### a" << 18 << int(QFont::DemiBold);
    }
    void headingLevels()
    {
        QFETCH(QString, line);
        QFETCH(int, size);
        QFETCH(int, weight);
        const QTextCharFormat format = formatAt(read(line)->begin(), 0);
        QCOMPARE(pixelSize(format), size);
        QCOMPARE(format.fontWeight(), weight);
    }

    void quoteHasAYellowBarAndDimmedItalicText()
    {
        const auto document = read("> **x** ~~y~~");
        const QTextBlock block = document->begin();
        // The bar and a space replace the "> ", which puts x at position 2 and y at 4.
        QCOMPARE(block.text(), QStringLiteral("┃ x y"));
        QCOMPARE(colorOf(formatAt(block, 0)), styleColor(Color::SystemYellow));
        // Bold and strikethrough go: the note writes a quote's words without them, and shows what it stores.
        const QTextCharFormat text = formatAt(block, 2);
        QCOMPARE(text.fontWeight(), int(QFont::Normal));
        QVERIFY(!formatAt(block, 4).fontStrikeOut());
        QVERIFY(text.fontItalic());
        QCOMPARE(colorOf(text), styleColor(Color::SecondaryLabel));
    }

    void inlineCodeIsMonospacedPink()
    {
        const QTextCharFormat format = formatAt(read("`c`")->begin(), 0);
        // Code is set at 14 pixels, smaller than the 18 of the text round it.
        QCOMPARE(pixelSize(format), 14);
        QVERIFY(format.fontFixedPitch());
        QCOMPARE(colorOf(format), styleColor(Color::SystemPink));
        QCOMPARE(format.background().color(), styleColor(Color::QuaternaryLabel));
    }

    // A code span shows its text without the backticks round it and without the space that pads it inside each
    // end, however many backticks it was written with.
    void codeSpansShowTheirTextAlone_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("shown");
        QTest::newRow("padded") << "x ` a ` y"
                                << "x a y";
        // Only one space goes from each end. The span keeps " a ", and together with the spaces
        // outside it that makes two on each side.
        QTest::newRow("padded twice") << "x `  a  ` y"
                                      << "x  a  y";
        QTest::newRow("two backticks") << "x ``a`` y"
                                       << "x a y";
        // A run of two backticks does not close a span that one backtick opened, so the two in the
        // middle belong to the code.
        QTest::newRow("one backtick round two") << "x `q``r` y"
                                                << "x q``r y";
        // A span of white space alone loses nothing: its two spaces and the two outside make four
        // between x and y.
        QTest::newRow("white space alone") << "x `  ` y"
                                           << "x    y";
    }
    void codeSpansShowTheirTextAlone()
    {
        QFETCH(QString, line);
        QFETCH(QString, shown);
        const auto document = read(line);
        const QTextBlock block = document->begin();
        QCOMPARE(block.text(), shown);
        // In each row the code starts at position 2, after x and a space, so position 2 has to be
        // monospaced and position 0 must not be.
        QVERIFY(formatAt(block, 2).fontFixedPitch());
        QVERIFY(!formatAt(block, 0).fontFixedPitch());
    }

    void linksKeepTheirAddressAsWritten_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("href");
        // The address is whatever stands between the parentheses, with no check that it is a URL
        // and no encoding of the space.
        QTest::newRow("url") << "[t](https://example.com/a?b=1)"
                             << "https://example.com/a?b=1";
        QTest::newRow("not a url") << "[t](a b)"
                                   << "a b";
        // Emphasis marks never pair across a link's edge.
        QTest::newRow("stars in the address") << "[*](*x*)`*"
                                              << "*x*";
        // Code spans come first: a bracket in one does not end the link's text.
        QTest::newRow("code holding a bracket in the text") << "[a`]`](u)"
                                                            << "u";
        // The three opening backticks find no other run of three, so the code begins at the single
        // one after h and ends at the single one before "](". The bracket inside it is code, and
        // the address then runs up to the closing parenthesis, with its own lone backtick and
        // brackets kept.
        QTest::newRow("brackets after code in the text") << "[```h`X``]`](`[(](r])~"
                                                         << "`[(](r]";
    }
    void linksKeepTheirAddressAsWritten()
    {
        QFETCH(QString, line);
        QFETCH(QString, href);
        const QTextCharFormat format = formatAt(read(line)->begin(), 0);
        QVERIFY(format.isAnchor());
        QCOMPARE(format.anchorHref(), href);
        QVERIFY(format.fontUnderline());
        QCOMPARE(colorOf(format), styleColor(Color::Link));
    }

    void aLinkMayBeginInsideTextThatIsNoLink()
    {
        // "[a](...)" is no link, its address holding code; the link after its first bracket still is.
        const auto document = read("[a](`x` [b](c))");
        const QTextBlock block = document->begin();
        // In the shown text the x of the code is at position 4 and the b of the link at 6. The
        // brackets round a stay, since they belong to no link.
        QCOMPARE(block.text(), QStringLiteral("[a](x b)"));
        QVERIFY(!formatAt(block, 1).isAnchor());
        QVERIFY(formatAt(block, 4).fontFixedPitch());
        QVERIFY(formatAt(block, 6).isAnchor());
        QCOMPARE(formatAt(block, 6).anchorHref(), QStringLiteral("c"));
    }

    void listPrefixes()
    {
        const auto document = read("- item\n12. step\n---\n***\n ---");
        // A dash becomes a bullet and two spaces, while a number stays as typed. Three dashes or
        // stars become a rule of fifteen line characters, but only from the start of the line:
        // with a space before them they are text.
        QCOMPARE(blockTexts(*document),
                 QStringList({"•  item", "12. step", QString(15, QChar(0x2500)), QString(15, QChar(0x2500)), " ---"}));
        const QTextBlockFormat bullet = document->begin().blockFormat();
        QCOMPARE(bullet.leftMargin(), 20.0);
        // The negative indent cancels the margin on the first line, so the bullet hangs at the
        // left and wrapped lines begin 20 further in.
        QCOMPARE(bullet.textIndent(), -20.0);
        const QTextBlock rule = document->findBlockByNumber(2);
        QCOMPARE(rule.blockFormat().alignment(), Qt::AlignHCenter);
        QCOMPARE(colorOf(formatAt(rule, 0)), styleColor(Color::Separator));
        QCOMPARE(pixelSize(formatAt(rule, 0)), 12);
    }

    void openTaskWithPriority()
    {
        const auto document = read("- [ ] Buy @p(medium)");
        const QTextBlock block = document->begin();
        // Positions: 0 checkbox, 1 no-break space, 2 to 5 "Buy ", 6 priority pill, 7 a spacer, 8
        // date pill. The tag's own text is gone from the line.
        QCOMPARE(block.text(), QString(object) + QChar::Nbsp + "Buy " + object + " " + object);
        QVERIFY(CheckboxAttachment::isCheckbox(formatAt(block, 0)));
        QVERIFY(!CheckboxAttachment::isChecked(formatAt(block, 0)));
        const QTextCharFormat priority = formatAt(block, 6);
        QCOMPARE(priority.objectType(), int(EditorAttribute::PriorityPillObject));
        QCOMPARE(priority.stringProperty(EditorAttribute::TaskPriority), QStringLiteral("medium"));
        // The space between the two pills is only 4 pixels in size, so it works as a narrow gap.
        QCOMPARE(pixelSize(formatAt(block, 7)), 4);
        const QTextCharFormat date = formatAt(block, 8);
        QCOMPARE(date.objectType(), int(EditorAttribute::DatePillObject));
        // A task without a due date still has a date pill. It holds "__none__" in its property,
        // which dateString() turns into no value, so code that needs the date should ask there and
        // not read the property.
        QCOMPARE(date.stringProperty(EditorAttribute::TaskDueDate), QStringLiteral("__none__"));
        QVERIFY(!TaskDatePillAttachment::dateString(date));
        QCOMPARE(block.blockFormat().topMargin(), 4.0);
        QCOMPARE(block.blockFormat().bottomMargin(), 4.0);
        QCOMPARE(block.blockFormat().lineHeight(), 6.0);
    }

    void doneTaskIsStruckAndDimmed()
    {
        const auto document = read("- [x] Done @due(2025-03-01)");
        const QTextBlock block = document->begin();
        QVERIFY(CheckboxAttachment::isChecked(formatAt(block, 0)));
        const QTextCharFormat title = formatAt(block, 2);
        QVERIFY(title.fontStrikeOut());
        QCOMPARE(colorOf(title), styleColor(Color::SecondaryLabel));
        // The last character of the line is at length() - 2, because length() counts the block's
        // separator. Counted from the end, the date pill comes first, then the spacer, then the
        // priority pill at length() - 4.
        const QTextCharFormat date = formatAt(block, block.length() - 2);
        QCOMPARE(TaskDatePillAttachment::dateString(date), std::optional<QString>("2025-03-01"));
        QVERIFY(date.boolProperty(EditorAttribute::IsCompleted));
        // The line names no priority, and the pill is there all the same, with the value "none".
        QCOMPARE(TaskPriorityPillAttachment::priority(formatAt(block, block.length() - 4)), QStringLiteral("none"));
    }

    void taskWithTabStaysATask()
    {
        // Tabs also separate the cells of a table, so this line could be taken for one of two
        // columns. The task is recognised instead, and the tab stays in its title.
        const auto document = read("- [ ] call\tBob");
        QVERIFY(CheckboxAttachment::isCheckbox(formatAt(document->begin(), 0)));
        QVERIFY(document->begin().text().contains(u"call\tBob"));
    }

    void tables_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<QStringList>("lines");
        // A column is as wide as its widest cell plus two spaces on each side, so one-letter cells
        // give five characters. The rule under the header is as wide and has ┼ where the rows have
        // │.
        QTest::newRow("two columns") << "| A | B |\n| --- | --- |\n| 1 | 2 |"
                                     << QStringList{"  A  │  B  ", "─────┼─────", "  1  │  2  "};
        // The empty header cell is filled up to the width of the y below it, 1 + 4 = 5 spaces.
        // "Name" makes the first column 4 + 4 = 8 wide, and x is padded to match.
        QTest::newRow("empty header cell")
            << "| Name | |\n| x | y |" << QStringList{"  Name  │     ", "────────┼─────", "  x     │  y  "};
        // The rule is drawn under the first row even where the body has no separator row, so the
        // first row is the header in both cases.
        QTest::newRow("missing separator row")
            << "| A | B |\n| 1 | 2 |" << QStringList{"  A  │  B  ", "─────┼─────", "  1  │  2  "};
        // A row with too few cells is filled up with empty ones to the number of columns in the
        // table.
        QTest::newRow("short row") << "| A | B |\n| 1 |" << QStringList{"  A  │  B  ", "─────┼─────", "  1  │     "};
        QTest::newRow("tab table") << "a\tbb\nccc\td"
                                   << QStringList{"  a    │  bb  ", "───────┼──────", "  ccc  │  d   "};
        QTest::newRow("one cell") << "|x|" << QStringList{"  x  ", "─────"};
        // The stars stay visible and count towards the width: 5 + 4 = 9.
        QTest::newRow("markup not read in cells") << "| **a** |" << QStringList{"  **a**  ", "─────────"};
    }
    void tables()
    {
        QFETCH(QString, body);
        QFETCH(QStringList, lines);
        const auto document = read(body);
        QCOMPARE(blockTexts(*document), lines);
        const QTextBlock header = document->begin();
        // Position 2 is the first character of the first cell, after its two spaces of padding.
        QCOMPARE(formatAt(header, 2).fontWeight(), int(QFont::DemiBold));
        QVERIFY(formatAt(header, 2).fontFixedPitch());
        QCOMPARE(pixelSize(formatAt(header, 2)), 13);
        QCOMPARE(colorOf(formatAt(header.next(), 0)), styleColor(Color::Separator));
        const int table = header.blockFormat().intProperty(EditorAttribute::TableId);
        // intProperty() gives 0 for a property that is not set, so a real id has to be above zero.
        QVERIFY(table > 0);
        // Each line of the table has the same id, the drawn rule included; that is what ties the
        // separate blocks together as one table.
        for (QTextBlock block = header; block.isValid(); block = block.next())
            QCOMPARE(block.blockFormat().intProperty(EditorAttribute::TableId), table);
    }

    void tablesAfterAndBeforeLines()
    {
        const auto document = read("intro\n| A |\n| 1 |\noutro");
        QCOMPARE(blockTexts(*document), QStringList({"intro", "  A  ", "─────", "  1  ", "outro"}));
        // Asks whether the property is there at all, as the line after a table must not inherit
        // the id from the row above it.
        QVERIFY(!document->lastBlock().blockFormat().hasProperty(EditorAttribute::TableId));
    }

    void missingImageShowsItsNotFoundText_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QString>("text");
        // The same text in every language.
        QTest::newRow("english") << QLocale(QLocale::English) << "📷 [Imagen no encontrada]";
        QTest::newRow("spanish") << QLocale(QLocale::Spanish, QLocale::Mexico) << "📷 [Imagen no encontrada]";
        QTest::newRow("german") << QLocale(QLocale::German) << "📷 [Imagen no encontrada]";
        QTest::newRow("no language") << QLocale::c() << "📷 [Imagen no encontrada]";
    }
    void missingImageShowsItsNotFoundText()
    {
        QFETCH(QLocale, locale);
        QFETCH(QString, text);
        // Set before reading, since the text is put into the document at that point. The id is a
        // fresh UUID, so there is no picture for it.
        QLocale::setDefault(locale);
        const QString marker = "{{img:" + QUuid::createUuid().toString(QUuid::WithoutBraces) + "}}";
        const auto document = read("see " + marker);
        // Put back before the first comparison: a failing QCOMPARE returns at once and would leave
        // the locale, which holds for the whole process, set for the tests that follow.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        // The marker shares its line with "see", so the picture's text is in the second block.
        const QTextBlock block = document->begin().next();
        QCOMPARE(block.text(), text);
        const QTextCharFormat format = formatAt(block, 0);
        // The marker is kept whole in the format, braces included, so that the writer can put it
        // back in place of the text shown.
        QCOMPARE(format.stringProperty(EditorAttribute::NoteImageId), marker);
        QCOMPARE(pixelSize(format), 14);
        QCOMPARE(colorOf(format), styleColor(Color::SecondaryLabel));
        // The text is only shown: the note keeps the marker.
        QCOMPARE(NotesMarkdownWriter::markdown(document.get()), "see\n" + marker);
    }

    void fileNotInTheNote_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QString>("text");
        QTest::newRow("english") << QLocale(QLocale::English) << "📎 [File not found]";
        // Unlike the picture's text, this one is translated: Spanish has its own, and German and
        // the C locale get the English.
        QTest::newRow("spanish") << QLocale(QLocale::Spanish, QLocale::Mexico) << "📎 [Archivo no encontrado]";
        QTest::newRow("german") << QLocale(QLocale::German) << "📎 [File not found]";
        QTest::newRow("no language") << QLocale::c() << "📎 [File not found]";
    }
    void fileNotInTheNote()
    {
        QFETCH(QLocale, locale);
        QFETCH(QString, text);
        QLocale::setDefault(locale);
        Note note("n", "", std::nullopt);
        NotesMarkdownReader::Context context;
        // The note has no attachments, so the marker's id cannot match one.
        context.note = &note;
        const QString marker = "{{attachment:" + QUuid::createUuid().toString(QUuid::WithoutBraces) + "}}";
        const auto document = read(marker, context);
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        QCOMPARE(document->begin().text(), text);
        QCOMPARE(formatAt(document->begin(), 0).stringProperty(EditorAttribute::NoteAttachmentId), marker);
    }

    void attachmentWithRefusedPathIsNotFound()
    {
        Note note("n", "", std::nullopt);
        // This attachment does belong to the note and the marker below has its id, so the lookup
        // by id succeeds. What makes it "not found" is its path, which leads out of the
        // Attachments folder through "..".
        auto *attachment =
            new Attachment("passwd", "", "text/plain", 10, "Attachments/../../../etc/passwd", AttachmentType::Document);
        attachment->setParent(&note); // a note outside a store does not own its list
        note.appendToAttachments(attachment);
        NotesMarkdownReader::Context context;
        context.note = &note;
        const auto document = read("{{attachment:" + attachment->id().toString(QUuid::WithoutBraces) + "}}", context);
        QCOMPARE(document->begin().text(), QStringLiteral("📎 [File not found]"));
    }

    void videoLineBecomesACardObject()
    {
        const auto document = read("See {{youtube:abc123|Demo}} later");
        // The words on either side become lines of their own and lose the space next to the
        // marker.
        QCOMPARE(blockTexts(*document), QStringList({"See", QString(object), "later"}));
        const QTextBlock block = document->begin().next();
        QCOMPARE(block.text(), QString(object));
        const QTextCharFormat format = formatAt(block, 0);
        QCOMPARE(format.objectType(), int(EditorAttribute::YouTubeCardObject));
        QCOMPARE(format.stringProperty(EditorAttribute::YoutubeMarker), QStringLiteral("{{youtube:abc123|Demo}}"));
        // The part of the marker before the bar is the video's id and the part after it the title;
        // the address to watch it at is built from the id.
        QCOMPARE(YouTubeCardAttachment::title(format), QStringLiteral("Demo"));
        QCOMPARE(YouTubeCardAttachment::videoUrl(format), QStringLiteral("https://www.youtube.com/watch?v=abc123"));
    }

    // A line holds one marker and nothing else: the words beside a marker
    // are lines of their own, trimmed where they were cut off it; white
    // space alone goes. Markers in code, in a list item's text or with an id
    // that is no UUID are text.
    void wordsBesideAMarkerAreLinesOfTheirOwn_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<QStringList>("shown");
        const QString image = "{{img:" + QUuid::createUuid().toString(QUuid::WithoutBraces) + "}}";
        const QString file = "{{attachment:" + QUuid::createUuid().toString(QUuid::WithoutBraces) + "}}";
        const QString imageText = QStringLiteral("📷 [Imagen no encontrada]");
        const QString fileText = QStringLiteral("📎 [File not found]");
        QTest::newRow("a picture between words") << "see " + image + " here" << QStringList{"see", imageText, "here"};
        QTest::newRow("words after a file") << file + " notes" << QStringList{fileText, "notes"};
        QTest::newRow("words before a video") << "watch {{youtube:abc|T}}" << QStringList{"watch", QString(object)};
        QTest::newRow("a picture and a video on one line")
            << image + " and {{youtube:abc|T}} too" << QStringList{imageText, "and", QString(object), "too"};
        // No empty line comes between two markers that touch.
        QTest::newRow("two pictures side by side") << image + image << QStringList{imageText, imageText};
        QTest::newRow("tabs and spaces at the cuts") << "a \t" + image + "\t b" << QStringList{"a", imageText, "b"};
        // Only the side at the cut is trimmed, so the indent at the start of the line stays.
        QTest::newRow("leading spaces stay") << "  a " + image << QStringList{"  a", imageText};
        // What is left on either side is white space, a carriage return included, so it makes no
        // line at all.
        QTest::newRow("white space alone goes") << "  " + image + " \r" << QStringList{imageText};
        QTest::newRow("a marker in a list item is its text")
            << "- a " + image << QStringList{QStringLiteral("\u2022  a ") + image};
        QTest::newRow("a marker in code is code")
            << "```\nx " + image + " y\n```" << QStringList{"```", "x " + image + " y", "```"};
        QTest::newRow("an id that is no uuid") << "see {{img:1234}} here" << QStringList{"see {{img:1234}} here"};
        // Here the space at the cut is kept. Without it the line would start with three backticks,
        // which open a code block, and "below" would become code.
        QTest::newRow("words that would open a fence stay text")
            << image + " ```\nbelow" << QStringList{imageText, " ```", "below"};
    }
    void wordsBesideAMarkerAreLinesOfTheirOwn()
    {
        QFETCH(QString, body);
        QFETCH(QStringList, shown);
        const auto document = read(body);
        QCOMPARE(blockTexts(*document), shown);
        // The one body that starts with a backtick is the fence, where code is expected. In the
        // others no block may be marked as code, which the shown text alone would not reveal.
        if (!body.startsWith(u'`')) {
            for (QTextBlock block = document->begin(); block.isValid(); block = block.next())
                QVERIFY(!block.blockFormat().boolProperty(EditorAttribute::CodeBlock));
        }
    }

    void linesAndBreaks_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<int>("blocks");
        QTest::newRow("empty body") << "" << 1;
        QTest::newRow("one line") << "one line" << 1;
        QTest::newRow("trailing newline") << "a\n" << 2;
        // Each newline starts a block, so there is one block more than there are newlines; an
        // empty body still has one, as a QTextDocument is never without a block.
        QTest::newRow("empty lines") << "\n\n" << 3;
    }
    void linesAndBreaks()
    {
        QFETCH(QString, body);
        QFETCH(int, blocks);
        const auto document = read(body);
        QCOMPARE(document->blockCount(), blocks);
        QCOMPARE(document->toPlainText(), body);
    }

    void carriageReturnsStayInTheirLine()
    {
        const auto document = read("a\r\nb\rc");
        // Only the newline starts a new block; a break at the lone carriage return before c would
        // make three.
        QCOMPARE(document->blockCount(), 2);
    }

    void readingReplacesTheTextAndLeavesNoUndo()
    {
        QTextDocument document;
        QTextCursor(&document).insertText("old text");
        // Makes sure there is something to undo first, or the check after reading would prove
        // nothing.
        QVERIFY(document.isUndoAvailable());
        NotesMarkdownReader().read("# New\nbody", &document);
        QCOMPARE(blockTexts(document), QStringList({"New", "body"}));
        QVERIFY(!document.isUndoAvailable());
        // Reading must clear the history and still leave undo switched on: the user cannot undo
        // back into the old text, but the next edit, checked below, can be undone.
        QVERIFY(document.isUndoRedoEnabled());
        QTextCursor(&document).insertText("x");
        QVERIFY(document.isUndoAvailable());
    }

    void emptyLinesTypeInTheBodyFont()
    {
        const auto document = read("a\n\nb");
        const QTextBlock empty = document->findBlockByNumber(1);
        // An empty block has no characters to take a format from, so text typed there uses the
        // block's own character format, which has to carry the base size.
        QCOMPARE(pixelSize(empty.charFormat()), 18);
    }

private:
    QTemporaryDir m_home;
};

QTEST_MAIN(TestMarkdownReader)
#include "tst_markdownreader.moc"
