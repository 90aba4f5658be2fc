#pragma once

#include "EditorFormats.h"
#include "NoteTextAccess.h"
#include "VideoLookup.h"

#include <QObject>
#include <QPointer>
#include <QTextDocument>
#include <functional>

class Note;

// The work after a video placeholder has been pasted: the video's details,
// its thumbnail, then the swap of the placeholder for a video card (or, with
// no thumbnail, a link "▶ " + title), then its transcript. The placeholder is
// looked up again right before the swap and the job gives up when it is gone.
// When the editor has gone meanwhile, the job finishes on the note's text
// instead, through the given access: an open locked note's draft, sealed at
// once. A locked note that is closed by then cannot take the card (the job
// gives up) nor the transcript, which goes into a new note. Video texts never
// change the note's structure: see the safe...() functions. Deletes itself
// when done.
class VideoCardJob : public QObject
{
    Q_OBJECT

public:
    using TranscriptSink = std::function<void(const QString &transcript)>;

    static const QStringList &preferredLanguages();
    // "{{youtube:" + id + "|Loading...}}".
    static QString placeholderText(const QString &videoId);
    // One line, no "}}", no transcripts marker, nothing that reads as a
    // transcript heading (it stands in one).
    static QString safeTitle(const QString &title);
    // A text below a transcript heading: no transcripts marker, and nothing
    // that reads as a transcript heading, wherever it stands.
    static QString safeTranscriptText(const QString &text);

    // Starts at once. document is the editor's; note is the note it shows,
    // whose text noteText reaches once the editor has gone; sink adds a
    // transcript while the editor exists.
    VideoCardJob(VideoLookup &lookup, const QString &videoId, const QUrl &url, QTextDocument *document, Note *note,
                 NoteTextAccess noteText, const EditorFormats &formats, TranscriptSink sink);

    // The editor is going: its transcript callback may no longer be called.
    void editorClosed() { m_sink = nullptr; }

Q_SIGNALS:
    void finished();

private:
    void detailsArrived(const std::optional<VideoLookup::Details> &details);
    void thumbnailArrived(const QImage &thumbnail);
    bool swapInDocument(const QImage &thumbnail);
    bool swapInNote(const QImage &thumbnail);
    void transcriptArrived(const std::optional<QString> &transcript);
    void keepInNewNote(const QString &transcript);
    void finish();

    VideoLookup &m_lookup;
    QString m_videoId;
    QUrl m_url;
    QPointer<QTextDocument> m_document;
    QPointer<Note> m_note;
    NoteTextAccess m_noteText;
    EditorFormats m_formats;
    TranscriptSink m_sink;
    VideoLookup::Details m_details;
};
