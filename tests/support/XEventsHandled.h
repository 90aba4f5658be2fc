#pragma once

#include "TestWaits.h"

#include <QEnterEvent>
#include <QProcess>
#include <QTest>
#include <QWidget>

// Waits until this process has had every event the X server sent it before this call, what its own requests
// made before did (a window shown, the focus asked for) included: the pointer, moved onto a small window made
// for this, enters it after them, for the server hands its events out in the order it makes them. X11 only,
// with xdotool; at must lie on no other window of the test's.
inline bool xEventsHandled(const QPoint &at)
{
    class Probe : public QWidget
    {
    public:
        Probe() : QWidget(nullptr, Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus)
        {
            setAttribute(Qt::WA_ShowWithoutActivating);
        }
        bool entered = false;

    protected:
        void enterEvent(QEnterEvent *) override { entered = true; }
    };
    Probe probe;
    probe.setGeometry(at.x(), at.y(), 40, 40);
    probe.show();
    if (!QTest::qWaitForWindowExposed(&probe, TestWaits::untilDoneMs()))
        return false;
    const QPoint outside = at - QPoint(10, 10);
    const QPoint inside = at + QPoint(20, 20);
    if (QProcess::execute(QStringLiteral("xdotool"),
                          {QStringLiteral("mousemove"), QString::number(outside.x()), QString::number(outside.y()),
                           QStringLiteral("mousemove"), QString::number(inside.x()), QString::number(inside.y())})
        != 0)
        return false;
    return TestWaits::until([&probe] { return probe.entered; });
}
