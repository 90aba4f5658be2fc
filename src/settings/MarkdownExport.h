#pragma once

#include "platform/store/Date.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

class ModelContext;

// Writes every note as a Markdown file into one folder. The notes are copied
// on the main thread; a worker writes each file through QSaveFile, so a file
// is replaced whole or not at all. Two notes of the same title get "Title.md"
// and "Title (2).md"; "/" and NUL in a title become "-". A file that cannot
// be written is reported by name, and the other notes are still written.
class MarkdownExport : public QObject
{
    Q_OBJECT

public:
    struct Item
    {
        QString title;
        QString content;
        Date createdAt;
        Date updatedAt;
    };

    explicit MarkdownExport(ModelContext *context, QObject *parent = nullptr);

    bool isRunning() const { return m_running; }
    // Starts writing into folder; with no notes nothing is written.
    void start(const QString &folder);

    // The file's text: heading, created and modified lines (in the
    // interface's language, dates included), rule, content.
    static QString document(const Item &item);
    // The title made into a file name, "/" and NUL replaced by "-".
    static QString baseName(const QString &title);
    // File names for the titles in order, repeats numbered " (2)", " (3)", …
    static QStringList fileNames(const QStringList &titles);
    // Writes each item whole or not at all, and gives one line per file that
    // failed: its name and the reason ("Plan.md: There is no room left on the disk.").
    static QStringList writeAll(const QList<Item> &items, const QString &folder);

Q_SIGNALS:
    // failures: the files that could not be written, each with its reason (empty: all written).
    void finished(const QStringList &failures);

private:
    ModelContext *m_context;
    bool m_running = false;
};
