#pragma once

#include <QLoggingCategory>

// The e-mail drafts' category, "quillet.email". Never given a draft's
// addresses, subject or body.
Q_DECLARE_LOGGING_CATEGORY(lcEmail)
