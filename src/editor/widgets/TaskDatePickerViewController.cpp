/*
 * Shows a calendar and its buttons in a popup and turns the first choice made there into one
 * callback. The button slots and the Return key all end in report, which hands on a date, or none
 * for removal, and then closes the popup. Escape closes it without passing through report, so the
 * callback is not called.
 */
#include "TaskDatePickerViewController.h"

#include "EditorFocuslessDatePicker.h"
#include "editor/EditorStyle.h"
#include "editor/EditorTexts.h"

#include <QKeyEvent>
#include <QPushButton>

namespace {

QPushButton *button(const QString &title, QWidget *parent)
{
    auto *button = new QPushButton(title, parent);
    button->setFocusPolicy(Qt::NoFocus);
    button->setAutoDefault(false);
    // No layout manages the buttons, so they get their size here. layOut counts on the height of
    // 28 when it places the row.
    button->resize(button->sizeHint().width(), 28);
    return button;
}

} // namespace

TaskDatePickerViewController::TaskDatePickerViewController(const std::optional<QDate> &currentDate, bool hasDate,
                                                           DateSelected onDateSelected, QWidget *parent)
    : QWidget(parent, Qt::Popup), m_currentDate(currentDate), m_hasDate(hasDate),
      m_onDateSelected(std::move(onDateSelected)), m_datePicker(new EditorFocuslessDatePicker(this)),
      m_todayButton(button(EditorTexts::today(), this)),
      m_confirmButton(button(EditorTexts::translated("action.ok", "OK"), this))
{
    // Closing deletes the popup, so it has to be created with new.
    setAttribute(Qt::WA_DeleteOnClose);
    setFocusPolicy(Qt::NoFocus);
    m_datePicker->setSelectedDate(currentDate.value_or(QDate::currentDate()));
    if (hasDate) {
        m_removeButton = button(EditorTexts::translated("tasks.removeDate", "Remove date"), this);
        QPalette palette = m_removeButton->palette();
        palette.setColor(QPalette::ButtonText, EditorStyle::shared().color(EditorStyle::Color::SystemRed));
        m_removeButton->setPalette(palette);
        connect(m_removeButton, &QPushButton::clicked, this, &TaskDatePickerViewController::removeTapped);
    }
    connect(m_todayButton, &QPushButton::clicked, this, &TaskDatePickerViewController::todayTapped);
    connect(m_confirmButton, &QPushButton::clicked, this, &TaskDatePickerViewController::confirmTapped);
    layOut();
}

// The calendar at (16, 8) and the buttons in a row 8 above the bottom edge,
// "OK" ending 16 before the right edge: (w + 32) by (h + 48) in all.
void TaskDatePickerViewController::layOut()
{
    const QSize picker = m_datePicker->sizeHint();
    const int width = picker.width() + 32;
    const int height = picker.height() + 48;
    m_datePicker->setGeometry(16, 8, picker.width(), picker.height());
    // For a calendar of 200 by 180 the popup is 232 by 228 and the row starts at 228 - 8 - 28 =
    // 192, 4 below the calendar's end at 188.
    const int buttonsTop = height - 8 - 28;
    m_todayButton->move(16, buttonsTop);
    // QRect::right() is left + width - 1, so the 1 reaches the true edge and the 6 is the gap.
    if (m_removeButton)
        m_removeButton->move(m_todayButton->geometry().right() + 1 + 6, buttonsTop);
    m_confirmButton->move(width - 16 - m_confirmButton->width(), buttonsTop);
    setFixedSize(width, height);
}

void TaskDatePickerViewController::popUp(const QPoint &globalTopLeft)
{
    move(globalTopLeft);
    show();
}

void TaskDatePickerViewController::todayTapped()
{
    report(QDate::currentDate());
}

void TaskDatePickerViewController::removeTapped()
{
    report(std::nullopt);
}

void TaskDatePickerViewController::confirmTapped()
{
    report(m_datePicker->selectedDate());
}

void TaskDatePickerViewController::report(const std::optional<QDate> &date)
{
    if (m_reported)
        return;
    // Set before the callback runs, so a second choice made from inside it is dropped.
    m_reported = true;
    if (m_onDateSelected)
        m_onDateSelected(date);
    close();
}

void TaskDatePickerViewController::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: confirmTapped(); return;
    case Qt::Key_Escape: close(); return;
    default: QWidget::keyPressEvent(event);
    }
}
