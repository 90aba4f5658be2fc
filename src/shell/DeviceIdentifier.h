#pragma once

#include <QString>
#include <optional>

// The stable, anonymous name of this machine that goes to the maker's backend
// (the notification feed and the support page): 64 lower-case hexadecimal
// digits, the SHA-256 of a source text. The source is the machine's
// application-specific UUID (from the systemd machine id), else a random UUID
// made once and kept under the keychain account "device_fallback_uuid" (or,
// when the keychain is unavailable, in a file readable by the user only under
// the data root). Nothing is cached: every call works it out again.
class DeviceIdentifier
{
public:
    static constexpr const char *kDefaultMachineIdPath = "/etc/machine-id";
    static QString fallbackAccount(); // "device_fallback_uuid"

    static DeviceIdentifier &shared();

    DeviceIdentifier();

    QString machineIdPath() const { return m_machineIdPath; }
    void setMachineIdPath(const QString &path) { m_machineIdPath = path; }
    // <data root>/device_fallback_uuid
    static QString fallbackFilePath();

    // An upper-case UUID text derived from the machine id with HMAC-SHA256
    // keyed by the id and an application key, so the raw machine id never
    // leaves the machine; none when there is no valid machine id.
    std::optional<QString> platformUUID() const;
    // SHA-256 of the UTF-8 bytes of the source text, as is, in lower-case hex.
    QString deviceHash() const;

    // The application-specific UUID for a 16-byte machine id.
    static QString applicationSpecificUuid(const QByteArray &machineId);

private:
    QString fallbackUuid() const;

    QString m_machineIdPath;
};

// The shared identifier's answers.
std::optional<QString> platformUUID();
QString deviceHash();
