#pragma once

#include "platform/store/Date.h"

#include <QList>
#include <QString>
#include <optional>

class Folder;
class Note;

// The texts of the assistant's note and folder listings: list_notes,
// search_notes and list_folders. Plain English, read only by the model.
namespace NoteListings {

// The notes of the scope folder, or every note without one.
QList<Note *> candidates(const QList<Note *> &notes, const std::optional<QUuid> &scopeFolder);
// Notes whose lower-cased title, else content, contains the lower-cased query; in order.
QList<Note *> search(const QList<Note *> &notes, const QString &loweredQuery);

// limit: at most that many lines; a negative limit lists none.
QString listNotes(const QList<Note *> &notes, const QList<Folder *> &folders, const std::optional<QUuid> &scopeFolder,
                  const QString &sortBy, qsizetype limit);
QString searchNotes(const QList<Note *> &notes, const std::optional<QUuid> &scopeFolder, const QString &query);
QString listFolders(const QList<Note *> &notes, const QList<Folder *> &folders);

// "1. \"title\"" lines.
QStringList numberedTitleLines(const QList<Note *> &notes);
// The medium date and short time of the current locale.
QString dateText(const Date &date);

} // namespace NoteListings
