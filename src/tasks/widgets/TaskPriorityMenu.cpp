/*
 * Builds one checkable action per priority and keeps the priority's int value as the action's
 * data, which is what actionFor searches by.
 */
#include "TaskPriorityMenu.h"

#include "TaskRowPainting.h"
#include "platform/style/Symbols.h"

TaskPriorityMenu::TaskPriorityMenu(TaskPriority current, QWidget *parent) : QMenu(parent)
{
    for (TaskPriority priority : allTaskPriorities) {
        const QString symbol =
            priority == TaskPriority::None ? QStringLiteral("circle") : QStringLiteral("circle.fill");
        QAction *action =
            addAction(Symbols::icon(symbol, TaskRowPainting::priorityMenuColor(priority)), displayName(priority));
        action->setCheckable(true);
        action->setChecked(priority == current);
        action->setData(int(priority));
        // triggered is emitted on each activation whatever the check mark says, so choosing the
        // entry already checked is reported too.
        connect(action, &QAction::triggered, this, [this, priority] { Q_EMIT priorityChosen(priority); });
    }
}

QAction *TaskPriorityMenu::actionFor(TaskPriority priority) const
{
    for (QAction *action : actions()) {
        if (action->data().toInt() == int(priority))
            return action;
    }
    return nullptr;
}
