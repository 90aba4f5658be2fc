#pragma once

#include "ExtractionError.h"

#include <QString>

// The text of a legacy Word document (DOC) through catdoc, run with an
// argument list and read from its output; killed when it takes too long,
// and the result then says it is past the cap.
namespace DocTextReader {

constexpr int kTimeoutMs = 60'000;

ExtractionResult read(const QString &path, const QString &program = QStringLiteral("catdoc"),
                      int timeoutMs = kTimeoutMs);

} // namespace DocTextReader
