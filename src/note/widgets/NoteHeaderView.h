#pragma once

#include "editor/MainQueue.h"
#include "model/Note.h"

#include <QPointer>
#include <QWidget>
#include <optional>

class AppSettings;
class NoteDetailController;
class NoteLockControl;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QMenu;
class QToolButton;
class QVBoxLayout;
class TaskProgressView;
template<class T> class LiveQuery;

// The header row of the note screen: pin mark, title (text that becomes a
// field on a click), checklist progress, "Edited …" and the toolbar
// (maximise, lock, delete, share). While
// the note fills the window, the edited time moves into the toolbar and the
// quick actions stand above it. Delete and share are dimmed while the note
// cannot be read. Main thread only.
class NoteHeaderView : public QWidget
{
    Q_OBJECT

public:
    explicit NoteHeaderView(QWidget *parent = nullptr, MainQueue &queue = MainQueue::shared());

    // The shown note's controller (none without a note).
    void setController(NoteDetailController *controller);

    QLineEdit *titleField() const { return m_title; }
    QLabel *titleLabel() const { return m_titleLabel; }
    bool isEditingTitle() const { return m_editingTitle; }
    // Shows the field in place of the title and focuses it on the next turn.
    void beginTitleEditing();
    // Shows the title as text again; committing it is the screen's part.
    void endTitleEditing();
    NoteLockControl *lockControl() const { return m_lockControl; }
    TaskProgressView *progressView() const { return m_progress; }
    QLabel *editedLabel() const { return m_edited; }
    QLabel *pinMark() const { return m_pin; }
    QToolButton *maximizeButton() const { return m_maximize; }
    QToolButton *deleteButton() const { return m_delete; }
    QToolButton *shareButton() const { return m_share; }
    QMenu *shareMenu() const { return m_shareMenu; }

    // The quick actions shown above the toolbar while the note is maximised.
    void setQuickActions(QWidget *actions);
    // "Edited …" for the note's change date, now.
    QString editedText() const;

    // Refreshes everything the note's state decides.
    void refresh();

Q_SIGNALS:
    void deleteRequested();
    void copyMarkdownRequested();
    void copyRichTextRequested();
    void exportRequested();
    void emailRequested();

protected:
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QToolButton *toolButton(const QString &objectName);
    void buildShareMenu();
    void refreshProgress();
    // Writes "Edited …" now and again when its text next changes.
    void refreshEdited();
    void refreshLayout();
    void refreshIcons();
    void refreshTitleLabel();

    QPointer<NoteDetailController> m_controller;
    MainQueue &m_queue;
    MainQueue::Ticket m_editedRefresh = 0;
    LiveQuery<AppSettings> *m_settings = nullptr;
    QLabel *m_pin;
    QLineEdit *m_title;
    QLabel *m_titleLabel;
    bool m_editingTitle = false;
    TaskProgressView *m_progress;
    QLabel *m_edited;
    QWidget *m_toolbar;
    QHBoxLayout *m_toolbarLayout;
    QVBoxLayout *m_actions;
    QHBoxLayout *m_row;
    QToolButton *m_maximize;
    NoteLockControl *m_lockControl;
    QToolButton *m_delete;
    QToolButton *m_share;
    QMenu *m_shareMenu;
    QPointer<QWidget> m_quickActions;
    QList<QMetaObject::Connection> m_noteConnections;
    std::optional<QString> m_countedContent; // the text m_counts were taken from
    Note::ChecklistCounts m_counts;
};
