#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <cerrno>
#include <cstring>
#include <sys/mount.h>

// A real file system of a few kilobytes (tmpfs) mounted on a temporary
// folder, to see what a write does when the disk fills up or cannot be
// written at all. Mounting needs root (CI runs as root); elsewhere
// isMounted() is false and skipReason() says why, for QSKIP.
class SmallDisk
{
public:
    explicit SmallDisk(int kilobytes)
    {
        if (!m_dir.isValid()) {
            m_skipReason = "no temporary folder";
            return;
        }
        m_options = "size=" + QByteArray::number(kilobytes) + "k,mode=0755";
        if (::mount("tmpfs", QFile::encodeName(m_dir.path()).constData(), "tmpfs", MS_NOSUID | MS_NODEV,
                    m_options.constData())
            != 0) {
            m_skipReason = "a small disk cannot be mounted here (needs root): " + QByteArray(std::strerror(errno));
            return;
        }
        m_mounted = true;
    }
    ~SmallDisk()
    {
        if (m_mounted)
            ::umount2(QFile::encodeName(m_dir.path()).constData(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk &) = delete;
    SmallDisk &operator=(const SmallDisk &) = delete;

    // From now on the disk can only be read, what it holds staying.
    bool makeReadOnly()
    {
        return m_mounted
            && ::mount(nullptr, QFile::encodeName(m_dir.path()).constData(), nullptr,
                       MS_REMOUNT | MS_RDONLY | MS_NOSUID | MS_NODEV, m_options.constData())
            == 0;
    }

    bool isMounted() const { return m_mounted; }
    const char *skipReason() const { return m_skipReason.constData(); }
    QString path() const { return m_dir.path(); }
    QString filePath(const QString &name) const { return m_dir.filePath(name); }

private:
    QTemporaryDir m_dir;
    bool m_mounted = false;
    QByteArray m_options;
    QByteArray m_skipReason;
};
