#pragma once

#include <QByteArray>
#include <QString>

class QUrl;

// Paths of local files whose names need not be valid UTF-8. Linux names are
// bytes: a byte that is not part of valid UTF-8 is carried in a path text as
// the lone surrogate U+DC00 + byte (U+DC80 to U+DCFF), which no valid text
// holds, so that such a path leads back to the file the file system names.
// Qt's own file classes cannot open such a path: use native() with POSIX
// calls, or open the file here.
namespace LocalFileName {

// The path of a local file address, its bytes kept; empty when the address
// is not a local file.
QString fromUrl(const QUrl &url);

// The path text of file system bytes, and back.
QString fromNative(const QByteArray &bytes);
QByteArray native(const QString &path);

// Whether the path carries bytes that are not valid UTF-8.
bool hasForeignBytes(const QString &path);

// The text to show or store for a name: each byte that is not valid UTF-8
// becomes U+FFFD, as file managers show it.
QString shown(const QString &name);

} // namespace LocalFileName
