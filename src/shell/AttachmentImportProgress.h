#pragma once

#include <QMetaType>
#include <QString>

// Where a running attachment import is.
enum class AttachmentImportStage { Copying, Extracting, AnalyzingImage, Indexing, Finished };

// The progress of a running attachment import, shown over the main window.
struct AttachmentImportProgress
{
    int total = 0;       // files in the import
    int completed = 0;   // files finished
    int activeCount = 0; // files in progress
    QString currentFileName;
    AttachmentImportStage stage = AttachmentImportStage::Copying;

    bool operator==(const AttachmentImportProgress &) const = default;
};

Q_DECLARE_METATYPE(AttachmentImportProgress)
