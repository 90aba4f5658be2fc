#pragma once

#include <QString>
#include <QStringList>
#include <QUuid>
#include <optional>

class Attachment;

// Where the editor finds the files that image and file lines stand for. A
// path read from a record is trusted only inside the documents folder's
// "Attachments" or "NoteImages" folder: absolute paths, ".." and links that
// lead out of the folder are refused.
namespace EditorFiles {

// The file that a record's localPath names, or nothing when the path is refused.
std::optional<QString> resolveLocalPath(const QString &documentsFolder, const QString &localPath);

// The attachment's file under the documents folder, or nothing when refused.
std::optional<QString> attachmentFilePath(const Attachment &attachment, const QString &documentsFolder);

// The "NoteImages" folder, listed once on first use: finds the first file
// whose name begins with an image id in upper case.
class NoteImagesListing
{
public:
    explicit NoteImagesListing(QString documentsFolder);

    // The image file for id; nothing when the listing fails, no name matches
    // or the match is refused.
    std::optional<QString> filePath(const QUuid &id);

private:
    void list();

    QString m_documentsFolder;
    bool m_listed = false;
    QStringList m_names; // sorted
};

} // namespace EditorFiles
