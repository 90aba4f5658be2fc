#pragma once

#include "BackupRecords.h"

#include <QString>

class QIODevice;

// Streams a library into a backup document: one pretty-printed JSON object
// with sorted keys, image and attachment files read piece by piece into their
// Base64 text, so memory stays near the size of one read buffer whatever the
// files weigh. A file that cannot be opened leaves its data key out.
class BackupWriter
{
public:
    explicit BackupWriter(QIODevice *device);

    // False, with errorString() set, when the device refused a write.
    bool write(const Backup::Library &library);
    QString errorString() const { return m_error; }

private:
    QIODevice *m_device;
    QString m_error;
};
