/*
 * Stacks the note list and, while wanted, a tasks view, with a fade over the foot of the one on
 * show. The list lives as long as the column and gets the search text even while hidden;
 * setTasksView() builds and drops the tasks view, so ask contentView() and keyboardTarget() again
 * after each switch.
 */
#include "ContentColumnView.h"

#include "ListFadeGradient.h"
#include "notelist/widgets/NoteListView.h"
#include "notelist/widgets/NoteRowsView.h"
#include "tasks/widgets/TasksFullView.h"

#include <QGridLayout>
#include <QStackedWidget>

ContentColumnView::ContentColumnView(ModelContext *context, AppState *appState, QWidget *parent)
    : QWidget(parent), m_stack(new QStackedWidget(this)), m_noteList(new NoteListView(context, appState, m_stack)),
      m_context(context), m_appState(appState)
{
    setObjectName(QStringLiteral("contentColumn"));
    m_noteList->setObjectName(QStringLiteral("noteList"));
    m_stack->addWidget(m_noteList);

    auto *layout = new QGridLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_stack, 0, 0);
    // Shares the one grid cell with the stack, so it lies over the content and takes no height
    // from it.
    auto *fade = new ListFadeGradient(this);
    layout->addWidget(fade, 0, 0, Qt::AlignBottom);
    fade->raise();
}

// Each visit to the tasks entry starts a fresh view (filter, order and groups
// as they first are); leaving it drops the view.
void ContentColumnView::setTasksView(bool tasks)
{
    m_isTasksView = tasks;
    if (tasks && !m_tasksView) {
        m_tasksView = new TasksFullView(m_context, m_appState, m_stack);
        m_tasksView->setObjectName(QStringLiteral("tasksView"));
        m_stack->addWidget(m_tasksView);
    }
    // Comes before the removal below, so the stack goes straight to the list.
    m_stack->setCurrentWidget(tasks ? static_cast<QWidget *>(m_tasksView) : m_noteList);
    if (!tasks && m_tasksView) {
        m_stack->removeWidget(m_tasksView);
        m_tasksView->deleteLater();
        m_tasksView = nullptr;
    }
}

void ContentColumnView::setSearchText(const QString &text)
{
    m_searchText = text;
    m_noteList->setSearchText(text);
}

QWidget *ContentColumnView::contentView() const
{
    return m_stack->currentWidget();
}

QWidget *ContentColumnView::keyboardTarget() const
{
    return m_isTasksView && m_tasksView ? static_cast<QWidget *>(m_tasksView) : m_noteList->listView();
}
