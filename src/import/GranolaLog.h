#pragma once

#include <QLoggingCategory>

// Diagnostics of the Granola import ("quillet.granola"). Never carries a key,
// a note's text or a transcript: of a reply's body it gives the size only.
Q_DECLARE_LOGGING_CATEGORY(lcGranola)
// The start of a reply's body, which may hold the user's notes and
// transcripts ("quillet.granola.body"); off unless a logging rule turns it on.
Q_DECLARE_LOGGING_CATEGORY(lcGranolaBody)

class QString;

// One diagnostic line, "🥣 [Granola] " + line.
void granolaDiagnose(const QString &line);
