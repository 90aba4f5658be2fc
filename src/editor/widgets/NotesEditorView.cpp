#include "NotesEditorView.h"

#include "PopupClickReplay.h"
#include "TaskDatePickerViewController.h"
#include "editor/BodyLineMap.h"
#include "editor/ChosenImagesJob.h"
#include "editor/ChosenPicture.h"
#include "editor/ClipboardPaste.h"
#include "editor/EditBlock.h"
#include "editor/EditorAttributes.h"
#include "editor/EditorDocumentLayout.h"
#include "editor/EditorLinks.h"
#include "editor/EditorObjectHandlers.h"
#include "editor/EditorStyle.h"
#include "editor/EditorText.h"
#include "editor/EditorTexts.h"
#include "editor/FileThumbnails.h"
#include "editor/FindReplaceController.h"
#include "editor/LinesAsStored.h"
#include "editor/LongLineSlices.h"
#include "editor/MediaLines.h"
#include "editor/NoteFileAttachment.h"
#include "editor/NoteImageAttachment.h"
#include "editor/PageTitleFetcher.h"
#include "editor/PasteInParts.h"
#include "editor/SchemeOverlay.h"
#include "editor/SelectionMarkdown.h"
#include "editor/ShownLine.h"
#include "editor/TaskDatePillAttachment.h"
#include "editor/TaskLineCopy.h"
#include "editor/TextStandIns.h"
#include "editor/VideoCardJob.h"
#include "editor/VideoLookup.h"
#include "editor/YouTubeCardAttachment.h"
#include "editor/commands/DeletionRepair.h"
#include "editor/commands/FormattingCommands.h"
#include "editor/commands/LineBreakEditing.h"
#include "editor/commands/LinkInsertion.h"
#include "editor/commands/ListEditing.h"
#include "editor/commands/NotePaste.h"
#include "editor/commands/SelectionMove.h"
#include "editor/commands/TableEditing.h"
#include "model/Note.h"
#include "model/NoteImage.h"
#include "platform/FutureResult.h"
#include "platform/style/NamedColors.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDesktopServices>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QResizeEvent>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QTextBlock>
#include <algorithm>
#include <memory>
#include <utility>

// Marks the time in which the view's own QTextEdit machinery edits the
// text through its cursor (keys, input methods, mouse, drops, paste). Pill
// upkeep asked for meanwhile runs when that is over, so it never moves the
// view's caret while the view is still using it.
class ControlEdit
{
public:
    explicit ControlEdit(NotesEditorView *view) : m_view(view) { ++m_view->m_controlEditDepth; }
    ~ControlEdit()
    {
        // The event may have closed the editor.
        if (!m_view || --m_view->m_controlEditDepth > 0)
            return;
        if (!m_view->m_lineUpkeepPending && !m_view->m_pillUpkeepPending)
            return;
        // The upkeep after a typed key is the key's: a run of typing goes on after it as one step.
        const bool typing = m_view->goesOnTyping();
        if (m_view->m_lineUpkeepPending)
            m_view->runLineUpkeep();
        if (m_view->m_pillUpkeepPending)
            m_view->runPillUpkeep();
        if (typing && m_view)
            m_view->typed(m_view->m_typingRun->headingMarkAt);
    }
    ControlEdit(const ControlEdit &) = delete;
    ControlEdit &operator=(const ControlEdit &) = delete;

private:
    QPointer<NotesEditorView> m_view;
};

namespace {

// How long a found match stays highlighted.
constexpr int FindFlashMs = 600;

struct PriorityRow
{
    const char *value;
    const char *key;
    const char *english;
    EditorStyle::Color color;
};

constexpr PriorityRow priorityRows[] = {
    {"high", "tasks.priority.high", "High", EditorStyle::Color::SystemRed},
    {"medium", "tasks.priority.medium", "Medium", EditorStyle::Color::SystemOrange},
    {"low", "tasks.priority.low", "Low", EditorStyle::Color::SystemBlue},
    {"none", "tasks.priority.none", "None", EditorStyle::Color::SecondaryLabel},
};

// A 12 by 12 image with an 8-point dot in the middle.
QIcon dotIcon(const QColor &color)
{
    QPixmap pixmap(12, 12);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawEllipse(QRectF(2, 2, 8, 8));
    return QIcon(pixmap);
}

} // namespace

NotesEditorView::NotesEditorView(QWidget *parent, MainQueue &queue)
    : QTextEdit(parent), m_queue(queue), m_urlOpener([](const QUrl &url) { QDesktopServices::openUrl(url); }),
      m_fileOpener(&UriSchemeHandler::openInBackground), m_scheme(Appearance::shared().scheme())
{
    // Children are made once every member holds its value: adding one sends the view an event, which its
    // event() handles with the edit depth and the pill flags.
    m_titles = new PageTitleFetcher(this);
    // Our layout first: the object handlers go onto it.
    document()->setDocumentLayout(new EditorDocumentLayout(document()));
    m_locator = new EditorObjectLocator(document(), this);
    setAcceptRichText(false);
    setUndoRedoEnabled(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setLineWrapMode(QTextEdit::WidgetWidth);
    viewport()->setMouseTracking(true);
    viewport()->setCursor(Qt::IBeamCursor);
    EditorStyle::shared().setDark(m_scheme == Appearance::Scheme::Dark);
    setConfiguredFontSize(m_formats.fontSize());
    applyPalette();
    applyTextInsets();

    // A long paste is one change, told when all of it is in.
    m_paste = new PasteInParts(this);
    m_paste->setCaret([this] { return textCursor().position(); });
    // The commands edit through the view (EditingView).
    EditingView &editing = *this;
    m_notePaste = std::make_unique<NotePaste>(editing, m_paste, m_formats, m_note, m_scheme, m_isManagingPills);
    m_deletionRepair = std::make_unique<DeletionRepair>(editing, *m_notePaste, m_formats);
    m_selectionMove =
        std::make_unique<SelectionMove>(editing, *m_notePaste, m_paste, m_formats, m_note, m_isManagingPills);
    m_linkInsertion = std::make_unique<LinkInsertion>(editing, *m_notePaste, *m_deletionRepair);
    connect(document(), &QTextDocument::contentsChanged, this, [this] {
        if (!m_suppressTextChange && !m_paste->isPasting())
            Q_EMIT textDidChange();
    });
    connect(document(), &QTextDocument::contentsChange, this, &NotesEditorView::noteEditedStretch);
    // Where a paste leaves the caret, typing, and a paste after it, take the look a key takes there: the caret is
    // the paste's own, and may stand where the view's stood before, which tells of no move.
    connect(m_paste, &PasteInParts::finished, this, [this](const QTextCursor &caret) {
        setTextCursor(caret);
        updateTypingFormat();
    });
    connect(m_paste, &PasteInParts::partPasted, this, &NotesEditorView::pastedPart);
    connect(m_paste, &PasteInParts::pastingChanged, this, [this](bool pasting) {
        setReadOnly(pasting);
        if (!pasting) {
            // The end of a long paste's undo or redo tells of a text the undo stack gave back.
            const QScopedValueRollback history(m_historyDepth, m_historyDepth + (m_paste->isEndingTurn() ? 1 : 0));
            Q_EMIT textDidChange();
        }
        Q_EMIT pastingChanged(pasting);
        if (!pasting)
            runWaitingHistory();
    });
    connect(this, &QTextEdit::cursorPositionChanged, this, &NotesEditorView::updateTypingFormat);
    connect(&Appearance::shared(), &Appearance::schemeChanged, this, &NotesEditorView::followAppearance);
}

NotesEditorView::~NotesEditorView()
{
    // Pictures still being read land in the note's text.
    for (ChosenImagesJob *job : std::as_const(m_chosenImages)) {
        if (job)
            job->editorClosed();
    }
    if (FindReplaceController::shared().activeEditor() == this)
        FindReplaceController::shared().setActiveEditor(nullptr);
}

QMenu *NotesEditorView::priorityMenu() const
{
    return m_priorityMenu;
}

TaskDatePickerViewController *NotesEditorView::datePicker() const
{
    return m_datePicker;
}

void NotesEditorView::setConfiguredFontSize(qreal size)
{
    m_formats = EditorFormats(size);
    document()->setDefaultFont(EditorStyle::shared().systemFont(size));
}

void NotesEditorView::setBottomContentInset(int inset)
{
    m_bottomInset = inset;
    applyTextInsets();
}

QColor NotesEditorView::defaultTextColor() const
{
    return m_scheme == Appearance::Scheme::Dark ? QColor(Qt::white) : QColor(Qt::black);
}

// ---- Appearance ------------------------------------------------------------------

void NotesEditorView::applyPalette()
{
    QPalette palette = this->palette();
    palette.setColor(QPalette::Text, defaultTextColor());
    palette.setColor(QPalette::Base, NamedColors::color(NamedColor::TextBackground, m_scheme));
    setPalette(palette);
}

void NotesEditorView::followAppearance()
{
    const Appearance::Scheme scheme = Appearance::shared().scheme();
    EditorStyle::shared().setDark(scheme == Appearance::Scheme::Dark);
    if (scheme == m_scheme)
        return;
    m_scheme = scheme;
    applyPalette();
    // The stored colours stay as written (a recolour would be an edit, and would cost the
    // undo history); the overlay shows them in the new scheme from the first switch on.
    {
        const QScopedValueRollback suppress(m_suppressTextChange, true);
        if (!m_schemeOverlay)
            m_schemeOverlay = new SchemeOverlay(document());
        m_schemeOverlay->setScheme(scheme, defaultTextColor());
    }
    if (!textCursor().hasSelection()) {
        QTextCharFormat typing = currentCharFormat();
        EditorFormats::setDefaultColor(typing);
        setCurrentCharFormat(typing);
    }
    viewport()->update();
}

// The text inset: 50 left and right, 30 above, 30 and the extra room below.
void NotesEditorView::applyTextInsets()
{
    if (auto *layout = qobject_cast<EditorDocumentLayout *>(document()->documentLayout()))
        layout->setInsets(QMarginsF(HorizontalInset, VerticalInset, HorizontalInset, VerticalInset + m_bottomInset));
}

// ---- Events ------------------------------------------------------------------------

bool NotesEditorView::event(QEvent *event)
{
    const ControlEdit edit(this);
    return QTextEdit::event(event);
}

bool NotesEditorView::viewportEvent(QEvent *event)
{
    const ControlEdit edit(this);
    return QTextEdit::viewportEvent(event);
}

// Paste, drops of text and the middle-click selection all come here.
bool NotesEditorView::canInsertFromMimeData(const QMimeData *source) const
{
    // Rich text alone is read when it is put in, not at every move of a drag.
    if (source && !source->hasText() && source->hasHtml())
        return true;
    return ClipboardPaste::decide(source).kind != ClipboardPaste::Decision::Kind::Nothing
        || QTextEdit::canInsertFromMimeData(source);
}

void NotesEditorView::insertFromMimeData(const QMimeData *source)
{
    // A paste over a part of a "not found" text replaces all of it, as typing does; over a part of a line that
    // cannot be cut there (a rule, a separator line, a fence's backticks) it replaces what a cut would take.
    if (QTextCursor selection = textCursor(); !isReadOnly() && MediaLines::takeWholePlaceholders(selection))
        setTextCursor(selection);
    if (const QTextCursor selection = textCursor(); !isReadOnly() && selection.hasSelection())
        setTextCursor(SelectionMarkdown::cuttable(selection));
    const ControlEdit edit(this);
    const ClipboardPaste::Decision paste = ClipboardPaste::decide(source);
    // The selection of a table's lines goes as a cut takes it, in the paste's step.
    // Opened at the caret: undo puts the caret back where the edit was made.
    QTextCursor step = textCursor();
    const bool inTable = TableEditing::touchesTable(textCursor());
    if (inTable) {
        step.beginEditBlock();
        m_notePaste->removeTableSelection(paste);
    }
    // The note's own Markdown finds its place itself (pasted back where it was cut, rows beside rows).
    if (paste.kind != ClipboardPaste::Decision::Kind::NoteMarkdown)
        m_notePaste->placeForText();
    m_notePaste->insertDecided(source, paste);
    if (inTable) {
        finishPaste();
        step.endEditBlock();
    }
}

namespace {

QMimeData *plainTextData(const QString &text)
{
    auto *data = new QMimeData;
    data->setText(text);
    return data;
}

} // namespace

// A selection that touches checklist lines leaves as task lines, plain text
// only; so does one over the screen's cuts of a long line, without them, and
// one too large to be turned into rich text while the window waits; any
// other keeps Qt's rich and plain flavours, with the characters the document
// holds as stand-ins given back. Each offers the selection's Markdown as the
// note writes it, in place of Qt's own.
QMimeData *NotesEditorView::createMimeDataFromSelection() const
{
    const QTextCursor selection = textCursor();
    QMimeData *data = nullptr;
    if (const std::optional<QString> tasks = TaskLineCopy::selectionAsMarkdown(selection)) {
        data = plainTextData(*tasks);
    } else if (BodyLineMap shown = BodyLineMap::ofSelection(selection);
               shown.hasCuts() || shown.text().size() > RichCopyLimit) {
        data = plainTextData(std::move(shown).plainText());
    } else {
        data = QTextEdit::createMimeDataFromSelection();
        // Asking for the text makes Qt fill in its flavours: they can be replaced from here on.
        if (data && data->hasText())
            data->setText(TextStandIns::restored(data->text()));
        if (data && data->hasHtml())
            data->setHtml(TextStandIns::restored(data->html()));
    }
    if (data && selection.hasSelection())
        ClipboardPaste::setNoteMarkdown(data, SelectionMarkdown::ofCopy(selection));
    return data;
}

// What a cut takes is what it removes: the selection as the note writes it,
// as plain text and as Markdown, so that pasting it back gives the body it
// came from.
void NotesEditorView::cut()
{
    QTextCursor selection = SelectionMarkdown::cuttable(textCursor());
    if (isReadOnly() || !selection.hasSelection())
        return;
    // Below a line that holds no words (a rule, media) there is nothing to join: the cut takes what Delete takes there.
    DeletionRepair::narrowToWhatTheKeyTakes(selection);
    if (!selection.hasSelection()) {
        setTextCursor(selection);
        return;
    }
    // A cut that ends before a lower item's mark or a task's box takes it whole, as Delete does: a drawn mark is never
    // left as the joined line's text.
    ListEditing::widenOverLowerMark(selection);
    const bool afterSpace =
        selection.selectionStart() > 0 && document()->characterAt(selection.selectionStart() - 1) == u' ';
    const ControlEdit edit(this);
    // A task whose whole title is cut keeps its pills for the title pasted back.
    const QScopedValueRollback keepPills(m_isManagingPills, true);
    const QString markdown = SelectionMarkdown::of(selection);
    QMimeData *data = plainTextData(markdown);
    ClipboardPaste::setNoteMarkdown(data, markdown);
    QGuiApplication::clipboard()->setMimeData(data);
    m_notePaste->removeAsTheNoteWrites(selection, markdown, true);
    // Where the cut left a task's words ending in a space before its pills, the next keys go on after that space (the
    // one drawn before the pills now), not at the title's last word.
    if (QTextCursor caret = textCursor(); afterSpace && TaskPills::moveBeforePills(caret, false))
        setTextCursor(caret);
}

void NotesEditorView::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu *menu = createStandardContextMenu(event->pos());
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // The menu's Cut, Undo and Redo are the view's own.
    const auto takeOver = [&](const QString &name, void (NotesEditorView::*command)()) {
        if (auto *action = menu->findChild<QAction *>(name)) {
            disconnect(action, &QAction::triggered, nullptr, nullptr);
            connect(action, &QAction::triggered, this, command);
        }
    };
    takeOver(QStringLiteral("edit-cut"), &NotesEditorView::cut);
    takeOver(QStringLiteral("edit-undo"), &NotesEditorView::undo);
    takeOver(QStringLiteral("edit-redo"), &NotesEditorView::redo);
    menu->popup(event->globalPos());
}

bool NotesEditorView::insertImage(const NoteImage &image)
{
    QTextCursor caret = textCursor();
    if (!placeImage(image, caret))
        return false;
    setTextCursor(caret);
    typeAfterImage();
    if (onImageInserted)
        onImageInserted(image.id());
    return true;
}

bool NotesEditorView::placeImage(const NoteImage &image, QTextCursor &at)
{
    const QString path = image.fileURL().toLocalFile();
    if (path.isEmpty())
        return false;
    const QSize pixelSize = FileThumbnails::imageFileHeaderSize(path);
    if (!pixelSize.isValid() || pixelSize.isEmpty())
        return false;
    QTextCharFormat picture = m_formats.body();
    picture.merge(NoteImageAttachment::format(image.id(), path, pixelSize));
    const EditBlock step(at);
    if (!m_notePaste->moveBelowTable(at))
        at.insertText(QStringLiteral("\n"), m_formats.body());
    at.insertText(QString(EditorText::ObjectCharacter), picture);
    at.insertText(QStringLiteral("\n"), m_formats.body());
    return true;
}

// Typing goes on after a picture in the default colour and the body font.
void NotesEditorView::typeAfterImage()
{
    QTextCharFormat typing = currentCharFormat();
    EditorFormats::setDefaultColor(typing);
    typing.setFont(m_formats.body().font(), QTextCharFormat::FontPropertiesSpecifiedOnly);
    setCurrentCharFormat(typing);
}

int NotesEditorView::placeChosenImages(const QList<NoteImageFile> &files, QTextCursor &place, const QString &selected)
{
    // The place is its position: a cursor that keeps its position on insertion still moves its anchor.
    QTextCursor at(place.document());
    at.setPosition(place.position());
    // The text selected when the pictures were chosen, still there as it was, gives way to them; the copy moves
    // on past the pictures put in before it.
    QTextCursor replaced(place.document());
    if (!selected.isEmpty() && place.selectedText() == selected) {
        replaced.setPosition(place.selectionEnd());
        replaced.setPosition(place.selectionStart(), QTextCursor::KeepAnchor);
    }
    // The caret still where the pictures go (nothing typed meanwhile) moves on past them.
    const QTextCursor caret = textCursor();
    const bool caretThere = replaced.hasSelection()
        ? caret.selectionStart() == replaced.selectionStart() && caret.selectionEnd() == replaced.selectionEnd()
        : !caret.hasSelection() && caret.position() == at.position();
    int placed = 0;
    const EditBlock step(at);
    for (const NoteImageFile &file : files) {
        const std::unique_ptr<NoteImage> image = NoteImage::describing(file);
        if (!placeImage(*image, at))
            continue;
        ++placed;
        if (onImageInserted)
            onImageInserted(image->id());
    }
    if (placed > 0)
        replaced.removeSelectedText();
    if (placed > 0 && caretThere) {
        setTextCursor(at);
        typeAfterImage();
    }
    return placed;
}

bool NotesEditorView::insertImageData(const QByteArray &data)
{
    if (data.size() > ClipboardPaste::MaxImageBytes)
        return false;
    const std::unique_ptr<NoteImage> image = NoteImage::save(data, ClipboardPaste::pastedImageName());
    return image && insertImage(*image);
}

bool NotesEditorView::insertImageFile(const QString &path)
{
    const ChosenPicture picture = ChosenPicture::read(path);
    return picture.file && insertImage(*NoteImage::describing(*picture.file));
}

// A big picture takes a while to read and copy: that runs on a worker, so the
// keys typed meanwhile reach the note; the pictures go where the caret was.
void NotesEditorView::insertImageFilesLater(const QStringList &paths)
{
    // The pictures go at the start of the selection and take the selected text's place.
    const QTextCursor caret = textCursor();
    auto place = std::make_shared<QTextCursor>(document());
    place->setPosition(caret.selectionEnd());
    place->setPosition(caret.selectionStart(), QTextCursor::KeepAnchor);
    place->setKeepPositionOnInsert(true); // keys typed at the place go after the pictures
    if (keepPlace)
        keepPlace(place);
    const QPointer<NotesEditorView> view(this);
    auto *job = new ChosenImagesJob(
        paths, place, m_note, m_noteText,
        [view, selected = caret.selectedText()](const QList<NoteImageFile> &files, QTextCursor &at) {
            return view ? view->placeChosenImages(files, at, selected) : 0;
        });
    m_chosenImages.removeAll(nullptr);
    m_chosenImages.append(job);
    connect(job, &ChosenImagesJob::finished, this, &NotesEditorView::chosenImagesInserted);
    connect(job, &ChosenImagesJob::notRead, this, &NotesEditorView::chosenImagesNotRead);
}

void NotesEditorView::insertAddressLink(const QUrl &url, const QString &text)
{
    QTextCursor caret = textCursor();
    const int start = caret.selectionStart();
    if (!FormattingCommands::insertLink(caret, text, url.toString(QUrl::FullyEncoded), m_formats)) {
        m_notePaste->pasteText(text);
        return;
    }
    setTextCursor(caret);
    // A cursor over the new link follows later edits, so the title lands on this link only.
    QTextCursor link(document());
    link.setPosition(start);
    link.setPosition(caret.position(), QTextCursor::KeepAnchor);
    const QString href = EditorText::charFormatAt(document(), start).anchorHref();
    const QPointer<NotesEditorView> view(this);
    m_titles->fetch(url, [view, link, text, href](const std::optional<QString> &title) {
        if (view && title)
            view->replaceLinkTitle(link, text, href, *title);
    });
}

void NotesEditorView::setNote(Note *note)
{
    m_note = note;
}

void NotesEditorView::insertYouTube(const QString &videoId, const QUrl &url)
{
    VideoLookup *videos = VideoLookup::shared();
    if (!videos)
        return;
    QTextCharFormat grey = m_formats.body();
    grey.setForeground(EditorStyle::shared().color(EditorStyle::Color::SecondaryLabel));
    QTextCursor caret = textCursor();
    {
        const EditBlock step(caret);
        // The placeholder stands on a line of its own, as the card that takes its place will.
        if (!m_notePaste->moveBelowTable(caret)) {
            caret.removeSelectedText();
            if (!caret.atBlockStart())
                caret.insertText(QStringLiteral("\n"), m_formats.body());
        }
        caret.insertText(VideoCardJob::placeholderText(videoId), grey);
        caret.insertText(QStringLiteral("\n"), m_formats.body());
    }
    setTextCursor(caret);
    const QPointer<NotesEditorView> view(this);
    new VideoCardJob(*videos, videoId, url, document(), m_note, m_noteText, m_formats,
                     [view](const QString &transcript) {
                         if (view && view->onVideoTranscript)
                             view->onVideoTranscript(transcript);
                     });
}

// Gives up when the link is gone or no longer reads as it was inserted.
void NotesEditorView::replaceLinkTitle(QTextCursor link, const QString &shownText, const QString &href,
                                       const QString &title)
{
    if (!link.hasSelection() || link.selectedText() != shownText)
        return;
    if (EditorText::charFormatAt(document(), link.selectionStart()).anchorHref() != href)
        return;
    QTextCharFormat format = EditorText::charFormatAt(document(), link.selectionStart());
    // A title is one line of text.
    QString line = title;
    for (QChar &c : line) {
        if (c == u'\n' || c == u'\r' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            c = u' ';
    }
    const EditBlock step(link);
    link.insertText(line, format);
}

void NotesEditorView::scrollCaretTo(int top)
{
    scrollPlaceTo(textCursor(), top);
}

void NotesEditorView::scrollPlaceTo(const QTextCursor &place, int top)
{
    // A text shown anew tells its size only on a later turn: until then the scroll range may end above the
    // place. Told now, the size may bring or take the scroll bar, and the new width a new size.
    if (auto *layout = qobject_cast<EditorDocumentLayout *>(document()->documentLayout())) {
        const int width = viewport()->width();
        layout->reportSizeNow();
        if (viewport()->width() != width)
            layout->reportSizeNow();
    }
    QScrollBar *bar = verticalScrollBar();
    bar->setValue(bar->value() + cursorRect(place).top() - top);
}

// A new width wraps the lines anew (the window maximised or restored, the note shown alone or beside the list):
// the caret's line, or else the line at the top of the view, stays where it showed. A view hidden meanwhile
// (moved to the other column) is told its new size only when shown again, with no old one: the width the lines
// were last wrapped at tells.
void NotesEditorView::resizeEvent(QResizeEvent *event)
{
    const int wrappedAt = std::exchange(m_wrappedWidth, viewport()->width());
    if (wrappedAt < 0 || wrappedAt == m_wrappedWidth || m_keepingPlace || document()->isEmpty()) {
        QTextEdit::resizeEvent(event);
        return;
    }
    const QRect caret = cursorRect();
    const QTextCursor place = viewport()->rect().intersects(caret) ? textCursor() : cursorForPosition(QPoint(0, 0));
    const int top = cursorRect(place).top();
    QTextEdit::resizeEvent(event);
    const QScopedValueRollback keeping(m_keepingPlace, true);
    scrollPlaceTo(place, top);
    m_wrappedWidth = viewport()->width();
}

bool NotesEditorView::isPasting() const
{
    return m_paste->isPasting();
}

void NotesEditorView::finishPaste()
{
    m_paste->finish();
}

void NotesEditorView::undo()
{
    m_waitingHistory.append(History::Undo);
    runWaitingHistory();
}

void NotesEditorView::redo()
{
    m_waitingHistory.append(History::Redo);
    runWaitingHistory();
}

// QTextEdit's undo and redo reach the document even while the view is read-only: a paste still going in would
// lose the part put in before the undo, and go on after it.
void NotesEditorView::runWaitingHistory()
{
    // What the undo stack gives back is the text as it was, pills included: no upkeep follows.
    const QScopedValueRollback history(m_historyDepth, m_historyDepth + 1);
    m_typingRun.reset();
    // Qt's undo puts the caret back where the step was opened, its redo at the end of the step's last change: each
    // step keeps its own place (EditBlock), the view never sets it.
    while (!m_waitingHistory.isEmpty() && !m_paste->isPasting()) {
        if (m_waitingHistory.takeFirst() == History::Undo)
            QTextEdit::undo();
        else
            QTextEdit::redo();
    }
}

namespace {

// The local files a drag carries; empty for anything else.
QList<QUrl> droppedFiles(const QMimeData *data)
{
    QList<QUrl> files;
    if (!data || !data->hasUrls())
        return files;
    const QList<QUrl> urls = data->urls();
    for (const QUrl &url : urls) {
        if (url.isLocalFile())
            files << url;
    }
    return files;
}

} // namespace

// Files, or image data without files, are ours to take.
bool NotesEditorView::takesDrop(const QMimeData *data) const
{
    if (isReadOnly())
        return false;
    if (!droppedFiles(data).isEmpty())
        return bool(onFilesDropped);
    return !ClipboardPaste::imageData(data).isEmpty();
}

void NotesEditorView::dragEnterEvent(QDragEnterEvent *event)
{
    if (takesDrop(event->mimeData())) {
        event->acceptProposedAction();
        return;
    }
    QTextEdit::dragEnterEvent(event);
}

void NotesEditorView::dragMoveEvent(QDragMoveEvent *event)
{
    if (takesDrop(event->mimeData())) {
        event->acceptProposedAction();
        return;
    }
    QTextEdit::dragMoveEvent(event);
}

void NotesEditorView::dropEvent(QDropEvent *event)
{
    if (dropsOwnText(event))
        return;
    const QList<QUrl> files = droppedFiles(event->mimeData());
    if (!takesDrop(event->mimeData())) {
        QTextEdit::dropEvent(event);
        return;
    }
    if (files.isEmpty()) {
        // Image data goes where the caret was before the drag, not under the pointer.
        event->acceptProposedAction();
        insertImageData(ClipboardPaste::imageData(event->mimeData()));
        return;
    }
    const QTextCursor caret = cursorForPosition(event->position().toPoint());
    setTextCursor(caret);
    event->acceptProposedAction();
    onFilesDropped(files, caret.position());
}

// Text dragged within the view is a cut and a paste.
bool NotesEditorView::dropsOwnText(QDropEvent *event)
{
    const bool fromHere = event->source() == viewport() || event->source() == this;
    if (isReadOnly() || !fromHere || event->dropAction() != Qt::MoveAction
        || !event->mimeData()->hasFormat(QLatin1String(ClipboardPaste::NoteMarkdownType)))
        return false;
    event->setDropAction(Qt::MoveAction);
    event->accept();
    moveSelection(cursorForPosition(event->position().toPoint()).position());
    return true;
}

void NotesEditorView::moveSelection(int to)
{
    const ControlEdit edit(this);
    m_selectionMove->moveSelection(to);
}

// Typed text beside a task's pills or before its checkbox is the task's title; before a bullet's or a quote's mark,
// the item's text.
void NotesEditorView::typeIntoTitle()
{
    QTextCursor caret = textCursor();
    if (TaskPills::moveIntoTitle(caret) || ListEditing::moveToItemText(caret))
        setTextCursor(caret);
}

namespace {

// Whether a key puts its text in, as the text edit itself decides: a key held with Control (Ctrl+X, whatever
// text the platform gives it) is a command, never typing.
bool typesText(const QKeyEvent *event)
{
    const QString text = event->text();
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier);
    return !text.isEmpty() && (text.front().isPrint() || text.front() == u'\t') && modifiers != Qt::ControlModifier;
}

// Shift+Tab, which the platform would take for a move of the keyboard to the widget before the view.
bool isBacktab(const QKeyEvent *event)
{
    return event->key() == Qt::Key_Backtab || (event->key() == Qt::Key_Tab && (event->modifiers() & Qt::ShiftModifier));
}

} // namespace

void NotesEditorView::keyPressEvent(QKeyEvent *event)
{
    // Tab and Shift+Tab never take the keyboard out of the note. The note has no nested list items: Shift+Tab
    // changes nothing, nor does Tab at the start of an item's text, where the note keeps no white space.
    if (isBacktab(event) || (event->key() == Qt::Key_Tab && ListEditing::atItemTextStart(textCursor()))) {
        event->accept();
        return;
    }
    const bool types = typesText(event);
    // A heading's mark typed at a line's start, which may make the line a heading (it began with a space).
    const int headingMarkAt =
        types && event->text() == u"#" && !textCursor().hasSelection() && textCursor().atBlockStart()
        ? textCursor().position()
        : -1;
    const bool backward = event->key() == Qt::Key_Backspace;
    const bool forward = event->key() == Qt::Key_Delete;
    if (types && !isReadOnly())
        typeIntoTitle();
    const bool breaksLine = (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        && (event->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier)) == Qt::NoModifier;
    // A key that moved the caret nowhere (End at the line's end) gives it the format of the character before
    // again, an object's or a pill's included: typed text takes none of theirs.
    if (types)
        updateTypingFormatFor(event->text());
    if (types && !isReadOnly()) {
        narrowLineTypedOver();
        {
            const EditBlock step(textCursor(), typingStep());
            const bool overSelection = textCursor().hasSelection();
            if (m_deletionRepair->mayLeaveWordsBesideMedia(false, false)) {
                m_deletionRepair->takePlaceholdersWhole(true, false, false, false);
                // What the selection's removal joined the text to may be a list item or a task: the text goes into
                // its text, after its mark or box.
                if (overSelection && !textCursor().hasSelection())
                    typeIntoTitle();
            }
            widenSelectionTypedOver();
            replaceSelectionAsTyped(event->text());
            // A heading's mark typed right after the one that made the heading: the heading goes a level down.
            QTextCursor caret = textCursor();
            if (afterHeadingMark() && FormattingCommands::deepenTypedHeading(caret, event->text()))
                event->accept();
            else
                pressKey(event);
            // Typed over a task's whole title, the key's text is its title: a space typed first leaves the title
            // empty a moment, and the task keeps its priority and date meanwhile.
            if (overSelection)
                TaskPills::keepPillsOfUntitledTask(document(), textCursor().position());
        }
        typed(headingMarkAt);
        return;
    }
    if ((types || backward || forward || breaksLine) && m_deletionRepair->mayLeaveWordsBesideMedia(backward, forward)) {
        const EditBlock step(textCursor());
        m_deletionRepair->takePlaceholdersWhole(types || breaksLine, breaksLine, backward, forward);
        pressKey(event);
        return;
    }
    pressKey(event);
}

void NotesEditorView::inputMethodEvent(QInputMethodEvent *event)
{
    if (!event->commitString().isEmpty() && !isReadOnly()) {
        {
            const EditBlock step(textCursor(), typingStep());
            narrowLineTypedOver();
            if (m_deletionRepair->mayLeaveWordsBesideMedia(event->replacementLength() < 0, false))
                m_deletionRepair->takePlaceholdersWhole(true, false, false, false);
            replaceSelectionAsTyped(event->commitString());
            QTextEdit::inputMethodEvent(event);
        }
        typed();
        return;
    }
    QTextEdit::inputMethodEvent(event);
}

// A line selected whole with its line break by a triple click and typed over: the text replaces the line's words,
// and the line (its kind, its prefix, a task's pills) and the line after it stay as they were. A table's row, a piece
// of a long line and a line of drawing or media alone keep the selection as it is.
void NotesEditorView::narrowLineTypedOver()
{
    QTextCursor selection = textCursor();
    if (m_clickedLine != std::pair{selection.anchor(), selection.position()})
        return;
    const QTextBlock block = document()->findBlock(selection.selectionStart());
    const QTextBlock next = block.next();
    if (!selection.hasSelection() || selection.selectionStart() != block.position() || !next.isValid()
        || selection.selectionEnd() != next.position() || LongLineSlices::continuesLine(next))
        return;
    const ShownLine line = ShownLine::of(block);
    if (line.kind() == ShownLine::Kind::TableRow || line.kind() == ShownLine::Kind::TableSeparator
        || line.kind() == ShownLine::Kind::Rule || line.kind() == ShownLine::Kind::Media)
        return;
    const int start = block.position() + line.prefixLength();
    int end = EditorText::lineTextEnd(block);
    // A task's pills and the spaces drawn before them are no words of its title.
    if (line.kind() == ShownLine::Kind::Task) {
        while (end > start
               && (document()->characterAt(end - 1) == EditorText::ObjectCharacter
                   || document()->characterAt(end - 1).isSpace()))
            --end;
    }
    if (start >= end)
        return;
    selection.setPosition(start);
    selection.setPosition(end, QTextCursor::KeepAnchor);
    setTextCursor(selection);
}

// Typed over a selection, text replaces what a cut would take there: a rule's drawing whole, a fence's backticks
// whole.
void NotesEditorView::widenSelectionTypedOver()
{
    if (const QTextCursor selection = textCursor(); selection.hasSelection())
        setTextCursor(SelectionMarkdown::cuttable(selection));
    // The spaces a task's pills stand between, after its title, are drawing and hold no text: typed over, the text
    // goes into the title, as typed beside the pills.
    QTextCursor caret = textCursor();
    const QTextBlock block = caret.block();
    if (!caret.hasSelection() || document()->findBlock(caret.selectionStart()) != block
        || !ListEditing::lineHasCheckbox(document(), block.position()))
        return;
    const QString text = block.text();
    const auto isSpace = [](QChar c) { return c == u' ' || c == QChar::Nbsp; };
    for (int at = caret.selectionStart() - block.position(); at < text.size(); ++at) {
        const bool inSelection = at < caret.selectionEnd() - block.position();
        if (!isSpace(text[at]) && (inSelection || text[at] != EditorText::ObjectCharacter))
            return;
    }
    caret.setPosition(caret.selectionEnd());
    setTextCursor(caret);
    typeIntoTitle();
    updateTypingFormat();
}

// Text typed over a selection that holds more than words of one line is typed where the selection's removal leaves
// the caret, as the Delete key removes it: into a task's title, a list item's text, a table's cell.
void NotesEditorView::replaceSelectionAsTyped(QStringView typed)
{
    if (!m_deletionRepair->removeBeforeTyping(typed)) {
        typeOverDoneTitle();
        return;
    }
    typeIntoTitle();
    m_notePaste->placeForText();
    updateTypingFormat();
}

// Text typed over words of a done task's title is title text, struck through as the note reads it, even where the
// selection ends on the space beside the pills (whose look Qt would give it): the words go first, and the typing
// takes the title's look there.
void NotesEditorView::typeOverDoneTitle()
{
    QTextCursor caret = textCursor();
    const std::optional<QTextCharFormat> done = ListEditing::doneTitleFormatOver(caret);
    if (!done)
        return;
    caret.removeSelectedText();
    setTextCursor(caret);
    setCurrentCharFormat(*done);
}

bool NotesEditorView::goesOnTyping() const
{
    const QTextCursor caret = textCursor();
    return m_typingRun && !caret.hasSelection() && caret.position() == m_typingRun->caret
        && document()->availableUndoSteps() == m_typingRun->steps && !document()->isRedoAvailable();
}

EditBlock::Mode NotesEditorView::typingStep() const
{
    return goesOnTyping() ? EditBlock::JoinPrevious : EditBlock::New;
}

void NotesEditorView::typed(int headingMarkAt)
{
    m_typingRun = TypingRun{document()->availableUndoSteps(), textCursor().position(), headingMarkAt};
}

bool NotesEditorView::afterHeadingMark() const
{
    const QTextCursor caret = textCursor();
    return m_typingRun && m_typingRun->headingMarkAt == caret.position() && caret.atBlockStart()
        && !caret.hasSelection() && !document()->isRedoAvailable();
}

void NotesEditorView::pressKey(QKeyEvent *event)
{
    if (!isReadOnly()) {
        const int key = event->key();
        const Qt::KeyboardModifiers modifiers = event->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier);
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && modifiers == Qt::NoModifier) {
            insertNewlineBesideTables();
            event->accept();
            return;
        }
        if (key == Qt::Key_Backspace || key == Qt::Key_Delete) {
            m_deletionRepair->deleteWithRepair(event);
            return;
        }
        if (event->matches(QKeySequence::Cut)) {
            cut();
            event->accept();
            return;
        }
        // The standard keys of the toolbar's own styles.
        if (event->matches(QKeySequence::Bold) || event->matches(QKeySequence::Italic)
            || event->matches(QKeySequence::Underline)) {
            if (event->matches(QKeySequence::Bold))
                toggleBold();
            else if (event->matches(QKeySequence::Italic))
                toggleItalic();
            else
                toggleUnderline();
            event->accept();
            return;
        }
        if (event->matches(QKeySequence::Undo) || event->matches(QKeySequence::Redo)) {
            if (event->matches(QKeySequence::Undo))
                undo();
            else
                redo();
            event->accept();
            return;
        }
        // A tab typed over a selection replaces it as any typed text does.
        if (!event->text().isEmpty()
            && (event->text().front().isPrint() || (event->text() == u"\t" && textCursor().hasSelection()))) {
            typeBesideTables(event);
            return;
        }
    }
    QTextEdit::keyPressEvent(event);
}

// Typed text replaces a selection of a table's lines as a cut removes it (one step with the typing), and goes
// into the row below a separator line.
void NotesEditorView::typeBesideTables(QKeyEvent *event)
{
    if (!TableEditing::touchesTable(textCursor())) {
        // Once the selection went, the caret may stand after a task's pills (the selection began at the task's
        // end): the text goes into the title, as typed there.
        if (m_notePaste->replacedOverLines([&] {
                typeIntoTitle();
                updateTypingFormat();
                QTextEdit::keyPressEvent(event);
            }))
            return;
        m_notePaste->placeForText();
        QTextEdit::keyPressEvent(event);
        return;
    }
    // Opened at the caret: undo puts the caret back where the edit was made.
    QTextCursor step = textCursor();
    step.beginEditBlock();
    m_notePaste->removeTableSelection();
    // The removal may leave the caret on a separator line (it took the rows below it), which holds no text.
    m_notePaste->placeForText();
    QTextEdit::keyPressEvent(event);
    step.endEditBlock();
}

// Return: a selection of a table's lines goes as a cut removes it; in a drawn row's padding the line breaks at
// the row's edge, on the separator line and at the header's end below the separator (TableEditing::returnPlace).
// A row split in its cells is read again, so that the screen shows the two rows the note stores (a header's
// lower half below the separator line), the cells after the caret in their columns; the caret goes to the text of
// the cell it stands in.
void NotesEditorView::insertNewlineBesideTables()
{
    // Opened at the caret: undo puts the caret back where the edit was made.
    QTextCursor step = textCursor();
    step.beginEditBlock();
    m_notePaste->removeTableSelection();
    // A selection over lines, or one that takes a task's box or a part of a drawn mark, goes as a cut takes it: a
    // task's pills it leaves on a line that is no task are their markers' text there.
    if (textCursor().hasSelection())
        m_notePaste->replacedOverLines([] {});
    QTextCursor caret = textCursor();
    if (!caret.hasSelection()) {
        caret.setPosition(TableEditing::returnPlace(document(), caret.position()));
        setTextCursor(caret);
    }
    // Return in a line shown in pieces for its length reads the line again as the two it becomes.
    const NotesMarkdownReader::Context context{m_formats.fontSize(), m_note, {}, true};
    if (const std::optional<LineBreakEditing::LinesReadAgain> lineBreak =
            LineBreakEditing::breakLongLine(textCursor(), context)) {
        m_paste->start(lineBreak->lines, lineBreak->step, lineBreak->ending);
        finishPaste();
        ensureCursorVisible();
    } else {
        insertNewline();
    }
    if (TableEditing::splitRow(textCursor())) {
        QTextCursor lowerHalf = textCursor();
        TableEditing::keepColumnsOfLowerHalf(lowerHalf);
        m_notePaste->readTableAgain(lowerHalf);
    }
    if (const std::optional<QTextBlock> line = TableEditing::lineAmongRows(textCursor()))
        insertEmptyRow(*line);
    caret = textCursor();
    TableEditing::snapToCellText(caret);
    setTextCursor(caret);
    step.endEditBlock();
}

// Return among a table's rows makes a row of empty cells there, the caret in its first cell: an empty line would
// end the table and make the rows below it a table of their own, with a header the user never wrote.
void NotesEditorView::insertEmptyRow(const QTextBlock &line)
{
    QTextCursor row(line);
    const std::optional<TableEditing::RowPlace> below =
        TableEditing::rowPlace(document(), line.next().position(), true);
    row.insertText(TableEditing::emptyRowBeside(line), m_formats.body());
    m_notePaste->readTableAgain(row);
    if (!below)
        return;
    QTextCursor caret = textCursor();
    caret.setPosition(TableEditing::positionOf(document(), {below->line + 1, true, {}}));
    setTextCursor(caret);
}

void NotesEditorView::mousePressEvent(QMouseEvent *event)
{
    const QPoint point = event->position().toPoint();
    if (event->button() == Qt::LeftButton && clickBelowText(point, event->modifiers())) {
        event->accept();
        return;
    }
    if (event->button() == Qt::LeftButton && dispatchClick(point, 1, event->globalPosition().toPoint())) {
        event->accept();
        return;
    }
    m_pressedAnchor = event->button() == Qt::LeftButton ? linkAt(point) : QString();
    QTextEdit::mousePressEvent(event);
    // A press soon after a double click is Qt's triple click, which selects the line with its line break.
    m_clickedLine.reset();
    const QTextCursor selection = textCursor();
    if (event->button() == Qt::LeftButton && m_doubleClicked.isValid()
        && m_doubleClicked.elapsed() < QApplication::doubleClickInterval() && selection.hasSelection())
        m_clickedLine = std::pair{selection.anchor(), selection.position()};
}

void NotesEditorView::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && clickBelowText(event->position().toPoint(), event->modifiers())) {
        event->accept();
        return;
    }
    if (event->button() == Qt::LeftButton
        && dispatchClick(event->position().toPoint(), 2, event->globalPosition().toPoint())) {
        event->accept();
        return;
    }
    m_doubleClicked.start();
    QTextEdit::mouseDoubleClickEvent(event);
}

void NotesEditorView::mouseReleaseEvent(QMouseEvent *event)
{
    QTextEdit::mouseReleaseEvent(event);
    const QString pressed = std::exchange(m_pressedAnchor, QString());
    if (event->button() != Qt::LeftButton || pressed.isEmpty() || textCursor().hasSelection())
        return;
    if (linkAt(event->position().toPoint()) == pressed)
        openUrl(QUrl(pressed));
}

// Without a button down, a move only sets the pointer: QTextEdit's own
// handling then does nothing for an editor but look at every line.
void NotesEditorView::mouseMoveEvent(QMouseEvent *event)
{
    if (event->buttons() != Qt::NoButton) {
        QTextEdit::mouseMoveEvent(event);
        return;
    }
    const QPoint point = event->position().toPoint();
    const bool pointing = objectAt(point).has_value() || !linkAt(point).isEmpty();
    if (pointing != m_pointingHand) {
        m_pointingHand = pointing;
        viewport()->setCursor(pointing ? Qt::PointingHandCursor : Qt::IBeamCursor);
    }
    event->accept();
}

void NotesEditorView::focusInEvent(QFocusEvent *event)
{
    QTextEdit::focusInEvent(event);
    if (!isReadOnly())
        FindReplaceController::shared().setActiveEditor(this);
}

void NotesEditorView::changeEvent(QEvent *event)
{
    QTextEdit::changeEvent(event);
    // A view taken out of its window stops being the active editor.
    if (event->type() == QEvent::ParentChange && !parentWidget()
        && FindReplaceController::shared().activeEditor() == this)
        FindReplaceController::shared().setActiveEditor(nullptr);
}

// ---- Clicks on objects --------------------------------------------------------------

QPointF NotesEditorView::documentPoint(const QPoint &viewportPoint) const
{
    return QPointF(viewportPoint) + QPointF(horizontalScrollBar()->value(), verticalScrollBar()->value());
}

std::optional<EditorObjectLocator::Hit> NotesEditorView::objectAt(const QPoint &viewportPoint)
{
    return m_locator->objectAt(documentPoint(viewportPoint));
}

QString NotesEditorView::linkAt(const QPoint &viewportPoint) const
{
    return m_locator->anchorAt(documentPoint(viewportPoint));
}

// Below the last line, a click puts the caret at the end of the text (a
// shifted one selects up to it), as text views do; it never acts on the
// object nearest to it.
bool NotesEditorView::clickBelowText(const QPoint &viewportPoint, Qt::KeyboardModifiers modifiers)
{
    const QTextBlock last = document()->lastBlock();
    if (!last.isValid()
        || documentPoint(viewportPoint).y() < document()->documentLayout()->blockBoundingRect(last).bottom())
        return false;
    QTextCursor caret = textCursor();
    caret.movePosition(QTextCursor::End,
                       modifiers.testFlag(Qt::ShiftModifier) ? QTextCursor::KeepAnchor : QTextCursor::MoveAnchor);
    setTextCursor(caret);
    return true;
}

// A click acts on the object under the pointer, or else on the object
// character where the caret would go (just left of a checkbox, say). A pill
// opens its menu or popover only under the pointer.
bool NotesEditorView::dispatchClick(const QPoint &viewportPoint, int clickCount, const QPoint &globalPoint)
{
    const std::optional<EditorObjectLocator::Hit> hit = objectAt(viewportPoint);
    const int index = hit ? hit->position : cursorForPosition(viewportPoint).position();
    QTextDocument *document = this->document();
    if (index < 0 || index >= EditorText::length(document)
        || document->characterAt(index) != EditorText::ObjectCharacter)
        return false;
    const QTextCharFormat format = EditorText::charFormatAt(document, index);
    const bool editable = !isReadOnly();
    switch (format.objectType()) {
    case EditorAttribute::PriorityPillObject:
        if (editable && hit)
            showPriorityMenu(index, globalPoint);
        return editable && hit;
    case EditorAttribute::DatePillObject:
        if (editable && hit)
            showDatePicker(index);
        return editable && hit;
    case EditorAttribute::CheckboxObject: return editable && toggleCheckbox(index);
    case EditorAttribute::YouTubeCardObject: openUrl(QUrl(YouTubeCardAttachment::videoUrl(format))); return true;
    case EditorAttribute::NoteImageObject:
        Q_EMIT imagePreviewRequested(NoteImageAttachment::imageId(format), NoteImageAttachment::filePath(format));
        return true;
    case EditorAttribute::NoteFileObject: {
        if (clickCount < 2)
            return false;
        const QUrl file = EditorLinks::attachmentFileUrl(NoteFileAttachment::filePath(format));
        if (!file.isEmpty())
            openFile(file, NoteFileAttachment::fileName(format));
        return true;
    }
    default: return false;
    }
}

void NotesEditorView::openUrl(const QUrl &url)
{
    if (EditorLinks::isOpenable(url))
        m_urlOpener(url);
}

void NotesEditorView::openFile(const QUrl &file, const QString &shownName)
{
    FutureResult::onResult(m_fileOpener(file), this, [this, shownName](const UriSchemeHandler::Launch &launch) {
        if (!launch.started)
            Q_EMIT fileNotOpened(shownName, launch.handler.isEmpty());
    });
}

// ---- Commands -------------------------------------------------------------------------

void NotesEditorView::insertNewline()
{
    QTextCursor caret = textCursor();
    ListEditing::insertNewline(caret, m_formats);
    setTextCursor(caret);
    ensureCursorVisible();
}

bool NotesEditorView::toggleCheckbox(int index)
{
    return ListEditing::toggleCheckbox(document(), index);
}

void NotesEditorView::ensureTaskPills()
{
    if (m_isManagingPills || m_historyDepth > 0)
        return;
    if (m_controlEditDepth > 0) {
        m_pillUpkeepPending = true;
        return;
    }
    runPillUpkeep();
}

void NotesEditorView::runPillUpkeep()
{
    m_pillUpkeepPending = false;
    const QScopedValueRollback managing(m_isManagingPills, true);
    QTextCursor caret = textCursor();
    if (TaskPills::ensureTaskPills(caret, m_formats))
        setTextCursor(caret);
}

void NotesEditorView::noteEditedStretch(int from, int removed, int added)
{
    // A reading of the body (undo is off meanwhile) has its media lines apart already, and replaces what was noted.
    if (!document()->isUndoRedoEnabled()) {
        m_editedStretch.reset();
        return;
    }
    if (m_keepingLines)
        return;
    const int end = from + added;
    if (!m_editedStretch) {
        m_editedStretch = {from, end};
        return;
    }
    const auto moved = [&](int at) { return at >= from + removed ? at + added - removed : std::min(at, from); };
    m_editedStretch = {std::min(moved(m_editedStretch->first), from), std::max(moved(m_editedStretch->second), end)};
}

void NotesEditorView::keepLinesAsStored()
{
    // What the undo stack gives back is the text as it was: no upkeep follows, and its stretch is no edit.
    if (m_historyDepth > 0) {
        m_editedStretch.reset();
        return;
    }
    if (m_keepingLines || !m_editedStretch)
        return;
    if (m_controlEditDepth > 0) {
        m_lineUpkeepPending = true;
        return;
    }
    runLineUpkeep();
}

void NotesEditorView::runLineUpkeep()
{
    m_lineUpkeepPending = false;
    const std::optional<std::pair<int, int>> edited = std::exchange(m_editedStretch, std::nullopt);
    if (!edited || m_keepingLines)
        return;
    const QScopedValueRollback keeping(m_keepingLines, true);
    QTextCursor caret = textCursor();
    const NotesMarkdownReader::Context context{m_formats.fontSize(), m_note, {}, true};
    const int length = EditorText::length(document());
    bool changed = MediaLines::keepApart(caret, edited->first, edited->second, context);
    const int to = edited->second + EditorText::length(document()) - length;
    changed = LinesAsStored::keep(caret, edited->first, to, context, m_runningCommand) || changed;
    if (!changed)
        return;
    // On a line read again, typing goes on in the look the reading gave the character before the caret (a line
    // that became a fence is code), not in the one it was typed in: the look a key takes there (a quote's words
    // after its mark), which a paste at the caret takes too.
    if (!caret.hasSelection() && !caret.atBlockStart() && caret.position() >= edited->first && caret.position() <= to) {
        const int position = caret.position();
        caret = QTextCursor(document());
        caret.setPosition(position);
        setTextCursor(caret);
        updateTypingFormat();
        return;
    }
    setTextCursor(caret);
}

void NotesEditorView::runCommand(const std::function<void(QTextCursor &)> &command)
{
    QTextCursor caret = textCursor();
    // The upkeep the change calls for (a new task's pills) runs once the view's caret is the command's: it keeps the
    // caret's place, where a cursor of the command's own would go on past what the upkeep puts in beside it.
    const QScopedValueRollback running(m_runningCommand, true);
    const bool lineSelected = m_clickedLine == std::pair{caret.anchor(), caret.position()};
    const EditBlock step(caret);
    command(caret);
    if (lineSelected)
        keepLineSelected(caret);
    setTextCursor(caret);
}

// A line a triple click selected whole, with its line break, that a command changed (a list's prefix put in before
// its words) stays selected whole, as it is shown: typed over, it gives its words (narrowLineTypedOver). A selection
// the command left otherwise stays as it is.
void NotesEditorView::keepLineSelected(QTextCursor &caret)
{
    const QTextBlock block = document()->findBlock(caret.selectionStart());
    const QTextBlock next = block.next();
    if (!caret.hasSelection() || !next.isValid() || caret.selectionEnd() != next.position())
        return;
    const bool forward = caret.anchor() < caret.position();
    caret.setPosition(forward ? block.position() : next.position());
    caret.setPosition(forward ? next.position() : block.position(), QTextCursor::KeepAnchor);
    m_clickedLine = std::pair{caret.anchor(), caret.position()};
}

void NotesEditorView::toggleBold()
{
    runCommand([this](QTextCursor &caret) { FormattingCommands::toggleBold(caret, m_formats); });
}

void NotesEditorView::toggleItalic()
{
    runCommand([this](QTextCursor &caret) { FormattingCommands::toggleItalic(caret, m_formats); });
}

void NotesEditorView::toggleUnderline()
{
    runCommand([](QTextCursor &caret) { FormattingCommands::toggleUnderline(caret); });
}

void NotesEditorView::toggleStrikethrough()
{
    runCommand([](QTextCursor &caret) { FormattingCommands::toggleStrikethrough(caret); });
}

void NotesEditorView::applyHeadingStyle(int level)
{
    runCommand([this, level](QTextCursor &caret) { FormattingCommands::applyHeadingStyle(caret, level, m_formats); });
}

void NotesEditorView::applyBodyStyle()
{
    runCommand([this](QTextCursor &caret) { FormattingCommands::applyBodyStyle(caret, m_formats); });
}

void NotesEditorView::toggleChecklist()
{
    runCommand([this](QTextCursor &caret) { FormattingCommands::toggleChecklist(caret, m_formats); });
}

void NotesEditorView::toggleBulletList()
{
    runCommand([this](QTextCursor &caret) { FormattingCommands::toggleBulletList(caret, m_formats); });
}

void NotesEditorView::toggleNumberedList()
{
    runCommand([this](QTextCursor &caret) { FormattingCommands::toggleNumberedList(caret, m_formats); });
}

void NotesEditorView::insertLink(const QString &text, const QString &url)
{
    {
        const ControlEdit edit(this);
        if (!m_linkInsertion->insertLink(text, url))
            return;
    }
    // What is typed next goes after the link just made, not into it, however the caret is put back there (End at
    // the line's end gives it the link's format again).
    m_afterMadeLink = textCursor().position();
    updateTypingFormat();
}

void NotesEditorView::chooseImages()
{
    auto *dialog = new QFileDialog(this, EditorTexts::translated("editor.selectImages", "Select images to insert"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setFileMode(QFileDialog::ExistingFiles);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setLabelText(QFileDialog::Accept, EditorTexts::translated("editor.insertImage", "Insert"));
    dialog->setNameFilter(QStringLiteral("Images (*.png *.jpg *.jpeg *.gif *.heic *.webp *.tiff *.tif *.bmp)"));
    // Taken once the dialog is gone (filesSelected comes while it is still up and holds the keyboard).
    connect(dialog, &QDialog::accepted, this, [this, dialog] { insertImageFilesLater(dialog->selectedFiles()); });
    dialog->open();
}

void NotesEditorView::showFoundMatch(const QTextCursor &match)
{
    setTextCursor(match);
    ensureCursorVisible();
    m_queue.cancel(m_findFlash);
    if (!match.hasSelection()) {
        setExtraSelections({});
        return;
    }
    QTextEdit::ExtraSelection flash;
    flash.cursor = match;
    flash.format.setBackground(EditorStyle::shared().color(EditorStyle::Color::SystemYellow));
    setExtraSelections({flash});
    m_findFlash = m_queue.schedule(FindFlashMs, this, [this] {
        m_findFlash = 0;
        setExtraSelections({});
    });
}

// Typing after a pill, a checkbox or a card makes ordinary text.
void NotesEditorView::updateTypingFormat()
{
    updateTypingFormatFor({});
}

void NotesEditorView::updateTypingFormatFor(QStringView typed)
{
    const QTextCursor caret = textCursor();
    if (caret.position() != m_afterMadeLink || caret.hasSelection())
        m_afterMadeLink = -1;
    if (caret.hasSelection())
        return;
    // At the start of a bullet's or a quote's text, typing goes on in the text's format, not the mark's.
    const QTextCharFormat current = caret.charFormat();
    QTextCharFormat typing = ListEditing::typingFormatAt(caret, m_formats, typed);
    // Right after a link the link button made, typing goes on after the link (a letter typed at the end of a link
    // found there otherwise goes on with it).
    if (m_afterMadeLink >= 0 && typing.isAnchor())
        EditorFormats::dropLink(typing, EditorFormats::LinkLook::Dropped);
    if (typing != current)
        setCurrentCharFormat(typing);
}

void NotesEditorView::showPriorityMenu(int index, const QPoint &globalPosition)
{
    const PillReference pill(document(), index);
    if (!pill.isValid() || pill.objectType() != EditorAttribute::PriorityPillObject)
        return;
    auto *menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    for (const PriorityRow &row : priorityRows) {
        const QString value = QString::fromLatin1(row.value);
        QAction *action = menu->addAction(dotIcon(EditorStyle::shared().color(row.color)),
                                          EditorTexts::translated(row.key, row.english));
        action->setCheckable(true);
        action->setChecked(pill.value() == value);
        action->setData(QVariantMap{{QStringLiteral("priority"), value}, {QStringLiteral("charIndex"), index}});
        connect(action, &QAction::triggered, this, [this, pill, value] { taskPrioritySelected(pill, value); });
    }
    m_priorityMenu = menu;
    PopupClickReplay::install(menu, this);
    menu->popup(globalPosition);
}

void NotesEditorView::taskPrioritySelected(const PillReference &pill, const QString &priority)
{
    if (TaskPills::applyPriority(pill, priority))
        scheduleMarkdownFlush();
}

void NotesEditorView::showDatePicker(int index)
{
    const PillReference pill(document(), index);
    if (!pill.isValid() || pill.objectType() != EditorAttribute::DatePillObject)
        return;
    const std::optional<QString> text = TaskDatePillAttachment::dateString(EditorText::charFormatAt(document(), index));
    std::optional<QDate> current;
    if (text && TaskDatePillAttachment::parseDate(*text).isValid())
        current = TaskDatePillAttachment::parseDate(*text);
    const QPointer<NotesEditorView> view(this);
    auto *popover = new TaskDatePickerViewController(
        current, text.has_value(),
        [view, pill](const std::optional<QDate> &date) {
            if (view)
                view->applyDueDate(date, pill);
        },
        this);
    const QRectF anchor = EditorObjectHandlers::install(document())->objectRect(index);
    const QPointF below = anchor.bottomLeft() - QPointF(horizontalScrollBar()->value(), verticalScrollBar()->value());
    m_datePicker = popover;
    PopupClickReplay::install(popover, this);
    popover->popUp(viewport()->mapToGlobal(below.toPoint()));
}

void NotesEditorView::applyDueDate(const std::optional<QDate> &date, const PillReference &pill)
{
    if (TaskPills::applyDueDate(pill, date))
        scheduleMarkdownFlush();
}

void NotesEditorView::scheduleMarkdownFlush()
{
    m_queue.schedule(0, this, [this] {
        if (onFlushMarkdown)
            onFlushMarkdown(this);
        else
            Q_EMIT textDidChange();
    });
}
