/*
 * Turns a note's Markdown into styled lines, each a block format and runs of formatted text, and
 * puts them into a text document. The body is normalised, split into views and walked by
 * readSome(), which finds one block after another and hands each finished line to a sink:
 * styledLines() collects the lines, read() inserts them at once. The place reached is kept in a
 * Position, so that a reading can stop and go on. The formats are built once in the constructor,
 * and later steps tell a run's role by comparing its format with them.
 */
#include "NotesMarkdownReader.h"

#include "CheckboxAttachment.h"
#include "EditBlock.h"
#include "EditorAttributes.h"
#include "EditorStyle.h"
#include "EditorTexts.h"
#include "FileThumbnails.h"
#include "LineKinds.h"
#include "LongLineSlices.h"
#include "NoteBodyFormat.h"
#include "NoteFileAttachment.h"
#include "NoteImageAttachment.h"
#include "TaskDatePillAttachment.h"
#include "TaskPriorityPillAttachment.h"
#include "TextStandIns.h"
#include "VideoThumbnailCache.h"
#include "YouTubeCardAttachment.h"
#include "model/Attachment.h"
#include "model/Note.h"
#include "platform/AppPaths.h"

#include <QTextCursor>
#include <QTextDocument>
#include <limits>

using NoteBodyFormat::LineKind;
using Color = EditorStyle::Color;

namespace {

// One such character stands in the text for each drawn object (checkbox, pill, picture, card); the
// format of its run says which.
const QString objectCharacterText(QChar::ObjectReplacementCharacter);

QTextCharFormat fontFormat(const QFont &font)
{
    QTextCharFormat format;
    EditorStyle::setFont(format, font);
    return format;
}

// Where both formats set a property, the one in over wins; the others of format stay.
QTextCharFormat merged(QTextCharFormat format, const QTextCharFormat &over)
{
    format.merge(over);
    return format;
}

// Counts from 1 across all readers, not for each one, so that tables read by different readers
// into one document do not share an id.
int nextTableId()
{
    static int counter = 0;
    return ++counter;
}

// Gives exactly one character for a column, since renderTable() strings them together: left, none,
// right become "l-r".
QChar alignmentLetter(NoteBodyFormat::Alignment alignment)
{
    switch (alignment) {
    case NoteBodyFormat::Alignment::Left: return u'l';
    case NoteBodyFormat::Alignment::Right: return u'r';
    case NoteBodyFormat::Alignment::Centre: return u'c';
    case NoteBodyFormat::Alignment::None: break;
    }
    return u'-';
}

// The width is counted with characterCount(), as the column widths are; size() here would put the
// bars out of line. "ab" at width 5 gains three spaces, while a cell as wide or wider comes back
// unchanged.
QString padded(const QString &cell, qsizetype width)
{
    const qsizetype missing = width - NoteBodyFormat::characterCount(cell);
    return missing > 0 ? cell + QString(missing, u' ') : cell;
}

} // namespace

QString StyledLine::text() const
{
    QString text;
    for (const StyledRun &run : runs)
        text += run.text;
    return text;
}

NotesMarkdownReader::NotesMarkdownReader() : NotesMarkdownReader(Context{}) {}

NotesMarkdownReader::NotesMarkdownReader(Context context) : m_context(std::move(context))
{
    const EditorStyle &style = EditorStyle::shared();
    if (m_context.documentsFolder.isEmpty())
        m_context.documentsFolder = AppPaths::documentsFolder();
    // The body formats below are copies of m_base and so follow the context's font size; code has
    // a fixed size of 14. m_base therefore has to be complete before the first copy is taken.
    const QFont body = style.systemFont(m_context.baseFontSize);
    m_base = fontFormat(body);
    m_baseBlock = EditorStyle::bodyBlockFormat();

    m_bold = m_base;
    m_bold.setFontWeight(QFont::Bold);
    m_italic = m_base;
    m_italic.setFontItalic(true);
    m_strike = m_base;
    m_strike.setForeground(style.color(Color::SecondaryLabel));
    m_strike.setFontStrikeOut(true);
    m_code = fontFormat(style.monospacedFont(14));
    m_code.setForeground(style.color(Color::SystemPink));
    m_code.setBackground(style.color(Color::QuaternaryLabel));
    m_code.setProperty(EditorAttribute::CodeSpan, true);
    // Has no CodeSpan property, unlike m_code: a line of a code block is known by the CodeBlock
    // property of its block instead.
    m_codeBlockText = fontFormat(style.monospacedFont(14));
    m_codeBlockText.setBackground(style.color(Color::QuaternaryLabel));
    m_codeBlock = EditorStyle::blockFormat(0, 0);
    m_codeBlock.setProperty(EditorAttribute::CodeBlock, true);
    // Looks the same as a body line; the PlainLine property alone tells the two apart.
    m_plainBlock = m_baseBlock;
    m_plainBlock.setProperty(EditorAttribute::PlainLine, true);
    m_link = m_base;
    m_link.setForeground(style.color(Color::Link));
    m_link.setFontUnderline(true);
    m_link.setAnchor(true);

    for (int level = 1; level <= 3; ++level) {
        m_headingFonts[level - 1] = style.headingFont(level);
        m_headings[level - 1] = fontFormat(m_headingFonts[level - 1]);
        m_headingBlocks[level - 1] = EditorStyle::blockFormat(0, 8, level == 1 ? 16 : 12);
    }
    // Each level has two character formats: m_headings is the base that runs are styled from,
    // m_headingText the same with the heading mark, for the runs that come back from the styling
    // unchanged.
    for (int index = 0; index < 3; ++index) {
        m_headingText[index] = m_headings[index];
        m_headingText[index].setProperty(EditorAttribute::HeadingMark, true);
    }
    m_doneTitle = m_base;
    m_doneTitle.setForeground(style.color(Color::SecondaryLabel));
    m_doneTitle.setFontStrikeOut(true);
    m_doneTitle.setProperty(EditorAttribute::DoneStrike, true);
    m_quoteText = m_italic;
    m_quoteText.setForeground(style.color(Color::SecondaryLabel));
    m_checklistBlock = EditorStyle::checklistBlockFormat();
    // Index 0 is the open box and 1 the done one, here as in m_checkboxTyping: blockCharFormat()
    // finds a checkbox in the first array and takes the typing format at the same index of the
    // second.
    m_checkboxes[0] = merged(m_base, CheckboxAttachment::format(false));
    m_checkboxes[1] = merged(m_base, CheckboxAttachment::format(true));
    m_checkboxTyping[0] = EditorAttribute::typingFormat(m_checkboxes[0]);
    m_checkboxTyping[1] = EditorAttribute::typingFormat(m_checkboxes[1]);
    m_bulletBlock = EditorStyle::bulletBlockFormat();
    m_pillSpacer = fontFormat(style.systemFont(4));
    m_quoteBar = m_base;
    m_quoteBar.setForeground(style.color(Color::SystemYellow));
    m_rule = fontFormat(style.systemFont(12));
    m_rule.setForeground(style.color(Color::Separator));
    m_rule.setProperty(EditorAttribute::RuleDrawing, true);
    m_ruleBlock = EditorStyle::blockFormat(0, 12, 12);
    m_ruleBlock.setAlignment(Qt::AlignHCenter);
    m_media = fontFormat(style.systemFont(16));
}

// ---- Document ------------------------------------------------------------------

namespace {

// Neighbouring runs of one format become one run: one insertion instead of several.
void mergeRuns(QList<StyledRun> &runs)
{
    // Works in place: i is the next run to read, kept the place for the next result, and kept
    // never passes i. With the formats A, A, B the first two runs join at 0, B moves from 2 to 1,
    // and the list is cut to two.
    qsizetype kept = 0;
    for (qsizetype i = 0; i < runs.size();) {
        qsizetype end = i + 1;
        qsizetype length = runs[i].text.size();
        while (end < runs.size() && runs[end].format == runs[i].format)
            length += runs[end++].text.size();
        // A text is built anew only where at least two runs join, with room for their whole length
        // taken once.
        if (end > i + 1) {
            QString text;
            text.reserve(length);
            for (qsizetype j = i; j < end; ++j)
                text += runs[j].text;
            runs[i].text = std::move(text);
        }
        // A run that already stands in its place is not moved onto itself.
        if (kept != i)
            runs[kept] = std::move(runs[i]);
        ++kept;
        i = end;
    }
    runs.resize(kept);
}

} // namespace

// Positions and line numbers of the reading count in the text returned here, not in the body
// passed in, which may hold characters this leaves out.
QString NotesMarkdownReader::bodyText(const QString &body)
{
    // The object character stands for the editor's own objects; in a body it
    // means nothing and is left out before the lines are told apart.
    QString text = body;
    if (text.contains(objectCharacterText))
        text.remove(objectCharacterText);
    // Task lines take their date lines first: a marker line after a task line stays text.
    return NoteBodyFormat::withMediaOnOwnLines(NoteBodyFormat::rejoinTaskMetadataLines(text));
}

QList<QStringView> NotesMarkdownReader::lineViews(const QString &text)
{
    // The views own nothing and point into text, which has to stay alive and unchanged while they
    // are used. Empty parts are kept: "a\n" gives "a" and an empty line, and an empty text gives
    // one empty line.
    return QStringView(text).split(u'\n');
}

namespace {

// The kind of a block whose lines are shown as they stand.
constexpr int ShownAsItStands = -1;
// A drawn table pads every row to its widest cells: a table whose drawing
// would hold more characters than this is shown as it stands.
constexpr qsizetype LargestDrawnTable = 2000000;

// Decides before anything is drawn, since the padding can make a drawing far larger than its
// Markdown. The lengths of the raw rows are tried first; the cells are split and measured only if
// that figure is over the limit.
bool drawsAsTable(const NoteBodyFormat::BodyBlock &table)
{
    qsizetype longest = 0;
    for (const QString &row : table.tableRows) {
        // A drawn row is handed on in one go and never cut into pieces, so a single long row is
        // enough to show the whole table as it stands.
        if (LongLineSlices::isLong(row))
            return false;
        longest = std::max(longest, row.size());
    }
    // One more than the rows, for the separator line drawn under the header.
    const qsizetype rows = table.tableRows.size() + 1;
    if (rows * (longest + 8) <= LargestDrawnTable)
        return true;
    QList<qsizetype> widths;
    for (const QString &row : table.tableRows) {
        const QStringList cells = NoteBodyFormat::tableCells(row);
        // Rows may differ in their number of cells. A new column starts at width 1, as in
        // renderTable(), so that both measure the same drawing.
        if (widths.size() < cells.size())
            widths.resize(cells.size(), 1);
        for (qsizetype c = 0; c < cells.size(); ++c)
            widths[c] = std::max(widths[c], NoteBodyFormat::characterCount(cells[c]));
    }
    qsizetype width = 0;
    // A column takes its widest cell, two spaces on either side and one bar, hence 5. Widths 3 and
    // 10 give 8 + 15 = 23; the bar is counted for the last column too, though none is drawn there.
    for (const qsizetype column : std::as_const(widths))
        width += column + 5;
    return rows * width <= LargestDrawnTable;
}

} // namespace

QList<StyledLine> NotesMarkdownReader::styledLines(const QString &body)
{
    QList<StyledLine> styled;
    Position at;
    // Needs a variable of its own: the views passed to readSome() point into it.
    const QString text = bodyText(body);
    // With the largest possible limit the reading ends only after the last line, so the result
    // needs no check.
    readSome(lineViews(text), at, std::numeric_limits<qsizetype>::max(),
             [&](StyledLine &&line) { styled.append(std::move(line)); });
    return styled;
}

void NotesMarkdownReader::read(const QString &body, QTextDocument *document)
{
    // The setting is put back as it was found, so a document without undo stays without it.
    const bool undoEnabled = document->isUndoRedoEnabled();
    // Switching undo off also empties the document's undo stack: earlier steps would not fit the
    // new text.
    document->setUndoRedoEnabled(false);
    document->clear();
    {
        // Closed before undo comes back on: the reading is no step to undo.
        // Each line goes into the document as soon as it is styled.
        QTextCursor cursor(document);
        const EditBlock reading(cursor);
        // A cleared document still has one empty block. The first line takes that one over and
        // each later line adds its own; a new block for the first line as well would leave an
        // empty line on top.
        Placement placement = Placement::IntoCurrentBlock;
        Position at;
        const QString text = bodyText(body);
        readSome(lineViews(text), at, std::numeric_limits<qsizetype>::max(), [&](StyledLine &&line) {
            insertLine(cursor, line, placement);
            placement = Placement::NewBlock;
        });
    }
    document->setUndoRedoEnabled(undoEnabled);
}

// Reads on from at until the given number of characters is reached and returns whether lines are
// left. To go on, call again with the same lines and the same Position, which also carries the
// current block's kind and end. The limit is looked at between steps, so a step that passes it is
// still finished: a drawn table goes in whole.
bool NotesMarkdownReader::readSome(const QList<QStringView> &lines, Position &at, qsizetype characters,
                                   const LineSink &sink)
{
    // Taken afresh at each call, so that a reader kept past midnight makes its date pills for the
    // new day (see pillFormat).
    m_today = QDate::currentDate();
    // All lines go through here, a table's and the pieces of a long line too, so the sink gets no
    // neighbouring runs of equal format.
    const LineSink hand = [&sink](StyledLine &&line) {
        mergeRuns(line.runs);
        sink(std::move(line));
    };
    qsizetype read = 0;
    while (at.line < lines.size() && read < characters) {
        // A block is looked up only at the start of a line and once the lines of the last block
        // are used up; in the middle of a long line the block is still the same. After a drawn
        // table at.line already stands at blockEnd, so the next turn comes here again.
        if (at.offset == 0 && at.line >= at.blockEnd) {
            startBlock(lines, at, read, hand);
            continue;
        }
        const QStringView line = lines[at.line];
        const bool code = at.blockKind == int(LineKind::CodeFence);
        if (at.offset > 0 || LongLineSlices::isLong(line)) {
            const qsizetype from = at.offset;
            hand(nextPiece(line, at, code));
            // Counts what this piece took. If a line of 250 characters is cut at 100 and 200, the
            // pieces count 100, 100 and, as the offset is back at 0 after the last, 251 - 200 = 51
            // with the line break.
            read += (at.offset > 0 ? at.offset : line.size() + 1) - from;
            continue;
        }
        // The kind of the block decides, not the look of the line: "# x" inside fenced code stays
        // code and does not become a heading.
        if (code)
            hand(codeBlockLine(line.toString()));
        else if (at.blockKind == ShownAsItStands)
            hand(plainLine(line.toString()));
        else
            hand(renderLine(line.toString(), at.blockKind));
        // The line break counts as well, so that even a long row of empty lines reaches the limit.
        read += line.size() + 1;
        ++at.line;
    }
    return at.line < lines.size();
}

void NotesMarkdownReader::startBlock(const QList<QStringView> &lines, Position &at, qsizetype &read,
                                     const LineSink &sink)
{
    const NoteBodyFormat::BodyBlock block = NoteBodyFormat::blockAt(lines, at.line);
    // At least one line, whatever the block says: with blockEnd not past at.line, readSome() would
    // look up the same block for ever.
    at.blockEnd = at.line + std::max<qsizetype>(1, block.lineCount);
    at.blockKind = int(block.kind);
    if (block.kind != LineKind::Table)
        return;
    if (!drawsAsTable(block)) {
        // Replaces the table's kind, so that readSome() takes the rows one by one as plain lines
        // and can cut the long ones into pieces.
        at.blockKind = ShownAsItStands;
        return;
    }
    for (StyledLine &line : renderTable(block.tableRows, block.alignments))
        sink(std::move(line));
    // Moves past the rows just drawn, so that readSome() does not read them a second time. What
    // counts is the Markdown that was read, not the larger drawing.
    for (; at.line < at.blockEnd; ++at.line)
        read += lines[at.line].size() + 1;
}

// Pieces of a line stand together, without the spacing between paragraphs;
// the last one has it.
StyledLine NotesMarkdownReader::nextPiece(QStringView line, Position &at, bool code) const
{
    // Moves at itself, so the caller has to note the old offset first: it ends at the cut inside
    // the same line or, after the last piece, at offset 0 of the next.
    const qsizetype from = at.offset;
    const qsizetype end = LongLineSlices::pieceEnd(line, from);
    const QString text = line.sliced(from, end - from).toString();
    StyledLine piece = code ? codeBlockLine(text) : plainLine(text);
    // Only a piece that starts past offset 0 is marked; insertLine() passes the mark on to the
    // block, so that the pieces can be known as one line again.
    piece.continuesLine = from > 0;
    if (end < line.size()) {
        piece.blockFormat.setBottomMargin(0);
        at.offset = end;
    } else {
        at.offset = 0;
        ++at.line;
    }
    return piece;
}

void NotesMarkdownReader::insertLine(QTextCursor &cursor, const StyledLine &line, Placement placement) const
{
    // An empty line of code types in the code font, as its text is read.
    const QTextCharFormat &empty = LineKinds::isCode(line.blockFormat) ? m_codeBlockText : m_base;
    const QTextCharFormat &firstRun = line.runs.isEmpty() ? empty : line.runs.first().format;
    // The block takes the character format of its first run, so that an emptied line goes on
    // typing in the look it had.
    QTextCharFormat blockChars = blockCharFormat(firstRun);
    if (line.continuesLine)
        LongLineSlices::markContinuation(blockChars);
    if (placement == Placement::IntoCurrentBlock) {
        // The current block exists already, so its two formats are set separately; insertBlock()
        // below takes both at once.
        cursor.setBlockFormat(line.blockFormat);
        cursor.setBlockCharFormat(blockChars);
    } else {
        cursor.insertBlock(line.blockFormat, blockChars);
    }
    for (const StyledRun &run : line.runs)
        insertRun(cursor, run);
}

void NotesMarkdownReader::insertRun(QTextCursor &cursor, const StyledRun &run) const
{
    if (!run.text.isEmpty())
        TextStandIns::insert(cursor, run.text, run.format);
}

// ---- Lines -----------------------------------------------------------------------

StyledLine NotesMarkdownReader::renderLine(const QString &line)
{
    // Judges the line without its neighbours. A single table row comes out as body text, since a
    // table is drawn only from its whole block.
    return renderLine(line, int(NoteBodyFormat::lineKind(line)));
}

StyledLine NotesMarkdownReader::textLine(const QString &text)
{
    // Skips the look at the line's beginning: "# x" passed here shows its mark and is no heading.
    return renderLine(text, int(LineKind::Text));
}

StyledLine NotesMarkdownReader::renderLine(const QString &line, int kind)
{
    // The marks below are laid on the finished line, so they hold for whatever kind was built.
    StyledLine styled = lineOfKind(line, kind);
    // Marks read as text from escapes stay text when the line is written again (EscapedMarks).
    if (kind != int(LineKind::CodeFence) && InlineMarkup::holdsEscape(line))
        styled.blockFormat.setProperty(EditorAttribute::EscapedMarks, true);
    if (kind == int(LineKind::Text))
        markNumberAsText(styled);
    return styled;
}

void NotesMarkdownReader::markNumberAsText(StyledLine &line)
{
    // A line of text that shows a number first ("2\\. tea" read): its "." says the number is text (NumberAsText).
    if (line.runs.isEmpty())
        return;
    // Only the first run is searched, so a number counts only if its dot and space stand in the
    // same run as its digits.
    const qsizetype number = NoteBodyFormat::numberedPrefixLength(line.runs.first().text);
    if (number == 0)
        return;
    // The prefix is made of the digits, the dot and the space. For "12. tea" it is 4 long, so the
    // run is split into "12", the marked "." and " tea". The parts are put in at the front in
    // reverse and so end up in reading order.
    StyledRun first = line.runs.takeFirst();
    QTextCharFormat dot = first.format;
    dot.setProperty(EditorAttribute::NumberAsText, true);
    line.runs.insert(0, {first.text.mid(number - 1), first.format});
    line.runs.insert(0, {first.text.mid(number - 2, 1), dot});
    line.runs.insert(0, {first.text.left(number - 2), first.format});
}

// The kind has to fit the line: for a video, an image or an attachment the marker is looked up
// again and used without a check, so the line must hold one.
StyledLine NotesMarkdownReader::lineOfKind(const QString &line, int kind)
{
    // Headings, tasks, lists and quotes go on with the words after the prefix; text, code and
    // media lines use the whole line.
    const qsizetype prefix = NoteBodyFormat::linePrefixLength(line);
    const QString words = line.mid(prefix);
    switch (LineKind(kind)) {
    case LineKind::Heading1: return heading(words, 1);
    case LineKind::Heading2: return heading(words, 2);
    case LineKind::Heading3: return heading(words, 3);
    case LineKind::OpenTask: return checkboxLine(words, false);
    case LineKind::DoneTask: return checkboxLine(words, true);
    case LineKind::Bullet: return bulletLine(words);
    case LineKind::Numbered: return numberedLine(line.left(prefix), words);
    case LineKind::Quote: return quoteLine(words);
    case LineKind::Rule: return horizontalRule();
    case LineKind::Video: {
        const auto marker = NoteBodyFormat::findVideoMarker(line);
        return youTubeCardLine(marker->videoId, marker->title, marker->marker);
    }
    case LineKind::Image: {
        const auto marker = NoteBodyFormat::findImageMarker(line);
        return imageLine(marker->id, marker->marker);
    }
    case LineKind::Attachment: {
        const auto marker = NoteBodyFormat::findAttachmentMarker(line);
        return fileAttachmentLine(marker->id, marker->marker);
    }
    case LineKind::CodeFence: return codeBlockLine(line);
    case LineKind::Table:
    case LineKind::Text: break;
    }
    return StyledLine{m_baseBlock, applyInlineStyles(line, m_base)};
}

QTextCharFormat NotesMarkdownReader::codeFormat(const InlineMarkup::CodeForm &form) const
{
    // The usual form gets the shared format unchanged, which keeps such runs equal to each other.
    if (form == InlineMarkup::CodeForm{})
        return m_code;
    QTextCharFormat format = m_code;
    // Each property is set only where it says something. One set to 0 or false would still make
    // the format differ from m_code, and equal-looking runs would no longer merge.
    if (form.ticks > 0)
        format.setProperty(EditorAttribute::CodeTicks, int(form.ticks));
    if (form.padded)
        format.setProperty(EditorAttribute::PaddedCode, true);
    return format;
}

QTextCharFormat NotesMarkdownReader::runFormat(const InlineMarkup::Run &run, const QTextCharFormat &base) const
{
    // Compares the address, not the contents. It is only a short cut to the ready-made formats: an
    // equal copy of m_base would get the same look, built step by step below.
    const bool body = &base == &m_base;
    QTextCharFormat format;
    switch (run.style) {
    case InlineMarkup::Plain: return base;
    // Single stars round bold text ("***x***") read as bold italic, which the note keeps as bold: it is shown bold,
    // as it is written and will read again.
    case InlineMarkup::Bold | InlineMarkup::Italic:
    case InlineMarkup::Bold:
        if (body)
            return m_bold;
        format = base;
        format.setFontWeight(QFont::Bold);
        return format;
    case InlineMarkup::Italic:
        if (body)
            return m_italic;
        format = base;
        format.setFontItalic(true);
        return format;
    case InlineMarkup::Strikethrough:
        if (body)
            return m_strike;
        format = base;
        format.setForeground(m_strike.foreground());
        format.setFontStrikeOut(true);
        return format;
    case InlineMarkup::Code: return codeFormat(run.form);
    // What is left is treated as a link. Of the styles inside it only code is kept; bold, italic
    // and strikethrough do not show.
    default:
        format = body ? m_link : base;
        if (run.style & InlineMarkup::Code) {
            format = codeFormat(run.form);
            format.setForeground(m_link.foreground());
            format.setFontUnderline(true);
            format.setAnchor(true);
        }
        // Body links have this look from m_link already. Over the base of a heading or a quote it
        // has to be laid on here.
        if (!body) {
            format.setForeground(m_link.foreground());
            format.setFontUnderline(true);
            format.setAnchor(true);
        }
        format.setAnchorHref(run.href);
        return format;
    }
}

QList<StyledRun> NotesMarkdownReader::applyInlineStyles(const QString &text, const QTextCharFormat &base) const
{
    QList<StyledRun> runs;
    QList<InlineMarkup::Run> parsed = InlineMarkup::parse(text);
    runs.reserve(parsed.size());
    // base is handed on by reference, not copied, as runFormat() knows the body format by its
    // address.
    for (InlineMarkup::Run &run : parsed)
        runs.append(StyledRun{std::move(run.text), runFormat(run, base)});
    return runs;
}

StyledLine NotesMarkdownReader::heading(const QString &text, int level) const
{
    // Levels outside 1 to 3 are brought into that range: 0 gives index 0, and 5 gives index 2.
    const int index = qBound(1, level, 3) - 1;
    StyledLine line{m_headingBlocks[index], {}};
    for (InlineMarkup::Run &run : InlineMarkup::parse(text)) {
        // A heading keeps its links and code: bold, italic and strikethrough give way to the heading's look, as the
        // note writes the heading's words.
        if (!(run.style & (InlineMarkup::Link | InlineMarkup::Code)))
            run.style = InlineMarkup::Plain;
        QTextCharFormat format = runFormat(run, m_headings[index]);
        // A run that comes back as the base is plain heading text and takes the ready format. The
        // others are links and code; code starts from m_code with its monospaced font, so the
        // heading's font is put back on it.
        if (format == m_headings[index]) {
            format = m_headingText[index];
        } else {
            EditorStyle::setFont(format, m_headingFonts[index]);
            format.setProperty(EditorAttribute::HeadingMark, true);
        }
        line.runs.append(StyledRun{std::move(run.text), std::move(format)});
    }
    return line;
}

// Builds the runs in a fixed order: checkbox, no-break space, title, space, priority pill, narrow
// space, date pill. Both pills are there even for a task without a priority or a date.
StyledLine NotesMarkdownReader::checkboxLine(const QString &text, bool isChecked) const
{
    const EditorStyle &style = EditorStyle::shared();
    const NoteBodyFormat::TaskLineMetadata task = NoteBodyFormat::TaskLineMetadata::parse(text);
    StyledLine line{m_checklistBlock, {}};
    line.runs.reserve(8);
    line.runs.append({objectCharacterText, m_checkboxes[isChecked ? 1 : 0]});
    line.runs.append({QString(QChar::Nbsp), m_base});
    // A done title is struck through and dimmed; text struck through of its
    // own keeps its strikethrough unmarked, so that it is written back.
    // The title as the note stores it: without a carriage return or a no-break space at its ends.
    for (StyledRun &run : applyInlineStyles(NoteBodyFormat::trimmedTaskTitle(task.title).toString(), m_base)) {
        if (isChecked && run.format == m_base) {
            run.format = m_doneTitle;
        } else if (isChecked) {
            // A link or code in a done title keeps its format but gives up its own colour for the
            // dimmed one.
            run.format.setForeground(style.color(Color::SecondaryLabel));
            if (!run.format.fontStrikeOut()) {
                run.format.setFontStrikeOut(true);
                run.format.setProperty(EditorAttribute::DoneStrike, true);
            }
        }
        line.runs.append(std::move(run));
    }
    line.runs.append({QStringLiteral(" "), m_base});
    // Open and done tasks have caches of their own: the key is the pill's text alone and would not
    // tell the two states apart.
    QTextCharFormat priority = pillFormat(m_priorityPills[isChecked ? 1 : 0], task.priority,
                                          [&] { return TaskPriorityPillAttachment::format(task.priority, isChecked); });
    // A task without a date is kept under the empty key, while the pill itself is made from the
    // optional value.
    const QString date = task.dueDate.value_or(QString());
    QTextCharFormat due = pillFormat(m_datePills[isChecked ? 1 : 0], date,
                                     [&] { return TaskDatePillAttachment::format(task.dueDate, isChecked, m_today); });
    // The pills of a task without a title are its own, not the title's: they stay when a title typed beside
    // them is erased again.
    if (task.title.trimmed().isEmpty()) {
        // Set on copies, after the formats have left the cache. In the cached format the mark
        // would pass to titled tasks that share the pill.
        priority.setProperty(EditorAttribute::StandsUntitled, true);
        due.setProperty(EditorAttribute::StandsUntitled, true);
    }
    line.runs.append({objectCharacterText, std::move(priority)});
    line.runs.append({QStringLiteral(" "), m_pillSpacer});
    line.runs.append({objectCharacterText, std::move(due)});
    return line;
}

QTextCharFormat NotesMarkdownReader::blockCharFormat(const QTextCharFormat &firstRun) const
{
    // Ordinary text passes its format on unchanged. That of an object would give text typed on the
    // line the object's type, so it is turned into a typing format.
    if (!firstRun.objectType())
        return firstRun;
    // Most lines that begin with an object are tasks, which begin with a checkbox.
    for (int state = 0; state < 2; ++state) {
        if (firstRun == m_checkboxes[state])
            return m_checkboxTyping[state];
    }
    return EditorAttribute::typingFormat(firstRun);
}

// Returns a reference to the cache's last entry, which holds only until the next call with the
// same cache; callers copy it at once. The day is set here if no readSome() came before, as when a
// single line is rendered.
template<typename Make>
const QTextCharFormat &NotesMarkdownReader::pillFormat(PillFormats &cache, const QString &key, Make make) const
{
    // A pill's format depends on its text, its task's state and (for dates)
    // the day only. Neighbouring tasks often share their pills: the last one
    // is kept at hand.
    if (!m_today.isValid())
        m_today = QDate::currentDate();
    if (cache.hasLast && cache.last.day == m_today && cache.lastKey == key)
        return cache.last.format;
    auto found = cache.made.find(key);
    // A pill of another day is made again under the same key and replaces the old one, so outdated
    // pills do not pile up.
    if (found == cache.made.end() || found->day != m_today)
        found = cache.made.insert(key, {merged(m_base, make()), m_today});
    cache.hasLast = true;
    cache.lastKey = key;
    // Kept as a copy, not as a pointer into the table, whose entries may move when another is
    // added.
    cache.last = *found;
    return cache.last.format;
}

StyledLine NotesMarkdownReader::bulletLine(const QString &text) const
{
    // The mark shown comes from LineKinds, whatever characters the Markdown line began with; the
    // words alone are parsed for styles.
    StyledLine line{m_bulletBlock, {{LineKinds::bulletMark(), m_base}}};
    line.runs.append(applyInlineStyles(text, m_base));
    return line;
}

StyledLine NotesMarkdownReader::numberedLine(const QString &number, const QString &text) const
{
    // The number is shown with the characters it was written with, so a list that begins at "7. "
    // stays at 7; nothing is counted here.
    StyledLine line{m_baseBlock, {{number, m_base}}};
    line.runs.append(applyInlineStyles(text, m_base));
    return line;
}

StyledLine NotesMarkdownReader::quoteLine(const QString &text) const
{
    const EditorStyle &style = EditorStyle::shared();
    StyledLine line{m_baseBlock, {{LineKinds::quoteMark(), m_quoteBar}}};
    for (InlineMarkup::Run &run : InlineMarkup::parse(text)) {
        // A quote keeps its links and code: bold, italic and strikethrough give way to the quote's look, as the
        // note writes the quote's words.
        if (!(run.style & (InlineMarkup::Link | InlineMarkup::Code)))
            run.style = InlineMarkup::Plain;
        QTextCharFormat format = runFormat(run, m_italic);
        // The same test as in heading(): an unchanged run is plain quote text. Links and code keep
        // the rest of their format, but their colour gives way to the quote's.
        if (format == m_italic)
            format = m_quoteText;
        else
            format.setForeground(style.color(Color::SecondaryLabel));
        line.runs.append(StyledRun{std::move(run.text), std::move(format)});
    }
    return line;
}

StyledLine NotesMarkdownReader::codeBlockLine(const QString &text) const
{
    StyledLine line{m_codeBlock, {}};
    // An empty line gets no run at all; insertLine() then takes the code font because of the block
    // format.
    if (!text.isEmpty())
        line.runs.append({text, m_codeBlockText});
    return line;
}

StyledLine NotesMarkdownReader::plainLine(const QString &text) const
{
    StyledLine line{m_plainBlock, {}};
    // The text is not parsed for inline marks, so stars, brackets and pipes show as they were
    // written.
    if (!text.isEmpty())
        line.runs.append({text, m_base});
    return line;
}

StyledLine NotesMarkdownReader::horizontalRule() const
{
    // These characters are drawn in place of the written rule; the RuleDrawing property in m_rule
    // tells them from the same characters typed as text.
    return StyledLine{m_ruleBlock, {{LineKinds::ruleDrawing(), m_rule}}};
}

// ---- Tables ----------------------------------------------------------------------

QList<StyledLine> NotesMarkdownReader::renderTable(const QStringList &rows,
                                                   const QList<NoteBodyFormat::Alignment> &alignments) const
{
    const EditorStyle &style = EditorStyle::shared();
    const QTextCharFormat regular = fontFormat(style.monospacedFont(13));
    const QTextCharFormat semibold = fontFormat(style.monospacedFont(13, QFont::DemiBold));
    QTextCharFormat separatorFormat = regular;
    separatorFormat.setForeground(style.color(Color::Separator));

    QList<QStringList> cells;
    // At least one column, so that even rows without cells give a line to draw.
    qsizetype columns = 1;
    for (const QString &row : rows) {
        cells.append(NoteBodyFormat::tableCells(row));
        columns = qMax(columns, cells.last().size());
    }
    // A column is as wide as its widest cell, the header's included, and at least 1: the cells
    // "ab", "abcd" and "" give 4.
    QList<qsizetype> widths(columns, 1);
    for (const QStringList &rowCells : cells) {
        for (qsizetype c = 0; c < rowCells.size(); ++c)
            widths[c] = qMax(widths[c], NoteBodyFormat::characterCount(rowCells[c]));
    }

    using EditorAttribute::TableRowKind;
    QTextBlockFormat block = EditorStyle::blockFormat(2, 0);
    // Taken once for the whole table: each line's block format is a copy of this one, and the
    // common id holds the rows together.
    block.setProperty(EditorAttribute::TableId, nextTableId());
    const auto tableLine = [&](TableRowKind kind, QList<StyledRun> runs) {
        QTextBlockFormat rowBlock = block;
        rowBlock.setProperty(EditorAttribute::TableRow, int(kind));
        return StyledLine{rowBlock, std::move(runs)};
    };

    QList<StyledLine> lines;
    for (qsizetype r = 0; r < cells.size(); ++r) {
        const bool header = r == 0;
        const QTextCharFormat &format = header ? semibold : regular;
        // The bar between two columns carries a property, so that it can be told from the same
        // character inside a cell.
        QTextCharFormat columnBreak = format;
        columnBreak.setProperty(EditorAttribute::TableColumnBreak, true);
        QList<StyledRun> runs;
        for (qsizetype c = 0; c < columns; ++c) {
            if (c > 0)
                runs.append({QString(LineKinds::ColumnBar), columnBreak});
            // A row with too few cells is filled up with empty ones, which keeps the bars of all
            // rows in line. In a column of width 4, "ab" takes 8 characters: two spaces, the cell
            // padded to four, two spaces.
            runs.append({QStringLiteral("  ") + padded(c < cells[r].size() ? cells[r][c] : QString(), widths[c])
                             + QStringLiteral("  "),
                         format});
        }
        lines.append(tableLine(header ? TableRowKind::Header : TableRowKind::Body, std::move(runs)));
        if (header) {
            QStringList dashes;
            QString aligned;
            for (qsizetype c = 0; c < columns; ++c) {
                // The 4 are the two spaces on either side of a cell, and the cross stands where
                // the rows have their bar. Widths 3 and 5 give 7 + 1 + 9 = 17 characters, as long
                // as a row.
                dashes.append(QString(widths[c] + 4, LineKinds::RuleBar));
                // Columns for which no alignment was given count as having none.
                aligned += alignmentLetter(alignments.value(c, NoteBodyFormat::Alignment::None));
            }
            StyledLine separator =
                tableLine(TableRowKind::Separator, {{dashes.join(LineKinds::CrossBar), separatorFormat}});
            // Neither the dashes nor the cells show the alignment, so the separator's block
            // carries it, one letter a column.
            separator.blockFormat.setProperty(EditorAttribute::TableAlignment, aligned);
            lines.append(separator);
        }
    }
    return lines;
}

// ---- Media lines ------------------------------------------------------------------

QTextCharFormat NotesMarkdownReader::notFoundFormat(int markerKey, const QString &marker) const
{
    const EditorStyle &style = EditorStyle::shared();
    QTextCharFormat format = fontFormat(style.systemFont(14));
    format.setForeground(style.color(Color::SecondaryLabel));
    // The line shows only a message; the marker travels in this property, so the reference to the
    // file is not lost with the drawing. The key says whether it was a picture or an attachment.
    format.setProperty(markerKey, marker);
    return format;
}

StyledLine NotesMarkdownReader::imageLine(const QUuid &id, const QString &marker)
{
    if (m_context.resolveMedia) {
        // Made at the first picture and then kept, so a body without pictures does not need it.
        if (!m_noteImages)
            m_noteImages.emplace(m_context.documentsFolder);
        if (const std::optional<QString> path = m_noteImages->filePath(id)) {
            // The size comes from the file's header, without decoding the picture. A file that
            // gives no valid size is shown as not found, like a missing one.
            const QSize pixels = FileThumbnails::imageFileHeaderSize(*path);
            if (pixels.isValid()) {
                const QTextCharFormat format = merged(m_media, NoteImageAttachment::format(id, *path, pixels, marker));
                return StyledLine{QTextBlockFormat(), {{objectCharacterText, format}}};
            }
        }
    }
    return StyledLine{QTextBlockFormat(),
                      {{EditorTexts::imageNotFound(), notFoundFormat(EditorAttribute::NoteImageId, marker)}}};
}

StyledLine NotesMarkdownReader::fileAttachmentLine(const QUuid &id, const QString &marker)
{
    if (m_context.resolveMedia && m_context.note) {
        // The search goes through this note's attachments only: an id that belongs to another note
        // ends as a file not found.
        const QList<Attachment *> attachments = m_context.note->attachments();
        const auto found = std::find_if(attachments.cbegin(), attachments.cend(),
                                        [&](const Attachment *attachment) { return attachment->id() == id; });
        if (found != attachments.cend()) {
            if (const auto path = EditorFiles::attachmentFilePath(**found, m_context.documentsFolder)) {
                const QTextCharFormat format = merged(m_media, NoteFileAttachment::format(**found, *path, marker));
                return StyledLine{QTextBlockFormat(), {{objectCharacterText, format}}};
            }
        }
    }
    return StyledLine{QTextBlockFormat(),
                      {{EditorTexts::fileNotFound(), notFoundFormat(EditorAttribute::NoteAttachmentId, marker)}}};
}

StyledLine NotesMarkdownReader::youTubeCardLine(const QString &videoId, const QString &title, const QString &marker)
{
    // The thumbnail is only asked for; the card goes in without waiting for it. No request is made
    // when media are not to be resolved, but the card is drawn all the same.
    if (m_context.resolveMedia && !VideoThumbnailCache::shared().contains(videoId))
        VideoThumbnailCache::shared().request(videoId);
    const QTextCharFormat format = merged(m_media, YouTubeCardAttachment::format(videoId, title, marker));
    return StyledLine{QTextBlockFormat(), {{objectCharacterText, format}}};
}
