#include "EditorFiles.h"

#include "NoteBodyFormat.h"
#include "model/Attachment.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace EditorFiles {

namespace {

bool isInside(const QString &path, const QString &folder)
{
    const QString canonicalFolder = QFileInfo(folder).canonicalFilePath();
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return !canonicalFolder.isEmpty() && !canonical.isEmpty() && canonical.startsWith(canonicalFolder + u'/');
}

} // namespace

std::optional<QString> resolveLocalPath(const QString &documentsFolder, const QString &localPath)
{
    if (localPath.isEmpty() || QDir::isAbsolutePath(localPath) || localPath.contains(u'\\'))
        return std::nullopt;
    const QStringList parts = localPath.split(u'/', Qt::SkipEmptyParts);
    if (parts.size() < 2 || (parts.first() != u"Attachments" && parts.first() != u"NoteImages"))
        return std::nullopt;
    if (parts.contains(QStringLiteral("..")))
        return std::nullopt;
    const QString folder = documentsFolder + u'/' + parts.first();
    const QString path = folder + u'/' + parts.mid(1).join(u'/');
    const QFileInfo info(path);
    if ((info.exists() || info.isSymLink()) && !isInside(path, folder))
        return std::nullopt;
    return path;
}

std::optional<QString> attachmentFilePath(const Attachment &attachment, const QString &documentsFolder)
{
    return resolveLocalPath(documentsFolder, attachment.localPath());
}

NoteImagesListing::NoteImagesListing(QString documentsFolder)
    : m_documentsFolder(std::move(documentsFolder))
{
}

void NoteImagesListing::list()
{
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
    const auto found = std::lower_bound(m_names.cbegin(), m_names.cend(), prefix);
    if (found == m_names.cend() || !found->startsWith(prefix))
        return std::nullopt;
    return resolveLocalPath(m_documentsFolder, QStringLiteral("NoteImages/") + *found);
}

} // namespace EditorFiles
