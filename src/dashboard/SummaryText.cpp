#include "SummaryText.h"

#include <QRegularExpression>
#include <algorithm>

namespace {

// One replacement of the cleaning, its expression compiled once. \s, \b and ^
// as in the reply's own script: every Unicode space and line break counts.
class Step
{
public:
    Step(const QString &pattern, const QString &replacement)
        : m_expression(pattern, QRegularExpression::UseUnicodePropertiesOption), m_replacement(replacement)
    {
    }
    void apply(QString &text) const
    {
        if (m_expression.isValid())
            text.replace(m_expression, m_replacement);
    }

private:
    QRegularExpression m_expression;
    QString m_replacement;
};

// <strong> and </strong>, whatever the case of the slash's neighbours, as
// <b> and </b>.
void strongToBold(QString &text)
{
    static const QRegularExpression expression(QStringLiteral("<\\/?strong>"));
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
// tags the cleaning takes out of the shown part. Bold tags are left out of
// the count, so that a text once shown (at most kShownLength characters of
// words, and their tags) is read whole again; but no more than kMostRead
// characters are read, whatever the reply holds.
constexpr qsizetype kReadLength = 4 * SummaryText::kShownLength;
constexpr qsizetype kMostRead = 4 * kReadLength;

// Where the part of a reply that is cleaned ends.
qsizetype readEnd(const QString &reply)
{
    const qsizetype most = std::min(reply.size(), kMostRead);
    qsizetype at = 0;
    for (qsizetype counted = 0; at < most && counted < kReadLength;) {
        const QStringView rest = QStringView(reply).mid(at);
        if (rest.startsWith(u"<b>"))
            at += 3;
        else if (rest.startsWith(u"</b>"))
            at += 4;
        else
            ++at, ++counted;
    }
    return std::min(at, most);
}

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

// One pass of the cleaning, its steps in their order.
QString cleanedOnce(const QString &reply)
{
    static const Step boldStars(QStringLiteral("\\*\\*([^*]+)\\*\\*"), QStringLiteral("<b>\\1</b>"));
    static const Step boldUnderscores(QStringLiteral("__([^_]+)__"), QStringLiteral("<b>\\1</b>"));
    static const Step headingMarks(QStringLiteral("(*ANY)(?m)^\\s*#{1,6}\\s*"), QString());
    // Marks one over another ("- - milk") go at once, as they would one a pass.
    static const Step listMarks(QStringLiteral("(*ANY)(?m)^(?:\\s*[-*+]\\s+)+"), QString());
    static const Step links(QStringLiteral("\\[([^\\]]+)\\]\\([^)]+\\)"), QStringLiteral("\\1"));
    static const Step code(QStringLiteral("`([^`]+)`"), QStringLiteral("\\1"));
    static const Step tags(QStringLiteral("<(?!\\/?b\\b)[^>]+>"), QString());
    QString text = reply.trimmed();
    boldStars.apply(text);
    boldUnderscores.apply(text);
    strongToBold(text);
    headingMarks.apply(text);
    listMarks.apply(text);
    links.apply(text);
    code.apply(text);
    tags.apply(text);
    // Until none is left: taking out one mark can join two halves of another ("*`*").
    while (text.contains(QLatin1String("**")) || text.contains(QLatin1String("__")) || text.contains(u'`')
           || text.contains(u'#')) {
        text.remove(QStringLiteral("**"));
        text.remove(QStringLiteral("__"));
        text.remove(QLatin1Char('`'));
        text.remove(QLatin1Char('#'));
    }
    return text.trimmed();
}

} // namespace

namespace SummaryText {

QString sanitize(const QString &reply)
{
    // A pass can uncover what it takes out: a list mark under another ("- - milk"), a line start under a tag.
    // So passes go on until one changes nothing, and cleaning a clean text changes nothing. A pass leaves no
    // "**", "__", backtick or "#", so no later pass makes a bold tag or finds a heading: each one that changes
    // the text only takes out or shortens, and the passes end.
    QString text = cleanedOnce(reply);
    for (QString again = cleanedOnce(text); again != text; again = cleanedOnce(text))
        text = std::move(again);
    return text;
}

QString shownForm(const QString &reply)
{
    const qsizetype end = readEnd(reply);
    const bool readWhole = end >= reply.size();
    const QString clean = sanitize(readWhole ? reply : leftOf(reply, end));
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
    // Cut and closed, the text is cleaned once more: a bold run's new end can close a "<" in it into a tag.
    return sanitize(joined(shown));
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
