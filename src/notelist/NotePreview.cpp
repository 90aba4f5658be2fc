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

namespace {

// The body as the preview shows it before it is cut: markers, "#" and "*"
// removed, checklist boxes drawn, trimmed.
QString cleaned(QStringView body)
{
    QString preview = body.toString();
    for (const QRegularExpression &pattern : markerPatterns()) {
        if (pattern.isValid())
            preview.remove(pattern);
    }
    preview.remove(u'#');
    preview.remove(u'*');
    preview.replace(QStringLiteral("- [ ]"), QStringLiteral("\u2610"));
    preview.replace(QStringLiteral("- [x]"), QStringLiteral("\u2611"));
    return preview.trimmed();
}

// Whether every marker that begins in the window ends in it: after its last
// "{{" comes a "}" with a character after it (markers hold no "}" inside).
bool closesItsMarkers(QStringView window)
{
    const qsizetype open = window.lastIndexOf(u"{{");
    if (open < 0)
        return true;
    const qsizetype close = window.indexOf(u'}', open + 2);
    return close >= 0 && close + 1 < window.size();
}

// Bodies are read from their beginning in windows of this length and more.
constexpr qsizetype kFirstWindow = 16 * 1024;
// Characters a window's preview must go past the cut by: a checklist box or a
// mark cut at the window's end changes only its last characters.
constexpr qsizetype kWindowMargin = 8;

} // namespace

QString text(const QString &content)
{
    // A long body gives its preview from its beginning: a window whose
    // markers all end in it, and whose preview goes past the cut, gives the
    // same first characters as the whole body, without reading megabytes.
    const QStringView all = body(content);
    for (qsizetype window = kFirstWindow; window < all.size(); window *= 4) {
        // A window cut inside a surrogate pair is no valid text: no pattern would match in it.
        const QStringView part = all.left(all[window - 1].isHighSurrogate() ? window - 1 : window);
        if (!closesItsMarkers(part))
            continue;
        const QString preview = cleaned(part);
        if (Graphemes::leftSize(preview, kMaxCharacters + kWindowMargin) < preview.size())
            return Graphemes::left(preview, kMaxCharacters);
    }
    return Graphemes::left(cleaned(all), kMaxCharacters);
}

std::optional<QUuid> thumbnailAttachmentId(const QString &content)
{
    const QStringView line = firstNonBlankLine(body(content).trimmed());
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
