#include "NotePaste.h"

#include "EditingView.h"
#include "editor/BodyLineMap.h"
#include "editor/DrawnTableLine.h"
#include "editor/EditBlock.h"
#include "editor/EditorAttributes.h"
#include "editor/EditorColors.h"
#include "editor/EditorFormats.h"
#include "editor/EditorText.h"
#include "editor/LineKinds.h"
#include "editor/LongLinePaste.h"
#include "editor/LongLineSlices.h"
#include "editor/MediaLines.h"
#include "editor/NoteBodyFormat.h"
#include "editor/NoteMarkdownPaste.h"
#include "editor/NotesMarkdownReader.h"
#include "editor/NotesMarkdownWriter.h"
#include "editor/PasteInParts.h"
#include "editor/PastedHtml.h"
#include "editor/SelectionMarkdown.h"
#include "editor/ShownLine.h"
#include "editor/TableExtent.h"
#include "editor/VideoLookup.h"
#include "editor/commands/LineBreakEditing.h"
#include "editor/commands/ListEditing.h"
#include "editor/commands/PastePlace.h"
#include "editor/commands/TableEditing.h"
#include "editor/commands/TaskPills.h"
#include "model/Note.h"

#include <QMimeData>
#include <QScopedValueRollback>
#include <QTextBlock>
#include <QTextDocument>
#include <algorithm>
#include <utility>

NotePaste::NotePaste(EditingView &view, PasteInParts *paste, const EditorFormats &formats, const QPointer<Note> &note,
                     const Appearance::Scheme &scheme, bool &isManagingPills)
    : ViewCommand(view), m_paste(paste), m_formats(formats), m_note(note), m_scheme(scheme),
      m_isManagingPills(isManagingPills)
{
}

namespace {

// The character whose look text put in at a place takes, as QTextCursor::charFormat picks it: the one before the
// place, or at a line's start the line's first.
int lookCharacter(const QTextDocument *document, int position)
{
    const QTextBlock block = document->findBlock(position);
    return position == block.position() && block.length() > 1 ? position : std::max(0, position - 1);
}

bool lendsLook(const QTextDocument *document, int character)
{
    const QTextBlock block = document->findBlock(character);
    return ShownLine::of(block).lendsLook(character - block.position());
}

// Whether lines put in beside a line take its look: not a rule's centred line, nor a card's.
bool lendsLineLook(const QTextBlock &block)
{
    const ShownLine::Kind kind = ShownLine::of(block).kind();
    return kind != ShownLine::Kind::Rule && kind != ShownLine::Kind::Media;
}

// The character styles chosen at a caret since it came there (bold, italic, underline, strikethrough: the toolbar's
// or a key's), given to look: those in which the view's typing format differs from the one the caret's place gives.
void takeChosenStyles(QTextCharFormat &look, const QTextCharFormat &typing, const QTextCharFormat &placed)
{
    if (typing.fontWeight() != placed.fontWeight())
        look.setFontWeight(typing.fontWeight());
    if (typing.fontItalic() != placed.fontItalic())
        look.setFontItalic(typing.fontItalic());
    const auto copy = [&](int property) {
        if (typing.hasProperty(property))
            look.setProperty(property, typing.property(property));
        else
            look.clearProperty(property);
    };
    if (typing.fontUnderline() != placed.fontUnderline()) {
        copy(QTextFormat::TextUnderlineStyle);
        copy(QTextFormat::FontUnderline);
    }
    if (typing.fontStrikeOut() != placed.fontStrikeOut()) {
        copy(QTextFormat::FontStrikeOut);
        copy(EditorAttribute::DoneStrike);
    }
}

} // namespace

QTextCharFormat NotePaste::landingLook(const QTextCursor &caret) const
{
    QTextCharFormat look = placeLook(caret);
    // A style chosen at the caret (Ctrl+B on an empty bullet) is the pasted text's, as it is the typed text's. (The
    // caret carries the chosen format as its own: the place's is a new cursor's there.)
    if (!caret.hasSelection()) {
        QTextCursor place(document());
        place.setPosition(caret.position());
        takeChosenStyles(look, m_view.typingFormat(), ListEditing::typingFormatAt(place, m_formats));
    }
    return look;
}

// The look of text put in at the caret, as the note reads it back there: the look typed text takes (the caret's own,
// a style given at the caret included, or the look of the note's text before a selection; a quote's or a done task's
// words at their start; the body's font on an emptied line). Beside the editor's drawing (a quote's or a bullet's
// mark, a rule, a card's line) it is the look the line gives its words: a quote's, a table's cells', the body's. Put
// in over a selection, the text lands where the selection began, in the look it finds there once the selection went;
// over a picture's or a file's "not found" text, in the body's.
QTextCharFormat NotePaste::placeLook(const QTextCursor &caret) const
{
    if (caret.hasSelection() && MediaLines::placeholderAt(document(), caret.selectionStart()))
        return m_formats.body();
    QTextCursor at(document());
    at.setPosition(caret.selectionStart());
    // At a line's start, what stays of the line after the selection lends its look.
    const bool atLineStart = caret.hasSelection() && at.atBlockStart();
    if (const std::optional<QTextCharFormat> itemText = ListEditing::itemTextFormat(at, m_formats);
        itemText && !atLineStart)
        return EditorAttribute::typingFormat(*itemText);
    const int character = atLineStart ? caret.selectionEnd() : lookCharacter(document(), at.position());
    if (atLineStart && character < EditorText::lineTextEnd(at.block()) && lendsLook(document(), character))
        return EditorAttribute::typingFormat(EditorText::charFormatAt(document(), character));
    if (!atLineStart && lendsLook(document(), character))
        return EditorAttribute::typingFormat(caret.hasSelection() ? at.charFormat() : m_view.typingFormat());
    // A table's drawing is drawn in the look of its cells' text.
    const ShownLine::Kind kind = ShownLine::of(at.block()).kind();
    if (kind == ShownLine::Kind::TableRow || kind == ShownLine::Kind::TableSeparator)
        return EditorAttribute::typingFormat(at.charFormat());
    QTextCharFormat words = m_formats.body();
    if (kind == ShownLine::Kind::Quote)
        ListEditing::lookAsQuoteWords(words);
    return words;
}

// The line look of lines put in over the selection: as Return gives it, the look of the line the selection ends in;
// where that is a rule's or a card's line, the look of the line the selection begins in, or the body's where that is
// one too.
QTextBlockFormat NotePaste::lineLookOverSelection() const
{
    const QTextCursor selection = textCursor();
    if (!selection.hasSelection() || lendsLineLook(selection.block()))
        return selection.blockFormat();
    const QTextBlock start = document()->findBlock(selection.selectionStart());
    return lendsLineLook(start) ? start.blockFormat() : m_formats.bodyBlock();
}

void NotePaste::finishPaste()
{
    m_paste->finish();
}

namespace {

const QString markdownType = QStringLiteral("text/markdown");

} // namespace

void NotePaste::insertDecided(const QMimeData *source, const ClipboardPaste::Decision &paste)
{
    using Kind = ClipboardPaste::Decision::Kind;
    switch (paste.kind) {
    case Kind::NoteMarkdown:
        if (!pastedBesideRow(paste.text))
            pasteNoteMarkdown(paste.text);
        return;
    case Kind::ImageData: m_view.insertImageData(paste.imageData); return;
    case Kind::ImageFiles:
        for (const QString &file : paste.imageFiles)
            m_view.insertImageFile(file);
        return;
    case Kind::Address: {
        if (replacedOverLines([&] { insertDecided(source, paste); }))
            return;
        if (pastesAsItStands()) {
            pasteText(source->text(), copiedMarkdown(source));
            return;
        }
        VideoLookup *videos = VideoLookup::shared();
        if (const auto videoId = videos ? videos->videoId(paste.address) : std::nullopt)
            m_view.insertYouTube(*videoId, paste.address);
        // A table's cell keeps its characters: another address goes in as it was copied, not as a link's Markdown.
        else if (landsInCell())
            pasteText(paste.text, std::nullopt, Reading::AsCharacters);
        else
            m_view.insertAddressLink(paste.address, paste.text);
        return;
    }
    case Kind::Text: pasteOthersText(source, paste); return;
    case Kind::RichText: {
        // The note's Markdown of another program's rich text goes in as the note reads it, as the note's own copy
        // does; into a table's cell, its words as the characters they are.
        // A line shown as it stands (code, a long line) takes the words as the characters they are.
        if (pastesAsItStands()) {
            pasteText(PastedHtml::textOf(source->html()));
            return;
        }
        const PastePlace::Pasted pasted{paste.text, true};
        if (pastedApart(source, paste, pasted, [source] { return PastedHtml::textOf(source->html()); }))
            return;
        if (replacedOverLines([&] { insertDecided(source, paste); }))
            return;
        pasteNoteMarkdown(paste.text);
        return;
    }
    case Kind::Nothing: m_view.pasteAsTextEdit(source); return;
    }
}

namespace {

// Another program's text with its lines (outside fenced code) that hold the characters the editor draws written as
// the note stores them: each run of such lines as what those characters draw (a bullet, a quote, a table's rows).
// None for text without such a line.
std::optional<QString> withDrawnCharactersAsStored(const QString &text)
{
    if (!text.contains(LineKinds::BulletCharacter) && !text.contains(LineKinds::QuoteBar)
        && !text.contains(LineKinds::ColumnBar))
        return std::nullopt;
    const QStringList lines = text.split(u'\n');
    QStringList written;
    QStringList run;
    bool any = false;
    qsizetype fence = 0;
    const auto endRun = [&] {
        if (!run.isEmpty())
            written << NotesMarkdownWriter::normalForm(std::exchange(run, {}).join(u'\n'));
    };
    for (const QString &line : lines) {
        if (fence > 0 || NoteBodyFormat::fenceOpening(line) > 0) {
            endRun();
            written << line;
            fence =
                fence > 0 ? (NoteBodyFormat::closesFence(line, fence) ? 0 : fence) : NoteBodyFormat::fenceOpening(line);
            continue;
        }
        if (LineKinds::holdsDrawnCharacters(line)) {
            run << line;
            any = true;
            continue;
        }
        endRun();
        written << line;
    }
    endRun();
    return any ? std::optional(written.join(u'\n')) : std::nullopt;
}

} // namespace

// Another program's text at the selection.
void NotePaste::pasteOthersText(const QMimeData *source, const ClipboardPaste::Decision &paste)
{
    // Another program's table rows on an empty line or a table's line go in as the note's rows, drawn as the note
    // will show them.
    if (const std::optional<QString> rows = NoteMarkdownPaste::rowsOf(paste.text); rows && landsAsRows()) {
        pasteNoteMarkdown(*rows);
        return;
    }
    const QString normalised = ClipboardPaste::normalisedLineBreaks(paste.text);
    // Lines pasted into a list item, a quote or a task continue it: a task's as tasks of their own, the others'
    // as items after the caret's, with the rest of its line after the last, as Return makes them.
    if (const std::optional<PastePlace::Items> items =
            PastePlace::asItemsOf(textCursor(), PastePlace::Pasted{normalised, false})) {
        ClipboardPaste::Decision asItems = paste;
        asItems.text = items->text;
        if (items->ownLines)
            pasteOthersText(source, asItems);
        else if (!replacedOverLines([&] { pasteText(items->text); }))
            pasteText(items->text);
        return;
    }
    const QString &text = normalised;
    if (pastedApart(source, paste, PastePlace::Pasted{text, false}, [&text] { return text; }))
        return;
    // A line holding the characters the editor draws is stored as what they draw: it goes in so at once.
    if (const std::optional<QString> drawn = pastesAsItStands() ? std::nullopt : withDrawnCharactersAsStored(text)) {
        pasteNoteMarkdown(NoteMarkdownPaste::fencedCodeOf(*drawn).value_or(*drawn));
        return;
    }
    // Text that holds a table's rows or a marker of a picture, a file or a video goes in as the note reads it:
    // shown as the characters they are, those lines would be a table or a card once the note is read.
    if (NoteMarkdownPaste::holdsRowsOrMedia(paste.text)) {
        pasteNoteMarkdown(text);
        return;
    }
    // So does text holding a code fence, but on a line shown as it stands, which takes the characters.
    if (const std::optional<QString> code = NoteMarkdownPaste::fencedCodeOf(paste.text); code && !pastesAsItStands()) {
        pasteNoteMarkdown(*code);
        return;
    }
    if (replacedOverLines([&] { pasteText(paste.text, copiedMarkdown(source)); }))
        return;
    pasteText(paste.text, copiedMarkdown(source));
}

// Pasted text that holds a line of its own kind beside words of the caret's line, or that lands on a table's line,
// goes where PastePlace puts it, in one step: on a line made for it, or into the caret's cell as its words' characters
// (cellText: the words, asked for only then). A selection goes first, as a cut takes it. False: the paste goes in at
// the caret as it would anywhere.
bool NotePaste::pastedApart(const QMimeData *source, const ClipboardPaste::Decision &paste,
                            const PastePlace::Pasted &pasted, const std::function<QString()> &cellText)
{
    if (pastesAsItStands())
        return false;
    if (textCursor().hasSelection()) {
        if (!pasted.firstStandsAlone() && !pasted.lastStandsAlone())
            return false;
        replaceAsACut([&] { insertDecided(source, paste); });
        return true;
    }
    const PastePlace::Where where = PastePlace::of(textCursor(), pasted);
    if (where.place == PastePlace::Place::AtCaret)
        return false;
    if (where.place == PastePlace::Place::IntoCell) {
        pasteText(PastePlace::cellWords(cellText()), std::nullopt, Reading::AsCharacters);
        return true;
    }
    pasteOnLineMade(where, [&] { insertDecided(source, paste); });
    return true;
}

// The line made is a step that the paste's first step joins: however long the paste, it goes in a part at a time as
// any does, and one undo takes out all of it and the line.
void NotePaste::pasteOnLineMade(const PastePlace::Where &where, const std::function<void()> &putIn)
{
    QTextCursor caret = textCursor();
    {
        const EditBlock line(caret);
        PastePlace::makeLine(caret, where, m_formats.bodyBlock(), m_formats.body());
    }
    setTextCursor(caret);
    m_paste->joinNextToLastStep();
    putIn();
    m_paste->dropJoin();
}

namespace {

// A whole line of code, not a piece of a long one.
bool wholeCodeLine(const QTextBlock &block)
{
    return LineKinds::isCode(block) && !LongLineSlices::continuesLine(block)
        && !LongLineSlices::continuesLine(block.next());
}

// Whether the selection takes a code block's fence, which changes what the lines below it are.
bool takesAFence(const QTextCursor &selection)
{
    const QTextBlock endBlock = selection.document()->findBlock(selection.selectionEnd());
    for (QTextBlock block = selection.document()->findBlock(selection.selectionStart()); block.isValid();
         block = block.next()) {
        if (wholeCodeLine(block) && block.text().startsWith(QStringLiteral("```")))
            return true;
        if (block == endBlock)
            break;
    }
    return false;
}

} // namespace

// The lines a removal leaves are read again from their Markdown: what
// stays of a heading, a task or a table row after a cut that began in the
// line above is the text the note keeps of it, not a styled remnant.
std::optional<NoteMarkdownPaste> NotePaste::removeAsTheNoteWrites(QTextCursor selection,
                                                                  const std::optional<QString> &taken,
                                                                  bool keepsFencesPaired, std::optional<int> keptPlace)
{
    m_lastCut.reset();
    // The lines of a fenced code block are read again too where the cut takes a fence: a fence removed or left
    // open changes what the lines below it are.
    const QTextBlock endBlock = document()->findBlock(selection.selectionEnd());
    const bool takesFence = takesAFence(selection);
    const auto standsAsItIs = [&](const QTextBlock &block) {
        return LongLineSlices::showsAsItStands(block) && !(takesFence && wholeCodeLine(block));
    };
    // A removal that begins or ends on a table's line keeps the table's rows apart from the line beside them.
    const bool acrossTable = TableEditing::touchesTable(selection)
        && (DrawnTableLine::isDrawn(document()->findBlock(selection.selectionStart()))
            || DrawnTableLine::isDrawn(endBlock));
    // A removal that takes a fence beside a long line reads the lines again as any that takes a fence does.
    const bool asItStands = !acrossTable && !takesFence
        && (standsAsItIs(document()->findBlock(selection.selectionStart())) || standsAsItIs(endBlock)
            || LongLinePaste::of(selection, QString()));
    // A cut is kept for its paste back unless its lines are long: they are not read again.
    const int linesFrom = BodyLineMap::lineStart(document()->findBlock(selection.selectionStart())).position();
    const QTextBlock linesTo = BodyLineMap::lineEnd(document()->findBlock(selection.selectionEnd()));
    const bool keepsCut = taken && linesTo.position() + linesTo.length() - linesFrom <= PasteInParts::FirstCharacters;
    // A cut or a drag that takes one fence of a code block leaves the other paired: the code beside it stays code.
    const QString keptFences = keepsFencesPaired ? SelectionMarkdown::fencesKeptByCut(selection) : QString();
    std::optional<NoteMarkdownPaste> removal = !asItStands || keepsCut
        ? std::optional(NoteMarkdownPaste::of(selection, keptFences, m_removalBeforeText))
        : std::nullopt;
    if (removal && keptPlace)
        removal->keepPlace(document(), *keptPlace);
    const QTextCursor replaced = removal ? removal->replacedLines(document()) : QTextCursor();
    auto keptCut = [this,
                    cut = keepsCut ? std::optional(CutInPlace(replaced, *taken, selection.selectionEnd()))
                                   : std::nullopt](const QTextCursor &caret) mutable {
        if (!cut)
            return;
        cut->removed(caret);
        m_lastCut = cut;
    };
    // A long line a cut leaves short is shown styled at once, as the note shows it when opened. (A drag's
    // removal keeps the line's characters in place: its drop is placed by them, and often makes it long again; the
    // drag reads the line again once the drop is in.) A removal that joins a styled line to a line shown as it
    // stands reads the joined line again from its Markdown, which it then shows: the styled part's marks are
    // characters of it there, not lost.
    const bool joinsStyled =
        BodyLineMap::lineStart(document()->findBlock(selection.selectionStart())) != BodyLineMap::lineStart(endBlock)
        && (!standsAsItIs(document()->findBlock(selection.selectionStart())) || !standsAsItIs(endBlock));
    std::optional<LongLinePaste> readAgain =
        asItStands && taken ? LongLinePaste::ofShortening(selection) : std::nullopt;
    if (!readAgain && asItStands && joinsStyled)
        readAgain = LongLinePaste::of(selection, QString());
    // A styled line joined to the rest of a long line that is no longer long is read again from their Markdown
    // too: left as the removal leaves it, the styled part would be written as the text it shows (a link without its
    // address, a task's pills before the rest's text), which the note never writes.
    if (const QTextBlock start = document()->findBlock(selection.selectionStart());
        !readAgain && asItStands && joinsStyled && !standsAsItIs(start))
        readAgain = LongLinePaste::ofShortening(selection);
    if (readAgain) {
        const NotesMarkdownReader::Context context{m_formats.fontSize(), m_note, {}, true};
        m_paste->start(readAgain->replacedLines(document()), readAgain->step(context),
                       [ending = readAgain->ending(), keptCut](QTextCursor &caret) mutable {
                           ending(caret);
                           keptCut(caret);
                       });
        return std::nullopt;
    }
    if (asItStands) {
        {
            const EditBlock step(selection);
            // A styled line joined to a line shown as it stands goes on as its Markdown's characters: a task's pills
            // are their markers there, its links and code their marks, not lost.
            if (!joinsStyled || !LongLinePaste::removeJoiningAsItStands(selection))
                selection.removeSelectedText();
        }
        setTextCursor(selection);
        keptCut(selection);
        return std::nullopt;
    }
    const NotesMarkdownReader::Context context{m_formats.fontSize(), m_note, {}, true};
    m_paste->start(replaced, removal->step(context), [ending = removal->ending(), keptCut](QTextCursor &caret) mutable {
        ending(caret);
        keptCut(caret);
    });
    return removal;
}

namespace {

// Words for a cell, no row: a line, or lines, of text that a cell takes as one line of words. Pasted over a row
// selected whole they take its place as typed words do, in its first cell, never glued to the words of the row
// beside it. Lines that stand on their own (a list's, a heading's) go beside the table and leave no row behind.
bool wordsForACell(const ClipboardPaste::Decision &paste)
{
    using Kind = ClipboardPaste::Decision::Kind;
    const QString lines = ClipboardPaste::normalisedLineBreaks(paste.text);
    return (paste.kind == Kind::Text || paste.kind == Kind::NoteMarkdown) && !lines.trimmed().isEmpty()
        && !NoteMarkdownPaste::holdsRowsOrMedia(lines)
        && !PastePlace::Pasted{lines, paste.kind == Kind::NoteMarkdown}.anyStandsAlone();
}

} // namespace

// QTextEdit would remove a selection of a table's lines character by character, joining rows to the lines
// beside them: it goes as a cut removes it, cell by cell, at once.
void NotePaste::removeTableSelection(TextFollows textFollows)
{
    QTextCursor selection = textCursor();
    if (isReadOnly() || !TableEditing::touchesTable(selection))
        return;
    {
        const QScopedValueRollback beforeText(m_removalBeforeText, textFollows == TextFollows::Yes);
        removeAsTheNoteWrites(selection);
    }
    finishPaste();
}

void NotePaste::removeTableSelection(const ClipboardPaste::Decision &paste)
{
    removeTableSelection(wordsForACell(paste) ? TextFollows::Yes : TextFollows::No);
}

// Whether rows pasted at the caret stand as rows: anywhere but on a line shown as it stands (code, a long line),
// which takes the characters pasted. Beside a line of text they go on lines of their own (NoteMarkdownPaste).
bool NotePaste::landsAsRows() const
{
    return !textCursor().hasSelection() && !pastesAsItStands();
}

// A separator line holds no text: what is typed or pasted there goes into the row below it; against a drawn row's
// bar or edge (where Home, End or a click beside the row put the caret) it goes to the nearest end of a cell's text.
void NotePaste::placeForText()
{
    QTextCursor caret = textCursor();
    if (caret.hasSelection())
        return;
    const int place = TableEditing::textPlace(document(), caret.position());
    if (place != caret.position()) {
        caret.setPosition(place);
        setTextCursor(caret);
    }
    // Text pasted among a task's pills is the task's title, after the space drawn before them: what is pasted there
    // goes on the title after a space, as words dropped there do.
    if (TaskPills::moveBeforePills(caret, false))
        setTextCursor(caret);
}

std::optional<QString> NotePaste::copiedMarkdown(const QMimeData *source)
{
    if (!source || !source->hasFormat(markdownType))
        return std::nullopt;
    return ClipboardPaste::normalisedLineBreaks(QString::fromUtf8(source->data(markdownType)));
}

bool NotePaste::landsInCell() const
{
    const ShownLine::Kind kind = ShownLine::of(document()->findBlock(textCursor().selectionStart())).kind();
    return kind == ShownLine::Kind::TableRow || kind == ShownLine::Kind::TableSeparator;
}

bool NotePaste::pastesAsItStands() const
{
    return LongLineSlices::showsAsItStands(document()->findBlock(textCursor().selectionStart()));
}

// A picture or a card put on a line of a table goes below the whole table, on a new line of its own.
bool NotePaste::moveBelowTable(QTextCursor &caret) const
{
    const QTextBlock last = TableExtent::lastBlock(caret.block());
    if (!last.isValid())
        return false;
    caret.setPosition(EditorText::lineTextEnd(last));
    caret.insertBlock(m_formats.bodyBlock(), m_formats.body());
    return true;
}

namespace {

// Characters read to tell Markdown for each character put in.
constexpr qsizetype ReadPerPut = 16;

// The next part of a text pasted as it stands: whole lines of about `characters` characters from `at` on, the
// line break before them included after the first part.
QStringView nextLines(QStringView text, qsizetype &at, qsizetype characters)
{
    const qsizetype from = at;
    const qsizetype lineBreak =
        characters >= text.size() - from ? -1 : text.indexOf(u'\n', from + std::max<qsizetype>(characters, 1));
    at = lineBreak < 0 ? text.size() : lineBreak;
    return text.sliced(from, at - from);
}

} // namespace

// One styled line of pasted text: Markdown-looking text through the pasted-Markdown reader, other text in the
// typing format; black and white (and no colour) become the default colour, which follows the appearance.
StyledLine NotePaste::pastedLine(const PastedText &pasted, const QString &line) const
{
    StyledLine styled =
        pasted.markdown ? pasted.reader.renderLine(line) : StyledLine{pasted.block, {{line, pasted.typing}}};
    // The first line's plain words go into the line the caret is on in the look it gives them (a quote's, a
    // heading's, a title's), as words typed there would.
    if (pasted.markdown && pasted.at == 0 && !PastedMarkdownReader::isWholeLine(line)) {
        for (StyledRun &run : styled.runs) {
            if (pasted.reader.isPlain(run.format))
                run.format = pasted.typing;
        }
    }
    for (StyledRun &run : styled.runs) {
        const QColor color = run.format.foreground().color();
        if (!run.format.hasProperty(QTextFormat::ForegroundBrush)
            || !EditorColors::mappedForeground(color, m_scheme, m_scheme))
            EditorFormats::setDefaultColor(run.format);
    }
    return styled;
}

void NotePaste::pasteText(const QString &pasted, const std::optional<QString> &markdown, Reading reading)
{
    const auto text = std::make_shared<const QString>(ClipboardPaste::normalisedLineBreaks(pasted));
    // Where the paste goes in as written, the copy's own Markdown says what was written.
    const auto written = markdown ? std::make_shared<const QString>(*markdown) : text;
    if (pastesAsItStands()) {
        auto at = std::make_shared<qsizetype>(0);
        // Lines of the paste that leave no long line are shown as the note reads them (a line of code stays code).
        QTextCursor selection = textCursor();
        const int from = selection.selectionStart();
        // A styled line's rest that the paste joins to the line shown as it stands goes on as its Markdown's
        // characters, after the pasted text: a task's pills are their markers there, not objects in the line.
        const std::optional<QString> rest = LongLinePaste::styledRestOf(selection);
        if (rest) {
            const int end =
                EditorText::lineTextEnd(BodyLineMap::lineEnd(document()->findBlock(selection.selectionEnd())));
            selection.setPosition(from);
            selection.setPosition(end, QTextCursor::KeepAnchor);
        }
        const auto lines = rest ? std::make_shared<const QString>(*written + *rest) : written;
        const NotesMarkdownReader::Context context{m_formats.fontSize(), m_note, {}, true};
        m_paste->start(
            selection,
            [lines, at](QTextCursor &cursor, qsizetype characters) {
                LongLineSlices::insertAsItStands(cursor, nextLines(*lines, *at, characters));
                return *at < lines->size();
            },
            [from, context, restSize = rest ? rest->size() : 0](QTextCursor &cursor) {
                // The caret goes after the pasted text, before the rest.
                const BodyLineMap line = BodyLineMap::ofRange(
                    cursor.document(), BodyLineMap::lineStart(cursor.block()).position(), cursor.position());
                cursor.setPosition(line.toDocument(std::max<qsizetype>(0, line.text().size() - restSize)));
                LongLinePaste::readShortLinesAgain(cursor, from, context);
            });
        return;
    }
    // At a quote's or a bullet's mark, or before a task's box, it goes into the item's text, as typing does: before
    // the mark, it would make the mark characters of a line of text; before the box, text the box is drawn after.
    QTextCursor itemText = textCursor();
    if ((itemText.atBlockStart() && TaskPills::moveIntoTitle(itemText)) || ListEditing::moveToItemText(itemText))
        setTextCursor(itemText);
    // A line the paste leaves too long to style is shown as it stands at once, as the note shows it when opened.
    if (const std::optional<LongLinePaste> longLine = LongLinePaste::of(textCursor(), *written)) {
        const NotesMarkdownReader::Context context{m_formats.fontSize(), m_note, {}, true};
        m_paste->start(longLine->replacedLines(document()), longLine->step(context), longLine->ending());
        return;
    }
    auto lines = std::make_shared<PastedText>(m_formats.fontSize());
    lines->text = text;
    lines->read = reading == Reading::AsCharacters ? text->size() : 0;
    // Text dropped or pasted right after a card or a pill takes no object or marker of theirs.
    const QTextCursor caret = textCursor();
    lines->typing = landingLook(caret);
    lines->block = lineLookOverSelection();
    lines->replacesLineLook = caret.hasSelection() && !lendsLineLook(document()->findBlock(caret.selectionStart()));
    m_paste->start(textCursor(), [this, lines](QTextCursor &cursor, qsizetype characters) {
        const QStringView all(*lines->text);
        // Whether the text looks like Markdown is read first, a part at a time too: reading is cheap next to
        // putting lines in, so a part reads many more characters than it would put in.
        if (lines->read < all.size() && !lines->markdown) {
            lines->markdown = PastedMarkdownReader::looksLikeMarkdown(
                nextLines(all, lines->read, std::min(characters, all.size()) * ReadPerPut));
            if (lines->read < all.size() && !lines->markdown)
                return true;
        }
        if (std::exchange(lines->replacesLineLook, false))
            cursor.setBlockFormat(lines->block);
        for (qsizetype put = 0; put < characters && lines->at <= all.size();) {
            const qsizetype lineBreak = all.indexOf(u'\n', lines->at);
            const qsizetype end = lineBreak < 0 ? all.size() : lineBreak;
            const StyledLine line = pastedLine(*lines, all.sliced(lines->at, end - lines->at).toString());
            lines->reader.insertLine(cursor, line, lines->at > 0, end == all.size());
            put += end - lines->at + 1;
            lines->at = end + 1;
        }
        return lines->at <= all.size();
    });
}

void NotePaste::pasteNoteMarkdown(const QString &pastedMarkdown)
{
    const NotesMarkdownReader::Context context{m_formats.fontSize(), m_note, {}, true};
    // What was cut, pasted back where it was taken: the lines as they were.
    if (const std::optional<CutInPlace> cut = std::exchange(m_lastCut, std::nullopt);
        cut && cut->isPasteBack(textCursor(), pastedMarkdown)) {
        const QScopedValueRollback keepPills(m_isManagingPills, true);
        m_paste->start(cut->leftLines(document()), cut->step(context), cut->ending());
        return;
    }
    placeForText();
    const std::optional<LineBreakEditing::OwnLine> besideLine =
        LineBreakEditing::besideRuleOrFence(textCursor(), pastedMarkdown);
    if (besideLine && besideLine->caret)
        setTextCursor(*besideLine->caret);
    const QString &markdown = besideLine ? besideLine->markdown : pastedMarkdown;
    // A line shown as it stands, or left long, takes the characters as the note writes them; a line of code
    // takes copied code without the fences it was copied with, so that all of it stays code (a block that no fence
    // closes too: a fence put in there would close it, and the lines below would no longer be code).
    if (!besideLine && (pastesAsItStands() || LongLinePaste::of(textCursor(), markdown))) {
        // A selection from a line shown as it stands into a styled line goes first as a cut takes it, in the
        // paste's step: the styled line's rest joins the line as the characters of its Markdown, links and marks
        // kept, as a cut that joins them keeps them. So does one that takes a code block's fence: the lines the
        // fence held are read again, no longer code.
        if (const QTextCursor selection = textCursor(); selection.hasSelection() && pastesAsItStands()
            && (!LongLineSlices::showsAsItStands(document()->findBlock(selection.selectionEnd()))
                || takesAFence(selection))) {
            // Opened at the caret: undo puts the caret back where the edit was made.
            QTextCursor step = textCursor();
            step.beginEditBlock();
            removeAsTheNoteWrites(selection);
            finishPaste();
            pasteNoteMarkdown(pastedMarkdown);
            finishPaste();
            step.endEditBlock();
            return;
        }
        const QString text =
            LineKinds::isCode(textCursor().block()) ? NoteBodyFormat::withoutClosedFences(markdown) : markdown;
        pasteText(text, text);
        return;
    }
    // The lines read again bring their tasks' pills, as the note stores them.
    const QScopedValueRollback keepPills(m_isManagingPills, true);
    const NoteMarkdownPaste paste = NoteMarkdownPaste::of(textCursor(), markdown);
    m_paste->start(paste.replacedLines(document()), paste.step(context), paste.ending());
}

bool NotePaste::pastedBesideRow(const QString &markdown)
{
    if (textCursor().hasSelection() || !markdown.contains(u'\n') || !landsInCell() || pastesAsItStands()
        || NoteMarkdownPaste::holdsRowsOrMedia(markdown)
        || (m_lastCut && m_lastCut->isPasteBack(textCursor(), markdown)))
        return false;
    // The line breaks at the text's ends, taken with whole lines, are no lines of their own: a cell holds none.
    qsizetype from = 0;
    qsizetype to = markdown.size();
    while (from < to && markdown[from] == u'\n')
        ++from;
    while (to > from && markdown[to - 1] == u'\n')
        --to;
    const QString lines = markdown.sliced(from, to - from);
    if (lines.isEmpty())
        return true;
    const PastePlace::Where where = PastePlace::of(textCursor(), PastePlace::Pasted{lines, true});
    if (where.place == PastePlace::Place::AtCaret)
        return false;
    if (where.place == PastePlace::Place::IntoCell)
        pasteNoteMarkdown(PastePlace::cellWords(lines));
    else
        pasteOnLineMade(where, [&] { pasteNoteMarkdown(lines); });
    return true;
}

// A selection from a task's line into the lines below, or from a line into a long one, goes first as a cut takes
// it, in one step with what replaces it (putIn, nothing for a delete): the task keeps its pills, and the line the
// two parts make is read again from their Markdown, a long line's words apart where the screen cuts it.
bool NotePaste::replacedAsACut(const std::function<void()> &putIn)
{
    if (selectionRemoval() != SelectionRemoval::AsACut)
        return false;
    replaceAsACut(putIn);
    return true;
}

// What is typed or pasted over a selection of lines goes where the selection began, once the selection went as a
// cut takes it: the line the selection's ends make is read again from its Markdown, so that the end's words take the
// look the note gives them there (a heading's rest joined to a line of text is text), a task's pills their markers.
bool NotePaste::replacedOverLines(const std::function<void()> &putIn)
{
    if (selectionRemoval() == SelectionRemoval::ByCharacters)
        return false;
    replaceAsACut(putIn, true);
    return true;
}

bool NotePaste::removedOverLines()
{
    if (selectionRemoval() == SelectionRemoval::ByCharacters)
        return false;
    replaceAsACut([] {}, false);
    return true;
}

bool NotePaste::removedShorteningLongLine()
{
    const QTextCursor selection = textCursor();
    if (!selection.hasSelection())
        return false;
    const std::optional<LongLinePaste> shortened = LongLinePaste::ofShortening(selection);
    if (!shortened)
        return false;
    const NotesMarkdownReader::Context context{m_formats.fontSize(), m_note, {}, true};
    m_paste->start(shortened->replacedLines(document()), shortened->step(context), shortened->ending());
    finishPaste();
    return true;
}

NotePaste::SelectionRemoval NotePaste::selectionRemoval() const
{
    const QTextCursor selection = textCursor();
    if (!selection.hasSelection())
        return SelectionRemoval::ByCharacters;
    const int from = selection.selectionStart();
    const int to = selection.selectionEnd();
    const QTextBlock start = document()->findBlock(from);
    const QTextBlock end = document()->findBlock(to);
    // A part of a quote's or a bullet's drawn mark, where the selection begins or on the line it joins (ending in
    // the mark or before it): removed character by character, a part of the mark would be left as the line's text,
    // or the line's look without its mark.
    const auto intoMark = [](const QTextBlock &line, int at) {
        return at - line.position() < ShownLine::of(line).markLength();
    };
    // A task's checkbox, at the start of the selection's first line or of the line it ends in: removed character
    // by character, the task's pills, and a done task's look, would stay on a line that is no task.
    const auto takesBox = [from, to](const QTextBlock &line) {
        return from <= line.position() && to > line.position() && NotesMarkdownWriter::lineHasCheckbox(line);
    };
    if (intoMark(start, from) || takesBox(start) || (start != end && (intoMark(end, to) || takesBox(end))))
        return SelectionRemoval::AsACut;
    if (start == end)
        return SelectionRemoval::ByCharacters;
    // A task's line joined to a line below it (its own pills would give way to that line's), or a line shown as it
    // stands joined to another.
    if (BodyLineMap::lineStart(start) != BodyLineMap::lineStart(end)
        && (NotesMarkdownWriter::lineHasCheckbox(start) || LongLineSlices::showsAsItStands(start)
            || LongLineSlices::showsAsItStands(end)))
        return SelectionRemoval::AsACut;
    return pastesAsItStands() ? SelectionRemoval::ByCharacters : SelectionRemoval::OverLines;
}

void NotePaste::replaceAsACut(const std::function<void()> &putIn, bool putsText)
{
    // Opened at the caret: undo puts the caret back where the edit was made.
    QTextCursor step = textCursor();
    step.beginEditBlock();
    // What replaces the selection, or a key that removes it, takes a lower task's checkbox that it reaches into
    // whole, as the Delete key does: the box is never left as text of the joined line.
    if (QTextCursor selection = textCursor();
        NotesMarkdownWriter::lineHasCheckbox(document()->findBlock(selection.selectionEnd()))) {
        ListEditing::widenOverPrefixes(selection);
        setTextCursor(selection);
    }
    {
        const QScopedValueRollback beforeText(m_removalBeforeText, putsText);
        removeAsTheNoteWrites(textCursor());
    }
    finishPaste();
    putIn();
    finishPaste();
    step.endEditBlock();
}

// The table holding the caret's line read again from its Markdown, so that it is drawn as the note stores it.
void NotePaste::readTableAgain(const QTextCursor &at)
{
    const QScopedValueRollback keepPills(m_isManagingPills, true);
    const NoteMarkdownPaste table = NoteMarkdownPaste::of(at, QString());
    const NotesMarkdownReader::Context context{m_formats.fontSize(), m_note, {}, true};
    m_paste->start(table.replacedLines(document()), table.step(context), table.ending());
    finishPaste();
}
