#include "TranscriptionTabText.h"

#include <QStringList>
#include <algorithm>

namespace TranscriptionTabText {

const QList<Language> &languages()
{
    static const QList<Language> list = {
        {QStringLiteral("es-ES"), QStringLiteral("Español (España)")},
        {QStringLiteral("es-MX"), QStringLiteral("Español (México)")},
        {QStringLiteral("en-US"), QStringLiteral("English (United States)")},
        {QStringLiteral("en-GB"), QStringLiteral("English (United Kingdom)")},
        {QStringLiteral("fr-FR"), QStringLiteral("Français (France)")},
        {QStringLiteral("de-DE"), QStringLiteral("Deutsch (Deutschland)")},
        {QStringLiteral("it-IT"), QStringLiteral("Italiano (Italia)")},
        {QStringLiteral("pt-BR"), QStringLiteral("Português (Brasil)")},
        {QStringLiteral("pt-PT"), QStringLiteral("Português (Portugal)")},
        {QStringLiteral("zh-CN"), QStringLiteral("中文（中国）")},
        {QStringLiteral("ja-JP"), QStringLiteral("日本語（日本）")},
        {QStringLiteral("ko-KR"), QStringLiteral("한국어（대한민국）")},
    };
    return list;
}

QString elapsedText(qint64 seconds)
{
    seconds = std::max<qint64>(0, seconds);
    return QStringLiteral("%1:%2")
        .arg(seconds / 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

QString languageMark(const QString &code)
{
    return code.left(2).toUpper();
}

bool isCheckedLanguage(const QString &entryCode, const QString &codeInUse)
{
    return entryCode.left(2).toLower() == codeInUse.left(2).toLower();
}

QString detectingWord(const QString &localeName)
{
    return localeName.startsWith(QLatin1String("es")) ? QStringLiteral("Detectando") : QStringLiteral("Detecting");
}

QString copyText(const QList<ConversationTurn> &turns)
{
    QStringList lines;
    lines.reserve(turns.size());
    for (const ConversationTurn &turn : turns)
        lines.append(u'[' + turn.speaker + QStringLiteral("] ") + turn.text);
    return lines.join(QStringLiteral("\n\n"));
}

QString turnTimeText(const Date &start, const Date &timestamp)
{
    return elapsedText(qint64(timestamp.timeIntervalSince(start)));
}

} // namespace TranscriptionTabText
