#include "attachments/LocalAttachmentIndex.h"
#include "note/NoteDeletion.h"

#include <QFile>
#include <QFileInfo>
#include <QFuture>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>
#include <sqlite3.h>

namespace {

// A failed QCOMPARE returns from this helper alone: the test is marked as failed, but its caller
// goes on with the next line.
void execute(const QString &path, const char *sql)
{
    sqlite3 *db = nullptr;
    QCOMPARE(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
    QCOMPARE(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
}

// Gives the first column of the first row. The -1 stays when opening, preparing or stepping fails,
// so a broken query cannot pass for the 0 or 2 that callers expect.
int integerAnswer(const QString &path, const char *sql)
{
    sqlite3 *db = nullptr;
    int answer = -1;
    if (sqlite3_open(path.toUtf8().constData(), &db) == SQLITE_OK) {
        sqlite3_stmt *statement = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK && sqlite3_step(statement) == SQLITE_ROW)
            answer = sqlite3_column_int(statement, 0);
        // Finalizing a null statement does nothing, so a failed prepare needs no branch of its
        // own.
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return answer;
}

// Numbered words let a chunk's borders be read off its text: words(3) is "w0 w1 w2".
QString words(int count)
{
    QStringList list;
    for (int i = 0; i < count; ++i)
        list << QStringLiteral("w%1").arg(i);
    return list.join(QLatin1Char(' '));
}

} // namespace

// QTest runs the private slots as tests; a slot ending in _data supplies the rows for the slot of
// the same name without that ending.
class TestAttachmentIndex : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void opensUnderTheDataRootWithItsSchema()
    {
        QTemporaryDir home;
        // Must be set before the index is constructed without a path. The "root" folder does not
        // exist yet, so opening has to create it.
        qputenv("QUILLET_HOME", (home.path() + QStringLiteral("/root")).toUtf8());
        LocalAttachmentIndex index;
        QString error;
        QVERIFY2(index.openIfNeeded(&error), qPrintable(error));
        QVERIFY(index.openIfNeeded());
        const QString path = home.path() + QStringLiteral("/root/AttachmentIndex.sqlite");
        QVERIFY(QFile::exists(path));
        // The file holds the text of attachments, so neither the group nor others may read it.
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
        // Written here in lower case but seeded below in upper case without braces: the rows are
        // found only if the index builds its key in that form.
        const QUuid gone = QUuid::fromString(QStringLiteral("3f2504e0-4f89-41d3-9a0c-0305e82c3301"));
        const QUuid kept = QUuid::createUuid();
        const QByteArray keptText = kept.toString(QUuid::WithoutBraces).toUpper().toUtf8();
        execute(
            path,
            "INSERT INTO attachment_chunks VALUES ('3F2504E0-4F89-41D3-9A0C-0305E82C3301', 'N', 'a', 0, 't', x'00'),"
            " ('3F2504E0-4F89-41D3-9A0C-0305E82C3301', 'N', 'a', 1, 't', x'00')");
        execute(path,
                ("INSERT INTO attachment_chunks VALUES ('" + keptText + "', 'N', 'b', 0, 't', x'00')").constData());
        // Without this count a wrong key form would also give the 0 expected after the removal.
        QCOMPARE(index.chunkCount(gone), 2);

        index.remove(gone);
        QCOMPARE(index.chunkCount(gone), 0);
        QCOMPARE(index.chunkCount(kept), 1);
    }

    // Removals for a deletion and the indexing of a restore that brings the
    // same attachments back run in the order they were handed over, also when
    // the restore is waited for: the restored rows stay.
    void workRunsInTheOrderItWasHandedOver()
    {
        QTemporaryDir dir;
        LocalAttachmentIndex index(dir.filePath(QStringLiteral("AttachmentIndex.sqlite")));
        QVERIFY(index.openIfNeeded());
        const QUuid note = QUuid::createUuid();
        QList<QUuid> ids;
        for (int i = 0; i < 100; ++i) {
            ids.append(QUuid::createUuid());
            QVERIFY(index.index(ids.last(), note, QStringLiteral("a.txt"), QStringLiteral("old words")));
        }
        // One hundred queued removals make it likely that a restore jumping the queue would be
        // caught: a late removal would take a restored row and leave a count of 0.
        for (const QUuid &id : std::as_const(ids))
            index.runInOrder([&index, id] { index.remove(id); });
        // Capturing ids by reference holds because the wait below ends before the list goes out of
        // scope.
        QFuture<void> restored = index.runInOrder([&index, &ids, note] {
            for (const QUuid &id : std::as_const(ids))
                index.index(id, note, QStringLiteral("a.txt"), QStringLiteral("restored words"));
        });
        restored.waitForFinished();
        for (const QUuid &id : std::as_const(ids))
            QCOMPARE(index.chunkCount(id), 1);
    }

    // Deleting attachments gives their room back to the disk once the
    // deletion's work has ended, also in an index made before it could
    // (no auto_vacuum); the rows that stay are whole.
    void deletedAttachmentsGiveTheirRoomBack_data()
    {
        QTest::addColumn<bool>("madeBefore");
        QTest::newRow("new index") << false;
        QTest::newRow("index made before") << true;
    }

    void deletedAttachmentsGiveTheirRoomBack()
    {
        QFETCH(bool, madeBefore);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("AttachmentIndex.sqlite"));
        if (madeBefore) {
            execute(path,
                    "CREATE TABLE attachment_chunks (attachment_id TEXT NOT NULL, note_id TEXT NOT NULL,"
                    " file_name TEXT NOT NULL, chunk_index INTEGER NOT NULL, text TEXT NOT NULL,"
                    " embedding BLOB NOT NULL, PRIMARY KEY (attachment_id, chunk_index))");
            QCOMPARE(integerAnswer(path, "PRAGMA auto_vacuum"), 0);
        }
        LocalAttachmentIndex index(path);
        const QUuid note = QUuid::createUuid();
        const QUuid kept = QUuid::createUuid();
        const QList<QUuid> gone{QUuid::createUuid(), QUuid::createUuid()};
        // No openIfNeeded call comes first, so indexing has to open the database itself.
        QVERIFY(index.index(kept, note, QStringLiteral("kept.txt"), words(2000)));
        for (const QUuid &id : gone)
            QVERIFY(index.index(id, note, QStringLiteral("large.pdf"), words(200000)));
        const qint64 full = QFileInfo(path).size();
        // Makes sure that the rows to be deleted far exceed the free space the index may keep, or
        // the shrink below would prove nothing.
        QVERIFY(full > 4 * LocalAttachmentIndex::kFreeBytesKept);

        NoteDeletion::removeIndexRows(gone, index);
        // An empty task works as a barrier: tasks run in order, so once it has finished, the
        // removal work queued before it has too.
        index.runInOrder([] {}).waitForFinished();
        const qint64 after = QFileInfo(path).size();
        QVERIFY2(after < full / 10, qPrintable(QStringLiteral("%1 of %2 bytes kept").arg(after).arg(full)));
        QCOMPARE(integerAnswer(path, "PRAGMA freelist_count"), 0);
        // 2 is SQLite's incremental mode, expected of the old index as well, which started at 0.
        QCOMPARE(integerAnswer(path, "PRAGMA auto_vacuum"), 2);
        QCOMPARE(index.chunkCount(kept), LocalAttachmentIndex::chunk(words(2000)).size());
        for (const QUuid &id : gone)
            QCOMPARE(index.chunkCount(id), 0);
    }

    void chunksOverlapByFortyWords_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("chunks"); // first and last word of each
        // Chunks hold up to 220 words and start 180 apart, so neighbours share 40: starts at 0,
        // 180 and 360, the last chunk being cut at w499.
        QTest::newRow("500 words") << words(500) << QStringList{"w0 w219", "w180 w399", "w360 w499"};
        // The first chunk reaches the end, so no second one repeating w180 to w219 follows.
        QTest::newRow("220 words") << words(220) << QStringList{"w0 w219"};
        QTest::newRow("221 words") << words(221) << QStringList{"w0 w219", "w180 w220"};
        // A lone carriage return, a tab and a no-break space separate words too; otherwise the
        // first or last part would not be a bare letter.
        QTest::newRow("line ends and spaces") << "\r\n a\rb\t\u00a0c \n" << QStringList{"a c"};
        QTest::newRow("blank") << " \n\r\n " << QStringList{};
    }

    void chunksOverlapByFortyWords()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, chunks);
        const QStringList made = LocalAttachmentIndex::chunk(text);
        QStringList ends;
        for (const QString &chunk : made) {
            const QStringList parts = chunk.split(QLatin1Char(' '));
            ends << parts.first() + QLatin1Char(' ') + parts.last();
        }
        QCOMPARE(ends, chunks);
    }

    void embeddingsHashTokensIntoSignedBuckets()
    {
        // Tokens are lower-cased and lose their punctuation, and the two-letter "ab" is dropped.
        QCOMPARE(LocalAttachmentIndex::tokens(QStringLiteral("ABC, the ab")), (QStringList{"abc", "the"}));
        QCOMPARE(LocalAttachmentIndex::fnv1a64("abc"), 0xe71fa2190541574bULL);
        QCOMPARE(LocalAttachmentIndex::fnv1a64("the"), 0x56f5c9194461d57cULL);
        const QByteArray vector = LocalAttachmentIndex::embedding(QStringLiteral("ABC the ab"));
        QCOMPARE(vector.size(), 1024);
        const auto at = [&](int i) { return qFromLittleEndian<float>(vector.constData() + i * 4); };
        // The bucket is the hash modulo 256: 0x4b is 75 for "abc" and 0x7c is 124 for "the". The
        // signs agree with the top bits, set in the first hash and clear in the second. Two equal
        // weights at unit length are 1/√2 each.
        QCOMPARE(at(75), -0.70710677f);
        QCOMPARE(at(124), 0.70710677f);
        float rest = 0;
        for (int i = 0; i < 256; ++i)
            rest += (i == 75 || i == 124) ? 0 : qAbs(at(i));
        QCOMPARE(rest, 0.0f);
        // With no token long enough the vector stays zero, so scaling to unit length must cope
        // with a length of 0.
        QCOMPARE(LocalAttachmentIndex::embedding(QStringLiteral("a to be")), QByteArray(1024, '\0'));
    }

    void indexReplacesTheRowsOfOneAttachment()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("AttachmentIndex.sqlite"));
        LocalAttachmentIndex index(path);
        const QUuid attachment = QUuid::createUuid();
        const QUuid other = QUuid::createUuid();
        const QUuid note = QUuid::createUuid();
        QString error;
        QVERIFY2(index.index(attachment, note, QStringLiteral("a.pdf"), words(500), &error), qPrintable(error));
        QVERIFY(index.index(other, note, QStringLiteral("b.pdf"), words(10)));
        QCOMPARE(index.chunkCount(attachment), 3);
        // 221 words make two chunks where 500 made three. Overwriting by chunk number alone would
        // leave the old third row behind.
        QVERIFY(index.index(attachment, note, QStringLiteral("a.pdf"), words(221)));
        QCOMPARE(index.chunkCount(attachment), 2);

        // A failing write keeps the old rows and is reported.
        execute(path,
                "CREATE TRIGGER refuse BEFORE INSERT ON attachment_chunks WHEN NEW.chunk_index = 1 "
                "BEGIN SELECT RAISE(ABORT, 'disk full'); END");
        error.clear();
        // The trigger lets chunk 0 in and refuses chunk 1, so the write fails halfway; the count
        // of 2 below holds only if the whole replacement is rolled back.
        QVERIFY(!index.index(attachment, note, QStringLiteral("a.pdf"), words(500), &error));
        QVERIFY(error.contains(QLatin1String("disk full")));
        QCOMPARE(index.chunkCount(attachment), 2);

        // Blank text yields no chunks, so this succeeds despite the trigger and still clears the
        // old rows.
        QVERIFY(index.index(attachment, note, QStringLiteral("a.pdf"), QStringLiteral(" \n\t ")));
        QCOMPARE(index.chunkCount(attachment), 0);
        QCOMPARE(index.chunkCount(other), 1);
    }

    void aFolderThatCannotBeMadeIsReported()
    {
        QTemporaryDir dir;
        // A regular file stands where the folder would have to be, which makes creating it fail
        // whatever rights the test runs with.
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
