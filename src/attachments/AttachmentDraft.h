#pragma once

#include "ExtractionError.h"
#include "model/Attachment.h"

#include <QDateTime>
#include <QMetaType>
#include <QString>
#include <QUuid>
#include <optional>

// What an import found out about one file; the note screen turns it into an
// Attachment record on the main thread.
struct AttachmentDraft
{
    QUuid id;
    QString fileName;
    QString fileExtension; // as written
    QString mimeType;
    qint64 fileSize = 0;
    QString localPath; // "Attachments/<uuid>.<extension>"
    std::optional<QString> extractedText;
    std::optional<QString> imageDescription;
    QDateTime createdAt;
    AttachmentType type = AttachmentType::Other;
    // Not stored: the file is past the size the readers take, so it was
    // attached without its text (and, for a picture, without a description).
    bool tooLargeToRead = false;
    // Not stored: why the text of a file that holds text could not be read (a
    // damaged document, an OpenDocument text); none when it was read, and for
    // songs, films and pictures that no reader takes.
    std::optional<ExtractionError> readError;
};

Q_DECLARE_METATYPE(AttachmentDraft)
