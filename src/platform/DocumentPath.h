#pragma once

#include <QString>
#include <QUrl>

// Paths that records keep relative to the documents folder ("Attachments/…",
// "NoteImages/…"). They come from the store or from a backup, so they are
// checked before anything touches them: a path must name something inside its
// folder; absolute paths, ".." and links that lead out of the folder are
// refused, and a refused path is never read, written or removed.
namespace DocumentPath {

// The absolute path of localPath under the documents folder when it stays
// inside folder (a folder name such as "Attachments"); empty when refused.
// The file itself need not exist.
QString resolve(const QString &localPath, const QString &folder);
// The same below another documents folder.
QString resolve(const QString &localPath, const QString &folder, const QString &documentsFolder);

// The path localPath names below documentsFolder when its text stays inside
// folder, without asking the file system; links are not followed, so the
// path must go through resolve() before the file is read or written.
QString lexicalPath(const QString &localPath, const QString &folder, const QString &documentsFolder);

// resolve() as a file URL; an empty QUrl when refused.
QUrl fileUrl(const QString &localPath, const QString &folder);

} // namespace DocumentPath
