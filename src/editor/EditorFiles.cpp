/*
 * Turns stored paths and image ids into file paths under the documents folder. Attachments and
 * images both end in resolveLocalPath, which picks the permitted folder from the path's first part
 * and leaves the check of the whole path to DocumentPath.
 */
#include "EditorFiles.h"

#include "NoteBodyFormat.h"
#include "model/Attachment.h"
#include "platform/DocumentPath.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

namespace EditorFiles {

std::optional<QString> resolveLocalPath(const QString &documentsFolder, const QString &localPath)
{
    const QString folder = localPath.section(u'/', 0, 0, QString::SectionSkipEmpty);
    if (folder != u"Attachments" && folder != u"NoteImages")
        return std::nullopt;
    const QString path = DocumentPath::resolve(localPath, folder, documentsFolder);
    if (path.isEmpty())
        return std::nullopt;
    return path;
}

std::optional<QString> attachmentFilePath(const Attachment &attachment, const QString &documentsFolder)
{
    return resolveLocalPath(documentsFolder, attachment.localPath());
}

NoteImagesListing::NoteImagesListing(QString documentsFolder) : m_documentsFolder(std::move(documentsFolder)) {}

void NoteImagesListing::list()
{
    // Set before the folder check, so a missing folder is remembered as an empty listing and not
    // looked for again.
    m_listed = true;
    const QDir folder(m_documentsFolder + QStringLiteral("/NoteImages"));
    if (!folder.exists())
        return;
    m_names = folder.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::NoSort);
    std::sort(m_names.begin(), m_names.end());
}

std::optional<QString> NoteImagesListing::filePath(const QUuid &id)
{
    if (!m_listed)
        list();
    const QString prefix = NoteBodyFormat::uuidText(id);
    // In sorted order nothing without the prefix can stand between it and its first match: "AB" in
    // "AA.png", "AB.png", "AC.png" lands on "AB.png".
    const auto found = std::lower_bound(m_names.cbegin(), m_names.cend(), prefix);
    if (found == m_names.cend() || !found->startsWith(prefix))
        return std::nullopt;
    return resolveLocalPath(m_documentsFolder, QStringLiteral("NoteImages/") + *found);
}

} // namespace EditorFiles
