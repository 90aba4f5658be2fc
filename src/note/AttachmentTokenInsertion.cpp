#include "AttachmentTokenInsertion.h"

#include "editor/NoteBodyFormat.h"

#include <QRegularExpression>
#include <algorithm>

namespace AttachmentTokenInsertion {

QString block(const QString &token)
{
    return QStringLiteral("\n\n") + token + QLatin1Char('\n');
}

namespace {

// Where the last line of inserted ends once it is put in at position.
qsizetype lastLineEnd(qsizetype position, QStringView inserted)
{
    return position + inserted.size() - (inserted.endsWith(u'\n') ? 1 : 0);
}

} // namespace

qsizetype insertBlock(const QString &block, QString &text, std::optional<int> cursor)
{
    if (!cursor) {
        // At the end, below a code block the text leaves open, the token would be code.
        text = NoteBodyFormat::withClosedFence(text) + block;
        return lastLineEnd(text.size() - block.size(), block);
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
    // A line break or the end: never inside a character. A table stays whole: the block goes below its last line.
    const qsizetype lineStart = position == 0 ? 0 : text.lastIndexOf(QLatin1Char('\n'), position - 1) + 1;
    const qsizetype tableEnd = NoteBodyFormat::tableEndAt(text, lineStart);
    const qsizetype lineEnd = text.indexOf(QLatin1Char('\n'), tableEnd >= 0 ? tableEnd : position);
    if (lineEnd < 0) {
        const qsizetype at = text.size();
        text += block;
        return lastLineEnd(at, block);
    }
    const QStringView rest = QStringView(text).mid(lineEnd);
    const bool brokenAfter = rest.startsWith(u"\n\n") || rest == u"\n";
    const QStringView inserted = brokenAfter && block.endsWith(u'\n') ? QStringView(block).chopped(1) : block;
    text.insert(lineEnd, inserted);
    return lastLineEnd(lineEnd, inserted);
}

QString withToken(const QString &content, const QString &token, std::optional<int> cursor, int *blockEnd)
{
    const QString tokenBlock = block(token);
    const QString text = NoteBodyFormat::withMarkerOnItsLine(content);
    const qsizetype marker = NoteBodyFormat::transcriptsMarkerAt(text);
    QString body = marker < 0 ? text : text.left(marker);
    qsizetype end = insertBlock(tokenBlock, body, cursor);
    if (marker >= 0) {
        body += QStringLiteral("\n\n");
        body += QStringView(text).sliced(marker);
        // Blank lines trimmed away at the start move everything after them.
        end = std::clamp<qsizetype>(end - NoteBodyFormat::blankLinesAtStart(body), 0, body.size());
        body = NoteBodyFormat::withoutBlankEnds(body);
        end = std::min<qsizetype>(end, body.size());
    }
    if (blockEnd)
        *blockEnd = int(end);
    return body;
}

} // namespace AttachmentTokenInsertion
