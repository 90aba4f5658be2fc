#pragma once

#include <QLocale>
#include <QObject>
#include <QString>

// How much the documents folder holds, found by a walk on a worker that
// follows no links. The last answer is kept (cached) for display; refresh()
// starts a new walk unless one is running, and a refresh asked for meanwhile
// runs once that one ends.
class StorageUsage : public QObject
{
    Q_OBJECT

public:
    explicit StorageUsage(const QString &folder = {}, QObject *parent = nullptr);

    qint64 bytes() const { return m_bytes; } // -1 until the first walk ends
    void refresh();

    // A size in decimal units (1 kB is 1000 bytes): whole kilobytes, megabytes
    // with one decimal, larger units with two.
    static QString text(qint64 bytes, const QLocale &locale = QLocale());
    // The bytes of the regular files below folder; links are neither followed nor counted.
    static qint64 measure(const QString &folder);

Q_SIGNALS:
    void measured(qint64 bytes);

private:
    QString m_folder;
    qint64 m_bytes = -1;
    bool m_running = false;
    bool m_again = false;
};
