#pragma once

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
        QString stagingFolder = {}; // the folder staged lies in (below it, perhaps); its own folder when empty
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

    // Writes the journal whole into stagingFolder, synced; false with error set when it cannot.
    bool write(const QString &stagingFolder, QString *error) const;
    // The journal in stagingFolder; none when it is missing or unreadable.
    static std::optional<RestoreMoves> read(const QString &stagingFolder);

    // Moves every staged file into place below documentsFolder, then removes
    // the replaced files. No link is followed: a staged file that is a link,
    // or lies below one, is refused and stays where it is; so is a link at a
    // replaced file's place. Answers the staged paths refused as links.
    QStringList carryOut(const QString &documentsFolder) const;
    // At start, after a restore was cut short: moves only the files whose
    // place the store refers to (referenced: the resolved paths of every
    // stored picture and attachment) and removes only replaced files it does
    // not refer to. A staged file already moved is skipped, so this may run
    // again after being cut short itself.
    QStringList finish(const QString &documentsFolder, const QSet<QString> &referenced) const;

    // A stop as a process ended at that point would make: called before each
    // move with the count of moves done, and before the removals with all of
    // them; answering true ends carryOut() there. Tests only.
    using Interruption = std::function<bool(int movesDone)>;
    static void setInterruption(Interruption interruption);

private:
    QStringList carryOut(const QString &documentsFolder, const QSet<QString> *referenced) const;
};
