/*
 * Connects AllTasks, which holds the filter, sort mode, collapsed notes and snapshot, to the
 * header, two lists and an empty state. Clicks in the header or on a row go to AllTasks, to the
 * note's line or to the app state; the widgets then follow through the signals of AllTasks. Each
 * new snapshot passes through applySnapshot, which sets the scroll mode, fills the model of the
 * current layout, restores the expansion after a reset, picks the visible page and updates an open
 * date popover. Tasks are looked up again by note id and line index whenever time may have passed
 * since the click.
 */
#include "TasksFullView.h"

#include "TaskDatePopover.h"
#include "TaskListDelegate.h"
#include "TaskListView.h"
#include "TaskPriorityMenu.h"
#include "TasksHeader.h"
#include "model/Note.h"
#include "platform/style/Appearance.h"
#include "platform/style/NamedColors.h"
#include "shell/AppState.h"
#include "shell/widgets/ContentUnavailableView.h"
#include "tasks/FlatTasksModel.h"
#include "tasks/TaskGroupsModel.h"

#include <QEasingCurve>
#include <QFrame>
#include <QPropertyAnimation>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTreeView>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <utility>

namespace {

constexpr int kChevronTurnMs = 150;
// Scrolling by pixels needs the height of every row, and a row's height
// depends on its title: beyond this many rows the lists scroll by rows,
// which measures only the rows on screen.
constexpr int kPixelScrollingRowLimit = 2000;
constexpr int kScrollMs = 300;

QString emptyDescription(TaskFilter filter)
{
    switch (filter) {
    case TaskFilter::All: return qtTrId("tasks.noNotesWithTasks");
    case TaskFilter::Pending: return qtTrId("tasks.noPending");
    case TaskFilter::Completed: return qtTrId("tasks.noCompleted");
    }
    return qtTrId("tasks.noNotesWithTasks");
}

} // namespace

// Members are initialised in the order of their declaration, and this list relies on it: m_stack
// has to exist before the lists that take it as parent, and each list before its delegate.
TasksFullView::TasksFullView(ModelContext *context, AppState *appState, QWidget *parent)
    : QWidget(parent), m_appState(appState), m_tasks(new AllTasks(context, this)), m_header(new TasksHeader(this)),
      m_stack(new QStackedWidget(this)), m_groupedList(new TaskListView(m_stack)),
      m_groupedDelegate(new TaskListDelegate(m_groupedList)), m_flatList(new TaskListView(m_stack)),
      m_flatDelegate(new TaskListDelegate(m_flatList)), m_emptyState(new ContentUnavailableView(m_stack)),
      m_groupsModel(new TaskGroupsModel(this)), m_flatModel(new FlatTasksModel(this))
{
    setWindowTitle(qtTrId("tasks.title"));
    m_groupedList->setItemDelegate(m_groupedDelegate);
    m_groupedList->setModel(m_groupsModel);
    // The delegate asks for the angle through this callback, so a turning chevron needs no data in
    // the model.
    m_groupedDelegate->setChevronAngle([this](const QModelIndex &group) { return chevronAngle(group); });
    m_flatList->setItemDelegate(m_flatDelegate);
    m_flatList->setModel(m_flatModel);
    m_stack->addWidget(m_groupedList);
    m_stack->addWidget(m_flatList);
    m_stack->addWidget(m_emptyState);

    auto *divider = new QWidget(this);
    divider->setFixedHeight(1);
    divider->setAutoFillBackground(true);
    const auto paintDivider = [divider] {
        QPalette palette = divider->palette();
        palette.setColor(QPalette::Window, NamedColors::color(NamedColor::Separator));
        divider->setPalette(palette);
    };
    paintDivider();
    // The palette holds a fixed colour, so it is set again when the scheme changes. With the
    // divider as context, the connection ends when the divider is destroyed.
    connect(&Appearance::shared(), &Appearance::schemeChanged, divider, paintDivider);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_header);
    layout->addWidget(divider);
    layout->addWidget(m_stack, 1);

    connect(m_header, &TasksHeader::filterChosen, this, [this](TaskFilter filter) {
        m_tasks->setFilter(filter);
        m_tasks->refresh();
    });
    connect(m_header, &TasksHeader::sortModeChosen, this, [this](TaskSortMode mode) {
        m_tasks->setSortMode(mode);
        m_tasks->refresh();
    });
    // The header is set from what AllTasks holds, not from the click itself, so both show the same
    // filter and sort mode.
    connect(m_tasks, &AllTasks::filterChanged, this, [this] { m_header->setFilter(m_tasks->filter()); });
    connect(m_tasks, &AllTasks::sortModeChanged, this, [this] { m_header->setSortMode(m_tasks->sortMode()); });
    connect(m_tasks, &AllTasks::snapshotChanged, this, &TasksFullView::applySnapshot);
    connect(m_tasks, &AllTasks::collapsedNotesChanged, this, &TasksFullView::collapsedNotesChanged);
    connect(m_tasks, &AllTasks::scrollTargetNoteChanged, this, &TasksFullView::scrollTargetChanged);
    // The list forgets what was expanded when the model resets, after the
    // reset signal reaches it: the groups are expanded again once it is through.
    connect(m_groupsModel, &QAbstractItemModel::modelReset, this, [this] { m_groupsWereReset = true; });
    connect(m_groupsModel, &QAbstractItemModel::rowsInserted, this, &TasksFullView::expandInsertedGroups);
    for (TaskListDelegate *delegate : {m_groupedDelegate, m_flatDelegate}) {
        connect(delegate, &TaskListDelegate::taskPartClicked, this, &TasksFullView::taskPartClicked);
        connect(delegate, &TaskListDelegate::groupPartClicked, this, &TasksFullView::groupPartClicked);
    }

    // The connections above report later changes; the first snapshot has to be applied by hand.
    applySnapshot();
}

bool TasksFullView::isShowingEmptyState() const
{
    return m_stack->currentWidget() == m_emptyState;
}

QTreeView *TasksFullView::list() const
{
    // The sort mode comes from the snapshot, the one the rows are built from, and not from
    // m_tasks->sortMode(). Layout and rows therefore go together.
    return isFlat(m_tasks->snapshot()->sortMode()) ? m_flatList : m_groupedList;
}

TaskListDelegate *TasksFullView::delegate() const
{
    return list() == m_flatList ? m_flatDelegate : m_groupedDelegate;
}

void TasksFullView::applySnapshot()
{
    const std::shared_ptr<const TaskSnapshot> snapshot = m_tasks->snapshot();
    m_header->setCounts(snapshot->counts());
    // Chosen before the rows arrive, so that a long list is never measured whole.
    const qsizetype rows = snapshot->entries().size() + snapshot->groups().size();
    // Group headers count as rows too: 1990 tasks in 20 groups make 2010 and scroll by rows, while
    // exactly 2000 rows still scroll by pixels.
    const auto scrollMode =
        rows > kPixelScrollingRowLimit ? QAbstractItemView::ScrollPerItem : QAbstractItemView::ScrollPerPixel;
    if (list()->verticalScrollMode() != scrollMode)
        list()->setVerticalScrollMode(scrollMode);
    if (isFlat(snapshot->sortMode()))
        m_flatModel->setSnapshot(snapshot);
    else
        m_groupsModel->setSnapshot(snapshot);
    // A reset during setSnapshot above has set the flag by now. Reading and clearing it in one
    // step restores the expansion once per reset; for changes without a reset the list keeps its
    // own state.
    if (std::exchange(m_groupsWereReset, false))
        restoreExpansion();
    updateEmptyState();
    followDatePopover();
}

// Expands everything and then collapses the notes AllTasks has as collapsed. Animation is off
// meanwhile, so that a rebuilt list appears in its final state at once, and the former setting is
// put back at the end.
void TasksFullView::restoreExpansion()
{
    const bool animated = m_groupedList->isAnimated();
    m_groupedList->setAnimated(false);
    m_groupedList->expandAll();
    for (const QUuid &noteId : m_tasks->collapsedNotes()) {
        const QModelIndex group = m_groupsModel->indexOfGroup(noteId);
        // A collapsed note may have no group in the current rows; it is skipped here and stays in
        // collapsedNotes.
        if (group.isValid())
            m_groupedList->collapse(group);
    }
    m_groupedList->setAnimated(animated);
}

void TasksFullView::expandInsertedGroups(const QModelIndex &parent, int first, int last)
{
    // Rows inserted below a valid parent are not groups and have nothing to expand.
    if (parent.isValid())
        return;
    for (int row = first; row <= last; ++row) {
        const QModelIndex group = m_groupsModel->index(row, 0);
        const Note *note = m_groupsModel->noteAt(group);
        if (note && !m_tasks->isCollapsed(note->id()))
            m_groupedList->expand(group);
    }
}

void TasksFullView::updateEmptyState()
{
    const std::shared_ptr<const TaskSnapshot> snapshot = m_tasks->snapshot();
    if (!snapshot->isEmpty()) {
        // This is also where the stack switches between the grouped and the flat list, since
        // list() follows the snapshot's sort mode.
        m_stack->setCurrentWidget(list());
        return;
    }
    m_emptyState->setContent(QStringLiteral("checkmark.circle"), qtTrId("tasks.noTasks"),
                             emptyDescription(snapshot->filter()));
    m_stack->setCurrentWidget(m_emptyState);
}

// The popover is tied to a note and a line. It receives the task now on that line, so that its
// later changes start from current content, and it closes when the line has no entry any more.
void TasksFullView::followDatePopover()
{
    if (!m_datePopover)
        return;
    const ParsedTask &task = m_datePopover->task();
    if (const ParsedTask *current = currentTask(task.noteId(), task.lineIndex()))
        m_datePopover->setTask(*current);
    else
        m_datePopover->close();
}

// Refreshes first, so the answer reflects the notes as they are now. The returned pointer leads
// into the snapshot and owns nothing: use it at once and do not keep it across another refresh.
const ParsedTask *TasksFullView::currentTask(const QUuid &noteId, int lineIndex)
{
    m_tasks->refresh();
    const TaskSnapshot *snapshot = m_tasks->snapshot().get();
    const qsizetype entry = snapshot->indexOfEntry(noteId, lineIndex);
    // A negative position means that the snapshot has no entry for this note and line.
    return entry < 0 ? nullptr : &snapshot->task(snapshot->entries().at(entry));
}

const ParsedTask *TasksFullView::taskAt(const QModelIndex &index) const
{
    // The index's own model decides, not the layout on show. An invalid index has no model and
    // ends at the null below.
    if (index.model() == m_groupsModel)
        return m_groupsModel->taskAt(index);
    if (index.model() == m_flatModel)
        return m_flatModel->taskAt(index);
    return nullptr;
}

Note *TasksFullView::noteAt(const QModelIndex &index) const
{
    if (index.model() == m_groupsModel)
        return m_groupsModel->noteAt(index);
    if (index.model() == m_flatModel)
        return m_flatModel->noteAt(index);
    return nullptr;
}

QModelIndex TasksFullView::indexOfTask(const QUuid &noteId, int lineIndex) const
{
    if (list() == m_groupedList)
        return m_groupsModel->indexOfTask(noteId, lineIndex);
    return m_flatModel->indexOfTask(noteId, lineIndex);
}

QModelIndex TasksFullView::indexOfGroup(const QUuid &noteId) const
{
    // The flat list has no group rows, so in that layout there is no index to give.
    if (list() != m_groupedList)
        return {};
    return m_groupsModel->indexOfGroup(noteId);
}

// An expanded group has its chevron at 90 degrees, a collapsed one at 0. While a turn is running
// its value comes first, because isExpanded already reports the final state from the moment the
// turn starts.
qreal TasksFullView::chevronAngle(const QModelIndex &group) const
{
    if (Note *note = noteAt(group)) {
        if (const QVariantAnimation *turn = m_chevronAnimations.value(note->id()))
            return turn->currentValue().toReal();
    }
    return m_groupedList->isExpanded(group) ? 90.0 : 0.0;
}

// Runs after AllTasks has changed the state of a note: the list follows, the header row is
// measured again, and a chevron turn starts. Without a group for the note in the current layout
// nothing is shown to change.
void TasksFullView::collapsedNotesChanged(const QUuid &noteId)
{
    const QModelIndex group = indexOfGroup(noteId);
    if (!group.isValid())
        return;
    const bool collapsed = m_tasks->isCollapsed(noteId);
    m_groupedList->setExpanded(group, !collapsed);
    // The header of a collapsed group also closes it: its height changes.
    Q_EMIT m_groupedDelegate->sizeHintChanged(group);

    // A second toggle within the duration replaces the running turn, so there is at most one per
    // note. Without a running turn take returns null, and deleting null does nothing.
    delete m_chevronAnimations.take(noteId);
    auto *turn = new QVariantAnimation(this);
    turn->setDuration(kChevronTurnMs);
    turn->setEasingCurve(QEasingCurve::InOutQuad);
    turn->setStartValue(collapsed ? 90.0 : 0.0);
    turn->setEndValue(collapsed ? 0.0 : 90.0);
    // Each step just repaints; the delegate then fetches the new angle through chevronAngle.
    connect(turn, &QVariantAnimation::valueChanged, m_groupedList->viewport(), qOverload<>(&QWidget::update));
    connect(turn, &QVariantAnimation::finished, this, [this, noteId, turn] {
        // The entry is removed only if it is still this turn, so a newer one for the same note
        // would stay. From then on chevronAngle falls back to isExpanded.
        if (m_chevronAnimations.value(noteId) == turn)
            m_chevronAnimations.remove(noteId);
        // The animation is still emitting its signal here, so it is deleted later, from the event
        // loop.
        turn->deleteLater();
        m_groupedList->viewport()->update();
    });
    m_chevronAnimations.insert(noteId, turn);
    turn->start();
}

void TasksFullView::scrollTargetChanged()
{
    // The scroll waits for the event loop, so the code that set the target finishes first. A
    // cleared target, which bringTargetIntoView leaves behind, asks for nothing.
    if (m_tasks->scrollTargetNote())
        QMetaObject::invokeMethod(this, &TasksFullView::bringTargetIntoView, Qt::QueuedConnection);
}

void TasksFullView::bringTargetIntoView()
{
    // The rows are brought up to date before the group is looked up, and the target is read now,
    // not when the call was queued. If two calls were queued, the second finds the target cleared
    // and returns.
    m_tasks->refresh();
    const std::optional<QUuid> target = m_tasks->scrollTargetNote();
    if (!target)
        return;
    const QModelIndex group = indexOfGroup(*target);
    if (group.isValid()) {
        QScrollBar *bar = m_groupedList->verticalScrollBar();
        const int from = bar->value();
        // scrollTo is used to find the end position. From 0 it may move the bar to 480; that value
        // is read, the bar goes back to 0, and the animation covers the distance. It all happens
        // within one call, so the jump is not painted.
        m_groupedList->scrollTo(group, QAbstractItemView::PositionAtTop);
        const int to = bar->value();
        if (to != from) {
            bar->setValue(from);
            auto *scroll = new QPropertyAnimation(bar, "value", this);
            scroll->setDuration(kScrollMs);
            scroll->setEasingCurve(QEasingCurve::InOutQuad);
            scroll->setStartValue(from);
            scroll->setEndValue(to);
            scroll->start(QAbstractAnimation::DeleteWhenStopped);
        }
    }
    // A target is used once. It is cleared without waiting for the animation, and also when no
    // group was found, as in the flat layout.
    m_tasks->setScrollTargetNote(std::nullopt);
}

void TasksFullView::taskPartClicked(const QModelIndex &index, TaskItemRow::Part part, const QRect &partRect)
{
    const ParsedTask *task = taskAt(index);
    Note *note = noteAt(index);
    // An index without a task, such as a group header, ends here; the functions called below rely
    // on both being there.
    if (!task || !note)
        return;
    switch (part) {
    case TaskItemRow::Part::Checkbox: m_tasks->toggle(*task, note); break;
    case TaskItemRow::Part::PriorityMenu: openPriorityMenu(index, partRect); break;
    case TaskItemRow::Part::DateControl: openDatePopover(index, partRect); break;
    case TaskItemRow::Part::Title:
    case TaskItemRow::Part::None: break;
    }
}

void TasksFullView::groupPartClicked(const QModelIndex &index, TaskGroupHeader::Part part, const QRect &)
{
    Note *note = noteAt(index);
    if (!note)
        return;
    switch (part) {
    case TaskGroupHeader::Part::Collapse: m_tasks->toggleCollapsed(note->id()); break;
    case TaskGroupHeader::Part::OpenNote:
        // m_appState is a QPointer and turns null when the state is destroyed or was never given.
        if (m_appState)
            m_appState->setSelectedNote(note);
        break;
    case TaskGroupHeader::Part::Badge:
    case TaskGroupHeader::Part::None: break;
    }
}

// The index must have a task, which taskPartClicked has checked; it is read here without another
// test.
void TasksFullView::openPriorityMenu(const QModelIndex &index, const QRect &partRect)
{
    const ParsedTask *task = taskAt(index);
    const QPointer<Note> note = noteAt(index);
    auto *menu = new TaskPriorityMenu(task->priority(), this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // The menu stays open across event-loop turns: it writes to the line as
    // it stands when an entry is chosen, if that line is still listed.
    const QUuid noteId = task->noteId();
    // Id and line are copied because the task pointer may not outlive the next snapshot. The
    // captured note is a QPointer and turns null if the note is deleted while the menu is open.
    const int lineIndex = task->lineIndex();
    connect(menu, &TaskPriorityMenu::priorityChosen, this, [this, note, noteId, lineIndex](TaskPriority priority) {
        const ParsedTask *current = currentTask(noteId, lineIndex);
        if (current && note)
            ParsedTask::setPriority(priority, *current, note, m_tasks->context());
    });
    // Opens the menu two pixels below the clicked part, aligned with its left edge. partRect is in
    // viewport coordinates, hence the mapping.
    menu->popup(list()->viewport()->mapToGlobal(partRect.bottomLeft() + QPoint(0, 2)));
}

void TasksFullView::openDatePopover(const QModelIndex &index, const QRect &partRect)
{
    // At most one popover is tracked: an earlier one is closed before the pointer moves on to the
    // new one. It deletes itself on closing, and the QPointer then reads null.
    if (m_datePopover)
        m_datePopover->close();
    m_datePopover = new TaskDatePopover(*taskAt(index), noteAt(index), m_tasks->context(), this);
    m_datePopover->setAttribute(Qt::WA_DeleteOnClose);
    // Only the corner needs mapping to the screen; the size stays as it is.
    m_datePopover->popUp(QRect(list()->viewport()->mapToGlobal(partRect.topLeft()), partRect.size()));
}
