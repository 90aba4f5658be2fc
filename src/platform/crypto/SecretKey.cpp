/*
 * Owns key bytes in a vector and overwrites them with OPENSSL_cleanse, which the compiler may not
 * optimise away, before the memory is released or reused.
 */
#include "SecretKey.h"

#include <openssl/crypto.h>
#include <utility>

SecretKey::SecretKey(QByteArrayView bytes)
    : m_bytes(reinterpret_cast<const unsigned char *>(bytes.data()),
              reinterpret_cast<const unsigned char *>(bytes.data()) + bytes.size())
{
}

SecretKey::SecretKey(const SecretKey &other) : m_bytes(other.m_bytes) {}

SecretKey::SecretKey(SecretKey &&other) noexcept : m_bytes(std::move(other.m_bytes))
{
    other.m_bytes.clear();
}

SecretKey &SecretKey::operator=(const SecretKey &other)
{
    // Assigning a key to itself must not reach clear(), which would wipe the source too.
    if (this != &other) {
        clear();
        m_bytes = other.m_bytes;
    }
    return *this;
}

SecretKey &SecretKey::operator=(SecretKey &&other) noexcept
{
    if (this != &other) {
        clear();
        m_bytes = std::move(other.m_bytes);
        other.m_bytes.clear();
    }
    return *this;
}

SecretKey::~SecretKey()
{
    clear();
}

QByteArrayView SecretKey::bytes() const
{
    return QByteArrayView(reinterpret_cast<const char *>(m_bytes.data()), qsizetype(m_bytes.size()));
}

void SecretKey::wipe(QByteArray &bytes)
{
    // Writing to a shared buffer would detach it and wipe only the new copy, so a shared one is
    // merely let go.
    if (!bytes.isEmpty() && bytes.isDetached())
        OPENSSL_cleanse(bytes.data(), size_t(bytes.size()));
    bytes.clear();
}

void SecretKey::clear()
{
    if (!m_bytes.empty())
        OPENSSL_cleanse(m_bytes.data(), m_bytes.size());
    m_bytes.clear();
}
