#pragma once

#include <QString>

// An error text fit for analytics: file paths replaced by "<path>", at most 200 characters.
QString errorReportText(QString message);
