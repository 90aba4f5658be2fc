#include "NoteDetailView.h"

#include "NoteLockControl.h"
#include "NoteLockedView.h"
#include "ai/GeminiService.h"
#include "attachments/AttachmentImporter.h"
#include "attachments/LocalAttachmentIndex.h"
#include "editor/EditorScreenModel.h"
#include "editor/EditorTexts.h"
#include "editor/widgets/NotesEditorView.h"
#include "editor/widgets/RichTextEditor.h"
#include "model/Note.h"
#include "note/NoteAttachmentImports.h"
#include "note/NoteAutosave.h"
#include "note/NoteLockController.h"
#include "note/NoteLockService.h"
#include "note/NoteTitleGenerator.h"
#include "platform/AppPaths.h"
#include "platform/store/ModelContext.h"
#include "platform/style/Appearance.h"
#include "platform/style/Fonts.h"
#include "platform/style/NamedColors.h"
#include "shell/AppState.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFileDialog>
#include <QFocusEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QStackedLayout>
#include <QTextBlock>
#include <QTextDocument>
#include <QVBoxLayout>

namespace {

// A note made a moment ago and still empty gets the focus in its editor.
bool isFreshEmptyNote(const Note &note)
{
    return note.content().trimmed().isEmpty() && Date::now().timeIntervalSince(note.createdAt()) < 2.0;
}

} // namespace

NoteDetailView::NoteDetailView(ModelContext *context, AppState *appState, QWidget *parent, MainQueue &queue)
    : QWidget(parent), m_context(context), m_appState(appState), m_queue(queue), m_title(new QLineEdit(this)),
      m_lockControl(new NoteLockControl(this)), m_body(new QStackedLayout), m_empty(new QWidget(this)),
      m_titleGenerator(new NoteTitleGenerator(context, GeminiService::shared(), this)),
      m_importer(new AttachmentImporter(
          AppPaths::documentsFolder(), LocalAttachmentIndex::shared(),
          [](const QByteArray &image, const QString &prompt) {
              return GeminiService::shared().analyzeImage(image, prompt);
          },
          this)),
      m_imports(new NoteAttachmentImports(context, appState, m_importer, this))
{
    // A new attachment line must not be overwritten by the editor's pending write-back.
    m_imports->beforeContentChange = [this](Note *note) {
        if (note == m_note && m_editor)
            m_editor->flushPendingWriteBack();
    };

    QFont titleFont = Fonts::textStyle(Fonts::TextStyle::Title);
    titleFont.setBold(true);
    m_title->setFont(titleFont);
    m_title->setFrame(false);
    // A heading on the page, not a boxed field.
    m_title->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; border: none; padding: 0; }"));
    m_title->setPlaceholderText(EditorTexts::translated("note.title.placeholder", "Title"));
    pickFiles = [](QWidget *parent) {
        return QFileDialog::getOpenFileUrls(parent, EditorTexts::translated("attachments.pick.title", "Attach Files"));
    };
    m_title->setEnabled(false);
    connect(m_title, &QLineEdit::textEdited, this, &NoteDetailView::titleEdited);
    // Return commits the title (a blank one is generated) and goes on to the body.
    connect(m_title, &QLineEdit::returnPressed, this, &NoteDetailView::commitTitle);
    connect(m_title, &QLineEdit::returnPressed, this, &NoteDetailView::moveToBody);
    m_title->installEventFilter(this);

    m_lockControl->beforeChange = [this] { flush(); };

    auto *header = new QVBoxLayout;
    header->setContentsMargins(20, 12, 20, 12);
    auto *titleRow = new QHBoxLayout;
    titleRow->addWidget(m_title, 1);
    titleRow->addWidget(m_lockControl);
    header->addLayout(titleRow);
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
    layout->addLayout(header);
    layout->addWidget(divider);
    layout->addLayout(m_body, 1);

    // The last edits reach the store also when the application quits.
    if (QCoreApplication *application = QCoreApplication::instance())
        connect(application, &QCoreApplication::aboutToQuit, this, &NoteDetailView::flush);
}

NoteDetailView::~NoteDetailView()
{
    flush();
    // Notes still waiting for a title get one now, while this screen can still follow them.
    disconnect(m_titleConnection);
    delete m_titleGenerator;
}

Note *NoteDetailView::note() const
{
    return m_note;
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
    delete m_lockController.data();
    delete m_autosave.data();
    m_body->setCurrentWidget(m_empty);
}

void NoteDetailView::showNote()
{
    m_title->setEnabled(!m_note.isNull());
    m_title->setText(m_note ? m_note->title() : QString());
    if (!m_note)
        return;
    m_titleConnection = connect(m_note, &Note::titleChanged, this, &NoteDetailView::followTitle);
    m_autosave = new NoteAutosave(m_note, m_context, m_appState, m_queue, this);
    // Attachments whose line is gone leave with the save, before it stamps the note.
    connect(m_autosave, &NoteAutosave::aboutToSave, this, [this] {
        if (m_lockController && m_lockController->state() == NoteLockController::State::Unlocked)
            m_imports->removeOrphans(m_note);
    });
    m_imports->backfillTexts(m_note);
    m_lockController = new NoteLockController(m_note, m_context, m_autosave, NoteLockService::shared(), this);
    connect(m_lockController, &NoteLockController::stateChanged, this, &NoteDetailView::showBody);
    m_lockControl->setController(m_lockController, m_context);
    showBody();
}

// The body follows the lock: the locked view while the note is closed, else
// the editor, bound to the lock's draft while the note is locked and open.
void NoteDetailView::showBody()
{
    removeBody();
    if (!m_note || !m_lockController)
        return;
    if (!m_lockController->showsEditor()) {
        m_lockedView = new NoteLockedView(m_note, m_lockController->lock(), this);
        m_body->addWidget(m_lockedView);
        m_body->setCurrentWidget(m_lockedView);
        return;
    }
    m_editor = new RichTextEditor(m_note, m_context, this, m_queue);
    if (m_lockController->state() == NoteLockController::State::Open) {
        const QPointer<NoteLockController> lock(m_lockController);
        EditorScreenModel *model = m_editor->model();
        model->setContentBinding([lock] { return lock ? lock->draft() : QString(); },
                                 [lock](const QString &text) {
                                     if (lock)
                                         lock->setDraft(text);
                                 });
        connect(m_lockController, &NoteLockController::draftReplaced, model, &EditorScreenModel::splitContent);
    } else {
        m_editor->setFocusOnAppear(isFreshEmptyNote(*m_note));
    }
    m_editor->onFilesDropped = [this](const QList<QUrl> &files, std::optional<int> position) {
        onFilesDropped(files, position);
    };
    m_editor->setOnAttach([this](std::optional<int> position) {
        const QList<QUrl> files = pickFiles(this);
        if (!files.isEmpty())
            onFilesDropped(files, position);
    });
    m_body->addWidget(m_editor);
    m_body->setCurrentWidget(m_editor);
    m_autosave->editorDidAppear();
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
    m_titleGenerator->commitTitle(m_note);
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
            paths << url.toLocalFile();
    }
    if (paths.isEmpty())
        return;
    // The drop is a position in the document; pills and markers make it differ
    // from an offset in the body, but each block is one body line.
    int line = -1;
    if (m_editor && documentPosition) {
        const QTextBlock block = m_editor->editorView()->document()->findBlock(*documentPosition);
        if (block.isValid())
            line = block.blockNumber();
    }
    flush();
    const QStringList refused = m_imports->importFiles(m_note, paths, line);
    if (!refused.isEmpty())
        showRefusedFiles(refused);
}

QMessageBox *NoteDetailView::refusedFilesAlert() const
{
    return m_refusedAlert;
}

void NoteDetailView::showRefusedFiles(const QStringList &names)
{
    delete m_refusedAlert.data();
    auto *alert = new QMessageBox(QMessageBox::Warning,
                                  EditorTexts::translated("attachments.refused.title", "Some files were not attached"),
                                  QString(), QMessageBox::Ok, this);
    alert->setTextFormat(Qt::PlainText);
    // File names are shown as they are, never as markup.
    alert->setText(EditorTexts::translated("attachments.refused.message",
                                           "These files cannot be attached (folders, programs, disk images and "
                                           "archives are not accepted):")
                   + QLatin1Char('\n') + names.join(QLatin1Char('\n')));
    alert->setAttribute(Qt::WA_DeleteOnClose);
    m_refusedAlert = alert;
    alert->open();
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
        && static_cast<QFocusEvent *>(event)->reason() != Qt::PopupFocusReason)
        commitTitle();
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
