#pragma once

#include "editor/EditorAttributes.h"
#include "editor/NotesMarkdownReader.h"

#include <QList>
#include <QLocale>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <memory>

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

} // namespace EditorTestSupport
