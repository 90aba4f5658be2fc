#pragma once

#include <QByteArray>

// The line protocol of the test drivers (--save-driver, --typing-driver):
// each report is one line on standard output, written straight to the file
// descriptor, so that a kill right after it cannot leave it in a buffer.
namespace DriverOutput {

void printLine(const QByteArray &line);

} // namespace DriverOutput
