#pragma once

#include <QLoggingCategory>

// The crypto primitives' category, "quillet.crypto". Never given key bytes,
// passwords or plaintext.
Q_DECLARE_LOGGING_CATEGORY(lcCrypto)
