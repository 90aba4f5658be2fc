#include "SummaryText.h"

#include <QRegularExpression>

namespace {

// \s, \b and ^ as in the reply's own script: every Unicode space and line break counts.
void replaceAll(QString &text, const QString &pattern, const QString &replacement)
{
    const QRegularExpression expression(pattern, QRegularExpression::UseUnicodePropertiesOption);
    if (expression.isValid())
        text.replace(expression, replacement);
}

// <strong> and </strong>, whatever the case of the slash's neighbours, as
// <b> and </b>.
void strongToBold(QString &text)
{
    const QRegularExpression expression(QStringLiteral("<\\/?strong>"));
    QList<QRegularExpressionMatch> matches;
    for (auto it = expression.globalMatch(text); it.hasNext();)
        matches.append(it.next());
    for (auto it = matches.crbegin(); it != matches.crend(); ++it) {
        const bool closing = it->captured().toLower().startsWith(QLatin1String("</"));
        text.replace(it->capturedStart(), it->capturedLength(),
                     closing ? QStringLiteral("</b>") : QStringLiteral("<b>"));
    }
}

// How much of a reply is cleaned before it is cut: enough for the marks and
// tags the cleaning takes out of the shown part.
constexpr qsizetype kReadLength = 4 * SummaryText::kShownLength;

// At most length characters of text, never half of a surrogate pair.
QString leftOf(const QString &text, qsizetype length)
{
    if (text.size() <= length)
        return text;
    if (length > 0 && text.at(length - 1).isHighSurrogate())
        --length;
    return text.left(length);
}

// The runs written back as text, with their bold tags.
QString joined(const QList<SummaryText::Run> &runs)
{
    QString text;
    for (const SummaryText::Run &run : runs)
        text += run.bold ? QStringLiteral("<b>") + run.text + QStringLiteral("</b>") : run.text;
    return text;
}

} // namespace

namespace SummaryText {

QString sanitize(const QString &reply)
{
    QString text = reply.trimmed();
    replaceAll(text, QStringLiteral("\\*\\*([^*]+)\\*\\*"), QStringLiteral("<b>\\1</b>"));
    replaceAll(text, QStringLiteral("__([^_]+)__"), QStringLiteral("<b>\\1</b>"));
    strongToBold(text);
    replaceAll(text, QStringLiteral("(*ANY)(?m)^\\s*#{1,6}\\s*"), QString());
    replaceAll(text, QStringLiteral("(*ANY)(?m)^\\s*[-*+]\\s+"), QString());
    replaceAll(text, QStringLiteral("\\[([^\\]]+)\\]\\([^)]+\\)"), QStringLiteral("\\1"));
    replaceAll(text, QStringLiteral("`([^`]+)`"), QStringLiteral("\\1"));
    replaceAll(text, QStringLiteral("<(?!\\/?b\\b)[^>]+>"), QString());
    text.remove(QStringLiteral("**"));
    text.remove(QStringLiteral("__"));
    text.remove(QLatin1Char('`'));
    text.remove(QLatin1Char('#'));
    return text.trimmed();
}

QString shownForm(const QString &reply)
{
    const bool readWhole = reply.size() <= kReadLength;
    const QString clean = sanitize(readWhole ? reply : leftOf(reply, kReadLength));
    const QList<Run> all = runs(clean);
    qsizetype length = 0;
    for (const Run &run : all)
        length += run.text.size();
    if (readWhole && length <= kShownLength)
        return clean;
    QList<Run> shown;
    bool wordCut = false;
    qsizetype room = kShownLength - 1; // the "…" takes the last place
    for (const Run &run : all) {
        if (room <= 0)
            break;
        shown.append({leftOf(run.text, room), run.bold});
        wordCut = shown.constLast().text.size() < run.text.size();
        room -= shown.constLast().text.size();
    }
    if (wordCut) {
        // The run ends at the space before the word cut in two, when it has one.
        QString &last = shown.last().text;
        const qsizetype space = last.lastIndexOf(u' ');
        if (space > 0)
            last.truncate(space);
    }
    if (!shown.isEmpty()) {
        QString &last = shown.last().text;
        while (!last.isEmpty() && last.back().isSpace())
            last.chop(1);
    }
    if (shown.isEmpty() || shown.constLast().bold)
        shown.append({QString(), false});
    shown.last().text += QChar(0x2026);
    return joined(shown);
}

QList<Run> runs(const QString &text)
{
    static const QString open = QStringLiteral("<b>");
    static const QString close = QStringLiteral("</b>");
    QList<Run> result;
    bool bold = false;
    qsizetype from = 0;
    while (from <= text.size()) {
        const qsizetype nextOpen = text.indexOf(open, from);
        const qsizetype nextClose = text.indexOf(close, from);
        qsizetype at = -1;
        bool opens = false;
        if (nextOpen >= 0 && (nextClose < 0 || nextOpen < nextClose)) {
            at = nextOpen;
            opens = true;
        } else {
            at = nextClose;
        }
        const qsizetype end = at < 0 ? text.size() : at;
        if (end > from)
            result.append({text.mid(from, end - from), bold});
        if (at < 0)
            break;
        bold = opens;
        from = at + (opens ? open.size() : close.size());
    }
    return result;
}

} // namespace SummaryText
