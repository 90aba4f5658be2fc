#include "NoteDigest.h"

#include "search/TextFolding.h"

NoteDigest NoteDigest::of(qint64 rowId, QStringView title, QStringView content)
{
    return ofFolded(rowId, TextFolding::fold(title), TextFolding::fold(content), Note::checklistCounts(content));
}

NoteDigest NoteDigest::ofFolded(qint64 rowId, const QByteArray &foldedTitle, const QByteArray &foldedContent,
                                Note::ChecklistCounts checklist)
{
    NoteDigest digest;
    digest.rowId = rowId;
    digest.foldedTitle = foldedTitle;
    digest.foldedContent = foldedContent;
    digest.signature = SearchIndex::Signature{QByteArrayView(digest.foldedTitle), QByteArrayView(digest.foldedContent)};
    digest.checklist = checklist;
    return digest;
}
