#pragma once

#include "KeychainBackend.h"

#include <QHash>
#include <QMutex>
#include <QPair>

// A keychain held in memory, for tests. It can play an unavailable keychain
// and counts the calls made to it.
class InMemoryKeychainBackend : public KeychainBackend
{
public:
    KeychainResult read(const QString &service, const QString &account) override;
    bool write(const QString &service, const QString &account, const QByteArray &data) override;
    bool remove(const QString &service, const QString &account) override;

    // While unavailable every call fails without touching the items.
    void setAvailable(bool available);
    bool isAvailable() const;

    int readCount() const;
    int writeCount() const;
    int itemCount() const;

private:
    mutable QMutex m_mutex;
    QHash<QPair<QString, QString>, QByteArray> m_items;
    bool m_available = true;
    int m_reads = 0;
    int m_writes = 0;
};
