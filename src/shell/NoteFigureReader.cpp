#include "NoteFigureReader.h"

#include "NoteFigureTable.h"

#include <QLoggingCategory>
#include <QtConcurrent/QtConcurrentMap>
#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

Q_DECLARE_LOGGING_CATEGORY(lcNoteFigures)

namespace {

// Rows read before their digests are worked out, several threads at once.
constexpr int kRowsPerBatch = 512;

// Every note with its revision; the body only where no saved figures stand
// for that revision, and the saved figures where they do.
constexpr const char *kJoinedQuery =
    "SELECT n._pk, n.\"title\", n.\"updatedAt\", f.rowId IS NOT NULL, "
    "CASE WHEN f.rowId IS NULL THEN n.\"content\" END, "
    "f.checklistTotal, f.checklistCompleted, f.foldedTitle, f.foldedContent, f.foldedSize, f.openLines, "
    "f.signature "
    "FROM main.\"Note\" n LEFT JOIN figures.NoteFigures f "
    "ON f.rowId = n._pk AND f.updatedAt IS n.\"updatedAt\" AND f.title IS n.\"title\"";
// The same columns without saved figures.
constexpr const char *kPlainQuery =
    "SELECT _pk, \"title\", \"updatedAt\", 0, \"content\", NULL, NULL, NULL, NULL, NULL, NULL, NULL FROM \"Note\"";
// The body of one note, for saved figures found damaged.
constexpr const char *kBodyQuery = "SELECT \"content\" FROM \"Note\" WHERE _pk = ?";

struct StoredNote
{
    qint64 rowId = 0;
    QString title;
    double updatedAt = 0;
    bool saved = false; // the saved figures stand for this revision
    QString content;
    Note::ChecklistCounts checklist;
    QByteArray foldedTitle;
    CompactText foldedContent;
    QByteArray openLines;
    SearchIndex::Signature signature;
};

QString columnText(SQLite::Statement &query, int column)
{
    const SQLite::Column value = query.getColumn(column);
    return value.isNull() ? QString() : QString::fromUtf8(value.getText(), value.getBytes());
}

QByteArray columnBytes(SQLite::Statement &query, int column)
{
    const SQLite::Column value = query.getColumn(column);
    return QByteArray(static_cast<const char *>(value.getBlob()), value.getBytes());
}

// One row of the query; body reads the content of a note whose saved figures
// are found damaged.
StoredNote readRow(SQLite::Statement &query, SQLite::Statement &body)
{
    StoredNote note;
    note.rowId = query.getColumn(0).getInt64();
    note.title = columnText(query, 1);
    note.updatedAt = query.getColumn(2).getDouble();
    note.saved = query.getColumn(3).getInt() != 0;
    if (note.saved) {
        note.checklist = {query.getColumn(5).getInt(), query.getColumn(6).getInt()};
        note.foldedTitle = columnBytes(query, 7);
        note.foldedContent = CompactText::fromStored(columnBytes(query, 8), query.getColumn(9).getInt64());
        note.openLines = columnBytes(query, 10);
        const SQLite::Column signature = query.getColumn(11);
        note.signature = SearchIndex::Signature::fromBytes(
            QByteArrayView(static_cast<const char *>(signature.getBlob()), signature.getBytes()));
        // Saved figures that do not hold together are worked out again.
        note.saved = !note.foldedContent.isNull();
        if (!note.saved) {
            body.bind(1, static_cast<int64_t>(note.rowId));
            if (body.executeStep())
                note.content = columnText(body, 0);
            body.reset();
        }
    } else {
        note.content = columnText(query, 4);
    }
    return note;
}

NoteDigest digestOf(const StoredNote &note)
{
    if (note.saved)
        return NoteDigest::ofFolded(note.rowId, note.foldedTitle, note.foldedContent, note.checklist, note.openLines,
                                    note.signature);
    return NoteDigest::of(note.rowId, note.title, note.content);
}

// Attaches the saved figures to the store's connection; false when they
// cannot be read, and the notes are then read without them.
bool attachFigures(SQLite::Database &db, const NoteFigureTable &table)
{
    if (!table.isOpen())
        return false;
    try {
        SQLite::Statement attach(db, "ATTACH DATABASE ? AS figures");
        attach.bind(1, table.path().toStdString());
        attach.exec();
        return true;
    } catch (const std::exception &e) {
        qCWarning(lcNoteFigures).noquote() << "The saved note figures could not be read:" << e.what();
        return false;
    }
}

} // namespace

NoteFigureReader::NoteFigureReader(QString storePath, std::shared_ptr<std::atomic_bool> cancelled)
    : m_storePath(std::move(storePath)), m_cancelled(std::move(cancelled))
{
}

NoteFigureReader::Outcome NoteFigureReader::run(const HandOver &handOver)
{
    Outcome outcome;
    try {
        NoteFigureTable table(m_storePath);
        SQLite::Database db(m_storePath.toStdString(), SQLite::OPEN_READONLY);
        const bool joined = attachFigures(db, table);
        SQLite::Statement query(db, joined ? kJoinedQuery : kPlainQuery);
        SQLite::Statement body(db, kBodyQuery);
        QList<StoredNote> rows;
        rows.reserve(kRowsPerBatch);
        const auto pass = [&] {
            NoteDigestBatch batch = QtConcurrent::blockingMapped<NoteDigestBatch>(rows, digestOf);
            QList<NoteFigureTable::Row> worked;
            for (qsizetype i = 0; i < rows.size(); ++i) {
                if (rows.at(i).saved)
                    ++outcome.fromSavedFigures;
                else
                    worked.append({rows.at(i).updatedAt, rows.at(i).title, batch.at(i)});
            }
            outcome.notes += batch.size();
            rows.clear();
            handOver(std::move(batch));
            if (joined)
                table.write(worked);
        };
        while (!*m_cancelled && query.executeStep()) {
            rows.append(readRow(query, body));
            if (rows.size() >= kRowsPerBatch)
                pass();
        }
        if (!rows.isEmpty() && !*m_cancelled)
            pass();
    } catch (const std::exception &e) {
        qCWarning(lcNoteFigures).noquote() << "Reading the notes' text failed:" << e.what();
        outcome.failed = true;
    }
    return outcome;
}
