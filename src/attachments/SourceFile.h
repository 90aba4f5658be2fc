#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

class QFile;

// What the file system says of a file picked or dropped to be attached, read
// once. The path may carry bytes that are not valid UTF-8
// (platform/LocalFileName), so the file is reached through its own bytes
// and its name is given in the form to show and store.
class SourceFile
{
public:
    explicit SourceFile(const QString &path);

    // The last path component in the form to show and store.
    static QString nameOf(const QString &path);

    const QString &path() const { return m_path; }
    const QByteArray &nativePath() const { return m_native; }
    // The path made absolute and clean, its bytes kept.
    QString absolutePath() const;
    QString fileName() const { return nameOf(m_path); }
    // What follows the name's last dot, as written; empty without one.
    QString suffix() const;

    bool exists() const { return m_exists; }
    bool isDir() const { return m_isDir; }
    // A regular file (links followed): not a folder, pipe, socket or device.
    bool isFile() const { return m_isFile; }
    bool isExecutable() const;
    qint64 size() const { return m_size; }
    QDateTime lastModified() const { return m_modified; }

    // Opens a regular file for reading into file; false when it cannot be.
    bool open(QFile &file) const;

private:
    QString m_path;
    QByteArray m_native;
    bool m_exists = false;
    bool m_isDir = false;
    bool m_isFile = false;
    qint64 m_size = 0;
    QDateTime m_modified;
};
