#pragma once

#include "NotesMarkdownReader.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <optional>

class QTextDocument;

// Reads a long note body into an editor document a part at a time: the
// first lines at once, so that the first screen can be shown, and the rest
// in slices of a few milliseconds on later turns of the event loop, each
// appended at the end of the document. The parts are cut only between the
// reader's blocks (a table or a task with its date lines stays whole), so
// the document ends up as a single read of the body would make it. Nothing
// of the loading is a step to undo. Main thread only.
class NoteBodyLoader : public QObject
{
    Q_OBJECT

public:
    // Bodies longer than this (in characters) are read a part at a time.
    static constexpr qsizetype LargeBodyLength = 256 * 1024;
    // Lines read at once: more than a screen holds.
    static constexpr int FirstLines = 200;
    // The time a slice may take on the main thread.
    static constexpr int SliceMilliseconds = 8;

    explicit NoteBodyLoader(QTextDocument *document, QObject *parent = nullptr);

    static bool isLarge(const QString &body) { return body.size() > LargeBodyLength; }

    // Replaces the document's text with the body's first lines and queues
    // the rest; a load under way is dropped first.
    void start(const QString &body, const NotesMarkdownReader::Context &context);
    // Drops the rest of a load under way.
    void cancel();
    // Appends everything still queued, now.
    void finish();

    bool isLoading() const { return m_next < m_lines.size(); }
    // True while the loader itself changes the document.
    bool isAppending() const { return m_appending; }

Q_SIGNALS:
    // The last part is in the document.
    void finished();

private:
    void appendSlice();
    void appendLines(qsizetype from, qsizetype to);
    qsizetype boundaryAfter(qsizetype from, int lineCount) const;
    void done();

    QPointer<QTextDocument> m_document;
    std::optional<NotesMarkdownReader> m_reader;
    QStringList m_lines;
    qsizetype m_next = 0;
    bool m_appending = false;
    QTimer m_timer;
};
