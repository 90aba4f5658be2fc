#pragma once

#include <QWidget>

class AppState;
class ModelContext;
class NoteListView;
class QStackedWidget;
class TasksFullView;

// The middle column: the note list, or the all-tasks view when the sidebar
// is on tasks, with a fade at its bottom edge.
class ContentColumnView : public QWidget
{
    Q_OBJECT

public:
    ContentColumnView(ModelContext *context, AppState *appState, QWidget *parent = nullptr);

    bool isTasksView() const { return m_isTasksView; }
    void setTasksView(bool tasks);
    QString searchText() const { return m_searchText; }
    // The window's search text, for the note list.
    void setSearchText(const QString &text);

    // The view on show: the note list ("noteList") or the tasks view ("tasksView").
    QWidget *contentView() const;
    // Where the keyboard goes in this column: the note list's rows, or the tasks view.
    QWidget *keyboardTarget() const;

private:
    QStackedWidget *m_stack;
    NoteListView *m_noteList;
    ModelContext *m_context;
    AppState *m_appState;
    TasksFullView *m_tasksView = nullptr;
    bool m_isTasksView = false;
    QString m_searchText;
};
