#pragma once

#include <QModelIndex>
#include <QPointer>
#include <QTimer>
#include <QWidget>

class AppState;
class ContentUnavailableView;
class Folder;
class ModelContext;
class Note;
class NoteListController;
class NoteListModel;
class NoteListOrderHold;
class NoteQuickActionButtons;
class NoteRowDelegate;
class NoteRowsView;
class NoteThumbnailLoader;
class QLabel;
class QMenu;
class QMessageBox;
class QWheelEvent;

// The note list of the main window's content column: a header with the
// selection's name and note count and the two quick buttons, the rows of the
// notes that the sidebar selection and the search text list, and an empty
// state when there are none. The selection is the app state's selected note.
// While the list is on screen it sees every key press of its window first:
// the arrow keys move the selection and Backspace or Delete ask for the
// selected note's deletion (not while a text field has focus). A row can be
// dragged (as its note's id), pinned, moved and deleted through its hover
// buttons, its context menu and a horizontal swipe. While the pointer is over
// the rows (or a row's menu is open) the rows keep their order
// (NoteListOrderHold).
class NoteListView : public QWidget
{
    Q_OBJECT

public:
    NoteListView(ModelContext *context, AppState *appState, QWidget *parent = nullptr);
    ~NoteListView() override;

    QString searchText() const;
    // "Work (12)": the header, also for a window title.
    QString headerText() const;

    NoteListModel *model() const { return m_model; }
    NoteListController *controller() const { return m_controller; }
    NoteRowsView *listView() const { return m_list; }
    // Holds the rows' order while the pointer is over them.
    NoteListOrderHold *orderHold() const { return m_orderHold; }
    ContentUnavailableView *emptyState() const { return m_emptyState; }
    NoteQuickActionButtons *quickActions() const { return m_quickActions; }
    // The open delete confirmation, if any.
    QMessageBox *deleteConfirmation() const;

    // The context menu of a row's note; the caller owns it.
    QMenu *createContextMenu(Note *note, QWidget *parent = nullptr);
    // The menu of the top-level folders a leading swipe offers; the caller owns it.
    QMenu *createMoveMenu(Note *note, QWidget *parent = nullptr);

    // True for the widgets in which typing is never taken by the list.
    static bool isTextInput(const QWidget *widget);

public Q_SLOTS:
    void setSearchText(const QString &text);

Q_SIGNALS:
    void headerTextChanged(const QString &text);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void buildLayout();
    void connectParts();
    void updateHeader();
    void updateEmptyState();
    void revealSelection();
    void showDeleteConfirmation();
    void showContextMenu(const QPoint &position);
    bool handleKeyPress(QObject *watched, QEvent *event);
    bool handleSwipe(QWheelEvent *event);
    void resetSwipe();
    void addMoveActions(QMenu *menu, Note *note);
    void addMoveAction(QMenu *menu, Note *note, Folder *folder, const QString &text);

    NoteListModel *m_model;
    NoteListController *m_controller;
    NoteThumbnailLoader *m_thumbnails;
    NoteRowDelegate *m_delegate;
    QLabel *m_header;
    NoteQuickActionButtons *m_quickActions;
    NoteRowsView *m_list;
    NoteListOrderHold *m_orderHold = nullptr;
    ContentUnavailableView *m_emptyState;
    QPointer<QMessageBox> m_confirmation;
    QTimer m_clock;
    bool m_keysInstalled = false;
    QPersistentModelIndex m_swipeRow;
    int m_swipeDistance = 0;
    QTimer m_swipeEnd;
};
