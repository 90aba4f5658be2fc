#pragma once

#include "NoteDigest.h"

#include <QList>
#include <QString>
#include <memory>

namespace SQLite {
class Database;
}

// The figures worked out from each note's text (NoteDigest: checklist counts,
// open checklist lines and folded search text, kept compact), kept between runs in a SQLite file of our own
// beside the store ("<store>.figures", owner-only), keyed by the note's row
// and its revision: the note's change stamp (updatedAt) and its title. A
// later start reads the figures of every note whose revision is unchanged
// instead of its body. The store is never written. A file that is missing,
// damaged or of another format is built anew; a row whose note changed is
// worked out again. Text written in this process is forgotten here by row
// (forget()), so a write that leaves the change stamp alone does not leave
// old figures behind, nor the folded text of a note since locked.
// One instance per thread.
class NoteFigureTable
{
public:
    // One note's figures with the revision they were worked out from.
    struct Row
    {
        double updatedAt = 0;
        QString title;
        NoteDigest digest;
    };

    static QString pathFor(const QString &storePath);

    // Opens the table of the store at storePath, making it when needed; not
    // open when the file cannot be made (the figures are then read from the
    // bodies every time).
    explicit NoteFigureTable(const QString &storePath);
    ~NoteFigureTable();
    NoteFigureTable(const NoteFigureTable &) = delete;
    NoteFigureTable &operator=(const NoteFigureTable &) = delete;

    bool isOpen() const { return bool(m_db); }
    QString path() const { return m_path; }

    // Writes the rows in one transaction, replacing what the table held for them.
    bool write(const QList<Row> &rows);
    // Drops the rows; with eraseLog the write-ahead log is emptied after, so
    // that no copy of their text stays in any file (a note since locked).
    bool forget(const QList<qint64> &rowIds, bool eraseLog = false);

    // The table's columns, for a reader that joins it to the notes.
    static constexpr const char *kTable = "NoteFigures";

private:
    void open();
    void prepare();
    void removeFiles() const;

    QString m_path;
    std::unique_ptr<SQLite::Database> m_db;
};
