#include "NotesMarkdownWriter.h"

#include "CheckboxAttachment.h"
#include "EditorAttributes.h"
#include "EditorFormats.h"
#include "InlineMarkup.h"
#include "LineKinds.h"
#include "LongLineSlices.h"
#include "NoteBodyFormat.h"
#include "NoteFileAttachment.h"
#include "NoteImageAttachment.h"
#include "NotesMarkdownReader.h"
#include "TaskDatePillAttachment.h"
#include "TaskPriorityPillAttachment.h"
#include "TextStandIns.h"
#include "WrittenLineJoiner.h"

#include <QScopedValueRollback>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QVarLengthArray>
#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>
#include <deque>
#include <vector>

namespace {

constexpr QChar objectCharacter = QChar::ObjectReplacementCharacter;

// The editor's keys and marks are missing from most formats: whether one is
// there is asked before its value is copied out.
std::optional<QString> textProperty(const QTextFormat &format, int key)
{
    if (!format.hasProperty(key))
        return std::nullopt;
    const QVariant value = format.property(key);
    if (value.typeId() != QMetaType::QString)
        return std::nullopt;
    return value.toString();
}

bool mark(const QTextFormat &format, int key)
{
    return format.hasProperty(key) && format.boolProperty(key);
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

using NoteBodyFormat::isTaskTitleEdge;

// A task title's markup, trimmed.
QString taskTitle(const QString &markup)
{
    return NoteBodyFormat::trimmedTaskTitle(markup).toString();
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
    bool doneStrike = false;          // struck through because its task is done
    bool ruleDrawing = false;         // a rule's drawing, not the user's text
    bool numberAsText = false;        // the "." of a number that is a line's text (EditorAttribute::NumberAsText)
    bool linkOpenedAsText = false;    // a link's "(" typed before words (EditorAttribute::LinkOpenedAsText)
    InlineMarkup::CodeForm codeForm;  // how code's span was read, written so again
    bool textHoldsTabOrBreak = false; // a link address, marker or pill value written from it holds a tab or "\n"
    qreal size = 0;                   // the font's, on a heading mark (the only place it counts)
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
        headingMark = mark(format, HeadingMark);
        standIn = mark(format, StandIn);
        ruleDrawing = mark(format, RuleDrawing);
        numberAsText = mark(format, NumberAsText);
        linkOpenedAsText = mark(format, LinkOpenedAsText);
        columnBreak = mark(format, TableColumnBreak);
        doneStrike = mark(format, DoneStrike);
        codeForm = {format.intProperty(CodeTicks), mark(format, PaddedCode)};
        size = headingMark ? fontSize(format) : 0;
        readStyle(format);
        readPillValue(format);
        const auto holds = [](const std::optional<QString> &text) {
            return text && (text->contains(u'\t') || text->contains(u'\n'));
        };
        textHoldsTabOrBreak = href.contains(u'\t') || href.contains(u'\n') || holds(youtubeMarker) || holds(imageMarker)
            || holds(attachmentMarker) || holds(priority) || (dueDate && holds(*dueDate));
    }

    void readStyle(const QTextCharFormat &format)
    {
        const bool code = EditorFormats::isCode(format);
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

// What the writer's rules ask of a line's characters, found in one pass:
// object characters, tabs and line breaks, and the box-drawing characters
// of tables and rules.
struct TextFacts
{
    bool objects = false;
    bool tabs = false;
    bool breaks = false;
    bool horizontal = false; // ─
    bool cross = false;      // ┼
    bool vertical = false;   // │
    bool onlyRule = true;    // nothing but ─ and spaces, object characters left out

    explicit TextFacts(QStringView text)
    {
        enum : unsigned char { Tab = 1, Break = 2, NotRule = 4 };
        static constexpr std::array<unsigned char, 128> ascii = [] {
            std::array<unsigned char, 128> table{};
            for (unsigned char &bits : table)
                bits = NotRule;
            table[u' '] = 0;
            table[u'\t'] |= Tab;
            table[u'\n'] |= Break;
            return table;
        }();
        unsigned char bits = 0;
        const auto look = [&](QChar c) {
            if (c.unicode() < 128) {
                bits |= ascii[c.unicode()];
                return;
            }
            switch (c.unicode()) {
            case QChar::ObjectReplacementCharacter: objects = true; break;
            case LineKinds::RuleBar.unicode(): horizontal = true; break;
            case LineKinds::CrossBar.unicode():
                cross = true;
                bits |= NotRule;
                break;
            case LineKinds::ColumnBar.unicode():
                vertical = true;
                bits |= NotRule;
                break;
            default: bits |= NotRule; break;
            }
        };
        // Four characters at a time where all four are ASCII from the space
        // on, which holds no character these facts are about but the space:
        // each 16-bit lane has no bit from 0x80 up, and none is below 0x20
        // (subtracting 0x20 from such a lane would set its top bit).
        constexpr quint64 lanes = 0x0001000100010001;
        const QChar *at = text.data();
        const QChar *end = at + text.size();
        for (; end - at >= 4; at += 4) {
            quint64 word;
            std::memcpy(&word, at, sizeof word);
            const bool allAscii = (word & (0xFF80 * lanes)) == 0;
            if (allAscii && ((word - 0x20 * lanes) & ~word & (0x8000 * lanes)) == 0) {
                if (word != 0x20 * lanes)
                    bits |= NotRule;
                continue;
            }
            for (int i = 0; i < 4; ++i)
                look(at[i]);
        }
        for (; at < end; ++at)
            look(*at);
        tabs = bits & Tab;
        breaks = bits & Break;
        onlyRule = !(bits & NotRule);
    }
};

// Format facts by format index, for one document.
class FormatCache
{
public:
    // The facts of a fragment's format; the reference stays valid as long as the cache.
    const FormatInfo &info(const QTextFragment &fragment)
    {
        const size_t slot = size_t(qMax(0, fragment.charFormatIndex() + 1));
        if (slot >= m_byIndex.size())
            m_byIndex.resize(slot + 1, nullptr);
        const FormatInfo *&found = m_byIndex[slot];
        if (!found)
            found = &m_chars.emplace_back(fragment.charFormat());
        return *found;
    }

    struct BlockInfo
    {
        int tableRowKind = 0; // the table row kind the reader left on a block (0 for none)
        QString alignments;   // a table separator line's column alignments
        bool codeBlock = false;
        bool plainLine = false;    // shown and written as it stands
        bool escapedMarks = false; // read with escaped marks (EditorAttribute::EscapedMarks)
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
            info.codeBlock = LineKinds::isCode(format);
            info.plainLine = format.boolProperty(EditorAttribute::PlainLine);
            info.escapedMarks = format.boolProperty(EditorAttribute::EscapedMarks);
            found = m_blocks.insert(index, info);
        }
        return *found;
    }

private:
    std::deque<FormatInfo> m_chars;            // grows without moving: references stay valid
    std::vector<const FormatInfo *> m_byIndex; // by format index + 1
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

    QStringView text;               // the line's text: in the document's text, or in ownText
    std::optional<TextFacts> facts; // of text
    std::optional<QString> youtubeMarker;
    std::optional<QString> imageMarker;
    std::optional<QString> attachmentMarker;
    bool hasCheckbox = false;
    bool isChecked = false;        // the first checkbox's state
    bool allPlain = true;          // no piece has a style or a link
    bool escapedMarks = false;     // the line was read with escaped marks (EditorAttribute::EscapedMarks)
    bool linkOpenedAsText = false; // a link's "(" typed before words stays text (EditorAttribute::LinkOpenedAsText)
    bool propertiesHoldTabOrBreak = false;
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
        facts.emplace(text);
        escapedMarks = cache.blockInfo(block).escapedMarks;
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
        allPlain = allPlain && info.style == InlineMarkup::Plain;
        propertiesHoldTabOrBreak = propertiesHoldTabOrBreak || info.textHoldsTabOrBreak;
        linkOpenedAsText = linkOpenedAsText || info.linkOpenedAsText;
        pieces.append(Piece{fragmentText, &info});
    }

    // The markup of the line's text from character "from" on.
    QString inlineMarkdown(InlineMarkup::Keep keep = InlineMarkup::Keep::AllStyles, qsizetype from = 0) const
    {
        // Plain text is written as it stands, without the characters that are never written; a backslash that
        // would escape what follows it is the writer's to double, and brackets that may open a link over the words
        // after them ("[tea](" typed before "call me)") are the writer's to weigh.
        if (allPlain && !escapedMarks && !linkOpenedAsText && !text.contains(u'\\') && !text.contains(u"](")) {
            const QStringView rest = text.sliced(qMin(from, text.size()));
            if (!facts->objects && !facts->breaks)
                return rest.toString();
            QString plain = withoutObjects(rest);
            plain.remove(u'\n');
            return plain;
        }
        InlineMarkup::Writer writer(keep);
        // A link's "(" typed before words keeps the line's markup text until a ")" typed closes the link, as a line
        // read with escaped marks keeps it.
        if (escapedMarks || linkOpenedAsText)
            writer.markupIsText();
        qsizetype at = 0;
        for (const Piece &piece : pieces) {
            const qsizetype skip = qBound(qsizetype(0), from - at, piece.text.size());
            writer.append(piece.text.sliced(skip), piece.info->style, piece.info->href, piece.info->codeForm);
            at += piece.text.size();
        }
        return writer.finish();
    }

    // Where the words of a bullet's or a quote's line begin: after its drawn mark and the spaces after it that are
    // written plain (a space of a link's text or of a code span is the item's; one of a quote's own italic is not,
    // which a quote never writes). The words' markup is weighed from there, as the note stores it: a mark that pairs
    // after a space may pair otherwise at the stored line's start, and one there is escaped as the line read again
    // escapes it.
    qsizetype wordsStart(InlineMarkup::Keep keep) const
    {
        const unsigned written =
            keep == InlineMarkup::Keep::LinksAndCode ? unsigned(InlineMarkup::Link | InlineMarkup::Code) : ~0u;
        const qsizetype end = std::max(LineKinds::markLength(text), 1);
        qsizetype at = 0;
        for (const Piece &piece : pieces) {
            if ((piece.info->style & written) != InlineMarkup::Plain)
                return std::clamp(at, qsizetype(1), end);
            at += piece.text.size();
            if (at >= end)
                break;
        }
        return end;
    }

    // The text of a line of code with a task's pills that an edit joined into it written as their markers, where
    // they stand: the note keeps their values. Other objects are left out.
    QString codeText() const
    {
        QString written;
        for (const Piece &piece : pieces) {
            const FormatInfo &info = *piece.info;
            const bool priority = info.objectType == EditorAttribute::PriorityPillObject;
            if (!priority && info.objectType != EditorAttribute::DatePillObject) {
                written += withoutObjects(piece.text);
                continue;
            }
            const QString none = QStringLiteral("none");
            const QString task = priority
                ? NoteBodyFormat::taskLine(false, QString(), info.priority.value_or(none), {})
                : NoteBodyFormat::taskLine(false, QString(), none, info.dueDate.value_or(std::nullopt));
            // The task line's pill marker, without its box and the space before it.
            const QString marker = task.mid(7);
            for (qsizetype n = 0; n < piece.text.size(); ++n)
                written += marker;
        }
        return written;
    }

    // The markers of the line's pills that hold a priority or a due date, as a task line ends with them: a task
    // that became a bullet or a numbered item keeps its values. Empty without such pills.
    QString pillMarkers() const
    {
        if (!facts->objects)
            return {};
        QString priority = QStringLiteral("none");
        std::optional<QString> dueDate;
        for (const Piece &piece : pieces) {
            if (piece.info->objectType == EditorAttribute::PriorityPillObject && piece.info->priority)
                priority = *piece.info->priority;
            else if (piece.info->objectType == EditorAttribute::DatePillObject && piece.info->dueDate)
                dueDate = *piece.info->dueDate;
        }
        if (priority == u"none" && !dueDate)
            return {};
        return NoteBodyFormat::taskLine(false, QString(), priority, dueDate).mid(6);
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
                if (c == LineKinds::ColumnBar)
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

    // Whether the line holds a rule's drawing: box-drawing characters the user put among words are text.
    // Whether the number the line's text begins with is its text: its "." carries EditorAttribute::NumberAsText.
    bool holdsNumberAsText(QStringView plain) const
    {
        const qsizetype number = NoteBodyFormat::numberedPrefixLength(plain);
        if (number == 0 || facts->objects)
            return false;
        qsizetype at = 0;
        for (const Piece &piece : pieces) {
            if (number - 2 < at + piece.text.size())
                return piece.info->numberAsText;
            at += piece.text.size();
        }
        return false;
    }

    // A numbered item's Markdown: its number as it stands, then the markup of its words, which the note reads after
    // the number ("17. " and "* deck" read as one text would pair the star otherwise). None where the number is no
    // plain text of its own (styled, or a line of text that shows a number first).
    std::optional<QString> numberedMarkdown(QStringView plain) const
    {
        const qsizetype number = NoteBodyFormat::numberedPrefixLength(plain);
        if (number == 0 || facts->objects || holdsNumberAsText(plain))
            return std::nullopt;
        qsizetype at = 0;
        for (auto piece = pieces.cbegin(); piece != pieces.cend() && at < number; ++piece) {
            if (piece->info->style != InlineMarkup::Plain)
                return std::nullopt;
            at += piece->text.size();
        }
        return text.first(number).toString() + inlineMarkdown(InlineMarkup::Keep::AllStyles, number);
    }

    bool drawsRule() const
    {
        return std::any_of(pieces.cbegin(), pieces.cend(), [](const Piece &piece) { return piece.info->ruleDrawing; });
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

    // The title keeps its inline markup, all but the strikethrough its task's
    // being done gives it; a pill marker in its text is written with its
    // parenthesis escaped, so that it stays title text.
    NotesMarkdownWriter::TaskParts taskParts() const
    {
        NotesMarkdownWriter::TaskParts parts;
        InlineMarkup::Writer title;
        title.keepAsText(NoteBodyFormat::markerRanges);
        if (escapedMarks || linkOpenedAsText)
            title.markupIsText();
        // The title's markup is written from its first character on, as the
        // reader reads it: not from the checkbox and the space after it.
        bool opening = true;
        // Plain white space between title words waits for the next word: the
        // spaces the pills stand between are one space where text was typed
        // after the pills.
        QList<QStringView> gap; // views into pieces, which the title's writer keeps
        bool pillInGap = false;
        const auto closeGap = [&] {
            if (pillInGap)
                title.append(u" ", InlineMarkup::Plain, QString());
            else
                for (const QStringView space : std::as_const(gap))
                    title.append(space, InlineMarkup::Plain, QString());
            gap.clear();
            pillInGap = false;
        };
        for (const Piece &piece : pieces) {
            QStringView pieceText = piece.text;
            for (qsizetype i = pieceText.indexOf(objectCharacter); i >= 0;
                 i = pieceText.indexOf(objectCharacter, i + 1)) {
                if (piece.info->priority)
                    parts.priority = *piece.info->priority;
                if (piece.info->dueDate)
                    parts.dueDate = *piece.info->dueDate;
                pillInGap = pillInGap || piece.info->priority || piece.info->dueDate;
            }
            const unsigned style =
                piece.info->doneStrike ? piece.info->style & ~unsigned(InlineMarkup::Strikethrough) : piece.info->style;
            // A done task's words are struck by its box, not by markup: they open the title as plain words do.
            if (opening && style == InlineMarkup::Plain) {
                while (!pieceText.isEmpty()
                       && (pieceText.front() == objectCharacter || isTaskTitleEdge(pieceText.front())))
                    pieceText = pieceText.sliced(1);
            }
            opening = opening && pieceText.isEmpty();
            QStringView words = pieceText;
            while (!words.isEmpty() && (words.front() == objectCharacter || isTaskTitleEdge(words.front())))
                words = words.sliced(1);
            const bool objectsOnly = words.isEmpty() && pieceText.contains(objectCharacter);
            if (!opening && (piece.info->style == InlineMarkup::Plain || objectsOnly)) {
                if (words.isEmpty()) {
                    gap.append(pieceText);
                    continue;
                }
                if (pillInGap)
                    pieceText = words;
                closeGap();
                // Its white space at the end waits too, for what comes after it.
                qsizetype end = pieceText.size();
                while (end > 0 && isTaskTitleEdge(pieceText[end - 1]))
                    --end;
                if (end < pieceText.size()) {
                    gap.append(pieceText.sliced(end));
                    pieceText = pieceText.first(end);
                }
            } else if (!opening && (!gap.isEmpty() || pillInGap)) {
                closeGap();
            }
            title.append(pieceText, style, piece.info->href, piece.info->codeForm);
        }
        parts.title = taskTitle(title.finish());
        return parts;
    }
};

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
    return NoteBodyFormat::tableSeparator(line.count(LineKinds::CrossBar) + 1, alignments);
}

// The line written from the table identity the reader left on its block, so
// that tables of one column (no "│", no "┼") stay tables.
std::optional<WrittenLine> tableLine(const FormatCache::BlockInfo &block, const LineScan &line, QStringView text)
{
    if (block.tableRowKind == 0 || text.isEmpty())
        return std::nullopt;
    if (block.tableRowKind == int(EditorAttribute::TableRowKind::Separator))
        return WrittenLine(separatorLine(text, block.alignments), WrittenLine::Table::Separator);
    QStringList cells = line.tableCells();
    QString row = NoteBodyFormat::tableRow(cells);
    return WrittenLine(std::move(row), WrittenLine::Table::Row, std::move(cells));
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

// A bullet or quote: the prefix and the trimmed text. A bullet's text that
// begins with a box ("[x] Ana") has the box's brackets escaped, as a line
// with escaped marks writes them: "- \[x\] Ana" is a bullet to every reader
// of Markdown (the assistant's tidying of checklists too), where a space more
// after the dash is a task to some. A bullet stored that way reads the same.
QString listLine(const QString &prefix, const QString &markup)
{
    const QStringView text = NoteBodyFormat::trimSpacesAndTabs(markup);
    QString written;
    written.reserve(prefix.size() + text.size() + 2);
    written += prefix;
    written += text;
    if (prefix.startsWith(u'-') && NoteBodyFormat::lineKind(written) != NoteBodyFormat::LineKind::Bullet) {
        written.insert(prefix.size() + 2, u'\\');
        written.insert(prefix.size(), u'\\');
    }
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
        writer.append(run.text, (run.style & InlineMarkup::Link) ? run.style : run.style | extra, run.href, run.form);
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
        const NoteBodyFormat::TaskLineMetadata task = NoteBodyFormat::TaskLineMetadata::parse(written.mid(6));
        InlineMarkup::Writer title;
        title.keepAsText(NoteBodyFormat::markerRanges);
        const QList<InlineMarkup::Run> runs = InlineMarkup::parse(task.title);
        for (const InlineMarkup::Run &run : runs)
            title.append(run.text, run.style, run.href, run.form);
        return NoteBodyFormat::taskLine(kind == LineKind::DoneTask, taskTitle(title.finish()), task.priority,
                                        task.dueDate);
    }
    // A fence would take the lines after it into code, or end a fence
    // further down: a text line that looks like one stays text.
    case LineKind::CodeFence: return asTextLine(written);
    default: return written;
    }
}

WrittenLine writeLine(const LineScan &line, const FormatCache::BlockInfo &blockInfo)
{
    if (line.youtubeMarker)
        return *line.youtubeMarker;
    if (line.imageMarker)
        return *line.imageMarker;
    if (line.attachmentMarker)
        return *line.attachmentMarker;

    if (blockInfo.codeBlock)
        return line.facts->objects ? WrittenLine(line.codeText()) : WrittenLine::asItStands(line.text);
    const TextFacts &facts = *line.facts;
    // A line too long to style, as it stands, unless an object was put into it.
    if (blockInfo.plainLine && !facts.objects)
        return WrittenLine::asItStands(line.text);
    if (line.hasCheckbox && facts.objects) {
        const NotesMarkdownWriter::TaskParts task = line.taskParts();
        return NoteBodyFormat::taskLine(line.isChecked, task.title, task.priority, task.dueDate);
    }
    QString plainStorage;
    const QStringView plain = facts.objects ? withoutObjects(line.text, plainStorage) : line.text;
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
    const LineKinds::Kind marked = LineKinds::markedKind(plain);
    if (marked == LineKinds::Kind::Bullet) {
        const QString markers = line.pillMarkers();
        const QString markup =
            line.inlineMarkdown(InlineMarkup::Keep::AllStyles, line.wordsStart(InlineMarkup::Keep::AllStyles));
        return listLine(QStringLiteral("- "),
                        markers.isEmpty() ? markup : NoteBodyFormat::trimSpacesAndTabs(markup).toString() + markers);
    }
    if (marked == LineKinds::Kind::Quote)
        return listLine(
            QStringLiteral("> "),
            line.inlineMarkdown(InlineMarkup::Keep::LinksAndCode, line.wordsStart(InlineMarkup::Keep::LinksAndCode)));
    if (NoteBodyFormat::numberedPrefixLength(plain) == 0) {
        if (facts.horizontal && facts.cross)
            return separatorLine(plain);
        // Box-drawing characters in a style (code, bold, a link) are text the user styled.
        if (facts.horizontal && facts.onlyRule && (line.allPlain || line.drawsRule()))
            return QStringLiteral("---");
        // Cells are literal: the markup goes into them as text, links' addresses with it.
        if (facts.vertical)
            return NoteBodyFormat::tableRow(trimmedPieces(line.inlineMarkdown(), LineKinds::ColumnBar));
        if (facts.horizontal && !facts.cross && line.drawsRule() && plain.contains(LineKinds::RuleStretch))
            return QStringLiteral("---");
    }
    // A task whose checkbox was removed: a text line that keeps its pills' markers.
    if (facts.objects) {
        const NotesMarkdownWriter::TaskParts task = line.taskParts();
        if (task.priority != u"none" || task.dueDate) {
            const QString markers = NoteBodyFormat::taskLine(false, QString(), task.priority, task.dueDate).mid(6);
            const QString written = NoteBodyFormat::trimSpacesAndTabs(task.title + markers).toString();
            // A numbered item's number stays its own.
            return NoteBodyFormat::numberedPrefixLength(plain) > 0 ? written : asTextLine(written);
        }
    }
    // Markup that came off in writing must not leave a list or heading
    // prefix behind; a prefix typed as plain text is kept.
    const std::optional<QString> numbered = line.numberedMarkdown(plain);
    const QString written = numbered ? *numbered : line.inlineMarkdown();
    const NoteBodyFormat::LineKind kind = NoteBodyFormat::lineKind(written);
    // A number that is the line's text ("2. tea") is written with its "." escaped: a line of text, not an item.
    if (kind == NoteBodyFormat::LineKind::Numbered && line.holdsNumberAsText(plain))
        return QString(written).insert(NoteBodyFormat::numberedPrefixLength(written) - 2, u'\\');
    // A line read from escaped marks shows them as its text ("\- tea" shows "- tea"): it keeps the escape before the
    // mark that would make it another line, or a table's row drawn with bars. (Words holding a tab read as a row
    // however they begin: a backslash before them would only be one more character of the row's first cell.)
    if (line.escapedMarks
        && (kind != NoteBodyFormat::LineKind::Text || NoteBodyFormat::isPipeRow(written)
            || NoteBodyFormat::isTableSeparatorRow(written))) {
        if (const std::optional<QString> escaped = NotesMarkdownWriter::withLineMarkEscaped(written))
            return *escaped;
    }
    // A table's line typed as text reads back as the table's, whose cells hold their characters as written: they
    // go as they stand, none escaped (a backslash before a bar escapes it there, as in a drawn row's cell).
    if (kind == NoteBodyFormat::LineKind::Text && line.allPlain && !line.escapedMarks && written != plain
        && NoteBodyFormat::readsAsTableLine(plain) && NoteBodyFormat::readsAsTableLine(written))
        return plain.toString();
    if (kind == NoteBodyFormat::LineKind::Text)
        return written;
    // A fence typed as it stands (no style on the line) is stored as typed: it opens or closes code, and the
    // lines it turns are read again as code or text (LinesAsStored).
    if (kind == NoteBodyFormat::LineKind::CodeFence && line.allPlain)
        return written;
    if (kind == NoteBodyFormat::lineKind(plain))
        return asConstructReadBack(written, kind);
    return asTextLine(written);
}

// Whether some block of the document may be a later piece of a long line:
// whether any of its formats carries the mark (a block's line break has one
// of them), which most documents' do not.
bool mayHoldPiecesOfLongLines(const QTextDocument *document)
{
    const QList<QTextFormat> formats = document->allFormats();
    return std::any_of(formats.cbegin(), formats.cend(),
                       [](const QTextFormat &format) { return format.hasProperty(EditorAttribute::ContinuesLine); });
}

// The line as the note's reader reads it back writes it: a line written with an escape is read as a line whose marks
// are text (EscapedMarks), so one not read so that its writing escapes is written as that reading writes it, and the
// stored body read again writes the same bytes. A table's line is read as cells holding their characters as written.
WrittenLine writeLineAsReadBack(LineScan &line, const FormatCache::BlockInfo &blockInfo)
{
    WrittenLine written = writeLine(line, blockInfo);
    if (line.escapedMarks || blockInfo.codeBlock || written.table != WrittenLine::Table::None
        || !InlineMarkup::holdsEscape(written.view()) || NoteBodyFormat::readsAsTableLine(written.view()))
        return written;
    // Written again as the reader will take it back: a line whose marks are text.
    const QScopedValueRollback readAsEscaped(line.escapedMarks, true);
    WrittenLine asRead = writeLine(line, blockInfo);
    return InlineMarkup::holdsEscape(asRead.view()) ? asRead : written;
}

// The line as written on its own, with what joining it asks; pieces: whether
// the block may be a later piece of a long line.
WrittenLine joinableLine(LineScan &line, const FormatCache::BlockInfo &blockInfo, const QTextBlock &block,
                         bool pieces = true)
{
    WrittenLine written = writeLineAsReadBack(line, blockInfo);
    written.code = blockInfo.codeBlock;
    written.plain = blockInfo.plainLine;
    written.joinsAbove = pieces && LongLineSlices::continuesLine(block);
    // A line holds a tab or a line break only where its text or a value written from a format does.
    written.mayHoldTabOrBreak = line.propertiesHoldTabOrBreak || line.facts->tabs || line.facts->breaks;
    return written;
}

} // namespace

QString NotesMarkdownWriter::markdown(const QTextDocument *document)
{
    FormatCache cache;
    const QString documentText = document->toRawText();
    // Without frames the blocks stand one after the other: their positions
    // follow from their lengths, without asking the document for each.
    const bool flat = document->rootFrame()->childFrames().isEmpty();
    WrittenLineJoiner joiner(document->characterCount());
    const bool pieces = mayHoldPiecesOfLongLines(document);
    int position = 0;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        LineScan line(block, cache, documentText, flat ? position : block.position());
        joiner.add(joinableLine(line, cache.blockInfo(block), block, pieces));
        position += block.length();
    }
    return joiner.finish();
}

namespace {

QString writtenBlocks(const QTextBlock &first, const QTextBlock &last, bool tableLinesApart, qsizetype openFence = 0)
{
    FormatCache cache;
    WrittenLineJoiner joiner(last.position() + last.length() - first.position());
    if (tableLinesApart)
        joiner.keepTableLinesApart();
    joiner.beginInFence(openFence);
    const bool pieces = mayHoldPiecesOfLongLines(first.document());
    for (QTextBlock block = first; block.isValid(); block = block.next()) {
        // The line's text lives in its scan: the written line takes its own.
        LineScan line(block, cache);
        WrittenLine written = joinableLine(line, cache.blockInfo(block), block, pieces && block != first);
        written.own();
        joiner.add(std::move(written));
        if (block == last)
            break;
    }
    return joiner.finish();
}

} // namespace

QString NotesMarkdownWriter::markdown(const QTextBlock &first, const QTextBlock &last)
{
    return writtenBlocks(first, last, false);
}

QString NotesMarkdownWriter::markdownLines(const QTextBlock &first, const QTextBlock &last, qsizetype openFence)
{
    return writtenBlocks(first, last, true, openFence);
}

WrittenLine NotesMarkdownWriter::writtenLine(const QTextBlock &block)
{
    FormatCache cache;
    // The scan holds the text a line written as it stands points into.
    LineScan line(block, cache);
    WrittenLine written = joinableLine(line, cache.blockInfo(block), block);
    written.own();
    return written;
}

QString NotesMarkdownWriter::markdownLine(const QTextBlock &block)
{
    return writtenLine(block).text;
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

std::optional<QString> NotesMarkdownWriter::withLineMarkEscaped(const QString &written)
{
    QString escaped = written;
    // (After the white space it begins with, which leaves the line a table's row: " | a |".)
    qsizetype mark = 0;
    while (mark < escaped.size() && (escaped[mark] == u' ' || escaped[mark] == u'\t'))
        ++mark;
    if (mark >= escaped.size() || escaped[mark].unicode() >= 0x80 || !std::ispunct(escaped[mark].toLatin1()))
        return std::nullopt;
    escaped.insert(mark, u'\\');
    if (NoteBodyFormat::lineKind(escaped) != NoteBodyFormat::LineKind::Text || NoteBodyFormat::isPipeRow(escaped)
        || NoteBodyFormat::isTableSeparatorRow(escaped))
        return std::nullopt;
    return escaped;
}

QString NotesMarkdownWriter::normalForm(const QString &body)
{
    NotesMarkdownReader::Context context;
    context.resolveMedia = false;
    QTextDocument document;
    NotesMarkdownReader(context).read(body, &document);
    return markdown(&document);
}
