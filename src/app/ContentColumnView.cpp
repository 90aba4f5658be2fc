#include "ContentColumnView.h"

#include "app/ListFadeGradient.h"
#include "app/PlaceholderView.h"
#include "navigation/NoteListView.h"

#include <QGridLayout>
#include <QStackedWidget>

ContentColumnView::ContentColumnView(ModelContext *context, AppState *appState, QWidget *parent)
    : QWidget(parent)
    , m_stack(new QStackedWidget(this))
    , m_noteList(new NoteListView(context, appState, m_stack))
    , m_tasksView(new PlaceholderView(tr("The tasks view"), m_stack))
{
    setObjectName(QStringLiteral("contentColumn"));
    m_noteList->setObjectName(QStringLiteral("noteList"));
    m_tasksView->setObjectName(QStringLiteral("tasksView"));
    m_stack->addWidget(m_noteList);
    m_stack->addWidget(m_tasksView);

    auto *layout = new QGridLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_stack, 0, 0);
    auto *fade = new ListFadeGradient(this);
    layout->addWidget(fade, 0, 0, Qt::AlignBottom);
    fade->raise();
}

void ContentColumnView::setTasksView(bool tasks)
{
    m_isTasksView = tasks;
    m_stack->setCurrentWidget(tasks ? m_tasksView : m_noteList);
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
