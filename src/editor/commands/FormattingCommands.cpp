#include "FormattingCommands.h"

#include "editor/CheckboxAttachment.h"
#include "editor/EditBlock.h"
#include "editor/EditorAttributes.h"
#include "editor/EditorFormats.h"
#include "editor/EditorStyle.h"
#include "editor/EditorText.h"
#include "editor/InlineMarkup.h"
#include "editor/LineKinds.h"
#include "editor/LinesAsStored.h"
#include "editor/LongLineSlices.h"
#include "editor/NoteBodyFormat.h"
#include "editor/NotesMarkdownReader.h"
#include "editor/NotesMarkdownWriter.h"
#include "editor/PasteInParts.h"
#include "editor/RunsInPlace.h"
#include "editor/ShownLine.h"
#include "editor/TextStandIns.h"
#include "editor/commands/ListEditing.h"
#include "editor/commands/TaskPills.h"

#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>
#include <functional>
#include <memory>

namespace FormattingCommands {

namespace {

using EditorText::ObjectCharacter;
using EditorText::Range;

// A line shown as it stands is written as its characters, a table's cells as their text, a rule or a picture's line
// as what it draws: they keep no style.
bool takesStyles(const QTextBlock &block)
{
    return ShownLine::of(block).takesCharacterStyles();
}

// Where the line's own characters begin: after a bullet's drawn mark, which takes no style.
int textStart(const QTextBlock &block)
{
    return block.position() + ShownLine::of(block).markLength();
}

// The stretches of [from, to) in lines that take styles, neighbours joined.
QList<Range> styledStretches(const QTextDocument *document, int from, int to)
{
    QList<Range> stretches;
    for (QTextBlock block = document->findBlock(from); block.isValid() && block.position() < to; block = block.next()) {
        if (!takesStyles(block))
            continue;
        const int start = qMax(from, textStart(block));
        const int end = qMin(to, block.position() + block.length());
        if (start >= end)
            continue;
        if (!stretches.isEmpty() && stretches.last().end() == start)
            stretches.last().length = end - stretches.last().position;
        else
            stretches.append({start, end - start});
    }
    return stretches;
}

QList<Range> selectedStretches(const QTextCursor &caret)
{
    return styledStretches(caret.document(), caret.selectionStart(), caret.selectionEnd());
}

// What a run shows of the styles the note keeps: each of its characters but white space (a stand-in as the
// character it stands for), with its bold, italic, strikethrough and code; nothing for an object.
void appendKeptStyles(QString &shown, QStringView text, const QTextCharFormat &format)
{
    if (format.objectType() != 0)
        return;
    const bool code = EditorFormats::isCode(format);
    const QChar styles(u'a' + (format.fontWeight() >= QFont::DemiBold ? 1 : 0) + (format.fontItalic() ? 2 : 0)
                       + (format.fontStrikeOut() ? 4 : 0) + (code ? 8 : 0));
    const QString characters =
        format.boolProperty(EditorAttribute::StandIn) ? TextStandIns::restored(text) : text.toString();
    for (const QChar c : characters) {
        if (!c.isSpace() && c != ObjectCharacter) {
            shown += c;
            shown += styles;
        }
    }
}

// Whether the note keeps the styles that the lines of [from, to] show: written and read again, they show the
// same characters in the same styles.
bool keepsShownStyles(const QTextDocument *document, int from, int to)
{
    const QTextBlock first = document->findBlock(from);
    const QTextBlock last = document->findBlock(to);
    QString shown;
    for (QTextBlock block = first; block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it)
            appendKeptStyles(shown, it.fragment().text(), it.fragment().charFormat());
        if (block == last)
            break;
    }
    NotesMarkdownReader::Context context;
    context.resolveMedia = false;
    QString read;
    for (const StyledLine &line :
         NotesMarkdownReader(context).styledLines(NotesMarkdownWriter::markdown(first, last))) {
        for (const StyledRun &run : line.runs)
            appendKeptStyles(read, run.text, run.format);
    }
    return shown == read;
}

// Whether a style change over the selection shows what the note keeps on every selected line that takes styles
// and showed it before (a line that showed otherwise before stays as it was judged). Over text with markup
// characters ("a * b", "a**b"), or styles the note does not keep together (a strikethrough over bold or italic
// text, bold over part of an italic run), the note may not keep a style as shown: the change is tried on a copy
// of the text first (over as much text as a line upkeep reads again, LinesAsStored). Each line is judged alone,
// so that a table, a line shown as it stands or a line shown otherwise in the selection does not let the change
// through on the others.
bool keptWhenApplied(const QTextCursor &caret, const std::function<void(QTextDocument *)> &change)
{
    const int from = caret.selectionStart();
    const int to = caret.selectionEnd();
    if (to - from > PasteInParts::FirstCharacters)
        return true;
    const QTextDocument *document = caret.document();
    QList<int> keptLines;
    const QTextBlock last = document->findBlock(to);
    for (QTextBlock block = document->findBlock(from); block.isValid(); block = block.next()) {
        if (takesStyles(block) && keepsShownStyles(document, block.position(), block.position()))
            keptLines.append(block.blockNumber());
        if (block == last)
            break;
    }
    if (keptLines.isEmpty())
        return true;
    const std::unique_ptr<QTextDocument> trial(document->clone());
    change(trial.get());
    return std::all_of(keptLines.cbegin(), keptLines.cend(), [&](int number) {
        const int at = trial->findBlockByNumber(number).position();
        return keepsShownStyles(trial.get(), at, at);
    });
}

// Whether the note keeps a character without bold, italic or strikethrough: a code span's, a link's, an object, a
// heading's words (in their level's font).
bool keepsNoStyle(const QTextCharFormat &format)
{
    return EditorFormats::isCode(format) || (format.isAnchor() && !format.anchorHref().isEmpty())
        || format.objectType() != QTextFormat::NoObject || format.boolProperty(EditorAttribute::HeadingMark);
}

// Whether a character stands in for a line break of the line's text: white space that an emphasis does not begin or
// end with, which the note writes without bold, italic or strikethrough, and which takes none of them so.
bool standsInForBreak(const QTextCharFormat &format)
{
    return format.boolProperty(EditorAttribute::StandIn);
}

QFont fontOf(const QTextCharFormat &format, const EditorFormats &formats)
{
    QFont font = formats.body().font();
    if (format.hasProperty(QTextFormat::FontFamilies))
        font.setFamilies(format.fontFamilies().toStringList());
    const int pixels = format.intProperty(QTextFormat::FontPixelSize);
    if (pixels > 0)
        font.setPixelSize(pixels);
    if (format.hasProperty(QTextFormat::FontWeight))
        font.setWeight(QFont::Weight(format.fontWeight()));
    font.setItalic(format.fontItalic());
    font.setFixedPitch(format.fontFixedPitch());
    return font;
}

// The note keeps a strikethrough alone: not over bold or italic text, nor bold or italic over struck text (a done
// task's strikethrough aside, which is its checkbox's).
bool hasOwnStrike(const QTextCharFormat &format)
{
    return format.fontStrikeOut() && !format.boolProperty(EditorAttribute::DoneStrike);
}

bool isBoldOrItalic(const QTextCharFormat &format)
{
    return format.fontWeight() >= QFont::DemiBold || format.fontItalic();
}

// Whether the note keeps the typing format's styles together: no bold italic (a quote's words are italic), no bold
// or italic over its own strikethrough.
bool keptTogether(const QTextCharFormat &format)
{
    return !(format.fontWeight() >= QFont::DemiBold && format.fontItalic())
        && !(hasOwnStrike(format) && isBoldOrItalic(format));
}

// The first character of the stretches that takes bold and italic; the first character where none does.
int firstTakingTrait(const QTextDocument *document, const QList<Range> &stretches)
{
    for (const Range &stretch : stretches) {
        for (int at = stretch.position; at < stretch.end(); ++at) {
            if (!document->characterAt(at).isSpace() && !keepsNoStyle(EditorText::charFormatAt(document, at)))
                return at;
        }
    }
    return stretches.first().position;
}

bool hasTrait(const QTextCharFormat &format, bool bold)
{
    return bold ? format.fontWeight() >= QFont::DemiBold : format.fontItalic();
}

// Whether the character of the line nearest to at in the direction step (-1 or 1) that is not a code span's has the
// trait: a run of bold or italic goes on over a code span, which takes no style of its own.
bool traitGoesOn(const QTextDocument *document, int at, int step, bool bold)
{
    const QTextBlock block = document->findBlock(at);
    const int lineEnd = EditorText::lineTextEnd(block);
    for (int next = at + step; next >= block.position() && next < lineEnd; next += step) {
        const QTextCharFormat format = EditorText::charFormatAt(document, next);
        if (!EditorFormats::isCode(format))
            return hasTrait(format, bold);
    }
    return false;
}

// A carriage return in the text (held as its stand-in) at the edge of a bold or italic run is written outside the
// run's marks, and read so: it has the trait only between two characters of its line that have it, code spans
// between them aside.
void keepSpaceStandInsOutsideRuns(QTextDocument *document, const Range &stretch, bool bold)
{
    for (int at = stretch.position; at < stretch.end(); ++at) {
        const QTextCharFormat format = EditorText::charFormatAt(document, at);
        if (!format.boolProperty(EditorAttribute::StandIn)
            || !TextStandIns::restored(QString(document->characterAt(at))).front().isSpace())
            continue;
        const bool inside = traitGoesOn(document, at, -1, bold) && traitGoesOn(document, at, 1, bold);
        if (hasTrait(format, bold) == inside)
            continue;
        EditorText::changeFormats(document, at, at + 1, [&](QTextCharFormat &standIn) {
            if (bold)
                standIn.setFontWeight(inside ? QFont::Bold : QFont::Normal);
            else
                standIn.setFontItalic(inside);
        });
    }
}

// Whether bold (or italic) set over the stretches would make a character bold italic, which the note keeps on no
// line: a character it changes has the other trait already. (A line that takes its styles as the note reads them is
// judged by keptWhenApplied too; this holds on every line, a table's row typed by hand and a long stretch among them.)
bool givesBoldItalic(const QTextDocument *document, const QList<Range> &stretches, bool bold)
{
    for (const Range &stretch : stretches) {
        for (QTextBlock block = document->findBlock(stretch.position);
             block.isValid() && block.position() < stretch.end(); block = block.next()) {
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                const QTextFragment fragment = it.fragment();
                if (fragment.position() + fragment.length() <= stretch.position || fragment.position() >= stretch.end())
                    continue;
                const QTextCharFormat format = fragment.charFormat();
                if (!keepsNoStyle(format) && !hasOwnStrike(format) && !standsInForBreak(format)
                    && hasTrait(format, !bold))
                    return true;
            }
        }
    }
    return false;
}

// The bold and italic toggles: the reference font (the first selected
// character that takes styles, or the one before the caret) with its trait
// toggled, over the selected stretches or as the typing font.
void toggleTrait(QTextCursor &caret, const EditorFormats &formats, bool bold)
{
    if (!canStyleCharacters(caret))
        return;
    const QList<Range> stretches = caret.hasSelection() ? selectedStretches(caret) : QList<Range>();
    int index = caret.hasSelection() ? firstTakingTrait(caret.document(), stretches) : caret.position() - 1;
    if (index < 1)
        index = 0;
    QFont font = currentFont(caret, index, formats);
    if (bold)
        font.setWeight(font.weight() >= QFont::Bold ? QFont::Normal : QFont::Bold);
    else
        font.setItalic(!font.italic());
    if (!caret.hasSelection()) {
        QTextCharFormat typing = caret.charFormat();
        if (keepsNoStyle(typing))
            return;
        EditorStyle::setFont(typing, font);
        // A trait the note would not keep beside the others is not turned on, as over a selection.
        if (hasTrait(typing, bold) && !keptTogether(typing))
            return;
        caret.setCharFormat(typing);
        return;
    }
    // A trait the note would not keep beside the others is not turned on.
    if ((bold ? font.weight() >= QFont::Bold : font.italic()) && givesBoldItalic(caret.document(), stretches, bold))
        return;
    // Each character keeps its own font but for the trait; what keeps no style stays as it is, a line break's
    // stand-in without the trait.
    const auto apply = [&](QTextDocument *document) {
        for (const Range &stretch : stretches) {
            EditorText::changeFormats(document, stretch.position, stretch.end(), [&](QTextCharFormat &format) {
                if (keepsNoStyle(format) || hasOwnStrike(format))
                    return;
                if (standsInForBreak(format)) {
                    if (bold)
                        format.setFontWeight(QFont::Normal);
                    else
                        format.setFontItalic(false);
                    return;
                }
                if (bold)
                    format.setFontWeight(font.weight());
                else
                    format.setFontItalic(font.italic());
            });
        }
        for (const Range &stretch : stretches)
            keepSpaceStandInsOutsideRuns(document, stretch, bold);
    };
    if (!keptWhenApplied(caret, apply))
        return;
    const EditBlock step(caret);
    apply(caret.document());
}

// Underline or strikethrough: present (any style) or not, set as a single line, or taken away.
struct LineAttribute
{
    bool (*isSet)(const QTextCharFormat &);
    void (*set)(QTextCharFormat &, bool);
};

const LineAttribute underline{[](const QTextCharFormat &f) { return f.fontUnderline(); },
                              [](QTextCharFormat &f, bool on) {
                                  if (on) {
                                      f.setUnderlineStyle(QTextCharFormat::SingleUnderline);
                                  } else {
                                      f.clearProperty(QTextFormat::TextUnderlineStyle);
                                      f.clearProperty(QTextFormat::FontUnderline);
                                  }
                              }};
// A strikethrough set or taken away by the user is the text's own, whether or not its task is done.
const LineAttribute strikethrough{[](const QTextCharFormat &f) { return f.fontStrikeOut(); },
                                  [](QTextCharFormat &f, bool on) {
                                      if (on)
                                          f.setFontStrikeOut(true);
                                      else
                                          f.clearProperty(QTextFormat::FontStrikeOut);
                                      f.clearProperty(EditorAttribute::DoneStrike);
                                  }};

void toggleLine(QTextCursor &caret, const LineAttribute &attribute)
{
    if (!canStyleCharacters(caret))
        return;
    QTextDocument *document = caret.document();
    if (!caret.hasSelection()) {
        // The typing font of a code span or a link (at its edge too) keeps no style, as its characters do.
        QTextCharFormat typing = caret.charFormat();
        if (keepsNoStyle(typing))
            return;
        attribute.set(typing, !attribute.isSet(typing));
        if (&attribute == &strikethrough && attribute.isSet(typing) && !keptTogether(typing))
            return;
        caret.setCharFormat(typing);
        return;
    }
    const QList<Range> stretches = selectedStretches(caret);
    const bool on = !attribute.isSet(EditorText::charFormatAt(document, stretches.first().position));
    const auto apply = [&](QTextDocument *changed) {
        for (const Range &stretch : stretches) {
            EditorText::changeFormats(changed, stretch.position, stretch.end(), [&](QTextCharFormat &format) {
                if (&attribute == &strikethrough && standsInForBreak(format)) {
                    if (hasOwnStrike(format))
                        attribute.set(format, false);
                } else if (!keepsNoStyle(format) && (&attribute != &strikethrough || !isBoldOrItalic(format)))
                    attribute.set(format, on);
            });
        }
    };
    // The note keeps no underline: only a strikethrough is tried first.
    if (&attribute == &strikethrough && !keptWhenApplied(caret, apply))
        return;
    const EditBlock step(caret);
    apply(document);
}

// The lines a line command acts on: those the selection touches, but for a line where a selection of other
// characters ends at its very start (a line selected whole, by a triple-click, ends there), which the user did not
// select. A caret alone at a line's start acts on its line.
QList<Range> selectedLines(const QTextCursor &caret)
{
    const int start = caret.selectionStart();
    int end = caret.selectionEnd();
    if (end > start && caret.document()->findBlock(end).position() == end)
        --end;
    return ListEditing::lineRanges(caret.document(), start, end - start);
}

// The line at index (in the text as it is now) as shown.
ShownLine shownLineAt(const QTextDocument *document, int index)
{
    return ShownLine::of(document->findBlock(index));
}

// The font change over the whole selected lines that take it, line breaks included. marks: where given, a bullet's
// or a quote's drawn mark is taken first (a heading has none), the line keeping its words.
void setLineFonts(QTextCursor &caret, bool (*takes)(const ShownLine &),
                  const std::function<void(QTextCharFormat &)> &change, const EditorFormats *marks = nullptr)
{
    QTextDocument *document = caret.document();
    EditBlock step(caret);
    int shift = 0;
    bool changed = false;
    for (const Range &selected : selectedLines(caret)) {
        Range line{selected.position + shift, selected.length};
        const ShownLine shown = shownLineAt(document, line.position);
        if (!takes(shown))
            continue;
        // A caret at the line's start, where the first change begins, is where undo puts it back.
        if (!std::exchange(changed, true))
            step.keepPlaceBefore(line.position);
        if (marks && shown.markLength() > 0) {
            const int before = EditorText::length(document);
            ListEditing::takeItemMark(document, shown.block(), *marks);
            const int taken = before - EditorText::length(document);
            shift -= taken;
            line.length -= taken;
        }
        EditorText::changeFormats(document, line.position, line.end(), change);
        QTextCursor block(document->findBlock(line.position));
        QTextCharFormat blockChars = block.blockCharFormat();
        change(blockChars);
        block.setBlockCharFormat(blockChars);
    }
}

QString lineText(const QTextDocument *document, int index)
{
    const QTextBlock block = document->findBlock(index);
    return block.text().mid(index - block.position());
}

int numberPrefixLength(const QTextDocument *document, int index)
{
    // A number on a line of another kind (a heading's, one typed in a style) is the line's text.
    if (index >= EditorText::length(document) || shownLineAt(document, index).kind() != ShownLine::Kind::Numbered)
        return 0;
    // Digits of any script, as the note's numbered lines and list editing read them.
    return int(NoteBodyFormat::numberedPrefixLength(lineText(document, index)));
}

void removeAt(QTextDocument *document, int index, int count)
{
    QTextCursor cut(document);
    cut.setPosition(index);
    cut.setPosition(index + count, QTextCursor::KeepAnchor);
    cut.removeSelectedText();
}

bool isPill(const QTextDocument *document, int at)
{
    if (document->characterAt(at) != ObjectCharacter)
        return false;
    const int type = EditorText::charFormatAt(document, at).objectType();
    return type == EditorAttribute::PriorityPillObject || type == EditorAttribute::DatePillObject;
}

bool holdsPillValue(const QTextDocument *document, int at)
{
    const QTextCharFormat format = EditorText::charFormatAt(document, at);
    if (format.objectType() == EditorAttribute::PriorityPillObject)
        return format.stringProperty(EditorAttribute::TaskPriority) != u"none";
    return format.stringProperty(EditorAttribute::TaskDueDate) != EditorAttribute::NoDueDate;
}

// Whether the character at a position is a space that stands between a task's title and its pills: a space of a
// link's text or of a code span is the title's text, which the note writes.
bool isSpaceBesidePills(const QTextDocument *document, int at)
{
    if (!document->characterAt(at).isSpace())
        return false;
    const QTextCharFormat format = EditorText::charFormatAt(document, at);
    return !format.isAnchor() && !format.boolProperty(EditorAttribute::CodeSpan);
}

// Removes the pills between from and to that hold no value, each with the spaces around it: what stands after
// them (a line joined to the task's end, words typed between its pills) stays, one space apart from the title.
void removeEmptyPills(QTextDocument *document, int from, int to, const EditorFormats &formats)
{
    const auto isSpace = [document](int at) { return isSpaceBesidePills(document, at); };
    const auto goes = [&](int at) { return isPill(document, at) && !holdsPillValue(document, at); };
    for (int at = to - 1; at >= from; --at) {
        if (!goes(at))
            continue;
        int start = at;
        int end = at + 1;
        while (start > from && (isSpace(start - 1) || goes(start - 1)))
            --start;
        while (end < to && (isSpace(end) || goes(end)))
            ++end;
        QTextCursor run(document);
        run.setPosition(start);
        run.setPosition(end, QTextCursor::KeepAnchor);
        if (start > from && end < to) {
            run.insertText(QStringLiteral(" "), formats.body());
            to -= end - start - 1;
        } else {
            run.removeSelectedText();
            to -= end - start;
        }
        at = start;
    }
}

// The marker a pill that holds a value stands for.
QString markerOf(const QTextCharFormat &pill)
{
    if (pill.objectType() == EditorAttribute::PriorityPillObject)
        return "@p(" + pill.stringProperty(EditorAttribute::TaskPriority) + u')';
    return "@due(" + pill.stringProperty(EditorAttribute::TaskDueDate) + u')';
}

// The pills between from and to written as their markers' text, the spaces beside them the body's: a line that is
// no task shows its priority and due date as the note stores them there.
void writePillsAsMarkers(QTextDocument *document, int from, int to, const EditorFormats &formats)
{
    for (int at = to - 1; at >= from; --at) {
        if (!isPill(document, at))
            continue;
        const QString marker = markerOf(EditorText::charFormatAt(document, at));
        QTextCursor pill(document);
        pill.setPosition(at);
        pill.setPosition(at + 1, QTextCursor::KeepAnchor);
        pill.insertText(marker, formats.body());
        for (const int beside : {at + int(marker.size()), at - 1}) {
            if (beside >= from && document->characterAt(beside).isSpace())
                EditorText::changeFormats(document, beside, beside + 1,
                                          [&](QTextCharFormat &space) { space = formats.body(); });
        }
    }
}

// The checkbox at index taken away with its space and the checked styling of its text (text struck through of its
// own keeps its strikethrough), and the line's pills that hold no value: the line keeps its task's priority and due
// date, as their markers' text.
void takeCheckbox(QTextDocument *document, int index, const EditorFormats &formats)
{
    const EditBlock step(document, index);
    const QTextBlock block = document->findBlock(index);
    // The checkbox's space goes with it, where the line still holds one: a Backspace after the checkbox may have
    // taken it, and the title's first character is no space of the checkbox's.
    const QChar afterBox = document->characterAt(index + 1);
    const int boxLength = LineKinds::checkboxLength(afterBox);
    removeEmptyPills(document, index + boxLength, EditorText::lineTextEnd(block), formats);
    writePillsAsMarkers(document, index + boxLength, EditorText::lineTextEnd(block), formats);
    // A task without a title: its markers begin the line.
    int spaces = 0;
    while (index + boxLength + spaces < EditorText::lineTextEnd(block)
           && isSpaceBesidePills(document, index + boxLength + spaces))
        ++spaces;
    removeAt(document, index + boxLength, spaces);
    removeAt(document, index, boxLength);
    const int end = EditorText::lineTextEnd(document->findBlock(index));
    if (index < end) {
        EditorText::changeFormats(document, index, end, [&](QTextCharFormat &text) {
            if (text.objectType() != QTextFormat::NoObject)
                return;
            if (!hasOwnStrike(text)) {
                text.setFontStrikeOut(false);
                text.clearProperty(EditorAttribute::DoneStrike);
            }
            EditorFormats::setDefaultColor(text);
        });
    }
    QTextCursor line(document->findBlock(index));
    ListEditing::setBodyLineFormat(line, formats);
    ListEditing::keepWordsAsText(line.block());
}

std::function<void(QTextCharFormat &)> headingLook(const QFont &font, bool heading);

// While it lives, what a command puts in at the caret's place (a task's pills written back as their markers after
// its title's words) goes after the caret, which stays beside the words it stood after.
class CaretBeforeInsertions
{
public:
    explicit CaretBeforeInsertions(QTextCursor &caret)
        : m_caret(caret), m_kept(caret.keepPositionOnInsert()), m_selects(caret.hasSelection())
    {
        m_caret.setKeepPositionOnInsert(true);
    }
    ~CaretBeforeInsertions()
    {
        m_caret.setKeepPositionOnInsert(m_kept);
        // Qt keeps the position alone: the anchor went on past what was put in, which a caret without a selection
        // would now select.
        if (!m_selects)
            m_caret.setPosition(m_caret.position());
    }
    CaretBeforeInsertions(const CaretBeforeInsertions &) = delete;
    CaretBeforeInsertions &operator=(const CaretBeforeInsertions &) = delete;

private:
    QTextCursor &m_caret;
    bool m_kept;
    bool m_selects;
};

// Markup typed as text inside a style ("[tea](https://e.org/x)" typed in bold words, "*van*" in a heading), which the
// style kept text: the body font drops the style, not the words, so the line keeps its marks as text where its
// Markdown would read as other words (a link taking its address off the screen, stars becoming italics).
void keepTypedMarkupAsText(const QTextBlock &line, const EditorFormats &formats)
{
    NotesMarkdownReader::Context context;
    context.baseFontSize = formats.fontSize();
    context.resolveMedia = false;
    const int end = EditorText::lineTextEnd(line);
    if (LinesAsStored::readLines(NotesMarkdownWriter::markdownLine(line), context)
        == LinesAsStored::shownLines(line.document(), line.position(), end))
        return;
    QTextBlockFormat escaped;
    escaped.setProperty(EditorAttribute::EscapedMarks, true);
    QTextCursor(line).mergeBlockFormat(escaped);
}

// What a line's Markdown marks were before its other prefix went. A heading's and a quote's words keep no italics:
// stars typed round a word there are text.
struct MarksBefore
{
    bool typedAsText = false; // the line was a heading or a quote
    bool escaped = false;     // the line was read with escaped marks (EditorAttribute::EscapedMarks)
    // Whether the list line keeps its marks as text (keepTypedMarkupAsText).
    bool keptAsText() const { return typedAsText || escaped; }
};

// Removes whatever other list prefix the line at index has (a task's checkbox, its valued pills staying; a
// bullet's or a quote's drawn mark; a number), adjusting shift. A heading made a list item is no heading: its words
// take the body's look, and so does what is typed on it (an emptied heading's line too), once its mark is gone.
// What the line's marks were: a heading's or a quote's Markdown typed as text, and escaped marks, stay text on the
// list line (keepTypedMarkupAsText).
MarksBefore removeOtherPrefix(QTextCursor &caret, int index, int &shift, bool keepBullet, bool keepNumber,
                              const EditorFormats &formats)
{
    QTextDocument *document = caret.document();
    const CaretBeforeInsertions kept(caret);
    const ShownLine shown = shownLineAt(document, index);
    const bool heading = shown.kind() == ShownLine::Kind::Heading
        || shown.block().charFormat().boolProperty(EditorAttribute::HeadingMark);
    const MarksBefore marks{heading || shown.kind() == ShownLine::Kind::Quote,
                            shown.block().blockFormat().boolProperty(EditorAttribute::EscapedMarks)};
    if (heading) {
        const auto look = headingLook(formats.body().font(), false);
        EditorText::changeFormats(document, shown.block().position(), EditorText::lineTextEnd(shown.block()), look);
        QTextCursor line(shown.block());
        QTextCharFormat lineChars = line.blockCharFormat();
        look(lineChars);
        line.setBlockCharFormat(lineChars);
    }
    const int before = EditorText::length(document);
    if (ListEditing::lineHasCheckbox(document, index))
        takeCheckbox(document, index, formats);
    else if (shown.kind() == ShownLine::Kind::Quote || (!keepBullet && shown.kind() == ShownLine::Kind::Bullet))
        ListEditing::takeItemMark(document, shown.block(), formats);
    else if (!keepNumber && shown.kind() == ShownLine::Kind::Numbered)
        removeAt(document, index, shown.prefixLength());
    shift -= before - EditorText::length(document);
    return marks;
}

// Whether a list command changes the line at index.
bool takesListPrefix(const QTextDocument *document, int index)
{
    return shownLineAt(document, index).takesListPrefix();
}

// A task's priority and due date are its pills, which take no looks: a marker among bold, italic or struck words is
// read as the plain marker it shows, so that the looks' marks round it ("**" and "**") are not left in the task's
// title as text. A marker in code is the code's text; a link keeps its characters, whose address is words of the
// note.
void plainMarkers(QTextDocument *document, const QTextBlock &line)
{
    for (const auto &[from, to] : NoteBodyFormat::markerRanges(line.text())) {
        EditorText::changeFormats(document, line.position() + int(from), line.position() + int(to),
                                  [](QTextCharFormat &format) {
                                      if (EditorFormats::isCode(format) || format.isAnchor())
                                          return;
                                      format.setFontWeight(QFont::Normal);
                                      format.setFontItalic(false);
                                      format.setFontStrikeOut(false);
                                      format.setFontUnderline(false);
                                  });
    }
}

// A line about to become a task, its other prefix gone, made ready for its box: the Markdown of its words as the
// task's title. The escapes that would keep the words a line of text without a prefix (a tab's line read as a
// table's row, "# tea" as a heading: ListEditing::keepWordsAsText) are no title's: the box makes the line a task, and
// its first mark, a code span's backtick or a bold's star, stays markup. Those the line had before (escaped: its
// marks are text) stay.
QString readyAsTitle(const QTextBlock &line, bool escaped)
{
    if (!escaped && line.blockFormat().boolProperty(EditorAttribute::EscapedMarks)) {
        QTextBlockFormat format = line.blockFormat();
        format.clearProperty(EditorAttribute::EscapedMarks);
        QTextCursor(line).setBlockFormat(format);
    }
    return NotesMarkdownWriter::markdownLine(line);
}

// A line made a task whose words hold a priority's or a due date's marker: the task as the note reads it, its
// markers its pills. title: the line's Markdown before it became a task. The
// change in the document's length. Only the characters the reading changes change (the markers that become pills,
// the pills put in after the title's words): the caret and the document's other cursors keep their places among the
// words, the caret before what goes in where it stands.
int readMarkersAsPills(QTextCursor &caret, int at, const QString &title, const EditorFormats &formats)
{
    if (NoteBodyFormat::markerRangesOutsideCode(title).isEmpty())
        return 0;
    QTextDocument *document = caret.document();
    NotesMarkdownReader::Context context;
    context.baseFontSize = formats.fontSize();
    context.resolveMedia = false;
    // The checkbox and its space stand on the line already.
    const QList<StyledRun> task = NotesMarkdownReader(context).checkboxLine(title, false).runs.sliced(2);
    const CaretBeforeInsertions kept(caret);
    return RunsInPlace::write(document, at + 2, EditorText::lineTextEnd(document->findBlock(at)), task);
}

} // namespace

bool canStyleCharacters(const QTextCursor &caret)
{
    if (!caret.hasSelection())
        return takesStyles(caret.block());
    const int from = caret.selectionStart();
    const int to = caret.selectionEnd();
    for (QTextBlock block = caret.document()->findBlock(from); block.isValid() && block.position() < to;
         block = block.next()) {
        // A character of the line's text, not only its line break.
        if (takesStyles(block) && qMax(from, textStart(block)) < qMin(to, EditorText::lineTextEnd(block)))
            return true;
    }
    return false;
}

bool canStyleLines(const QTextCursor &caret)
{
    const QList<Range> lines = selectedLines(caret);
    return std::ranges::any_of(
        lines, [&caret](const Range &line) { return takesListPrefix(caret.document(), line.position); });
}

QFont currentFont(const QTextCursor &caret, int index, const EditorFormats &formats)
{
    const QTextDocument *document = caret.document();
    if (index >= 0 && index < EditorText::length(document))
        return fontOf(EditorText::charFormatAt(document, index), formats);
    if (index >= 0)
        return fontOf(caret.charFormat(), formats);
    return formats.body().font();
}

void toggleBold(QTextCursor &caret, const EditorFormats &formats)
{
    toggleTrait(caret, formats, true);
}

void toggleItalic(QTextCursor &caret, const EditorFormats &formats)
{
    toggleTrait(caret, formats, false);
}

void toggleUnderline(QTextCursor &caret)
{
    toggleLine(caret, underline);
}

void toggleStrikethrough(QTextCursor &caret)
{
    toggleLine(caret, strikethrough);
}

namespace {

// A character's look in a heading (font, its mark) or in body text; objects keep theirs. A code span takes the
// heading's font in a heading, and the code font in body text.
std::function<void(QTextCharFormat &)> headingLook(const QFont &font, bool heading)
{
    return [font, heading](QTextCharFormat &format) {
        if (format.objectType() != QTextFormat::NoObject)
            return;
        const bool code = !heading && format.boolProperty(EditorAttribute::CodeSpan);
        EditorStyle::setFont(format, code ? EditorStyle::shared().monospacedFont(EditorFormats::CodeSpanSize) : font);
        // A heading keeps no strikethrough, as it keeps no bold or italic of its words.
        if (heading && format.fontStrikeOut()) {
            format.setFontStrikeOut(false);
            format.clearProperty(EditorAttribute::DoneStrike);
            EditorFormats::setDefaultColor(format);
        }
        if (heading)
            format.setProperty(EditorAttribute::HeadingMark, true);
        else
            format.clearProperty(EditorAttribute::HeadingMark);
    };
}

bool takesHeading(const ShownLine &line)
{
    return line.takesLineStyle();
}

// A heading's look over the characters it keeps: a heading keeps its links and code, and no strikethrough of its
// words, as the note writes it.
std::function<void(QTextCharFormat &)> headingLineLook(int level)
{
    const std::function<void(QTextCharFormat &)> look = headingLook(EditorStyle::shared().headingFont(level), true);
    return [look](QTextCharFormat &format) {
        look(format);
        if (format.objectType() == QTextFormat::NoObject)
            format.setFontStrikeOut(false);
    };
}

} // namespace

void applyHeadingStyle(QTextCursor &caret, int level, const EditorFormats &formats)
{
    const EditBlock step(caret);
    setLineFonts(caret, takesHeading, headingLineLook(level), &formats);
    // Markdown typed as text inside a style ("[tea](https://e.org/x)" in italic words) stays text in the heading,
    // whose font drops the style, not the words.
    for (const Range &line : selectedLines(caret)) {
        if (const QTextBlock block = caret.document()->findBlock(line.position); LineKinds::isHeading(block))
            keepTypedMarkupAsText(block, formats);
    }
}

void applyBodyStyle(QTextCursor &caret, const EditorFormats &formats)
{
    // A quote's look is its drawing, which the body style does not change.
    const auto takes = [](const ShownLine &line) {
        return line.takesLineStyle() && line.kind() != ShownLine::Kind::Quote;
    };
    // A heading's words, and the words of a line of text whose style kept them text ("*11. tea*" in italics), stay
    // a line of text as the user sees it: the body font drops the style, not the words' kind.
    const auto writtenKind = [](const QTextBlock &block) {
        return NoteBodyFormat::lineKind(NotesMarkdownWriter::markdownLine(block));
    };
    QList<QTextBlock> headings;
    QList<std::pair<QTextBlock, NoteBodyFormat::LineKind>> textLines;
    for (const Range &line : selectedLines(caret)) {
        const ShownLine shown = shownLineAt(caret.document(), line.position);
        if (shown.kind() == ShownLine::Kind::Heading)
            headings.append(shown.block());
        else if (shown.kind() == ShownLine::Kind::Body && shown.block().isValid())
            textLines.append({shown.block(), writtenKind(shown.block())});
    }
    const EditBlock step(caret);
    setLineFonts(caret, takes, headingLook(formats.body().font(), false));
    for (const QTextBlock &heading : headings) {
        ListEditing::keepWordsAsText(heading);
        keepTypedMarkupAsText(heading, formats);
    }
    for (const auto &[line, kind] : textLines) {
        if (writtenKind(line) != kind)
            ListEditing::keepWordsAsText(line);
        keepTypedMarkupAsText(line, formats);
    }
}

bool deepenTypedHeading(QTextCursor &caret, QStringView typed)
{
    if (typed != u"#" || caret.hasSelection() || !caret.atBlockStart())
        return false;
    const std::optional<int> level = NotesMarkdownWriter::headingLevel(caret.block());
    if (!level || *level >= 3)
        return false;
    // The line is a heading already: no list mark is left to take.
    setLineFonts(caret, takesHeading, headingLineLook(*level + 1));
    return true;
}

void setHeadingLook(QTextDocument *document, int start, int end, std::optional<int> level, const EditorFormats &formats)
{
    if (start >= end)
        return;
    EditorText::changeFormats(
        document, start, end,
        headingLook(level ? EditorStyle::shared().headingFont(*level) : formats.body().font(), level.has_value()));
    // In a quote, the words take the quote's look: italic but for code spans, and no strikethrough (a quote keeps
    // its links and code).
    if (!level && ListEditing::listKind(document->findBlock(start)).kind == ListEditing::ListKind::Quote) {
        const QColor quoteColor = EditorStyle::shared().color(EditorStyle::Color::SecondaryLabel);
        EditorText::changeFormats(document, start, end, [&quoteColor](QTextCharFormat &format) {
            if (format.objectType() != QTextFormat::NoObject)
                return;
            format.setFontItalic(!format.boolProperty(EditorAttribute::CodeSpan));
            format.setFontStrikeOut(false);
            format.setForeground(quoteColor);
        });
    }
}

bool removeCheckbox(QTextDocument *document, int index, const EditorFormats &formats)
{
    if (!ListEditing::lineHasCheckbox(document, index))
        return false;
    takeCheckbox(document, index, formats);
    return true;
}

void toggleChecklist(QTextCursor &caret, const EditorFormats &formats)
{
    QTextDocument *document = caret.document();
    const QList<Range> lines = selectedLines(caret);
    const EditBlock step(caret);
    int shift = 0;
    for (const Range &line : lines) {
        int at = line.position + shift;
        if (!takesListPrefix(document, at))
            continue;
        // The task's priority and due date stay on the line, as its markers.
        if (ListEditing::lineHasCheckbox(document, at)) {
            const int before = EditorText::length(document);
            const CaretBeforeInsertions kept(caret);
            takeCheckbox(document, at, formats);
            shift -= before - EditorText::length(document);
            continue;
        }
        const MarksBefore marks = removeOtherPrefix(caret, at, shift, false, false, formats);
        plainMarkers(document, document->findBlock(at));
        const QString title = readyAsTitle(document->findBlock(at), marks.escaped);
        QTextCursor prefix(document);
        prefix.setPosition(at);
        ListEditing::insertChecklistPrefix(prefix, formats);
        shift += 2;
        shift += readMarkersAsPills(caret, at, title, formats);
        if (marks.keptAsText())
            keepTypedMarkupAsText(document->findBlock(at), formats);
    }
}

void toggleBulletList(QTextCursor &caret, const EditorFormats &formats)
{
    QTextDocument *document = caret.document();
    const QList<Range> lines = selectedLines(caret);
    const EditBlock step(caret);
    int shift = 0;
    for (const Range &line : lines) {
        int at = line.position + shift;
        if (!takesListPrefix(document, at))
            continue;
        if (const ShownLine shown = shownLineAt(document, at);
            at < EditorText::length(document) && shown.kind() == ShownLine::Kind::Bullet) {
            const int before = EditorText::length(document);
            ListEditing::takeItemMark(document, shown.block(), formats);
            shift -= before - EditorText::length(document);
            continue;
        }
        const bool keptMarkupText = removeOtherPrefix(caret, at, shift, true, false, formats).keptAsText();
        QTextCursor prefix(document);
        prefix.setPosition(at);
        ListEditing::insertBulletPrefix(prefix, formats);
        shift += 3;
        if (keptMarkupText)
            keepTypedMarkupAsText(document->findBlock(at), formats);
    }
}

void toggleNumberedList(QTextCursor &caret, const EditorFormats &formats)
{
    QTextDocument *document = caret.document();
    const QList<Range> lines = selectedLines(caret);
    const EditBlock step(caret);
    int shift = 0;
    qint64 number = 1;
    for (const Range &line : lines) {
        int at = line.position + shift;
        if (!takesListPrefix(document, at))
            continue;
        if (const int count = numberPrefixLength(document, at); count > 0) {
            removeAt(document, at, count);
            ListEditing::keepWordsAsText(document->findBlock(at));
            shift -= count;
            continue;
        }
        const bool keptMarkupText = removeOtherPrefix(caret, at, shift, false, true, formats).keptAsText();
        QTextCursor prefix(document);
        prefix.setPosition(at);
        ListEditing::insertNumberPrefix(prefix, number, formats);
        const int inserted = prefix.position() - at;
        shift += inserted;
        if (keptMarkupText)
            keepTypedMarkupAsText(document->findBlock(at), formats);
        ++number;
    }
}

QUrl linkAddress(const QString &url)
{
    const QString full = url.contains(QStringLiteral("://")) ? url : QStringLiteral("https://") + url;
    const QUrl address(full, QUrl::StrictMode);
    return address.isValid() ? address : QUrl();
}

bool insertLink(QTextCursor &caret, const QString &text, const QString &url, const EditorFormats &formats)
{
    if (text.isEmpty() || url.isEmpty())
        return false;
    const QUrl address = linkAddress(url);
    if (address.isEmpty())
        return false;
    const QString href = address.toString(QUrl::FullyEncoded);
    // A line written as its characters (code, a long line, a table's cells) keeps the link as its Markdown.
    const ShownLine::Kind kind = ShownLine::of(caret.document()->findBlock(caret.selectionStart())).kind();
    if (kind == ShownLine::Kind::Code || kind == ShownLine::Kind::LongLine || kind == ShownLine::Kind::TableRow
        || kind == ShownLine::Kind::TableSeparator) {
        // Written as it stands: the Markdown a link is written as, in characters.
        const EditBlock step(caret);
        caret.removeSelectedText();
        LongLineSlices::insertAsItStands(caret,
                                         InlineMarkup::write({InlineMarkup::Run{text, InlineMarkup::Link, href}}));
        return true;
    }
    QTextCharFormat link = formats.body();
    link.setForeground(EditorStyle::shared().color(EditorStyle::Color::Link));
    link.setFontUnderline(true);
    link.setAnchor(true);
    link.setAnchorHref(href);
    // In a quote, in the quote's look, and in a done task's title struck through and dimmed, as the note shows its
    // links.
    if (kind == ShownLine::Kind::Quote) {
        link.setFontItalic(true);
        link.setForeground(EditorStyle::shared().color(EditorStyle::Color::SecondaryLabel));
    } else if (kind == ShownLine::Kind::Task && TaskPills::lineIsChecked(caret.document(), caret.selectionStart())) {
        ListEditing::strikeAsDone(link);
    }
    {
        const EditBlock step(caret);
        caret.insertText(text, link);
    }
    caret.setCharFormat(formats.body());
    return true;
}

} // namespace FormattingCommands
