/*
 * Stores items in a hash under one mutex, which every method takes, so worker threads and a test
 * can use it together. Availability is a switch that leaves the items in place: what was stored
 * before an outage can be read again after it.
 */
#include "InMemoryKeychainBackend.h"

#include <QMutexLocker>

KeychainResult InMemoryKeychainBackend::read(const QString &service, const QString &account)
{
    QMutexLocker lock(&m_mutex);
    // Counted before the availability check, so failed attempts show up too; write() does the
    // same, while remove() is not counted.
    ++m_reads;
    if (!m_available)
        return {KeychainResult::Status::Unavailable, {}};
    const auto it = m_items.constFind({service, account});
    if (it == m_items.cend())
        return {KeychainResult::Status::NotFound, {}};
    return {KeychainResult::Status::Found, it.value()};
}

bool InMemoryKeychainBackend::write(const QString &service, const QString &account, const QByteArray &data)
{
    QMutexLocker lock(&m_mutex);
    ++m_writes;
    if (!m_available)
        return false;
    m_items.insert({service, account}, data);
    return true;
}

bool InMemoryKeychainBackend::remove(const QString &service, const QString &account)
{
    QMutexLocker lock(&m_mutex);
    if (!m_available)
        return false;
    // Removing an item that does not exist still reports success, as the interface asks.
    m_items.remove({service, account});
    return true;
}

void InMemoryKeychainBackend::setAvailable(bool available)
{
    QMutexLocker lock(&m_mutex);
    m_available = available;
}

bool InMemoryKeychainBackend::isAvailable() const
{
    QMutexLocker lock(&m_mutex);
    return m_available;
}

int InMemoryKeychainBackend::readCount() const
{
    QMutexLocker lock(&m_mutex);
    return m_reads;
}

int InMemoryKeychainBackend::writeCount() const
{
    QMutexLocker lock(&m_mutex);
    return m_writes;
}

int InMemoryKeychainBackend::itemCount() const
{
    QMutexLocker lock(&m_mutex);
    return int(m_items.size());
}
