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
    static const QRegularExpression numbered(QStringLiteral("^\\d+[\\.\\)]\\s+"),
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
    if (const QRegularExpressionMatch match = numbered.match(line); match.hasMatch()) {
        qsizetype end = 0;
        while (end < line.size() && (line.at(end).isDigit() || line.at(end) == u'.' || line.at(end) == u')'))
            ++end;
        return MarkdownBlock::numberedItem(line.left(end), line.mid(match.capturedLength()));
    }
    return MarkdownBlock::paragraph(line);
}

} // namespace

QList<MarkdownBlock> MarkdownBlock::parseBlocks(const QString &text)
{
    QList<MarkdownBlock> blocks;
    bool inCode = false;
    QStringList code;
    for (const QString &line : text.split(u'\n')) {
        if (line.startsWith(QLatin1String("```"))) {
            if (inCode) {
                blocks.append(codeBlock(code.join(u'\n')));
                code.clear();
            }
            inCode = !inCode;
            continue;
        }
        if (inCode) {
            code.append(line);
            continue;
        }
        const QString trimmed = trimmedSpacesAndTabs(line);
        if (!trimmed.isEmpty())
            blocks.append(lineBlock(trimmed));
    }
    if (inCode && !code.isEmpty())
        blocks.append(codeBlock(code.join(u'\n')));
    return blocks;
}
