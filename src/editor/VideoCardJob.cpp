/*
 * Runs a chain of lookups, each started from the answer to the one before: details, thumbnail,
 * transcript. Before the transcript is asked for, the placeholder is swapped in the live document
 * or, once that has gone, in the note's text. Each handler either starts the next lookup or calls
 * finish(), which ends the job. Titles and transcripts are cleaned before they are written
 * anywhere.
 */
#include "VideoCardJob.h"

#include "EditBlock.h"
#include "NoteBodyFormat.h"
#include "VideoThumbnailCache.h"
#include "YouTubeCardAttachment.h"
#include "commands/FormattingCommands.h"
#include "model/Note.h"
#include "platform/store/ModelContext.h"

#include <QCoreApplication>
#include <QTextCursor>

namespace {

// Breaks each comment opening, whatever follows it: "<!--x" becomes "<!- -x".
QString withoutMarker(QString text)
{
    return text.replace(QStringLiteral("<!--"), QStringLiteral("<!- -"));
}

// Takes the title as it is, so it must come from safeTitle(): a "}}" inside would look like the
// marker's end.
QString videoMarker(const QString &videoId, const QString &title)
{
    return QStringLiteral("{{youtube:") + videoId + u'|' + title + QStringLiteral("}}");
}

} // namespace

const QStringList &VideoCardJob::preferredLanguages()
{
    static const QStringList languages{QStringLiteral("es"), QStringLiteral("en")};
    return languages;
}

// Both swaps search for exactly this text, so the pasted placeholder must match it to the
// character.
QString VideoCardJob::placeholderText(const QString &videoId)
{
    return QStringLiteral("{{youtube:") + videoId + QStringLiteral("|Loading...}}");
}

QString VideoCardJob::safeTitle(const QString &title)
{
    QString safe = title;
    for (QChar &c : safe) {
        if (c == u'\n' || c == u'\r' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator || c == QChar(0x85)
            || c == u'\f' || c == u'\v')
            c = u' ';
    }
    // One pass is not enough: "}}}" becomes "} }}", which still holds a pair, and the second pass
    // gives "} } }".
    while (safe.contains(QStringLiteral("}}")))
        safe.replace(QStringLiteral("}}"), QStringLiteral("} }"));
    // Trimmed last, so a title of nothing but breaks and spaces comes out empty, which
    // detailsArrived() takes as no title.
    return NoteBodyFormat::withoutTranscriptHeadings(withoutMarker(safe)).trimmed();
}

QString VideoCardJob::safeTranscriptText(const QString &text)
{
    return NoteBodyFormat::withoutTranscriptHeadings(withoutMarker(text));
}

// The application is the parent, so the job can outlive the editor. The document and note pointers
// turn null when their objects go, but the sink does not: editorClosed() has to clear it. The
// lookup is held by reference and must outlive the job.
VideoCardJob::VideoCardJob(VideoLookup &lookup, const QString &videoId, const QUrl &url, QTextDocument *document,
                           Note *note, NoteTextAccess noteText, const EditorFormats &formats, TranscriptSink sink)
    : QObject(QCoreApplication::instance()), m_lookup(lookup), m_videoId(videoId), m_url(url), m_document(document),
      m_note(note), m_noteText(std::move(noteText)), m_formats(formats), m_sink(std::move(sink))
{
    m_lookup.details(m_videoId, this,
                     [this](const std::optional<VideoLookup::Details> &details) { detailsArrived(details); });
}

void VideoCardJob::detailsArrived(const std::optional<VideoLookup::Details> &details)
{
    if (!details || safeTitle(details->title).isEmpty()) {
        finish();
        return;
    }
    // Cleaned once here, so the card, the link and the transcript heading all use the same cleaned
    // title.
    m_details = {safeTitle(details->title), safeTranscriptText(details->description)};
    m_lookup.thumbnail(m_videoId, this, [this](const QImage &thumbnail) { thumbnailArrived(thumbnail); });
}

void VideoCardJob::thumbnailArrived(const QImage &thumbnail)
{
    if (!thumbnail.isNull())
        VideoThumbnailCache::shared().insert(m_videoId, thumbnail);
    const bool swapped = m_document ? swapInDocument(thumbnail) : swapInNote(thumbnail);
    // With the placeholder gone or the note not writable, the transcript is not asked for either.
    if (!swapped) {
        finish();
        return;
    }
    m_lookup.transcript(m_videoId, m_details, preferredLanguages(), this,
                        [this](const std::optional<QString> &transcript) { transcriptArrived(transcript); });
}

// The placeholder as it stands now; the user may have changed the text while we waited.
bool VideoCardJob::swapInDocument(const QImage &thumbnail)
{
    // Video ids differ by case, hence the case-sensitive search. The first match from the top is
    // taken, and the cursor returned has it selected.
    QTextCursor placeholder = m_document->find(placeholderText(m_videoId), 0, QTextDocument::FindCaseSensitively);
    if (placeholder.isNull())
        return false;
    if (thumbnail.isNull())
        return FormattingCommands::insertLink(placeholder, YouTubeCardAttachment::placeholderText(m_details.title),
                                              m_url.toString(QUrl::FullyEncoded), m_formats);
    QTextCharFormat card = m_formats.body();
    card.merge(YouTubeCardAttachment::format(m_videoId, m_details.title, videoMarker(m_videoId, m_details.title)));
    const EditBlock step(placeholder);
    // Replaces the selected placeholder with a single object character; the id, title and marker
    // travel in its format.
    placeholder.insertText(QString(QChar::ObjectReplacementCharacter), card);
    return true;
}

// A locked note that is closed has no text to look in.
bool VideoCardJob::swapInNote(const QImage &thumbnail)
{
    std::optional<QString> content = m_note ? m_noteText.read(*m_note) : std::nullopt;
    if (!content)
        return false;
    const qsizetype at = content->indexOf(placeholderText(m_videoId));
    if (at < 0)
        return false;
    // The same choice as in the document, written as text: "{{youtube:abc|Loading...}}" becomes
    // "{{youtube:abc|Tea}}", or a link when there is no thumbnail.
    const QString replacement = thumbnail.isNull()
        ? QStringLiteral("[") + YouTubeCardAttachment::placeholderText(m_details.title) + QStringLiteral("](")
            + m_url.toString(QUrl::FullyEncoded) + u')'
        : videoMarker(m_videoId, m_details.title);
    content->replace(at, placeholderText(m_videoId).size(), replacement);
    return m_noteText.write(*m_note, *content);
}

void VideoCardJob::transcriptArrived(const std::optional<QString> &transcript)
{
    if (transcript) {
        // The heading is ours; everything below it is the video's text.
        const qsizetype lineEnd = transcript->indexOf(u'\n');
        // Keeps the line break at its front, which parts the new heading from the text. With the
        // title "Tea", "Old\nHello" becomes "## YouTube: Tea\nHello"; a transcript of one line
        // leaves the heading alone.
        const QString below = lineEnd < 0 ? QString() : transcript->mid(lineEnd);
        const QString text = QStringLiteral("## YouTube: ") + m_details.title + safeTranscriptText(below);
        // Tried in order: the open editor, the note's text, then a new note when the rewrite
        // fails. If the note has gone as well, the transcript is dropped.
        if (m_document && m_sink)
            m_sink(text);
        else if (m_note && !m_noteText.rewrite(*m_note, [&text](const QString &content) {
                     return NoteBodyFormat::appendTranscript(content, text);
                 }))
            keepInNewNote(text);
    }
    finish();
}

// The note was locked and closed meanwhile: the transcript cannot be sealed
// into it, so it goes into a note of its own, as a recording's does.
void VideoCardJob::keepInNewNote(const QString &transcript)
{
    // Needs m_note to be set, which transcriptArrived() checks first. A note without a context has
    // nowhere to put a new one, so the transcript is dropped.
    ModelContext *context = m_note->modelContext();
    if (!context)
        return;
    context->insert(
        new Note(qtTrId("note.new"), NoteBodyFormat::appendTranscript(QString(), transcript), std::nullopt));
}

void VideoCardJob::finish()
{
    // Signalled while the job is still whole; deleteLater() leaves the deletion to the event loop,
    // so the lookup callback running now can return first.
    Q_EMIT finished();
    deleteLater();
}
