#include "editor/EditBlock.h"

#include <QSignalSpy>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>
#include <memory>

Q_DECLARE_METATYPE(EditBlock::Mode)

namespace {

// Writes "b" and then "c" at the end inside a guarded block; leaves before
// the "c" when told to.
void appendInBlock(QTextDocument *document, EditBlock::Mode mode, bool returnEarly)
{
    QTextCursor cursor(document);
    cursor.movePosition(QTextCursor::End);
    const EditBlock step(cursor, mode);
    cursor.insertText(QStringLiteral("b"));
    if (returnEarly)
        return;
    cursor.insertText(QStringLiteral("c"));
}

void append(QTextDocument *document, const QString &text)
{
    QTextCursor cursor(document);
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(text);
}

// At the start, away from the last insertion: QTextDocument merges typing
// that directly follows an insertion into its step.
void prepend(QTextDocument *document, const QString &text)
{
    QTextCursor(document).insertText(text);
}

} // namespace

class TestEditBlock : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void closesOnEveryReturn_data()
    {
        QTest::addColumn<EditBlock::Mode>("mode");
        QTest::addColumn<bool>("returnEarly");
        QTest::addColumn<QString>("written");
        QTest::addColumn<QString>("afterOneUndo");
        QTest::newRow("new step") << EditBlock::New << false << "abc"
                                  << "a";
        QTest::newRow("new step, early return") << EditBlock::New << true << "ab"
                                                << "a";
        QTest::newRow("joining the step before") << EditBlock::JoinPrevious << false << "abc"
                                                 << "";
        QTest::newRow("joining, early return") << EditBlock::JoinPrevious << true << "ab"
                                               << "";
    }
    void closesOnEveryReturn()
    {
        QFETCH(EditBlock::Mode, mode);
        QFETCH(bool, returnEarly);
        QFETCH(QString, written);
        QFETCH(QString, afterOneUndo);
        QTextDocument document;
        {
            // A step to join: Qt joins only to a step that was itself a block.
            const EditBlock first(&document, 0);
            append(&document, QStringLiteral("a"));
        }

        QSignalSpy changes(&document, &QTextDocument::contentsChanged);
        appendInBlock(&document, mode, returnEarly);
        // An open block holds its change back from the listeners.
        QCOMPARE(changes.size(), 1);
        QCOMPARE(document.toPlainText(), written);

        // An edit after the guard is a step of its own, not part of the block.
        prepend(&document, QStringLiteral("z"));
        QCOMPARE(document.toPlainText(), u'z' + written);
        document.undo();
        QCOMPARE(document.toPlainText(), written);

        document.undo();
        QCOMPARE(document.toPlainText(), afterOneUndo);
        QCOMPARE(document.isUndoAvailable(), !afterOneUndo.isEmpty());
    }

    void innerGuardLeavesTheOuterOpen()
    {
        QTextDocument document;
        append(&document, QStringLiteral("a"));
        {
            const EditBlock outer(&document, 1);
            appendInBlock(&document, EditBlock::New, true);
            append(&document, QStringLiteral("d"));
        }
        QCOMPARE(document.toPlainText(), QStringLiteral("abd"));
        document.undo();
        QCOMPARE(document.toPlainText(), QStringLiteral("a"));
    }

    // Undo puts the caret back where the block was opened, even when the
    // cursor that opened it has moved on and is gone.
    void undoReturnsToWhereTheBlockOpened()
    {
        QTextDocument document;
        append(&document, QStringLiteral("abc"));
        {
            auto cursor = std::make_unique<QTextCursor>(&document);
            cursor->setPosition(1);
            const EditBlock step(*cursor);
            cursor->movePosition(QTextCursor::End);
            cursor->insertText(QStringLiteral("xyz"));
            cursor.reset();
        }
        QTextCursor undoing(&document);
        undoing.movePosition(QTextCursor::End);
        document.undo(&undoing);
        QCOMPARE(document.toPlainText(), QStringLiteral("abc"));
        QCOMPARE(undoing.position(), 1);
    }

    // Redo puts the caret where the block left it, though its last change (lines read again whole) ends elsewhere.
    void redoPutsTheCaretWhereTheBlockLeftIt_data()
    {
        QTest::addColumn<int>("place");
        QTest::newRow("the document's start") << 0;
        QTest::newRow("inside a line") << 2;
        QTest::newRow("an empty line's start") << 4;
        QTest::newRow("a line's start") << 5;
    }
    void redoPutsTheCaretWhereTheBlockLeftIt()
    {
        QFETCH(int, place);
        const QString lines = QStringLiteral("one\n\ntwo");
        QTextDocument document;
        append(&document, lines);
        {
            QTextCursor cursor(&document);
            cursor.setPosition(1);
            EditBlock step(cursor);
            cursor.select(QTextCursor::Document);
            cursor.insertText(lines + u'!');
            step.keepPlaceAfter(place);
        }
        QTextCursor caret(&document);
        document.undo(&caret);
        QCOMPARE(document.toPlainText(), lines);
        QCOMPARE(caret.position(), 1);
        document.redo(&caret);
        QCOMPARE(document.toPlainText(), lines + u'!');
        QCOMPARE(caret.position(), place);
    }
};

QTEST_GUILESS_MAIN(TestEditBlock)
#include "tst_editblock.moc"
