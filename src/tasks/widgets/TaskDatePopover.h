#pragma once

#include "model/Note.h"
#include "platform/store/Date.h"
#include "platform/store/ModelContext.h"
#include "tasks/ParsedTask.h"

#include <QFrame>
#include <QPointer>
#include <QTimer>
#include <chrono>

class FocuslessGraphicalDatePicker;
class QPushButton;

// The due-date popover of a task row: a month calendar whose picks are
// written to the task's line at once (the popover stays open), a button
// that sets the due date to today and one that removes it (both close the
// popover). While the calendar is being set up, in its first tenth of a
// second on screen, nothing it reports is written. A click outside closes
// the popover.
class TaskDatePopover : public QFrame
{
    Q_OBJECT

public:
    // How long after the calendar comes on screen its picks start to count.
    static constexpr std::chrono::milliseconds kArmDelay{100};

    TaskDatePopover(const ParsedTask &task, Note *note, ModelContext *context, QWidget *parent = nullptr);

    const ParsedTask &task() const { return m_task; }
    Note *note() const { return m_note; }
    // The row was rebuilt from the note's new content: later writes use the
    // new task.
    void setTask(const ParsedTask &task);

    // The date bound to the calendar.
    Date selectedDate() const { return m_selectedDate; }
    // Whether the calendar's picks are written to the task.
    bool isDatePickerReady() const { return m_datePickerReady; }

    FocuslessGraphicalDatePicker *datePicker() const { return m_picker; }
    QPushButton *todayButton() const { return m_today; }
    // Shown only while the task has a due date.
    QPushButton *removeDateButton() const { return m_removeDate; }

    // Run when the calendar comes on screen: shows the task's due date (or
    // now, for a task without one) and lets picks through after kArmDelay.
    void armDatePicker();

    // Shows the popover below a rectangle given in global coordinates.
    void popUp(const QRect &anchor);

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void setSelectedDate(const Date &date);
    void datePicked(const Date &date);
    void chooseToday();
    void removeDate();

    ParsedTask m_task;
    QPointer<Note> m_note;
    QPointer<ModelContext> m_context;
    FocuslessGraphicalDatePicker *m_picker;
    QPushButton *m_today;
    QPushButton *m_removeDate;
    Date m_selectedDate;
    bool m_datePickerReady = false;
    QTimer m_armTimer;
};
