#pragma once

#include "MainQueue.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTextCursor>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class Note;
class NoteBodyLoader;
class QTextDocument;
class WrittenLineCache;

// The bridge between a note body and the editor's document. It renders the
// body into the document through the Markdown reader (at first and again
// whenever the body or the font size changes from outside) and writes the
// edited text back through the writer: 0.25 s after the last text change,
// but no later than 2 s after the first change not yet written, so typing
// that never pauses still reaches the note (and the store, which saves
// pending changes at once) every 2 s; or at once after a pill change (which
// also stamps the note and saves).
// Two flags keep the directions from feeding each other: text changes made
// by a render are not written back, and for a moment after a write-back an
// outside change is not rendered. Main thread only.
//
// The write-back writes again only the lines an edit touched (the others
// are kept per line), and a long body is shown a part at a time, its first
// screen at once (loadingChanged tells the view, which stays read-only
// meanwhile); a write-back asked for before the last part is in puts the
// rest in first, so only the whole note is ever written.
//
// Unlike a plain debounce, nothing typed is ever lost: a pending write-back
// can be run at once (leaving the note, closing the window, quitting), and
// an outside change that arrived while the write-back flag was up is
// rendered when the flag comes down, before the next write-back could
// overwrite it. An outside change that meets edits not yet written back
// (typed while the flag was up, or before the change came) is shown merged
// with them (BodyMerge, the three texts as the writer writes them, so a
// line the writer only puts in its own form counts as nobody's edit), and
// they are written back as usual; the caret, and any place kept for
// something still to go in, stays on its line, wherever the change put
// lines in or took them out.
class NotesTextEditor : public QObject
{
    Q_OBJECT

public:
    using BodyReader = std::function<QString()>;
    using BodyWriter = std::function<void(const QString &)>;

    static constexpr int DebounceInterval = 250;  // ms from the last text change to the write-back
    static constexpr int MaxWriteBackWait = 2000; // ms from the first unwritten change to the write-back
    static constexpr int SyncFlagDuration = 50;   // ms the flag stays up after a write-back
    static constexpr int FlushFlagDuration = 100; // ms the flag stays up after an immediate write-back
    // Lines written ahead of the first write-back in a step; each turn of the event loop that writes them takes at
    // least one step, however late it comes.
    static constexpr int WarmUpBlocks = 200;

    explicit NotesTextEditor(QTextDocument *document, MainQueue &queue = MainQueue::shared(),
                             QObject *parent = nullptr);

    QTextDocument *document() const { return m_document; }

    // The body binding: where the body is read from and written to.
    void setContent(BodyReader read, BodyWriter write);
    QString content() const;

    // The note being edited: its attachments for file lines, its model
    // context (a note in no context is shown but nothing is written back),
    // its change date.
    void setNote(Note *note);
    Note *note() const { return m_note; }

    // The configured editor font size; update() renders again when it changed.
    void setFontSize(qreal size) { m_fontSize = size; }
    qreal fontSize() const { return m_fontSize; }

    // The view's caret, read before a render from outside and put back on its line after it.
    void setCaret(std::function<QTextCursor()> read, std::function<void(const QTextCursor &)> write);

    // A place in the document where something is still to go (a picture being read): a render from outside
    // keeps it on its line, as it keeps the caret. Held as long as its owner holds it.
    void keepPlace(const std::shared_ptr<QTextCursor> &place);

    // Called for each text change that is handled, before the write-back is
    // scheduled: the view's pill upkeep.
    void setTextChangeHook(std::function<void()> hook) { m_textChangeHook = std::move(hook); }

    // The first load: renders the body.
    void loadInitialContent();
    // An outside change: renders the body when it differs from what the
    // document shows or the font size changed, unless a write-back has just run.
    void update();

    // The document's text changed: restarts the write-back delay, and starts
    // the longest wait when nothing was waiting yet.
    void textDidChange();
    // Writes the document back to the body now.
    void syncMarkdown();
    // Writes back at once, stamps the note's change date and saves its context.
    void flushMarkdown();
    // Runs a write-back that is waiting for its delay now; nothing otherwise.
    void flushPendingWriteBack();

    bool hasPendingWriteBack() const { return m_debounceTicket != 0; }
    // True while a long body is still being put into the document.
    bool isLoading() const;
    // Whether the body shown holds lines too long to style, shown as they stand in pieces.
    bool showsLongLines() const { return m_showsLongLines; }
    // Puts the rest of a long body into the document now.
    void finishLoading();
    // Writes the lines of text that a long edit put in (a paste that goes in
    // a part at a time) ahead, a few milliseconds a turn, so that the
    // write-back after it writes only what is left.
    void writeLinesAhead();
    WrittenLineCache *writtenLines() const { return m_lines; }
    bool isUpdatingFromOutside() const { return m_isUpdatingFromOutside; }
    bool isUpdatingFromDebounce() const { return m_isUpdatingFromDebounce; }
    QString lastKnownContent() const { return m_lastKnownContent; }
    qreal lastKnownFontSize() const { return m_lastKnownFontSize; }

Q_SIGNALS:
    // The whole document was replaced by a render of the body.
    void rendered();
    // The document was written back as body.
    void wroteBack(const QString &body);
    // A long body started or finished coming into the document.
    void loadingChanged(bool loading);
    // The body shown came to hold, or no longer holds, lines too long to style.
    void longLinesChanged(bool shown);

private:
    // A place in the document as a block and a position in it.
    struct Place
    {
        int block = 0;
        int offset = 0;
    };
    using Span = std::pair<Place, Place>; // anchor and position

    bool canWriteBack() const;
    void render(const QString &body);
    // Renders text in place of shown (the body the document shows now), the caret kept on its line.
    void renderKeepingCaret(const QString &shown, const QString &text);
    Place place(int position) const;
    // The cursor's anchor and position put there.
    void putSpan(QTextCursor &cursor, const Span &span) const;
    // The body line of a block (the pieces of a long line are one line).
    int lineOf(int block) const;
    void placeCaret();
    void writeBack();
    void writeBackWhenDue();
    void raiseDebounceFlag(int duration);
    void cancelPendingWriteBack();
    void loadingFinished();
    void warmUpLines();
    // Writes lines ahead for about that long; true while some are left.
    bool writeLinesFor(int milliseconds);

    QPointer<QTextDocument> m_document;
    MainQueue &m_queue;
    BodyReader m_read;
    BodyWriter m_write;
    QPointer<Note> m_note;
    qreal m_fontSize = 18;
    std::function<void()> m_textChangeHook;
    std::function<QTextCursor()> m_readCaret;
    std::function<void(const QTextCursor &)> m_writeCaret;
    // Where the caret and the kept places go back once the document holds their blocks.
    std::optional<Span> m_caretToPlace;
    std::vector<std::weak_ptr<QTextCursor>> m_keptPlaces;
    std::vector<std::pair<std::weak_ptr<QTextCursor>, Span>> m_keptPlacesToPlace;
    WrittenLineCache *m_lines;
    NoteBodyLoader *m_loader;
    QTimer *m_warmUp;

    bool m_isUpdatingFromOutside = false;
    bool m_showsLongLines = false;
    QString m_lastKnownContent;
    bool m_lastKnownIsWritten = false; // m_lastKnownContent is the writer's own text (a write-back's)
    qreal m_lastKnownFontSize = 18;
    MainQueue::Ticket m_debounceTicket = 0;
    MainQueue::Ticket m_maxWaitTicket = 0;
    bool m_isUpdatingFromDebounce = false;
    MainQueue::Ticket m_flagTicket = 0;
    bool m_writeBackWhenWarm = false; // a due write-back waits for the lines still to be written ahead, or for room
};
