/*
 * Decides which addresses may be opened and turns an attachment's path into a file URL. Web links
 * need a host and mailto needs a path, so "https:" alone is refused.
 */
#include "EditorLinks.h"

#include "platform/AppPaths.h"
#include "platform/DocumentPath.h"

#include <QDir>

namespace EditorLinks {

bool isOpenable(const QUrl &url)
{
    if (!url.isValid())
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == u"mailto")
        return !url.path().isEmpty();
    return (scheme == u"http" || scheme == u"https") && !url.host().isEmpty();
}

QUrl attachmentFileUrl(const QString &filePath)
{
    if (filePath.isEmpty() || !QDir::isAbsolutePath(filePath))
        return {};
    // A file outside the folder gets a relative path beginning with "..".
    const QString relative = QDir(AppPaths::documentsFolder()).relativeFilePath(QDir::cleanPath(filePath));
    return DocumentPath::fileUrl(relative, QStringLiteral("Attachments"));
}

} // namespace EditorLinks
