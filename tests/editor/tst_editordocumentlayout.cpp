#include "EditorTestSupport.h"
#include "editor/EditorDocumentLayout.h"
#include "editor/EditorFormats.h"
#include "editor/EditorObjectHandlers.h"
#include "editor/EditorStyle.h"
#include "editor/commands/ListEditing.h"

#include <QPainter>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <cmath>

using namespace EditorTestSupport;

namespace {

const QString mixedBody = QStringLiteral(
    "# Plan\n"
    "Some **bold** text that is long enough to wrap at a narrow width, and then some more words to be sure.\n"
    "- [ ] First task @p(high)\n"
    "- [x] Done task @due(2025-03-09)\n"
    "- bullet\n"
    "1. numbered\n"
    "> quoted\n"
    "---\n"
    "| a | b |\n"
    "| --- | --- |\n"
    "| c | d |\n"
    "\n"
    "last line");

EditorDocumentLayout *useEditorLayout(QTextDocument *document, qreal width = 600)
{
    auto *layout = new EditorDocumentLayout(document);
    document->setDocumentLayout(layout);
    EditorObjectHandlers::install(document);
    layout->setInsets(QMarginsF(50, 30, 50, 140));
    document->setPageSize(QSizeF(width, -1));
    return layout;
}

std::unique_ptr<QTextDocument> laidOut(const QString &body, qreal width = 600)
{
    NotesMarkdownReader::Context context;
    context.resolveMedia = false;
    auto document = std::make_unique<QTextDocument>();
    useEditorLayout(document.get(), width);
    NotesMarkdownReader(context).read(body, document.get());
    return document;
}

QList<QRectF> blockRects(const QTextDocument &document)
{
    QList<QRectF> rects;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        rects.append(document.documentLayout()->blockBoundingRect(block));
    rects.append(QRectF(QPointF(), document.documentLayout()->documentSize()));
    return rects;
}

// The same text laid out from scratch.
QList<QRectF> freshRects(const QTextDocument &document)
{
    std::unique_ptr<QTextDocument> copy(document.clone());
    useEditorLayout(copy.get(), document.pageSize().width());
    return blockRects(*copy);
}

} // namespace

class TestEditorDocumentLayout : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        useHome(m_home);
        EditorStyle::shared().setDark(false);
    }

    void linesStandOneUnderTheOtherWithTheirSpacing()
    {
        const auto doc = laidOut(mixedBody);
        const QList<QRectF> rects = blockRects(*doc);
        QCOMPARE(rects.first().left(), 50.0);
        QCOMPARE(rects.first().top(), 30.0);
        for (QTextBlock block = doc->begin().next(); block.isValid(); block = block.next()) {
            const QRectF previous = rects[block.blockNumber() - 1];
            const qreal spacing =
                std::max(block.previous().blockFormat().bottomMargin(), block.blockFormat().topMargin());
            // Line spacing adds room below a line's own rectangle.
            QVERIFY(rects[block.blockNumber()].top() >= previous.bottom() + spacing);
            QVERIFY(rects[block.blockNumber()].top()
                    <= previous.bottom() + spacing + 6 * block.previous().layout()->lineCount());
        }
        const QSizeF size = doc->documentLayout()->documentSize();
        QCOMPARE(size.width(), 600.0);
        QVERIFY(size.height() >= rects[rects.size() - 2].bottom() + 140);
        QVERIFY(rects[1].height() > rects[0].height()); // the long line wraps
    }

    void hitTestFindsWhatIsDrawnThere()
    {
        const auto doc = laidOut(mixedBody);
        QAbstractTextDocumentLayout *layout = doc->documentLayout();
        for (int position : {0, 3, 10, 40, 120, doc->characterCount() - 1}) {
            const QTextBlock block = doc->findBlock(position);
            const QRectF rect = layout->blockBoundingRect(block);
            const QTextLine line = block.layout()->lineForTextPosition(position - block.position());
            const QPointF point(rect.left() + line.cursorToX(position - block.position()),
                                rect.top() + line.y() + line.height() / 2);
            QCOMPARE(layout->hitTest(point, Qt::FuzzyHit), position);
        }
        QCOMPARE(layout->hitTest(QPointF(-100, -100), Qt::FuzzyHit), 0);
        QCOMPARE(layout->hitTest(QPointF(590, 1e6), Qt::FuzzyHit), doc->characterCount() - 1);
        QCOMPARE(layout->hitTest(QPointF(10, 1e6), Qt::FuzzyHit), doc->lastBlock().position());
        QCOMPARE(layout->hitTest(QPointF(590, 35), Qt::ExactHit), -1); // right of the heading's text
    }

    void editsGiveWhatAFreshLayoutGives_data()
    {
        QTest::addColumn<int>("edit");
        QTest::newRow("typing") << 0;
        QTest::newRow("typing that wraps") << 1;
        QTest::newRow("return") << 2;
        QTest::newRow("joining two lines") << 3;
        QTest::newRow("a format change") << 4;
        QTest::newRow("deleting many lines") << 5;
    }
    void editsGiveWhatAFreshLayoutGives()
    {
        QFETCH(int, edit);
        const auto doc = laidOut(mixedBody, 400);
        blockRects(*doc);
        QTextCursor cursor(doc.get());
        const QTextBlock task = doc->findBlockByNumber(2);
        switch (edit) {
        case 0:
            cursor.setPosition(task.position() + 4);
            cursor.insertText(QStringLiteral("x"));
            break;
        case 1:
            cursor.setPosition(task.position() + 4);
            cursor.insertText(QString(60, u'w') + u' ' + QString(30, u'v'));
            break;
        case 2:
            cursor.setPosition(task.position() + 4);
            ListEditing::insertNewline(cursor, EditorFormats());
            break;
        case 3:
            cursor.setPosition(task.position());
            cursor.deletePreviousChar();
            break;
        case 4: {
            cursor.setPosition(doc->findBlockByNumber(4).position());
            QTextBlockFormat spaced;
            spaced.setBottomMargin(40);
            cursor.mergeBlockFormat(spaced);
            break;
        }
        case 5:
            cursor.setPosition(task.position());
            cursor.setPosition(doc->findBlockByNumber(9).position(), QTextCursor::KeepAnchor);
            cursor.removeSelectedText();
            break;
        }
        QCOMPARE(blockRects(*doc), freshRects(*doc));
    }

    void anEditThatKeepsTheHeightRepaintsOnlyItsLine()
    {
        const auto doc = laidOut(mixedBody);
        const QList<QRectF> before = blockRects(*doc);
        QCoreApplication::processEvents(); // the new size is told
        QSignalSpy updates(doc->documentLayout(), &QAbstractTextDocumentLayout::update);
        QSignalSpy sizes(doc->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged);
        QTextCursor cursor(doc.get());
        cursor.setPosition(doc->findBlockByNumber(2).position() + 3);
        cursor.insertText(QStringLiteral("y"));
        QCOMPARE(updates.count(), 1);
        const QRectF repainted = updates.first().first().toRectF();
        QVERIFY(repainted.top() <= before[2].top());
        QVERIFY(repainted.bottom() >= before[2].bottom());
        QVERIFY(repainted.bottom() < before[3].bottom());
        QCOMPARE(sizes.count(), 0);

        cursor.insertBlock();
        QCOMPARE(updates.last().first().toRectF().bottom(), qreal(std::numeric_limits<int>::max()));
        QCOMPARE(sizes.count(), 1);
    }

    void aWholeNewTextIsLaidOutOnceWhenNeeded()
    {
        QStringList lines;
        for (int i = 0; i < 1000; ++i)
            lines.append(QStringLiteral("- [ ] Task %1").arg(i));
        const auto doc = laidOut(lines.join(u'\n'));
        QAbstractTextDocumentLayout *layout = doc->documentLayout();
        const QSizeF estimate = layout->documentSize();
        QVERIFY(estimate.height() > 1000);
        const QRectF last = layout->blockBoundingRect(doc->lastBlock()); // lays everything out
        QVERIFY(layout->documentSize().height() >= last.bottom() + 140);
        QVERIFY(layout->documentSize().height() <= last.bottom() + 150);
        QSignalSpy sizes(layout, &QAbstractTextDocumentLayout::documentSizeChanged);
        QCoreApplication::processEvents(); // the real size is told on the next turn
        QCOMPARE(sizes.count(), 1);
        QCOMPARE(sizes.first().first().toSizeF(), layout->documentSize());
    }

    // A text of megabytes gets estimated heights; only its first part is
    // laid out at once, then what is drawn, hit or measured. Once every
    // line has been laid out, the lines stand where a layout of each
    // gives them.
    void aLargeTextIsLaidOutWhereItIsNeeded()
    {
        const QString line = QStringLiteral("Some words that make a line long enough to wrap once or twice at this "
                                            "width, and a few more so that it surely does.");
        const auto doc = laidOut(QStringList(8000, line).join(u'\n'), 400);
        auto *layout = static_cast<EditorDocumentLayout *>(doc->documentLayout());
        const qsizetype lines = doc->blockCount();
        const qsizetype firstPart = EditorDocumentLayout::SettledCharacters / (line.size() + 1);
        QVERIFY(std::abs(layout->estimatedBlockCount() - (lines - firstPart)) <= 1);
        QVERIFY(layout->documentSize().height() > 8000 * 40);

        // Drawing a screen far down lays out that screen's lines only.
        const QTextBlock far = doc->findBlockByNumber(6000);
        const QRectF farRect = layout->blockBoundingRect(far);
        QImage image(400, 300, QImage::Format_ARGB32);
        QPainter painter(&image);
        QAbstractTextDocumentLayout::PaintContext context;
        context.clip = QRectF(0, farRect.top(), 400, 300);
        const qsizetype before = layout->estimatedBlockCount();
        layout->draw(&painter, context);
        painter.end();
        QVERIFY(layout->estimatedBlockCount() < before);
        QVERIFY(layout->estimatedBlockCount() > before - 20);
        const int hit = layout->hitTest(farRect.center(), Qt::FuzzyHit);
        QCOMPARE(doc->findBlock(hit).blockNumber(), 6000);

        const QList<QRectF> rects = blockRects(*doc);
        QCOMPARE(layout->estimatedBlockCount(), 0);
        QCOMPARE(rects, blockRects(*doc));
        QCOMPARE(rects, freshRects(*doc));
        QVERIFY(rects.last().height() >= rects[rects.size() - 2].bottom() + 140);
        QVERIFY(rects.last().height() <= rects[rects.size() - 2].bottom() + 150);
        for (int number : {0, 100, 4000, 7999})
            QCOMPARE(rects[number].height(), rects[1].height());
    }

    // A new width (the window resized) over a text of megabytes lays out
    // again its first part only, the rest when needed; every line then
    // stands where a fresh layout at the new width puts it.
    void aNewWidthOverALargeTextIsLaidOutWhereItIsNeeded()
    {
        const QString line = QStringLiteral("Some words that make a line long enough to wrap once or twice at this "
                                            "width, and a few more so that it surely does.");
        const auto doc = laidOut(QStringList(8000, line).join(u'\n'), 600);
        auto *layout = static_cast<EditorDocumentLayout *>(doc->documentLayout());
        blockRects(*doc);
        QCOMPARE(layout->estimatedBlockCount(), 0);
        const qreal wideLine = layout->blockBoundingRect(doc->findBlockByNumber(7000)).height();

        doc->setPageSize(QSizeF(300, -1));
        const qsizetype firstPart = EditorDocumentLayout::SettledCharacters / (line.size() + 1);
        QVERIFY(std::abs(layout->estimatedBlockCount() - (doc->blockCount() - firstPart)) <= 1);
        QVERIFY(layout->blockBoundingRect(doc->findBlockByNumber(7000)).height() > wideLine);

        const QList<QRectF> rects = blockRects(*doc);
        QCOMPARE(layout->estimatedBlockCount(), 0);
        QCOMPARE(rects, freshRects(*doc));
    }

    void widthChangeWrapsAgain()
    {
        const auto doc = laidOut(mixedBody, 900);
        const qreal wide = doc->documentLayout()->blockBoundingRect(doc->findBlockByNumber(1)).height();
        doc->setPageSize(QSizeF(300, -1));
        const qreal narrow = doc->documentLayout()->blockBoundingRect(doc->findBlockByNumber(1)).height();
        QVERIFY(narrow > wide);
        QCOMPARE(blockRects(*doc), freshRects(*doc));
    }

    void drawsTheVisiblePartAndTheCursor()
    {
        const auto doc = laidOut(mixedBody);
        QImage image(600, 400, QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        QAbstractTextDocumentLayout::PaintContext context;
        context.clip = QRectF(0, 0, 600, 400);
        context.cursorPosition = 0;
        context.palette.setColor(QPalette::Text, Qt::black);
        QAbstractTextDocumentLayout::Selection selection;
        selection.cursor = QTextCursor(doc.get());
        selection.cursor.setPosition(2);
        selection.cursor.setPosition(5, QTextCursor::KeepAnchor);
        selection.format.setBackground(Qt::blue);
        context.selections.append(selection);
        doc->documentLayout()->draw(&painter, context);
        painter.end();
        const QRectF heading = doc->documentLayout()->blockBoundingRect(doc->firstBlock());
        QCOMPARE(image.pixelColor(int(heading.left()), int(heading.center().y())), QColor(Qt::black)); // the cursor
        bool selected = false;
        for (int x = int(heading.left()); x < int(heading.right()) && !selected; ++x)
            selected = image.pixelColor(x, int(heading.center().y())) == QColor(Qt::blue);
        QVERIFY(selected);
    }

private:
    QTemporaryDir m_home;
};

QTEST_MAIN(TestEditorDocumentLayout)
#include "tst_editordocumentlayout.moc"
