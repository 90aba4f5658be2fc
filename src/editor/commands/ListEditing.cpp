#include "ListEditing.h"

#include "editor/BodyLineMap.h"
#include "editor/CheckboxAttachment.h"
#include "editor/EditBlock.h"
#include "editor/EditorAttributes.h"
#include "editor/EditorFormats.h"
#include "editor/EditorStyle.h"
#include "editor/FenceStates.h"
#include "editor/LineKinds.h"
#include "editor/LongLineSlices.h"
#include "editor/MediaLines.h"
#include "editor/NoteBodyFormat.h"
#include "editor/NotesMarkdownReader.h"
#include "editor/NotesMarkdownWriter.h"
#include "editor/RunsInPlace.h"
#include "editor/ShownLine.h"
#include "editor/commands/LineBreakEditing.h"

#include <QRegularExpression>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>
#include <limits>
#include <optional>

namespace ListEditing {

namespace {

using EditorText::ObjectCharacter;

const QRegularExpression emptyNumberedPattern(QStringLiteral("^\\d+\\.\\s*$"),
                                              QRegularExpression::UseUnicodePropertiesOption);

// The item number of a numbered line; none when it is not numbered or the
// digits do not read as a signed 64-bit integer.
std::optional<qint64> leadingNumber(const QString &text)
{
    const qsizetype prefix = NoteBodyFormat::numberedPrefixLength(text);
    if (prefix == 0)
        return std::nullopt;
    bool ok = false;
    const qint64 number = QStringView(text).first(prefix - 2).toLongLong(&ok);
    return ok ? std::optional<qint64>(number) : std::nullopt;
}

// Whether every object of the line is a task pill (what is left of a task whose checkbox went).
bool holdsOnlyPills(const QTextBlock &block)
{
    bool onlyPills = true;
    EditorText::forEachObject(block, [&](int, const QTextCharFormat &format) {
        const int type = format.objectType();
        onlyPills =
            onlyPills && (type == EditorAttribute::PriorityPillObject || type == EditorAttribute::DatePillObject);
    });
    return onlyPills;
}

// Whether a pill of the line holds a priority or a due date: a task of these alone is no empty item.
bool holdsPillValue(const QTextBlock &block)
{
    bool value = false;
    EditorText::forEachObject(block, [&](int, const QTextCharFormat &format) {
        if (format.objectType() == EditorAttribute::PriorityPillObject)
            value = value || format.stringProperty(EditorAttribute::TaskPriority) != u"none";
        else if (format.objectType() == EditorAttribute::DatePillObject)
            value = value || format.stringProperty(EditorAttribute::TaskDueDate) != EditorAttribute::NoDueDate;
    });
    return value;
}

QTextCharFormat withObject(const EditorFormats &formats, const QTextCharFormat &object)
{
    QTextCharFormat format = formats.body();
    format.merge(object);
    return format;
}

// The typing style of a body line: body font, no heading, no strikethrough, default colour.
void resetTypingStyle(QTextCursor &caret, const EditorFormats &formats)
{
    if (caret.hasSelection())
        return;
    QTextCharFormat typing = formats.withBodyFont(EditorAttribute::typingFormat(caret.charFormat()));
    typing.clearProperty(EditorAttribute::HeadingMark);
    typing.setFontStrikeOut(false);
    typing.clearProperty(EditorAttribute::DoneStrike);
    EditorFormats::setDefaultColor(typing);
    caret.setCharFormat(typing);
}

struct Piece
{
    QString text;
    QTextCharFormat format;
};

// Inserts pieces at the caret's location (a selection stays), the caret after them.
void insertAtCaret(QTextCursor &caret, const QList<Piece> &pieces, const QTextBlockFormat *blockFormat = nullptr)
{
    QTextCursor at(caret.document());
    at.setPosition(caret.selectionStart());
    {
        const EditBlock step(at);
        if (blockFormat)
            at.setBlockFormat(*blockFormat);
        for (const Piece &piece : pieces)
            at.insertText(piece.text, piece.format);
    }
    caret.setPosition(at.position());
}

// Return on an empty item: the item becomes an empty body line; the caret
// goes to the start of the following line (a new one when it was the last).
// Whether the line holds a link, which is something even where its text is only white space.
bool holdsLink(const QTextBlock &block)
{
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        if (it.fragment().charFormat().isAnchor() && !it.fragment().charFormat().anchorHref().isEmpty())
            return true;
    }
    return false;
}

void endListItem(QTextCursor &caret, const QTextBlock &block, const EditorFormats &formats)
{
    const int start = block.position();
    const bool last = !block.next().isValid();
    QTextCursor line(caret.document());
    line.setPosition(start);
    line.setPosition(EditorText::lineTextEnd(block), QTextCursor::KeepAnchor);
    line.removeSelectedText();
    line.setBlockFormat(formats.bodyBlock());
    line.setBlockCharFormat(formats.body());
    if (last)
        line.insertBlock(formats.bodyBlock(), formats.body());
    caret.setPosition(start + 1);
    // A new line types as a body line; words typed at the start of the line below take its look, as they do where
    // the caret is put there (a heading's stay a heading's).
    if (caret.block().length() == 1)
        resetTypingStyle(caret, formats);
}

// After the new line of Return: no link, underline or heading carries over,
// and the line types in the default colour and the body font.
void cleanTypingStyle(QTextCursor &caret, const EditorFormats &formats, bool newTask)
{
    QTextCharFormat typing = EditorAttribute::typingFormat(caret.charFormat());
    EditorFormats::dropLink(typing, EditorFormats::LinkLook::Dropped);
    typing.clearProperty(EditorAttribute::HeadingMark);
    if (newTask) {
        typing.setFontStrikeOut(false); // a new item is open, whatever the one above was
        typing.clearProperty(EditorAttribute::DoneStrike);
    }
    typing = formats.withBodyFont(typing);
    caret.setBlockCharFormat(typing);
    caret.setCharFormat(typing);
}

// What is typed at a heading's start: the look of its first character, without a link.
QTextCharFormat headingTextFormat(const QTextBlock &block)
{
    QTextCharFormat typing = EditorAttribute::typingFormat(block.begin().fragment().charFormat());
    EditorFormats::dropLink(typing);
    return typing;
}

void typeAsHeadingText(QTextCursor &caret)
{
    const QTextCharFormat typing = headingTextFormat(caret.block());
    caret.setBlockCharFormat(typing);
    caret.setCharFormat(typing);
}

// A line that the fence no longer holds: a body line, typed in the body style.
void makeBodyLine(const QTextBlock &block, const EditorFormats &formats)
{
    QTextCursor line(block);
    line.setBlockFormat(formats.bodyBlock());
    line.setBlockCharFormat(formats.body());
    // Its characters take the body's look; a stand-in stays one, so the note keeps the character it stands for.
    QList<std::pair<int, int>> standIns;
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        if (it.fragment().charFormat().boolProperty(EditorAttribute::StandIn))
            standIns.append({it.fragment().position(), it.fragment().length()});
    }
    if (block.length() > 1) {
        line.setPosition(EditorText::lineTextEnd(block), QTextCursor::KeepAnchor);
        line.setCharFormat(formats.body());
    }
    QTextCharFormat standIn = formats.body();
    standIn.setProperty(EditorAttribute::StandIn, true);
    for (const auto &[from, length] : std::as_const(standIns)) {
        line.setPosition(from);
        line.setPosition(from + length, QTextCursor::KeepAnchor);
        line.setCharFormat(standIn);
    }
}

// Return in a line of code: a line break and nothing more, and the new line
// is code as long as the fence holds it: a line below the closing fence, or
// left above the opening one, is a body line.
void breakCodeLine(QTextCursor &caret, const EditorFormats &formats)
{
    const QTextBlock block = caret.block();
    // A line shown in pieces is no fence line.
    const bool fenceMayMove = !LongLineSlices::continuesLine(block) && !LongLineSlices::continuesLine(block.next());
    const qsizetype openBefore = fenceMayMove ? fenceOpenBefore(block) : 0;
    const QTextCharFormat typing = EditorAttribute::typingFormat(caret.charFormat());
    caret.insertBlock(block.blockFormat(), typing);
    caret.setCharFormat(typing);
    if (!fenceMayMove)
        return;
    const QTextBlock head = caret.block().previous();
    const QTextBlock tail = caret.block();
    if (openBefore == 0 && NoteBodyFormat::fenceOpening(head.text()) == 0)
        makeBodyLine(head, formats);
    if (NoteBodyFormat::fenceAfter(openBefore, head.text()) == 0 && NoteBodyFormat::fenceOpening(tail.text()) == 0) {
        makeBodyLine(tail, formats);
        caret.setCharFormat(formats.body());
    }
}

} // namespace

qsizetype fenceOpenBefore(const QTextBlock &block)
{
    return FenceStates::openBefore(block);
}

ListKind listKind(const QTextBlock &block)
{
    if (!block.isValid())
        return {};
    const ShownLine line = ShownLine::of(block);
    switch (line.kind()) {
    case ShownLine::Kind::Task: return {ListKind::Checkbox};
    case ShownLine::Kind::Bullet: return {ListKind::Bullet};
    case ShownLine::Kind::Quote: return {ListKind::Quote};
    case ShownLine::Kind::Numbered:
        if (const std::optional<qint64> number = leadingNumber(block.text()))
            return {ListKind::Numbered, *number};
        return {};
    default: return {};
    }
}

ListKind listKind(const QTextDocument *document, int index)
{
    if (index >= EditorText::length(document))
        return {};
    return listKind(document->findBlock(qMax(0, index)));
}

bool isEmptyListItem(const QString &lineText, const ListKind &kind)
{
    switch (kind.kind) {
    case ListKind::Numbered: return emptyNumberedPattern.match(lineText).hasMatch();
    case ListKind::Checkbox: {
        QString rest = lineText;
        rest.remove(ObjectCharacter);
        return rest.trimmed().isEmpty();
    }
    case ListKind::Bullet:
    case ListKind::Quote: return LineKinds::isMarkAlone(lineText);
    case ListKind::None: break;
    }
    return false;
}

void insertNewline(QTextCursor &caret, const EditorFormats &formats)
{
    // Before a bullet's or a quote's mark the line breaks where its text begins: split there, the mark would stay
    // as characters of the item below.
    moveToItemText(caret);
    const QTextBlock block = caret.document()->findBlock(caret.selectionStart());
    // A line shown as it stands is edited as its characters: no list goes on in it.
    const bool asItStands = LongLineSlices::showsAsItStands(block);
    ListKind kind = EditorText::length(caret.document()) > 0 && !asItStands ? listKind(block) : ListKind{};
    const EditBlock step(caret);
    if (LineKinds::isCode(block)) {
        caret.removeSelectedText();
        breakCodeLine(caret, formats);
        return;
    }
    // A task without a title whose pills hold a priority or a date keeps them: the list goes on below it.
    if (kind.kind != ListKind::None && isEmptyListItem(block.text(), kind) && !holdsLink(block)
        && !(kind.kind == ListKind::Checkbox && holdsPillValue(block))) {
        endListItem(caret, block, formats);
        return;
    }
    // There is no number after the largest one: the list is not continued.
    if (kind.kind == ListKind::Numbered && kind.number == std::numeric_limits<qint64>::max())
        kind = {};
    if (kind.kind == ListKind::Checkbox && caret.selectionStart() < EditorText::lineTextEnd(block))
        caret.setPosition(EditorText::lineTextEnd(block));
    // A number is the item's own text: Return before it moves the item down as it is, an empty line left above.
    if (kind.kind == ListKind::Numbered && !caret.hasSelection() && caret.position() == block.position())
        kind = {};
    // A rule is one object: Return inside its drawing breaks the line after it, as at its end.
    if (!caret.hasSelection() && !caret.atBlockStart() && ShownLine::of(block).kind() == ShownLine::Kind::Rule)
        caret.setPosition(EditorText::lineTextEnd(block));

    caret.insertBlock();
    // A plain new line after a heading or a table row is a body line.
    if (kind.kind == ListKind::None && caret.block().length() == 1)
        caret.setBlockFormat(formats.bodyBlock());
    // So is the empty line that Return leaves above a table row: what is
    // typed there is a paragraph above the table, not a row of it.
    const QTextBlock above = caret.block().previous();
    if (above.length() == 1 && LineKinds::isTableLine(above)) {
        QTextCursor line(above);
        line.setBlockFormat(formats.bodyBlock());
        line.setBlockCharFormat(formats.body());
    }
    // Return at a rule's start opens a body line above it, where the caret goes: a rule takes no words, and words
    // typed at it would go on a line of their own below the line Return opened.
    if (caret.atBlockStart() && caret.block().previous().length() == 1
        && ShownLine::of(caret.block()).kind() == ShownLine::Kind::Rule) {
        QTextCursor opened(caret.block().previous());
        opened.setBlockFormat(formats.bodyBlock());
        opened.setBlockCharFormat(formats.body());
        caret.setPosition(opened.position());
    }
    cleanTypingStyle(caret, formats, kind.kind == ListKind::Checkbox);
    // The lower half of a heading is a heading: what is typed at its start is its text.
    if (caret.block().length() > 1 && LineKinds::isHeading(caret.block()))
        typeAsHeadingText(caret);

    switch (kind.kind) {
    case ListKind::Checkbox: insertChecklistPrefix(caret, formats); break;
    case ListKind::Bullet: insertBulletPrefix(caret, formats); break;
    case ListKind::Numbered: insertNumberPrefix(caret, kind.number + 1, formats); break;
    case ListKind::Quote: insertQuotePrefix(caret, formats); break;
    case ListKind::None: break;
    }
}

void insertChecklistPrefix(QTextCursor &caret, const EditorFormats &formats)
{
    insertAtCaret(caret,
                  {{QString(ObjectCharacter), withObject(formats, CheckboxAttachment::format(false))},
                   {QStringLiteral(" "), formats.body()}},
                  &formats.checklistBlock());
}

void insertBulletPrefix(QTextCursor &caret, const EditorFormats &formats)
{
    insertAtCaret(caret, {{LineKinds::bulletMark(), formats.body()}}, &formats.bulletBlock());
}

void insertNumberPrefix(QTextCursor &caret, qint64 number, const EditorFormats &formats)
{
    insertAtCaret(caret, {{LineKinds::numberMark(number), formats.body()}}, &formats.bodyBlock());
}

void insertQuotePrefix(QTextCursor &caret, const EditorFormats &formats)
{
    insertAtCaret(caret, {{LineKinds::quoteMark(), formats.quoteBar()}}, &formats.bodyBlock());
}

void repairLineStyle(QTextCursor &caret, int index, const EditorFormats &formats)
{
    QTextDocument *document = caret.document();
    const int length = EditorText::length(document);
    const EditBlock step(caret);
    if (length == 0) {
        caret.setBlockFormat(formats.bodyBlock());
        resetTypingStyle(caret, formats);
        return;
    }
    const QTextBlock block = document->findBlock(qBound(0, index, length));
    const QString text = block.text().trimmed();
    const bool keepsStyle = (text.contains(ObjectCharacter) && !holdsOnlyPills(block))
        || LineKinds::markedKind(text) != LineKinds::Kind::Body || NoteBodyFormat::numberedPrefixLength(text) > 0
        || LineKinds::isHeading(block) || LineKinds::isTableLine(block);
    if (!keepsStyle) {
        EditorText::changeFormats(document, block.position(), EditorText::lineTextEnd(block),
                                  [&](QTextCharFormat &format) {
                                      format = formats.withBodyFont(format);
                                      format.setFontStrikeOut(false);
                                      format.clearProperty(EditorAttribute::DoneStrike);
                                  });
        QTextCursor line(block);
        line.setBlockFormat(formats.bodyBlock());
        QTextCharFormat blockChars = formats.withBodyFont(block.charFormat());
        blockChars.setFontStrikeOut(false);
        blockChars.clearProperty(EditorAttribute::DoneStrike);
        line.setBlockCharFormat(blockChars);
        resetTypingStyle(caret, formats);
    }
}

ListKind kindBeforeDeletion(const QTextCursor &caret, bool backward)
{
    int position = caret.selectionStart();
    if (!caret.hasSelection() && backward && caret.atBlockStart() && position > 0)
        --position;
    return listKind(caret.document()->findBlock(position));
}

bool repairAfterDeletion(QTextCursor &caret, const ListKind &kindBefore, const EditorFormats &formats)
{
    const bool emptied = EditorText::length(caret.document()) == 0;
    if (!emptied && (kindBefore.kind == ListKind::None || listKind(caret.block()).kind != ListKind::None))
        return false;
    repairLineStyle(caret, caret.position(), formats);
    return true;
}

bool deleteWithRepair(QTextCursor &caret, bool backward, const std::function<QTextCursor()> &deleteText,
                      const EditorFormats &formats)
{
    const ListKind before = kindBeforeDeletion(caret, backward);
    // Opened at the caret: undo puts the caret back where the key was pressed.
    const EditBlock step(caret);
    caret = deleteText();
    return repairAfterDeletion(caret, before, formats);
}

namespace {

// Where the title of a checklist line ends: before its first pill and the
// spaces in front of it.
int taskTitleEnd(const QTextDocument *document, int start, int lineEnd)
{
    int end = lineEnd;
    for (int at = start; at < lineEnd; ++at) {
        if (document->characterAt(at) != ObjectCharacter)
            continue;
        const int type = EditorText::charFormatAt(document, at).objectType();
        if (type == EditorAttribute::PriorityPillObject || type == EditorAttribute::DatePillObject) {
            end = at;
            break;
        }
    }
    while (end > start && document->characterAt(end - 1).isSpace())
        --end;
    return end;
}

} // namespace

void strikeAsDone(QTextCharFormat &text)
{
    text.setForeground(EditorStyle::shared().color(EditorStyle::Color::SecondaryLabel));
    if (!text.fontStrikeOut()) {
        text.setFontStrikeOut(true);
        text.setProperty(EditorAttribute::DoneStrike, true);
    }
}

void lookAsQuoteWords(QTextCharFormat &text)
{
    text.setFontItalic(true);
    text.setForeground(EditorStyle::shared().color(EditorStyle::Color::SecondaryLabel));
}

bool toggleCheckbox(QTextDocument *document, int index)
{
    const QTextCharFormat format = EditorText::charFormatAt(document, index);
    if (!CheckboxAttachment::isCheckbox(format) || document->characterAt(index) != ObjectCharacter)
        return false;
    const bool checked = !CheckboxAttachment::isChecked(format);
    const EditBlock step(document, index);
    EditorText::changeFormats(document, index, index + 1,
                              [&](QTextCharFormat &box) { box.setProperty(EditorAttribute::IsChecked, checked); });
    // The title begins after the checkbox's space, where the line still holds one (a Backspace may have taken it,
    // or a paste gone in before it).
    const QChar afterBox = document->characterAt(index + 1);
    const int start = index + (afterBox == u' ' || afterBox == QChar::Nbsp ? 2 : 1);
    const int lineEnd = EditorText::lineTextEnd(document->findBlock(index));
    // Only the title is struck through; the spaces around the pills would
    // show as dashes. Unchecking clears the whole line, but for text struck
    // through of its own, which keeps its strikethrough.
    const int end = checked ? taskTitleEnd(document, start, lineEnd) : lineEnd;
    if (start < end && start < EditorText::length(document)) {
        EditorText::changeFormats(document, start, end, [&](QTextCharFormat &text) {
            if (text.objectType() != QTextFormat::NoObject)
                return; // the pills keep their look
            const bool ownStrike = text.fontStrikeOut() && !text.boolProperty(EditorAttribute::DoneStrike);
            if (checked) {
                strikeAsDone(text);
            } else if (!ownStrike) {
                text.setFontStrikeOut(false);
                text.clearProperty(EditorAttribute::DoneStrike);
                EditorFormats::setDefaultColor(text);
            }
        });
    }
    return true;
}

void strikeDoneTitle(QTextDocument *document, int index)
{
    const QTextBlock block = document->findBlock(index);
    const ShownLine line = ShownLine::of(block);
    if (line.kind() != ShownLine::Kind::Task || line.prefixLength() == 0
        || !NotesMarkdownWriter::checkboxIsChecked(block))
        return;
    const int start = block.position() + line.prefixLength();
    const int lineEnd = EditorText::lineTextEnd(block);
    // Words joined after the pills are the title's too (the note writes them into it): struck from the first of
    // them, the spaces beside the pills left as they are.
    int afterPills = start;
    for (int at = start; at < lineEnd; ++at) {
        if (document->characterAt(at) == ObjectCharacter)
            afterPills = at + 1;
    }
    while (afterPills < lineEnd && document->characterAt(afterPills).isSpace())
        ++afterPills;
    const auto strike = [](QTextCharFormat &text) {
        if (text.objectType() == QTextFormat::NoObject)
            strikeAsDone(text);
    };
    const int titleEnd = taskTitleEnd(document, start, lineEnd);
    if (start < titleEnd)
        EditorText::changeFormats(document, start, titleEnd, strike);
    if (titleEnd < afterPills && afterPills < lineEnd)
        EditorText::changeFormats(document, afterPills, lineEnd, strike);
}

QList<EditorText::Range> lineRanges(const QTextDocument *document, int position, int length)
{
    const int textLength = EditorText::length(document);
    if (position >= textLength)
        return {EditorText::lineRange(document->lastBlock())};
    QList<EditorText::Range> ranges;
    for (int at = qMax(0, position); at <= position + length && at < textLength;) {
        const EditorText::Range line = EditorText::lineRange(document->findBlock(at));
        ranges.append(line);
        if (line.length == 0)
            break;
        at = line.end();
    }
    return ranges;
}

bool lineHasCheckbox(const QTextDocument *document, int index)
{
    return index >= 0 && index < EditorText::length(document) && document->characterAt(index) == ObjectCharacter
        && CheckboxAttachment::isCheckbox(EditorText::charFormatAt(document, index));
}

bool lineHasBullet(const QTextDocument *document, int index)
{
    return index >= 0 && index < EditorText::length(document)
        && LineKinds::markedKind(document->findBlock(index).text()) == LineKinds::Kind::Bullet;
}

bool lineIsNumbered(const QTextDocument *document, int index)
{
    return index >= 0 && index < EditorText::length(document)
        && NoteBodyFormat::numberedPrefixLength(document->findBlock(index).text()) > 0;
}

bool atItemTextStart(const QTextCursor &caret)
{
    const QTextBlock block = caret.block();
    const ListKind kind = listKind(block);
    if (caret.hasSelection() || kind.kind == ListKind::None)
        return false;
    const QString before = block.text().left(caret.positionInBlock());
    const qsizetype prefix = kind.kind == ListKind::Numbered ? NoteBodyFormat::numberedPrefixLength(before)
        : kind.kind == ListKind::Checkbox                    ? 0
                                                             : 1;
    // Before a bullet's or a quote's mark is where its text starts too: what is typed there goes into the text.
    if (before.size() < prefix)
        return true;
    return std::all_of(before.begin() + prefix, before.end(),
                       [](QChar c) { return c.isSpace() || c == ObjectCharacter; });
}

namespace {

// Where a bullet's or a quote's text begins in its line, after the drawn mark and the spaces beside it; none for
// any other line.
std::optional<int> markedItemTextStart(const QTextBlock &block)
{
    const int mark = ShownLine::of(block).markLength();
    return mark > 0 ? std::optional<int>(mark) : std::nullopt;
}

// Where a task's title begins, after its checkbox and the space beside it (a done task's title is struck through);
// none for any other line or a task without a title.
std::optional<int> titleStart(const QTextBlock &block)
{
    const ShownLine line = ShownLine::of(block);
    const int title = line.prefixLength();
    if (line.kind() != ShownLine::Kind::Task || title == 0 || title >= block.length() - 1)
        return std::nullopt;
    const QChar first = block.text().at(title);
    return first.isSpace() || first == ObjectCharacter ? std::nullopt : std::optional<int>(title);
}

// In a done task after its checkbox, where the typing format (typing: the caret's, or what it is turned into) is not
// struck through (beside the checkbox's space in an empty title, beside the pills): the format of the title text
// typed there, struck through and dimmed as the note reads a done title; none elsewhere.
std::optional<QTextCharFormat> doneTitleFormat(const QTextCursor &caret, QTextCharFormat typing)
{
    const QTextBlock block = caret.block();
    const ShownLine line = ShownLine::of(block);
    if (caret.hasSelection() || line.kind() != ShownLine::Kind::Task || line.prefixLength() == 0
        || caret.positionInBlock() == 0 || !NotesMarkdownWriter::checkboxIsChecked(block) || typing.fontStrikeOut())
        return std::nullopt;
    strikeAsDone(typing);
    return typing;
}

// On an empty line of text or in a task, a typing format with another font size than the body's, not a heading's or
// code's (the look of characters the line lost: a picture's "not found" text, a line a paste made and an undo
// emptied; the small space between a task's pills): what is put in there takes the body's font, as the note reads
// it, its bold and italic kept. None elsewhere.
std::optional<QTextCharFormat> bodyFontFormat(const QTextCursor &caret, const EditorFormats &formats)
{
    const QTextBlock block = caret.block();
    const ShownLine::Kind kind = ShownLine::of(block).kind();
    if (caret.hasSelection()
        || !((block.length() == 1 && kind == ShownLine::Kind::Body) || kind == ShownLine::Kind::Task))
        return std::nullopt;
    const QTextCharFormat current = EditorAttribute::typingFormat(caret.charFormat());
    // On an emptied line, a table's cell look (fixed pitch, a header's bold) is no code span's: the line's words are
    // body text.
    if (block.length() == 1 && current.fontFixedPitch() && !current.boolProperty(EditorAttribute::CodeSpan))
        return EditorAttribute::typingFormat(formats.body());
    if (current.boolProperty(EditorAttribute::HeadingMark) || EditorFormats::isCode(current)
        || current.intProperty(QTextFormat::FontPixelSize) == formats.body().intProperty(QTextFormat::FontPixelSize))
        return std::nullopt;
    QTextCharFormat typing = formats.withBodyFont(current);
    if (current.fontWeight() >= QFont::DemiBold)
        typing.setFontWeight(current.fontWeight());
    typing.setFontItalic(current.fontItalic());
    return typing;
}

} // namespace

void widenOverPrefixes(QTextCursor &selection)
{
    const QTextDocument *document = selection.document();
    int start = selection.selectionStart();
    int end = selection.selectionEnd();
    const QTextBlock first = document->findBlock(start);
    const QTextBlock last = document->findBlock(end);
    if (ShownLine::of(first).breaksNumber(start - first.position(),
                                          last == first ? end - first.position() : first.length()))
        start = first.position();
    // (Begun where a line begins, the selection leaves nothing of that line: the lower line takes its place whole,
    // its prefix still making it what it is.)
    if (const int prefix = ShownLine::of(last).prefixLength();
        last != first && end - last.position() < prefix && start > BodyLineMap::lineStart(first).position())
        end = last.position() + prefix;
    if (start == selection.selectionStart() && end == selection.selectionEnd())
        return;
    selection.setPosition(start);
    selection.setPosition(end, QTextCursor::KeepAnchor);
}

void widenOverLowerMark(QTextCursor &selection)
{
    const QTextDocument *document = selection.document();
    const int start = selection.selectionStart();
    const int end = selection.selectionEnd();
    const QTextBlock first = document->findBlock(start);
    const QTextBlock last = document->findBlock(end);
    const ShownLine lower = ShownLine::of(last);
    const bool marked = lower.kind() == ShownLine::Kind::Bullet || lower.kind() == ShownLine::Kind::Quote
        || lower.kind() == ShownLine::Kind::Task;
    if (!marked || last != first.next() || end != last.position() || start != EditorText::lineTextEnd(first)
        || start <= BodyLineMap::lineStart(first).position())
        return;
    selection.setPosition(start);
    selection.setPosition(end + lower.prefixLength(), QTextCursor::KeepAnchor);
}

bool moveToItemText(QTextCursor &caret)
{
    const QTextBlock block = caret.block();
    const std::optional<int> textStart = markedItemTextStart(block);
    if (caret.hasSelection() || !textStart || caret.positionInBlock() >= *textStart)
        return false;
    caret.setPosition(block.position() + *textStart);
    return true;
}

std::optional<QTextCharFormat> itemTextFormat(const QTextCursor &caret, const EditorFormats &formats)
{
    const QTextBlock block = caret.block();
    // At a heading's start, what is typed is the heading's text, not a line of text before it (a typing format
    // that came from another line: a Return that ended a list above, a Delete that joined an empty line to it).
    if (!caret.hasSelection() && caret.atBlockStart() && LineKinds::isHeading(block)
        && !caret.charFormat().boolProperty(EditorAttribute::HeadingMark))
        return headingTextFormat(block);
    std::optional<int> textStart = markedItemTextStart(block);
    if (!textStart)
        textStart = titleStart(block);
    if (caret.hasSelection() || !textStart || caret.positionInBlock() != *textStart) {
        const std::optional<QTextCharFormat> bodyFont = bodyFontFormat(caret, formats);
        const std::optional<QTextCharFormat> done =
            doneTitleFormat(caret, bodyFont.value_or(EditorAttribute::typingFormat(caret.charFormat())));
        return done ? done : bodyFont;
    }
    if (*textStart >= block.length() - 1) {
        if (ShownLine::of(block).kind() != ShownLine::Kind::Quote)
            return std::nullopt;
        // A quote without words: what is typed after its mark takes the look of a quote's words, not the mark's.
        QTextCharFormat words = EditorAttribute::typingFormat(caret.charFormat());
        lookAsQuoteWords(words);
        return words;
    }
    QTextCursor first(block);
    first.setPosition(block.position() + *textStart + 1);
    return first.charFormat();
}

std::optional<QTextCharFormat> doneTitleFormatOver(const QTextCursor &selection)
{
    if (!selection.hasSelection())
        return std::nullopt;
    QTextCursor start(selection.document());
    start.setPosition(selection.selectionStart());
    if (start.block() != selection.document()->findBlock(selection.selectionEnd()))
        return std::nullopt;
    return doneTitleFormat(start, EditorAttribute::typingFormat(selection.charFormat()));
}

namespace {

// Whether the caret stands where a line's words begin: at the line's start, after a list item's mark or a task's box.
bool atWordsStart(const QTextCursor &caret)
{
    if (caret.hasSelection())
        return false;
    if (caret.atBlockStart())
        return true;
    std::optional<int> start = markedItemTextStart(caret.block());
    if (!start)
        start = titleStart(caret.block());
    return start && caret.positionInBlock() == *start;
}

// Whether white space is typed at the end of the link the typing format holds: no character of the same link after
// the caret.
bool spaceAtLinkEnd(const QTextCursor &caret, const QTextCharFormat &typing, QStringView typed)
{
    if (typed.isEmpty() || !typed.front().isSpace() || caret.hasSelection())
        return false;
    const QTextCharFormat next = EditorText::charFormatAt(caret.block(), caret.position());
    return caret.atBlockEnd() || !next.isAnchor() || next.anchorHref() != typing.anchorHref();
}

} // namespace

QTextCharFormat typingFormatAt(const QTextCursor &caret, const EditorFormats &formats, QStringView typed)
{
    // Words typed right after a rule's drawing or a picture, a file or a video go on a line of their own below it:
    // body text, none of the drawing's or the card's look (its size).
    if (const QTextCharFormat before = caret.charFormat();
        !caret.hasSelection() && (before.boolProperty(EditorAttribute::RuleDrawing) || MediaLines::markerOf(before)))
        return EditorAttribute::typingFormat(formats.body());
    QTextCharFormat typing = EditorAttribute::typingFormat(itemTextFormat(caret, formats).value_or(caret.charFormat()));
    // Words that begin with a link: what is typed before them goes before the link, not into it (a list's or a
    // task's Markdown typed there makes the line an item, as on any line). A heading's start keeps its own rule.
    // Words typed after a link, a space first, stay outside it.
    if (typing.isAnchor()
        && ((atWordsStart(caret) && !LineKinds::isHeading(caret.block())) || spaceAtLinkEnd(caret, typing, typed)))
        EditorFormats::dropLink(typing, EditorFormats::LinkLook::Dropped);
    return typing;
}

void keepWordsAsText(const QTextBlock &block)
{
    const QString written = NotesMarkdownWriter::markdownLine(block);
    const NoteBodyFormat::LineKind kind = NoteBodyFormat::lineKind(written);
    if (kind == NoteBodyFormat::LineKind::Numbered) {
        // The number is the line's text: its "." says so.
        const int dot = block.position() + int(NoteBodyFormat::numberedPrefixLength(block.text())) - 2;
        if (dot < block.position())
            return;
        QTextCursor number(block);
        number.setPosition(dot);
        number.setPosition(dot + 1, QTextCursor::KeepAnchor);
        QTextCharFormat text;
        text.setProperty(EditorAttribute::NumberAsText, true);
        number.mergeCharFormat(text);
        return;
    }
    // A row of tabs reads as a table's row whatever its marks: escapes would only show in its cells.
    if ((kind == NoteBodyFormat::LineKind::Text
         && (!NoteBodyFormat::readsAsTableLine(written) || NoteBodyFormat::isTabRow(written)))
        || block.blockFormat().boolProperty(EditorAttribute::EscapedMarks))
        return;
    QTextBlockFormat escaped;
    escaped.setProperty(EditorAttribute::EscapedMarks, true);
    QTextCursor(block).mergeBlockFormat(escaped);
}

void setBodyLineFormat(QTextCursor &line, const EditorFormats &formats)
{
    QTextBlockFormat body = formats.bodyBlock();
    if (line.blockFormat().boolProperty(EditorAttribute::EscapedMarks))
        body.setProperty(EditorAttribute::EscapedMarks, true);
    line.setBlockFormat(body);
}

bool takeItemMark(QTextDocument *document, const QTextBlock &block, const EditorFormats &formats)
{
    const ShownLine line = ShownLine::of(block);
    if (line.markLength() == 0 && line.kind() != ShownLine::Kind::Numbered)
        return false;
    const EditBlock step(document, block.position());
    QTextCursor cursor(document);
    cursor.setPosition(block.position());
    if (line.kind() != ShownLine::Kind::Quote) {
        cursor.setPosition(block.position() + line.prefixLength(), QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
        setBodyLineFormat(cursor, formats);
        keepWordsAsText(cursor.block());
        return true;
    }
    // A quote's words are read again as a line of text from what the note stores of them: its look (italic, dimmed)
    // is the quote's drawing, which the words do not keep.
    const QString written = NotesMarkdownWriter::markdownLine(block);
    const QString words = written.startsWith(u'>') ? written.mid(2) : written;
    NotesMarkdownReader::Context context;
    context.baseFontSize = formats.fontSize();
    context.resolveMedia = false;
    const StyledLine read = NotesMarkdownReader(context).textLine(words);
    // Only the mark goes and the characters the reading changes (escapes, stand-ins): the words take the look of
    // their reading in place, so the document's cursors among them (the caret) keep their places.
    cursor.setPosition(block.position() + line.prefixLength(), QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    setBodyLineFormat(cursor, formats);
    cursor.setBlockCharFormat(formats.body());
    RunsInPlace::write(document, block.position(), EditorText::lineTextEnd(block), read.runs);
    keepWordsAsText(cursor.block());
    return true;
}

namespace {

// Whether the character a plain key deletes at the caret is a part of a numbered item's number that leaves it none.
bool keyBreaksNumber(const QTextCursor &caret, const ShownLine &line, bool backward)
{
    if (line.kind() != ShownLine::Kind::Numbered)
        return false;
    QTextCursor key = caret;
    key.movePosition(backward ? QTextCursor::PreviousCharacter : QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
    const int start = line.block().position();
    return key.hasSelection() && key.selectionStart() >= start
        && line.breaksNumber(key.selectionStart() - start, key.selectionEnd() - start);
}

} // namespace

bool takeMarkOfKey(QTextCursor &caret, bool backward, const EditorFormats &formats)
{
    if (const std::optional<QTextBlock> beyond = LineBreakEditing::markedItemBeyondBreak(caret, backward)) {
        // The caret stays where the key found it, at the item's start or the end of the line above.
        const int at = caret.position();
        const EditBlock step(caret);
        takeItemMark(caret.document(), *beyond, formats);
        caret.setPosition(at);
        return true;
    }
    if (caret.hasSelection())
        return false;
    const QTextBlock block = caret.block();
    const ShownLine line = ShownLine::of(block);
    const int mark = line.markLength();
    const int at = caret.positionInBlock();
    if (mark > 0 ? backward ? at < 1 || at > mark : at >= mark : !keyBreaksNumber(caret, line, backward))
        return false;
    const EditBlock step(caret);
    takeItemMark(caret.document(), block, formats);
    caret.setPosition(block.position());
    repairLineStyle(caret, block.position(), formats);
    return true;
}

} // namespace ListEditing
