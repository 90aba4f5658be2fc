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
