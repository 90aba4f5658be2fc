#pragma once

#include <QLoggingCategory>

// Diagnostics of the Granola import ("quillet.granola"). Never carries a key,
// a note's text or a transcript.
Q_DECLARE_LOGGING_CATEGORY(lcGranola)
