#pragma once

#include <QObject>
#include <QTextCursor>
#include <QTimer>
#include <functional>

// Puts a paste into a document a part at a time, so that pasting megabytes
// leaves the window answering: the first part at once (a paste of a few
// pages is done then), the rest in slices of a few milliseconds on later
// turns of the event loop. Every part joins the first one's step on the
// document's undo stack, so the whole paste is undone at once, and each
// costs what it puts in, not what the document already holds. Main thread
// only.
class PasteInParts : public QObject
{
    Q_OBJECT

public:
    // Characters put in at once.
    static constexpr qsizetype FirstCharacters = 64 * 1024;
    // Characters put in between two looks at the clock.
    static constexpr qsizetype PartCharacters = 16 * 1024;
    // The time a slice may take on the main thread.
    static constexpr int SliceMilliseconds = 8;

    // Puts about `characters` more of the paste in at the cursor and leaves
    // the cursor after it; false once all of it is in.
    using Step = std::function<bool(QTextCursor &cursor, qsizetype characters)>;
    // Runs once all of the paste is in, inside its step on the undo stack.
    using Ending = std::function<void(QTextCursor &cursor)>;

    explicit PasteInParts(QObject *parent = nullptr);

    // Removes the cursor's selection and starts putting the paste in there;
    // a paste still under way is finished first.
    void start(const QTextCursor &cursor, Step step, Ending ending = {});
    // Puts the rest in now.
    void finish();

    // From the start of a paste that takes more than its first part until its end.
    bool isPasting() const { return bool(m_step); }

Q_SIGNALS:
    // A paste goes on after its first part (from then on the document's
    // changes are parts of it), or it has ended (after finished).
    void pastingChanged(bool pasting);
    // A part went in on a later turn.
    void partPasted();
    // All of the paste is in; the caret belongs after it.
    void finished(const QTextCursor &caret);

private:
    void pasteSlice();
    // One more part, joined to the paste's step; false once all is in.
    bool pastePart(qsizetype characters);
    void end();

    QTextCursor m_cursor;
    Step m_step;
    Ending m_ending;
    QTimer m_timer;
};
