#include "MediaLines.h"

#include "BodyLineMap.h"
#include "EditBlock.h"
#include "EditorAttributes.h"
#include "EditorFormats.h"
#include "EditorStyle.h"
#include "EditorText.h"
#include "EditorTexts.h"
#include "LineKinds.h"
#include "LongLineSlices.h"
#include "NoteBodyFormat.h"
#include "NoteFileAttachment.h"
#include "NoteImageAttachment.h"
#include "NotesMarkdownWriter.h"
#include "VideoCardJob.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>
#include <limits>
#include <optional>

namespace {

bool isMediaObject(int objectType)
{
    return objectType == EditorAttribute::NoteImageObject || objectType == EditorAttribute::NoteFileObject
        || objectType == EditorAttribute::YouTubeCardObject;
}

constexpr int markerKeys[] = {EditorAttribute::YoutubeMarker, EditorAttribute::NoteImageId,
                              EditorAttribute::NoteAttachmentId};

// Whether a character that is no object carries the values of an object: typed right after a card or a
// picture while the caret still held the object's format, it is a word all the same.
bool carriesObjectValues(const QTextCharFormat &format)
{
    return format.hasProperty(EditorAttribute::ImageUuid) || format.hasProperty(EditorAttribute::AttachmentUuid)
        || format.hasProperty(EditorAttribute::VideoId);
}

// The text a picture's or a file's "not found" line shows, when format is that text's; none otherwise (a video
// has no such text: its line is always an object).
std::optional<QString> notFoundText(const QTextCharFormat &format)
{
    if (isMediaObject(format.objectType()) || carriesObjectValues(format))
        return std::nullopt;
    if (!format.stringProperty(EditorAttribute::NoteImageId).isEmpty())
        return EditorTexts::imageNotFound();
    if (!format.stringProperty(EditorAttribute::NoteAttachmentId).isEmpty())
        return EditorTexts::fileNotFound();
    return std::nullopt;
}

// A stretch of the block's characters: an object, a part of a "not found" text, or words (which may carry a
// marker they took from the character before them).

struct Piece
{
    int from = 0;
    int to = 0;
    QTextCharFormat format;
    std::optional<QString> marker; // an object's or a "not found" text's
    bool object = false;
    bool carriesMarker = false; // words with a marker key
};

QList<Piece> piecesOf(const QTextBlock &block)
{
    QList<Piece> pieces;
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        if (!fragment.isValid())
            continue;
        const QTextCharFormat format = fragment.charFormat();
        const bool object = isMediaObject(format.objectType());
        const std::optional<QString> marker = MediaLines::markerOf(format);
        const bool media = object || notFoundText(format);
        Piece piece{
            fragment.position(), fragment.position() + fragment.length(), format, media ? marker : std::nullopt, object,
            !media && marker};
        if (!piece.object) {
            pieces.append(piece);
            continue;
        }
        // Each object its own piece: two pictures of one format are one fragment.
        for (int at = piece.from; at < piece.to; ++at)
            pieces.append(Piece{at, at + 1, format, piece.marker, true});
    }
    return pieces;
}

// One line the block's characters go onto: a marker, or words (stretches of the block, each with whether its
// characters came out of a "not found" text and may carry its marker).
struct Item
{
    struct Words
    {
        int from = 0;
        int to = 0;
        bool carriesMarker = false; // put inside a "not found" text, or typed after an object: may carry its marker
    };

    std::optional<QString> marker;
    int from = 0; // a marker's characters
    int to = 0;
    QList<Words> words;
    bool keepsText = false; // a marker written as characters of a line of text: they stay as they are
};

// Whether the item is a picture, a file or a video that goes on a line of its own.
bool goesOnLineOfItsOwn(const Item &item)
{
    return item.marker && !item.keepsText;
}

int commonPrefix(QStringView a, QStringView b)
{
    const auto [left, right] = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
    return int(left - a.begin());
}

int commonSuffix(QStringView a, QStringView b)
{
    const auto [left, right] = std::mismatch(a.rbegin(), a.rend(), b.rbegin(), b.rend());
    return int(left - a.rbegin());
}

// The lines the block's characters go onto, in order: the words before a marker, the marker, the words after
// it. Words put inside a "not found" text go after it, the text shown whole.
QList<Item> itemsOf(const QTextBlock &block, const QList<Piece> &pieces)
{
    QList<Item> items;
    const auto addWords = [&items](int from, int to, bool carriesMarker) {
        if (from >= to)
            return;
        if (items.isEmpty() || items.last().marker)
            items.append(Item{});
        items.last().words.append({from, to, carriesMarker});
    };
    const QString text = block.text();
    const int start = block.position();
    for (qsizetype i = 0; i < pieces.size();) {
        const Piece &piece = pieces[i];
        if (!piece.marker) {
            addWords(piece.from, piece.to, piece.carriesMarker);
            ++i;
            continue;
        }
        const std::optional<QString> expected = notFoundText(piece.format);
        // A "not found" text reaches over words typed inside it, up to its last part.
        qsizetype last = i;
        for (qsizetype j = i + 1; expected && j < pieces.size(); ++j) {
            if (pieces[j].object || (pieces[j].marker && pieces[j].marker != piece.marker))
                break;
            if (pieces[j].marker)
                last = j;
        }
        int from = piece.from;
        const int to = pieces[last].to;
        // Whole texts of one marker side by side (its line joined to a copy of itself) are each a line of their
        // own: the one in front is not words put inside the next.
        while (expected && to - from > expected->size()
               && QStringView(text).sliced(from - start, to - from).startsWith(*expected)
               && QStringView(text)
                      .sliced(from - start + expected->size(), to - from - expected->size())
                      .startsWith(*expected)) {
            items.append(Item{piece.marker, from, from + int(expected->size()), {}});
            from += int(expected->size());
        }
        items.append(Item{piece.marker, from, to, {}});
        i = last + 1;
        const QStringView shown = QStringView(text).sliced(from - start, to - from);
        if (!expected || shown == *expected)
            continue;
        const int prefix = commonPrefix(shown, *expected);
        const int suffix = std::min(commonSuffix(shown.sliced(prefix), QStringView(*expected).sliced(prefix)),
                                    int(expected->size()) - prefix);
        addWords(from + prefix, to - suffix, true);
    }
    return items;
}

// The Markdown of a line of text that reads as a media line: a marker written as characters (a video's
// placeholder while its details are fetched, a marker typed or pasted as text); none for any other line.
std::optional<QString> writtenMediaLine(const QTextBlock &block)
{
    if (!block.text().contains(u"{{") || LongLineSlices::showsAsItStands(block)
        || block.blockFormat().hasProperty(EditorAttribute::TableId))
        return std::nullopt;
    QString written = NotesMarkdownWriter::markdownLine(block);
    using Kind = NoteBodyFormat::LineKind;
    const Kind kind = NoteBodyFormat::lineKind(written);
    if (kind != Kind::Video && kind != Kind::Image && kind != Kind::Attachment)
        return std::nullopt;
    return written;
}

// Whether a marker written as characters is a video's placeholder while its details are looked up: its characters
// stay as they are until the card takes their place.
bool isVideoPlaceholder(const QString &marker)
{
    const std::optional<NoteBodyFormat::VideoMarker> video = NoteBodyFormat::findVideoMarker(marker);
    return video && video->marker == marker && marker == VideoCardJob::placeholderText(video->videoId);
}

// The lines a line of text whose Markdown holds a marker goes onto, as the body reads it: the words before the
// marker, the marker, the words after it. The marker is read again as the picture, file or video it stands for,
// as the note shows it; a video's placeholder keeps its characters. Empty when the line holds a placeholder alone.
QList<Item> markerTextItemsOf(const QTextBlock &block)
{
    const std::optional<QString> written = writtenMediaLine(block);
    if (!written)
        return {};
    const QString text = block.text();
    const int start = block.position();
    const auto inWritten = NoteBodyFormat::mediaMarkerAmongText(*written);
    if (!inWritten) {
        if (isVideoPlaceholder(*written))
            return {};
        return {Item{*written, start, start + int(text.size()), {}}};
    }
    const QString marker = written->sliced(inWritten->first, inWritten->second);
    const qsizetype at = text.indexOf(marker);
    if (at < 0)
        return {};
    const int markerFrom = start + int(at);
    const int markerTo = markerFrom + int(inWritten->second);
    QList<Item> items;
    if (markerFrom > start)
        items.append(Item{std::nullopt, 0, 0, {{start, markerFrom, false}}});
    items.append(Item{marker, markerFrom, markerTo, {}, isVideoPlaceholder(marker)});
    if (markerTo < start + text.size())
        items.append(Item{std::nullopt, 0, 0, {{markerTo, start + int(text.size()), false}}});
    return items;
}

// The lines a rule's line that words were typed or put on goes onto, as the note reads them: the words before the
// rule, the rule, the words after it. The body writes a line that holds a rule's drawing as the rule alone; empty
// for any other line and for a rule alone.
QList<Item> ruleItemsOf(const QTextBlock &block)
{
    const QString text = block.text();
    const qsizetype at = text.indexOf(LineKinds::RuleStretch);
    if (at < 0 || LongLineSlices::showsAsItStands(block) || block.blockFormat().hasProperty(EditorAttribute::TableId)
        || NotesMarkdownWriter::markdownLine(block) != u"---")
        return {};
    // The words of a stretch of the line, the drawing's characters among them left out (words typed inside the
    // drawing).
    const int start = block.position();
    const auto wordsBetween = [&](qsizetype from, qsizetype to) {
        QList<Item::Words> words;
        for (qsizetype i = from; i < to; ++i) {
            if (text[i] == LineKinds::RuleBar)
                continue;
            if (words.isEmpty() || words.last().to != start + int(i))
                words.append({start + int(i), start + int(i), false});
            words.last().to = start + int(i) + 1;
        }
        return words;
    };
    // The words after the drawing's start, put inside it too, go after it.
    const QList<Item::Words> after = wordsBetween(at, text.size());
    // Spaces among the drawing and before it are the drawing's; a tab is the user's, which the rule's line cannot
    // hold.
    const auto drawn = [](QChar c) { return c == LineKinds::RuleBar || (c.isSpace() && c != u'\t'); };
    const bool onlyDrawing = std::all_of(text.cbegin() + at, text.cend(), drawn);
    const qsizetype from = std::all_of(text.cbegin(), text.cbegin() + at, drawn) ? 0 : at;
    if (from == 0 && onlyDrawing)
        return {};
    QList<Item> items;
    if (from > 0)
        items.append(Item{std::nullopt, 0, 0, wordsBetween(0, from)});
    items.append(Item{QStringLiteral("---"), start + int(from), start + int(text.size()), {}});
    if (!after.isEmpty())
        items.append(Item{std::nullopt, 0, 0, after});
    return items;
}

// The block's characters from from to to with their formats, as a line of their own.
StyledLine keptLine(const QTextBlock &block, int from, int to)
{
    StyledLine line(block.blockFormat(), {});
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        const int start = std::max(from, fragment.position());
        const int end = std::min(to, fragment.position() + fragment.length());
        if (start < end)
            line.runs.append(
                StyledRun(fragment.text().mid(start - fragment.position(), end - start), fragment.charFormat()));
    }
    return line;
}

// A marker's characters kept as they are, without the marks of words (bold, italic, code, a link) that the line
// they stood in gave them: on its own line the marker is the line, and marks would be words of their own beside it.
StyledLine keptMarker(const QTextBlock &block, int from, int to)
{
    StyledLine line = keptLine(block, from, to);
    for (StyledRun &run : line.runs) {
        run.format.setFontWeight(QFont::Normal);
        run.format.setFontItalic(false);
        run.format.setFontStrikeOut(false);
        run.format.setFontFixedPitch(false);
        EditorFormats::dropLink(run.format);
        run.format.clearProperty(EditorAttribute::CodeSpan);
        run.format.clearProperty(EditorAttribute::DoneStrike);
    }
    return line;
}

// The Markdown of an item's words, as the writer writes them on a line of their own.
QString wordsMarkdown(const QTextBlock &block, const QList<Item::Words> &words)
{
    QTextDocument scratch;
    QTextCursor out(&scratch);
    for (const Item::Words &stretch : words) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const int from = std::max(stretch.from, fragment.position());
            const int to = std::min(stretch.to, fragment.position() + fragment.length());
            if (from >= to)
                continue;
            const QTextCharFormat format = fragment.charFormat();
            out.insertText(fragment.text().mid(from - fragment.position(), to - from),
                           stretch.carriesMarker ? EditorAttribute::typingFormat(format) : format);
        }
    }
    return NotesMarkdownWriter::markdownLine(scratch.begin());
}

// The block's stretches of words with their formats, as a line of their own. A long line's first piece joined to
// the line above it (the line break between them deleted) stands in that line's block: its words keep the look of
// the long line's pieces.
StyledLine keptWords(const QTextBlock &block, const QList<Item::Words> &words)
{
    QTextBlockFormat format = block.blockFormat();
    const QTextBlock piece = block.next();
    if (!LongLineSlices::continuesLine(block) && LongLineSlices::continuesLine(piece)) {
        format = piece.blockFormat();
        format.setBottomMargin(0);
    }
    StyledLine line(format, {});
    for (const Item::Words &stretch : words)
        line.runs.append(keptLine(block, stretch.from, stretch.to).runs);
    return line;
}

// Where the caret stands among the items: an item and the offset in its line.
struct CaretPlace
{
    qsizetype item = 0;
    int offset = 0;
};

std::optional<CaretPlace> caretPlace(const QList<Item> &items, int caret)
{
    for (qsizetype i = 0; i < items.size(); ++i) {
        int offset = 0;
        for (const Item::Words &stretch : items[i].words) {
            if (caret >= stretch.from && caret <= stretch.to)
                return CaretPlace{i, offset + caret - stretch.from};
            offset += stretch.to - stretch.from;
        }
    }
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (!items[i].marker || caret < items[i].from || caret > items[i].to)
            continue;
        if (items[i].keepsText)
            return CaretPlace{i, caret - items[i].from};
        return CaretPlace{i, caret == items[i].from ? 0 : std::numeric_limits<int>::max()};
    }
    return std::nullopt;
}

// The block's line as the items' lines, each read again from its Markdown.
void putApart(QTextDocument *document, const QTextBlock &block, const QList<Item> &items, QTextCursor &caret,
              const NotesMarkdownReader::Context &context)
{
    // Each item's lines: read again from its Markdown, or its characters kept as they are. The words of a piece
    // of a long line stay its characters, on the line it goes on; so do words that read as a table's line, which
    // is drawn when the note is read again, with the table beside it (LinesAsStored).
    QList<QList<StyledLine>> lines;
    NotesMarkdownReader reader(context);
    const bool asItStands = LongLineSlices::showsAsItStands(block);
    for (const Item &item : items) {
        const QString markdown = item.marker ? *item.marker : wordsMarkdown(block, item.words);
        if (item.keepsText)
            lines.append({keptMarker(block, item.from, item.to)});
        else if (asItStands && !item.marker)
            lines.append({keptWords(block, item.words)});
        else if (!item.marker && NoteBodyFormat::readsAsTableLine(markdown))
            lines.append({StyledLine(EditorStyle::bodyBlockFormat(), keptWords(block, item.words).runs)});
        else
            lines.append(reader.styledLines(markdown));
    }
    if (!lines.isEmpty() && !lines.first().isEmpty())
        lines.first().first().continuesLine =
            LongLineSlices::continuesLine(block) && !goesOnLineOfItsOwn(items.constFirst());
    const std::optional<CaretPlace> place = caretPlace(items, caret.position());
    QTextCursor edit(document);
    edit.setPosition(block.position());
    edit.setPosition(EditorText::lineTextEnd(block), QTextCursor::KeepAnchor);
    edit.removeSelectedText();
    QList<int> firstBlocks;
    auto placement = NotesMarkdownReader::Placement::IntoCurrentBlock;
    for (const QList<StyledLine> &itemLines : std::as_const(lines)) {
        const bool intoCurrent = placement == NotesMarkdownReader::Placement::IntoCurrentBlock;
        firstBlocks.append(edit.blockNumber() + (intoCurrent ? 0 : 1));
        for (const StyledLine &styled : itemLines) {
            reader.insertLine(edit, styled, placement);
            placement = NotesMarkdownReader::Placement::NewBlock;
        }
    }
    if (!place)
        return;
    const QTextBlock caretBlock = document->findBlockByNumber(firstBlocks[place->item]);
    caret.setPosition(caretBlock.position() + std::min(place->offset, caretBlock.length() - 1));
}

} // namespace

std::optional<QString> MediaLines::markerOf(const QTextCharFormat &format)
{
    for (const int key : markerKeys) {
        if (QString marker = format.stringProperty(key); !marker.isEmpty())
            return marker;
    }
    if (format.objectType() == EditorAttribute::NoteImageObject)
        return NoteBodyFormat::imageMarker(NoteImageAttachment::imageId(format));
    if (format.objectType() == EditorAttribute::NoteFileObject)
        return NoteBodyFormat::attachmentMarker(NoteFileAttachment::attachmentId(format));
    return std::nullopt;
}

bool MediaLines::mayHoldMedia(const QTextDocument *document)
{
    const QList<QTextFormat> formats = document->allFormats();
    return std::any_of(formats.cbegin(), formats.cend(), [](const QTextFormat &format) {
        return isMediaObject(format.objectType())
            || std::any_of(std::begin(markerKeys), std::end(markerKeys),
                           [&format](int key) { return format.hasProperty(key); });
    });
}

bool MediaLines::holdsMedia(const QTextBlock &block)
{
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        if (it.fragment().isValid() && MediaLines::markerOf(it.fragment().charFormat()))
            return true;
    }
    return false;
}

bool MediaLines::holdsMarkerText(const QTextBlock &block)
{
    return writtenMediaLine(block).has_value();
}

bool MediaLines::holdsRule(const QTextBlock &block)
{
    return block.text().contains(LineKinds::RuleStretch);
}

std::optional<std::pair<int, int>> MediaLines::placeholderAt(const QTextDocument *document, int position)
{
    if (!document || position < 0 || position >= EditorText::length(document))
        return std::nullopt;
    const QTextBlock block = document->findBlock(position);
    // The text may lie in several fragments: a run of them with the same marker is one.
    std::optional<QString> runMarker;
    int runFrom = 0;
    int runTo = 0;
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        if (!fragment.isValid())
            continue;
        const QTextCharFormat format = fragment.charFormat();
        const std::optional<QString> marker = notFoundText(format) ? MediaLines::markerOf(format) : std::nullopt;
        if (marker && marker == runMarker && fragment.position() == runTo) {
            runTo += fragment.length();
            continue;
        }
        if (runMarker && position >= runFrom && position < runTo)
            return std::pair(runFrom, runTo);
        runMarker = marker;
        runFrom = fragment.position();
        runTo = runFrom + fragment.length();
    }
    if (runMarker && position >= runFrom && position < runTo)
        return std::pair(runFrom, runTo);
    return std::nullopt;
}

bool MediaLines::takeWholePlaceholders(QTextCursor &selection)
{
    const QTextDocument *document = selection.document();
    if (!selection.hasSelection() || !document || !mayHoldMedia(document))
        return false;
    const std::optional<std::pair<int, int>> first = placeholderAt(document, selection.selectionStart());
    const std::optional<std::pair<int, int>> last = placeholderAt(document, selection.selectionEnd() - 1);
    if (!first && !last)
        return false;
    const int start = first ? first->first : selection.selectionStart();
    const int end = last ? last->second : selection.selectionEnd();
    const bool forward = selection.anchor() <= selection.position();
    selection.setPosition(forward ? start : end);
    selection.setPosition(forward ? end : start, QTextCursor::KeepAnchor);
    return true;
}

bool MediaLines::keepApart(QTextCursor &caret, int from, int to, const NotesMarkdownReader::Context &context)
{
    QTextDocument *document = caret.document();
    if (!document)
        return false;
    const bool mayHoldObjects = mayHoldMedia(document);
    const int length = EditorText::length(document);
    from = std::clamp(from, 0, length);
    to = std::clamp(to, from, length);
    // The lines to put apart, found first and changed from the last: the earlier ones keep their positions.
    QList<std::pair<int, QList<Item>>> changes;
    for (QTextBlock block = document->findBlock(from); block.isValid() && block.position() <= to;
         block = block.next()) {
        if (!mayHoldObjects || !holdsMedia(block)) {
            if (QList<Item> items = markerTextItemsOf(block); !items.isEmpty())
                changes.append({block.blockNumber(), std::move(items)});
            else if (QList<Item> rule = ruleItemsOf(block); !rule.isEmpty())
                changes.append({block.blockNumber(), std::move(rule)});
            continue;
        }
        QList<Item> items = itemsOf(block, piecesOf(block));
        const bool wordsCarryMarker = std::any_of(items.cbegin(), items.cend(), [](const Item &item) {
            return std::any_of(item.words.cbegin(), item.words.cend(),
                               [](const Item::Words &words) { return words.carriesMarker; });
        });
        // A piece of a long line that holds a picture, a file or a video alone (its line was joined to the long line's
        // end) goes onto a line of its own too.
        const bool continuesWithMedia =
            LongLineSlices::continuesLine(block) && !items.isEmpty() && goesOnLineOfItsOwn(items.constFirst());
        if (items.size() > 1 || wordsCarryMarker || continuesWithMedia)
            changes.append({block.blockNumber(), std::move(items)});
    }
    if (changes.isEmpty())
        return false;
    const EditBlock step(caret, EditBlock::JoinPrevious);
    for (auto change = changes.crbegin(); change != changes.crend(); ++change)
        putApart(document, document->findBlockByNumber(change->first), change->second, caret, context);
    return true;
}

bool MediaLines::keepLineApart(QTextDocument *document, int position, const NotesMarkdownReader::Context &context)
{
    const QTextBlock line = document->findBlock(position);
    QTextCursor kept(document);
    return keepApart(kept, BodyLineMap::lineStart(line).position(), EditorText::lineTextEnd(BodyLineMap::lineEnd(line)),
                     context);
}
