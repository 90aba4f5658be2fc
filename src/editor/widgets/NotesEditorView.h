#pragma once

#include "editor/ChosenPicture.h"
#include "editor/ClipboardPaste.h"
#include "editor/EditBlock.h"
#include "editor/EditorFormats.h"
#include "editor/EditorObjectLocator.h"
#include "editor/FindReplaceController.h"
#include "editor/MainQueue.h"
#include "editor/NoteTextAccess.h"
#include "editor/commands/EditingView.h"
#include "editor/commands/NotePaste.h"
#include "editor/commands/TableEditing.h"
#include "editor/commands/TaskPills.h"
#include "platform/UriSchemeHandler.h"
#include "platform/style/Appearance.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QTextEdit>
#include <QUrl>
#include <QUuid>
#include <functional>
#include <memory>
#include <optional>

class ChosenImagesJob;
class DeletionRepair;
class LinkInsertion;
class Note;
class NoteImage;
struct NoteImageFile;
class PageTitleFetcher;
class PasteInParts;
class QMenu;
class SchemeOverlay;
class SelectionMove;
class TaskDatePickerViewController;

// The text view in which a note body is edited: a rich-text QTextEdit
// whose document the editor bridge fills and writes back. It adds what the
// editor does on its own: the text colour follows light and dark; the
// pointer turns into a hand over checkboxes, pills, cards and links; a
// click toggles a checkbox, opens a pill's priority menu or due-date
// popover (on the pill itself; a click that closes them reaches what it was
// on), opens a video (and, on a double click, a file card's file, only
// inside the attachments folder); a click below the text puts the caret at
// its end; links open only for http, https and
// mailto; Return continues or ends a list, a deletion repairs the line's
// style, and checklist lines get their pills while the user types.
//
// Every command of the view is one edit block on the document's own undo
// stack; pill upkeep joins the edit that caused it, and an undo or redo
// (keys, menus, the view's slots) gives back the text as it was, with no
// upkeep of its own.
class NotesEditorView : public QTextEdit, public FindReplaceTarget, private EditingView
{
    Q_OBJECT

public:
    using UrlOpener = std::function<void(const QUrl &)>;

    static constexpr int HorizontalInset = 50;
    static constexpr int VerticalInset = 30;
    // A copy of a selection longer than this (in characters) is plain text
    // only: Qt's rich flavours of a few megabytes take the window seconds.
    static constexpr qsizetype RichCopyLimit = 1000000;

    explicit NotesEditorView(QWidget *parent = nullptr, MainQueue &queue = MainQueue::shared());
    ~NotesEditorView() override;

    // The size of the body font that the view's own edits use.
    qreal configuredFontSize() const { return m_formats.fontSize(); }
    void setConfiguredFontSize(qreal size);
    const EditorFormats &formats() const { return m_formats; }

    // Extra room below the text, inside the scrolled area.
    void setBottomContentInset(int inset);
    int bottomContentInset() const { return m_bottomInset; }

    // Told the id of an image record placed into the text.
    std::function<void(const QUuid &)> onImageInserted;
    // Told which files were dropped on the text and where (a document
    // position; the caret is moved there first).
    std::function<void(const QList<QUrl> &, std::optional<int>)> onFilesDropped;
    // Asks for an immediate write-back of the text (after a pill change).
    std::function<void(NotesEditorView *)> onFlushMarkdown;

    // True while the view adds or removes pills.
    bool isManagingPills() const { return m_isManagingPills; }

    // White in a dark appearance, black otherwise.
    QColor defaultTextColor() const;

    // Opens links and video pages; replaced in tests.
    void setUrlOpener(UrlOpener opener) { m_urlOpener = std::move(opener); }
    // Opens an attached file (a double-click on its card) with the desktop's
    // application for its type, off the main thread; the future tells whether
    // one took it. Replaced in tests.
    using FileOpener = std::function<QFuture<UriSchemeHandler::Launch>(const QUrl &file)>;
    void setFileOpener(FileOpener opener) { m_fileOpener = std::move(opener); }

    // ---- Commands ----------------------------------------------------------
    void insertNewline();
    bool toggleCheckbox(int index);
    // Adds or removes the pills of the caret's checklist line (after the
    // current key or mouse event when one is being handled); nothing while an
    // undo or redo is under way.
    void ensureTaskPills();
    // Puts what the edits since the last call left beside a picture, a file or a video onto lines of its own
    // (MediaLines), and reads the lines they touched again where the screen shows what their Markdown does not
    // (LinesAsStored); after the current key or mouse event when one is being handled, joined to those edits on
    // the undo stack.
    void keepLinesAsStored();
    void showPriorityMenu(int index, const QPoint &globalPosition);
    void taskPrioritySelected(const PillReference &pill, const QString &priority);
    void showDatePicker(int index);
    void applyDueDate(const std::optional<QDate> &date, const PillReference &pill);
    // An immediate write-back, on the next turn.
    void scheduleMarkdownFlush();

    // Formatting of the toolbar and style menu, each one edit block; a change
    // of the text reaches the note through textDidChange like typing.
    void toggleBold();
    void toggleItalic();
    void toggleUnderline();
    void toggleStrikethrough();
    void applyHeadingStyle(int level);
    void applyBodyStyle();
    void toggleChecklist();
    void toggleBulletList();
    void toggleNumberedList();
    // The link button's link (LinkInsertion): on the selection's words where they stand, or where typed text goes.
    void insertLink(const QString &text, const QString &url);

    // ---- Paste, drops and images ----------------------------------------------
    // Places a stored note image at the selection: a line feed, the picture,
    // a line feed (on a table's line: below the whole table, the picture on
    // a line of its own); then tells onImageInserted. Nothing when its file
    // cannot be read as an image.
    bool insertImage(const NoteImage &image);
    // Saves image data as a new note image ("Pasted Image.png") and places it.
    bool insertImageData(const QByteArray &data) override;
    // Reads an image file (at most 100 MB) into a new note image and places it.
    bool insertImageFile(const QString &path) override;
    // The same for each of paths, read on a worker; placed once all are read where the caret is now (in place of
    // the selected text, while it is still there as it was), that
    // place following the edits made meanwhile, then chosenImagesInserted, and chosenImagesNotRead for those
    // that could not be read. When the view is gone by then, they land in its note's text (ChosenImagesJob).
    void insertImageFilesLater(const QStringList &paths);
    // Keeps a place across renders from outside, as the caret is kept (set up by the editor screen).
    std::function<void(const std::shared_ptr<QTextCursor> &)> keepPlace;
    // A pasted video address: a grey placeholder line of its own (below the
    // whole table on a table's line; after a line break where the caret is
    // inside a line), later the video's card (or a link to it) and its
    // transcript through onVideoTranscript.
    void insertYouTube(const QString &videoId, const QUrl &url) override;
    // The note shown, where a video card lands when the view is gone before the video's details.
    void setNote(Note *note);
    // How a video's card and transcript reach the note's text once the view is gone (a locked note's through
    // its lock; without it a locked note takes none).
    void setNoteTextAccess(NoteTextAccess text) { m_noteText = std::move(text); }
    // Told a video's formatted transcript.
    std::function<void(const QString &)> onVideoTranscript;
    // A pasted address: a link showing text, whose text later becomes the page's title.
    void insertAddressLink(const QUrl &url, const QString &text) override;
    // Moves the selection's text to a document position outside it, as a cut and a paste there (a drag
    // within the view), in one step on the undo stack.
    void moveSelection(int to);
    // Scrolls so that the caret's top is `top` in the viewport, as far as the text reaches.
    void scrollCaretTo(int top);
    // True while a long paste is still going into the text.
    bool isPasting() const;
    // Puts the rest of a long paste in now.
    void finishPaste();
    // Fetches the titles of pasted links; replaced in tests.
    PageTitleFetcher *pageTitleFetcher() const { return m_titles; }

    // The object of ours under a viewport point.
    std::optional<EditorObjectLocator::Hit> objectAt(const QPoint &viewportPoint);
    // The link under a viewport point; empty off links.
    QString linkAt(const QPoint &viewportPoint) const;
    EditorObjectLocator *objectLocator() const { return m_locator; }
    // The open priority menu and date popover, if any.
    QMenu *priorityMenu() const;
    TaskDatePickerViewController *datePicker() const;

    // Find and replace: the match is selected, scrolled to and flashed.
    QTextDocument *findDocument() const override { return document(); }
    QTextCursor findSelection() const override { return textCursor(); }
    void showFoundMatch(const QTextCursor &match) override;
    bool isFindEditable() const override { return !isReadOnly(); }

public Q_SLOTS:
    // Picks images to place at the caret (read once the dialog is gone).
    void chooseImages();
    // Moves the selection to the clipboard as the note writes it (in place of QTextEdit's cut).
    void cut();
    // In place of QTextEdit's (which the menu reaches by name): an undo or redo asked for while a long paste goes
    // in, or while one is undone or redone, waits for it to end, then takes a whole paste out or puts it back.
    void undo();
    void redo();

Q_SIGNALS:
    // The text changed (typing, commands, undo), not by the view's own recolouring.
    void textDidChange();
    // A long paste started or ended.
    void pastingChanged(bool pasting);
    // A part of a long paste went in.
    void pastedPart();
    // An inline image was clicked.
    void imagePreviewRequested(const QUuid &imageId, const QString &filePath);
    // The pictures chosen in the picture dialog are read and in the text (count of them; 0 when none could be read).
    void chosenImagesInserted(int count);
    // Pictures chosen in the picture dialog that could not be read, each with why; after chosenImagesInserted.
    void chosenImagesNotRead(const QList<ChosenPicture> &pictures);
    // An attached file opened from its card went to no application: none is set
    // up for its type here (noApplication), or the one named did not start.
    void fileNotOpened(const QString &fileName, bool noApplication); // the name on the card

protected:
    bool event(QEvent *event) override;
    bool viewportEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    bool canInsertFromMimeData(const QMimeData *source) const override;
    void insertFromMimeData(const QMimeData *source) override;
    QMimeData *createMimeDataFromSelection() const override;

private:
    friend class ControlEdit;

    // What the commands ask of the view (EditingView).
    QTextDocument *editedDocument() const override { return document(); }
    QTextCursor caret() const override { return textCursor(); }
    void placeCaret(const QTextCursor &caret) override { setTextCursor(caret); }
    bool refusesEdits() const override { return isReadOnly(); }
    QTextCharFormat typingFormat() const override { return currentCharFormat(); }
    void pressKeyAsTextEdit(QKeyEvent *event) override { QTextEdit::keyPressEvent(event); }
    void pasteAsTextEdit(const QMimeData *source) override { QTextEdit::insertFromMimeData(source); }

    bool clickBelowText(const QPoint &viewportPoint, Qt::KeyboardModifiers modifiers);
    bool dispatchClick(const QPoint &viewportPoint, int clickCount, const QPoint &globalPoint);
    // Puts the caret of a task line where no title text stands into the title.
    void typeIntoTitle();
    // Widens a selection typed over to what a cut would take (a rule whole, a fence's backticks).
    void narrowLineTypedOver();
    void widenSelectionTypedOver();
    void replaceSelectionAsTyped(QStringView typed);
    void typeOverDoneTitle();
    void pressKey(QKeyEvent *event);
    // Typed text is an edit block, so that the reading of its line that may follow (LinesAsStored, pills) joins
    // its step on the undo stack and undoes with it. Keys typed one after another (the caret where the last left
    // it, no other step since) are one step, as Qt makes a run of typing.
    EditBlock::Mode typingStep() const;
    // Whether the next key goes on with the run of typing: the caret where the last key (and the upkeep after it)
    // left it, no other step since.
    bool goesOnTyping() const;
    // headingMarkAt: the line's start where the key typed a heading's mark, -1 for any other key.
    void typed(int headingMarkAt = -1);
    // Whether the last key typed a heading's mark at the start of the caret's line, and the caret stands there: the
    // mark made the line a heading, whose text begins there.
    bool afterHeadingMark() const;
    void runPillUpkeep();
    void runLineUpkeep();
    // Notes the stretch of the document an edit changed, for keepLinesAsStored().
    void noteEditedStretch(int from, int removed, int added);
    void followAppearance();
    void applyPalette();
    void applyTextInsets();
    void openUrl(const QUrl &url);
    // shownName: the name on the file's card, which a notice that it did not open names.
    void openFile(const QUrl &file, const QString &shownName);
    void updatePointer(const QPoint &viewportPoint);
    void updateTypingFormat() override;
    // The typing format for the text a key is about to type (a space at a link's end leaves the link).
    void updateTypingFormatFor(QStringView typed);
    void runCommand(const std::function<void(QTextCursor &)> &command);
    void keepLineSelected(QTextCursor &caret);
    QPointF documentPoint(const QPoint &viewportPoint) const;
    // Scrolls so that the place's top is `top` in the viewport, as far as the text reaches.
    void scrollPlaceTo(const QTextCursor &place, int top);
    bool takesDrop(const QMimeData *data) const;
    void typeBesideTables(QKeyEvent *event);
    void insertNewlineBesideTables();
    void insertEmptyRow(const QTextBlock &line);
    // A drag of the view's own text dropped within it: moved as a cut and a paste; false for any other drop.
    bool dropsOwnText(QDropEvent *event);
    // Puts a picture at the cursor (below the table on a table's line), the cursor moved past it.
    bool placeImage(const NoteImage &image, QTextCursor &at);
    void typeAfterImage();
    // Runs the undo and redo that waited for a paste, as long as none starts going on again.
    void runWaitingHistory();
    // selected: the text selected when the pictures were chosen, replaced by them while the place still holds it.
    int placeChosenImages(const QList<NoteImageFile> &files, QTextCursor &place, const QString &selected);
    void replaceLinkTitle(QTextCursor link, const QString &shownText, const QString &href, const QString &title);

    MainQueue &m_queue;
    EditorFormats m_formats;
    EditorObjectLocator *m_locator = nullptr;
    UrlOpener m_urlOpener;
    FileOpener m_fileOpener;
    PageTitleFetcher *m_titles = nullptr;
    PasteInParts *m_paste = nullptr;
    std::unique_ptr<NotePaste> m_notePaste;           // pastes, cuts and drops decided
    std::unique_ptr<DeletionRepair> m_deletionRepair; // Backspace and Delete
    std::unique_ptr<SelectionMove> m_selectionMove;   // text dragged within the view
    std::unique_ptr<LinkInsertion> m_linkInsertion;   // the link button's links
    int m_afterMadeLink = -1; // the caret's place after the link the link button made, till the caret leaves it
    enum class History { Undo, Redo };
    QList<History> m_waitingHistory; // undo and redo asked for while a paste went on
    QPointer<Note> m_note;
    NoteTextAccess m_noteText;
    QList<QPointer<ChosenImagesJob>> m_chosenImages; // pictures still being read
    int m_bottomInset = 0;
    bool m_isManagingPills = false;
    bool m_pillUpkeepPending = false;
    int m_historyDepth = 0; // an undo or redo is under way: its text is the one the undo stack kept
    struct TypingRun
    {
        int steps = 0;          // the undo stack's length after the last key
        int caret = 0;          // where the last key left the caret
        int headingMarkAt = -1; // the line's start where the last key typed a heading's mark
    };
    std::optional<TypingRun> m_typingRun;             // the run of typing the next key goes on with
    QElapsedTimer m_doubleClicked;                    // since the last double click
    std::optional<std::pair<int, int>> m_clickedLine; // the selection a triple click made: anchor and position
    bool m_lineUpkeepPending = false;
    bool m_keepingLines = false;
    bool m_runningCommand = false; // a command of the toolbar or the style menu is under way, its upkeep too
    std::optional<std::pair<int, int>> m_editedStretch; // document positions edited since the last line upkeep
    int m_controlEditDepth = 0;
    bool m_suppressTextChange = false;
    bool m_pointingHand = false;
    bool m_keepingPlace = false; // a resize keeps the view's place
    int m_wrappedWidth = -1;     // the viewport's width at the last resize
    MainQueue::Ticket m_findFlash = 0;
    QString m_pressedAnchor;
    Appearance::Scheme m_scheme;
    SchemeOverlay *m_schemeOverlay = nullptr;
    QPointer<QMenu> m_priorityMenu;
    QPointer<TaskDatePickerViewController> m_datePicker;
};
