#pragma once

#include "AttachmentAlerts.h"
#include "NoteNotices.h"
#include "editor/MainQueue.h"

#include <QPointer>
#include <QUrl>
#include <QWidget>
#include <functional>
#include <optional>

class AppState;
class CopiedNotice;
class FolderBreadcrumb;
class NoteDetailController;
class NoteHeaderView;
class NoteAttachmentImports;
class QMessageBox;
class ModelContext;
class Note;
class NoteAutosave;
class NoteLockControl;
class NoteLockController;
class NoteLockedView;
class NoteTitleGenerator;
class NoteWorkRegistry;
class QPropertyAnimation;
class QPushButton;
class QLineEdit;
class QStackedLayout;
class QVBoxLayout;
class RichTextEditor;

// The screen of one note in the detail column: the header (title, progress,
// edited time, toolbar), the folder path, a divider and the editor, or the
// locked view of a locked note that is not open. The copied notice floats at
// the top; questions are window-modal, and what slow work tells when it ends
// (NoteNotices, AttachmentAlerts) shows as notices above the text, which take no key. State and operations live in
// NoteDetailController; this widget shows them. Edits are saved 3 s after the last change (the change date
// is stamped, so the note list reorders as the user writes) and at once when
// another note is shown, the window closes or the application quits; a
// write-back still waiting for its quarter second is run first, so nothing
// typed is lost. A title left blank is filled in when its editing ends
// (Return or leaving the field): see NoteTitleGenerator. Titles, minutes and imports run in the
// application's NoteWorkRegistry: they go on when the screen goes and show again on the note's next
// screen. A locked note shows its locked view until it is
// opened; an open locked note is edited through the lock's draft, sealed on every save. Files dropped on
// the text become attachments of the note, their lines after the line where they were dropped; refused
// files, files attached without their text because they are too large to read, files that could not
// be copied and files left out because the note was locked before they were in, are named in notices
// (AttachmentAlerts). Main thread only.
class NoteDetailView : public QWidget
{
    Q_OBJECT

public:
    // How long the summarize button takes to fade out.
    static constexpr int SummarizeFadeMs = 1000;
    NoteDetailView(ModelContext *context, AppState *appState, NoteWorkRegistry *work, QWidget *parent = nullptr,
                   MainQueue &queue = MainQueue::shared());
    ~NoteDetailView() override;

    // Shows another note (or none), saving what the shown one has pending.
    void setNote(Note *note);
    Note *note() const;

    // Writes back and saves what is pending, now.
    void flush();

    QLineEdit *titleField() const { return m_title; }
    NoteHeaderView *header() const { return m_header; }
    NoteDetailController *controller() const;
    FolderBreadcrumb *breadcrumb() const;
    CopiedNotice *copiedNotice() const { return m_copiedNotice; }
    QPushButton *summarizeButton() const { return m_summarize; }
    // The notice of failed minutes, while it shows.
    NoticeStrip *summaryAlert() const;
    // The delete confirmation, while it shows.
    QMessageBox *deleteConfirmation() const;
    // The notice that no e-mail draft opened, or that none is known to have opened, while it shows.
    NoticeStrip *emailAlert() const;
    // The notice that an export could not be written, while it shows.
    NoticeStrip *exportAlert() const;
    // An attached file opened from its card that no application took.
    NoticeStrip *fileNotOpenedAlert() const;

    // The share actions of the toolbar.
    void copyMarkdown();
    void copyRichText();
    void exportMarkdownFile();
    void createEmailDraft();
    // Asks for the delete confirmation; deletes on "Delete".
    void confirmDelete();

    // Asks where to export (a save dialog; tests script it). Empty: cancelled.
    std::function<QString(QWidget *parent, const QString &fileName)> pickExportPath;
    // Puts the quick actions above the toolbar while the note is maximised.
    void setQuickActions(QWidget *actions);
    RichTextEditor *editor() const;
    NoteAutosave *autosave() const;
    NoteWorkRegistry *work() const { return m_work; }
    NoteTitleGenerator *titleGenerator() const;
    NoteLockController *lockController() const;
    NoteLockControl *lockControl() const { return m_lockControl; }
    NoteLockedView *lockedView() const;
    NoteAttachmentImports *attachmentImports() const;
    // The notice naming refused files, while it shows.
    NoticeStrip *refusedFilesAlert() const;
    // The notice naming files attached without their text, while it shows.
    NoticeStrip *unreadFilesAlert() const;
    // The notice naming files left out because the note was locked before they were in, while it shows.
    NoticeStrip *lockedOutFilesAlert() const;
    // The notice naming files that could not be attached, each with the reason, while it shows.
    NoticeStrip *failedFilesAlert() const;
    // The notice naming pictures chosen with the editor's picture button that could not be read, while it shows.
    NoticeStrip *unreadPicturesAlert() const;

    // Imports dropped or picked files into the shown note, after the body
    // line of documentPosition (the end of the body without one).
    void onFilesDropped(const QList<QUrl> &files, std::optional<int> documentPosition);
    // Asks for the files of the toolbar's attach button (a file dialog; tests script it).
    std::function<QList<QUrl>(QWidget *parent)> pickFiles;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void leaveNote();
    void placeNotice(QWidget *notice);
    void showNote();
    void showBody();
    void removeBody();
    bool bodyHoldsKeyboard() const;
    void titleEdited(const QString &title);
    void moveToBody();
    void followTitle();
    void commitTitle();
    void watchWindow();
    void wireTitle();
    void buildLayout();
    void showCopiedNotice(bool shown);
    void placeCopiedNotice();
    void refreshSummarizeButton();
    void placeSummarizeButton();
    // Takes the summarize button to opacity: a fade of a second downwards, at once upwards.
    void fadeSummarizeButton(double opacity);

    QPointer<ModelContext> m_context;
    QPointer<AppState> m_appState;
    MainQueue &m_queue;
    QPointer<Note> m_note;
    NoteHeaderView *m_header;
    QLineEdit *m_title;
    NoteLockControl *m_lockControl;
    QVBoxLayout *m_breadcrumbRow;
    QPointer<FolderBreadcrumb> m_breadcrumb;
    QPointer<NoteDetailController> m_controller;
    CopiedNotice *m_copiedNotice;
    QPointer<QMessageBox> m_deleteConfirmation;
    QPushButton *m_summarize;
    QPropertyAnimation *m_summarizeFade = nullptr;
    QPointer<NoteLockedView> m_lockedView;
    QPointer<NoteLockController> m_lockController;
    QStackedLayout *m_body;
    QWidget *m_empty;
    QPointer<RichTextEditor> m_editor;
    QPointer<NoteAutosave> m_autosave;
    NoteWorkRegistry *m_work; // the application's, outlives the screen
    QPointer<QWidget> m_watchedWindow;
    QMetaObject::Connection m_titleConnection;
    QVBoxLayout *m_notices; // above the text: what slow work tells when it ends
    AttachmentAlerts m_attachmentAlerts;
    std::optional<int> m_caretBeforeLock; // the caret as the lock began to change
    NoteNotices m_workNotices;
};
