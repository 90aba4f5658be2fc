#include "RichTextEditor.h"

#include "EditorToolbar.h"
#include "FindReplacePanel.h"
#include "ImagePreviewWindow.h"
#include "KeysWhileLoading.h"
#include "NotesEditorView.h"
#include "TranscriptsPanel.h"
#include "editor/EditorScreenModel.h"
#include "editor/FindReplaceController.h"
#include "editor/NotesTextEditor.h"
#include "model/AppSettings.h"
#include "model/Note.h"
#include "platform/store/LiveQueryModel.h"
#include "platform/style/Fonts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollBar>
#include <QVBoxLayout>
#include <utility>

RichTextEditor::RichTextEditor(Note *note, ModelContext *context, QWidget *parent, MainQueue &queue)
    : QWidget(parent), m_queue(queue), m_model(new EditorScreenModel(note, context, this)),
      m_view(new NotesEditorView(this, queue)), m_toolbar(new EditorToolbar(m_view, this)),
      m_bridge(new NotesTextEditor(m_view->document(), queue, this)),
      m_longLinesNotice(new QLabel(qtTrId("editor.longLinesNotice"), this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_toolbar);
    // A note with lines too long to style says so in one line above the text.
    m_longLinesNotice->setFont(Fonts::textStyle(Fonts::TextStyle::Caption));
    m_longLinesNotice->setForegroundRole(QPalette::PlaceholderText);
    m_longLinesNotice->setContentsMargins(12, 4, 12, 4);
    m_longLinesNotice->setWordWrap(true);
    m_longLinesNotice->hide();
    layout->addWidget(m_longLinesNotice);
    layout->addWidget(m_view, 1);
    m_transcripts = new TranscriptsPanel(m_model, this);
    m_transcripts->setMaximumWidth(TranscriptsMaxWidth);
    // At most 730 wide, centred, 34 from each side.
    auto *centred = new QHBoxLayout;
    centred->setContentsMargins(TranscriptsSideMargin, 0, TranscriptsSideMargin, 0);
    centred->addStretch(1);
    centred->addWidget(m_transcripts, 1000);
    centred->addStretch(1);
    layout->addLayout(centred);
    FindReplacePanel::install();
    m_view->setBottomContentInset(BottomContentInset);

    if (context) {
        m_settings = new LiveQuery<AppSettings>(context, FetchDescriptor<AppSettings>{}, this);
        connect(m_settings, &QAbstractItemModel::modelReset, this, &RichTextEditor::followFontSize);
        connect(m_settings, &QAbstractItemModel::rowsInserted, this, &RichTextEditor::followFontSize);
        connect(m_settings, &QAbstractItemModel::rowsRemoved, this, &RichTextEditor::followFontSize);
        connect(m_settings, &QAbstractItemModel::dataChanged, this, &RichTextEditor::followFontSize);
    }
    const qreal fontSize = editorFontSize();
    m_view->setConfiguredFontSize(fontSize);
    m_bridge->setFontSize(fontSize);
    m_bridge->setNote(note);
    m_bridge->setContent([model = m_model] { return model->body(); },
                         [model = m_model](const QString &body) { model->setBody(body); });

    // The bridge's text-change handler runs the view's upkeep of media lines and pills first.
    const QPointer<NotesEditorView> view(m_view);
    m_bridge->setTextChangeHook([view] {
        if (!view)
            return;
        view->keepLinesAsStored();
        if (view && !view->isManagingPills())
            view->ensureTaskPills();
    });
    // A render from outside puts the caret back on its line, and the view back where it showed that line.
    m_bridge->setCaret(
        [this, view] {
            if (!view)
                return QTextCursor();
            m_caretTop = view->cursorRect().top();
            return view->textCursor();
        },
        [this, view](const QTextCursor &caret) {
            if (!view)
                return;
            const std::optional<int> top = std::exchange(m_caretTop, std::nullopt);
            view->setTextCursor(caret);
            if (top)
                view->scrollCaretTo(*top);
        });
    connect(m_view, &NotesEditorView::textDidChange, m_bridge, &NotesTextEditor::textDidChange);
    connect(m_model, &EditorScreenModel::contentSplit, this, &RichTextEditor::showOutsideChange);
    // The lines of a long paste are written ahead while it goes in, so its write-back costs what a key's does.
    connect(m_view, &NotesEditorView::pastedPart, m_bridge, &NotesTextEditor::writeLinesAhead);
    // A long note is read-only until all of it is in; keys typed meanwhile wait for it.
    connect(m_bridge, &NotesTextEditor::loadingChanged, m_view, &QTextEdit::setReadOnly);
    m_keysWhileLoading = new KeysWhileLoading(m_view, m_bridge);
    const QPointer<NotesTextEditor> bridge(m_bridge);
    m_view->onFlushMarkdown = [bridge](NotesEditorView *) {
        if (bridge)
            bridge->flushMarkdown();
    };
    // Each click on a picture opens a window of its own.
    connect(m_view, &NotesEditorView::imagePreviewRequested, this,
            [](const QUuid &imageId, const QString &filePath) { ImagePreviewWindow::open(imageId, filePath); });
    m_view->setNote(note);
    m_view->onVideoTranscript = [this](const QString &transcript) { appendTranscript(transcript); };
    m_view->onImageInserted = [this](const QUuid &id) { registerInsertedImage(id); };
    m_view->keepPlace = [this](const std::shared_ptr<QTextCursor> &place) { m_bridge->keepPlace(place); };
    m_view->onFilesDropped = [this](const QList<QUrl> &files, std::optional<int> offset) {
        if (onFilesDropped)
            onFilesDropped(files, offset);
    };

    connect(m_bridge, &NotesTextEditor::longLinesChanged, m_longLinesNotice, &QWidget::setVisible);
    m_bridge->loadInitialContent();
    m_view->setReadOnly(m_bridge->isLoading());
    showTop();
    FindReplaceController::shared().setActiveEditor(m_view);
}

RichTextEditor::~RichTextEditor()
{
    flushPendingWriteBack();
}

// A note opens at its top: the render leaves the caret after the last
// character, where the view would scroll to.
void RichTextEditor::showTop()
{
    QTextCursor caret = m_view->textCursor();
    caret.movePosition(QTextCursor::Start);
    m_view->setTextCursor(caret);
    m_view->verticalScrollBar()->setValue(0);
}

Note *RichTextEditor::note() const
{
    return m_model->note();
}

qreal RichTextEditor::editorFontSize() const
{
    if (m_settings && m_settings->rowCount() > 0)
        return static_cast<AppSettings *>(m_settings->recordAt(0))->editorFontSize();
    return DefaultFontSize;
}

void RichTextEditor::followFontSize()
{
    const qreal size = editorFontSize();
    if (size == m_bridge->fontSize())
        return;
    m_view->setConfiguredFontSize(size);
    m_bridge->setFontSize(size);
    showOutsideChange();
}

// A paste still going in is finished first: the change is shown together with all of it.
void RichTextEditor::showOutsideChange()
{
    m_view->finishPaste();
    m_bridge->update();
}

void RichTextEditor::setOnAttach(std::function<void(std::optional<int>)> onAttach)
{
    m_toolbar->setAttachHandler(std::move(onAttach));
}

void RichTextEditor::appendTranscript(const QString &transcript)
{
    m_model->appendTranscript(transcript);
}

void RichTextEditor::setNoteTextAccess(const NoteTextAccess &text)
{
    m_view->setNoteTextAccess(text);
}

NoteImage *RichTextEditor::registerInsertedImage(const QUuid &id)
{
    return m_model->registerInsertedImage(id);
}

void RichTextEditor::flushPendingWriteBack()
{
    m_view->finishPaste();
    m_bridge->flushPendingWriteBack();
}

void RichTextEditor::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_appeared)
        return;
    m_appeared = true;
    if (m_focusOnAppear) {
        const QPointer<NotesEditorView> view(m_view);
        m_queue.schedule(0, this, [view] {
            if (view && view->window())
                view->setFocus(Qt::OtherFocusReason);
        });
    }
}
