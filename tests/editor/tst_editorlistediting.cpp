#include "EditorTestSupport.h"
#include "editor/CheckboxAttachment.h"
#include "editor/EditorAttributes.h"
#include "editor/EditorFormats.h"
#include "editor/EditorStyle.h"
#include "editor/LongLineSlices.h"
#include "editor/NotesMarkdownWriter.h"
#include "editor/commands/ListEditing.h"

#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <limits>

using namespace EditorTestSupport;
using ListEditing::ListKind;

Q_DECLARE_METATYPE(ListKind)
Q_DECLARE_METATYPE(EditorText::Range)

namespace {

NotesMarkdownReader::Context plainContext()
{
    NotesMarkdownReader::Context context;
    context.resolveMedia = false;
    return context;
}

std::unique_ptr<QTextDocument> document(const QString &body)
{
    return read(body, plainContext());
}

QTextCursor caretAt(QTextDocument *document, int position)
{
    QTextCursor caret(document);
    caret.setPosition(position);
    return caret;
}

// The caret at the end of the line with the given number.
QTextCursor caretAtEndOfLine(QTextDocument *document, int line)
{
    const QTextBlock block = document->findBlockByNumber(line);
    return caretAt(document, block.position() + block.length() - 1);
}

QString markdown(const QTextDocument &document)
{
    return NotesMarkdownWriter::markdown(&document);
}

} // namespace

class TestEditorListEditing : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        useHome(m_home);
        EditorStyle::shared().setDark(false);
    }

    void listKind_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<ListKind>("kind");
        QTest::newRow("bullet") << "- item" << ListKind{ListKind::Bullet};
        QTest::newRow("numbered") << "12. item" << ListKind{ListKind::Numbered, 12};
        QTest::newRow("quote") << "> said" << ListKind{ListKind::Quote};
        QTest::newRow("open task") << "- [ ] task" << ListKind{ListKind::Checkbox};
        QTest::newRow("done task") << "- [x] task" << ListKind{ListKind::Checkbox};
        QTest::newRow("plain") << "text" << ListKind{};
        QTest::newRow("largest number") << "9223372036854775807. x"
                                        << ListKind{ListKind::Numbered, std::numeric_limits<qint64>::max()};
        QTest::newRow("number too large") << "9223372036854775808. x" << ListKind{};
        QTest::newRow("other digits") << QString::fromUtf8("١٢. x") << ListKind{};
    }
    void listKind()
    {
        QFETCH(QString, body);
        QFETCH(ListKind, kind);
        const auto doc = document(body);
        QCOMPARE(ListEditing::listKind(doc.get(), 0), kind);
        QCOMPARE(ListEditing::listKind(doc.get(), doc->characterCount()), ListKind{});
    }

    void lineWithAnObjectButNoCheckboxIsNoList()
    {
        auto doc = document(QString());
        QTextCursor cursor(doc.get());
        cursor.insertText(QStringLiteral("•  bullet "));
        QTextCharFormat image;
        image.setObjectType(EditorAttribute::NoteImageObject);
        cursor.insertText(QString(QChar::ObjectReplacementCharacter), image);
        QCOMPARE(ListEditing::listKind(doc.get(), 0), ListKind{});
    }

    void emptyItems_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<ListKind>("kind");
        QTest::addColumn<bool>("empty");
        const QString box(QChar::ObjectReplacementCharacter);
        QTest::newRow("number alone") << "3." << ListKind{ListKind::Numbered, 3} << true;
        QTest::newRow("number and space") << "3. " << ListKind{ListKind::Numbered, 3} << true;
        QTest::newRow("number and text") << "3. x" << ListKind{ListKind::Numbered, 3} << false;
        QTest::newRow("checkbox and pills")
            << box + QChar::Nbsp + u' ' + box + u' ' + box << ListKind{ListKind::Checkbox} << true;
        QTest::newRow("checkbox and text") << box + QStringLiteral(" a") << ListKind{ListKind::Checkbox} << false;
        QTest::newRow("bullet alone") << "•  " << ListKind{ListKind::Bullet} << true;
        QTest::newRow("bullet and text") << "•  a" << ListKind{ListKind::Bullet} << false;
        QTest::newRow("quote bar alone") << "┃ " << ListKind{ListKind::Quote} << true;
        QTest::newRow("plain empty line") << "" << ListKind{} << false;
    }
    void emptyItems()
    {
        QFETCH(QString, text);
        QFETCH(ListKind, kind);
        QFETCH(bool, empty);
        QCOMPARE(ListEditing::isEmptyListItem(text, kind), empty);
    }

    void returnContinuesAList_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("written");
        QTest::newRow("number 12") << "12. x" << QStringList{"12. x", "13. "} << "12. x\n13. ";
        QTest::newRow("bullet") << "- x" << QStringList{"•  x", "•  "} << "- x\n- ";
        QTest::newRow("quote") << "> x" << QStringList{"┃ x", "┃ "} << "> x\n> ";
        QTest::newRow("plain") << "x" << QStringList{"x", ""} << "x\n";
        QTest::newRow("largest number is not continued")
            << "9223372036854775807. x" << QStringList{"9223372036854775807. x", ""} << "9223372036854775807. x\n";
    }
    void returnContinuesAList()
    {
        QFETCH(QString, body);
        QFETCH(QStringList, lines);
        QFETCH(QString, written);
        const auto doc = document(body);
        QTextCursor caret = caretAtEndOfLine(doc.get(), 0);
        ListEditing::insertNewline(caret, EditorFormats());
        QCOMPARE(blockTexts(*doc), lines);
        QCOMPARE(caret.position(), doc->characterCount() - 1); // after the new prefix
        QCOMPARE(markdown(*doc), written);
    }

    void returnOnAnEmptyItemEndsTheList_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<int>("line");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<int>("caretLine");
        QTest::newRow("number in the middle") << "1. a\n2. \nfoo" << 1 << QStringList{"1. a", "", "foo"} << 2;
        QTest::newRow("number at the end") << "1. a\n2. " << 1 << QStringList{"1. a", "", ""} << 2;
        QTest::newRow("bullet") << "- a\n- " << 1 << QStringList{"•  a", "", ""} << 2;
    }
    void returnOnAnEmptyItemEndsTheList()
    {
        QFETCH(QString, body);
        QFETCH(int, line);
        QFETCH(QStringList, lines);
        QFETCH(int, caretLine);
        const auto doc = document(body);
        QTextCursor caret = caretAtEndOfLine(doc.get(), line);
        ListEditing::insertNewline(caret, EditorFormats());
        QCOMPARE(blockTexts(*doc), lines);
        QCOMPARE(caret.position(), doc->findBlockByNumber(caretLine).position());
        QCOMPARE(ListEditing::listKind(doc->findBlockByNumber(line)), ListKind{});
    }

    void emptyChecklistItemBecomesAnEmptyLine()
    {
        const auto doc = document(QStringLiteral("- [ ] a\n- [ ] "));
        QTextCursor caret = caretAtEndOfLine(doc.get(), 1);
        ListEditing::insertNewline(caret, EditorFormats());
        QCOMPARE(markdown(*doc), QStringLiteral("- [ ] a\n\n"));
    }

    // A task without a title keeps the priority or date its pills hold: Return at it opens a task below.
    void returnOnAnUntitledTaskWithPillsKeepsThem_data()
    {
        QTest::addColumn<QString>("body");
        QTest::newRow("priority") << QStringLiteral("- [ ]  @p(high)");
        QTest::newRow("due date") << QStringLiteral("- [ ]  @due(2026-09-12)");
        QTest::newRow("done, both") << QStringLiteral("- [x]  @p(low) @due(2026-09-12)");
    }
    void returnOnAnUntitledTaskWithPillsKeepsThem()
    {
        QFETCH(QString, body);
        const auto doc = document(body);
        QTextCursor caret = caretAtEndOfLine(doc.get(), 0);
        ListEditing::insertNewline(caret, EditorFormats());
        QCOMPARE(markdown(*doc), body + QStringLiteral("\n- [ ] "));
        QCOMPARE(caret.position(), doc->characterCount() - 1);
    }

    void returnInsideATaskKeepsItsTextAndPills()
    {
        const auto doc = document(QStringLiteral("- [ ] Buy milk @p(high)"));
        QTextCursor caret = caretAt(doc.get(), 5); // after "Buy"
        ListEditing::insertNewline(caret, EditorFormats());
        QCOMPARE(markdown(*doc), QStringLiteral("- [ ] Buy milk @p(high)\n- [ ] "));
        QCOMPARE(caret.position(), doc->characterCount() - 1);
        QVERIFY(CheckboxAttachment::isCheckbox(formatAt(doc->lastBlock(), 0)));
        QVERIFY(!CheckboxAttachment::isChecked(formatAt(doc->lastBlock(), 0)));
    }

    void returnInsideABulletMovesTheRest()
    {
        const auto doc = document(QStringLiteral("- one two"));
        QTextCursor caret = caretAt(doc.get(), 6); // after "one"
        ListEditing::insertNewline(caret, EditorFormats());
        QCOMPARE(blockTexts(*doc), (QStringList{"•  one", "•   two"}));
        QCOMPARE(caret.position(), doc->lastBlock().position() + 3);
        QCOMPARE(markdown(*doc), QStringLiteral("- one\n- two"));
    }

    void newTaskUnderACheckedOneIsOpenAndPlain()
    {
        const auto doc = document(QStringLiteral("- [x] done"));
        QTextCursor caret = caretAtEndOfLine(doc.get(), 0);
        ListEditing::insertNewline(caret, EditorFormats());
        caret.insertText(QStringLiteral("next"));
        QCOMPARE(markdown(*doc), QStringLiteral("- [x] done\n- [ ] next"));
        QVERIFY(!caret.charFormat().fontStrikeOut());
    }

    void returnCleansTheTypingStyle()
    {
        const auto doc = document(QStringLiteral("see [site](https://example.com)"));
        QTextCursor caret = caretAtEndOfLine(doc.get(), 0);
        QVERIFY(caret.charFormat().isAnchor());
        ListEditing::insertNewline(caret, EditorFormats(20));
        const QTextCharFormat typing = caret.charFormat();
        QVERIFY(!typing.isAnchor());
        QVERIFY(typing.anchorHref().isEmpty());
        QVERIFY(!typing.fontUnderline());
        QVERIFY(!typing.hasProperty(QTextFormat::ForegroundBrush));
        QCOMPARE(pixelSize(typing), 20);
        caret.insertText(QStringLiteral("plain"));
        QCOMPARE(markdown(*doc), QStringLiteral("see [site](https://example.com)\nplain"));
    }

    void lineAfterAHeadingIsBodyText()
    {
        const auto doc = document(QStringLiteral("# Title"));
        QTextCursor caret = caretAtEndOfLine(doc.get(), 0);
        ListEditing::insertNewline(caret, EditorFormats());
        caret.insertText(QStringLiteral("text"));
        QCOMPARE(markdown(*doc), QStringLiteral("# Title\ntext"));
    }

    void returnAtTheStartOfATableRowMakesAParagraphAbove_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("written");
        QTest::newRow("header") << 0 << "intro\n| a | b |\n| --- | --- |\n| c | d |";
        QTest::newRow("body row") << 2 << "| a | b |\n| --- | --- |\nintro\n| c | d |\n| --- | --- |";
    }
    void returnAtTheStartOfATableRowMakesAParagraphAbove()
    {
        QFETCH(int, row);
        QFETCH(QString, written);
        const auto doc = document(QStringLiteral("| a | b |\n| --- | --- |\n| c | d |"));
        const int start = doc->findBlockByNumber(row).position();
        QTextCursor caret = caretAt(doc.get(), start);
        ListEditing::insertNewline(caret, EditorFormats());
        caret.setPosition(start);
        caret.insertText(QStringLiteral("intro"));
        QCOMPARE(markdown(*doc), written);
        QCOMPARE(NotesMarkdownWriter::normalForm(written), written);
    }

    // Return in a line shown as it stands breaks the line and does nothing
    // else: no list goes on and no item is emptied there. A new line of code
    // is code where the fence holds it, as the note read again shows it:
    // below the closing fence, or left above the opening one, it is a body line.
    void returnInALineAsItStandsOnlyBreaksIt_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<int>("line");
        QTest::addColumn<int>("offset"); // -1: the end of the line
        QTest::addColumn<QString>("written");
        const QString words = QStringLiteral("lorem ipsum dolor sit amet ").repeated(1000);
        QTest::newRow("a numbered line of code")
            << "intro\n```\n1. x\n```\nafter" << 2 << -1 << "intro\n```\n1. x\ny\n```\nafter";
        QTest::newRow("an empty numbered item of code") << "```\n3. \n```" << 1 << -1 << "```\n3. \ny\n```";
        QTest::newRow("a bullet of code") << "```\n- x\n```" << 1 << -1 << "```\n- x\ny\n```";
        QTest::newRow("inside a line of code") << "```\nlet x\n```" << 1 << 3 << "```\nlet\ny x\n```";
        QTest::newRow("the end of the opening fence") << "```js\nx\n```" << 0 << -1 << "```js\ny\nx\n```";
        QTest::newRow("the end of the closing fence") << "```\nx\n```\nafter" << 2 << -1 << "```\nx\n```\ny\nafter";
        // The caret stays before the fence, which typing would change: nothing is typed.
        QTest::newRow("the start of the opening fence") << "intro\n```\nx\n```" << 1 << 0 << "intro\n\n```\nx\n```";
        QTest::newRow("a fence never closed") << "```\nx" << 1 << -1 << "```\nx\ny";
        QTest::newRow("a long numbered line") << "1. " + words << 0 << 10 << "1. lorem i\ny" + words.mid(7);
    }
    void returnInALineAsItStandsOnlyBreaksIt()
    {
        QFETCH(QString, body);
        QFETCH(int, line);
        QFETCH(int, offset);
        QFETCH(QString, written);
        const auto doc = document(body);
        const QTextBlock block = doc->findBlockByNumber(line);
        QTextCursor caret = caretAt(doc.get(), offset < 0 ? EditorText::lineTextEnd(block) : block.position() + offset);
        ListEditing::insertNewline(caret, EditorFormats());
        // Then "y" is typed, where the row's written body has it.
        if (written.count(u'y') > body.count(u'y'))
            caret.insertText(QStringLiteral("y"));
        QCOMPARE(markdown(*doc), written);
        const auto codeLines = [](const QTextDocument &document) {
            QList<bool> code;
            for (QTextBlock at = document.begin(); at.isValid(); at = at.next())
                code.append(at.blockFormat().boolProperty(EditorAttribute::CodeBlock));
            return code;
        };
        if (!LongLineSlices::holdsLongLine(written))
            QCOMPARE(codeLines(*doc), codeLines(*document(written)));
    }

    void returnIsOneUndoStep_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<int>("line");
        QTest::newRow("continued number") << "12. x" << 0;
        QTest::newRow("new task") << "- [ ] x" << 0;
        QTest::newRow("plain") << "x" << 0;
        QTest::newRow("empty item ends the list") << "- a\n- " << 1;
    }
    void returnIsOneUndoStep()
    {
        QFETCH(QString, body);
        QFETCH(int, line);
        const auto doc = document(body);
        const QString before = markdown(*doc);
        QVERIFY(!doc->isUndoAvailable());
        QTextCursor caret = caretAtEndOfLine(doc.get(), line);
        ListEditing::insertNewline(caret, EditorFormats());
        const QString after = markdown(*doc);
        QVERIFY(after != before);

        // A later edit is a step of its own: the command's block is closed.
        // (At the start: Qt merges typing right after an insertion into its step.)
        QTextCursor(doc.get()).insertText(QStringLiteral("t"));
        doc->undo();
        QCOMPARE(markdown(*doc), after);
        doc->undo();
        QCOMPARE(markdown(*doc), before);
        QVERIFY(!doc->isUndoAvailable());
    }

    void prefixesGoAtTheCaretAndKeepTheSelection()
    {
        const auto doc = document(QStringLiteral("abc"));
        QTextCursor caret = caretAt(doc.get(), 1);
        caret.setPosition(2, QTextCursor::KeepAnchor);
        ListEditing::insertQuotePrefix(caret, EditorFormats());
        QCOMPARE(doc->toPlainText(), QStringLiteral("a┃ bc"));
        QCOMPARE(caret.position(), 3);
        QCOMPARE(formatAt(doc->firstBlock(), 1).foreground().color(),
                 EditorStyle::shared().color(EditorStyle::Color::SystemYellow));

        ListEditing::insertNumberPrefix(caret, 7, EditorFormats());
        ListEditing::insertBulletPrefix(caret, EditorFormats());
        QCOMPARE(doc->toPlainText(), QStringLiteral("a┃ 7. •  bc"));
    }

    void checklistPrefixMakesAnOpenItem()
    {
        const auto doc = document(QString());
        QTextCursor caret(doc.get());
        ListEditing::insertChecklistPrefix(caret, EditorFormats());
        caret.insertText(QStringLiteral("todo"));
        QCOMPARE(caret.position(), 6);
        QCOMPARE(markdown(*doc), QStringLiteral("- [ ] todo"));
        QCOMPARE(doc->firstBlock().blockFormat().bottomMargin(), 4.0);
    }

    void backspaceOverABulletGivesTheBodyStyle()
    {
        const auto doc = document(QStringLiteral("- ~~gone~~ stays"));
        QTextCursor caret = caretAt(doc.get(), 1);
        const ListKind before = ListEditing::kindBeforeDeletion(caret, true);
        caret.deletePreviousChar();
        QVERIFY(ListEditing::repairAfterDeletion(caret, before, EditorFormats()));
        for (const Fragment &fragment : fragments(doc->firstBlock())) {
            QVERIFY(!fragment.format.fontStrikeOut());
            QCOMPARE(pixelSize(fragment.format), 18);
        }
        QCOMPARE(doc->firstBlock().blockFormat().bottomMargin(), 8.0);
        QVERIFY(!caret.charFormat().fontStrikeOut());
        QCOMPARE(markdown(*doc), QStringLiteral("  gone stays"));
    }

    void deletionInsideALineKeepsItsStyles_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("after");
        QTest::addColumn<QString>("written");
        QTest::newRow("bold and strikethrough") << "plain **bold** ~~old~~ text"
                                                << "text"
                                                << "plain **bold** ~~old~~ tex";
        QTest::newRow("code") << "call `run()` now"
                              << "now"
                              << "call `run()` no";
        QTest::newRow("heading") << "# Heading"
                                 << "Heading"
                                 << "# Headin";
        QTest::newRow("task") << "- [x] done"
                              << "done"
                              << "- [x] don";
        QTest::newRow("bullet") << "- **a** bc"
                                << "bc"
                                << "- **a** b";
    }
    void deletionInsideALineKeepsItsStyles()
    {
        QFETCH(QString, body);
        QFETCH(QString, after);
        QFETCH(QString, written);
        const auto doc = document(body);
        QTextCursor caret = caretAt(doc.get(), int(doc->firstBlock().text().indexOf(after) + after.size()));
        const ListKind before = ListEditing::kindBeforeDeletion(caret, true);
        caret.deletePreviousChar();
        QVERIFY(!ListEditing::repairAfterDeletion(caret, before, EditorFormats()));
        QCOMPARE(markdown(*doc), written);
    }

    void deletionAndRepairAreOneUndoStep_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<int>("position");
        QTest::addColumn<bool>("backward");
        QTest::addColumn<bool>("repaired");
        QTest::addColumn<QString>("written");
        QTest::newRow("backspace over a bullet") << "- ~~gone~~ stays" << 1 << true << true << "  gone stays";
        QTest::newRow("delete of a number") << "7. x" << 0 << false << true << ". x";
        QTest::newRow("backspace inside a line") << "plain **bold**" << 5 << true << false << "plai **bold**";
        QTest::newRow("delete inside a task") << "- [ ] ab" << 2 << false << false << "- [ ] b";
        QTest::newRow("delete the box of a done task")
            << "- [x] Done @p(high)" << 0 << false << true << "Done @p(high)";
    }
    void deletionAndRepairAreOneUndoStep()
    {
        QFETCH(QString, body);
        QFETCH(int, position);
        QFETCH(bool, backward);
        QFETCH(bool, repaired);
        QFETCH(QString, written);
        const auto doc = document(body);
        const QString before = markdown(*doc);
        QTextCursor caret = caretAt(doc.get(), position);
        const bool result = ListEditing::deleteWithRepair(
            caret, backward,
            [&] {
                QTextCursor deleting = caret;
                if (backward)
                    deleting.deletePreviousChar();
                else
                    deleting.deleteChar();
                return deleting;
            },
            EditorFormats());
        QCOMPARE(result, repaired);
        QCOMPARE(markdown(*doc), written);
        QCOMPARE(caret.position(), backward ? position - 1 : position);
        if (repaired)
            QVERIFY(!formatAt(doc->firstBlock(), 0).fontStrikeOut());

        doc->undo();
        QCOMPARE(markdown(*doc), before);
        QVERIFY(!doc->isUndoAvailable());
    }

    void repairKeepsHeadingsAndTables()
    {
        const auto doc = document(QStringLiteral("# Heading\n| a | b |\n| --- | --- |\n| c | d |"));
        for (int line : {0, 2}) {
            QTextCursor caret = caretAt(doc.get(), doc->findBlockByNumber(line).position());
            ListEditing::repairLineStyle(caret, caret.position(), EditorFormats());
        }
        QCOMPARE(markdown(*doc), QStringLiteral("# Heading\n| a | b |\n| --- | --- |\n| c | d |"));
    }

    void emptiedTextGetsTheBodyTypingStyle()
    {
        const auto doc = document(QStringLiteral("- x"));
        QTextCursor caret(doc.get());
        caret.select(QTextCursor::Document);
        const ListKind before = ListEditing::kindBeforeDeletion(caret, true);
        caret.removeSelectedText();
        QVERIFY(ListEditing::repairAfterDeletion(caret, before, EditorFormats(16)));
        QCOMPARE(pixelSize(caret.charFormat()), 16);
        QCOMPARE(doc->firstBlock().blockFormat().bottomMargin(), 8.0);
    }

    void toggleCheckbox()
    {
        const auto doc = document(QStringLiteral("- [x] Done @p(low)"));
        const QColor dimmed = EditorStyle::shared().color(EditorStyle::Color::SecondaryLabel);
        QVERIFY(ListEditing::toggleCheckbox(doc.get(), 0));
        QCOMPARE(markdown(*doc), QStringLiteral("- [ ] Done @p(low)"));
        QTextCharFormat title = formatAt(doc->firstBlock(), 2);
        QVERIFY(!title.fontStrikeOut());
        QVERIFY(!title.hasProperty(QTextFormat::ForegroundBrush));
        QCOMPARE(doc->firstBlock().blockFormat(), EditorStyle::checklistBlockFormat());

        QVERIFY(ListEditing::toggleCheckbox(doc.get(), 0));
        QCOMPARE(markdown(*doc), QStringLiteral("- [x] Done @p(low)"));
        title = formatAt(doc->firstBlock(), 2);
        QVERIFY(title.fontStrikeOut());
        QCOMPARE(title.foreground().color(), dimmed);
        // Only the title: the spaces beside the pills would show as dashes.
        const QTextBlock line = doc->firstBlock();
        for (int at = 2; at < line.length() - 1; ++at) {
            const bool inTitle = at < 2 + 4; // "Done"
            QCOMPARE(formatAt(line, at).fontStrikeOut(), inTitle);
        }

        doc->undo();
        QCOMPARE(markdown(*doc), QStringLiteral("- [ ] Done @p(low)"));
        doc->undo();
        QCOMPARE(markdown(*doc), QStringLiteral("- [x] Done @p(low)"));
        QVERIFY(!doc->isUndoAvailable());
    }

    // Checking a task strikes its title through; unchecking takes that away
    // again, but not the title's own styles: the bold, italic and struck
    // text of the title stay as they were and are written back.
    void toggleCheckboxKeepsTheTitlesOwnStyles()
    {
        const QString title = QStringLiteral("buy **milk** and *eggs* and ~~old~~ end");
        const auto doc = document(QStringLiteral("- [ ] ") + title + QStringLiteral(" @p(low)"));
        const QTextBlock line = doc->firstBlock();
        const int old = line.text().indexOf(QStringLiteral("old"));
        const int buy = line.text().indexOf(QStringLiteral("buy"));
        QVERIFY(formatAt(line, old).fontStrikeOut());
        QVERIFY(!formatAt(line, buy).fontStrikeOut());

        QVERIFY(ListEditing::toggleCheckbox(doc.get(), 0));
        QCOMPARE(markdown(*doc), QStringLiteral("- [x] ") + title + QStringLiteral(" @p(low)"));
        QVERIFY(formatAt(line, buy).fontStrikeOut());

        QVERIFY(ListEditing::toggleCheckbox(doc.get(), 0));
        QCOMPARE(markdown(*doc), QStringLiteral("- [ ] ") + title + QStringLiteral(" @p(low)"));
        QVERIFY(!formatAt(line, buy).fontStrikeOut());
        QVERIFY(formatAt(line, old).fontStrikeOut());
    }

    void toggleNeedsACheckbox()
    {
        const auto doc = document(QStringLiteral("- [ ] a\nplain"));
        QVERIFY(!ListEditing::toggleCheckbox(doc.get(), 2));
        QVERIFY(!ListEditing::toggleCheckbox(doc.get(), doc->findBlockByNumber(1).position()));
        QVERIFY(!doc->isUndoAvailable());
    }

    // The caret at or past the text's end stands on the last line: a command acts on it, and on an empty line
    // after a last line break as the line it is.
    void lineRanges_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("length");
        QTest::addColumn<QList<EditorText::Range>>("ranges");
        using R = EditorText::Range;
        const QString lines = QStringLiteral("ab\ncd\nef");
        QTest::newRow("past the end") << lines << 9 << 0 << QList<R>{{6, 2}};
        QTest::newRow("at the end") << lines << 8 << 0 << QList<R>{{6, 2}};
        QTest::newRow("at the end of an empty last line") << QStringLiteral("ab\n") << 3 << 0 << QList<R>{{3, 0}};
        QTest::newRow("an empty text") << QString() << 0 << 0 << QList<R>{{0, 0}};
        QTest::newRow("inside the first line") << lines << 1 << 0 << QList<R>{{0, 3}};
        QTest::newRow("ends at a line start") << lines << 0 << 3 << QList<R>{{0, 3}, {3, 3}};
        QTest::newRow("all") << lines << 0 << 8 << QList<R>{{0, 3}, {3, 3}, {6, 2}};
    }
    void lineRanges()
    {
        QFETCH(QString, body);
        QFETCH(int, position);
        QFETCH(int, length);
        QFETCH(QList<EditorText::Range>, ranges);
        const auto doc = document(body);
        QCOMPARE(ListEditing::lineRanges(doc.get(), position, length), ranges);
    }

    void lineTests()
    {
        const auto doc = document(QStringLiteral("- [ ] a\n- b\n3. c\nd"));
        const auto at = [&](int line) { return doc->findBlockByNumber(line).position(); };
        QVERIFY(ListEditing::lineHasCheckbox(doc.get(), at(0)));
        QVERIFY(!ListEditing::lineHasCheckbox(doc.get(), at(0) + 2));
        QVERIFY(ListEditing::lineHasBullet(doc.get(), at(1) + 2));
        QVERIFY(ListEditing::lineIsNumbered(doc.get(), at(2)));
        QVERIFY(!ListEditing::lineIsNumbered(doc.get(), at(3)));
        QVERIFY(!ListEditing::lineHasBullet(doc.get(), doc->characterCount()));
    }

private:
    QTemporaryDir m_home;
};

QTEST_MAIN(TestEditorListEditing)
#include "tst_editorlistediting.moc"
