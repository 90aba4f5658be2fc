#include "AttachmentTokenInsertion.h"

#include "editor/NoteBodyFormat.h"

#include <QRegularExpression>
#include <algorithm>

namespace AttachmentTokenInsertion {

QString block(const QString &token)
{
    return QStringLiteral("\n\n") + token + QLatin1Char('\n');
}

void insertBlock(const QString &block, QString &text, std::optional<int> cursor)
{
    if (!cursor) {
        // At the end, below a code block the text leaves open, the token would be code.
        text = NoteBodyFormat::withClosedFence(text) + block;
        return;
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
    text.insert(lineEnd < 0 ? text.size() : lineEnd, block);
}

QString withToken(const QString &content, const QString &token, std::optional<int> cursor, int *count)
{
    const QString tokenBlock = block(token);
    if (count)
        *count = int(tokenBlock.size());
    const qsizetype marker = NoteBodyFormat::transcriptsMarkerAt(content);
    if (marker < 0) {
        QString text = content;
        insertBlock(tokenBlock, text, cursor);
        return text;
    }
    QString body = content.left(marker);
    insertBlock(tokenBlock, body, cursor);
    return (body + QStringLiteral("\n\n") + content.mid(marker)).trimmed();
}

} // namespace AttachmentTokenInsertion
