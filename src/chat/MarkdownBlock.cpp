#include "MarkdownBlock.h"

#include <QRegularExpression>
#include <QStringList>

namespace {

bool isSpaceOrTab(QChar c)
{
    return c == u' ' || c == u'\t';
}

QString trimmedSpacesAndTabs(const QString &line)
{
    qsizetype start = 0;
    qsizetype end = line.size();
    while (start < end && isSpaceOrTab(line.at(start)))
        ++start;
    while (end > start && isSpaceOrTab(line.at(end - 1)))
        --end;
    return line.mid(start, end - start);
}

MarkdownBlock lineBlock(const QString &line)
{
    // The number is the digits with their full stop or parenthesis: digits of any script,
    // also those written with two UTF-16 units.
    static const QRegularExpression numbered(QStringLiteral("^(\\d+[\\.\\)])\\s+"),
                                             QRegularExpression::UseUnicodePropertiesOption);
    if (line.startsWith(QLatin1String("### ")))
        return MarkdownBlock::heading(3, line.mid(4));
    if (line.startsWith(QLatin1String("## ")))
        return MarkdownBlock::heading(2, line.mid(3));
    if (line.startsWith(QLatin1String("# ")))
        return MarkdownBlock::heading(1, line.mid(2));
    if (line.startsWith(QLatin1String("- ")) || line.startsWith(QLatin1String("* "))
        || line.startsWith(QStringLiteral("\u2022 ")))
        return MarkdownBlock::bulletItem(line.mid(2));
    if (const QRegularExpressionMatch match = numbered.match(line); match.hasMatch())
        return MarkdownBlock::numberedItem(match.captured(1), line.mid(match.capturedLength()));
    return MarkdownBlock::paragraph(line);
}

void appendLine(QList<MarkdownBlock> &blocks, const QString &line)
{
    const QString trimmed = trimmedSpacesAndTabs(line);
    if (!trimmed.isEmpty())
        blocks.append(lineBlock(trimmed));
}

// What follows a closing fence's backticks, which is text of its own.
QString afterClosingFence(const QString &line)
{
    qsizetype ticks = 0;
    while (ticks < line.size() && line.at(ticks) == u'`')
        ++ticks;
    return line.mid(ticks);
}

} // namespace

QList<MarkdownBlock> MarkdownBlock::parseBlocks(const QString &text)
{
    QList<MarkdownBlock> blocks;
    bool inCode = false;
    QStringList code;
    for (QString line : text.split(u'\n')) {
        // A carriage return before the break belongs to the break (CRLF); one inside the line is text.
        if (line.endsWith(u'\r'))
            line.chop(1);
        if (line.startsWith(QLatin1String("```"))) {
            if (inCode) {
                blocks.append(codeBlock(code.join(u'\n')));
                code.clear();
                inCode = false;
                appendLine(blocks, afterClosingFence(line));
            } else {
                inCode = true;
            }
            continue;
        }
        if (inCode)
            code.append(line);
        else
            appendLine(blocks, line);
    }
    if (inCode && !code.isEmpty())
        blocks.append(codeBlock(code.join(u'\n')));
    return blocks;
}
