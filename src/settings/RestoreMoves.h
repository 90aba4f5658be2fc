#pragma once

#include "StagingFolder.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

// The files a restore moves once its save is in the store: each staged file
// renamed over its place (rename replaces the earlier file at once, so a
// file is never gone before its replacement stands there), then the files
// of replaced records that no restored record took over removed. Written as
// a journal into the staging folder before the store commits; a restore cut
// short after that (the application killed) is finished at the next start
// by the moves the store refers to. Paths are the records' own, relative to
// the documents folder.
class RestoreMoves
{
public:
    struct Move
    {
        QString staged; // the staged file's path
        QString folder; // "NoteImages" or "Attachments"
        QString localPath;
        std::optional<StagingFolder::Identity> identity =
            {}; // the staged file as the restore made it; read from the journal
    };
    struct Removal
    {
        QString folder;
        QString localPath;
    };

    QList<Move> moves;
    QList<Removal> removals;

    // The journal's name in the staging folder.
    static const QString kJournalName;

    // Writes the journal whole into the staging folder, synced, with the file
    // each move takes as the folder made it; false with error set when it cannot.
    bool write(const StagingFolder &staging, QString *error) const;
    // The journal in the staging folder; none when it is missing or unreadable.
    static std::optional<RestoreMoves> read(const StagingFolder &staging);

    // Moves every staged file into place below documentsFolder, then removes
    // the replaced files. Every file is reached one name at a time from the
    // staging folder's descriptor and the documents folder, and no link is
    // followed: a staged file that is a link or lies below one, a file that is
    // not the one the restore made (another file, a hard link to one), a file
    // whose place lies below a link, and every file once the staging folder
    // no longer stands at its place, are refused and stay where they are; so
    // is a link at a replaced file's place. Answers the staged paths refused.
    QStringList carryOut(const QString &documentsFolder, const StagingFolder &staging) const;
    // At start, after a restore was cut short: moves only the files whose
    // place the store refers to (referenced: the resolved paths of every
    // stored picture and attachment) and removes only replaced files it does
    // not refer to. A staged file already moved is skipped, so this may run
    // again after being cut short itself.
    QStringList finish(const QString &documentsFolder, const QSet<QString> &referenced,
                       const StagingFolder &staging) const;

    // A stop as a process ended at that point would make: called before each
    // move with the count of moves done, and before the removals with all of
    // them; answering true ends carryOut() there. Tests only.
    using Interruption = std::function<bool(int movesDone)>;
    static void setInterruption(Interruption interruption);

private:
    QStringList carryOut(const QString &documentsFolder, const StagingFolder &staging,
                         const QSet<QString> *referenced) const;
};
