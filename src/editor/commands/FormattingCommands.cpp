#include "FormattingCommands.h"

#include "editor/CheckboxAttachment.h"
#include "editor/EditBlock.h"
#include "editor/EditorAttributes.h"
#include "editor/EditorFormats.h"
#include "editor/EditorStyle.h"
#include "editor/EditorText.h"
#include "editor/NoteBodyFormat.h"
#include "editor/commands/ListEditing.h"

#include <QTextCursor>
#include <QTextDocument>
#include <functional>

namespace FormattingCommands {

namespace {

using EditorText::ObjectCharacter;

constexpr QChar bullet = u'\u2022';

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

// The reference font of the bold and italic toggles.
QFont referenceFont(const QTextCursor &caret, const EditorFormats &formats)
{
    int index = caret.hasSelection() ? caret.selectionStart() : caret.position() - 1;
    if (index < 1)
        index = 0;
    return currentFont(caret, index, formats);
}

void setFontOverSelection(QTextCursor &caret, const QFont &font)
{
    QTextDocument *document = caret.document();
    if (!caret.hasSelection()) {
        QTextCharFormat typing = caret.charFormat();
        EditorStyle::setFont(typing, font);
        caret.setCharFormat(typing);
        return;
    }
    const EditBlock step(caret);
    EditorText::changeFormats(document, caret.selectionStart(), caret.selectionEnd(),
                              [&](QTextCharFormat &format) { EditorStyle::setFont(format, font); });
}

void toggleTrait(QTextCursor &caret, const EditorFormats &formats, bool bold)
{
    QFont font = referenceFont(caret, formats);
    if (bold)
        font.setWeight(font.weight() >= QFont::Bold ? QFont::Normal : QFont::Bold);
    else
        font.setItalic(!font.italic());
    setFontOverSelection(caret, font);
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
    QTextDocument *document = caret.document();
    if (!caret.hasSelection()) {
        QTextCharFormat typing = caret.charFormat();
        attribute.set(typing, !attribute.isSet(typing));
        caret.setCharFormat(typing);
        return;
    }
    const bool on = !attribute.isSet(EditorText::charFormatAt(document, caret.selectionStart()));
    const EditBlock step(caret);
    EditorText::changeFormats(document, caret.selectionStart(), caret.selectionEnd(),
                              [&](QTextCharFormat &format) { attribute.set(format, on); });
}

QList<EditorText::Range> selectedLines(const QTextCursor &caret)
{
    return ListEditing::lineRanges(caret.document(), caret.selectionStart(),
                                   caret.selectionEnd() - caret.selectionStart());
}

void setLineFonts(QTextCursor &caret, const std::function<void(QTextCharFormat &)> &change)
{
    QTextDocument *document = caret.document();
    const EditBlock step(caret);
    for (const EditorText::Range &line : selectedLines(caret)) {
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

bool lineBeginsWithBullet(const QTextDocument *document, int index)
{
    return index < EditorText::length(document) && lineText(document, index).startsWith(bullet);
}

int numberPrefixLength(const QTextDocument *document, int index)
{
    if (index >= EditorText::length(document))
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

// A line break before index when the caret stands at the end of a last line
// with text; returns where the new prefix goes.
int openLineAtEnd(QTextDocument *document, int index, int &shift, const EditorFormats &formats)
{
    const int length = EditorText::length(document);
    if (index != length || length == 0 || document->characterAt(index - 1) == QChar::ParagraphSeparator)
        return index;
    QTextCursor at(document);
    at.setPosition(index);
    at.insertBlock(formats.bodyBlock(), formats.body());
    ++shift;
    return index + 1;
}

// Removes whatever other list prefix the line at index has, adjusting shift.
void removeOtherPrefix(QTextDocument *document, int index, int &shift, bool keepBullet, bool keepNumber,
                       const EditorFormats &formats)
{
    if (ListEditing::lineHasCheckbox(document, index)) {
        const int before = EditorText::length(document);
        removeCheckbox(document, index, formats);
        shift -= before - EditorText::length(document);
    } else if (!keepBullet && ListEditing::lineHasBullet(document, index)) {
        removeAt(document, index, 3);
        shift -= 3;
    } else if (!keepNumber) {
        const int count = numberPrefixLength(document, index);
        removeAt(document, index, count);
        shift -= count;
    }
}

void putCaret(QTextCursor &caret, int position)
{
    caret.setPosition(qBound(0, position, EditorText::length(caret.document())));
}

} // namespace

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

void applyHeadingStyle(QTextCursor &caret, int level)
{
    const QFont font = EditorStyle::shared().headingFont(level);
    setLineFonts(caret, [&](QTextCharFormat &format) {
        if (format.objectType() != QTextFormat::NoObject)
            return;
        EditorStyle::setFont(format, font);
        format.setProperty(EditorAttribute::HeadingMark, true);
    });
}

void applyBodyStyle(QTextCursor &caret, const EditorFormats &formats)
{
    const QFont font = formats.body().font();
    setLineFonts(caret, [&](QTextCharFormat &format) {
        if (format.objectType() != QTextFormat::NoObject)
            return;
        EditorStyle::setFont(format, font);
        format.clearProperty(EditorAttribute::HeadingMark);
    });
}

bool removeCheckbox(QTextDocument *document, int index, const EditorFormats &formats)
{
    if (!ListEditing::lineHasCheckbox(document, index))
        return false;
    const EditBlock step(document);
    const QTextBlock block = document->findBlock(index);
    // The pills, and the spaces before the first of them, from the end.
    int pillsStart = -1;
    for (int at = EditorText::lineTextEnd(block) - 1; at > index; --at) {
        if (document->characterAt(at) != ObjectCharacter)
            continue;
        const int type = EditorText::charFormatAt(document, at).objectType();
        if (type == EditorAttribute::PriorityPillObject || type == EditorAttribute::DatePillObject)
            pillsStart = at;
    }
    if (pillsStart >= 0) {
        int from = pillsStart;
        while (from > index + 1 && document->characterAt(from - 1).isSpace())
            --from;
        removeAt(document, from, EditorText::lineTextEnd(document->findBlock(index)) - from);
    }
    removeAt(document, index, 2);
    const int end = EditorText::lineTextEnd(document->findBlock(index));
    if (index < end) {
        EditorText::changeFormats(document, index, end, [&](QTextCharFormat &text) {
            if (text.objectType() != QTextFormat::NoObject)
                return;
            text.setFontStrikeOut(false);
            text.clearProperty(EditorAttribute::DoneStrike);
            EditorFormats::setDefaultColor(text);
        });
    }
    QTextCursor line(document->findBlock(index));
    line.setBlockFormat(formats.bodyBlock());
    return true;
}

void toggleChecklist(QTextCursor &caret, const EditorFormats &formats)
{
    QTextDocument *document = caret.document();
    const QList<EditorText::Range> lines = selectedLines(caret);
    const EditBlock step(caret);
    int shift = 0;
    for (const EditorText::Range &line : lines) {
        int at = line.position + shift;
        if (ListEditing::lineHasCheckbox(document, at)) {
            const int before = EditorText::length(document);
            removeCheckbox(document, at, formats);
            shift -= before - EditorText::length(document);
            continue;
        }
        at = openLineAtEnd(document, at, shift, formats);
        removeOtherPrefix(document, at, shift, false, false, formats);
        QTextCursor prefix(document);
        prefix.setPosition(at);
        ListEditing::insertChecklistPrefix(prefix, formats);
        shift += 2;
        putCaret(caret, at + 2);
    }
}

void toggleBulletList(QTextCursor &caret, const EditorFormats &formats)
{
    QTextDocument *document = caret.document();
    const QList<EditorText::Range> lines = selectedLines(caret);
    const EditBlock step(caret);
    int shift = 0;
    for (const EditorText::Range &line : lines) {
        int at = line.position + shift;
        if (lineBeginsWithBullet(document, at)) {
            removeAt(document, at, 3);
            QTextCursor(document->findBlock(at)).setBlockFormat(formats.bodyBlock());
            shift -= 3;
            continue;
        }
        at = openLineAtEnd(document, at, shift, formats);
        removeOtherPrefix(document, at, shift, true, false, formats);
        QTextCursor prefix(document);
        prefix.setPosition(at);
        ListEditing::insertBulletPrefix(prefix, formats);
        shift += 3;
        putCaret(caret, at + 3);
    }
}

void toggleNumberedList(QTextCursor &caret, const EditorFormats &formats)
{
    QTextDocument *document = caret.document();
    const QList<EditorText::Range> lines = selectedLines(caret);
    const EditBlock step(caret);
    int shift = 0;
    qint64 number = 1;
    for (const EditorText::Range &line : lines) {
        int at = line.position + shift;
        if (const int count = numberPrefixLength(document, at); count > 0) {
            removeAt(document, at, count);
            shift -= count;
            continue;
        }
        at = openLineAtEnd(document, at, shift, formats);
        removeOtherPrefix(document, at, shift, false, true, formats);
        QTextCursor prefix(document);
        prefix.setPosition(at);
        ListEditing::insertNumberPrefix(prefix, number, formats);
        const int inserted = prefix.position() - at;
        shift += inserted;
        putCaret(caret, at + inserted);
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
    QTextCharFormat link = formats.body();
    link.setForeground(EditorStyle::shared().color(EditorStyle::Color::Link));
    link.setFontUnderline(true);
    link.setAnchor(true);
    link.setAnchorHref(address.toString(QUrl::FullyEncoded));
    {
        const EditBlock step(caret);
        caret.insertText(text, link);
    }
    caret.setCharFormat(formats.body());
    return true;
}

} // namespace FormattingCommands
