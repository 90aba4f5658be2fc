#pragma once

#include <QList>

class Folder;
class Note;
class Transcription;

// The orders of the assistant's lists. Every sort is stable, so equal
// elements keep the order they came in (the store's order).
namespace AssistantSorting {

// updatedAt descending.
QList<Note *> newestUpdatedFirst(QList<Note *> notes);
// createdAt descending.
QList<Note *> newestCreatedFirst(QList<Note *> notes);
// Names ascending, case-insensitive, in the current locale's collation.
QList<Folder *> byName(QList<Folder *> folders);
// sortOrder ascending.
QList<Folder *> bySortOrder(QList<Folder *> folders);
// startedAt ascending.
QList<Transcription *> byStart(QList<Transcription *> transcriptions);

} // namespace AssistantSorting
