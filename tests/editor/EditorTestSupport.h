#pragma once

#include "editor/EditorAttributes.h"
#include "editor/EditorText.h"
#include "editor/LinesAsStored.h"
#include "editor/LongLineSlices.h"
#include "editor/NotesMarkdownReader.h"

#include <QBuffer>
#include <QImage>
#include <QList>
#include <QLocale>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <algorithm>
#include <memory>
#include <utility>

// Reading bodies into documents and looking at their blocks, for the editor tests.
namespace EditorTestSupport {

struct Fragment
{
    QString text;
    QTextCharFormat format;
};

// English (United States) as the current locale, home as the data root.
inline void useHome(const QTemporaryDir &home)
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    qputenv("QUILLET_HOME", home.path().toUtf8());
}

inline QList<Fragment> fragments(const QTextBlock &block)
{
    QList<Fragment> list;
    for (auto it = block.begin(); !it.atEnd(); ++it)
        list.append({it.fragment().text(), it.fragment().charFormat()});
    return list;
}

// The format of the character at position within block.
inline QTextCharFormat formatAt(const QTextBlock &block, int position)
{
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        const int start = fragment.position() - block.position();
        if (position >= start && position < start + fragment.length())
            return fragment.charFormat();
    }
    return {};
}

inline std::unique_ptr<QTextDocument> read(const QString &body,
                                           NotesMarkdownReader::Context context = NotesMarkdownReader::Context{})
{
    auto document = std::make_unique<QTextDocument>();
    NotesMarkdownReader(context).read(body, document.get());
    return document;
}

inline QStringList blockTexts(const QTextDocument &document)
{
    QStringList texts;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        texts.append(block.text());
    return texts;
}

// The document's lines as the note's text stands in them: a drawn table's separator line as "---", its rows
// as their cells without the spaces that pad them, so that a table drawn again (its columns as wide as they now
// need) shows the same lines; other lines as their characters, objects and runs of spaces aside.
inline QStringList shownLines(const QTextDocument &document)
{
    QStringList lines;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const QTextBlockFormat format = block.blockFormat();
        if (!format.hasProperty(EditorAttribute::TableId)) {
            lines.append(QString(block.text()).remove(QChar::ObjectReplacementCharacter).simplified());
            continue;
        }
        if (format.intProperty(EditorAttribute::TableRow) == int(EditorAttribute::TableRowKind::Separator)) {
            lines.append(QStringLiteral("---"));
            continue;
        }
        QStringList cells = block.text().split(QChar(0x2502));
        for (QString &cell : cells)
            cell = cell.trimmed();
        lines.append(QStringLiteral("| ") + cells.join(QStringLiteral(" | ")) + QStringLiteral(" |"));
    }
    return lines;
}

// What a document shows, line by line: objects as what they stand for, runs of spaces as one; and last, each
// character of bold, italic, struck, code or link text followed by the letters of its styles ("a{I}").
inline QStringList shownWithStyles(const QTextDocument *document)
{
    QStringList lines = LinesAsStored::shownLines(document, 0, EditorText::length(document));
    QString styles;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            QString letters;
            if (format.objectType() == 0) {
                letters += format.fontWeight() >= QFont::Bold ? u"B" : u"";
                letters += format.fontItalic() ? u"I" : u"";
                letters += format.fontStrikeOut() ? u"S" : u"";
                letters += format.fontFixedPitch() ? u"C" : u"";
                letters += format.isAnchor() ? u"L" : u"";
            }
            for (const QChar c : it.fragment().text()) {
                if (!c.isSpace() && !letters.isEmpty())
                    styles += QString(c) + u'{' + letters + u'}';
            }
        }
        styles += u'\n';
    }
    lines.append(styles);
    return lines;
}

// A line's kind as drawn: heading level, list, indent, quote level, table row, code, shown as it stands.
inline QString lineKind(const QTextBlock &block)
{
    const QTextBlockFormat format = block.blockFormat();
    return QStringLiteral("h%1 l%2 i%3 q%4 t%5 c%6 p%7")
        .arg(format.headingLevel())
        .arg(block.textList() ? -int(block.textList()->format().style()) : 0)
        .arg(format.indent())
        .arg(format.intProperty(QTextFormat::BlockQuoteLevel))
        .arg(format.intProperty(EditorAttribute::TableRow))
        .arg(format.boolProperty(EditorAttribute::CodeBlock) ? 1 : 0)
        .arg(format.boolProperty(EditorAttribute::PlainLine) ? 1 : 0);
}

// The look of text: weight, slant, strike, underline, code, size, link, object.
inline QString lookOf(const QTextCharFormat &format)
{
    const auto flag = [](bool on, char letter) { return QString(QChar::fromLatin1(on ? letter : '-')); };
    return QStringLiteral("[%1%2%3%4%5 %6 %7 %8]")
        .arg(flag(format.fontWeight() > QFont::Normal, 'b'), flag(format.fontItalic(), 'i'),
             flag(format.fontStrikeOut(), 's'), flag(format.fontUnderline(), 'u'),
             flag(format.boolProperty(EditorAttribute::CodeSpan) || format.fontFixedPitch(), 'c'))
        .arg(format.intProperty(QTextFormat::FontPixelSize))
        .arg(format.anchorHref())
        .arg(format.objectType());
}

// The document's lines as drawn, a long line's pieces joined: each line's kind and its text, marked where its look
// changes, so that two documents that draw the same note compare equal.
inline QStringList styledLines(const QTextDocument &document)
{
    QStringList lines;
    QString look; // of the text before, on the line (a piece goes on with its line's)
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const bool piece = LongLineSlices::continuesLine(block) && !lines.isEmpty();
        if (!piece) {
            lines.append(QStringLiteral("{%1}").arg(lineKind(block)));
            look.clear();
        }
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QString now = lookOf(it.fragment().charFormat());
            if (now != look)
                lines.last() += now;
            look = now;
            lines.last() += it.fragment().text();
        }
    }
    return lines;
}

// Where two lists of lines first differ, a little of each around it; empty where they are equal.
inline QString firstDifference(const QStringList &actual, const QStringList &expected)
{
    for (qsizetype i = 0; i < std::max(actual.size(), expected.size()); ++i) {
        const QString a = actual.value(i);
        const QString e = expected.value(i);
        if (a == e)
            continue;
        qsizetype at = 0;
        while (at < a.size() && at < e.size() && a[at] == e[at])
            ++at;
        return QStringLiteral("line %1, character %2:\n  actual   ...%3\n  expected ...%4")
            .arg(i)
            .arg(at)
            .arg(a.mid(std::max<qsizetype>(0, at - 60), 140), e.mid(std::max<qsizetype>(0, at - 60), 140));
    }
    return {};
}

inline int pixelSize(const QTextCharFormat &format)
{
    return format.intProperty(QTextFormat::FontPixelSize);
}

// Where text first stands in the document; the end of the text for an empty one.
// "^text": the start of the line text stands on; "text$": the end of that line.
inline int positionOf(const QTextDocument *document, const QString &text)
{
    if (text.isEmpty())
        return document->characterCount() - 1;
    const bool lineStart = text.startsWith(u'^');
    const bool lineEnd = text.size() > 1 && text.endsWith(u'$');
    const QString sought = text.mid(lineStart ? 1 : 0, text.size() - (lineStart ? 1 : 0) - (lineEnd ? 1 : 0));
    const QTextCursor found = document->find(sought, 0, QTextDocument::FindCaseSensitively);
    if (found.isNull())
        return -1;
    if (lineStart)
        return found.block().position();
    if (lineEnd)
        return found.block().position() + found.block().length() - 1;
    return found.selectionStart();
}

// A document position that is no second half of a character.
inline int onACharacter(const QTextDocument *document, int position)
{
    return document->characterAt(position).isLowSurrogate() ? position - 1 : position;
}

// A selection of the kinds a user makes: a few characters inside a word, a
// whole line (with or without its line break), from anywhere to anywhere.
inline std::pair<int, int> randomSelection(const QTextDocument *document, QRandomGenerator &random)
{
    const int length = document->characterCount() - 1;
    const int at = random.bounded(length + 1);
    const QTextBlock block = document->findBlock(at);
    const int blockEnd = block.position() + block.length() - 1;
    switch (random.bounded(4)) {
    case 0: // inside a word or a line
        return {at, std::min(blockEnd, at + 1 + random.bounded(4))};
    case 1: // a whole line
        return {block.position(), random.bounded(2) && block.next().isValid() ? blockEnd + 1 : blockEnd};
    case 2: // from inside a line to inside a later one
    {
        QTextBlock later = block;
        for (int n = random.bounded(1, 4); n > 0 && later.next().isValid(); --n)
            later = later.next();
        return {at, later.position() + random.bounded(later.length())};
    }
    default: return {std::min(at, length), random.bounded(at, length + 1)};
    }
}

// A picture's bytes.
inline QByteArray pngBytes(QSize size = QSize(40, 30))
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::blue);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

} // namespace EditorTestSupport
