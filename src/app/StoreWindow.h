#pragma once

#include <QMainWindow>

class ModelContext;
class QListView;
class Note;
template<class T> class LiveQuery;

// A plain window over the store: every note, newest change first, with
// commands to add and delete notes.
class StoreWindow : public QMainWindow
{
    Q_OBJECT

public:
    explicit StoreWindow(ModelContext *context, QWidget *parent = nullptr);

    void createNote();
    void deleteSelectedNote();

private:
    ModelContext *m_context;
    LiveQuery<Note> *m_notes;
    QListView *m_list;
};
