/*
 * Builds the plain-text listings of notes and folders that the model reads. The two note listings
 * narrow the notes to the scope folder, sort them and turn a limited number into lines under a
 * head that gives the full count. The folder listing counts notes per folder, groups the folders
 * by parent and walks down from the roots. Nothing is kept between calls.
 */
#include "NoteListings.h"

#include "AssistantSorting.h"
#include "GraphemeCut.h"
#include "model/Folder.h"
#include "model/Note.h"
#include "platform/locale/DateTimeFormat.h"

#include <QHash>

namespace NoteListings {

namespace {

// Line breaks become spaces so that a preview stays on its one line. The dots are added whatever
// the length, also after a note shown whole.
QString preview(const Note *note, qsizetype length)
{
    return GraphemeCut::left(note->content(), length).replace(u'\n', u' ') + QStringLiteral("...");
}

// position counts from zero, the printed number from one.
QString headLine(qsizetype position, const Note *note)
{
    return QString::number(position + 1) + QStringLiteral(". \"") + note->title() + QStringLiteral("\" - Created: ")
        + dateText(note->createdAt());
}

QString noteListLine(qsizetype position, const Note *note)
{
    return headLine(position, note) + QStringLiteral(", Updated: ") + dateText(note->updatedAt())
        + QStringLiteral("\n   Preview: ") + preview(note, 100);
}

QString searchResultLine(qsizetype position, const Note *note)
{
    return headLine(position, note) + QStringLiteral("\n   Preview: ") + preview(note, 150);
}

// Writes the folder, then its children one level deeper, each level indented by two more spaces:
// depth 2 gives four. A folder missing from counts shows 0 notes, and one missing from children
// ends the descent.
void appendFolderLines(const Folder *folder, int depth, const QHash<QUuid, int> &counts,
                       const QHash<QUuid, QList<Folder *>> &children, QStringList &lines)
{
    lines.append(QString(depth * 2, u' ') + QStringLiteral("- ") + folder->name() + QStringLiteral(" (")
                 + QString::number(counts.value(folder->id())) + QStringLiteral(" notes)"));
    for (const Folder *child : AssistantSorting::byName(children.value(folder->id()))) {
        if (child != folder)
            appendFolderLines(child, depth + 1, counts, children, lines);
    }
}

} // namespace

QList<Note *> candidates(const QList<Note *> &notes, const std::optional<QUuid> &scopeFolder)
{
    if (!scopeFolder)
        return notes;
    QList<Note *> inFolder;
    for (Note *note : notes) {
        // A note without a folder never equals a given scope, so it is left out here.
        if (note->folderId() == scopeFolder)
            inFolder.append(note);
    }
    return inFolder;
}

// The query must come in lower case already, as just the note's side is lowered here. An empty
// query is contained in every text and so finds every note.
QList<Note *> search(const QList<Note *> &notes, const QString &loweredQuery)
{
    QList<Note *> found;
    for (Note *note : notes) {
        if (note->title().toLower().contains(loweredQuery) || note->content().toLower().contains(loweredQuery))
            found.append(note);
    }
    return found;
}

QString listNotes(const QList<Note *> &notes, const QList<Folder *> &folders, const std::optional<QUuid> &scopeFolder,
                  const QString &sortBy, qsizetype limit)
{
    QList<Note *> listed = candidates(notes, scopeFolder);
    // Any sort word other than "updated" sorts by creation date.
    listed = sortBy == QLatin1String("updated") ? AssistantSorting::newestUpdatedFirst(listed)
                                                : AssistantSorting::newestCreatedFirst(listed);
    // Keeps the count within the list: with 5 notes, a limit of 20 shows 5 and a limit of -1 shows
    // 0.
    const qsizetype shown = std::clamp<qsizetype>(limit, 0, listed.size());
    QStringList lines;
    for (qsizetype i = 0; i < shown; ++i)
        lines.append(noteListLine(i, listed.at(i)));
    // This name also stands when the scope matches none of the given folders.
    QString folderName = QStringLiteral("All Notes");
    for (const Folder *folder : folders) {
        if (scopeFolder && folder->id() == *scopeFolder) {
            folderName = folder->name();
            break;
        }
    }
    return QStringLiteral("list_notes (folder: ") + folderName + QStringLiteral(", sorted by ") + sortBy
        + QStringLiteral(", showing ") + QString::number(shown) + QStringLiteral(" of ")
        + QString::number(listed.size()) + QStringLiteral("):\n") + lines.join(u'\n');
}

QString searchNotes(const QList<Note *> &notes, const std::optional<QUuid> &scopeFolder, const QString &query)
{
    // The query is lowered for the comparison alone; the texts below repeat it as it was typed.
    const QList<Note *> found =
        AssistantSorting::newestCreatedFirst(search(candidates(notes, scopeFolder), query.toLower()));
    const QString head = QStringLiteral("search_notes(") + query + QStringLiteral("): ");
    if (found.isEmpty())
        return head + QStringLiteral("No notes found matching '") + query + u'\'';
    QStringList lines;
    // Ten lines at most, while the head names every match: 37 matches read "Found 37 notes" above
    // ten lines.
    for (qsizetype i = 0; i < std::min<qsizetype>(found.size(), 10); ++i)
        lines.append(searchResultLine(i, found.at(i)));
    return head + QStringLiteral("Found ") + QString::number(found.size()) + QStringLiteral(" notes:\n")
        + lines.join(u'\n');
}

QString listFolders(const QList<Note *> &notes, const QList<Folder *> &folders)
{
    if (folders.isEmpty())
        return QStringLiteral("list_folders: the user has no folders yet.");
    // Counts the notes lying directly in a folder; those in its subfolders count for the
    // subfolders.
    QHash<QUuid, int> counts;
    for (const Note *note : notes) {
        if (note->folderId())
            ++counts[*note->folderId()];
    }
    // Grouping by parent in one pass lets the walk look up a folder's children instead of
    // searching the whole list at each level.
    QHash<QUuid, QList<Folder *>> children;
    QList<Folder *> roots;
    for (Folder *folder : folders) {
        if (folder->parentId())
            children[*folder->parentId()].append(folder);
        else
            roots.append(folder);
    }
    QStringList lines;
    for (const Folder *root : AssistantSorting::byName(roots))
        appendFolderLines(root, 0, counts, children, lines);
    return QStringLiteral("list_folders (") + QString::number(folders.size()) + QStringLiteral(" total):\n")
        + lines.join(u'\n');
}

QStringList numberedTitleLines(const QList<Note *> &notes)
{
    QStringList lines;
    for (qsizetype i = 0; i < notes.size(); ++i)
        lines.append(QString::number(i + 1) + QStringLiteral(". \"") + notes.at(i)->title() + u'"');
    return lines;
}

QString dateText(const Date &date)
{
    return DateTimeFormat::withStyles(date, DateTimeFormat::Style::Medium, DateTimeFormat::Style::Short);
}

} // namespace NoteListings
