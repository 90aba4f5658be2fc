/*
 * Checks how note Markdown leaves the app as shared Markdown, plain text, mailto links, styled
 * runs and RTF. Most tests are tables: a _data function fills rows of input and expected output,
 * and the function of the same name without the suffix runs once per row and compares one call's
 * result. The styled run rows use small helpers that build the expected runs, and the last test
 * chains the steps, from Markdown to runs to RTF bytes and back to text. The functions under test
 * get their whole input as arguments, so the rows don't depend on each other.
 */
#include "attachments/RtfTextReader.h"
#include "note/MarkdownSharing.h"
#include "note/MarkdownStyledText.h"
#include "note/RtfWriter.h"

#include <QFile>
#include <QTest>

using MarkdownStyledText::Run;
using MarkdownStyledText::Style;

// Lets a list of runs travel through a test column as a QVariant. The macro has to stand outside
// any namespace and before the first use of the type as a column.
Q_DECLARE_METATYPE(QList<Run>)

namespace {

// Body text is size 14. The last value is true only for line breaks, so a run whose text merely
// looks right still fails the comparison if its flag or style differs.
Run plain(const QString &text, int size = 14)
{
    return {text, Style{size}, false};
}
Run bold(const QString &text, int size = 14)
{
    return {text, Style{size, true}, false};
}
Run italic(const QString &text)
{
    return {text, Style{14, false, true}, false};
}
// Code is set at 13, one size below the body, and carries neither bold nor italic.
Run code(const QString &text)
{
    return {text, Style{13, false, false, true}, false};
}
// A break is a run of its own with the default style, so it takes nothing from the heading or text
// before it.
Run lineBreak()
{
    return {QStringLiteral("\n"), Style{}, true};
}

} // namespace

class TestNoteSharing : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The title becomes a level-one heading above the body. Only a body cut at the marker is
    // trimmed: without a marker, "a\n\n" keeps its two final newlines.
    void shareText_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("content");
        QTest::addColumn<QString>("expected");
        QTest::newRow("no marker, kept as is") << "T"
                                               << "a\n\n"
                                               << "# T\n\na\n\n";
        QTest::newRow("marker, body trimmed") << "T"
                                              << "\n body \n<!-- TRANSCRIPTIONS -->\nsecret"
                                              << "# T\n\nbody";
        QTest::newRow("empty title") << ""
                                     << "x"
                                     << "# \n\nx";
        // A marker written in code is the body's text.
        QTest::newRow("marker in a code block")
            << "T"
            << "```\n<!-- TRANSCRIPTIONS -->\n```\nmore\n<!-- TRANSCRIPTIONS -->\nsecret"
            << "# T\n\n```\n<!-- TRANSCRIPTIONS -->\n```\nmore";
        // The fence is not closed, so it runs to the end of the text. The marker therefore counts
        // as code and nothing after it is cut.
        QTest::newRow("marker below an open fence") << "T"
                                                    << "```\ncode\n<!-- TRANSCRIPTIONS -->\nmore"
                                                    << "# T\n\n```\ncode\n<!-- TRANSCRIPTIONS -->\nmore";
    }
    void shareText()
    {
        QFETCH(QString, title);
        QFETCH(QString, content);
        QFETCH(QString, expected);
        QCOMPARE(MarkdownSharing::shareText(title, content), expected);
    }

    void exportFileName_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("expected");
        QTest::newRow("empty") << ""
                               << "Untitled.txt";
        QTest::newRow("spaces") << "   "
                                << "Untitled.txt";
        // Both slashes become hyphens, since a slash would split the name into directories. The
        // colon stays.
        QTest::newRow("slashes") << "a/b/c: d"
                                 << "a-b-c: d.txt";
    }
    void exportFileName()
    {
        QFETCH(QString, title);
        QFETCH(QString, expected);
        QCOMPARE(MarkdownSharing::exportFileName(title), expected);
    }

    void plainText_data()
    {
        QTest::addColumn<QString>("markdown");
        QTest::addColumn<QString>("expected");
        // The open box becomes a symbol, while the priority and due markers are part of the text
        // and go out with it.
        QTest::newRow("open box keeps markers")
            << "- [ ] Call @p(high) @due(2026-01-02)" << QStringLiteral("\u2610 Call @p(high) @due(2026-01-02)");
        // The three spaces of indentation survive here, whereas styled runs drop them. A star
        // bullet and a capital X are accepted too.
        QTest::newRow("indented done star item") << "   * [X] Done" << QStringLiteral("   \u2611 Done");
        QTest::newRow("bullet") << "- item" << QStringLiteral("\u2022 item");
        // Plain text drops the hash even without a space after it. The styled runs below keep
        // "#tag" whole.
        QTest::newRow("heading without space") << "#tag"
                                               << "tag";
        QTest::newRow("emphasis and code") << "**b** and *i* and `c`"
                                           << "b and i and c";
        // Marks with white space inside them are text, as the note reads them.
        QTest::newRow("spaced product") << "calc 2 * 3 * 4 end"
                                        << "calc 2 * 3 * 4 end";
        QTest::newRow("spaced bold marks") << "a ** b ** c"
                                           << "a ** b ** c";
        QTest::newRow("emphasis beside spaced marks") << "*i* is 2 * 3"
                                                      << "i is 2 * 3";
        QTest::newRow("link") << "[site](https://x.org)"
                              << "site (https://x.org)";
        // Each pipe turns into one space and the cells keep their own padding, which gives three
        // spaces between a and b. The separator row disappears.
        QTest::newRow("table") << "| a | b |\n|---|:-:|\n| c | d |"
                               << "  a   b  \n  c   d  ";
        QTest::newRow("rule dropped") << "a\n---\nb"
                                      << "a\nb";
        QTest::newRow("bare dash dropped") << "- "
                                           << "";
        QTest::newRow("blank lines go") << "a\n\n\nb"
                                        << "a\nb";
        // The marker's line goes as a whole and leaves no empty line between a and b.
        QTest::newRow("image marker line dropped") << "a\n{{img:12345678-1234-1234-1234-123456789abc}}\nb"
                                                   << "a\nb";
        // Only a marker holding a full id is taken as an image. Anything shorter is the user's
        // text and must not be lost.
        QTest::newRow("short marker stays") << "{{img:1234}}"
                                            << "{{img:1234}}";
    }
    void plainText()
    {
        QFETCH(QString, markdown);
        QFETCH(QString, expected);
        QCOMPARE(MarkdownSharing::markdownToPlainText(markdown), expected);
    }

    void emailAddresses()
    {
        const QString text = QStringLiteral("Ana.Lopez@Example.com, bob@x.io and ana.lopez@example.com");
        // Repeats are found without regard to case. The first spelling and the order of appearance
        // are kept, so the third address is dropped as a copy of the first.
        QCOMPARE(MarkdownSharing::extractEmailAddresses(text),
                 QStringList({QStringLiteral("Ana.Lopez@Example.com"), QStringLiteral("bob@x.io")}));
        QVERIFY(MarkdownSharing::extractEmailAddresses(QStringLiteral("none here")).isEmpty());
    }

    void mailtoLink_data()
    {
        QTest::addColumn<QStringList>("recipients");
        QTest::addColumn<QString>("subject");
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("expected");
        QTest::newRow("no recipients") << QStringList() << ""
                                       << ""
                                       << "mailto:?subject=&body=";
        // Addresses keep "@" and the comma that separates them. In the subject and body such
        // characters are escaped: a raw "&" in "A & B" would end the subject early.
        QTest::newRow("recipients keep @ and comma")
            << QStringList{QStringLiteral("a@b.co"), QStringLiteral("c@d.co")} << "A & B"
            << "x@y"
            << "mailto:a@b.co,c@d.co?subject=A%20%26%20B&body=x%40y";
        // Letters, digits and combining accents pass through unescaped in any script, but spaces
        // and newlines do not.
        QTest::newRow("letters of every script stay")
            << QStringList() << QStringLiteral("Reunión 会議 ١٢") << QStringLiteral("e\u0301\n")
            << QStringLiteral("mailto:?subject=Reunión%20会議%20١٢&body=e\u0301%0A");
        // The emoji is neither letter nor digit, so its four UTF-8 bytes are escaped one by one.
        QTest::newRow("emoji encoded") << QStringList() << QStringLiteral("\U0001F600") << ""
                                       << "mailto:?subject=%F0%9F%98%80&body=";
    }
    void mailtoLink()
    {
        QFETCH(QStringList, recipients);
        QFETCH(QString, subject);
        QFETCH(QString, body);
        QFETCH(QString, expected);
        QCOMPARE(MarkdownSharing::mailtoLink(recipients, subject, body), expected);
    }

    void mailtoBodyIsCutInCharacters()
    {
        // 6001 characters, each an "e" with a combining accent: cut to 6000 whole characters.
        QString body;
        for (int i = 0; i < 6001; ++i)
            body += QStringLiteral("e\u0301");
        const QString link = MarkdownSharing::mailtoLink({}, QString(), body);
        const QString encodedBody = link.mid(link.indexOf(QStringLiteral("&body=")) + 6);
        // 6000 characters of two UTF-16 units each make 12000, and letters and accents are not
        // escaped, so the encoded length is the same. A cut at 6000 units would leave 3000
        // characters.
        QCOMPARE(encodedBody.size(), 12000);
        // The last accent must still sit on its letter, which shows that the cut fell between
        // characters.
        QVERIFY(encodedBody.endsWith(QStringLiteral("e\u0301")));
    }

    void styledRuns_data()
    {
        QTest::addColumn<QString>("markdown");
        QTest::addColumn<QList<Run>>("expected");
        QTest::newRow("empty") << "" << QList<Run>{};
        // Every newline gives its own break, so the blank line shows as two breaks in a row with
        // no empty run between them.
        QTest::newRow("blank line between") << "a\n\nb" << QList<Run>{plain("a"), lineBreak(), lineBreak(), plain("b")};
        // Inline marks are not read inside a heading, so the stars stay as text. Headings are bold
        // at 20, 17 and 15 for levels one to three.
        QTest::newRow("heading keeps asterisks") << "# **Big**" << QList<Run>{bold("**Big**", 20)};
        QTest::newRow("headings by level") << "### a\n## b" << QList<Run>{bold("a", 15), lineBreak(), bold("b", 17)};
        // The box is a run of its own with two spaces after it, where the plain text export puts
        // one. The indentation is dropped.
        QTest::newRow("indented box trimmed")
            << "    - [ ] task" << QList<Run>{plain(QStringLiteral("\u2610  ")), plain("task")};
        QTest::newRow("done box") << "- [X] t" << QList<Run>{plain(QStringLiteral("\u2611  ")), plain("t")};
        QTest::newRow("hash without space") << "#tag" << QList<Run>{plain("#tag")};
        QTest::newRow("empty title heading") << "# " << QList<Run>{plain("#")};
        QTest::newRow("bold between words") << "a **b** c" << QList<Run>{plain("a "), bold("b"), plain(" c")};
        QTest::newRow("lone asterisk") << "a * b" << QList<Run>{plain("a * b")};
        // With no closing pair, the two stars are read as an italic opened and closed around
        // nothing. This leaves an empty italic run before the text.
        QTest::newRow("unclosed double asterisk") << "**ab" << QList<Run>{italic(""), plain("ab")};
        QTest::newRow("lone backtick") << "a`b" << QList<Run>{plain("a`b")};
        QTest::newRow("code") << "x `y` z" << QList<Run>{plain("x "), code("y"), plain(" z")};
        // Marks with white space inside them are text, as the note reads them.
        QTest::newRow("spaced product") << "2 * 3 * 4" << QList<Run>{plain("2 * 3 * 4")};
        QTest::newRow("italic next to spaced marks") << "*a* 2 * 3" << QList<Run>{italic("a"), plain(" 2 * 3")};
        // A star with blanks on both sides cannot close the italic, so it runs on to the star
        // after b.
        QTest::newRow("spaced star inside italic") << "*a * b* c" << QList<Run>{italic("a * b"), plain(" c")};
        QTest::newRow("spaced stars inside bold") << "**2 ** 3**" << QList<Run>{bold("2 ** 3")};
        // A blank follows the three stars, so none of them can open a style, and the star after b
        // is left with nothing to close.
        QTest::newRow("three spaced stars before an italic's close") << "a *** b* c" << QList<Run>{plain("a *** b* c")};
        // A backslash before punctuation makes it text, as the note reads it; in code it is text itself.
        QTest::newRow("escaped stars") << "\\*a\\* b" << QList<Run>{plain("*a* b")};
        // The escaped star does not end the italic, and its backslash is gone from the result.
        QTest::newRow("escaped stars inside italic") << "*a\\*b*" << QList<Run>{italic("a*b")};
        QTest::newRow("a backslash in code") << "`a\\*`" << QList<Run>{code("a\\*")};
        // The backslash stands before a letter, not punctuation, so it is kept as part of the
        // path.
        QTest::newRow("a path") << "C:\\path" << QList<Run>{plain("C:\\path")};
    }
    void styledRuns()
    {
        QFETCH(QString, markdown);
        QFETCH(QList<Run>, expected);
        QCOMPARE(MarkdownStyledText::fromMarkdown(markdown), expected);
    }

    // The sample holds what RTF cannot take raw: braces and backslashes belong to its syntax, and
    // the accent, the CJK text and the emoji lie outside ASCII.
    void goldenRtfReadsBack()
    {
        const QString markdown =
            QStringLiteral("# Plan {v2}\n- [x] **Done** \\ ok\n- café `code` *ital* 会議 \U0001F600");
        const QByteArray rtf = RtfWriter::write(MarkdownStyledText::fromMarkdown(markdown));
        // The directory macro must expand to a string literal, since it is joined with the file
        // name at compile time.
        QFile golden(QStringLiteral(QUILLET_NOTE_TEST_DATA "/share.rtf"));
        QVERIFY(golden.open(QIODevice::ReadOnly));
        // The comparison is byte for byte, so a change in the writer's output fails here even if
        // it reads back the same. The stored file then has to be updated with it.
        QCOMPARE(rtf, golden.readAll());
        const ExtractionResult text = RtfTextReader::parse(rtf);
        QVERIFY(text.ok());
        // Reading back yields text only: heading size, bold, code and italic are gone, while the
        // box and bullet symbols and the escaped characters must survive.
        QCOMPARE(text.text.trimmed(),
                 QStringLiteral("Plan {v2}\n\u2611  Done \\ ok\n\u2022  café code ital 会議 \U0001F600"));
    }
};

QTEST_GUILESS_MAIN(TestNoteSharing)
#include "tst_notesharing.moc"
