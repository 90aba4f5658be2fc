#pragma once

#include "NoteDigest.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <QThreadPool>
#include <atomic>
#include <memory>
#include <optional>

class ModelContext;
class Note;
class QThread;
class Record;

// The figures derived from every stored note's text, read without keeping
// the text: once started, a worker thread reads them (NoteFigureReader) from
// the figures saved by an earlier run where they still stand for the note,
// else from the note's body, and hands them back in batches of digests
// (NoteDigest). The checklist counts and open lines are kept here; the search text goes to
// whoever listens (the note list's text cache). A note written in memory
// since then is worked out from the note itself, as is a note not yet saved:
// its text is in memory anyway; its saved figures are forgotten once its
// text is saved (off the main thread); those of a note since locked leave no
// copy in the file or its log. One instance per model context
// (of()); main thread only.
class NoteFigures : public QObject
{
    Q_OBJECT

public:
    // The context's instance, made on first use.
    static NoteFigures *of(ModelContext *context);
    ~NoteFigures() override;

    // Starts reading the store, once; the application does so after its
    // window has first been painted. Without a store file (in memory) there
    // is nothing to read, and the figures are loaded at once.
    void start();
    bool isStarted() const { return m_started; }
    // Every stored note has been read (or the reading failed).
    bool isLoaded() const { return m_loaded; }
    // Of the notes read, those taken from the figures saved by an earlier
    // run rather than from their bodies.
    qsizetype notesFromSavedFigures() const { return m_fromSaved; }

    // Whether the note's stored text is on its way: true, once started, for
    // a saved note neither written in memory since nor read yet. Before the
    // start nothing is on its way, and callers read the note themselves.
    bool isPending(const Note *note) const;
    // A digest of this row may stand for the note (it was not written in
    // memory since the store was read).
    bool acceptsDigest(qint64 rowId) const { return !m_written.contains(rowId); }

    // The note's checklist counts: from the digest, or from the note itself
    // when its text is in memory (or every digest has come); none for a
    // stored note until its digest has come, also before the start.
    std::optional<Note::ChecklistCounts> checklistCounts(const Note *note) const;
    // The note's open checklist lines, on the same terms.
    std::optional<NoteDigest::OpenLines> openLines(const Note *note) const;

Q_SIGNALS:
    // Digests of notes whose text had not been written in memory.
    void digestsArrived(const NoteDigestBatch &batch);
    // After the last batch.
    void loaded();

private:
    struct Arrivals;

    explicit NoteFigures(ModelContext *context);
    void takeIn();
    void adopt(NoteDigestBatch batch);
    void finish(qsizetype fromSaved);
    void onChanged(Record *record, int property);
    void onRemoved(Record *record);
    // Drops the saved figures of notes written or deleted in memory, once
    // the reader no longer writes them.
    void forgetSaved();
    static void readStore(const QString &path, NoteFigures *receiver, std::shared_ptr<std::atomic_bool> cancelled);

    const QString m_storePath;
    bool m_started = false;
    bool m_loaded = false;
    qsizetype m_fromSaved = 0;
    QHash<qint64, Note::ChecklistCounts> m_counts;
    // Encoded (NoteDigest::encode), decoded when asked for.
    QHash<qint64, QByteArray> m_openLines;
    // Rows whose text was written in memory since the start.
    QSet<qint64> m_written;
    // Rows whose saved figures are to be dropped.
    QSet<qint64> m_unsaved;
    // Among them, rows of notes since locked: their text must leave the file's log too.
    QSet<qint64> m_erased;
    QThread *m_thread = nullptr;
    std::shared_ptr<std::atomic_bool> m_cancelled = std::make_shared<std::atomic_bool>(false);
    // Digests handed over but not yet taken in.
    std::shared_ptr<Arrivals> m_arrivals;
    // Writes to the saved figures, one at a time.
    QThreadPool m_writer;
};
