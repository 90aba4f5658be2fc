/*
 * Builds a card listing the most urgent open tasks from the model's figures, with a button below
 * that leads to the task list. reload() takes the figures, compares a fingerprint of them with
 * what the card shows, and rebuilds the content when it differs. row() builds one line per task,
 * taking its colours from urgencyColor() and priorityColor(). A click on a check button writes
 * through ParsedTask::setCompleted and leaves the row itself as it is; the list changes with a
 * later reload().
 */
#include "PendingTasksWidget.h"

#include "DashboardStyle.h"
#include "TaskCheckButton.h"
#include "dashboard/DashboardModel.h"
#include "model/Note.h"
#include "platform/style/Symbols.h"
#include "shell/AppState.h"
#include "tasks/TaskDueDateLabel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

PendingTasksWidget::PendingTasksWidget(DashboardModel *model, ModelContext *context, AppState *appState,
                                       QWidget *parent)
    : DashboardCard(qtTrId("dashboard.tasks.title"), QStringLiteral("checklist"), parent), m_model(model),
      m_context(context), m_appState(appState)
{
    // Fills the card at once; the model must therefore be able to give its figures when the widget
    // is made.
    reload();
}

QColor PendingTasksWidget::priorityColor(TaskPriority priority)
{
    switch (priority) {
    case TaskPriority::High: return NamedColors::color(NamedColor::SystemRed);
    case TaskPriority::Medium: return NamedColors::color(NamedColor::SystemOrange);
    case TaskPriority::Low: return NamedColors::color(NamedColor::SystemBlue);
    case TaskPriority::None: break;
    }
    return NamedColors::color(NamedColor::SecondaryLabel);
}

// The date goes before the priority: a high-priority task due today is orange, not red. The
// priority decides for undated tasks, so an undated medium one is orange too.
QColor PendingTasksWidget::urgencyColor(const ParsedTask &task, const DateUrgencyRater &rater)
{
    switch (rater.urgencyOfDay(task.dueDay())) {
    case DateUrgency::Overdue: return NamedColors::color(NamedColor::SystemRed);
    case DateUrgency::Today: return NamedColors::color(NamedColor::SystemOrange);
    case DateUrgency::NoDate: return priorityColor(task.priority());
    default: return NamedColors::color(NamedColor::SystemBlue);
    }
}

// Cheap to call when nothing has changed: the fingerprint check comes before any widget is
// touched.
void PendingTasksWidget::reload()
{
    const DashboardFigures &figures = m_model->figures();
    // first() must not be asked for more than the list holds, hence the qMin: 12 urgent tasks give
    // 9 rows, 4 give 4.
    const QList<DashboardTask> shown = figures.urgentTasks.first(qMin<qsizetype>(kShown, figures.urgentTasks.size()));
    // The day is part of the fingerprint because urgency colours and due labels depend on it: the
    // same tasks must be drawn again after midnight.
    QString fingerprint = figures.now.date().toString(Qt::ISODate);
    for (const DashboardTask &task : shown)
        fingerprint += u'|' + task.task.id() + u'|' + task.task.text().toString() + u'|' + task.note->title();
    if (!showsOtherThan(fingerprint))
        return;
    clearContent();
    contentLayout()->setSpacing(8);
    // Rated against the day of the figures, not a fresh clock reading, so the rows agree with the
    // fingerprint.
    const DateUrgencyRater rater(figures.now.date());
    // With no tasks a seal and a line of text take the place of the rows; the loop below then adds
    // nothing, and the "view all" button still follows.
    if (shown.isEmpty()) {
        auto *empty = new QWidget(content());
        empty->setObjectName(QStringLiteral("allDone"));
        auto *layout = new QVBoxLayout(empty);
        layout->setContentsMargins(0, 12, 0, 12);
        layout->setSpacing(8);
        layout->addWidget(DashboardStyle::symbol(QStringLiteral("checkmark.seal.fill"), 28,
                                                 NamedColors::color(NamedColor::SystemGreen), empty),
                          0, Qt::AlignHCenter);
        layout->addWidget(DashboardStyle::label(qtTrId("dashboard.tasks.allDone"),
                                                Fonts::textStyle(Fonts::TextStyle::Subheadline),
                                                NamedColor::SecondaryLabel, empty),
                          0, Qt::AlignHCenter);
        contentLayout()->addWidget(empty);
    }
    for (const DashboardTask &task : shown)
        contentLayout()->addWidget(row(task, rater));

    // Made anew with each rebuild, so a pointer got from viewAllButton() should not be kept across
    // reload().
    m_viewAll = new QPushButton(qtTrId("dashboard.tasks.viewAll"), content());
    m_viewAll->setObjectName(QStringLiteral("viewAllTasks"));
    m_viewAll->setFlat(true);
    m_viewAll->setCursor(Qt::PointingHandCursor);
    m_viewAll->setFont(Fonts::system(12, Fonts::Weight::Medium));
    m_viewAll->setIcon(Symbols::icon(QStringLiteral("arrow.right"), NamedColors::color(NamedColor::SystemBlue)));
    m_viewAll->setIconSize(QSize(10, 10));
    // A button draws its icon before its text; the reversed direction puts the arrow after it.
    m_viewAll->setLayoutDirection(Qt::RightToLeft);
    m_viewAll->setStyleSheet(QStringLiteral("QPushButton { color: %1; border: none; padding: 4px 0 0 0; }")
                                 .arg(NamedColors::color(NamedColor::SystemBlue).name()));
    connect(m_viewAll, &QPushButton::clicked, this, &PendingTasksWidget::viewAll);
    contentLayout()->addWidget(m_viewAll, 0, Qt::AlignLeft);
}

// Lays out check button, title above note title, priority dot and, for a dated task, the due
// label. The task's note must not be null, as its title is read here.
QWidget *PendingTasksWidget::row(const DashboardTask &task, const DateUrgencyRater &rater)
{
    auto *row = new QWidget(content());
    row->setObjectName(QStringLiteral("pendingTask"));
    row->setProperty("taskId", task.task.id());
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 4, 0, 4);
    layout->setSpacing(8);
    const QColor urgency = urgencyColor(task.task, rater);
    auto *check = new TaskCheckButton(urgency, row);
    check->setToolTip(qtTrId("dashboard.tasks.markDone"));
    // Copied for the click handler, which runs long after the reference to the model's task may
    // have ended.
    const ParsedTask parsed = task.task;
    // The note can be deleted while its row is still on screen; the guarded pointer then turns
    // null and the click does nothing.
    const QPointer<Note> note(task.note);
    connect(check, &TaskCheckButton::clicked, this, [this, parsed, note] {
        if (note)
            ParsedTask::setCompleted(true, parsed, note, m_context);
    });
    layout->addWidget(check);

    auto *texts = new QVBoxLayout;
    texts->setSpacing(1);
    QLabel *title = DashboardStyle::label(task.title, Fonts::system(13), NamedColor::Label, row);
    // Ignoring the label's own width keeps a long title from widening the card; the label takes
    // the space the stretch leaves it.
    title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    QLabel *noteTitle = DashboardStyle::label(task.note->title(), Fonts::system(10), NamedColor::TertiaryLabel, row);
    noteTitle->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    texts->addWidget(title);
    texts->addWidget(noteTitle);
    layout->addLayout(texts, 1);

    auto *dot = new QWidget(row);
    dot->setFixedSize(7, 7);
    dot->setAttribute(Qt::WA_StyledBackground);
    // A task without priority gets a transparent dot rather than none, so the same space is kept
    // in each row. The dot shows the priority even when the circle shows the date: high priority
    // due today is a red dot beside an orange circle.
    const QColor dotColor =
        task.task.priority() == TaskPriority::None ? QColor(Qt::transparent) : priorityColor(task.task.priority());
    dot->setStyleSheet(QStringLiteral("background-color: %1; border-radius: 3px;").arg(DashboardStyle::css(dotColor)));
    layout->addWidget(dot);
    if (const std::optional<Date> due = task.task.dueDate()) {
        QLabel *label = new QLabel(taskDueDateLabel(*due, rater), row);
        label->setTextFormat(Qt::PlainText);
        label->setObjectName(QStringLiteral("dueLabel"));
        label->setFont(Fonts::textStyle(Fonts::TextStyle::Caption2));
        QPalette palette = label->palette();
        // The due label has the colour of the check circle, both taken from the one urgency value.
        palette.setColor(QPalette::WindowText, urgency);
        label->setPalette(palette);
        layout->addWidget(label);
    }
    return row;
}

// Searches below the content recursively, since the buttons are children of the rows.
QList<TaskCheckButton *> PendingTasksWidget::checkButtons() const
{
    return content()->findChildren<TaskCheckButton *>();
}

void PendingTasksWidget::viewAll()
{
    // Clears the selected note before the sidebar moves to the tasks item.
    m_appState->selectNote(nullptr);
    m_appState->setSidebarSelection(AppState::SidebarItem::tasks());
}
