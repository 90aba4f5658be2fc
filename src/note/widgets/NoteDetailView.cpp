#include "NoteDetailView.h"

#include "CopiedNotice.h"
#include "FolderBreadcrumb.h"
#include "ForceCursorView.h"
#include "NoteDeleteConfirmation.h"
#include "NoteHeaderView.h"
#include "NoteLockControl.h"
#include "NoteLockedView.h"
#include "PINField.h"
#include "editor/BodyLineMap.h"
#include "editor/EditorScreenModel.h"
#include "editor/EditorText.h"
#include "editor/EditorTexts.h"
#include "editor/widgets/NotesEditorView.h"
#include "editor/widgets/RichTextEditor.h"
#include "model/Note.h"
#include "note/MarkdownSharing.h"
#include "note/MarkdownStyledText.h"
#include "note/NoteAttachmentImports.h"
#include "note/NoteAutosave.h"
#include "note/NoteDetailController.h"
#include "note/NoteEditedText.h"
#include "note/NoteLockController.h"
#include "note/NoteLockService.h"
#include "note/NoteTitleGenerator.h"
#include "note/NoteWorkRegistry.h"
#include "note/RtfWriter.h"
#include "platform/EmailDraftService.h"
#include "platform/LocalFileName.h"
#include "platform/store/ModelContext.h"
#include "platform/style/Appearance.h"
#include "platform/style/Fonts.h"
#include "platform/style/NamedColors.h"
#include "shell/AppState.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFocusEvent>
#include <QFrame>
#include <QGraphicsOpacityEffect>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QStackedLayout>
#include <QTextBlock>
#include <QTextDocument>
#include <QVBoxLayout>
#include <utility>

namespace {

// A note made a moment ago and still empty gets the focus in its editor.
bool isFreshEmptyNote(const Note &note)
{
    return note.content().trimmed().isEmpty() && Date::now().timeIntervalSince(note.createdAt()) < 2.0;
}

// The UTF-16 offset where line (counted from 0) of text starts; the end for a line past the last.
int lineStart(const QString &text, int line)
{
    qsizetype offset = 0;
    for (int i = 0; i < line; ++i) {
        const qsizetype lineEnd = text.indexOf(QLatin1Char('\n'), offset);
        if (lineEnd < 0)
            return int(text.size());
        offset = lineEnd + 1;
    }
    return int(offset);
}

} // namespace

NoteDetailView::NoteDetailView(ModelContext *context, AppState *appState, NoteWorkRegistry *work, QWidget *parent,
                               MainQueue &queue)
    : QWidget(parent), m_context(context), m_appState(appState), m_queue(queue),
      m_header(new NoteHeaderView(this, queue)), m_title(m_header->titleField()),
      m_lockControl(m_header->lockControl()), m_breadcrumbRow(new QVBoxLayout), m_copiedNotice(new CopiedNotice(this)),
      m_summarize(new QPushButton(this)), m_body(new QStackedLayout), m_empty(new QWidget(this)), m_work(work),
      m_notices(new QVBoxLayout), m_attachmentAlerts([this](QWidget *notice) { placeNotice(notice); }),
      m_workNotices([this](QWidget *notice) { placeNotice(notice); })
{
    // What the imports have to tell of their files is told on the screen of their note, now or when it is shown next.
    connect(work, &NoteWorkRegistry::importNoticesAdded, this, [this](const QUuid &noteId) {
        if (m_note && m_note->id() == noteId)
            m_attachmentAlerts.show(m_work->takeImportNotices(noteId));
    });

    pickFiles = [](QWidget *parent) {
        return QFileDialog::getOpenFileUrls(parent, EditorTexts::translated("attachments.pick.title", "Attach Files"));
    };
    m_title->setEnabled(false);
    wireTitle();
    buildLayout();
}

void NoteDetailView::wireTitle()
{
    connect(m_title, &QLineEdit::textEdited, this, &NoteDetailView::titleEdited);
    // Return ends the editing, commits the title (a blank one is generated) and goes on to the body.
    connect(m_title, &QLineEdit::returnPressed, this, [this] {
        m_header->endTitleEditing();
        commitTitle();
        moveToBody();
    });
    m_title->installEventFilter(this);
}

void NoteDetailView::setQuickActions(QWidget *actions)
{
    m_header->setQuickActions(actions);
}

void NoteDetailView::buildLayout()
{
    pickExportPath = [](QWidget *parent, const QString &fileName) {
        return QFileDialog::getSaveFileName(parent, QString(), QDir::home().filePath(fileName),
                                            qtTrId("note.export.filter"));
    };
    m_lockControl->beforeChange = [this] {
        flush();
        // Locking empties the note's text before the editor bound to the lock's draft replaces this one.
        if (m_editor)
            m_caretBeforeLock = m_editor->editorView()->textCursor().position();
    };
    connect(m_header, &NoteHeaderView::deleteRequested, this, &NoteDetailView::confirmDelete);
    connect(m_header, &NoteHeaderView::copyMarkdownRequested, this, &NoteDetailView::copyMarkdown);
    connect(m_header, &NoteHeaderView::copyRichTextRequested, this, &NoteDetailView::copyRichText);
    connect(m_header, &NoteHeaderView::exportRequested, this, &NoteDetailView::exportMarkdownFile);
    connect(m_header, &NoteHeaderView::emailRequested, this, &NoteDetailView::createEmailDraft);
    m_breadcrumbRow->setContentsMargins(20, 0, 20, 6);

    m_summarize->setObjectName(QStringLiteral("summarizeButton"));
    // The arrow stays over the button, also where the text underneath shows a beam.
    auto *arrow = new ForceCursorView(Qt::ArrowCursor, m_summarize);
    arrow->setObjectName(QStringLiteral("summarizeCursor"));
    auto *fill = new QVBoxLayout(m_summarize);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(arrow);
    auto *opacity = new QGraphicsOpacityEffect(m_summarize);
    m_summarize->setGraphicsEffect(opacity);
    m_summarizeFade = new QPropertyAnimation(opacity, "opacity", this);
    m_summarizeFade->setDuration(SummarizeFadeMs);
    m_summarizeFade->setEasingCurve(QEasingCurve::OutQuad);
    connect(m_summarizeFade, &QPropertyAnimation::finished, this, [this] {
        // The faded offer leaves the screen once the app state no longer shows it.
        if (!m_appState || !m_appState->showSummarizeButton())
            m_summarize->hide();
    });
    connect(m_summarize, &QPushButton::clicked, this, [this] {
        if (m_controller)
            m_controller->startMeetingMinutes();
    });
    if (m_appState) {
        connect(m_appState, &AppState::showSummarizeButtonChanged, this, [this] {
            if (m_controller && m_appState->showSummarizeButton())
                m_controller->summarizeButtonShown();
            refreshSummarizeButton();
        });
    }
    refreshSummarizeButton();
    auto *divider = new QWidget(this);
    divider->setObjectName(QStringLiteral("titleDivider"));
    divider->setFixedHeight(1);
    divider->setAutoFillBackground(true);
    const auto paintDivider = [divider] {
        QPalette palette = divider->palette();
        palette.setColor(QPalette::Window, NamedColors::color(NamedColor::Separator));
        divider->setPalette(palette);
    };
    paintDivider();
    connect(&Appearance::shared(), &Appearance::schemeChanged, divider, paintDivider);

    m_body->addWidget(m_empty);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_header);
    layout->addLayout(m_breadcrumbRow);
    layout->addWidget(divider);
    layout->addLayout(m_notices);
    layout->addLayout(m_body, 1);

    // The last edits reach the store also when the application quits.
    if (QCoreApplication *application = QCoreApplication::instance())
        connect(application, &QCoreApplication::aboutToQuit, this, &NoteDetailView::flush);
}

NoteDetailView::~NoteDetailView()
{
    flush();
    disconnect(m_titleConnection);
}

Note *NoteDetailView::note() const
{
    return m_note;
}

NoteTitleGenerator *NoteDetailView::titleGenerator() const
{
    return m_work ? m_work->titles() : nullptr;
}

NoteAttachmentImports *NoteDetailView::attachmentImports() const
{
    return m_work ? m_work->imports() : nullptr;
}

NoteDetailController *NoteDetailView::controller() const
{
    return m_controller;
}

FolderBreadcrumb *NoteDetailView::breadcrumb() const
{
    return m_breadcrumb;
}

QMessageBox *NoteDetailView::deleteConfirmation() const
{
    return m_deleteConfirmation;
}

NoticeStrip *NoteDetailView::summaryAlert() const
{
    return m_workNotices.summary();
}

NoticeStrip *NoteDetailView::emailAlert() const
{
    return m_workNotices.email();
}

NoticeStrip *NoteDetailView::exportAlert() const
{
    return m_workNotices.exportFailure();
}

NoticeStrip *NoteDetailView::fileNotOpenedAlert() const
{
    return m_workNotices.fileNotOpened();
}

void NoteDetailView::placeNotice(QWidget *notice)
{
    m_notices->addWidget(notice);
    notice->show();
}

RichTextEditor *NoteDetailView::editor() const
{
    return m_editor;
}

NoteAutosave *NoteDetailView::autosave() const
{
    return m_autosave;
}

NoteLockController *NoteDetailView::lockController() const
{
    return m_lockController;
}

NoteLockedView *NoteDetailView::lockedView() const
{
    return m_lockedView;
}

void NoteDetailView::setNote(Note *note)
{
    if (note == m_note)
        return;
    leaveNote();
    m_note = note;
    showNote();
}

void NoteDetailView::flush()
{
    if (m_editor)
        m_editor->flushPendingWriteBack();
    if (m_autosave)
        m_autosave->flushPendingSave();
}

void NoteDetailView::leaveNote()
{
    flush();
    disconnect(m_titleConnection);
    removeBody();
    m_lockControl->setController(nullptr, nullptr);
    m_header->setController(nullptr);
    delete m_breadcrumb.data();
    delete m_deleteConfirmation.data();
    showCopiedNotice(false);
    delete m_controller.data();
    delete m_lockController.data();
    delete m_autosave.data();
    m_body->setCurrentWidget(m_empty);
}

void NoteDetailView::showNote()
{
    m_header->endTitleEditing();
    m_title->setEnabled(!m_note.isNull());
    m_title->setText(m_note ? m_note->title() : QString());
    if (!m_note)
        return;
    m_titleConnection = connect(m_note, &Note::titleChanged, this, &NoteDetailView::followTitle);
    m_autosave = new NoteAutosave(m_note, m_context, m_appState, m_queue, this);
    m_work->imports()->backfillTexts(m_note);
    m_lockController = new NoteLockController(m_note, m_context, m_autosave, NoteLockService::shared(), this);
    m_controller =
        new NoteDetailController(m_note, m_context, m_appState, m_autosave, m_lockController, m_work, m_queue, this);
    // Task records follow the lines and orphan attachments leave with the save, before it stamps the note.
    connect(m_autosave, &NoteAutosave::aboutToSave, m_controller, &NoteDetailController::prepareSave);
    // Minutes and new attachment lines go into the text of that moment, keystrokes still on their way included.
    m_controller->flushEdits = [this] {
        if (m_editor)
            m_editor->flushPendingWriteBack();
    };
    connect(m_controller, &NoteDetailController::copiedNoticeChanged, this, &NoteDetailView::showCopiedNotice);
    connect(m_controller, &NoteDetailController::summaryStateChanged, this, &NoteDetailView::refreshSummarizeButton);
    connect(m_controller, &NoteDetailController::summaryFailed, this,
            [this](const QString &message) { m_workNotices.showSummaryFailure(message); });
    connect(m_lockController, &NoteLockController::stateChanged, this, &NoteDetailView::refreshSummarizeButton);
    connect(m_lockController, &NoteLockController::stateChanged, this, &NoteDetailView::showBody);
    connect(m_lockController, &NoteLockController::stateChanged, m_header, &NoteHeaderView::refresh);
    m_lockControl->setController(m_lockController, m_context);
    m_header->setController(m_controller);
    refreshSummarizeButton();
    m_breadcrumb = new FolderBreadcrumb(m_note, m_context, this);
    m_breadcrumb->onMove = [controller = m_controller](const std::optional<QUuid> &folderId) {
        if (controller)
            controller->moveToFolder(folderId);
    };
    m_breadcrumbRow->addWidget(m_breadcrumb, 0, Qt::AlignLeft);
    showBody();
    // What the note's work had to tell while no screen showed the note.
    m_controller->reportSummaryFailure();
    m_attachmentAlerts.show(m_work->takeImportNotices(m_note->id()));
}

// The body follows the lock: the locked view while the note is closed, else
// the editor, bound to the lock's draft while the note is locked and open.
// A body that held the keyboard hands it on to the one that takes its place
// (the note's text, bound anew once the note is locked; the PIN field once it
// is closed), also behind the sheet or dialog that changed the lock.
void NoteDetailView::showBody()
{
    const bool hadKeyboard = bodyHoldsKeyboard();
    // The same text comes back (the lock's draft): the caret goes on where it was before the lock changed.
    const std::optional<int> caret =
        hadKeyboard && m_editor ? std::exchange(m_caretBeforeLock, std::nullopt) : std::nullopt;
    removeBody();
    if (!m_note || !m_lockController)
        return;
    if (!m_lockController->showsEditor()) {
        m_lockedView = new NoteLockedView(m_note, m_lockController->lock(), this);
        m_body->addWidget(m_lockedView);
        m_body->setCurrentWidget(m_lockedView);
        if (hadKeyboard && m_lockedView->pinField())
            m_lockedView->pinField()->setFocus(Qt::OtherFocusReason);
        return;
    }
    // Repeated file markers go and task records follow the lines before the editor reads the text.
    m_controller->editorDidAppear();
    m_editor = new RichTextEditor(m_note, m_context, this, m_queue);
    // A video's card and transcript that come after this screen has gone reach a locked note only through its lock.
    m_editor->setNoteTextAccess(NoteEditedText::access());
    if (m_lockController->state() == NoteLockController::State::Open) {
        const QPointer<NoteLockController> lock(m_lockController);
        EditorScreenModel *model = m_editor->model();
        model->setContentBinding([lock] { return lock ? lock->draft() : QString(); },
                                 [lock](const QString &text) {
                                     if (lock)
                                         lock->setDraft(text);
                                 });
        connect(m_lockController, &NoteLockController::draftReplaced, model, &EditorScreenModel::splitContent);
    }
    m_editor->setFocusOnAppear(
        hadKeyboard || (m_lockController->state() != NoteLockController::State::Open && isFreshEmptyNote(*m_note)));
    m_editor->onFilesDropped = [this](const QList<QUrl> &files, std::optional<int> position) {
        onFilesDropped(files, position);
    };
    m_editor->setOnAttach([this](std::optional<int> position) {
        const QList<QUrl> files = pickFiles(this);
        if (!files.isEmpty())
            onFilesDropped(files, position);
    });
    connect(m_editor->editorView(), &NotesEditorView::chosenImagesNotRead, this,
            [this](const QList<ChosenPicture> &pictures) { m_attachmentAlerts.showUnreadPictures(pictures); });
    connect(m_editor->editorView(), &NotesEditorView::fileNotOpened, this,
            [this](const QString &fileName, bool noApplication) {
                m_workNotices.showFileNotOpened(fileName, noApplication);
            });
    m_body->addWidget(m_editor);
    m_body->setCurrentWidget(m_editor);
    if (caret) {
        NotesEditorView *view = m_editor->editorView();
        QTextCursor place = view->textCursor();
        place.setPosition(qBound(0, *caret, EditorText::length(view->document())));
        view->setTextCursor(place);
    }
    m_autosave->editorDidAppear();
}

// The keyboard is in the body, or was when its window last had it.
bool NoteDetailView::bodyHoldsKeyboard() const
{
    const QWidget *holder = window()->focusWidget();
    return holder
        && ((m_editor && m_editor->isAncestorOf(holder)) || (m_lockedView && m_lockedView->isAncestorOf(holder)));
}

void NoteDetailView::removeBody()
{
    if (m_editor) {
        m_editor->flushPendingWriteBack();
        m_body->removeWidget(m_editor);
        delete m_editor.data();
    }
    if (m_lockedView) {
        // It may be the one reporting the unlock that brought us here.
        m_body->removeWidget(m_lockedView);
        m_lockedView->hide();
        m_lockedView->deleteLater();
        m_lockedView = nullptr;
    }
    m_body->setCurrentWidget(m_empty);
}

void NoteDetailView::titleEdited(const QString &title)
{
    if (!m_note || !m_autosave)
        return;
    m_note->setTitle(title);
    m_autosave->titleDidChange();
}

// Return in the title goes on to the body, with the caret at its start.
void NoteDetailView::moveToBody()
{
    if (!m_editor)
        return;
    NotesEditorView *body = m_editor->editorView();
    QTextCursor caret = body->textCursor();
    caret.movePosition(QTextCursor::Start);
    body->setTextCursor(caret);
    body->setFocus(Qt::TabFocusReason);
}

void NoteDetailView::followTitle()
{
    // Titles set elsewhere show unless the user is typing one.
    if (m_note && (!m_title->hasFocus() || !m_title->isModified()) && m_title->text() != m_note->title())
        m_title->setText(m_note->title());
}

void NoteDetailView::commitTitle()
{
    if (!m_note)
        return;
    m_work->titles()->commitTitle(m_note);
    if (m_title->text() != m_note->title())
        m_title->setText(m_note->title());
}

// ---- Attachments ------------------------------------------------------------------

void NoteDetailView::onFilesDropped(const QList<QUrl> &files, std::optional<int> documentPosition)
{
    if (!m_note)
        return;
    QStringList paths;
    for (const QUrl &url : files) {
        if (url.isLocalFile())
            paths << LocalFileName::fromUrl(url); // a name that is not UTF-8 still leads to its file
    }
    if (paths.isEmpty())
        return;
    // The drop is a position in the document; pills and markers make it differ
    // from an offset in the body, but each block shows one body line, or a
    // piece of a long one: the start of that line is the place (the import
    // moves it on to the line's end).
    int line = -1;
    if (m_editor && documentPosition)
        line = BodyLineMap::lineNumber(m_editor->editorView()->document()->findBlock(*documentPosition));
    flush();
    std::optional<int> offset;
    if (line >= 0) {
        const bool draft = m_lockController && m_lockController->state() == NoteLockController::State::Open;
        offset = lineStart(draft ? m_lockController->draft() : m_note->content(), line);
    }
    const QList<NoteAttachmentImports::RefusedFile> refused = m_work->imports()->importFiles(m_note, paths, offset);
    m_attachmentAlerts.showRefused(refused, false);
}

NoticeStrip *NoteDetailView::refusedFilesAlert() const
{
    return m_attachmentAlerts.refused();
}

NoticeStrip *NoteDetailView::unreadFilesAlert() const
{
    return m_attachmentAlerts.unread();
}

NoticeStrip *NoteDetailView::lockedOutFilesAlert() const
{
    return m_attachmentAlerts.lockedOut();
}

NoticeStrip *NoteDetailView::failedFilesAlert() const
{
    return m_attachmentAlerts.failed();
}

NoticeStrip *NoteDetailView::unreadPicturesAlert() const
{
    return m_attachmentAlerts.unreadPictures();
}

// ---- Sharing and deleting ------------------------------------------------------

void NoteDetailView::copyMarkdown()
{
    if (!m_controller || !m_controller->isReadable())
        return;
    flush();
    QGuiApplication::clipboard()->setText(m_controller->shareText());
    m_controller->noteCopied();
}

void NoteDetailView::copyRichText()
{
    if (!m_controller || !m_controller->isReadable())
        return;
    flush();
    const QList<MarkdownStyledText::Run> runs = MarkdownStyledText::fromMarkdown(m_controller->shareText());
    auto *data = new QMimeData;
    data->setData(QStringLiteral("text/rtf"), RtfWriter::write(runs));
    data->setText(MarkdownStyledText::plainText(runs));
    QGuiApplication::clipboard()->setMimeData(data);
    m_controller->noteCopied();
}

void NoteDetailView::exportMarkdownFile()
{
    if (!m_controller || !m_controller->isReadable())
        return;
    flush();
    const QString path = pickExportPath(this, m_controller->exportFileName());
    QString reason;
    if (!path.isEmpty() && !m_controller->exportTo(path, &reason))
        m_workNotices.showExportFailure(QFileInfo(path).fileName(), reason);
}

void NoteDetailView::createEmailDraft()
{
    if (!m_controller || !m_controller->isReadable())
        return;
    flush();
    // A draft that nothing took, or whose fate the portal never told, is said, not passed over in silence;
    // one the user dismissed is not. So is a draft that went as a mail link without part of the note: the
    // link carries no files and only the body's first characters.
    const EmailDraft draft = m_controller->emailDraft();
    const bool cut = MarkdownSharing::isCutForMailLink(draft.body);
    const bool hadFiles = !draft.files.isEmpty();
    EmailDraftService::shared().open(draft, this, [this, cut, hadFiles](EmailDraftService::Result result) {
        if (result == EmailDraftService::Result::NotOpened)
            m_workNotices.showEmailFailure(qtTrId("note.emailDraftFailed.title"),
                                           qtTrId("note.emailDraftFailed.message"));
        else if (result == EmailDraftService::Result::Unconfirmed)
            m_workNotices.showEmailFailure(qtTrId("note.emailDraftUnconfirmed.title"),
                                           qtTrId("note.emailDraftUnconfirmed.message"));
        else if (result == EmailDraftService::Result::LinkOpened && (cut || hadFiles))
            m_workNotices.showEmailPartial(cut, hadFiles);
    });
}

void NoteDetailView::confirmDelete()
{
    if (!m_controller || !m_controller->isReadable())
        return;
    delete m_deleteConfirmation.data();
    QMessageBox *alert = NoteDeleteConfirmation::create(this);
    const QPointer<NoteDetailController> controller = m_controller;
    connect(NoteDeleteConfirmation::deleteButton(alert), &QPushButton::clicked, this, [this, controller] {
        // After the alert has closed.
        m_queue.schedule(0, controller, [controller] { controller->deleteNote(); });
    });
    m_deleteConfirmation = alert;
    alert->open();
}

void NoteDetailView::showCopiedNotice(bool shown)
{
    m_copiedNotice->setShown(shown);
}

void NoteDetailView::placeCopiedNotice()
{
    m_copiedNotice->place();
}

void NoteDetailView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeCopiedNotice();
    placeSummarizeButton();
}

// ---- Meeting minutes ----------------------------------------------------------------

void NoteDetailView::refreshSummarizeButton()
{
    const bool shown = m_controller && m_appState && m_appState->showSummarizeButton();
    m_summarize->setEnabled(m_controller && m_controller->canSummarize());
    if (!shown) {
        // An offer that goes fades out over a second first.
        const auto *effect = static_cast<QGraphicsOpacityEffect *>(m_summarize->graphicsEffect());
        if (m_summarize->isVisible() && effect->opacity() > 0)
            fadeSummarizeButton(0.0);
        else
            m_summarize->hide();
        return;
    }
    m_summarize->show();
    const bool generating = m_controller->isGeneratingSummary();
    m_summarize->setText(generating ? qtTrId("chat.generating")
                                    : QStringLiteral("\u2728 ") + qtTrId("chat.summarizeConversation"));
    QFont font = Fonts::textStyle(Fonts::TextStyle::Body);
    font.setPixelSize(14);
    font.setWeight(QFont::Medium);
    m_summarize->setFont(font);
    const QColor fill = NamedColors::color(generating ? NamedColor::SystemGray : NamedColor::SystemBlue);
    m_summarize->setStyleSheet(QStringLiteral("QPushButton { color: white; background: %1; border: none; "
                                              "border-radius: 20px; padding: 12px 24px; }")
                                   .arg(fill.name(QColor::HexArgb)));
    fadeSummarizeButton(m_controller->summarizeButtonOpacity());
    placeSummarizeButton();
    m_summarize->raise();
}

void NoteDetailView::fadeSummarizeButton(double opacity)
{
    auto *effect = static_cast<QGraphicsOpacityEffect *>(m_summarize->graphicsEffect());
    if (m_summarizeFade->state() == QAbstractAnimation::Running
        && qFuzzyCompare(1.0 + m_summarizeFade->endValue().toDouble(), 1.0 + opacity))
        return;
    m_summarizeFade->stop();
    if (opacity >= effect->opacity()) {
        // Appearing (or coming back after a failure) is at once.
        effect->setOpacity(opacity);
        return;
    }
    m_summarizeFade->setStartValue(effect->opacity());
    m_summarizeFade->setEndValue(opacity);
    m_summarizeFade->start();
}

void NoteDetailView::placeSummarizeButton()
{
    m_summarize->adjustSize();
    m_summarize->move((width() - m_summarize->width()) / 2, height() - 125 - m_summarize->height());
}

// ---- Window close ----------------------------------------------------------------

void NoteDetailView::watchWindow()
{
    QWidget *window = this->window();
    if (window == m_watchedWindow)
        return;
    if (m_watchedWindow)
        m_watchedWindow->removeEventFilter(this);
    m_watchedWindow = window;
    window->installEventFilter(this);
}

bool NoteDetailView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_watchedWindow && event->type() == QEvent::Close)
        flush();
    if (watched == m_title && event->type() == QEvent::FocusOut
        && static_cast<QFocusEvent *>(event)->reason() != Qt::PopupFocusReason) {
        m_header->endTitleEditing();
        commitTitle();
    }
    return QWidget::eventFilter(watched, event);
}

void NoteDetailView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    watchWindow();
}

void NoteDetailView::hideEvent(QHideEvent *event)
{
    flush();
    QWidget::hideEvent(event);
}

void NoteDetailView::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ParentChange)
        watchWindow();
}
