#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// One language a recording can be transcribed in: its locale code and the
// name menus show for it, written in the language itself.
struct TranscriptionLanguage
{
    QString code;
    QString name;
};

// The 12 recording languages, the one list the engine, the settings and the
// assistant's transcription tab share.
namespace TranscriptionLanguages {

// In menu order.
const QList<TranscriptionLanguage> &all();
// Their codes, in the same order.
const QStringList &codes();
// The name of a listed code; empty for any other value.
QString name(const QString &code);

} // namespace TranscriptionLanguages
