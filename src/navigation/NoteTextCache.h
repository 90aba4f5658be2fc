#pragma once

#include "SearchSignature.h"

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QUuid>
#include <memory>
#include <optional>

class ModelContext;
class Note;
class Record;
class SearchNeedle;

// What the note list derives from each note's title and content, computed
// once per revision of that text: the folded title and content that search
// looks in (with their signature), the checklist counts, the preview text
// and the thumbnail marker. A note's revision advances whenever its title or
// content is written, which drops what was derived from the old text; a
// deleted note is forgotten. Reading a note's content loads it from the
// store on first use, so warmUp() does that for many notes in small steps.
// Main thread only.
class NoteTextCache : public QObject
{
    Q_OBJECT

public:
    explicit NoteTextCache(ModelContext *context, QObject *parent = nullptr);
    ~NoteTextCache() override;

    // The revision of the note's title and content as seen here (0 before
    // the first write this cache saw).
    quint64 revision(const Note *note) const;

    // True when the note's title or content contains the needle, by the
    // case-insensitive containment rule; true for an empty needle.
    bool matches(const Note *note, const SearchNeedle &needle);
    int checklistItemCount(const Note *note);
    int completedChecklistItemCount(const Note *note);
    // The preview of the note's content (NotePreview::text), locked or not.
    QString previewText(const Note *note);
    std::optional<QUuid> thumbnailAttachmentId(const Note *note);

    // Prepares the search text of notes from position from on, in order,
    // until about budgetMs milliseconds have passed; returns the position
    // to go on from (notes.size() when every one is ready).
    qsizetype warmUp(const QList<Record *> &notes, qsizetype from, int budgetMs);
    bool isSearchReady(const Note *note) const;

    qsizetype size() const { return m_entries.size(); }

Q_SIGNALS:
    // A note's title or content changed (its derived values were dropped).
    void textChanged(Note *note);

private:
    struct Entry
    {
        bool searchReady = false;
        QByteArray title;
        QByteArray content;
        SearchSignature signature;
        int checklistItems = 0;
        int completedChecklistItems = 0;
        std::optional<QString> preview;
        std::optional<std::optional<QUuid>> thumbnailId;
    };

    Entry &entry(const Note *note);
    Entry &searchEntry(const Note *note);
    void onChanged(Record *record, int property);
    void onRemoved(Record *record);

    QPointer<ModelContext> m_context;
    QHash<const Note *, std::shared_ptr<Entry>> m_entries;
    QHash<const Note *, quint64> m_revisions;
};
