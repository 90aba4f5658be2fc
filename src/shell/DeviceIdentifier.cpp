/*
 * Works out a stable identifier for the machine and hashes it. deviceHash() first tries the UUID
 * derived from the machine id file; only without one does fallbackUuid() look in the keychain,
 * then in the fallback file, and last make a new UUID and store it. The chosen text is hashed
 * exactly as it is, so even a change of letter case would change the result.
 */
#include "DeviceIdentifier.h"

#include "platform/AppPaths.h"
#include "platform/UuidText.h"
#include "platform/keychain/KeychainStore.h"

#include <QCryptographicHash>
#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>
#include <QUuid>
#include <cctype>
#include <openssl/evp.h>
#include <openssl/hmac.h>

namespace {

// The application key of the machine-id derivation. Never change it: every
// installation would get a new identifier.
constexpr unsigned char kApplicationKey[16] = {0xd4, 0x05, 0x69, 0xfc, 0x9b, 0x33, 0x47, 0x61,
                                               0xbf, 0x93, 0xb0, 0x94, 0x20, 0xcf, 0x57, 0xc1};

// The 16 bytes of a machine id file: 32 hexadecimal digits, not all zero
// (an uninitialised machine id is no id).
std::optional<QByteArray> readMachineId(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // 64 bytes hold the 32 digits and a line break with room to spare, and longer text still fails
    // the length check.
    const QByteArray text = file.read(64).trimmed();
    if (text.size() != 32)
        return std::nullopt;
    // Checked beforehand because fromHex() skips characters that are not hexadecimal instead of
    // failing.
    for (char c : text) {
        if (!std::isxdigit(static_cast<unsigned char>(c)))
            return std::nullopt;
    }
    const QByteArray id = QByteArray::fromHex(text);
    if (id.count('\0') == id.size())
        return std::nullopt;
    return id;
}

std::optional<QString> readFallbackFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QStringDecoder decoder(QStringDecoder::Utf8);
    // The decoder does its work during the conversion to QString, so hasError() tells something
    // only after this line.
    const QString text = QString(decoder(file.read(256))).trimmed();
    if (decoder.hasError() || text.isEmpty())
        return std::nullopt;
    return text;
}

void writeFallbackFile(const QString &path, const QString &uuid)
{
    AppPaths::ensurePrivateFolder(AppPaths::dataRoot());
    // QSaveFile writes to a temporary file and replaces the target on commit, so a half-written
    // identifier is never read back.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return;
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    file.write(uuid.toUtf8());
    file.commit();
}

} // namespace

QString DeviceIdentifier::fallbackAccount()
{
    return QStringLiteral("device_fallback_uuid");
}

DeviceIdentifier &DeviceIdentifier::shared()
{
    static DeviceIdentifier instance;
    return instance;
}

DeviceIdentifier::DeviceIdentifier() : m_machineIdPath(QString::fromLatin1(kDefaultMachineIdPath)) {}

QString DeviceIdentifier::fallbackFilePath()
{
    return AppPaths::dataRoot() + QStringLiteral("/device_fallback_uuid");
}

QString DeviceIdentifier::applicationSpecificUuid(const QByteArray &machineId)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    // The machine id is the key and the application key the message; swapping them would change
    // the identifiers. SHA-256 fills 32 bytes, of which the first 16 are used.
    HMAC(EVP_sha256(), machineId.constData(), int(machineId.size()), kApplicationKey, sizeof kApplicationKey, digest,
         &length);
    // The first 16 bytes, marked as a version 4 (random) UUID of the RFC 4122 variant.
    digest[6] = (digest[6] & 0x0f) | 0x40;
    // Keeps the low six bits and sets the top two to 10: 0xff becomes 0xbf, 0x00 becomes 0x80.
    digest[8] = (digest[8] & 0x3f) | 0x80;
    const QByteArray bytes(reinterpret_cast<const char *>(digest), 16);
    return UuidText::format(QUuid::fromRfc4122(bytes));
}

std::optional<QString> DeviceIdentifier::platformUUID() const
{
    const std::optional<QByteArray> machineId = readMachineId(m_machineIdPath);
    if (!machineId)
        return std::nullopt;
    return applicationSpecificUuid(*machineId);
}

QString DeviceIdentifier::fallbackUuid() const
{
    const KeychainStore keychain;
    const KeychainResult stored = keychain.lookup(fallbackAccount());
    // An empty entry counts as missing, since hashing it would give the same result on every
    // machine.
    if (stored.found() && !stored.data.isEmpty())
        return QString::fromUtf8(stored.data);
    // A value kept while the keychain was unavailable stays the identifier.
    const QString filePath = fallbackFilePath();
    if (const std::optional<QString> fromFile = readFallbackFile(filePath))
        return *fromFile;

    const QString fresh = UuidText::format(QUuid::createUuid());
    // When the lookup already found the keychain unavailable, no write is tried; the file takes
    // the value then, and also when the write fails.
    if (stored.unavailable() || !keychain.write(fallbackAccount(), fresh))
        writeFallbackFile(filePath, fresh);
    return fresh;
}

QString DeviceIdentifier::deviceHash() const
{
    const std::optional<QString> platform = platformUUID();
    // The fallback runs only without a platform UUID, so a valid machine id means no keychain
    // access.
    const QString source = platform ? *platform : fallbackUuid();
    return QString::fromLatin1(QCryptographicHash::hash(source.toUtf8(), QCryptographicHash::Sha256).toHex());
}

std::optional<QString> platformUUID()
{
    return DeviceIdentifier::shared().platformUUID();
}

QString deviceHash()
{
    return DeviceIdentifier::shared().deviceHash();
}
