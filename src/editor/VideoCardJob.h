#pragma once

#include "EditorFormats.h"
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
// When the editor has gone meanwhile, the job finishes on the note's stored
// text instead. Video texts never change the note's structure: see the
// safe...() functions. Deletes itself when done.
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

    // Starts at once. document is the editor's; note is the note it shows;
    // sink adds a transcript while the editor exists.
    VideoCardJob(VideoLookup &lookup, const QString &videoId, const QUrl &url, QTextDocument *document, Note *note,
                 const EditorFormats &formats, TranscriptSink sink);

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
    void finish();

    VideoLookup &m_lookup;
    QString m_videoId;
    QUrl m_url;
    QPointer<QTextDocument> m_document;
    QPointer<Note> m_note;
    EditorFormats m_formats;
    TranscriptSink m_sink;
    VideoLookup::Details m_details;
};
