#pragma once

#include <QFuture>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <optional>

class ModelContext;

// Drives note deletions for scripts/kill-test.sh --deletion, which starts
// Quillet with --deletion-driver and kills it a moment after a deletion.
// Once the start's sweep of attachment copies has ended, it prints
// "swept <files removed> orphans <files in Attachments that no stored
// attachment names>", then makes a note with three attached files, saves
// and prints "ready". It then deletes the note and saves, and prints
// "deleted": the state a deletion is in once the store holds it and before
// its files go (NoteDeletion). The files then go one at a time, 250 ms apart,
// so that a kill finds any number of them left; "files removed" follows.
// Lines go to standard output unbuffered (DriverOutput).
class DeletionDriver : public QObject
{
    Q_OBJECT

public:
    static constexpr char Option[] = "--deletion-driver";
    static constexpr int FileCount = 3;
    static constexpr qsizetype FileBytes = 1 << 20;
    static constexpr int FileGapMs = 250;

    DeletionDriver(ModelContext *context, const QString &documentsFolder, QObject *parent = nullptr);

    // sweep: the start's AttachmentFileSweep.
    void start(const QFuture<std::optional<int>> &sweep);

private:
    int orphanCount() const;
    void deleteANoteWithFiles();
    void removeFilesSlowly(QStringList localPaths);

    QPointer<ModelContext> m_context;
    QString m_documents;
};
