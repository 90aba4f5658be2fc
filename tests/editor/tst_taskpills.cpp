/*
 * Checks the checkbox, priority pill and date pill of a task line at three depths. The static
 * appearance() and format() functions are tested as plain values, then a handler must reproduce
 * the same size from the stored format alone, and last a real document is laid out and painted to
 * compare rectangles with pixels. Dark mode and the default locale are process-wide state that the
 * colours and date texts depend on, so initTestCase() fixes both and a test that changes one puts
 * it back before its first comparison.
 */
#include "EditorTestSupport.h"
#include "editor/CheckboxAttachment.h"
#include "editor/EditorAttributes.h"
#include "editor/EditorObjectHandlers.h"
#include "editor/EditorStyle.h"
#include "editor/TaskDatePillAttachment.h"
#include "editor/TaskPriorityPillAttachment.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include <QTextLayout>
#include <cmath>

using namespace EditorTestSupport;
using Color = EditorStyle::Color;

// QTest keeps column values by metatype, so these two types need one before addColumn() and QFETCH
// can carry them.
Q_DECLARE_METATYPE(EditorStyle::Color)
Q_DECLARE_METATYPE(std::optional<QString>)

namespace {

// Looks the colour up in the mode set at the moment of the call, so expected values are right only
// while the style is in light mode, as initTestCase() leaves it.
QColor styleColor(Color color)
{
    return EditorStyle::shared().color(color);
}

// Gives the baseline in document coordinates, the same ones objectRect() is compared in. The
// position counts from the start of the document.
qreal baselineAt(QTextDocument *document, int position)
{
    const QTextBlock block = document->findBlock(position);
    // Called for its side effect: asking for the rectangle makes the layout lay the block out, and
    // without that the line below could be missing.
    document->documentLayout()->blockBoundingRect(block);
    const QTextLayout *layout = block.layout();
    // Lines are looked up by offset within the block, hence the subtraction. The baseline is then
    // block top plus line top plus ascent.
    const QTextLine line = layout->lineForTextPosition(position - block.position());
    return layout->position().y() + line.y() + line.ascent();
}

} // namespace

class TestTaskPills : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // QTest runs this once before the first test. The British locale matters for texts such as "12
    // Mar", and light mode for every colour looked up through styleColor().
    void initTestCase()
    {
        qputenv("QUILLET_HOME", m_home.path().toUtf8());
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
        EditorStyle::shared().setDark(false);
    }

    void checkboxIsTwentySquareThreeBelowTheBaseline()
    {
        CheckboxAttachment checkbox;
        const QTextCharFormat format = CheckboxAttachment::format(true);
        QCOMPARE(checkbox.size(format), QSizeF(20, 20));
        // The height reported to the text layout is only the part above the baseline: 20 - 3 = 17.
        // The remaining 3 hang below it.
        QCOMPARE(checkbox.intrinsicSize(nullptr, 0, format), QSizeF(20, 17));
    }

    void checkboxDrawing()
    {
        CheckboxAttachment checkbox;
        const QImage checked = checkbox.render(CheckboxAttachment::format(true));
        QCOMPARE(checked.size(), QSize(20, 20));
        // (4, 4) lies inside the disc but away from the tick, while the corner (0, 0) further down
        // lies outside the disc and must stay transparent.
        QCOMPARE(checked.pixelColor(4, 4).rgb(), styleColor(Color::SystemGreen).rgb());
        const QColor tick = checked.pixelColor(8, 12);
        // The tick is only required to be nearly white, since smoothing may mix some green into
        // its edge.
        QVERIFY2(tick.red() > 200 && tick.green() > 200 && tick.blue() > 200, qPrintable(tick.name()));
        QCOMPARE(checked.pixelColor(0, 0).alpha(), 0);

        const QImage open = checkbox.render(CheckboxAttachment::format(false));
        QCOMPARE(open.pixelColor(10, 10).alpha(), 0);
        // An open box is a ring with an empty middle. Its top edge may fall in row 1 or row 2, so
        // either one counts.
        QVERIFY(open.pixelColor(10, 1).alpha() > 0 || open.pixelColor(10, 2).alpha() > 0);
    }

    void priorityPill_data()
    {
        QTest::addColumn<QString>("priority");
        QTest::addColumn<bool>("completed");
        QTest::addColumn<QString>("text");
        QTest::addColumn<Color>("color");
        QTest::newRow("high") << "high" << false << "● High ▾" << Color::SystemRed;
        QTest::newRow("medium") << "medium" << false << "● Medium ▾" << Color::SystemOrange;
        QTest::newRow("low") << "low" << false << "● Low ▾" << Color::SystemBlue;
        QTest::newRow("none") << "none" << false << "Priority ▾" << Color::TertiaryLabel;
        // An unrecognised word takes the text and colour of "none", yet priorityPill() also checks
        // that the format still returns "urgent", so drawing never rewrites the stored value.
        QTest::newRow("unknown draws like none") << "urgent" << false << "Priority ▾" << Color::TertiaryLabel;
        QTest::newRow("done task dims") << "high" << true << "● High ▾" << Color::TertiaryLabel;
    }
    void priorityPill()
    {
        QFETCH(QString, priority);
        QFETCH(bool, completed);
        QFETCH(QString, text);
        QFETCH(Color, color);
        const TaskPillAppearance pill = TaskPriorityPillAttachment::appearance(priority, completed);
        QCOMPARE(pill.text, text);
        QCOMPARE(pill.textColor, styleColor(color));
        // The 14 is 7 of padding on each side of the text, which is why textX is 7.
        QCOMPARE(pill.size, QSizeF(TaskPillAppearance::textWidth(text) + 14, 18));
        QCOMPARE(pill.textX, 7.0);
        QVERIFY(!pill.showsIcon);
        // rgb() ignores alpha, so this compares only the hue. The next check covers the alpha: 8%
        // of the text's own, with slack because a colour stores alpha in coarse steps.
        QCOMPARE(pill.fillColor.rgb(), pill.textColor.rgb());
        QVERIFY(qAbs(pill.fillColor.alphaF() - pill.textColor.alphaF() * 0.08) < 0.01);

        TaskPriorityPillAttachment handler;
        const QTextCharFormat format = TaskPriorityPillAttachment::format(priority, completed);
        QCOMPARE(TaskPriorityPillAttachment::priority(format), priority);
        QCOMPARE(format.stringProperty(EditorAttribute::TaskPriority), priority);
        // Of the 18 in height, 16 stand above the baseline and 2 below.
        QCOMPARE(handler.intrinsicSize(nullptr, 0, format), QSizeF(pill.size.width(), 16));
        QCOMPARE(handler.render(format).size(), pill.size.toSize());
    }

    // Expected values assume the fixed day 2025-03-10 from datePill(). Differences of 0 and 1 day
    // have their own words, 2 to 7 days are blue, and from 8 days on the label turns grey.
    void datePill_data()
    {
        QTest::addColumn<std::optional<QString>>("date");
        QTest::addColumn<bool>("completed");
        QTest::addColumn<QString>("text");
        QTest::addColumn<Color>("color");
        QTest::newRow("overdue") << std::optional<QString>("2025-03-09") << false << "Overdue" << Color::SystemRed;
        QTest::newRow("long overdue") << std::optional<QString>("2020-01-01") << false << "Overdue" << Color::SystemRed;
        QTest::newRow("today") << std::optional<QString>("2025-03-10") << false << "Today" << Color::SystemOrange;
        QTest::newRow("tomorrow") << std::optional<QString>("2025-03-11") << false << "Tomorrow" << Color::SystemYellow;
        QTest::newRow("in two days") << std::optional<QString>("2025-03-12") << false << "12 Mar" << Color::SystemBlue;
        QTest::newRow("seven days ahead")
            << std::optional<QString>("2025-03-17") << false << "17 Mar" << Color::SystemBlue;
        QTest::newRow("eight days ahead")
            << std::optional<QString>("2025-03-18") << false << "18 Mar" << Color::SecondaryLabel;
        QTest::newRow("words") << std::optional<QString>("someday") << false << "someday" << Color::SecondaryLabel;
        // 30 February has the shape of a date but does not exist, so the text is shown as written,
        // just like "someday".
        QTest::newRow("impossible date") << std::optional<QString>("2025-02-30") << false << "2025-02-30"
                                         << Color::SecondaryLabel;
        // Completion changes the colour only; the wording stays "Overdue".
        QTest::newRow("done overdue") << std::optional<QString>("2025-03-01") << true << "Overdue"
                                      << Color::TertiaryLabel;
    }
    void datePill()
    {
        QFETCH(std::optional<QString>, date);
        QFETCH(bool, completed);
        QFETCH(QString, text);
        QFETCH(Color, color);
        const QDate today(2025, 3, 10);
        const TaskPillAppearance pill = TaskDatePillAttachment::appearance(date, completed, today);
        QCOMPARE(pill.text, text);
        QCOMPARE(pill.textColor, styleColor(color));
        // The icon takes the left side: text starts at 20 and 8 remain on its right, together 28.
        QCOMPARE(pill.size, QSizeF(TaskPillAppearance::textWidth(text) + 28, 18));
        QCOMPARE(pill.textX, 20.0);
        QCOMPARE(pill.iconOpacity, completed ? 0.4 : 0.8);
        QVERIFY(qAbs(pill.fillColor.alphaF() - pill.textColor.alphaF() * 0.1) < 0.01);

        TaskDatePillAttachment handler;
        // The reference day goes into the format, because size() and intrinsicSize() below receive
        // nothing but the format and must arrive at the same text width.
        const QTextCharFormat format = TaskDatePillAttachment::format(date, completed, today);
        QCOMPARE(TaskDatePillAttachment::dateString(format), date);
        QCOMPARE(handler.size(format), pill.size);
        QCOMPARE(handler.intrinsicSize(nullptr, 0, format), QSizeF(pill.size.width(), 16));
    }

    // Without a date, completion makes no difference: both passes expect the dimmed icon at 0.4
    // and the same grey fill. The width is a fixed 22, not the 28 of padding used around text.
    void datePillWithoutDateIsTheIconAlone()
    {
        for (bool completed : {false, true}) {
            const TaskPillAppearance pill =
                TaskDatePillAttachment::appearance(std::nullopt, completed, QDate(2025, 3, 10));
            QCOMPARE(pill.size, QSizeF(22, 18));
            QVERIFY(pill.text.isEmpty());
            QVERIFY(pill.showsIcon);
            QCOMPARE(pill.iconOpacity, 0.4);
            QCOMPARE(pill.fillColor.rgb(), styleColor(Color::SecondaryLabel).rgb());
        }
        const QTextCharFormat format = TaskDatePillAttachment::format(std::nullopt, false);
        // The absent date is stored as an explicit word, which differs from the empty string that
        // stringProperty() returns when a property was not set at all.
        QCOMPARE(format.stringProperty(EditorAttribute::TaskDueDate), QStringLiteral("__none__"));
    }

    // A pill made on the 10th for the 11th says "Tomorrow", and keeps that width whatever day the
    // test runs on. A handler that asked the clock instead would measure another word.
    void datePillKeepsTheDayItWasMadeOn()
    {
        TaskDatePillAttachment handler;
        const QTextCharFormat madeYesterday =
            TaskDatePillAttachment::format(QStringLiteral("2025-03-11"), false, QDate(2025, 3, 10));
        const TaskPillAppearance pill =
            TaskDatePillAttachment::appearance(QStringLiteral("2025-03-11"), false, QDate(2025, 3, 10));
        QCOMPARE(pill.text, QStringLiteral("Tomorrow"));
        QCOMPARE(handler.size(madeYesterday), pill.size);
    }

    void dayAndMonthFollowTheLocale()
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        // Five days ahead falls in the range that shows day and month, so the order of the two is
        // visible in the text.
        const TaskPillAppearance pill =
            TaskDatePillAttachment::appearance(QStringLiteral("2025-03-15"), false, QDate(2025, 3, 10));
        // Restored before the comparison, since a failing QCOMPARE returns at once and would leave
        // the American locale to the tests after it.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
        QCOMPARE(pill.text, QStringLiteral("Mar 15"));
    }

    void darkAppearanceColours()
    {
        EditorStyle::shared().setDark(true);
        const TaskPillAppearance pill = TaskPriorityPillAttachment::appearance("high", false);
        // The pill keeps the colour it was given in dark mode, so the mode can be reset before
        // comparing. A failure then cannot leak dark mode into later tests.
        EditorStyle::shared().setDark(false);
        QCOMPARE(pill.textColor, QColor(0xFF, 0x45, 0x3A));
        QCOMPARE(TaskPriorityPillAttachment::appearance("high", false).textColor, QColor(0xFF, 0x3B, 0x30));
    }

    // The offsets are the parts below the baseline: 20 - 17 for the checkbox and 18 - 16 for
    // either pill.
    void objectsSitBelowTheBaselineInALaidOutLine_data()
    {
        QTest::addColumn<int>("objectType");
        QTest::addColumn<qreal>("offset");
        QTest::newRow("checkbox") << int(EditorAttribute::CheckboxObject) << 3.0;
        QTest::newRow("priority pill") << int(EditorAttribute::PriorityPillObject) << 2.0;
        QTest::newRow("date pill") << int(EditorAttribute::DatePillObject) << 2.0;
    }
    void objectsSitBelowTheBaselineInALaidOutLine()
    {
        QFETCH(int, objectType);
        QFETCH(qreal, offset);
        // The "intro" line puts the objects in the second block, so block-relative and document
        // positions differ, and leaves position 0 as plain text for the empty-rectangle check at
        // the end.
        const auto document = read("intro\n- [ ] Buy milk @p(high) @due(2025-01-01)");
        EditorObjectHandlers *handlers = EditorObjectHandlers::install(document.get());
        // Installing twice on one document must hand back the existing handlers, not a second set.
        QCOMPARE(EditorObjectHandlers::install(document.get()), handlers);
        document->setTextWidth(600);

        int position = -1;
        for (int candidate : handlers->objectPositions()) {
            // formatAt() is given an offset within the block, so the block's start is subtracted
            // from the document position.
            if (formatAt(document->findBlock(candidate), candidate - document->findBlock(candidate).position())
                    .objectType()
                == objectType)
                position = candidate;
        }
        QVERIFY(position >= 0);
        const QTextCharFormat format =
            formatAt(document->findBlock(position), position - document->findBlock(position).position());
        const QRectF rect = handlers->objectRect(position);
        // The rectangle has the full size, including the part below the baseline, not the reduced
        // intrinsic height.
        QCOMPARE(rect.size(), handlers->handler(objectType)->size(format));
        QCOMPARE(rect.bottom() - baselineAt(document.get(), position), offset);
        QVERIFY(rect.left() >= 0);
        QVERIFY(handlers->objectRect(0).isEmpty());
    }

    void checkboxIsDrawnWhereItsRectangleIs()
    {
        const auto document = read("- [x] Done");
        EditorObjectHandlers *handlers = EditorObjectHandlers::install(document.get());
        document->setTextWidth(400);
        const QRectF rect = handlers->objectRect(0);
        QImage page(400, 100, QImage::Format_ARGB32_Premultiplied);
        page.fill(Qt::transparent);
        QPainter painter(&page);
        document->documentLayout()->draw(&painter, QAbstractTextDocumentLayout::PaintContext());
        painter.end();
        const QRgb green = styleColor(Color::SystemGreen).rgb();
        // Five pixels in from the corner is inside the disc. Alpha is forced to opaque on both
        // sides so that only the colour is compared.
        QCOMPARE(page.pixel((rect.topLeft() + QPointF(5, 5)).toPoint()) | 0xFF000000, green | 0xFF000000);
        // The disc's lowest part lies below the baseline, inside the hit
        // rectangle: the first pixel row wholly below the baseline, wherever
        // the font puts it, is green at the disc's middle (its edge may be
        // smoothed there, so the colour is compared without its coverage).
        const int belowBaseline = int(std::ceil(baselineAt(document.get(), 0)));
        // With a baseline at 15.3, for example, the row is 16 and its lower edge 17 must still lie
        // within the rectangle.
        QVERIFY(belowBaseline + 1 <= rect.bottom());
        // The page stores premultiplied colours, so a partly covered pixel looks darker than it
        // is. Dividing by its alpha gives the plain green back, apart from rounding, which the
        // tolerance of 8 absorbs.
        const QRgb below = qUnpremultiply(page.pixel(qRound(rect.center().x()), belowBaseline));
        QVERIFY(qAlpha(below) > 0);
        QVERIFY2(qAbs(qRed(below) - qRed(green)) <= 8 && qAbs(qGreen(below) - qGreen(green)) <= 8
                     && qAbs(qBlue(below) - qBlue(green)) <= 8,
                 qPrintable(QColor::fromRgba(below).name(QColor::HexArgb)));
        // Nothing may be painted above the rectangle, which would show if the box were drawn too
        // high.
        QCOMPARE(qAlpha(page.pixel(QPointF(rect.center().x(), rect.top() - 2).toPoint())), 0);
    }

private:
    // Lives as long as the test object, so the directory named in the environment exists during
    // all tests and is removed afterwards.
    QTemporaryDir m_home;
};

// Q_OBJECT stands in a .cpp file here, so the moc output has to be included below for the class to
// link.
QTEST_MAIN(TestTaskPills)
#include "tst_taskpills.moc"
