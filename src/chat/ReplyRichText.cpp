/*
 * Reads a reply line by line into runs of text with a size and weight, then writes such runs as
 * RTF. runs() picks a style from each line's marker and leaves bold pairs to inlineRuns(); breaks
 * between lines are runs of their own. rtf() needs just the finished runs, not the Markdown.
 */
#include "ReplyRichText.h"

#include "TaskLineEditing.h"

#include <QRegularExpression>

namespace ReplyRichText {

namespace {

void appendRuns(QList<Run> &to, const QList<Run> &from)
{
    to.append(from);
}

// A heading becomes a single bold run, so "**" inside it stays as written. Bullet and numbered
// lines are indented by spaces and still go through the bold pairs.
QList<Run> lineRuns(const QString &line)
{
    static const QRegularExpression numbered(QStringLiteral("^\\d+[\\.\\)]\\s+"),
                                             QRegularExpression::UseUnicodePropertiesOption);
    const QString t = TaskLineEditing::trimmedSpaces(line);
    if (t.startsWith(QLatin1String("### ")))
        return {Run{t.mid(4), 15, true}};
    if (t.startsWith(QLatin1String("## ")))
        return {Run{t.mid(3), 16, true}};
    if (t.startsWith(QLatin1String("# ")))
        return {Run{t.mid(2), 18, true}};
    if (t.startsWith(QLatin1String("- ")) || t.startsWith(QLatin1String("* ")) || t.startsWith(QStringLiteral("• ")))
        return inlineRuns(QStringLiteral("  •  ") + t.mid(2));
    if (numbered.match(t).hasMatch())
        return inlineRuns(QStringLiteral("  ") + t);
    return inlineRuns(t);
}

QByteArray escaped(const QString &text)
{
    QByteArray out;
    for (const QChar c : text) {
        const ushort u = c.unicode();
        if (u == '\\' || u == '{' || u == '}') {
            out += '\\';
            out += char(u);
        } else if (u == '\t') {
            out += "\\tab ";
        } else if (u >= 0x20 && u < 0x80) {
            out += char(u);
        } else {
            out += "\\u" + QByteArray::number(qint16(u)) + '?';
        }
    }
    return out;
}

} // namespace

// "a **b** c" gives plain "a ", bold "b" and plain " c". Each turn of the loop shortens rest by at
// least the marker, so it ends.
QList<Run> inlineRuns(const QString &line, int pointSize)
{
    QList<Run> result;
    QString rest = line;
    const QString marker = QStringLiteral("**");
    while (!rest.isEmpty()) {
        const qsizetype open = rest.indexOf(marker);
        if (open < 0) {
            result.append({rest, pointSize, false});
            break;
        }
        if (open > 0)
            result.append({rest.left(open), pointSize, false});
        const qsizetype close = rest.indexOf(marker, open + 2);
        if (close < 0) {
            result.append({marker, pointSize, false});
            rest = rest.mid(open + 2);
            continue;
        }
        result.append({rest.mid(open + 2, close - open - 2), pointSize, true});
        rest = rest.mid(close + 2);
    }
    return result;
}

QList<Run> runs(const QString &markdown)
{
    QList<Run> result;
    if (markdown.isEmpty())
        return result;
    const QStringList lines = markdown.split(u'\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        appendRuns(result, lineRuns(lines.at(i)));
        // Breaks stand between lines only, so the last line gets none.
        if (i + 1 < lines.size())
            result.append(Run{QStringLiteral("\n"), 0, false, true});
    }
    return result;
}

QByteArray rtf(const QList<Run> &runs, const QString &fontFamily)
{
    QByteArray out = "{\\rtf1\\ansi\\ansicpg1252\\uc1\\deff0{\\fonttbl{\\f0\\fnil " + escaped(fontFamily) + ";}}\n";
    for (const Run &run : runs) {
        if (run.lineBreak) {
            out += "\\par\n";
            continue;
        }
        // RTF counts font sizes in half points, so 14 becomes \fs28. The braces keep the size and
        // bold within this run.
        out +=
            "{\\f0\\fs" + QByteArray::number(run.pointSize * 2) + (run.bold ? "\\b " : " ") + escaped(run.text) + '}';
    }
    out += '}';
    return out;
}

} // namespace ReplyRichText
