#include "chat/ChatMessageStore.h"
#include "chat/EmailDrafts.h"
#include "chat/GraphemeCut.h"
#include "chat/InlineMarkdown.h"
#include "chat/MarkdownBlock.h"
#include "chat/ReplyRichText.h"
#include "chat/TaskLineEditing.h"
#include "chat/ToolArguments.h"
#include "platform/locale/Graphemes.h"

#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QUrlQuery>

using ToolArgumentHash = QHash<QString, QString>;
Q_DECLARE_METATYPE(ReplyRichText::Run)
using Block = MarkdownBlock;
using Blocks = QList<MarkdownBlock>;
Q_DECLARE_METATYPE(MarkdownBlock)

namespace QTest {
// Failures print the blocks they compare.
template<> inline char *toString(const MarkdownBlock &block)
{
    return qstrdup(
        qPrintable(QStringLiteral("%1(%2|%3|%4)").arg(int(block.kind)).arg(block.number, block.text).arg(block.level)));
}
} // namespace QTest

class ChatTextTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void normalizeTaskMarkers_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("expected");
        QTest::newRow("date then word") << "- [ ] Buy milk 2025-03-01 alta"
                                        << "- [ ] Buy milk @p(high) @due(2025-03-01)";
        QTest::newRow("word then date") << "- [ ] Buy milk alta 2025-03-01"
                                        << "- [ ] Buy milk alta @due(2025-03-01)";
        QTest::newRow("parenthesised") << "- [ ] Call Ana (urgente)"
                                       << "- [ ] Call Ana @p(high)";
        QTest::newRow("flag emoji") << QStringLiteral("- [ ] Fix login 🔴 high") << "- [ ] Fix login @p(high)";
        QTest::newRow("emoji alone") << QStringLiteral("- [ ] Fix login 🔴") << QStringLiteral("- [ ] Fix login 🔴");
        QTest::newRow("word alone") << "- [ ] high"
                                    << "- [ ] high";
        QTest::newRow("calendar emoji") << QStringLiteral("- [ ] Pay rent 📅 2025-02-01")
                                        << "- [ ] Pay rent @due(2025-02-01)";
        QTest::newRow("indent kept") << "  - [X] Archive low"
                                     << "  - [X] Archive @p(low)";
        QTest::newRow("priority present") << "- [ ] Report @p(high) 2025-02-01"
                                          << "- [ ] Report @p(high) @due(2025-02-01)";
        QTest::newRow("both present") << "- [ ] Report @p(high) @due(2025-02-01) low"
                                      << "- [ ] Report @p(high) @due(2025-02-01) low";
        QTest::newRow("critico stays") << QStringLiteral("- [ ] Review crítico")
                                       << QStringLiteral("- [ ] Review crítico");
        QTest::newRow("no checklist") << "Buy milk high"
                                      << "Buy milk high";
        // A marker written in code is the code's text: the line has no marker yet.
        QTest::newRow("priority in code is no marker") << "- [ ] Explain `@p(low)` syntax high"
                                                       << "- [ ] Explain `@p(low)` syntax @p(high)";
        QTest::newRow("both in code are no markers") << "- [ ] Parse `@p(low) @due(2025-01-01)` 2025-02-01"
                                                     << "- [ ] Parse `@p(low) @due(2025-01-01)` @due(2025-02-01)";
        QTest::newRow("unclosed backtick is no code") << "- [ ] Report ` @p(high) 2025-02-01"
                                                      << "- [ ] Report ` @p(high) @due(2025-02-01)";
    }
    void normalizeTaskMarkers()
    {
        QFETCH(QString, line);
        QFETCH(QString, expected);
        QCOMPARE(TaskLineEditing::normalizeTaskMarkersLine(line), expected);
    }

    void normalizeChecklist_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("expected");
        QTest::newRow("tight box") << "-[] task"
                                   << "- [ ] task";
        QTest::newRow("indented box") << "    - [ ]   task"
                                      << "- [ ] task";
        QTest::newRow("star box") << "* - [ ] task"
                                  << "- [ ] task";
        QTest::newRow("upper x") << "- [X] done"
                                 << "- [x] done";
        QTest::newRow("bare box") << "- [ ]"
                                  << "- [ ] ";
        QTest::newRow("star bullet") << "* item"
                                     << "- item";
        QTest::newRow("indented star") << "   * item"
                                       << "- item";
        QTest::newRow("bold stays") << "* **bold**"
                                    << "* **bold**";
        QTest::newRow("indented dash") << "  - item"
                                       << "- item";
        QTest::newRow("tab dash") << "\t- item"
                                  << "\t- item";
        QTest::newRow("numbered") << "   2. step"
                                  << "2. step";
        QTest::newRow("star box to checklist") << "* [ ] x"
                                               << "- [ ] x";
    }
    void normalizeChecklist()
    {
        QFETCH(QString, line);
        QFETCH(QString, expected);
        QCOMPARE(TaskLineEditing::normalizeChecklistLine(line), expected);
    }

    void taskLines()
    {
        const QStringList lines{"- [ ] Buy milk", "- [ ] Milk run", "- [x] Milk old", "- [ ] Bread",
                                "- [ ] Check the - [ ] boxes"};
        const QStringList done = TaskLineEditing::markCompleted(lines, "MILK");
        QCOMPARE(done.mid(0, 4), (QStringList{"- [x] Buy milk", "- [x] Milk run", "- [x] Milk old", "- [ ] Bread"}));
        QCOMPARE(TaskLineEditing::markCompleted(lines, "boxes").last(), "- [x] Check the - [x] boxes");
        QCOMPARE(TaskLineEditing::markPending({"- [X] Milk", "- [x] Milk 2", "- [x] Bread"}, "milk"),
                 (QStringList{"- [ ] Milk", "- [ ] Milk 2", "- [x] Bread"}));
        // A box written in code is the code's text.
        QCOMPARE(TaskLineEditing::markCompleted({"- [ ] Explain `- [ ] ` in the docs"}, "docs"),
                 QStringList{"- [x] Explain `- [ ] ` in the docs"});
        QCOMPARE(TaskLineEditing::markPending({"- [x] Explain `- [x] ` and `- [X] ` docs"}, "docs"),
                 QStringList{"- [ ] Explain `- [x] ` and `- [X] ` docs"});
        QCOMPARE(
            TaskLineEditing::removeTaskLines({"- [ ] A @p(high)", "B high", "- [x] C @p(high)", "- [ ] D"}, "high"),
            (QStringList{"B high", "- [ ] D"}));
    }

    void parseBlocks_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<Blocks>("blocks");
        QTest::newRow("empty") << "" << Blocks{};
        QTest::newRow("every line its own block")
            << "Line one\nLine two" << Blocks{Block::paragraph("Line one"), Block::paragraph("Line two")};
        QTest::newRow("blank lines make nothing")
            << "Para\n\n- a\n* b\n\n1) one\n2. two"
            << Blocks{Block::paragraph("Para"), Block::bulletItem("a"), Block::bulletItem("b"),
                      Block::numberedItem("1)", "one"), Block::numberedItem("2.", "two")};
        QTest::newRow("three heading levels")
            << "# One\n## Two\n### Three"
            << Blocks{Block::heading(1, "One"), Block::heading(2, "Two"), Block::heading(3, "Three")};
        QTest::newRow("four hashes are a paragraph") << "#### x" << Blocks{Block::paragraph("#### x")};
        QTest::newRow("hash without space") << "#tag" << Blocks{Block::paragraph("#tag")};
        QTest::newRow("marker and spaces only") << "#   \n-  " << Blocks{Block::paragraph("#"), Block::paragraph("-")};
        QTest::newRow("bullet character") << "\u2022 dot" << Blocks{Block::bulletItem("dot")};
        QTest::newRow("indented and nested items are flat")
            << "  - outer\n\t  - inner" << Blocks{Block::bulletItem("outer"), Block::bulletItem("inner")};
        QTest::newRow("checklist keeps its box") << "- [ ] task" << Blocks{Block::bulletItem("[ ] task")};
        QTest::newRow("number keeps its punctuation") << "12.   twelve" << Blocks{Block::numberedItem("12.", "twelve")};
        QTest::newRow("decimal is a paragraph") << "2.5 litres" << Blocks{Block::paragraph("2.5 litres")};
        QTest::newRow("quote, rule and table stay text")
            << "> quoted\n---\n| a | b |"
            << Blocks{Block::paragraph("> quoted"), Block::paragraph("---"), Block::paragraph("| a | b |")};
        QTest::newRow("code with language and blank line")
            << "```swift\nlet a = 1\n\n```" << Blocks{Block::codeBlock("let a = 1\n")};
        QTest::newRow("code keeps indentation and markers")
            << "```\n  # not a heading\n- not a bullet\n```"
            << Blocks{Block::codeBlock("  # not a heading\n- not a bullet")};
        QTest::newRow("two fences: empty code") << "```\n```" << Blocks{Block::codeBlock("")};
        QTest::newRow("lone fence: nothing") << "```" << Blocks{};
        QTest::newRow("unclosed fence keeps its lines")
            << "text\n```\ncode" << Blocks{Block::paragraph("text"), Block::codeBlock("code")};
        QTest::newRow("indented fence is text") << "  ```" << Blocks{Block::paragraph("```")};
        QTest::newRow("indented fence inside code is code") << "```\n  ```\n```" << Blocks{Block::codeBlock("  ```")};
        QTest::newRow("trailing spaces and tabs trimmed") << " word \t" << Blocks{Block::paragraph("word")};
        QTest::newRow("text after a closing fence is its own line")
            << "```\ncode\n```  then **this**\n- next"
            << Blocks{Block::codeBlock("code"), Block::paragraph("then **this**"), Block::bulletItem("next")};
        QTest::newRow("longer closing fence leaves nothing") << "````\ncode\n````" << Blocks{Block::codeBlock("code")};
        QTest::newRow("CRLF lines make no empty blocks")
            << "Para\r\n\r\n- a\r\n```\r\ncode\r\n\r\n```\r\n"
            << Blocks{Block::paragraph("Para"), Block::bulletItem("a"), Block::codeBlock("code\n")};
        QTest::newRow("lone carriage return is text") << "foo\r---" << Blocks{Block::paragraph("foo\r---")};
        QTest::newRow("paragraph separator is text")
            << QStringLiteral("# a\u2029# b") << Blocks{Block::heading(1, QStringLiteral("a\u2029# b"))};
        QTest::newRow("digits beyond the BMP keep their number")
            << QStringLiteral("\U0001D7CF\U0001D7D0. twelve")
            << Blocks{Block::numberedItem(QStringLiteral("\U0001D7CF\U0001D7D0."), "twelve")};
        QTest::newRow("digits of another script")
            << QStringLiteral("\u0663) three") << Blocks{Block::numberedItem(QStringLiteral("\u0663)"), "three")};
    }
    void parseBlocks()
    {
        QFETCH(QString, text);
        QFETCH(Blocks, blocks);
        QCOMPARE(MarkdownBlock::parseBlocks(text), blocks);
    }

    // A line's inline Markdown: styled runs, never a block of its own.
    void inlineMarkdown_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("shown");
        QTest::newRow("strong and code") << "**bold** and `x`"
                                         << "bold and x";
        QTest::newRow("strong at the start") << "**Note:** read"
                                             << "Note: read";
        QTest::newRow("heading marker stays") << "# not a heading"
                                              << "# not a heading";
        QTest::newRow("list markers stay") << "- a"
                                           << "- a";
        QTest::newRow("number stays") << "1. first"
                                      << "1. first";
        QTest::newRow("quote stays") << "> said"
                                     << "> said";
        QTest::newRow("rule stays") << "***"
                                    << "***";
        QTest::newRow("fence stays") << "```"
                                     << "```";
        QTest::newRow("link definition stays") << "[1]: https://example.com"
                                               << "[1]: https://example.com";
        QTest::newRow("html stays text") << "<img src=x onerror=y>"
                                         << "<img src=x onerror=y>";
        QTest::newRow("leading spaces kept") << "    four"
                                             << "    four";
        QTest::newRow("link") << "[site](https://example.com)"
                              << "site";
        QTest::newRow("image shows its alt text") << "see ![a chart](https://example.com/c.png) here"
                                                  << "see a chart here";
        QTest::newRow("image in a link") << "[![logo](https://example.com/l.png)](https://example.com)"
                                         << "logo";
        QTest::newRow("lone carriage return breaks no block") << "foo\r---"
                                                              << "foo\n---";
        QTest::newRow("paragraph separator breaks no block") << QStringLiteral("a\u2029# b") << "a\n# b";
        QTest::newRow("frame marks") << QStringLiteral("a\uFDD0b\uFDD1") << QStringLiteral("a\uFFFDb\uFFFD");
    }
    void inlineMarkdown()
    {
        QFETCH(QString, line);
        QFETCH(QString, shown);
        QTextDocument document;
        QTextCursor cursor(&document);
        QTextCharFormat base;
        base.setFontPointSize(14);
        InlineMarkdown::insert(cursor, line, base, QColor(Qt::blue));
        QCOMPARE(document.blockCount(), 1);
        QCOMPARE(document.toPlainText(), shown);
    }

    void richTextRuns_data()
    {
        using Run = ReplyRichText::Run;
        const Run br{"\n", 0, false, true};
        QTest::addColumn<QString>("markdown");
        QTest::addColumn<QList<Run>>("expected");
        QTest::newRow("four kinds") << "# Title\nSome **bold** text\n- item\n2. step"
                                    << QList<Run>{{"Title", 18, true},
                                                  br,
                                                  {"Some ", 14, false},
                                                  {"bold", 14, true},
                                                  {" text", 14, false},
                                                  br,
                                                  {QStringLiteral("  •  item"), 14, false},
                                                  br,
                                                  {"  2. step", 14, false}};
        QTest::newRow("unpaired") << "a ** b" << QList<Run>{{"a ", 14, false}, {"**", 14, false}, {" b", 14, false}};
        QTest::newRow("touching pairs") << "**a****b**" << QList<Run>{{"a", 14, true}, {"b", 14, true}};
        QTest::newRow("empty pairs") << "****" << QList<Run>{{"", 14, true}};
        QTest::newRow("empty") << "" << QList<Run>{};
        QTest::newRow("indented h2") << "   ## Sub" << QList<Run>{{"Sub", 16, true}};
        QTest::newRow("four hashes") << "#### x" << QList<Run>{{"#### x", 14, false}};
        QTest::newRow("bare marker") << "#   " << QList<Run>{{"#", 14, false}};
        QTest::newRow("bold in heading") << "### a **b**" << QList<Run>{{"a **b**", 15, true}};
        QTest::newRow("blank line kept") << "a\n\nb" << QList<Run>{{"a", 14, false}, br, br, {"b", 14, false}};
    }
    void richTextRuns()
    {
        QFETCH(QString, markdown);
        QFETCH(QList<ReplyRichText::Run>, expected);
        QCOMPARE(ReplyRichText::runs(markdown), expected);
    }

    void richTextEscapes()
    {
        const QByteArray rtf = ReplyRichText::rtf(ReplyRichText::runs(QStringLiteral("{x}\\ é 😀")), "Sans");
        QVERIFY(rtf.contains("\\{x\\}\\\\ \\u233? \\u-10179?\\u-8704?"));
        QVERIFY(rtf.contains("{\\fonttbl{\\f0\\fnil Sans;}}"));
    }

    // The bounded cut agrees with counting the whole text.
    void graphemeCut_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("limit");
        const QString flag = QStringLiteral("🇪🇸");
        const QString family = QStringLiteral("👨‍👩‍👧");
        const QString heavy = QStringLiteral("e\u0301\u0302\u0303\u0304\u0305");
        QTest::newRow("ascii exact") << QString(10, u'a') << 10;
        QTest::newRow("ascii over") << QString(11, u'a') << 10;
        QTest::newRow("flags over") << flag.repeated(7) << 6;
        QTest::newRow("flag after odd ascii") << "a" + flag.repeated(7) << 5;
        QTest::newRow("family at window edge") << "abc" + family.repeated(9) << 4;
        QTest::newRow("marks beyond the first window") << heavy.repeated(30) << 12;
        QTest::newRow("marks exact") << heavy.repeated(12) << 12;
        QTest::newRow("zero") << "x" << 0;
        QTest::newRow("empty") << "" << 3;
    }
    void graphemeCut()
    {
        QFETCH(QString, text);
        QFETCH(int, limit);
        QCOMPARE(GraphemeCut::left(text, limit), Graphemes::left(text, limit));
        QCOMPARE(GraphemeCut::isLonger(text, limit), Graphemes::count(text) > limit);
        QCOMPARE(GraphemeCut::countUpTo(text, limit), std::min<qsizetype>(Graphemes::count(text), limit + 1));
    }

    void firstArgument()
    {
        const ToolArgumentMap spaced = ToolArgumentHash{{"title", "  Buy milk  "}};
        QCOMPARE(ToolArguments::first(spaced, {"task_title", "title"}), QString("Buy milk"));
        const ToolArgumentMap blankFirst = ToolArgumentHash{{"task_title", "   "}, {"title", "x"}};
        QCOMPARE(ToolArguments::first(blankFirst, {"task_title", "title"}), QString("x"));
        QCOMPARE(ToolArguments::first(std::nullopt, {"title"}), std::nullopt);
        QCOMPARE(ToolArguments::direct(ToolArgumentHash{{"find", ""}}, "find"), QString(""));
    }

    void priority_data()
    {
        QTest::addColumn<QString>("word");
        QTest::addColumn<QString>("expected");
        QTest::newRow("urgente") << "  URGENTE "
                                 << "high";
        QTest::newRow("critico") << QStringLiteral("crítico") << "";
        QTest::newRow("menor") << "menor"
                               << "";
        QTest::newRow("normal") << "Normal"
                                << "medium";
        QTest::newRow("baja") << "baja"
                              << "low";
        QTest::newRow("none") << "none"
                              << "";
    }
    void priority()
    {
        QFETCH(QString, word);
        QFETCH(QString, expected);
        QCOMPARE(ToolArguments::normalizedPriority(word).value_or(QString()), expected);
    }

    void dueDate_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        // Today is Friday 2026-12-11.
        QTest::newRow("real day") << " 2024-02-29 "
                                  << "2024-02-29";
        // Only real days with a four-digit year in ASCII digits are dates.
        QTest::newRow("month 13") << "2024-13-45"
                                  << "";
        QTest::newRow("30 February") << "2026-02-30"
                                     << "";
        QTest::newRow("year zero") << "0000-01-01"
                                   << "";
        QTest::newRow("Arabic-Indic digits") << QStringLiteral("٢٠٢٥-٠١-٠١") << "";
        QTest::newRow("Arabic-Indic days") << QStringLiteral("in ٣ days") << "";
        QTest::newRow("past the year 9999") << "in 99999999 days"
                                            << "";
        QTest::newRow("manana") << QStringLiteral("  Mañana ") << "2026-12-12";
        QTest::newRow("in 3 days") << "in 3 days"
                                   << "2026-12-14";
        QTest::newRow("en 3 dias") << QStringLiteral("en 3 días") << "2026-12-14";
        QTest::newRow("3 days ago") << "3 days ago"
                                    << "2026-12-14";
        QTest::newRow("next friday") << "next friday"
                                     << "2026-12-18";
        QTest::newRow("monday") << "monday"
                                << "2026-12-14";
        QTest::newRow("sunday or monday") << "sunday or monday"
                                          << "2026-12-13";
        QTest::newRow("next month") << "next month"
                                    << "2027-01-11";
        QTest::newRow("huge days") << "in 99999999999999999999 days"
                                   << "";
        QTest::newRow("unknown") << "someday soon"
                                 << "";
        QTest::newRow("empty") << "  "
                               << "";
    }
    void dueDate()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(ToolArguments::normalizedDueDate(text, QDate(2026, 12, 11)).value_or(QString()), expected);
    }

    void sessionTitle_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("expected");
        const QString word39 = QString(39, u'a');
        QTest::newRow("space at 40") << word39 + " " + QString(27, u'b') << word39 + "...";
        QTest::newRow("space at 30") << QString(29, u'a') + " " + QString(37, u'b') << QString(29, u'a') + "...";
        QTest::newRow("exactly 40") << QString(40, u'c') << QString(40, u'c');
        QTest::newRow("45 no spaces") << QString(45, u'd') << QString(40, u'd') + "...";
        QTest::newRow("flags not split") << QStringLiteral("🇪🇸").repeated(41)
                                         << QStringLiteral("🇪🇸").repeated(40) + "...";
        QTest::newRow("zwj family") << QStringLiteral("👨‍👩‍👧").repeated(42)
                                    << QStringLiteral("👨‍👩‍👧").repeated(40) + "...";
    }
    void sessionTitle()
    {
        QFETCH(QString, message);
        QFETCH(QString, expected);
        QCOMPARE(ChatMessageStore::titleFrom(message), expected);
    }

    void emailAddresses()
    {
        QCOMPARE(EmailDrafts::emailAddresses("Write to Ana@Example.com and ana@example.com, bob@x.org"),
                 (QStringList{"Ana@Example.com", "bob@x.org"}));
        QCOMPARE(EmailDrafts::splitRecipients("a@b.co; c@d.co,  e@f.co"), (QStringList{"a@b.co", "c@d.co", "e@f.co"}));
    }

    void markerIds()
    {
        const QUuid a = QUuid::createUuid();
        const QUuid b = QUuid::createUuid();
        const QString text = "{{img:" + a.toString(QUuid::WithoutBraces)
            + "}} {{img:nope}} {{img:" + b.toString(QUuid::WithoutBraces) + "}} {{img:dangling";
        QCOMPARE(EmailDrafts::markerIds(text, "{{img:"), (QList<QUuid>{a, b}));
    }

    void mailtoInjectsNothing()
    {
        const QUrl url = EmailDrafts::mailtoUrl({"a@b.co?cc=x", "ok@b.co"}, "Hi & bye=1", QString(7000, u'x'));
        QCOMPARE(url.scheme(), "mailto");
        QCOMPARE(url.path(), "ok@b.co");
        const QUrlQuery query(url);
        QCOMPARE(query.queryItems().size(), 2);
        QCOMPARE(query.queryItemValue("subject", QUrl::FullyDecoded), "Hi & bye=1");
        QCOMPARE(query.queryItemValue("body", QUrl::FullyDecoded).size(), 6000);
        QVERIFY(!query.hasQueryItem("cc"));
    }

    void plainBodyLoadsNothing()
    {
        QCOMPARE(EmailDrafts::plainBody("<html><body><p>Hello <b>you</b></p></body></html>").trimmed(), "Hello you");
        QCOMPARE(EmailDrafts::plainBody("a < b"), "a < b");
    }
};

QTEST_MAIN(ChatTextTest)
#include "tst_chat_text.moc"
