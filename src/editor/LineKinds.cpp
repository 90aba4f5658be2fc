/*
 * Tells kinds of line apart by two kinds of evidence: the drawn character a text begins with, or
 * the properties a block's formats carry. markedKind decides by the first character, and
 * markLength and isMarkAlone build on its answer, while isMarkCharacter tests the same two
 * characters by itself, so a further mark has to be added to both. Nothing here keeps state.
 */
#include "LineKinds.h"

#include "EditorAttributes.h"
#include "NoteBodyFormat.h"

namespace LineKinds {

namespace {

bool isMarkSpace(QChar c)
{
    return c == u' ' || c == QChar::Nbsp;
}

} // namespace

// Literals: the readers draw them on every such line, without a copy.
QString bulletMark()
{
    return QStringLiteral("\u2022  ");
}

QString quoteMark()
{
    return QStringLiteral("\u2503 ");
}

QString ruleDrawing()
{
    return QStringLiteral("\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2500");
}

QString numberMark(qint64 number)
{
    return QString::number(number) + QStringLiteral(". ");
}

QString headingMark(int level)
{
    return QString(level, u'#') + u' ';
}

std::optional<int> headingLevel(QStringView markdownLine)
{
    switch (NoteBodyFormat::lineKind(markdownLine)) {
    case NoteBodyFormat::LineKind::Heading1: return 1;
    case NoteBodyFormat::LineKind::Heading2: return 2;
    case NoteBodyFormat::LineKind::Heading3: return 3;
    default: return std::nullopt;
    }
}

bool isMarkCharacter(QChar c)
{
    return c == BulletCharacter || c == QuoteBar;
}

bool holdsDrawnCharacters(QStringView line)
{
    // The empty test has to come first, as front() needs a character. "a • b" holds none, "a │ b"
    // does.
    return (!line.isEmpty() && isMarkCharacter(line.front())) || line.contains(ColumnBar);
}

Kind markedKind(QStringView text)
{
    if (text.startsWith(BulletCharacter))
        return Kind::Bullet;
    return text.startsWith(QuoteBar) ? Kind::Quote : Kind::Body;
}

int markLength(QStringView text)
{
    if (markedKind(text) == Kind::Body)
        return 0;
    // Starts at 1 for the mark itself: "•  ab" gives 3, a lone "•" gives 1.
    int length = 1;
    while (length < text.size() && isMarkSpace(text[length]))
        ++length;
    return length;
}

bool isMarkAlone(QStringView text)
{
    const QStringView trimmed = text.trimmed();
    // An empty text fails the size test; "• a" trims to three characters and fails too.
    return trimmed.size() == 1 && markedKind(trimmed) != Kind::Body;
}

int checkboxLength(QChar afterBox)
{
    return isMarkSpace(afterBox) ? 2 : 1;
}

bool isCode(const QTextBlock &block)
{
    return isCode(block.blockFormat());
}

bool isCode(const QTextBlockFormat &format)
{
    return format.boolProperty(EditorAttribute::CodeBlock);
}

bool isHeading(const QTextBlock &block)
{
    const auto first = block.begin();
    // A block without text has no fragment to read, hence the atEnd() test first.
    return !first.atEnd() && first.fragment().charFormat().boolProperty(EditorAttribute::HeadingMark);
}

bool isTableLine(const QTextBlock &block)
{
    // Asks for the property's presence, so a table id of 0 counts too.
    return block.blockFormat().hasProperty(EditorAttribute::TableId);
}

} // namespace LineKinds
