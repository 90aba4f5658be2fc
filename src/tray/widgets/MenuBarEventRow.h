#pragma once

#include "HoverRow.h"
#include "model/CalendarEvent.h"

#include <QPointer>

class QToolButton;

// Today's event in the panel: a green bar while it runs (blue otherwise), its
// title and time range, and a transcribe button when it has a meeting link.
// A click on the row opens the event's note.
class MenuBarEventRow : public HoverRow
{
    Q_OBJECT

public:
    explicit MenuBarEventRow(CalendarEvent *event, QWidget *parent = nullptr);

    CalendarEvent *event() const { return m_event; }
    QToolButton *transcribeButton() const { return m_transcribe; }

Q_SIGNALS:
    void transcribeRequested();

protected:
    using QWidget::event;

private:
    QPointer<CalendarEvent> m_event;
    QToolButton *m_transcribe = nullptr;
};
