/*
 * Shows a calendar with two buttons in a popup and writes the chosen due date to the task's note.
 * Each showing loads the task's date into the calendar and starts a short timer; until it fires,
 * calendar picks change only the selection. A pick after that is saved and leaves the popover
 * open, while the two buttons save at once, whatever the timer's state, and close it.
 */
#include "TaskDatePopover.h"

#include "FocuslessGraphicalDatePicker.h"
#include "model/Note.h"
#include "platform/store/ModelContext.h"
#include "platform/style/Fonts.h"
#include "platform/style/NamedColors.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace {

constexpr qreal kButtonFontSize = 12;
constexpr int kSpacing = 8;

QPushButton *makeButton(const QString &text, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setFont(Fonts::system(kButtonFontSize));
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

} // namespace

TaskDatePopover::TaskDatePopover(const ParsedTask &task, Note *note, ModelContext *context, QWidget *parent)
    : QFrame(parent, Qt::Popup), m_task(task), m_note(note), m_context(context),
      m_picker(new FocuslessGraphicalDatePicker(this)), m_today(makeButton(qtTrId("tasks.date.today"), this)),
      m_removeDate(makeButton(qtTrId("tasks.removeDate"), this)), m_selectedDate(Date::now())
{
    // A click outside only closes the popover: a click on the date pill
    // that opened it must not open it again.
    setAttribute(Qt::WA_NoMouseReplay);
    setFrameShape(QFrame::StyledPanel);

    QPalette destructive = m_removeDate->palette();
    destructive.setColor(QPalette::ButtonText, NamedColors::color(NamedColor::SystemRed));
    m_removeDate->setPalette(destructive);

    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 0, 0, kSpacing);
    buttons->addStretch();
    buttons->addWidget(m_today);
    buttons->addWidget(m_removeDate);
    buttons->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(kSpacing);
    layout->addWidget(m_picker, 0, Qt::AlignHCenter);
    layout->addLayout(buttons);

    m_armTimer.setSingleShot(true);
    m_armTimer.setInterval(kArmDelay);
    connect(&m_armTimer, &QTimer::timeout, this, [this] { m_datePickerReady = true; });
    connect(m_picker, &FocuslessGraphicalDatePicker::datePicked, this, &TaskDatePopover::datePicked);
    connect(m_today, &QPushButton::clicked, this, &TaskDatePopover::chooseToday);
    connect(m_removeDate, &QPushButton::clicked, this, &TaskDatePopover::removeDate);
    setTask(task);
    m_picker->setSelection(m_selectedDate);
}

// Takes over the task for later writes and offers the remove button only if it has a due day. The
// calendar keeps its date until the next showing or setSelectedDate().
void TaskDatePopover::setTask(const ParsedTask &task)
{
    m_task = task;
    m_removeDate->setVisible(task.dueDay().has_value());
}

void TaskDatePopover::setSelectedDate(const Date &date)
{
    m_selectedDate = date;
    m_picker->setSelection(date);
}

void TaskDatePopover::armDatePicker()
{
    // A task without a due date starts at the current moment; nothing is written to the note here.
    setSelectedDate(m_task.dueDate().value_or(Date::now()));
    m_armTimer.start();
}

void TaskDatePopover::showEvent(QShowEvent *event)
{
    QFrame::showEvent(event);
    armDatePicker();
}

void TaskDatePopover::hideEvent(QHideEvent *event)
{
    // Stopping the timer keeps a popover closed before the delay ran out from becoming ready while
    // hidden. The next showing has to wait the full delay again.
    m_armTimer.stop();
    m_datePickerReady = false;
    QFrame::hideEvent(event);
}

void TaskDatePopover::datePicked(const Date &date)
{
    // The picker already shows this date, so writing it back falls within its tolerance and does
    // not move the calendar.
    setSelectedDate(date);
    if (m_datePickerReady && m_note)
        ParsedTask::setDueDate(date, m_task, m_note, m_context);
}

void TaskDatePopover::chooseToday()
{
    const Date now = Date::now();
    setSelectedDate(now);
    if (m_note)
        ParsedTask::setDueDate(now, m_task, m_note, m_context);
    close();
}

void TaskDatePopover::removeDate()
{
    if (m_note)
        ParsedTask::setDueDate(std::nullopt, m_task, m_note, m_context);
    close();
}

void TaskDatePopover::popUp(const QRect &anchor)
{
    // The size must be settled first, since the placement below uses width() and height().
    adjustSize();
    QPoint position(anchor.center().x() - width() / 2, anchor.bottom() + 4);
    if (const QScreen *screen = QGuiApplication::screenAt(anchor.center())) {
        const QRect available = screen->availableGeometry();
        // Too little room below the anchor puts the popover above it, with the same gap of 4.
        if (position.y() + height() > available.bottom())
            position.setY(anchor.top() - 4 - height());
        // With a left edge of 0, a right edge of 1439 and a width of 240, an x of 1300 becomes
        // 1199. The qMax keeps the upper bound from falling below the lower one when the popover
        // is wider than the screen.
        position.setX(qBound(available.left(), position.x(), qMax(available.left(), available.right() - width())));
        position.setY(qMax(available.top(), position.y()));
    }
    move(position);
    show();
}
