#pragma once

#include <QObject>
#include <QString>

class ModelContext;

// Saves the library as a backup file: the records are copied on the main
// thread, then a worker streams the document into a WholeFile at the chosen
// path (0600), so a failed export leaves any earlier file there untouched and
// says why (a full disk, no permission, a read-only place).
class BackupExport : public QObject
{
    Q_OBJECT

public:
    explicit BackupExport(ModelContext *context, QObject *parent = nullptr);

    bool isRunning() const { return m_running; }
    // Starts an export unless one runs already.
    void start(const QString &filePath);

    // "Quillet_Backup_yyyy-MM-dd_HHmmss.quillet" for the local time now.
    static QString suggestedFileName();

Q_SIGNALS:
    // error is empty on success.
    void finished(const QString &error);

private:
    ModelContext *m_context;
    bool m_running = false;
};
