/*
 * Prepares note text for leaving the app, in two separate strands. Markdown becomes plain text
 * line by line, through an ordered table of patterns, and a mail link is joined from parts that
 * are percent-encoded one by one. mailtoLink() does not convert Markdown itself, so a caller that
 * wants a plain body converts it first.
 */
#include "MarkdownSharing.h"

#include "editor/NoteBodyFormat.h"
#include "platform/locale/Graphemes.h"

#include <QList>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>

namespace MarkdownSharing {

namespace {

QRegularExpression compiled(const char *pattern)
{
    return QRegularExpression(QString::fromUtf8(pattern), QRegularExpression::UseUnicodePropertiesOption);
}

struct Replacement
{
    QRegularExpression pattern;
    QString replacement;
    // The pattern can only match a line holding one of these characters.
    QString triggers;
};

// Applied to every kept line, in this order.
const QList<Replacement> &lineReplacements()
{
    // The order matters. Boxes come before bullets, or "- [ ] milk" would turn into a bullet
    // followed by "[ ] milk". Double stars come before single ones, so "***a***" becomes "*a*" and
    // then "a".
    static const QList<Replacement> replacements{
        {compiled(R"(^\s*#{1,6}\s*)"), QString(), QStringLiteral("#")},
        {compiled(R"(^(\s*)[-*]\s+\[ \]\s+)"), QStringLiteral("\\1\u2610 "), QStringLiteral("-*")},
        {compiled(R"(^(\s*)[-*]\s+\[[xX]\]\s+)"), QStringLiteral("\\1\u2611 "), QStringLiteral("-*")},
        {compiled(R"(^(\s*)[-*]\s+)"), QStringLiteral("\\1\u2022 "), QStringLiteral("-*")},
        // Marks with white space inside them are text, as the note reads them ("2 * 3 * 4").
        {compiled(R"(\*\*(?!\s)([^*]+)(?<!\s)\*\*)"), QStringLiteral("\\1"), QStringLiteral("*")},
        {compiled(R"((?<!\*)\*(?!\s)([^*]+)(?<!\s)\*(?!\*))"), QStringLiteral("\\1"), QStringLiteral("*")},
        {compiled(R"(`([^`]+)`)"), QStringLiteral("\\1"), QStringLiteral("`")},
        {compiled(R"(\[([^\]]+)\]\(([^)]+)\))"), QStringLiteral("\\1 (\\2)"), QStringLiteral("]")},
        {compiled(R"(\{\{img:[0-9A-Fa-f\-]{36}\}\})"), QString(), QStringLiteral("{")},
        {compiled(R"(\{\{attachment:[0-9A-Fa-f\-]{36}\}\})"), QString(), QStringLiteral("{")},
    };
    return replacements;
}

bool isTableRule(const QString &line)
{
    static const QRegularExpression rule = compiled(R"(^[|\-\s:]+$)");
    const QString trimmed = line.trimmed();
    // The dash is required: "|---|:--:|" is a rule, while a row of empty cells such as "| |" is
    // not.
    return !trimmed.isEmpty() && trimmed.contains(u'-') && rule.match(trimmed).hasMatch();
}

bool isKeptAsIs(char32_t c, const QString &keep)
{
    if (QChar::isLetterOrNumber(c) || QChar::isMark(c))
        return true;
    if (c < 0x80 && (c == u'-' || c == u'.' || c == u'_' || c == u'~'))
        return true;
    // A QChar holds one UTF-16 unit, so code points from 0x10000 up cannot be looked up in keep;
    // letters, digits and marks among them have passed above.
    return c < 0x10000 && keep.contains(QChar(char16_t(c)));
}

} // namespace

QString bodyOf(const QString &text)
{
    const qsizetype marker = NoteBodyFormat::transcriptsMarkerAt(text);
    return marker < 0 ? text : text.left(marker).trimmed();
}

QString shareText(const QString &title, const QString &content)
{
    return QStringLiteral("# ") + title + QStringLiteral("\n\n") + bodyOf(content);
}

QString exportFileName(const QString &title)
{
    // Trimming serves only the blank test; a title with text keeps its outer spaces.
    QString name = title.trimmed().isEmpty() ? QStringLiteral("Untitled") : title;
    name.replace(u'/', u'-');
    return name + QStringLiteral(".txt");
}

QString markdownToPlainText(const QString &markdown)
{
    QStringList kept;
    for (const QString &source : markdown.split(u'\n')) {
        if (isTableRule(source))
            continue;
        QString line = source;
        for (const Replacement &step : lineReplacements()) {
            // Tested on the line as the earlier steps left it; a pattern whose characters are
            // absent is not run at all.
            if (std::any_of(step.triggers.cbegin(), step.triggers.cend(),
                            [&line](QChar c) { return line.contains(c); }))
                line.replace(step.pattern, step.replacement);
        }
        // Cell borders go only now, after the rule test that needs them. A line that held nothing
        // but a file marker is blank by this point and is dropped.
        line.replace(u'|', u' ');
        if (!line.trimmed().isEmpty())
            kept.append(line);
    }
    return kept.join(u'\n');
}

QStringList extractEmailAddresses(const QString &text)
{
    static const QRegularExpression address = compiled(R"([A-Za-z0-9._%+-]+@[A-Za-z0-9.-]+\.[A-Za-z]{2,})");
    QStringList addresses;
    QSet<QString> seen;
    for (const QRegularExpressionMatch &match : address.globalMatch(text)) {
        const QString found = match.captured(0);
        // The lower-case form serves only to compare; the list gets the spelling found first.
        const QString lower = found.toLower();
        if (seen.contains(lower))
            continue;
        seen.insert(lower);
        addresses.append(found);
    }
    return addresses;
}

QString percentEncoded(const QString &text, const QString &keep)
{
    QString encoded;
    encoded.reserve(text.size() * 3);
    // Walking code points instead of UTF-16 units keeps surrogate pairs whole, so each character
    // is encoded from its full UTF-8 form.
    for (char32_t c : text.toStdU32String()) {
        if (isKeptAsIs(c, keep)) {
            encoded += QString::fromUcs4(&c, 1);
            continue;
        }
        // One escape per UTF-8 byte, padded to two digits: a line feed gives "%0A", the euro sign
        // "%E2%82%AC".
        for (const char byte : QString::fromUcs4(&c, 1).toUtf8())
            encoded += QStringLiteral("%%1").arg(uchar(byte), 2, 16, QLatin1Char('0')).toUpper();
    }
    return encoded;
}

bool isCutForMailLink(const QString &body)
{
    // A user-perceived character takes at least one UTF-16 unit, so a body of at most 6000 units
    // cannot exceed the limit and the slower count is skipped.
    return body.size() > MailBodyLimit && Graphemes::count(body) > MailBodyLimit;
}

QString mailtoLink(const QStringList &recipients, const QString &subject, const QString &body)
{
    // The body is cut before encoding, so the limit counts readable characters and no escape is
    // split. An "&" in the subject or body becomes "%26" and cannot start another field.
    return QStringLiteral("mailto:") + percentEncoded(recipients.join(u','), QStringLiteral("@,"))
        + QStringLiteral("?subject=") + percentEncoded(subject) + QStringLiteral("&body=")
        + percentEncoded(Graphemes::left(body, MailBodyLimit));
}

} // namespace MarkdownSharing
