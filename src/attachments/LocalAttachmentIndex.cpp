#include "LocalAttachmentIndex.h"

#include "platform/AppPaths.h"
#include "platform/UuidText.h"

#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QMutexLocker>
#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Exception.h>
#include <SQLiteCpp/Statement.h>

Q_LOGGING_CATEGORY(lcAttachments, "quillet.attachments")

namespace {

constexpr const char *kSchema =
    "CREATE TABLE IF NOT EXISTS attachment_chunks (\n"
    "    attachment_id TEXT NOT NULL,\n"
    "    note_id TEXT NOT NULL,\n"
    "    file_name TEXT NOT NULL,\n"
    "    chunk_index INTEGER NOT NULL,\n"
    "    text TEXT NOT NULL,\n"
    "    embedding BLOB NOT NULL,\n"
    "    PRIMARY KEY (attachment_id, chunk_index)\n"
    ");\n"
    "CREATE INDEX IF NOT EXISTS idx_attachment_chunks_note_id ON attachment_chunks(note_id);";

// Hands the error to a caller that asked for it, else logs it.
void setError(QString *error, const QString &text)
{
    if (error)
        *error = text;
    else
        qCWarning(lcAttachments).noquote() << text;
}

} // namespace

LocalAttachmentIndex &LocalAttachmentIndex::shared()
{
    static LocalAttachmentIndex instance;
    return instance;
}

LocalAttachmentIndex::LocalAttachmentIndex(const QString &path) : m_path(path) {}

LocalAttachmentIndex::~LocalAttachmentIndex() = default;

bool LocalAttachmentIndex::isOpen() const
{
    QMutexLocker lock(&m_mutex);
    return bool(m_db);
}

bool LocalAttachmentIndex::openIfNeeded(QString *error)
{
    QMutexLocker lock(&m_mutex);
    return openLocked(error);
}

bool LocalAttachmentIndex::openLocked(QString *error)
{
    if (m_db)
        return true;
    const QString path = m_path.isEmpty() ? AppPaths::attachmentIndexPath() : m_path;
    if (!AppPaths::ensurePrivateFolder(QFileInfo(path).absolutePath())) {
        setError(error, QStringLiteral("Could not create the folder of ") + path);
        return false;
    }
    std::unique_ptr<SQLite::Database> db;
    try {
        db = std::make_unique<SQLite::Database>(path.toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
    } catch (const SQLite::Exception &e) {
        setError(error, QStringLiteral("Could not open %1: %2").arg(path, QString::fromUtf8(e.what())));
        return false;
    }
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    try {
        db->exec(kSchema);
    } catch (const SQLite::Exception &e) {
        setError(error, QStringLiteral("Could not prepare %1: %2").arg(path, QString::fromUtf8(e.what())));
        return false;
    }
    m_db = std::move(db);
    return true;
}

void LocalAttachmentIndex::remove(const QUuid &attachmentId)
{
    QMutexLocker lock(&m_mutex);
    if (!openLocked(nullptr))
        return;
    try {
        SQLite::Statement statement(*m_db, "DELETE FROM attachment_chunks WHERE attachment_id = ?");
        statement.bind(1, UuidText::format(attachmentId).toStdString());
        statement.exec();
    } catch (const SQLite::Exception &e) {
        // The rows stay until the next removal.
        qCWarning(lcAttachments).noquote() << "Removing the index rows of an attachment failed:" << e.what();
    }
}

int LocalAttachmentIndex::chunkCount(const QUuid &attachmentId)
{
    QMutexLocker lock(&m_mutex);
    if (!openLocked(nullptr))
        return 0;
    try {
        SQLite::Statement statement(*m_db, "SELECT COUNT(*) FROM attachment_chunks WHERE attachment_id = ?");
        statement.bind(1, UuidText::format(attachmentId).toStdString());
        return statement.executeStep() ? statement.getColumn(0).getInt() : 0;
    } catch (const SQLite::Exception &e) {
        qCWarning(lcAttachments).noquote() << "Counting the index rows of an attachment failed:" << e.what();
        return 0;
    }
}
