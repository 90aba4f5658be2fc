#include "NoteDigest.h"

#include "search/TextFolding.h"

NoteDigest NoteDigest::of(qint64 rowId, QStringView title, QStringView content)
{
    NoteDigest digest;
    digest.rowId = rowId;
    digest.foldedTitle = TextFolding::fold(title);
    digest.foldedContent = TextFolding::fold(content);
    digest.signature = SearchIndex::Signature{QByteArrayView(digest.foldedTitle), QByteArrayView(digest.foldedContent)};
    digest.checklist = Note::checklistCounts(content);
    return digest;
}
