#pragma once

#include "model/Note.h"
#include "search/CompactText.h"
#include "search/SearchIndex.h"

#include <QByteArray>
#include <QList>
#include <QStringView>

// What the application derives from one stored note's title and content, so
// that the text itself need not stay in memory: the folded search text (the
// content's as CompactText) with its index signature, the checklist counts,
// and the open checklist lines encoded as they are saved (encode()), a
// fraction of the size of one string per line. Worked out on any thread.
struct NoteDigest
{
    // An open checklist line of the content, by its index among the lines:
    // what the open-task lists read, without the rest of the text.
    struct OpenLine
    {
        int index = 0;
        QString text;
        bool operator==(const OpenLine &) const = default;
    };
    using OpenLines = QList<OpenLine>;

    qint64 rowId = 0; // the note's row in the store
    QByteArray foldedTitle;
    CompactText foldedContent;
    SearchIndex::Signature signature;
    Note::ChecklistCounts checklist;
    QByteArray openLines; // encode()d

    static NoteDigest of(qint64 rowId, QStringView title, QStringView content);
    // The digest of text folded and counted before (saved figures, the open
    // lines encoded), with its saved signature unless that is empty.
    static NoteDigest ofFolded(qint64 rowId, const QByteArray &foldedTitle, const CompactText &foldedContent,
                               Note::ChecklistCounts checklist, const QByteArray &openLines,
                               SearchIndex::Signature savedSignature = {});
    static OpenLines openLinesOf(QStringView content);
    // The open lines as saved (index, tab, text, line break each) and read back.
    static QByteArray encode(const OpenLines &lines);
    static OpenLines decode(const QByteArray &saved);
};

using NoteDigestBatch = QList<NoteDigest>;
