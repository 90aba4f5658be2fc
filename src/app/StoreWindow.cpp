/*
 * Builds a list window on a live query, which serves as the view's model and also translates
 * between rows and notes. The commands change only the context and never touch the list's rows;
 * the query brings the change into the view. Creating a note also selects it, and deleting works
 * on the current row.
 */
#include "StoreWindow.h"

#include "model/Note.h"
#include "platform/store/LiveQueryModel.h"
#include "platform/store/ModelContext.h"

#include <QAction>
#include <QKeySequence>
#include <QListView>
#include <QMenuBar>
#include <QToolBar>

StoreWindow::StoreWindow(ModelContext *context, QWidget *parent)
    : QMainWindow(parent)
    , m_context(context)
    , m_notes(new LiveQuery<Note>(context, {{}, {SortDescriptor<Note>(&Note::updatedAt, SortOrder::Reverse)}}, this))
    , m_list(new QListView(this))
{
    setWindowTitle(QStringLiteral("Quillet"));
    resize(1200, 800);

    // The cast relies on the query being one over Note, so that the records it passes are notes.
    m_notes->setDataFunction([](const Record *record, int role) -> QVariant {
        const auto *note = static_cast<const Note *>(record);
        if (role == Qt::DisplayRole)
            return note->title().isEmpty() ? tr("Untitled note") : note->title();
        if (role == Qt::ToolTipRole)
            return note->updatedAt().toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        // An invalid value leaves the other roles to the view's defaults.
        return {};
    });
    m_list->setModel(m_notes);
    // Lets the view measure one row and use its size for the rest, so rows must stay equally high.
    m_list->setUniformItemSizes(true);
    setCentralWidget(m_list);

    // The menu and the toolbar share each action. A second action with the same shortcut in this
    // window would make the key ambiguous, and Qt would trigger neither.
    auto *newNote = new QAction(tr("New Note"), this);
    newNote->setShortcut(QKeySequence::New);
    connect(newNote, &QAction::triggered, this, &StoreWindow::createNote);
    auto *deleteNote = new QAction(tr("Delete Note"), this);
    deleteNote->setShortcut(QKeySequence::Delete);
    connect(deleteNote, &QAction::triggered, this, &StoreWindow::deleteSelectedNote);
    auto *quit = new QAction(tr("Quit"), this);
    quit->setShortcut(QKeySequence::Quit);
    // Goes through close(), so the window gets a close event as it does from its title bar.
    connect(quit, &QAction::triggered, this, &QWidget::close);

    QMenu *file = menuBar()->addMenu(tr("&File"));
    file->addAction(newNote);
    file->addAction(deleteNote);
    file->addSeparator();
    file->addAction(quit);
    QToolBar *toolbar = addToolBar(tr("Notes"));
    toolbar->addAction(newNote);
    toolbar->addAction(deleteNote);
}

void StoreWindow::createNote()
{
    auto *note = new Note(tr("New note"), QString(), std::nullopt);
    m_context->insert(note);
    // The row is looked up after the insert because the sort by change time, not the order of
    // insertion, decides it.
    m_list->setCurrentIndex(m_notes->index(m_notes->rowOf(note)));
}

void StoreWindow::deleteSelectedNote()
{
    // Without a current row the index is invalid and row() is -1; a null from at() means nothing
    // to remove.
    if (Note *note = m_notes->at(m_list->currentIndex().row()))
        m_context->remove(note);
}
