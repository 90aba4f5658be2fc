/*
 * Wraps a calendar widget so that a click on a day becomes a full date and no part of it holds the
 * focus. Clicks go through pick(), which stores the date, redraws the calendar and then emits
 * datePicked(); outside writes enter through setSelection(), which emits nothing. Both end by
 * giving up the window's focus.
 */
#include "FocuslessGraphicalDatePicker.h"

#include <QCalendarWidget>
#include <QEvent>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>

namespace {

// The year button of the calendar's navigation bar turns into a text field
// when clicked; the picker offers no text field.
const QString kYearButton = QStringLiteral("qt_calendar_yearbutton");

} // namespace

FocuslessGraphicalDatePicker::FocuslessGraphicalDatePicker(QWidget *parent)
    : QWidget(parent), m_calendar(new QCalendarWidget(this)), m_date(Date::now())
{
    m_calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    m_calendar->setGridVisible(false);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_calendar);
    keepWithoutFocus(this);
    showDate();
    connect(m_calendar, &QCalendarWidget::clicked, this, &FocuslessGraphicalDatePicker::pick);
}

void FocuslessGraphicalDatePicker::keepWithoutFocus(QWidget *widget)
{
    widget->setFocusPolicy(Qt::NoFocus);
    widget->setAttribute(Qt::WA_MacShowFocusRect, false);
    if (widget->objectName() == kYearButton)
        widget->installEventFilter(this);
    for (QWidget *child : widget->findChildren<QWidget *>())
        keepWithoutFocus(child);
}

bool FocuslessGraphicalDatePicker::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    // Returning true swallows the event, so the year button never sees the click that would open
    // its text field.
    case QEvent::MouseButtonDblClick: return watched->objectName() == kYearButton;
    default: return QWidget::eventFilter(watched, event);
    }
}

void FocuslessGraphicalDatePicker::setSelection(const Date &date)
{
    // A write 0.4 seconds from the shown date is dropped and m_date stays as it was; one 0.6
    // seconds away replaces it.
    if (std::abs(date.timeIntervalSince(m_date)) > kSameDateTolerance) {
        m_date = date;
        showDate();
    }
    // Whatever took the focus while the popover was set up gives it back.
    QTimer::singleShot(0, this, &FocuslessGraphicalDatePicker::giveUpFocus);
}

void FocuslessGraphicalDatePicker::pick(QDate day)
{
    if (!day.isValid())
        return;
    const QDateTime shown = m_date.toDateTime();
    QDateTime picked(day, shown.time());
    // A clock change can skip the shown time on the picked day; the day's first valid moment then
    // stands in.
    if (!picked.isValid())
        picked = day.startOfDay();
    // Stored before the signal goes out, so a listener that writes the same date back finds no
    // difference.
    m_date = Date::fromDateTime(picked);
    showDate();
    Q_EMIT datePicked(m_date);
    giveUpFocus();
}

void FocuslessGraphicalDatePicker::showDate()
{
    const QDate day = m_date.toDateTime().date();
    m_calendar->setSelectedDate(day);
    m_calendar->setCurrentPage(day.year(), day.month());
}

void FocuslessGraphicalDatePicker::giveUpFocus()
{
    if (QWidget *focused = window()->focusWidget())
        focused->clearFocus();
}
