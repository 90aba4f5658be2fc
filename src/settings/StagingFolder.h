#pragma once

#include "platform/OwnedDescriptor.h"

#include <QHash>
#include <QString>
#include <memory>
#include <optional>

struct stat;

// The private folder a restore decodes its files into,
// "Documents/.restore-<random>/", held open from its making to its removal.
// Every file in it is reached through the folder's own descriptor, never
// through its path: a link put at its name meanwhile leads nowhere, and once
// anything else stands at its place it is no longer written, read or
// removed. It knows the files it made (device and inode), so that a file put
// in the place of one of them is told from it.
class StagingFolder
{
public:
    struct Identity
    {
        quint64 device = 0;
        quint64 inode = 0;
        friend bool operator==(const Identity &, const Identity &) = default;
        static Identity of(const struct stat &status);
    };

    // A new folder in documents (made private first); null when it cannot be made.
    static std::shared_ptr<StagingFolder> make(const QString &documents);
    // An existing folder at path; null when a link or anything but a folder stands there.
    static std::shared_ptr<StagingFolder> open(const QString &path);

    QString path() const { return m_path; }
    int descriptor() const { return m_folder.get(); }
    // Whether this very folder still stands at its path.
    bool isInPlace() const;

    // Writes bytes into a new file name (0600); false with error set when it cannot.
    bool addFile(const QString &name, const QByteArray &bytes, QString *error);
    // The file this folder made under name, when it made one.
    std::optional<Identity> identityOf(const QString &name) const;
    // Replaces the file name whole by bytes, synced (0600); false with error set when it cannot.
    bool save(const QString &name, const QByteArray &bytes, QString *error) const;
    // The regular file name holds; none when it is missing or anything else.
    std::optional<QByteArray> read(const QString &name) const;
    // Empties the folder and removes it, when it is still in place.
    void remove();

private:
    StagingFolder(QString path, OwnedDescriptor folder);

    QString m_path;
    OwnedDescriptor m_folder;
    Identity m_identity;
    QHash<QString, Identity> m_made;
};
