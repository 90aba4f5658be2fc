/*
 * Produces the strings the transcription tab shows or copies, and decides which language menu
 * entry is ticked. The functions keep no state of their own; the language list comes from
 * TranscriptionLanguages, and turn times go through the same formatting as elapsed time.
 */
#include "TranscriptionTabText.h"

#include <QStringList>
#include <algorithm>

namespace TranscriptionTabText {

const QList<Language> &languages()
{
    return TranscriptionLanguages::all();
}

// Negative input counts as zero. 3725 seconds give "62:05", and 6000 give "100:00", as two digits
// are only the minimum width.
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

QString menuEntry(const Language &language, bool hasSpeechModel)
{
    if (hasSpeechModel)
        return language.name;
    return qtTrId("transcription.language.withoutModel").arg(language.name);
}

// An exact match anywhere in the menu rules out the language fallback, so two regional entries are
// not ticked together. If the menu held es-ES before es-MX and es-AR were in use, only es-ES would
// be ticked.
bool isCheckedLanguage(const QString &entryCode, const QString &codeInUse)
{
    // The entry of the locale in use; a locale the menu lacks ticks the first entry of its language.
    const QList<Language> &entries = languages();
    const auto sameCode = [&codeInUse](const Language &entry) { return entry.code == codeInUse; };
    if (std::any_of(entries.begin(), entries.end(), sameCode))
        return entryCode == codeInUse;
    const auto sameLanguage = [&codeInUse](const Language &entry) {
        return entry.code.left(2).toLower() == codeInUse.left(2).toLower();
    };
    const auto first = std::find_if(entries.begin(), entries.end(), sameLanguage);
    // No entry of the language means nothing is ticked; the end check must come before the
    // dereference.
    return first != entries.end() && first->code == entryCode;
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

// The cast drops the fraction, so 65.9 seconds show as "01:05"; a turn stamped before the start
// shows "00:00".
QString turnTimeText(const Date &start, const Date &timestamp)
{
    return elapsedText(qint64(timestamp.timeIntervalSince(start)));
}

} // namespace TranscriptionTabText
