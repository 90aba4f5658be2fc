#include "attachments/LocalAttachmentIndex.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <sqlite3.h>

namespace {

void execute(const QString &path, const char *sql)
{
    sqlite3 *db = nullptr;
    QCOMPARE(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
    QCOMPARE(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
}

} // namespace

class TestAttachmentIndex : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void opensUnderTheDataRootWithItsSchema()
    {
        QTemporaryDir home;
        qputenv("QUILLET_HOME", (home.path() + QStringLiteral("/root")).toUtf8());
        LocalAttachmentIndex index;
        QString error;
        QVERIFY2(index.openIfNeeded(&error), qPrintable(error));
        QVERIFY(index.openIfNeeded());
        const QString path = home.path() + QStringLiteral("/root/AttachmentIndex.sqlite");
        QVERIFY(QFile::exists(path));
        QCOMPARE(QFile::permissions(path) & (QFile::ReadOther | QFile::ReadGroup), QFile::Permissions());
        // The table and its columns are there.
        execute(path,
                "INSERT INTO attachment_chunks (attachment_id, note_id, file_name, chunk_index, text, embedding)"
                " VALUES ('X', 'N', 'f.pdf', 0, 't', x'00')");
    }

    void removeDeletesEveryChunkOfOneAttachment()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("index/AttachmentIndex.sqlite"));
        LocalAttachmentIndex index(path);
        QVERIFY(index.openIfNeeded());
        const QUuid gone = QUuid::fromString(QStringLiteral("3f2504e0-4f89-41d3-9a0c-0305e82c3301"));
        const QUuid kept = QUuid::createUuid();
        const QByteArray keptText = kept.toString(QUuid::WithoutBraces).toUpper().toUtf8();
        execute(
            path,
            "INSERT INTO attachment_chunks VALUES ('3F2504E0-4F89-41D3-9A0C-0305E82C3301', 'N', 'a', 0, 't', x'00'),"
            " ('3F2504E0-4F89-41D3-9A0C-0305E82C3301', 'N', 'a', 1, 't', x'00')");
        execute(path,
                ("INSERT INTO attachment_chunks VALUES ('" + keptText + "', 'N', 'b', 0, 't', x'00')").constData());
        QCOMPARE(index.chunkCount(gone), 2);

        index.remove(gone);
        QCOMPARE(index.chunkCount(gone), 0);
        QCOMPARE(index.chunkCount(kept), 1);
    }

    void aFolderThatCannotBeMadeIsReported()
    {
        QTemporaryDir dir;
        QFile blocker(dir.filePath(QStringLiteral("file")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        LocalAttachmentIndex index(dir.filePath(QStringLiteral("file/AttachmentIndex.sqlite")));
        QString error;
        QVERIFY(!index.openIfNeeded(&error));
        QVERIFY(!error.isEmpty());
        QVERIFY(!index.isOpen());
        index.remove(QUuid::createUuid()); // quietly does nothing
    }
};

QTEST_GUILESS_MAIN(TestAttachmentIndex)
#include "tst_attachmentindex.moc"
