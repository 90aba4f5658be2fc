/*
 * Checks how the pills of a checklist line, one for priority and one for due date, are added,
 * removed and changed while the text around them is edited. Tests build a document from Markdown
 * or from a fresh empty item, edit it through a text cursor, then compare the object characters,
 * their formats and the Markdown written back. Upkeep is called by hand after an edit, since the
 * cursor edits alone are not expected to bring or remove pills. Changes to a pill's value go
 * through a reference taken beforehand, which has to notice when its pill has moved, changed or
 * gone.
 */
#include "EditorTestSupport.h"
#include "editor/CheckboxAttachment.h"
#include "editor/EditorAttributes.h"
#include "editor/EditorFormats.h"
#include "editor/EditorStyle.h"
#include "editor/NotesMarkdownWriter.h"
#include "editor/TaskDatePillAttachment.h"
#include "editor/TaskPriorityPillAttachment.h"
#include "editor/commands/ListEditing.h"
#include "editor/commands/TaskPills.h"

#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>

using namespace EditorTestSupport;

// Lets the due date table hold an optional date in a column, which Qt Test stores and fetches by
// meta type. The macro has to stand outside any namespace.
Q_DECLARE_METATYPE(std::optional<QDate>)

namespace {

// Every checkbox and pill is this same character in the text; only the object type in its
// character format tells them apart.
constexpr QChar object = QChar::ObjectReplacementCharacter;

// The bodies read here hold only text and task markers, so media resolving is switched off.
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

QString markdown(const QTextDocument &document)
{
    return NotesMarkdownWriter::markdown(&document);
}

// The object types of a block's object characters, in order.
QList<int> objectTypes(const QTextBlock &block)
{
    QList<int> types;
    for (const Fragment &fragment : fragments(block)) {
        // Goes character by character because neighbouring objects with equal formats share one
        // fragment and must still be counted separately.
        for (QChar c : fragment.text) {
            if (c == object)
                types.append(fragment.format.objectType());
        }
    }
    return types;
}

// Returns a document position, or -1 when the block has no such object. Callers pass the first
// block, which starts at 0, so the result also serves as an offset within that block.
int indexOfObject(const QTextBlock &block, int objectType)
{
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        if (it.fragment().charFormat().objectType() == objectType)
            return it.fragment().position();
    }
    return -1;
}

// A new open item, as Return or the checklist command makes it: the checkbox and a space, no pills.
std::unique_ptr<QTextDocument> newItem(QTextCursor &caret)
{
    // The cursor does not own the document, so the caller keeps the returned pointer for as long
    // as it edits through the caret.
    auto doc = document(QString());
    caret = QTextCursor(doc.get());
    ListEditing::insertChecklistPrefix(caret, EditorFormats());
    return doc;
}

} // namespace

// Qt Test runs each private slot as a test, except that a slot ending in _data fills the table for
// the test of the same name, which then runs once per row.
class TestEditorTaskPills : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs once before the first test, so the home directory and the light style are in place for
    // all of them.
    void initTestCase()
    {
        useHome(m_home);
        EditorStyle::shared().setDark(false);
    }

    void firstCharacterAddsThePillsBehindTheCaret()
    {
        QTextCursor caret;
        const auto doc = newItem(caret);
        QVERIFY(!TaskPills::ensureTaskPills(caret, EditorFormats())); // no text yet
        caret.insertText(QStringLiteral("x"));
        // The checkbox is at 0 and the space at 1, so the typed character sits at 2 and the caret
        // at 3. The pills go in at exactly that position, yet the caret must stay before them so
        // that typing continues the title.
        QCOMPARE(caret.position(), 3);
        QVERIFY(TaskPills::ensureTaskPills(caret, EditorFormats()));
        QCOMPARE(caret.position(), 3);
        using namespace EditorAttribute;
        QCOMPARE(objectTypes(doc->firstBlock()), (QList<int>{CheckboxObject, PriorityPillObject, DatePillObject}));
        // Offsets after the insertion: checkbox 0, space 1, x 2, space 3, priority pill 4, narrow
        // space 5, date pill 6. The format checks below rely on these numbers.
        QCOMPARE(doc->firstBlock().text(), QString(object) + QStringLiteral(" x ") + object + u' ' + object);
        const QTextCharFormat spacer = formatAt(doc->firstBlock(), 5);
        QCOMPARE(pixelSize(spacer), 4);
        QCOMPARE(TaskPriorityPillAttachment::priority(formatAt(doc->firstBlock(), 4)), QStringLiteral("none"));
        QCOMPARE(TaskDatePillAttachment::dateString(formatAt(doc->firstBlock(), 6)), std::nullopt);
        // Pills without a chosen value write no marker, so their presence does not alter the saved
        // text.
        QCOMPARE(markdown(*doc), QStringLiteral("- [ ] x"));

        // A second character changes nothing more.
        caret.insertText(QStringLiteral("y"));
        QVERIFY(!TaskPills::ensureTaskPills(caret, EditorFormats()));
        QCOMPARE(markdown(*doc), QStringLiteral("- [ ] xy"));
    }

    void pillsJoinTheEditThatCausedThem()
    {
        QTextCursor caret;
        const auto doc = newItem(caret);
        caret.insertText(QStringLiteral("x"));
        TaskPills::ensureTaskPills(caret, EditorFormats());
        // A single undo has to take back both the character and the pills, so the pills must join
        // the undo step of the insertion instead of starting their own.
        doc->undo(); // the pills go with the character that brought them
        QVERIFY(!doc->firstBlock().text().contains(u'x'));
        QVERIFY(!objectTypes(doc->firstBlock()).contains(EditorAttribute::PriorityPillObject));
        doc->redo();
        QCOMPARE(markdown(*doc), QStringLiteral("- [ ] x"));
        QCOMPARE(objectTypes(doc->firstBlock()).size(), 3);
    }

    void pillsOfACheckedLineLookNormal()
    {
        QTextCursor caret;
        const auto doc = newItem(caret);
        // The item is checked before it has a title, so the pills are created on a line that is
        // already completed. They must not pick up the completed look from it.
        ListEditing::toggleCheckbox(doc.get(), 0);
        caret.insertText(QStringLiteral("x"));
        TaskPills::ensureTaskPills(caret, EditorFormats());
        const QTextBlock block = doc->firstBlock();
        QVERIFY(!formatAt(block, indexOfObject(block, EditorAttribute::PriorityPillObject))
                     .boolProperty(EditorAttribute::IsCompleted));
        QVERIFY(!formatAt(block, indexOfObject(block, EditorAttribute::DatePillObject))
                     .boolProperty(EditorAttribute::IsCompleted));
    }

    void deletingTheTextRemovesThePills()
    {
        const auto doc = document(QStringLiteral("- [ ] a @p(high)"));
        QTextCursor caret(doc.get());
        // Selects the one-letter title at offset 2. The pills came with a titled line, so emptying
        // the title makes upkeep remove them, even though the priority was set to high.
        caret.setPosition(2);
        caret.setPosition(3, QTextCursor::KeepAnchor);
        caret.removeSelectedText();
        QVERIFY(TaskPills::ensureTaskPills(caret, EditorFormats()));
        // What remains is the checkbox and a non-breaking space, not the plain space seen on a
        // line with a title.
        QCOMPARE(doc->firstBlock().text(), QString(object) + QChar::Nbsp);
        QCOMPARE(caret.position(), 2);
    }

    // Pills read on a line without a title (a task of markers alone, or what a cut of the whole title left) are
    // the task's own: a title typed beside them and erased again leaves them, priority and date, for the title to
    // come; the pills a title brought go with it (above).
    void pillsThatStoodUntitledStay_data()
    {
        QTest::addColumn<QString>("body");
        QTest::newRow("a priority and a date") << "- [ ]  @p(high) @due(2026-01-05)";
        QTest::newRow("a done task with a priority") << "- [x]  @p(medium)";
    }
    void pillsThatStoodUntitledStay()
    {
        QFETCH(QString, body);
        const auto doc = document(body);
        QTextCursor caret(doc.get());
        caret.setPosition(2);
        caret.insertText(QStringLiteral("k"));
        // False both times: the first call finds pills already there, and the second must not
        // treat the erased letter as the title that brought them.
        QVERIFY(!TaskPills::ensureTaskPills(caret, EditorFormats()));
        caret.deletePreviousChar();
        QVERIFY(!TaskPills::ensureTaskPills(caret, EditorFormats()));
        QCOMPARE(markdown(*doc), body);
    }

    void aLineWithOnePillGetsNoOther()
    {
        const auto doc = document(QStringLiteral("- [ ] a"));
        const int date = indexOfObject(doc->firstBlock(), EditorAttribute::DatePillObject);
        QTextCursor cursor(doc.get());
        // Removes the date pill alone. Upkeep with a title present must then accept the lone
        // priority pill, so that a pill the user deleted does not come back with the next
        // keystroke.
        cursor.setPosition(date);
        cursor.setPosition(date + 1, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
        QTextCursor caret(doc.get());
        caret.setPosition(3);
        QVERIFY(!TaskPills::ensureTaskPills(caret, EditorFormats()));
        QCOMPARE(objectTypes(doc->firstBlock()),
                 (QList<int>{EditorAttribute::CheckboxObject, EditorAttribute::PriorityPillObject}));
    }

    void upkeepLeavesOtherLinesAlone()
    {
        const auto doc = document(QStringLiteral("plain\n- b"));
        QTextCursor caret(doc.get());
        caret.setPosition(2);
        QVERIFY(!TaskPills::ensureTaskPills(caret, EditorFormats()));
        caret.setPosition(doc->lastBlock().position() + 3);
        QVERIFY(!TaskPills::ensureTaskPills(caret, EditorFormats()));
        // Reading leaves nothing to undo, so an undo step here would show that upkeep had edited a
        // line it should leave alone.
        QVERIFY(!doc->isUndoAvailable());
    }

    void priorityChange()
    {
        const auto doc = document(QStringLiteral("- [x] Call Ana\nnext"));
        const int at = indexOfObject(doc->firstBlock(), EditorAttribute::PriorityPillObject);
        // A new value replaces one object character with another, so the document length, and with
        // it the position of everything behind the pill, must not change.
        const int length = doc->characterCount();
        const PillReference pill(doc.get(), at);
        QVERIFY(pill.isValid());
        QCOMPARE(pill.value(), QStringLiteral("none"));
        QVERIFY(TaskPills::applyPriority(pill, QStringLiteral("medium")));
        const QTextCharFormat format = formatAt(doc->firstBlock(), at);
        QCOMPARE(TaskPriorityPillAttachment::priority(format), QStringLiteral("medium"));
        QVERIFY(format.boolProperty(EditorAttribute::IsCompleted)); // dimmed on a checked line
        QCOMPARE(doc->characterCount(), length);
        QCOMPARE(markdown(*doc), QStringLiteral("- [x] Call Ana @p(medium)\nnext"));
        QVERIFY(!pill.isValid()); // its value changed: a second choice from the same menu does nothing
        QVERIFY(!TaskPills::applyPriority(pill, QStringLiteral("low")));
    }

    void dueDateChange_data()
    {
        QTest::addColumn<std::optional<QDate>>("day");
        QTest::addColumn<QString>("written");
        QTest::addColumn<QString>("value");
        QTest::newRow("a day") << std::optional<QDate>(QDate(2025, 3, 9)) << "- [ ] Pay @due(2025-03-09)"
                               << "2025-03-09";
        // Clearing the date keeps the pill in place. Its format stores the text __none__, and the
        // writer leaves out the due marker.
        QTest::newRow("no date") << std::optional<QDate>() << "- [ ] Pay"
                                 << "__none__";
    }
    void dueDateChange()
    {
        QFETCH(std::optional<QDate>, day);
        QFETCH(QString, written);
        QFETCH(QString, value);
        const auto doc = document(QStringLiteral("- [ ] Pay @due(2024-01-01)"));
        const int at = indexOfObject(doc->firstBlock(), EditorAttribute::DatePillObject);
        QVERIFY(TaskPills::applyDueDate(PillReference(doc.get(), at), day));
        QCOMPARE(markdown(*doc), written);
        QCOMPARE(formatAt(doc->firstBlock(), at).stringProperty(EditorAttribute::TaskDueDate), value);
    }

    void aPillThatMovedIsFollowed()
    {
        const auto doc = document(QStringLiteral("- [ ] Pay"));
        const int at = indexOfObject(doc->firstBlock(), EditorAttribute::PriorityPillObject);
        const PillReference pill(doc.get(), at);
        QTextCursor typing(doc.get());
        typing.setPosition(2);
        typing.insertText(QStringLiteral("Now "));
        // The four characters of "Now " go in before the pill, so the reference must report its
        // old position plus 4.
        QCOMPARE(pill.position(), at + 4);
        QVERIFY(TaskPills::applyPriority(pill, QStringLiteral("high")));
        QCOMPARE(markdown(*doc), QStringLiteral("- [ ] Now Pay @p(high)"));
    }

    // A menu or popover that stays open while the text changes under it
    // replaces nothing that is not its pill.
    void aPillThatIsGoneIsNotReplaced_data()
    {
        QTest::addColumn<int>("change");
        QTest::newRow("pill deleted") << 0;
        QTest::newRow("text rendered again") << 1;
        QTest::newRow("another kind of pill") << 2;
    }
    void aPillThatIsGoneIsNotReplaced()
    {
        QFETCH(int, change);
        const auto doc = document(QStringLiteral("- [ ] Pay\n- [ ] Call"));
        const int at = indexOfObject(doc->firstBlock(), EditorAttribute::DatePillObject);
        const PillReference pill(doc.get(), at);
        QTextCursor cursor(doc.get());
        if (change == 0) {
            cursor.setPosition(at);
            cursor.setPosition(at + 1, QTextCursor::KeepAnchor);
            cursor.removeSelectedText();
        } else if (change == 1) {
            // Reading the same body again puts an equal pill at the same position, so matching
            // position and value alone is not enough to keep the reference valid.
            NotesMarkdownReader(plainContext()).read(QStringLiteral("- [ ] Pay\n- [ ] Call"), doc.get());
        }
        // Taken after the change, so the last comparison shows only what the refused call did.
        const QString before = markdown(*doc);
        if (change == 2) {
            // The document is untouched in this row and the reference points at a date pill; a
            // priority must be refused because the kind does not match.
            QVERIFY(!TaskPills::applyPriority(pill, QStringLiteral("high")));
        } else {
            QVERIFY(!pill.isValid());
            QVERIFY(!TaskPills::applyDueDate(pill, QDate(2025, 1, 1)));
        }
        QCOMPARE(markdown(*doc), before);
    }

    void noPillNoReference()
    {
        const auto doc = document(QStringLiteral("- [ ] Pay"));
        QVERIFY(!PillReference(doc.get(), 0).isValid()); // the checkbox
        QVERIFY(!PillReference(doc.get(), 3).isValid()); // text
        // Far past the end of the document, which must give an invalid reference instead of a
        // failure.
        QVERIFY(!PillReference(doc.get(), 1000).isValid());
        QVERIFY(!PillReference().isValid());
    }

private:
    // Lives as long as the test object, and the directory is deleted along with it.
    QTemporaryDir m_home;
};

// Generates the main function that runs the tests. The moc output is included after it because the
// Q_OBJECT class is defined in a source file, not a header.
QTEST_MAIN(TestEditorTaskPills)
#include "tst_editortaskpills.moc"
