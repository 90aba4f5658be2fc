#pragma once

#include <QLocale>
#include <QObject>
#include <QString>
#include <QStringList>

// How much the library takes on the disk: the store with its journal files,
// the attachment index with its own, and the documents folder (pictures and
// attachment copies), found by a walk that follows no links on the
// attachment index's worker, once the index's earlier work (a deletion giving
// back its room) is done. The
// last answer is kept (cached) for display; refresh() starts a new walk
// unless one is running, and a refresh asked for meanwhile runs once that one
// ends.
class StorageUsage : public QObject
{
    Q_OBJECT

public:
    // storePath: the store whose library is measured; empty for the application's.
    explicit StorageUsage(const QString &storePath = {}, QObject *parent = nullptr);

    qint64 bytes() const { return m_bytes; } // -1 until the first walk ends
    void refresh();

    // A size in decimal units (1 kB is 1000 bytes): whole kilobytes, megabytes
    // with one decimal, larger units with two.
    static QString text(qint64 bytes, const QLocale &locale = QLocale());
    // A database file and the files beside it that hold its data between
    // checkpoints: the rollback journal, the write-ahead log and its index.
    static QStringList databaseFiles(const QString &path);
    // Where the library of the store at storePath keeps its data: the
    // store's files, the attachment index's files and the documents folder.
    static QStringList libraryPlaces(const QString &storePath);
    // The bytes of the regular files among places and below the folders
    // among them; missing places count nothing, links are neither followed
    // nor counted.
    static qint64 measure(const QStringList &places);

Q_SIGNALS:
    void measured(qint64 bytes);

private:
    QStringList m_places;
    qint64 m_bytes = -1;
    bool m_running = false;
    bool m_again = false;
};
