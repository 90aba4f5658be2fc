#include "OwnedDescriptor.h"

#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

} // namespace

OwnedDescriptor::~OwnedDescriptor()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

OwnedDescriptor OwnedDescriptor::openFolder(const QByteArray &path)
{
    return OwnedDescriptor(::open(path.constData(), kFolderFlags));
}

OwnedDescriptor OwnedDescriptor::openFolderBelow(int at, const QStringList &parts, bool create, bool *isLink)
{
    OwnedDescriptor folder(::fcntl(at, F_DUPFD_CLOEXEC, 0));
    for (const QString &part : parts) {
        if (!folder.isValid())
            break;
        const QByteArray name = QFile::encodeName(part);
        if (create && ::mkdirat(folder.get(), name.constData(), 0700) != 0 && errno != EEXIST)
            return OwnedDescriptor();
        OwnedDescriptor next(::openat(folder.get(), name.constData(), kFolderFlags));
        if (!next.isValid() && isLink)
            *isLink = isLinkIn(folder.get(), name);
        folder = std::move(next);
    }
    return folder;
}

bool OwnedDescriptor::isLinkIn(int at, const QByteArray &name)
{
    struct stat status = {};
    return ::fstatat(at, name.constData(), &status, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(status.st_mode);
}
