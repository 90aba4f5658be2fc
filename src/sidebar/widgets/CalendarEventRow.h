#pragma once

#include "model/CalendarEvent.h"

#include <QAbstractButton>
#include <QPointer>
#include <functional>

// One calendar event in the sidebar's events panel: a bar in the event's
// accent colour (over, running, to come), the title, the time range with a
// mark when a note is linked, and a camera mark when the event has a meeting
// link. The whole row is one button; the colours compare with the time at
// which the row is drawn.
class CalendarEventRow : public QAbstractButton
{
    Q_OBJECT

public:
    // onTap runs on a click; without it a click does nothing.
    explicit CalendarEventRow(CalendarEvent *event, std::function<void()> onTap = {}, QWidget *parent = nullptr);

    CalendarEvent *event() const { return m_event; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    using QWidget::event;
    void paintEvent(QPaintEvent *event) override;

private:
    QPointer<CalendarEvent> m_event;
    std::function<void()> m_onTap;
};
