#include "AttachmentText.h"

#include "model/Attachment.h"
#include "model/Note.h"
#include "platform/locale/Graphemes.h"

namespace AttachmentText {

namespace {

// Grapheme counts only up to the cut plus one: a long text is never walked to its end.
bool longerThan(const QString &text, qsizetype limit)
{
    if (text.size() <= limit)
        return false;
    return Graphemes::count(Graphemes::left(text, limit + 1)) > limit;
}

} // namespace

QString fileText(const Attachment *attachment)
{
    QStringList parts;
    if (const std::optional<QString> text = attachment->extractedText(); text && !text->isEmpty())
        parts.append(*text);
    if (const std::optional<QString> description = attachment->imageDescription();
        description && !description->isEmpty())
        parts.append(*description);
    QString text = parts.join(u'\n');
    if (longerThan(text, kFileCut))
        text = Graphemes::left(text, kFileCut)
            + QStringLiteral("\n…[truncated — file is large; ask about a specific part if you need more]");
    return text;
}

QString nameAndKind(const Attachment *attachment)
{
    return attachment->fileName() + u'.' + attachment->fileExtension() + QStringLiteral(" (")
        + rawValue(attachment->type());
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
    const qsizetype at = content.indexOf(kTranscriptsMarker);
    if (at < 0)
        return {content, std::nullopt};
    return {content.left(at), content.mid(at)};
}

} // namespace AttachmentText
