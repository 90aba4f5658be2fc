#pragma once

#include <QByteArray>
#include <QStringList>
#include <utility>

// A file descriptor closed when it goes out of scope, and the folders reached
// through descriptors one name at a time, never through a link.
class OwnedDescriptor
{
public:
    explicit OwnedDescriptor(int fd = -1) : m_fd(fd) {}
    OwnedDescriptor(OwnedDescriptor &&other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}
    OwnedDescriptor &operator=(OwnedDescriptor &&other) noexcept
    {
        std::swap(m_fd, other.m_fd);
        return *this;
    }
    OwnedDescriptor(const OwnedDescriptor &) = delete;
    OwnedDescriptor &operator=(const OwnedDescriptor &) = delete;
    ~OwnedDescriptor();

    int get() const { return m_fd; }
    bool isValid() const { return m_fd >= 0; }

    // The folder at path itself (not what a link there leads to).
    static OwnedDescriptor openFolder(const QByteArray &path);
    // The folder below at named by parts, each a real folder (made 0700 when
    // missing and create is set); invalid when one is missing or is anything
    // else, and *isLink set when that is a link.
    static OwnedDescriptor openFolderBelow(int at, const QStringList &parts, bool create, bool *isLink = nullptr);
    // Whether name in the folder at is a link itself.
    static bool isLinkIn(int at, const QByteArray &name);

private:
    int m_fd;
};
