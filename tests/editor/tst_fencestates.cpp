#include "editor/EditorAttributes.h"
#include "editor/FenceStates.h"
#include "editor/LongLineSlices.h"
#include "editor/NoteBodyFormat.h"

#include <QAbstractTextDocumentLayout>
#include <QRandomGenerator>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

// The fence states kept per block answer as a walk over the lines as they stand does, after any edit: text typed
// and taken, lines made and joined, lines turned code or text, a long line's pieces joined or parted, steps
// undone and redone, and asked in the middle of an edit block whose changes are not reported yet.
namespace {

const QString lineTexts[] = {
    QStringLiteral("```"),
    QStringLiteral("````"),
    QStringLiteral("```sh"),
    QStringLiteral("``` `x`"),
    QStringLiteral("code"),
    QStringLiteral("`"),
    QString(),
    QStringLiteral("  ```"),
};

bool isCode(const QTextBlock &block)
{
    return block.isValid() && block.blockFormat().boolProperty(EditorAttribute::CodeBlock);
}

// The fence open before a block, over the lines of code right above it.
qsizetype walkedOpenBefore(const QTextBlock &block)
{
    QTextBlock first = block;
    while (isCode(first.previous()))
        first = first.previous();
    qsizetype open = 0;
    for (QTextBlock line = first; line != block; line = line.next()) {
        if (!LongLineSlices::continuesLine(line))
            open = NoteBodyFormat::fenceAfter(open, line.text());
    }
    return open;
}

// Whether the fences hold the code from a block down to the end of its run, a line in pieces ending the look.
bool walkedHoldCode(QTextBlock block, qsizetype open)
{
    for (const QTextBlock first = block; isCode(block); block = block.next()) {
        if (LongLineSlices::continuesLine(block))
            continue;
        const bool codeByFences = open != 0 || NoteBodyFormat::fenceOpening(block.text()) > 0;
        if (block != first && LongLineSlices::continuesLine(block.next()))
            return codeByFences;
        if (!codeByFences)
            return false;
        open = NoteBodyFormat::fenceAfter(open, block.text());
    }
    return open == 0 || !block.isValid();
}

QTextBlockFormat lineFormat(bool code)
{
    QTextBlockFormat format;
    if (code)
        format.setProperty(EditorAttribute::CodeBlock, true);
    return format;
}

QTextCharFormat breakFormat(bool continues)
{
    QTextCharFormat format;
    if (continues)
        LongLineSlices::markContinuation(format);
    return format;
}

class Edits
{
public:
    Edits(QTextDocument *document, quint32 seed) : m_document(document), m_random(seed) {}

    void fill(int lines)
    {
        QTextCursor cursor(m_document);
        for (int i = 0; i < lines; ++i) {
            if (i > 0)
                cursor.insertBlock(lineFormat(chance(3, 4)), breakFormat(chance(1, 8)));
            else
                cursor.setBlockFormat(lineFormat(chance(3, 4)));
            cursor.insertText(anyLine());
        }
    }

    // One edit somewhere; inside an edit block, answers asked for between its changes.
    void edit(const std::function<void()> &askAll)
    {
        QTextCursor cursor(m_document);
        const int length = m_document->characterCount() - 1;
        const int at = int(m_random.bounded(length + 1));
        cursor.setPosition(at);
        switch (m_random.bounded(8)) {
        case 0: cursor.insertText(m_random.bounded(2) ? QStringLiteral("`") : QStringLiteral("x")); break;
        case 1: cursor.insertBlock(lineFormat(chance(1, 2)), breakFormat(chance(1, 6))); break;
        case 2: {
            cursor.setPosition(std::min(length, at + int(m_random.bounded(12))), QTextCursor::KeepAnchor);
            cursor.removeSelectedText();
            break;
        }
        case 3: cursor.setBlockFormat(lineFormat(!isCode(cursor.block()))); break;
        case 4:
            if (const QTextBlock block = cursor.block(); block.position() > 0) {
                QTextCursor lineBreak(m_document);
                lineBreak.setPosition(block.position() - 1);
                lineBreak.setPosition(block.position(), QTextCursor::KeepAnchor);
                lineBreak.setCharFormat(breakFormat(!LongLineSlices::continuesLine(block)));
            }
            break;
        case 5: {
            if (chance(1, 2))
                cursor.beginEditBlock();
            else
                cursor.joinPreviousEditBlock();
            askAll();
            cursor.insertText(anyLine());
            askAll();
            cursor.deletePreviousChar();
            askAll();
            cursor.insertBlock(lineFormat(chance(1, 2)), breakFormat(false));
            askAll();
            cursor.setBlockFormat(lineFormat(chance(1, 2)));
            askAll();
            cursor.endEditBlock();
            break;
        }
        case 6: m_document->undo(); break;
        default: m_document->redo(); break;
        }
    }

private:
    bool chance(quint32 in, quint32 of) { return m_random.bounded(of) < in; }
    QString anyLine() { return lineTexts[m_random.bounded(int(std::size(lineTexts)))]; }

    QTextDocument *m_document;
    QRandomGenerator m_random;
};

} // namespace

class TestFenceStates : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void answersAsTheLinesStand_data()
    {
        QTest::addColumn<quint32>("seed");
        for (quint32 seed = 1; seed <= 40; ++seed)
            QTest::addRow("seed %u", seed) << seed;
    }
    void answersAsTheLinesStand()
    {
        QFETCH(quint32, seed);
        QTextDocument document;
        document.documentLayout(); // a document reports its changes once it has a layout
        Edits edits(&document, seed);
        edits.fill(40);
        int asked = 0;
        const auto askAll = [&document, &asked] {
            for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
                const qsizetype open = walkedOpenBefore(block);
                QCOMPARE(FenceStates::openBefore(block), open);
                QCOMPARE(FenceStates::holdCode(block, open), walkedHoldCode(block, open));
                ++asked;
            }
        };
        // Asked first in the middle of an edit block, then again after more of its changes.
        if (seed % 2 == 1) {
            QTextCursor cursor(&document);
            cursor.beginEditBlock();
            cursor.insertText(QStringLiteral("```\n"));
            askAll();
            cursor.insertBlock(lineFormat(true), breakFormat(false));
            cursor.insertText(QStringLiteral("```"));
            askAll();
            cursor.endEditBlock();
        }
        askAll();
        for (int i = 0; i < 150 && !QTest::currentTestFailed(); ++i) {
            edits.edit(askAll);
            askAll();
            askAll(); // from what the first asking kept
        }
        QVERIFY(asked > 0);
    }
};

QTEST_MAIN(TestFenceStates)
#include "tst_fencestates.moc"
