#pragma once

#include <QDate>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

class EditorFocuslessDatePicker;
class QPushButton;

// The due-date popover of a task's date pill: a calendar, a "Today"
// button, a red "Remove date" button while the task has a date, and "OK"
// (also Return). A choice is reported once through onDateSelected (a date,
// or none to remove it), then the popover closes; a click outside closes it
// and reports nothing. It is a popup that takes no keyboard focus: no
// control shows a focus frame when it opens or after a click.
class TaskDatePickerViewController : public QWidget
{
    Q_OBJECT

public:
    using DateSelected = std::function<void(const std::optional<QDate> &)>;

    TaskDatePickerViewController(const std::optional<QDate> &currentDate, bool hasDate, DateSelected onDateSelected,
                                 QWidget *parent = nullptr);

    std::optional<QDate> currentDate() const { return m_currentDate; }
    bool hasDate() const { return m_hasDate; }
    EditorFocuslessDatePicker *datePicker() const { return m_datePicker; }
    QPushButton *todayButton() const { return m_todayButton; }
    QPushButton *removeButton() const { return m_removeButton; }
    QPushButton *confirmButton() const { return m_confirmButton; }

    // Opens the popover with its top left at a global position (just below the pill).
    void popUp(const QPoint &globalTopLeft);

public Q_SLOTS:
    void todayTapped();
    void removeTapped();
    void confirmTapped();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void report(const std::optional<QDate> &date);
    void layOut();

    std::optional<QDate> m_currentDate;
    bool m_hasDate;
    DateSelected m_onDateSelected;
    EditorFocuslessDatePicker *m_datePicker;
    QPushButton *m_todayButton;
    QPushButton *m_removeButton = nullptr;
    QPushButton *m_confirmButton;
    bool m_reported = false;
};
