#include "NotePreview.h"

#include "editor/NoteBodyFormat.h"
#include "platform/UuidText.h"
#include "platform/locale/Graphemes.h"

#include <QRegularExpression>

namespace NotePreview {

namespace {

const QString kAttachmentPattern = QStringLiteral(R"(\{\{attachment:[A-Fa-f0-9\-]+\}\})");

// Video cards, inline images and attached files, removed in this order.
const QList<QRegularExpression> &markerPatterns()
{
    static const QList<QRegularExpression> patterns = {
        QRegularExpression(QStringLiteral(R"(\{\{youtube:[A-Za-z0-9_-]+\|[^}]*\}\})")),
        QRegularExpression(QStringLiteral(R"(\{\{img:[A-Fa-f0-9\-]+\}\})")),
        QRegularExpression(kAttachmentPattern),
    };
    return patterns;
}

// Line feed, vertical tab, form feed, carriage return, next line, line and
// paragraph separators.
bool isLineBreak(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 0x0A && u <= 0x0D) || u == 0x85 || u == 0x2028 || u == 0x2029;
}

// Tab and the space separators.
bool isBlank(QChar c)
{
    return c == u'\t' || c.category() == QChar::Separator_Space;
}

QStringView trimmedBlanks(QStringView line)
{
    while (!line.isEmpty() && isBlank(line.front()))
        line = line.sliced(1);
    while (!line.isEmpty() && isBlank(line.back()))
        line.chop(1);
    return line;
}

QStringView firstNonBlankLine(QStringView text)
{
    qsizetype start = 0;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i < text.size() && !isLineBreak(text.at(i)))
            continue;
        const QStringView line = trimmedBlanks(text.sliced(start, i - start));
        if (!line.isEmpty())
            return line;
        start = i + 1;
    }
    return {};
}

} // namespace

QStringView body(const QString &content)
{
    return NoteBodyFormat::textBeforeTranscripts(content);
}

QString text(const QString &content)
{
    QString preview = body(content).toString();
    for (const QRegularExpression &pattern : markerPatterns()) {
        if (pattern.isValid())
            preview.remove(pattern);
    }
    preview.remove(u'#');
    preview.remove(u'*');
    preview.replace(QStringLiteral("- [ ]"), QStringLiteral("\u2610"));
    preview.replace(QStringLiteral("- [x]"), QStringLiteral("\u2611"));
    return Graphemes::left(preview.trimmed(), kMaxCharacters);
}

std::optional<QUuid> thumbnailAttachmentId(const QString &content)
{
    const QString line = firstNonBlankLine(body(content).trimmed()).toString();
    static const QRegularExpression pattern(kAttachmentPattern);
    const QRegularExpressionMatch match = pattern.match(line);
    if (!match.hasMatch())
        return std::nullopt;
    QString id = match.captured(0);
    id.remove(QStringLiteral("{{attachment:"));
    id.remove(QStringLiteral("}}"));
    return UuidText::parse(id);
}

std::optional<QString> taskSummary(int completed, int total)
{
    if (total < 1)
        return std::nullopt;
    return QStringLiteral("%1/%2").arg(completed).arg(total);
}

} // namespace NotePreview
