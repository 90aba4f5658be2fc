/*
 * Lists a folder tree with an explicit stack: run takes a folder off it, and list records the
 * regular files and pushes the subfolders it meets. Both work on one Contents, and the walk ends
 * as soon as readable turns false or one of the other flags turns true. A Walk serves a single
 * run, since the result is moved out of it.
 */
#include "PackageFolder.h"

#include "platform/LocalFileName.h"

#include <dirent.h>
#include <memory>
#include <sys/stat.h>

namespace {

struct DirCloser
{
    void operator()(DIR *dir) const { closedir(dir); }
};

class Walk
{
public:
    Walk(qint64 maxBytes, int maxEntries, const std::atomic_bool *cancel)
        : m_maxBytes(maxBytes), m_maxEntries(maxEntries), m_cancel(cancel)
    {
    }

    PackageFolder::Contents run(const QByteArray &root)
    {
        // Folders still to list, each with its name inside the root; no recursion, so depth costs no stack.
        std::vector<std::pair<QByteArray, QByteArray>> folders{{root, {}}};
        while (!folders.empty() && !stopped()) {
            // Taken out before the pop, because list appends to the same vector and a reference
            // into it would not survive that.
            const auto [path, name] = std::move(folders.back());
            folders.pop_back();
            list(path, name, folders);
        }
        return std::move(m_contents);
    }

private:
    bool stopped() const { return !m_contents.readable || m_contents.pastCaps || m_contents.cancelled; }

    void list(const QByteArray &path, const QByteArray &name, std::vector<std::pair<QByteArray, QByteArray>> &folders)
    {
        const std::unique_ptr<DIR, DirCloser> dir(opendir(path.constData()));
        if (!dir) {
            m_contents.readable = false;
            return;
        }
        while (const dirent *entry = readdir(dir.get())) {
            const QByteArray part(entry->d_name);
            if (part == "." || part == "..")
                continue;
            if (m_cancel && m_cancel->load()) {
                m_contents.cancelled = true;
                return;
            }
            // Counted before the kind is known, so links and subfolders use up the cap too: with
            // maxEntries 2, the third entry ends the walk.
            if (++m_entries > m_maxEntries) {
                m_contents.pastCaps = true;
                return;
            }
            const QByteArray childPath = path + '/' + part;
            const QByteArray childName = name.isEmpty() ? part : name + '/' + part;
            struct stat info
            {
            };
            // lstat describes a link itself instead of following it, so a link matches neither
            // branch below, and one that points to a parent folder cannot make the walk loop.
            if (lstat(childPath.constData(), &info) != 0)
                continue; // gone meanwhile
            if (S_ISDIR(info.st_mode)) {
                folders.emplace_back(childPath, childName);
            } else if (S_ISREG(info.st_mode)) {
                m_contents.bytes += qint64(info.st_size);
                // A total equal to the cap still passes. Past it, bytes already includes this file
                // while files does not.
                if (m_contents.bytes > m_maxBytes) {
                    m_contents.pastCaps = true;
                    return;
                }
                m_contents.files.push_back({childPath, childName, qint64(info.st_size)});
            }
        }
    }

    qint64 m_maxBytes;
    int m_maxEntries;
    const std::atomic_bool *m_cancel;
    int m_entries = 0;
    PackageFolder::Contents m_contents;
};

} // namespace

namespace PackageFolder {

Contents read(const QString &folder, qint64 maxBytes, int maxEntries, const std::atomic_bool *cancel)
{
    return Walk(maxBytes, maxEntries, cancel).run(LocalFileName::native(folder));
}

} // namespace PackageFolder
