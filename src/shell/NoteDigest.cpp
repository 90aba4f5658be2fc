/*
 * Derives the search text, signature, checklist counts and open lines of a note. of() works from
 * the raw text, while ofFolded() takes over figures worked out earlier and computes at most the
 * signature. encode() and decode() share one format and must change together.
 */
#include "NoteDigest.h"

#include "search/TextFolding.h"

NoteDigest NoteDigest::of(qint64 rowId, QStringView title, QStringView content)
{
    NoteDigest digest;
    digest.rowId = rowId;
    digest.foldedTitle = TextFolding::fold(title);
    const QByteArray folded = TextFolding::fold(content);
    digest.foldedContent = CompactText::compress(folded);
    // Taken from the folded text before it goes out of scope, so the compressed copy need not be
    // expanded.
    digest.signature = SearchIndex::Signature{QByteArrayView(digest.foldedTitle), QByteArrayView(folded)};
    digest.checklist = Note::checklistCounts(content);
    digest.openLines = encode(openLinesOf(content));
    return digest;
}

NoteDigest NoteDigest::ofFolded(qint64 rowId, const QByteArray &foldedTitle, const CompactText &foldedContent,
                                Note::ChecklistCounts checklist, const QByteArray &openLines,
                                SearchIndex::Signature savedSignature)
{
    NoteDigest digest;
    digest.rowId = rowId;
    digest.foldedTitle = foldedTitle;
    digest.foldedContent = foldedContent;
    digest.signature = std::move(savedSignature);
    // Rebuilding expands the whole content, the costly path that a saved signature spares.
    if (digest.signature.isEmpty())
        digest.signature =
            SearchIndex::Signature{QByteArrayView(digest.foldedTitle), foldedContent.expanded(0, foldedContent.size())};
    digest.checklist = checklist;
    digest.openLines = openLines;
    return digest;
}

NoteDigest::OpenLines NoteDigest::openLinesOf(QStringView content)
{
    OpenLines lines;
    int index = 0;
    for (const QStringView line : content.tokenize(u'\n')) {
        if (Note::checklistMark(line) == false)
            lines.append({index, line.toString()});
        // Counts every line, not just the open ones: an open item below one line of plain text
        // gets index 1.
        ++index;
    }
    return lines;
}

QByteArray NoteDigest::encode(const OpenLines &lines)
{
    QByteArray saved;
    for (const OpenLine &line : lines)
        saved += QByteArray::number(line.index) + '\t' + line.text.toUtf8() + '\n';
    // Kept in memory for every note: without the room left for growth.
    saved.squeeze();
    return saved;
}

NoteDigest::OpenLines NoteDigest::decode(const QByteArray &saved)
{
    OpenLines lines;
    for (const QByteArray &entry : saved.split('\n')) {
        const qsizetype tab = entry.indexOf('\t');
        bool ok = false;
        // Splits at the first tab only, so "3", tab, "milk" gives index 3 and later tabs stay in
        // the text. The empty piece after the last line break has no tab and is dropped.
        const int index = tab > 0 ? entry.first(tab).toInt(&ok) : 0;
        if (ok)
            lines.append({index, QString::fromUtf8(entry.sliced(tab + 1))});
    }
    return lines;
}
