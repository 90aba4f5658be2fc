#pragma once

#include "editor/InlineMarkup.h"
#include "editor/NoteBodyFormat.h"
#include "editor/NotesMarkdownWriter.h"

#include <QRegularExpression>
#include <QString>
#include <algorithm>
#include <functional>

// What every body must keep through the editor: the body the editor first
// writes back (w1) is written back unchanged after it is read again, holds no
// object character, and holds every word and every link address of the body.
namespace BodyFixedPoint {

// The words of a text: runs of letters and digits.
inline QStringList words(const QString &text)
{
    QStringList list;
    QString word;
    for (QChar c : text) {
        if (c.isLetterOrNumber()) {
            word += c;
        } else if (!word.isEmpty()) {
            list.append(word);
            word.clear();
        }
    }
    if (!word.isEmpty())
        list.append(word);
    return list;
}

// The addresses of "[text](address)" links as the body reader finds them:
// code spans first, whose characters are no brackets or parentheses (a link
// whose address holds code is none; another may begin after its first
// bracket). Left out are the addresses the body writes as text: one that
// holds a backtick (a later backtick would make a code span of it), one that
// holds a tab or a pipe (cut into table cells), and one that holds a task
// marker's "@p(" or "@due(" (the task takes the marker).
inline QStringList linkAddresses(const QString &line)
{
    static const QRegularExpression link(QStringLiteral("\\[[^\\]\\n]+\\]\\(([^)\\n]+)\\)"));
    // Code characters become the letter "c": never a bracket or parenthesis.
    QString masked = line;
    QList<bool> code(line.size(), false);
    for (const auto &[start, end] : InlineMarkup::codeSpanRanges(line)) {
        for (qsizetype i = start; i < end; ++i) {
            masked[i] = u'c';
            code[i] = true;
        }
    }
    QStringList list;
    for (qsizetype from = 0;;) {
        const QRegularExpressionMatch match = link.match(masked, from);
        if (!match.hasMatch())
            return list;
        const bool holdsCode =
            std::any_of(code.begin() + match.capturedStart(1), code.begin() + match.capturedEnd(1), std::identity());
        if (holdsCode) {
            from = match.capturedStart(0) + 1;
            continue;
        }
        const QString address = line.sliced(match.capturedStart(1), match.capturedLength(1));
        from = match.capturedEnd(0);
        const bool marker = address.contains(QStringLiteral("@p(")) || address.contains(QStringLiteral("@due("));
        if (!address.contains(u'`') && !address.contains(u'\t') && !address.contains(u'|') && !marker)
            list.append(address);
    }
}

// An empty text when body keeps to the rules, else what it breaks.
inline QString failure(const QString &body)
{
    const QString w1 = NotesMarkdownWriter::normalForm(body);
    const QString w2 = NotesMarkdownWriter::normalForm(w1);
    if (w2 != w1)
        return QStringLiteral("not a fixed point: w1 %1, w2 %2").arg(w1, w2);
    if (w1.contains(QChar::ObjectReplacementCharacter))
        return QStringLiteral("w1 holds an object character: %1").arg(w1);
    QString input = body;
    input.remove(QChar::ObjectReplacementCharacter);
    // "- [X] " is written "- [x] ": the letter is markup, not a word, except
    // in fenced code, which is kept as it stands.
    QStringList lines = input.split(u'\n');
    const QList<bool> fenced = NoteBodyFormat::fencedLines(lines);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // Behind marks ("*- [X] a*" is written as the task it shows, "~- [X] "
        // as it stands) the letter is markup in either case.
        qsizetype prefix = 0;
        while (prefix < lines[i].size() && (lines[i][prefix] == u'*' || lines[i][prefix] == u'~'))
            ++prefix;
        if (!fenced[i] && QStringView(lines[i]).sliced(prefix).startsWith(u"- [X] "))
            lines[i][prefix + 3] = prefix == 0 ? u'x' : u' ';
    }
    // A line that holds a media marker stands for the marker alone.
    QStringList kept;
    QStringList addresses;
    for (const QString &line : std::as_const(lines)) {
        const NoteBodyFormat::LineKind kind = NoteBodyFormat::lineKind(line);
        const bool marker = kind == NoteBodyFormat::LineKind::Video || kind == NoteBodyFormat::LineKind::Image
            || kind == NoteBodyFormat::LineKind::Attachment;
        kept.append(marker ? NoteBodyFormat::findVideoMarker(line).has_value()
                            ? NoteBodyFormat::findVideoMarker(line)->marker
                            : QString()
                           : line);
    }
    for (const QString &line : kept) {
        for (const QString &address : linkAddresses(line))
            addresses.append(address);
    }
    input = kept.join(u'\n');
    for (const QString &word : words(input)) {
        if (!w1.contains(word))
            return QStringLiteral("word %1 lost: w1 %2").arg(word, w1);
    }
    for (const QString &address : std::as_const(addresses)) {
        if (!w1.contains(address))
            return QStringLiteral("address %1 lost: w1 %2").arg(address, w1);
    }
    return {};
}

} // namespace BodyFixedPoint
