#include "EditorFocuslessDatePicker.h"

EditorFocuslessDatePicker::EditorFocuslessDatePicker(QWidget *parent) : QCalendarWidget(parent)
{
    setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    setGridVisible(false);
    setFocusPolicy(Qt::NoFocus);
    const QList<QWidget *> parts = findChildren<QWidget *>();
    for (QWidget *part : parts)
        part->setFocusPolicy(Qt::NoFocus);
}
