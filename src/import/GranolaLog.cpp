#include "GranolaLog.h"

Q_LOGGING_CATEGORY(lcGranola, "quillet.granola")
