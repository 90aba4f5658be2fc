#pragma once

#include <QFuture>
#include <QString>
#include <optional>

class LocalAttachmentIndex;

// Brings the attachment index in step with the store: the rows of every
// attachment the store no longer holds go. They are left behind when a run
// ends between saving a deletion and removing its rows, or when the index's
// own journal rolls a removal back at its next opening. The application runs
// it once after start; the rows of attachments indexed in this run stay (an
// import writes its rows before its record is saved).
class AttachmentIndexSweep
{
public:
    // On the index's worker, after the work handed to it before: the stored
    // attachment ids are read through a read-only connection of storePath,
    // then the other rows are removed and their room given back. The number
    // of attachments whose rows went; nullopt when nothing was done (no store
    // file or no index file, either unreadable).
    static QFuture<std::optional<int>> run(const QString &storePath, LocalAttachmentIndex &index);
};
