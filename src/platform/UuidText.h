#pragma once

#include <QString>
#include <QUuid>
#include <optional>

// The text form of UUIDs that the application stores and shows: 36 characters,
// upper-case hexadecimal digits and hyphens, no braces.
namespace UuidText {

QString format(const QUuid &uuid);

// The UUID written in text as exactly 36 characters (8-4-4-4-12 hexadecimal
// digits, either case); anything else, braces included, gives none.
std::optional<QUuid> parse(const QString &text);

} // namespace UuidText
