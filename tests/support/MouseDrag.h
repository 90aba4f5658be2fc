#pragma once

#include <QApplication>
#include <QPoint>
#include <QTest>
#include <QTimer>
#include <QWidget>

// A drag and drop with the mouse over a real X server: pressed at press, moved past the drag distance, then to
// drop and released there. Qt's drag runs an event loop of its own from the move that starts it: the pointer's
// way to the drop and the release reach it there, through the drag's own watch on the application's events.
// True once the release was sent.
inline bool dragWithMouse(QWidget *widget, QPoint press, QPoint drop)
{
    QTest::mousePress(widget, Qt::LeftButton, {}, press);
    bool released = false;
    QTimer::singleShot(0, widget, [&] {
        QTest::mouseMove(widget, (press + drop) / 2);
        QTest::mouseMove(widget, drop);
        QTest::mouseRelease(widget, Qt::LeftButton, {}, drop);
        released = true;
    });
    QTest::mouseMove(widget, press + QPoint(QApplication::startDragDistance() + 4, 0));
    return released;
}
