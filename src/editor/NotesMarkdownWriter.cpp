#include "NotesMarkdownWriter.h"

#include "CheckboxAttachment.h"
#include "EditorAttributes.h"
#include "InlineMarkup.h"
#include "LongLinePieces.h"
#include "NoteBodyFormat.h"
#include "NoteFileAttachment.h"
#include "NoteImageAttachment.h"
#include "NotesMarkdownReader.h"
#include "TaskDatePillAttachment.h"
#include "TaskPriorityPillAttachment.h"
#include "TextStandIns.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QVarLengthArray>
#include <unordered_map>

namespace {

constexpr QChar objectCharacter = QChar::ObjectReplacementCharacter;
constexpr QChar horizontalBar(0x2500); // ─
constexpr QChar crossBar(0x253C);      // ┼
constexpr QChar verticalBar(0x2502);   // │

std::optional<QString> textProperty(const QTextFormat &format, int key)
{
    // A missing property reads as an invalid value: one look-up for both.
    const QVariant value = format.property(key);
    if (value.typeId() != QMetaType::QString)
        return std::nullopt;
    return value.toString();
}

qreal fontSize(const QTextCharFormat &format)
{
    const int pixels = format.intProperty(QTextFormat::FontPixelSize);
    return pixels > 0 ? pixels : format.fontPointSize();
}

// The text without object replacement characters: the text itself when it
// holds none, else storage, which holds it without them.
QStringView withoutObjects(QStringView text, QString &storage)
{
    if (!text.contains(objectCharacter))
        return text;
    storage = text.toString();
    storage.remove(objectCharacter);
    return storage;
}

QString withoutObjects(QStringView text)
{
    QString storage;
    const QStringView plain = withoutObjects(text, storage);
    return storage.isNull() ? plain.toString() : storage;
}

QStringView trimmedTitle(QStringView text);

// A task title's markup, trimmed.
QString taskTitle(const QString &markup)
{
    return trimmedTitle(markup).toString();
}

// What the writer's rules ask of one character format, worked out once per
// format of the document.
struct FormatInfo
{
    unsigned style = InlineMarkup::Plain;
    QString href;
    std::optional<QString> youtubeMarker;
    std::optional<QString> imageMarker; // the key, or the marker built from an image object
    std::optional<QString> attachmentMarker;
    int objectType = 0;
    bool isChecked = false;
    bool headingMark = false;
    bool standIn = false;
    bool columnBreak = false;
    qreal size = 0; // the font's, on a heading mark (the only place it counts)
    // On an object character: the pill value it gives.
    std::optional<QString> priority;
    std::optional<std::optional<QString>> dueDate;

    explicit FormatInfo(const QTextCharFormat &format)
    {
        using namespace EditorAttribute;
        objectType = format.objectType();
        youtubeMarker = textProperty(format, YoutubeMarker);
        imageMarker = textProperty(format, NoteImageId);
        if (!imageMarker && objectType == NoteImageObject)
            imageMarker = NoteBodyFormat::imageMarker(NoteImageAttachment::imageId(format));
        attachmentMarker = textProperty(format, NoteAttachmentId);
        if (!attachmentMarker && objectType == NoteFileObject)
            attachmentMarker = NoteBodyFormat::attachmentMarker(NoteFileAttachment::attachmentId(format));
        isChecked = objectType == CheckboxObject && CheckboxAttachment::isChecked(format);
        headingMark = format.boolProperty(HeadingMark);
        standIn = format.boolProperty(StandIn);
        columnBreak = format.boolProperty(TableColumnBreak);
        size = headingMark ? fontSize(format) : 0;
        readStyle(format);
        readPillValue(format);
    }

    void readStyle(const QTextCharFormat &format)
    {
        const bool code = format.fontFixedPitch() || format.boolProperty(EditorAttribute::CodeSpan);
        if (format.isAnchor() && !format.anchorHref().isEmpty()) {
            style = InlineMarkup::Link | (code ? InlineMarkup::Code : InlineMarkup::Plain);
            href = format.anchorHref();
            return;
        }
        if (format.fontWeight() >= QFont::DemiBold)
            style |= InlineMarkup::Bold;
        if (format.fontItalic())
            style |= InlineMarkup::Italic;
        if (code)
            style |= InlineMarkup::Code;
        if (format.fontStrikeOut())
            style |= InlineMarkup::Strikethrough;
    }

    // Pill values count only on object characters: text typed after a pill
    // may carry the pill's keys, and is title text all the same.
    void readPillValue(const QTextCharFormat &format)
    {
        switch (objectType) {
        case EditorAttribute::CheckboxObject: return;
        case EditorAttribute::PriorityPillObject: priority = TaskPriorityPillAttachment::priority(format); return;
        case EditorAttribute::DatePillObject: dueDate = TaskDatePillAttachment::dateString(format); return;
        default: break;
        }
        priority = textProperty(format, EditorAttribute::TaskPriority);
        if (priority)
            return;
        if (const auto date = textProperty(format, EditorAttribute::TaskDueDate))
            dueDate = *date == EditorAttribute::NoDueDate ? std::nullopt : date;
    }
};

// Format facts by format index, for one document.
class FormatCache
{
public:
    // The facts of a fragment's format; the reference stays valid as long as the cache.
    const FormatInfo &info(const QTextFragment &fragment)
    {
        const int index = fragment.charFormatIndex();
        auto found = m_chars.find(index);
        if (found == m_chars.end())
            found = m_chars.emplace(index, FormatInfo(fragment.charFormat())).first;
        return found->second;
    }

    struct BlockInfo
    {
        int tableRowKind = 0; // the table row kind the reader left on a block (0 for none)
        QString alignments;   // a table separator line's column alignments
        bool codeBlock = false;
        bool plainLine = false; // shown and written as it stands
    };

    const BlockInfo &blockInfo(const QTextBlock &block)
    {
        const int index = block.blockFormatIndex();
        auto found = m_blocks.constFind(index);
        if (found == m_blocks.constEnd()) {
            const QTextBlockFormat format = block.blockFormat();
            BlockInfo info;
            info.tableRowKind = format.hasProperty(EditorAttribute::TableId)
                ? qMax(1, format.intProperty(EditorAttribute::TableRow))
                : 0;
            info.alignments = format.stringProperty(EditorAttribute::TableAlignment);
            info.codeBlock = format.boolProperty(EditorAttribute::CodeBlock);
            info.plainLine = format.boolProperty(EditorAttribute::PlainLine);
            found = m_blocks.insert(index, info);
        }
        return *found;
    }

private:
    std::unordered_map<int, FormatInfo> m_chars; // node-based: references stay valid
    QHash<int, BlockInfo> m_blocks;
};

// What the writer's rules ask of a line, gathered in one pass over its
// fragments. A marker comes from the first character that gives one.
struct LineScan
{
    struct Piece
    {
        QStringView text; // a view into the line's text
        const FormatInfo *info;
    };

    QStringView text; // the line's text: in the document's text, or in ownText
    std::optional<QString> youtubeMarker;
    std::optional<QString> imageMarker;
    std::optional<QString> attachmentMarker;
    bool hasCheckbox = false;
    bool isChecked = false; // the first checkbox's state
    QVarLengthArray<Piece, 8> pieces;
    QString ownText; // the line's text where it is not read in place

    LineScan(const LineScan &) = delete;
    LineScan &operator=(const LineScan &) = delete;

    // documentText: the whole document's text (QTextDocument::toRawText())
    // and position the block's, when the caller writes every block; the
    // line's text is read in place there, unless stand-ins in it must be
    // restored.
    LineScan(const QTextBlock &block, FormatCache &cache, QStringView documentText = {}, qsizetype position = -1)
    {
        // The line's text at once, cut by the fragments' lengths: no string
        // for the line unless it must be changed or fetched.
        const qsizetype lineLength = block.length() - 1;
        bool own = position < 0 || position + lineLength > documentText.size();
        if (own)
            ownText = block.text();
        QVarLengthArray<std::pair<const FormatInfo *, qsizetype>, 8> fragments;
        qsizetype offset = 0;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid())
                continue;
            const FormatInfo &info = cache.info(fragment);
            const qsizetype length = fragment.length();
            if (info.standIn) {
                if (!own)
                    ownText = documentText.sliced(position, lineLength).toString();
                own = true;
                TextStandIns::restore(ownText.data() + offset, length);
            }
            fragments.append({&info, length});
            offset += length;
        }
        text = own ? QStringView(ownText) : documentText.sliced(position, lineLength);
        offset = 0;
        for (const auto &[info, length] : fragments) {
            add(*info, QStringView(text).sliced(offset, length));
            offset += length;
        }
    }

    void add(const FormatInfo &info, QStringView fragmentText)
    {
        if (!youtubeMarker)
            youtubeMarker = info.youtubeMarker;
        if (!imageMarker)
            imageMarker = info.imageMarker;
        if (!attachmentMarker)
            attachmentMarker = info.attachmentMarker;
        if (info.objectType == EditorAttribute::CheckboxObject && !hasCheckbox) {
            hasCheckbox = true;
            isChecked = info.isChecked;
        }
        pieces.append(Piece{fragmentText, &info});
    }

    // The markup of the line's text from character "from" on.
    QString inlineMarkdown(InlineMarkup::Keep keep = InlineMarkup::Keep::AllStyles, qsizetype from = 0) const
    {
        InlineMarkup::Writer writer(keep);
        qsizetype at = 0;
        for (const Piece &piece : pieces) {
            const qsizetype skip = qBound(qsizetype(0), from - at, piece.text.size());
            writer.append(piece.text.sliced(skip), piece.info->style, piece.info->href);
            at += piece.text.size();
        }
        return writer.finish();
    }

    // The cells of a table row the reader made: cut at its column breaks only,
    // so that a "│" typed into a cell stays in it.
    QStringList tableCells() const
    {
        QStringList cells(1);
        for (const Piece &piece : pieces) {
            if (!piece.info->columnBreak) {
                cells.last() += piece.text;
                continue;
            }
            for (QChar c : piece.text) {
                if (c == verticalBar)
                    cells.append(QString());
                else
                    cells.last() += c;
            }
        }
        for (QString &cell : cells) {
            QString storage;
            cell = NoteBodyFormat::trimSpacesAndTabs(withoutObjects(cell, storage)).toString();
        }
        return cells;
    }

    // 1, 2 or 3 from the first character's size when it carries the heading mark.
    std::optional<int> headingLevel() const
    {
        if (pieces.isEmpty() || !pieces.first().info->headingMark)
            return std::nullopt;
        const qreal size = pieces.first().info->size;
        if (size >= 26)
            return 1;
        if (size >= 20)
            return 2;
        if (size >= 17)
            return 3;
        return std::nullopt;
    }

    // The title keeps its links and code spans; a pill marker in its text is
    // written as a code span, so that it stays title text.
    NotesMarkdownWriter::TaskParts taskParts() const
    {
        NotesMarkdownWriter::TaskParts parts;
        InlineMarkup::Writer title(InlineMarkup::Keep::LinksAndCode);
        title.keepAsText(NoteBodyFormat::markerRanges);
        for (const Piece &piece : pieces) {
            const QStringView pieceText = piece.text;
            for (qsizetype i = pieceText.indexOf(objectCharacter); i >= 0;
                 i = pieceText.indexOf(objectCharacter, i + 1)) {
                if (piece.info->priority)
                    parts.priority = *piece.info->priority;
                if (piece.info->dueDate)
                    parts.dueDate = *piece.info->dueDate;
            }
            title.append(pieceText, piece.info->style, piece.info->href);
        }
        parts.title = taskTitle(title.finish());
        return parts;
    }
};

QStringView trimmedTitle(QStringView text)
{
    const auto isEdge = [](QChar c) { return c == u' ' || c == u'\t' || c == u'\r' || c == QChar::Nbsp; };
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && isEdge(text[start]))
        ++start;
    while (end > start && isEdge(text[end - 1]))
        --end;
    return text.sliced(start, end - start);
}

QStringList trimmedPieces(const QString &line, QChar separator)
{
    QStringList pieces;
    for (QStringView piece : QStringView(line).split(separator))
        pieces.append(NoteBodyFormat::trimSpacesAndTabs(piece).toString());
    return pieces;
}

QString separatorLine(QStringView line, const QString &alignmentLetters = QString())
{
    QList<NoteBodyFormat::Alignment> alignments;
    for (QChar letter : alignmentLetters) {
        alignments.append(letter == u'l'       ? NoteBodyFormat::Alignment::Left
                              : letter == u'r' ? NoteBodyFormat::Alignment::Right
                              : letter == u'c' ? NoteBodyFormat::Alignment::Centre
                                               : NoteBodyFormat::Alignment::None);
    }
    return NoteBodyFormat::tableSeparator(line.count(crossBar) + 1, alignments);
}

// The box-drawing characters a line holds, found in one pass.
struct DisplayCharacters
{
    bool horizontal = false; // ─
    bool cross = false;      // ┼
    bool vertical = false;   // │
    bool onlyRule = true;    // nothing but ─ and spaces

    explicit DisplayCharacters(QStringView line)
    {
        for (QChar c : line) {
            if (c.unicode() < 0x2500) {
                onlyRule = onlyRule && c == u' ';
                continue;
            }
            horizontal = horizontal || c == horizontalBar;
            cross = cross || c == crossBar;
            vertical = vertical || c == verticalBar;
            onlyRule = onlyRule && c == horizontalBar;
        }
    }
};

// The line written from the table identity the reader left on its block, so
// that tables of one column (no "│", no "┼") stay tables.
std::optional<QString> tableLine(const FormatCache::BlockInfo &block, const LineScan &line, QStringView text)
{
    if (block.tableRowKind == 0 || text.isEmpty())
        return std::nullopt;
    if (block.tableRowKind == int(EditorAttribute::TableRowKind::Separator))
        return separatorLine(text, block.alignments);
    return NoteBodyFormat::tableRow(line.tableCells());
}

// A text line written so that it reads back as a text line: one that would
// begin like another construct gets a leading space.
QString asTextLine(const QString &written)
{
    if (written.isEmpty())
        return written;
    const QChar first = written[0];
    const bool mayLookLikeAnother = first == u'#' || first == u'-' || first == u'>' || first == u'*' || first == u'`'
        || first.isDigit() || first.unicode() >= 0x80;
    if (!mayLookLikeAnother)
        return written;
    const NoteBodyFormat::LineKind kind = NoteBodyFormat::lineKind(written);
    const bool staysText = kind == NoteBodyFormat::LineKind::Text || kind == NoteBodyFormat::LineKind::Video
        || kind == NoteBodyFormat::LineKind::Image || kind == NoteBodyFormat::LineKind::Attachment;
    return staysText ? written : u' ' + written;
}

// A bullet or quote: the prefix and the trimmed text, which keeps a space
// more where it would otherwise begin a checklist item.
QString listLine(const QString &prefix, const QString &markup)
{
    const QStringView text = NoteBodyFormat::trimSpacesAndTabs(markup);
    QString written;
    written.reserve(prefix.size() + text.size() + 1);
    written += prefix;
    written += text;
    if (prefix.startsWith(u'-') && NoteBodyFormat::lineKind(written) != NoteBodyFormat::LineKind::Bullet)
        written.insert(prefix.size(), u' ');
    return written;
}

// Inline markup as a construct that keeps only links and code writes it
// again after reading it: extra is the style the construct gives its text
// (a heading's bold font, a quote's italic), which is not written.
QString rewrittenInline(const QString &markup, unsigned extra)
{
    const QList<InlineMarkup::Run> runs = InlineMarkup::parse(markup);
    InlineMarkup::Writer writer(InlineMarkup::Keep::LinksAndCode);
    for (const InlineMarkup::Run &run : runs)
        writer.append(run.text, (run.style & InlineMarkup::Link) ? run.style : run.style | extra, run.href);
    return writer.finish();
}

// A text line whose markup, typed as text, begins like a heading, a task, a
// bullet or a quote is read back as one: it is written as that construct writes itself,
// so that the markup the construct drops or the space it trims goes now and
// not on the next save.
QString asConstructReadBack(const QString &written, NoteBodyFormat::LineKind kind)
{
    using NoteBodyFormat::LineKind;
    switch (kind) {
    case LineKind::Heading1:
    case LineKind::Heading2:
    case LineKind::Heading3: {
        const qsizetype level = written.indexOf(u' ');
        const QString text = written.mid(level + 1);
        const QString markup = rewrittenInline(text, InlineMarkup::Bold);
        return InlineMarkup::plainText(InlineMarkup::parse(text)).isEmpty() ? QString()
                                                                            : written.left(level + 1) + markup;
    }
    case LineKind::Bullet: return listLine(QStringLiteral("- "), written.mid(2));
    case LineKind::Quote: return listLine(QStringLiteral("> "), rewrittenInline(written.mid(2), InlineMarkup::Italic));
    case LineKind::OpenTask:
    case LineKind::DoneTask: {
        const bool done = kind == LineKind::DoneTask;
        const NoteBodyFormat::TaskLineMetadata task = NoteBodyFormat::TaskLineMetadata::parse(written.mid(6));
        InlineMarkup::Writer title(InlineMarkup::Keep::LinksAndCode);
        title.keepAsText(NoteBodyFormat::markerRanges);
        const unsigned struck = done ? InlineMarkup::Strikethrough : InlineMarkup::Plain;
        const QList<InlineMarkup::Run> runs = InlineMarkup::parse(task.title);
        for (const InlineMarkup::Run &run : runs)
            title.append(run.text, (run.style & InlineMarkup::Link) ? run.style : run.style | struck, run.href);
        return NoteBodyFormat::taskLine(done, taskTitle(title.finish()), task.priority, task.dueDate);
    }
    // A fence would take the lines after it into code, or end a fence
    // further down: a text line that looks like one stays text.
    case LineKind::CodeFence: return asTextLine(written);
    default: return written;
    }
}

// A marker-only line as code, its white space at both ends kept.
QString keptApart(const QString &line)
{
    qsizetype start = 0;
    while (start < line.size() && (line[start] == u' ' || line[start] == u'\t'))
        ++start;
    const QStringView trimmed = NoteBodyFormat::trimSpacesAndTabs(line);
    return line.left(start) + InlineMarkup::codeSpan(trimmed) + line.mid(start + trimmed.size());
}

QString writtenLine(const QTextBlock &block, const FormatCache::BlockInfo &blockInfo, FormatCache &cache,
                    QStringView documentText = {}, int position = -1)
{
    const LineScan line(block, cache, documentText, position);
    if (line.youtubeMarker)
        return *line.youtubeMarker;
    if (line.imageMarker)
        return *line.imageMarker;
    if (line.attachmentMarker)
        return *line.attachmentMarker;

    if (blockInfo.codeBlock)
        return withoutObjects(line.text);
    // A line too long to style, as it stands, unless an object was put into it.
    if (blockInfo.plainLine && !line.text.contains(objectCharacter))
        return line.text.toString();
    if (line.hasCheckbox && line.text.contains(objectCharacter)) {
        const NotesMarkdownWriter::TaskParts task = line.taskParts();
        return NoteBodyFormat::taskLine(line.isChecked, task.title, task.priority, task.dueDate);
    }
    QString plainStorage;
    const QStringView plain = withoutObjects(line.text, plainStorage);
    // A heading's own text may begin like a list item or hold box-drawing
    // characters ("# 1. Introduction"); its mark decides before they do.
    if (const std::optional<int> level = line.headingLevel()) {
        if (plain.isEmpty())
            return QString();
        return QString(*level, u'#') + u' ' + line.inlineMarkdown(InlineMarkup::Keep::LinksAndCode);
    }
    if (auto table = tableLine(blockInfo, line, plain))
        return *table;

    // A bullet, quote or numbered line's own text may hold box-drawing
    // characters; its prefix decides before they do.
    if (plain.startsWith(QChar(0x2022))) // •
        return listLine(QStringLiteral("- "), line.inlineMarkdown(InlineMarkup::Keep::AllStyles, 1));
    if (plain.startsWith(QChar(0x2503))) // ┃
        return listLine(QStringLiteral("> "), line.inlineMarkdown(InlineMarkup::Keep::LinksAndCode, 1));
    const DisplayCharacters shown(plain);
    if (NoteBodyFormat::numberedPrefixLength(plain) == 0) {
        if (shown.horizontal && shown.cross)
            return separatorLine(plain);
        if (shown.horizontal && shown.onlyRule)
            return QStringLiteral("---");
        // Cells are literal: the markup goes into them as text, links' addresses with it.
        if (shown.vertical)
            return NoteBodyFormat::tableRow(trimmedPieces(line.inlineMarkdown(), verticalBar));
        if (shown.horizontal && !shown.cross && plain.contains(QStringLiteral("───")))
            return QStringLiteral("---");
    }
    // A task whose checkbox was removed: a text line that keeps its pills' markers.
    if (line.text.contains(objectCharacter)) {
        const NotesMarkdownWriter::TaskParts task = line.taskParts();
        if (task.priority != u"none" || task.dueDate) {
            const QString markers = NoteBodyFormat::taskLine(false, QString(), task.priority, task.dueDate).mid(6);
            return asTextLine(NoteBodyFormat::trimSpacesAndTabs(task.title + markers).toString());
        }
    }
    // Markup that came off in writing must not leave a list or heading
    // prefix behind; a prefix typed as plain text is kept.
    const QString written = line.inlineMarkdown();
    const NoteBodyFormat::LineKind kind = NoteBodyFormat::lineKind(written);
    if (kind == NoteBodyFormat::LineKind::Text)
        return written;
    if (kind == NoteBodyFormat::lineKind(plain))
        return asConstructReadBack(written, kind);
    return asTextLine(written);
}

} // namespace

QString NotesMarkdownWriter::markdown(const QTextDocument *document)
{
    FormatCache cache;
    const QString documentText = document->toRawText();
    // Without frames the blocks stand one after the other: their positions
    // follow from their lengths, without asking the document for each.
    const bool flat = document->rootFrame()->childFrames().isEmpty();
    QString body;
    body.reserve(document->characterCount());
    int position = 0;
    QString above;
    bool aboveIsCode = true;
    bool plainLines = false;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        // A piece of a long line goes on the line above.
        if (position > 0 && !LongLinePieces::continuesLine(block))
            body += u'\n';
        const FormatCache::BlockInfo &blockInfo = cache.blockInfo(block);
        QString written = writtenLine(block, blockInfo, cache, documentText, flat ? position : block.position());
        const bool code = blockInfo.codeBlock || blockInfo.plainLine;
        plainLines = plainLines || blockInfo.plainLine;
        // A line of its own that reading would join onto the task line above
        // is written as code, which stays a line of its own.
        if (!code && !aboveIsCode && NoteBodyFormat::joinsTaskLineAbove(written, above))
            written = keptApart(written);
        body += written;
        above = std::move(written);
        aboveIsCode = code;
        position += block.length();
    }
    // Rows written from box-drawn lines, or tables that now stand together,
    // come out as they will read back; lines shown as they stand are
    // written so too.
    return plainLines ? body : NoteBodyFormat::withNormalTables(body);
}

QString NotesMarkdownWriter::markdownLine(const QTextBlock &block)
{
    FormatCache cache;
    return writtenLine(block, cache.blockInfo(block), cache);
}

namespace {

// Answers ask(scan) for a single line, with a cache of its own.
template<typename Ask> auto askLine(const QTextBlock &block, Ask ask)
{
    FormatCache cache;
    const LineScan scan(block, cache);
    return ask(scan);
}

} // namespace

std::optional<QString> NotesMarkdownWriter::youtubeMarker(const QTextBlock &block)
{
    return askLine(block, [](const LineScan &line) { return line.youtubeMarker; });
}

std::optional<QString> NotesMarkdownWriter::imageMarker(const QTextBlock &block)
{
    return askLine(block, [](const LineScan &line) { return line.imageMarker; });
}

std::optional<QString> NotesMarkdownWriter::attachmentMarker(const QTextBlock &block)
{
    return askLine(block, [](const LineScan &line) { return line.attachmentMarker; });
}

bool NotesMarkdownWriter::lineHasCheckbox(const QTextBlock &block)
{
    return askLine(block, [](const LineScan &line) { return line.hasCheckbox; });
}

bool NotesMarkdownWriter::checkboxIsChecked(const QTextBlock &block)
{
    return askLine(block, [](const LineScan &line) { return line.isChecked; });
}

NotesMarkdownWriter::TaskParts NotesMarkdownWriter::taskLineParts(const QTextBlock &block)
{
    return askLine(block, [](const LineScan &line) { return line.taskParts(); });
}

QString NotesMarkdownWriter::inlineMarkdown(const QTextBlock &block)
{
    return askLine(block, [](const LineScan &line) { return line.inlineMarkdown(); });
}

std::optional<int> NotesMarkdownWriter::headingLevel(const QTextBlock &block)
{
    return askLine(block, [](const LineScan &line) { return line.headingLevel(); });
}

QString NotesMarkdownWriter::normalForm(const QString &body)
{
    NotesMarkdownReader::Context context;
    context.resolveMedia = false;
    QTextDocument document;
    NotesMarkdownReader(context).read(body, &document);
    return markdown(&document);
}
