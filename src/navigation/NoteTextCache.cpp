/*
 * Keeps values derived from note texts and fills them in on demand. Search data is computed as one
 * group, while the preview and thumbnail are filled separately, so asking for one doesn't pay for
 * the others. A change signal from the context advances the note's revision and drops its entry,
 * and the next request computes it again.
 */
#include "NoteTextCache.h"

#include "NotePreview.h"
#include "SearchNeedle.h"
#include "TextFolding.h"
#include "model/Note.h"
#include "platform/store/ModelContext.h"

#include <QElapsedTimer>

NoteTextCache::NoteTextCache(ModelContext *context, QObject *parent)
    : QObject(parent)
    , m_context(context)
{
    connect(context, &ModelContext::recordChanged, this, &NoteTextCache::onChanged);
    connect(context, &ModelContext::recordRemoved, this, &NoteTextCache::onRemoved);
}

NoteTextCache::~NoteTextCache() = default;

quint64 NoteTextCache::revision(const Note *note) const
{
    // value() gives 0 for an unknown note without inserting it.
    return m_revisions.value(note);
}

void NoteTextCache::onChanged(Record *record, int property)
{
    // Property numbers are counted per class, so the entity must be checked before comparing with
    // Note::Title or casting.
    if (&record->entity() != &Note::entityDescription())
        return;
    if (property != Note::Title && property != Note::Content)
        return;
    auto *note = static_cast<Note *>(record);
    ++m_revisions[note];
    // The entry goes and the revision advances before the signal, so a listener that queries the
    // cache at once gets values from the new text.
    m_entries.remove(note);
    emit textChanged(note);
}

void NoteTextCache::onRemoved(Record *record)
{
    // The pointer serves only as a hash key here; the note isn't read.
    const auto *note = static_cast<const Note *>(record);
    m_entries.remove(note);
    m_revisions.remove(note);
}

NoteTextCache::Entry &NoteTextCache::entry(const Note *note)
{
    // The hash may move its slots when it grows, but the Entry lives on the heap, so the returned
    // reference holds until the note's entry is removed.
    std::shared_ptr<Entry> &slot = m_entries[note];
    if (!slot)
        slot = std::make_shared<Entry>();
    return *slot;
}

NoteTextCache::Entry &NoteTextCache::searchEntry(const Note *note)
{
    Entry &e = entry(note);
    if (e.searchReady)
        return e;
    const QString content = note->content();
    e.title = TextFolding::fold(note->title());
    e.content = TextFolding::fold(content);
    e.signature = SearchSignature();
    // Title and content are added separately, so no pair or triple spans the two, just as
    // matches() searches each on its own.
    e.signature.add(e.title);
    e.signature.add(e.content);
    e.checklistItems = note->checklistItemCount();
    e.completedChecklistItems = note->completedChecklistItemCount();
    e.searchReady = true;
    return e;
}

bool NoteTextCache::isSearchReady(const Note *note) const
{
    const auto it = m_entries.constFind(note);
    return it != m_entries.cend() && (*it)->searchReady;
}

bool NoteTextCache::matches(const Note *note, const SearchNeedle &needle)
{
    if (needle.isEmpty())
        return true;
    const Entry &e = searchEntry(note);
    // A cheap rejection before the exact search; a hit may be a hash collision and still needs
    // foundIn().
    if (!e.signature.mayContain(needle.probe()))
        return false;
    return needle.foundIn(e.title) || needle.foundIn(e.content);
}

int NoteTextCache::checklistItemCount(const Note *note)
{
    return searchEntry(note).checklistItems;
}

int NoteTextCache::completedChecklistItemCount(const Note *note)
{
    return searchEntry(note).completedChecklistItems;
}

QString NoteTextCache::previewText(const Note *note)
{
    Entry &e = entry(note);
    if (!e.preview)
        e.preview = NotePreview::text(note->content());
    return *e.preview;
}

std::optional<QUuid> NoteTextCache::thumbnailAttachmentId(const Note *note)
{
    Entry &e = entry(note);
    // The outer optional tells whether the lookup was done, the inner one whether it found an id.
    // A note without a thumbnail is thus remembered too and not parsed again.
    if (!e.thumbnailId)
        e.thumbnailId = NotePreview::thumbnailAttachmentId(note->content());
    return *e.thumbnailId;
}

qsizetype NoteTextCache::warmUp(const QList<Record *> &notes, qsizetype from, int budgetMs)
{
    QElapsedTimer timer;
    timer.start();
    qsizetype i = qMax<qsizetype>(from, 0);
    for (; i < notes.size(); ++i) {
        // Tested before each note, so a budget of 0 prepares none, and a single long note can run
        // past the budget. Notes already prepared cost only a lookup.
        if (timer.elapsed() >= budgetMs)
            break;
        searchEntry(static_cast<const Note *>(notes.at(i)));
    }
    return i;
}
