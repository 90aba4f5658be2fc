#pragma once

#include "NotesMarkdownReader.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <optional>

class QTextDocument;

// Reads a long note body into an editor document a part at a time: the
// first part at once, so that the first screen can be shown, and the rest
// in slices of a few milliseconds on later turns of the event loop, each
// appended at the end of the document. The parts are cut between the
// reader's lines, or between the pieces of a line too long to style (a
// table drawn as one comes in whole), so the document ends up as a single
// read of the body would make it, however the body is made: many short
// lines or one line of millions of characters. Nothing of the loading is a
// step to undo. Main thread only.
class NoteBodyLoader : public QObject
{
    Q_OBJECT

public:
    // Bodies longer than this (in characters) are read a part at a time.
    static constexpr qsizetype LargeBodyLength = 256 * 1024;
    // Characters read at once: more than a screen holds.
    static constexpr qsizetype FirstCharacters = 16 * 1024;
    // Characters read between two looks at the clock.
    static constexpr qsizetype PartCharacters = 16 * 1024;
    // The time a slice may take on the main thread.
    static constexpr int SliceMilliseconds = 8;

    explicit NoteBodyLoader(QTextDocument *document, QObject *parent = nullptr);

    static bool isLarge(const QString &body) { return body.size() > LargeBodyLength; }

    // Replaces the document's text with the body's first part and queues
    // the rest; a load under way is dropped first.
    void start(const QString &body, const NotesMarkdownReader::Context &context);
    // Drops the rest of a load under way.
    void cancel();
    // Appends everything still queued, now.
    void finish();

    bool isLoading() const { return m_at.line < m_lines.size(); }
    // True while the loader itself changes the document.
    bool isAppending() const { return m_appending; }

Q_SIGNALS:
    // The last part is in the document.
    void finished();

private:
    void appendSlice();
    void appendPart(qsizetype characters);
    void done();

    QPointer<QTextDocument> m_document;
    std::optional<NotesMarkdownReader> m_reader;
    QString m_text;             // the body as the reader reads it
    QList<QStringView> m_lines; // its lines
    NotesMarkdownReader::Position m_at;
    bool m_empty = false; // the document holds no line yet: the first goes into its empty block
    bool m_appending = false;
    QTimer m_timer;
};
