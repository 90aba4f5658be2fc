/*
 * Orders lists of model pointers for the assistant and returns a new list, leaving the caller's
 * untouched. Notes go through a shared date-keyed helper, while folders and transcriptions are
 * sorted directly in the by-value parameter. Each element is dereferenced, so lists must hold no
 * null pointers.
 */
#include "AssistantSorting.h"

#include "model/Folder.h"
#include "model/Note.h"
#include "model/Transcription.h"

#include <QCollator>
#include <algorithm>
#include <vector>

namespace AssistantSorting {

namespace {

// Reads each note's date once, then sorts by it, newest first, stably.
template<class Key> QList<Note *> newestFirst(const QList<Note *> &notes, Key key)
{
    // Pairs a date in seconds with the note's index in the input, so the sort moves small values
    // and calls no getters.
    std::vector<std::pair<double, qsizetype>> keyed;
    keyed.reserve(size_t(notes.size()));
    for (qsizetype i = 0; i < notes.size(); ++i)
        keyed.emplace_back(key(notes.at(i)).timeIntervalSinceReferenceDate(), i);
    // Compares dates alone: keys (5,0), (9,1), (5,2) become indexes 1, 0, 2. Using >= would break
    // the strict ordering the sort requires.
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto &a, const auto &b) { return a.first > b.first; });
    QList<Note *> sorted;
    sorted.reserve(notes.size());
    for (const auto &entry : keyed)
        sorted.append(notes.at(entry.second));
    return sorted;
}

} // namespace

QList<Note *> newestUpdatedFirst(QList<Note *> notes)
{
    return newestFirst(notes, [](const Note *note) { return note->updatedAt(); });
}

QList<Note *> newestCreatedFirst(QList<Note *> notes)
{
    return newestFirst(notes, [](const Note *note) { return note->createdAt(); });
}

QList<Folder *> byName(QList<Folder *> folders)
{
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // Names differing only in case compare as 0, so neither precedes the other and input order
    // decides.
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
