#pragma once

#include <QCalendarWidget>

// The due-date popover's calendar: a month grid that never takes the
// keyboard focus, so it never shows a focus frame, also after a click.
class EditorFocuslessDatePicker : public QCalendarWidget
{
    Q_OBJECT

public:
    explicit EditorFocuslessDatePicker(QWidget *parent = nullptr);
};
