#include "AttachmentTokenInsertion.h"

#include "editor/NoteBodyFormat.h"

#include <QRegularExpression>
#include <algorithm>

namespace AttachmentTokenInsertion {

QString block(const QString &token)
{
    return QStringLiteral("\n\n") + token + QLatin1Char('\n');
}

qsizetype insertBlock(const QString &block, QString &text, std::optional<int> cursor)
{
    if (!cursor) {
        // At the end, below a code block the text leaves open, the token would be code.
        const qsizetype before = text.size();
        text = NoteBodyFormat::withClosedFence(text) + block;
        return text.size() - before;
    }
    qsizetype position = std::clamp<qsizetype>(*cursor, 0, text.size());
    static const QRegularExpression tokens(QStringLiteral("\\{\\{(?:attachment|img|youtube):[^}]*\\}\\}"),
                                           QRegularExpression::UseUnicodePropertiesOption);
    for (auto it = tokens.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        if (match.capturedStart() < position && position < match.capturedEnd()) {
            position = match.capturedEnd();
            break;
        }
    }
    // A line break or the end: never inside a character.
    const qsizetype lineEnd = text.indexOf(QLatin1Char('\n'), position);
    if (lineEnd < 0) {
        text += block;
        return block.size();
    }
    const QStringView rest = QStringView(text).mid(lineEnd);
    const bool brokenAfter = rest.startsWith(u"\n\n") || rest == u"\n";
    const QStringView inserted = brokenAfter && block.endsWith(u'\n') ? QStringView(block).chopped(1) : block;
    text.insert(lineEnd, inserted);
    return inserted.size();
}

QString withToken(const QString &content, const QString &token, std::optional<int> cursor, int *count)
{
    const QString tokenBlock = block(token);
    const qsizetype marker = NoteBodyFormat::transcriptsMarkerAt(content);
    QString text = marker < 0 ? content : content.left(marker);
    const qsizetype inserted = insertBlock(tokenBlock, text, cursor);
    if (count)
        *count = int(inserted);
    if (marker < 0)
        return text;
    return (text + QStringLiteral("\n\n") + content.mid(marker)).trimmed();
}

} // namespace AttachmentTokenInsertion
