#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <vector>

// Raw key bytes that are wiped when dropped. Copies are deep, so wiping one
// copy never touches another, and a moved-from key is empty.
class SecretKey
{
public:
    SecretKey() = default;
    explicit SecretKey(QByteArrayView bytes);
    SecretKey(const SecretKey &other);
    SecretKey(SecretKey &&other) noexcept;
    SecretKey &operator=(const SecretKey &other);
    SecretKey &operator=(SecretKey &&other) noexcept;
    ~SecretKey();

    QByteArrayView bytes() const;
    const unsigned char *data() const { return m_bytes.data(); }
    int size() const { return int(m_bytes.size()); }
    bool isEmpty() const { return m_bytes.empty(); }

    // Wipes a buffer that held key bytes; for callers that had to handle them
    // in a QByteArray.
    static void wipe(QByteArray &bytes);

private:
    void clear();

    std::vector<unsigned char> m_bytes;
};
