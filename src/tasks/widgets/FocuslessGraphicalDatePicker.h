#pragma once

#include "platform/store/Date.h"

#include <QWidget>

class QCalendarWidget;

// A month calendar in which one click picks a day. It never takes the
// keyboard focus and never draws a focus frame, so that it sits quietly in a
// small popover; it shows no time and no text field. A picked day keeps the
// time of day of the date shown before.
//
// The date bound to it from outside is written back with setSelection()
// while the user clicks: a write within half a second of the date shown
// leaves the calendar alone, so that echoing a pick back never disturbs it.
class FocuslessGraphicalDatePicker : public QWidget
{
    Q_OBJECT

public:
    // How close an outside write may come to the shown date and be ignored.
    static constexpr double kSameDateTolerance = 0.5; // seconds

    explicit FocuslessGraphicalDatePicker(QWidget *parent = nullptr);

    // The date shown (and last picked).
    Date date() const { return m_date; }
    // An outside write of the bound date: the calendar moves to it unless
    // it lies within half a second of the date shown.
    void setSelection(const Date &date);

    // Picks a day as a click on it does.
    void pick(QDate day);

    QCalendarWidget *calendar() const { return m_calendar; }

Q_SIGNALS:
    // After each day the user picks, with the picker's new date.
    void datePicked(const Date &date);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showDate();
    void giveUpFocus();
    void keepWithoutFocus(QWidget *widget);

    QCalendarWidget *m_calendar;
    Date m_date;
};
