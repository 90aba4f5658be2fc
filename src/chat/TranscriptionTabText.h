#pragma once

#include "transcription/ConversationTurn.h"
#include "transcription/TranscriptionLanguages.h"

#include <QList>
#include <QString>

// The texts of the assistant panel's transcription tab.
namespace TranscriptionTabText {

using Language = TranscriptionLanguage;

// The 12 recording languages with their names, in menu order.
const QList<Language> &languages();
// "%02d:%02d" of whole minutes (not wrapped into hours) and seconds.
QString elapsedText(qint64 seconds);
// The first two letters of the code in upper case.
QString languageMark(const QString &code);
// A language menu entry: the language's own name, and after it, in the
// interface's language, that no speech model is installed for it.
QString menuEntry(const Language &language, bool hasSpeechModel);
// Whether an entry is the locale in use (ticked in the language menu): its own
// entry, or for a locale the menu lacks, the first entry of its language.
bool isCheckedLanguage(const QString &entryCode, const QString &codeInUse);
// "Detectando" for a Spanish locale name ("es..."), else "Detecting".
QString detectingWord(const QString &localeName);
// "[speaker] text" per turn, an empty line between turns; empty without turns.
QString copyText(const QList<ConversationTurn> &turns);
// The turn time label: whole seconds from the recording's start, "%02d:%02d".
QString turnTimeText(const Date &start, const Date &timestamp);

} // namespace TranscriptionTabText
