#pragma once

#include <QByteArray>
#include <QString>

// Plain text of any encoding: strict UTF-8 first, then the encoding its byte
// order mark names, then UTF-8 with every invalid sequence replaced by U+FFFD.
namespace TextFileReader {

QString decode(const QByteArray &bytes);

} // namespace TextFileReader
