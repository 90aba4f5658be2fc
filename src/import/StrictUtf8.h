#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// UTF-8 read strictly: any invalid or cut-off sequence makes the whole text
// unreadable instead of turning into replacement characters. A leading byte
// order mark is dropped.
namespace StrictUtf8 {

std::optional<QString> decode(QByteArrayView bytes);

} // namespace StrictUtf8
