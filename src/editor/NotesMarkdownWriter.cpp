#include "NotesMarkdownWriter.h"

#include "CheckboxAttachment.h"
#include "EditorAttributes.h"
#include "InlineMarkup.h"
#include "NoteBodyFormat.h"
#include "NoteFileAttachment.h"
#include "NoteImageAttachment.h"
#include "NotesMarkdownReader.h"
#include "TaskDatePillAttachment.h"
#include "TaskPriorityPillAttachment.h"
#include "TextStandIns.h"

#include <QTextBlock>
#include <QTextDocument>

namespace {

constexpr QChar objectCharacter = QChar::ObjectReplacementCharacter;
constexpr QChar horizontalBar(0x2500); // ─
constexpr QChar crossBar(0x253C);      // ┼
constexpr QChar verticalBar(0x2502);   // │

// Calls visit(format, text) for each fragment of the block, in order, until it returns true.
template<typename Visit>
void forEachFragment(const QTextBlock &block, Visit visit)
{
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        if (fragment.isValid() && visit(fragment.charFormat(), fragment.text()))
            return;
    }
}

QString withoutObjects(QString text)
{
    text.remove(objectCharacter);
    return text;
}

// The first marker a character of the line gives: its key's text, or the
// marker built from an object of objectType.
std::optional<QString> markerInLine(const QTextBlock &block, int key, int objectType,
                                    QString (*build)(const QTextFormat &))
{
    std::optional<QString> marker;
    forEachFragment(block, [&](const QTextCharFormat &format, const QString &) {
        const QVariant value = format.property(key);
        if (value.typeId() == QMetaType::QString)
            marker = value.toString();
        else if (build && format.objectType() == objectType)
            marker = build(format);
        return marker.has_value();
    });
    return marker;
}

QString builtImageMarker(const QTextFormat &format)
{
    return NoteBodyFormat::imageMarker(NoteImageAttachment::imageId(format));
}

QString builtAttachmentMarker(const QTextFormat &format)
{
    return NoteBodyFormat::attachmentMarker(NoteFileAttachment::attachmentId(format));
}

QStringList trimmedPieces(const QString &line, QChar separator)
{
    QStringList pieces;
    for (QStringView piece : QStringView(line).split(separator))
        pieces.append(NoteBodyFormat::trimSpacesAndTabs(piece).toString());
    return pieces;
}

QString separatorLine(const QString &line) { return NoteBodyFormat::tableSeparator(line.count(crossBar) + 1); }

bool isRuleOnly(const QString &line)
{
    for (QChar c : line) {
        if (c != horizontalBar && c != u' ')
            return false;
    }
    return true;
}

qreal fontSize(const QTextCharFormat &format)
{
    const int pixels = format.intProperty(QTextFormat::FontPixelSize);
    return pixels > 0 ? pixels : format.fontPointSize();
}

// The line written from the table identity the reader left on its block.
std::optional<QString> tableLine(const QTextBlock &block, const QString &text)
{
    const QTextBlockFormat format = block.blockFormat();
    if (!format.hasProperty(EditorAttribute::TableId) || text.isEmpty())
        return std::nullopt;
    if (format.intProperty(EditorAttribute::TableRow) == int(EditorAttribute::TableRowKind::Separator))
        return separatorLine(text);
    return NoteBodyFormat::tableRow(trimmedPieces(text, verticalBar));
}

} // namespace

QString NotesMarkdownWriter::markdown(const QTextDocument *document)
{
    QStringList lines;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next())
        lines.append(markdownLine(block));
    return TextStandIns::fromDocument(lines.join(u'\n'));
}

QString NotesMarkdownWriter::markdownLine(const QTextBlock &block)
{
    if (auto marker = youtubeMarker(block))
        return *marker;
    if (auto marker = imageMarker(block))
        return *marker;
    if (auto marker = attachmentMarker(block))
        return *marker;

    const QString text = block.text();
    if (text.contains(objectCharacter) && lineHasCheckbox(block)) {
        const TaskParts task = taskLineParts(block);
        return NoteBodyFormat::taskLine(checkboxIsChecked(block), task.title, task.priority, task.dueDate);
    }
    const QString plain = withoutObjects(text);
    // A heading's own text may begin like a list item or hold box-drawing
    // characters ("# 1. Introduction"); its mark decides before they do.
    if (const std::optional<int> level = headingLevel(block))
        return plain.isEmpty() ? QString() : QString(*level, u'#') + u' ' + plain;
    if (auto line = tableLine(block, plain))
        return *line;

    if (plain.contains(horizontalBar) && plain.contains(crossBar))
        return separatorLine(plain);
    if (plain.contains(horizontalBar) && isRuleOnly(plain))
        return QStringLiteral("---");
    if (plain.contains(verticalBar))
        return NoteBodyFormat::tableRow(trimmedPieces(plain, verticalBar));
    if (plain.startsWith(QChar(0x2022))) { // •
        const QString marked = inlineMarkdown(block);
        return QStringLiteral("- ") + NoteBodyFormat::trimSpacesAndTabs(QStringView(marked).sliced(1)).toString();
    }
    if (plain.startsWith(QChar(0x2503))) // ┃
        return QStringLiteral("> ") + NoteBodyFormat::trimSpacesAndTabs(QStringView(plain).sliced(1)).toString();
    if (plain.contains(QStringLiteral("───")) && !plain.contains(crossBar))
        return QStringLiteral("---");
    return inlineMarkdown(block);
}

std::optional<QString> NotesMarkdownWriter::youtubeMarker(const QTextBlock &block)
{
    return markerInLine(block, EditorAttribute::YoutubeMarker, 0, nullptr);
}

std::optional<QString> NotesMarkdownWriter::imageMarker(const QTextBlock &block)
{
    return markerInLine(block, EditorAttribute::NoteImageId, EditorAttribute::NoteImageObject, builtImageMarker);
}

std::optional<QString> NotesMarkdownWriter::attachmentMarker(const QTextBlock &block)
{
    return markerInLine(block, EditorAttribute::NoteAttachmentId, EditorAttribute::NoteFileObject,
                        builtAttachmentMarker);
}

bool NotesMarkdownWriter::lineHasCheckbox(const QTextBlock &block)
{
    bool found = false;
    forEachFragment(block, [&](const QTextCharFormat &format, const QString &) {
        found = CheckboxAttachment::isCheckbox(format);
        return found;
    });
    return found;
}

bool NotesMarkdownWriter::checkboxIsChecked(const QTextBlock &block)
{
    bool checked = false;
    forEachFragment(block, [&](const QTextCharFormat &format, const QString &) {
        if (!CheckboxAttachment::isCheckbox(format))
            return false;
        checked = CheckboxAttachment::isChecked(format);
        return true;
    });
    return checked;
}

NotesMarkdownWriter::TaskParts NotesMarkdownWriter::taskLineParts(const QTextBlock &block)
{
    TaskParts parts;
    QString title;
    const auto readObject = [&](const QTextCharFormat &format) {
        switch (format.objectType()) {
        case EditorAttribute::CheckboxObject: return;
        case EditorAttribute::PriorityPillObject: parts.priority = TaskPriorityPillAttachment::priority(format); return;
        case EditorAttribute::DatePillObject: parts.dueDate = TaskDatePillAttachment::dateString(format); return;
        default: break;
        }
        const QVariant priority = format.property(EditorAttribute::TaskPriority);
        const QVariant date = format.property(EditorAttribute::TaskDueDate);
        if (priority.typeId() == QMetaType::QString)
            parts.priority = priority.toString();
        else if (date.typeId() == QMetaType::QString)
            parts.dueDate = date.toString() == EditorAttribute::NoDueDate ? std::nullopt : std::optional(date.toString());
    };
    forEachFragment(block, [&](const QTextCharFormat &format, const QString &text) {
        for (QChar c : text) {
            if (c == objectCharacter)
                readObject(format);
            else if (c != u'\r' && c != u'\n' && c != QChar(0xE00D))
                title += c;
        }
        return false;
    });
    parts.title = title.trimmed();
    return parts;
}

QString NotesMarkdownWriter::inlineMarkdown(const QTextBlock &block)
{
    QList<InlineMarkup::Run> runs;
    forEachFragment(block, [&](const QTextCharFormat &format, const QString &text) {
        InlineMarkup::Run run{text, InlineMarkup::Plain, {}};
        if (format.isAnchor() && !format.anchorHref().isEmpty()) {
            run.style = InlineMarkup::Link;
            run.href = format.anchorHref();
        } else {
            if (format.fontWeight() >= QFont::DemiBold)
                run.style |= InlineMarkup::Bold;
            if (format.fontItalic())
                run.style |= InlineMarkup::Italic;
            if (format.fontFixedPitch())
                run.style |= InlineMarkup::Code;
            if (format.fontStrikeOut())
                run.style |= InlineMarkup::Strikethrough;
        }
        runs.append(run);
        return false;
    });
    return InlineMarkup::write(runs);
}

std::optional<int> NotesMarkdownWriter::headingLevel(const QTextBlock &block)
{
    std::optional<int> level;
    forEachFragment(block, [&](const QTextCharFormat &format, const QString &) {
        if (!format.boolProperty(EditorAttribute::HeadingMark))
            return true;
        const qreal size = fontSize(format);
        if (size >= 26)
            level = 1;
        else if (size >= 20)
            level = 2;
        else if (size >= 17)
            level = 3;
        return true;
    });
    return level;
}

QString NotesMarkdownWriter::normalForm(const QString &body)
{
    NotesMarkdownReader::Context context;
    context.resolveMedia = false;
    QTextDocument document;
    NotesMarkdownReader(context).read(body, &document);
    return markdown(&document);
}
