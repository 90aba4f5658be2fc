#pragma once

#include "editor/InlineMarkup.h"
#include "editor/NoteBodyFormat.h"
#include "editor/NotesMarkdownWriter.h"

#include <QRegularExpression>
#include <QString>
#include <algorithm>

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

// The addresses of "[text](address)" links as the body writes them (an
// address that holds a backtick is code, not a link; one that holds a tab or
// a pipe is cut into table cells; one that ends in a task marker's "@p(" or
// "@due(" gives that marker to the task).
inline QStringList linkAddresses(const QString &line)
{
    static const QRegularExpression link(QStringLiteral("\\[[^\\]\\n]+\\]\\(([^)\\n]+)\\)"));
    const QList<std::pair<qsizetype, qsizetype>> code = InlineMarkup::codeSpanRanges(line);
    // A code span that begins before a bracket or parenthesis of the link
    // and ends after it holds that character literally: there is no link.
    const auto cutByCode = [&](qsizetype start, qsizetype end) {
        return std::any_of(code.begin(), code.end(), [&](const auto &span) {
            return (span.first < start && span.second > start) || (span.first < end - 1 && span.second >= end);
        });
    };
    QStringList list;
    for (auto matches = link.globalMatch(line); matches.hasNext();) {
        const QRegularExpressionMatch match = matches.next();
        const QString address = match.captured(1);
        const bool marker = address.contains(QStringLiteral("@p(")) || address.contains(QStringLiteral("@due("));
        if (!address.contains(u'`') && !address.contains(u'\t') && !address.contains(u'|') && !marker
            && !cutByCode(match.capturedStart(0), match.capturedEnd(0)))
            list.append(address);
    }
    return list;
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
        if (!fenced[i] && lines[i].startsWith(QStringLiteral("- [X] ")))
            lines[i][3] = u'x';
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
