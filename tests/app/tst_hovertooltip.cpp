#include "shell/widgets/HoverTooltip.h"
#include "shell/widgets/HoverTooltipBubble.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <climits>

// Quillet's hover bubble under the offscreen platform: its size, its place
// above the anchor, the switch, the focus, and what hides it.
class TestHoverTooltip : public QObject
{
    Q_OBJECT

private:
    struct Window
    {
        QWidget window;
        QLineEdit *field = new QLineEdit(&window);
        QPushButton *button = new QPushButton(QStringLiteral("+"), &window);
        Window()
        {
            auto *layout = new QVBoxLayout(&window);
            layout->setContentsMargins(200, 200, 200, 200);
            layout->addWidget(field);
            layout->addWidget(button);
            window.move(100, 100);
            window.show();
            window.activateWindow();
            field->setFocus();
        }
    };

    static void enter(QWidget *widget)
    {
        QEnterEvent event(QPointF(2, 2), widget->mapTo(widget->window(), QPointF(2, 2)),
                          widget->mapToGlobal(QPointF(2, 2)));
        QApplication::sendEvent(widget, &event);
    }
    static void leave(QWidget *widget)
    {
        QEvent event(QEvent::Leave);
        QApplication::sendEvent(widget, &event);
    }
    // The text's measured size, independently of the bubble.
    static QSize measured(const QString &text)
    {
        const QFontMetricsF metrics(HoverTooltipBubble::textFont());
        const QRectF bounds = metrics.boundingRect(QRectF(0, 0, 300, INT_MAX), Qt::TextWordWrap, text);
        return QSize(qCeil(bounds.width()), qCeil(bounds.height()));
    }

private Q_SLOTS:
    void sizeFollowsTheText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("short") << QStringLiteral("New note");
        QTest::newRow("wrapping") << QStringLiteral(
            "Start recording a meeting: the microphone and the computer's sound are transcribed into a new note "
            "that opens at once, with speakers told apart");
    }
    void sizeFollowsTheText()
    {
        QFETCH(QString, text);
        const QSize textSize = measured(text);
        const QSize bubble = HoverTooltipBubble::bubbleSize(text);
        QCOMPARE(bubble.width(), textSize.width() + 28);
        QCOMPARE(bubble.height(), textSize.height() + 16 + 7);
        QVERIFY(bubble.width() <= 328);
        const int lineHeight = qCeil(QFontMetricsF(HoverTooltipBubble::textFont()).height());
        if (text.size() > 60)
            QVERIFY2(textSize.height() >= 2 * lineHeight - 1, "a long text wraps");
        else
            QCOMPARE(textSize.height(), lineHeight);
    }

    void showsCentredAboveTheAnchor()
    {
        Window w;
        QVERIFY(QTest::qWaitForWindowExposed(&w.window, TestWaits::untilDoneMs()));
        HoverTooltip *tooltip = HoverTooltip::attach(w.button, QStringLiteral("New note"));
        enter(w.button);
        HoverTooltipBubble *bubble = tooltip->bubble();
        QVERIFY(bubble);
        QVERIFY(bubble->isVisible());
        const QRect anchor(w.button->mapToGlobal(QPoint(0, 0)), w.button->size());
        const QRect frame = bubble->geometry();
        QCOMPARE(frame.size(), HoverTooltipBubble::bubbleSize(QStringLiteral("New note")));
        QVERIFY(qAbs(frame.center().x() - anchor.center().x()) <= 1);
        QCOMPARE(frame.bottom() + 1 + HoverTooltipBubble::kGap, anchor.top());
        const Qt::WindowFlags flags = bubble->windowFlags();
        QVERIFY(flags.testFlag(Qt::ToolTip));
        QVERIFY(flags.testFlag(Qt::FramelessWindowHint));
        QVERIFY(flags.testFlag(Qt::WindowTransparentForInput));
        QVERIFY(flags.testFlag(Qt::WindowDoesNotAcceptFocus));
        QVERIFY(bubble->testAttribute(Qt::WA_ShowWithoutActivating));
        QVERIFY(bubble->testAttribute(Qt::WA_TranslucentBackground));
        // It fades in.
        QTRY_COMPARE(bubble->opacity(), 1.0);

        QPointer<HoverTooltipBubble> shown(bubble);
        leave(w.button);
        QVERIFY(!tooltip->bubble());
        QTRY_VERIFY(shown.isNull());
    }

    void disabledShowsNothing()
    {
        Window w;
        QVERIFY(QTest::qWaitForWindowExposed(&w.window, TestWaits::untilDoneMs()));
        HoverTooltip *tooltip = HoverTooltip::attach(w.button, QStringLiteral("Record"), false);
        enter(w.button);
        QVERIFY(!tooltip->bubble());

        // Switching off hides a bubble that shows, and the next entry shows nothing.
        tooltip->setEnabled(true);
        enter(w.button);
        QVERIFY(tooltip->bubble());
        HoverTooltip::attach(w.button, QStringLiteral("Record"), false);
        QVERIFY(!tooltip->bubble());
        enter(w.button);
        QVERIFY(!tooltip->bubble());
    }

    void focusStaysWhereItWas()
    {
        Window w;
        QVERIFY(QTest::qWaitForWindowExposed(&w.window, TestWaits::untilDoneMs()));
        QTRY_COMPARE(QApplication::focusWidget(), w.field);
        QWidget *activeBefore = QApplication::activeWindow();
        HoverTooltip *tooltip = HoverTooltip::attach(w.button, QStringLiteral("New note"));
        enter(w.button);
        QVERIFY(tooltip->bubble());
        // The window system has shown the bubble: whatever showing it does to the active window has been done.
        QVERIFY(QTest::qWaitForWindowExposed(tooltip->bubble(), TestWaits::untilDoneMs()));
        QCOMPARE(QApplication::focusWidget(), w.field);
        QCOMPARE(QApplication::activeWindow(), activeBefore);
    }

    void hidingOrDeletingTheAnchorHidesTheBubble()
    {
        Window w;
        QVERIFY(QTest::qWaitForWindowExposed(&w.window, TestWaits::untilDoneMs()));
        HoverTooltip *tooltip = HoverTooltip::attach(w.button, QStringLiteral("New note"));
        enter(w.button);
        QPointer<HoverTooltipBubble> bubble(tooltip->bubble());
        QVERIFY(bubble);
        w.button->hide();
        QVERIFY(!tooltip->bubble());
        QTRY_VERIFY(bubble.isNull());

        w.button->show();
        enter(w.button);
        bubble = tooltip->bubble();
        QVERIFY(bubble);
        delete w.button;
        QVERIFY(bubble.isNull());
    }

    void attachingTwiceKeepsOneTooltip()
    {
        QPushButton button;
        HoverTooltip *first = HoverTooltip::attach(&button, QStringLiteral("One"));
        HoverTooltip *second = HoverTooltip::attach(&button, QStringLiteral("Two"));
        QCOMPARE(first, second);
        QCOMPARE(HoverTooltip::of(&button)->text(), QStringLiteral("Two"));
    }
};

QTEST_MAIN(TestHoverTooltip)
#include "tst_hovertooltip.moc"
