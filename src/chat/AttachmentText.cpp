/*
 * Builds the text the assistant gets from a note and its files, and guards attachment markers when
 * a note's content is replaced. fileText() and nameAndKind() make the parts of one file's entry,
 * which attachedFilesText() joins into a section. split() separates body and transcripts for both
 * noteBody() and keepingAttachmentMarkers(). The functions keep no state between calls.
 */
#include "AttachmentText.h"

#include "GraphemeCut.h"
#include "editor/NoteBodyFormat.h"
#include "model/Attachment.h"
#include "model/Note.h"

namespace AttachmentText {

// In plain letters, 7000 of extracted text give the first 6000 and the truncation note, without
// the description. With 4000 of text and 3000 of description the joined 7001 are cut at 6000,
// which leaves 1999 of the description.
QString fileText(const Attachment *attachment)
{
    static const QString truncated =
        QStringLiteral("\n…[truncated — file is large; ask about a specific part if you need more]");
    const QString extracted = attachment->extractedText().value_or(QString());
    // A long extracted text is cut before the description would be joined to it.
    if (const GraphemeCut::Prefix cut = GraphemeCut::prefix(extracted, kFileCut); cut.more)
        return extracted.left(cut.length) + truncated;
    QStringList parts;
    if (!extracted.isEmpty())
        parts.append(extracted);
    if (const std::optional<QString> description = attachment->imageDescription();
        description && !description->isEmpty())
        parts.append(*description);
    const QString text = parts.join(u'\n');
    if (const GraphemeCut::Prefix cut = GraphemeCut::prefix(text, kFileCut); cut.more)
        return text.left(cut.length) + truncated;
    return text;
}

QString nameAndKind(const Attachment *attachment)
{
    // The imported file's name keeps its extension; the extension is added
    // only to a name that does not already end with it.
    const QString name = attachment->fileName();
    const QString extension = attachment->fileExtension();
    // With the extension "pdf", "plan.PDF" stays as it is and "plan" becomes "plan.pdf".
    const bool named = extension.isEmpty() || name.endsWith(u'.' + extension, Qt::CaseInsensitive);
    return (named ? name : name + u'.' + extension) + QStringLiteral(" (") + rawValue(attachment->type());
}

QString attachedFilesText(const Note *note)
{
    QStringList entries;
    const QList<Attachment *> attachments = note->attachments();
    for (const Attachment *attachment : attachments) {
        const QString text = fileText(attachment);
        if (!text.isEmpty())
            entries.append(QStringLiteral("• ") + nameAndKind(attachment) + QStringLiteral("):\n") + text);
    }
    if (entries.isEmpty())
        return {};
    return QStringLiteral("\n\n[Attached files]\n") + entries.join(QStringLiteral("\n\n"));
}

QString noteBody(const Note *note)
{
    return split(note->content()).body.trimmed();
}

Split split(const QString &content)
{
    // The marker itself opens the tail, so body and tail joined give the content back; a marker at
    // 0 gives an empty body.
    const qsizetype at = NoteBodyFormat::transcriptsMarkerAt(content);
    if (at < 0)
        return {content, std::nullopt};
    return {content.left(at), content.mid(at)};
}

QString keepingAttachmentMarkers(const Note *note, const QString &current, const QString &newContent, qsizetype *added)
{
    QStringList lost;
    if (note) {
        const QList<Attachment *> attachments = note->attachments();
        for (const Attachment *attachment : attachments) {
            const QString marker = NoteBodyFormat::attachmentMarker(attachment->id());
            // A marker already absent from the current text is not brought back.
            if (current.contains(marker) && !newContent.contains(marker) && !lost.contains(marker))
                lost.append(marker);
        }
    }
    // Set before the early return, so the caller also gets 0 when nothing was lost.
    if (added)
        *added = lost.size();
    if (lost.isEmpty())
        return newContent;
    const Split parts = split(newContent);
    QString body = NoteBodyFormat::withClosedFence(parts.body);
    while (!body.isEmpty() && body.back().isSpace())
        body.chop(1);
    // With no code fence, body "Text\n", lost marker M and tail T give "Text\n\nM\n\nT".
    body += (body.isEmpty() ? QString() : QStringLiteral("\n\n")) + lost.join(u'\n') + u'\n';
    return parts.tail ? body + u'\n' + *parts.tail : body;
}

} // namespace AttachmentText
