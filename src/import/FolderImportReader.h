#pragma once

#include <QList>
#include <QString>

// Reads a folder of Markdown and text files into the folders and notes an
// import creates, without touching the store, so that it can run off the
// interface thread.
//
// The chosen folder itself becomes no folder. Every directory below it
// becomes a folder named after it (extension included); every ".md" or
// ".txt" file (any letter case) that is a regular file holding valid UTF-8
// becomes a note titled with its name less the last extension, its text
// unchanged. Hidden entries are skipped, and so are symbolic links: a linked
// directory could loop forever, and a linked file could reach anything outside
// the chosen folder. A note file that is a link, is not a regular file, is
// larger than kMaxFileSize, cannot be read or is not valid UTF-8 in full is
// skipped and counted.
namespace FolderImportReader {

struct Entry
{
    enum class Kind { Folder, Note };

    Kind kind = Kind::Note;
    QString name;    // the folder's name or the note's title
    QString content; // the note's text
    // Index in the list of the folder entry this entry lies in; -1 for the
    // chosen folder itself. A folder always comes before its contents.
    qsizetype parent = -1;
};

inline constexpr qint64 kMaxFileSize = 10 * 1024 * 1024;

struct Result
{
    QList<Entry> entries;
    int skippedFiles = 0;
};

// Depth first, in the order of the listing; empty when the folder cannot be
// listed. Thread-safe.
Result read(const QString &directory);

// The text of a file of at most kMaxFileSize bytes; false when it cannot be
// read, is larger, or is not valid UTF-8 from its first byte to its last.
bool readUtf8File(const QString &path, QString *text);

} // namespace FolderImportReader
