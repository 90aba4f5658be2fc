#pragma once

#include "model/Note.h"
#include "search/SearchIndex.h"

#include <QByteArray>
#include <QList>
#include <QStringView>

// What the application derives from one stored note's title and content, so
// that the text itself need not stay in memory: the folded search text with
// its index signature, and the checklist counts. Worked out on any thread.
struct NoteDigest
{
    qint64 rowId = 0; // the note's row in the store
    QByteArray foldedTitle;
    QByteArray foldedContent;
    SearchIndex::Signature signature;
    Note::ChecklistCounts checklist;

    static NoteDigest of(qint64 rowId, QStringView title, QStringView content);
    // The digest of text folded and counted before (saved figures).
    static NoteDigest ofFolded(qint64 rowId, const QByteArray &foldedTitle, const QByteArray &foldedContent,
                               Note::ChecklistCounts checklist);
};

using NoteDigestBatch = QList<NoteDigest>;
