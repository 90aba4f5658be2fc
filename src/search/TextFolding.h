#pragma once

#include <QByteArray>
#include <QStringView>

// The form in which note text is searched: case-folded, composed (NFC) and
// encoded as UTF-8, so that a case-insensitive containment test on the
// original texts becomes a plain byte search on the folded ones. Both the
// searched text and the query go through fold(); UTF-8 keeps a match of whole
// characters a match of whole byte sequences.
namespace TextFolding {

QByteArray fold(QStringView text);

} // namespace TextFolding
