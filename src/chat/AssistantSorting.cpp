#include "AssistantSorting.h"

#include "model/Folder.h"
#include "model/Note.h"
#include "model/Transcription.h"

#include <QCollator>
#include <algorithm>

namespace AssistantSorting {

QList<Note *> newestUpdatedFirst(QList<Note *> notes)
{
    std::stable_sort(notes.begin(), notes.end(),
                     [](const Note *a, const Note *b) { return a->updatedAt() > b->updatedAt(); });
    return notes;
}

QList<Note *> newestCreatedFirst(QList<Note *> notes)
{
    std::stable_sort(notes.begin(), notes.end(),
                     [](const Note *a, const Note *b) { return a->createdAt() > b->createdAt(); });
    return notes;
}

QList<Folder *> byName(QList<Folder *> folders)
{
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(folders.begin(), folders.end(), [&collator](const Folder *a, const Folder *b) {
        return collator.compare(a->name(), b->name()) < 0;
    });
    return folders;
}

QList<Folder *> bySortOrder(QList<Folder *> folders)
{
    std::stable_sort(folders.begin(), folders.end(),
                     [](const Folder *a, const Folder *b) { return a->sortOrder() < b->sortOrder(); });
    return folders;
}

QList<Transcription *> byStart(QList<Transcription *> transcriptions)
{
    std::stable_sort(transcriptions.begin(), transcriptions.end(),
                     [](const Transcription *a, const Transcription *b) { return a->startedAt() < b->startedAt(); });
    return transcriptions;
}

} // namespace AssistantSorting
