#include "KilledWriter.h"
#include "LibraryFixture.h"
#include "SmallDisk.h"
#include "TestStore.h"
#include "attachments/LocalAttachmentIndex.h"
#include "model/AppSettings.h"
#include "model/Attachment.h"
#include "model/ChatMessage.h"
#include "model/Folder.h"
#include "model/Note.h"
#include "model/NoteImage.h"
#include "model/NoteTask.h"
#include "model/Transcription.h"
#include "note/NoteLockService.h"
#include "platform/AppPaths.h"
#include "platform/DocumentPath.h"
#include "platform/WholeFile.h"
#include "platform/keychain/InMemoryKeychainBackend.h"
#include "platform/keychain/KeychainStore.h"
#include "platform/locale/Translations.h"
#include "platform/store/LiveQueryModel.h"
#include "settings/BackupError.h"
#include "settings/BackupExport.h"
#include "settings/BackupReader.h"
#include "settings/BackupRestore.h"
#include "settings/DataMigrationService.h"
#include "settings/RestoreMoves.h"

#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QPdfWriter>
#include <QScopeGuard>
#include <QSemaphore>
#include <QSignalSpy>
#include <QThreadPool>
#include <functional>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <utility>

using namespace Qt::StringLiterals;

using namespace LibraryFixture;

namespace {

// Another program at work the moment a file is renamed into its place: run once, right after the next rename of
// this process that succeeds.
std::function<void(int folder, const char *name)> &afterTheNextRename()
{
    static std::function<void(int, const char *)> hook;
    return hook;
}

} // namespace

// The library's renames go through here (this program's own renameat is found before the C library's), so that a test
// can act between a restore's move and its next step.
extern "C" int renameat(int fromFolder, const char *from, int toFolder, const char *to)
{
    const int result = int(::syscall(SYS_renameat, fromFolder, from, toFolder, to));
    if (result == 0 && afterTheNextRename())
        std::exchange(afterTheNextRename(), {})(toFolder, to);
    return result;
}

Q_DECLARE_METATYPE(ImportMode)

class TestBackup : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QVERIFY(Translations::install(QLocale(QLocale::English))); }
    void init();
    void roundTripGivesBackEveryField();
    void failedExportsSayWhyAndKeepTheEarlierFile_data();
    void failedExportsSayWhyAndKeepTheEarlierFile();
    void untrustedFilesChangeNothing_data();
    void untrustedFilesChangeNothing();
    void versionZeroImports();
    void oversizedFileIsRefusedUnread();
    void failedReplaceLeavesStoreAndFiles();
    void aReplaceCutShortIsFinishedAtTheNextStart_data();
    void aReplaceCutShortIsFinishedAtTheNextStart();
    void aLinkInTheStagingFolderIsRefused_data();
    void aLinkInTheStagingFolderIsRefused();
    void aStagingFolderSwappedForALinkReachesNothingOutside_data();
    void aStagingFolderSwappedForALinkReachesNothingOutside();
    void aLeftoverStagingFolderSwappedForALinkIsLeftAlone();
    void aFileTheRestoreDidNotMakeStaysOut_data();
    void aFileTheRestoreDidNotMakeStaysOut();
    void aFolderSwappedRightAfterAMoveKeepsItsFilesMode();
    void aKilledExportIsClearedByTheNextExport();
    void mergeSkipsKnownRecordsAndKeepsOtherFiles();
    void restoredNotesBringTheirTasks_data();
    void restoredNotesBringTheirTasks();
    void summary_data();
    void summary();
    void errorsSpeakTheInterfaceLanguage_data();
    void errorsSpeakTheInterfaceLanguage();

private:
    QString exportTo(ModelContext *ctx, const QString &path);
    QString restore(ModelContext *ctx, const QString &path, ImportMode mode, QString *summary = nullptr);
    QString restoreWithOneRefused(ModelContext *&ctx, const QString &file, bool atNextStart,
                                  const std::function<bool(const QString &)> &plant);
    static qsizetype filesNotInPlace(ModelContext *ctx);
    QString backupThenNoNotes(ModelContext *ctx);

    std::unique_ptr<TestStore> m_store;
    QTemporaryDir m_out;
};

void TestBackup::init()
{
    KeychainStore::setBackend(std::make_shared<InMemoryKeychainBackend>());
    m_store = std::make_unique<TestStore>();
    QVERIFY(AppPaths::ensurePrivateFolder(AppPaths::documentsFolder()));
}

QString TestBackup::exportTo(ModelContext *ctx, const QString &path)
{
    BackupExport exporter(ctx);
    QSignalSpy done(&exporter, &BackupExport::finished);
    exporter.start(path);
    if (!TestWaits::another(done))
        return u"timed out"_s;
    return done.first().first().toString();
}

QString TestBackup::restore(ModelContext *ctx, const QString &path, ImportMode mode, QString *summary)
{
    BackupRestore restorer(ctx);
    QSignalSpy done(&restorer, &BackupRestore::finished);
    QSignalSpy indexed(&restorer, &BackupRestore::indexed);
    restorer.start(path, mode);
    if (!TestWaits::another(done))
        return u"timed out"_s;
    const QString error = done.first().at(0).toString();
    if (error.isEmpty() && !indexed.size() && !TestWaits::another(indexed))
        return u"index timed out"_s;
    if (summary)
        *summary = done.first().at(1).toString();
    return error;
}

// Replaces the library by the backup in file with plant(staging folder) called once its files are staged: during
// the restore, before its first move (which then says it left one file out), or once a restore ended right after
// its save, before the next start finishes it (ctx is then the store's context after that start). What went wrong,
// or nothing.
QString TestBackup::restoreWithOneRefused(ModelContext *&ctx, const QString &file, bool atNextStart,
                                          const std::function<bool(const QString &)> &plant)
{
    bool planted = false;
    const auto noInterruption = qScopeGuard([] { RestoreMoves::setInterruption({}); });
    if (atNextStart) {
        BackupReader::Result read = BackupReader::read(file, AppPaths::documentsFolder());
        if (!read.library)
            return read.error;
        RestoreMoves::setInterruption([](int) { return true; }); // ended right after the save
        QString error;
        if (!DataMigrationService::importLibrary(ctx, std::move(*read.library), ImportMode::Replace, &error, {},
                                                 *read.staging))
            return error;
        planted = plant(read.staging->path());
        if (!m_store->reopen())
            return u"the store did not open again"_s;
        ctx = m_store->context();
        BackupRestore::removeLeftovers(AppPaths::documentsFolder(), ctx).waitForFinished();
    } else {
        RestoreMoves::setInterruption([&](int movesDone) {
            const QStringList staging =
                QDir(AppPaths::documentsFolder())
                    .entryList({BackupReader::kStagingPrefix + u'*'}, QDir::Dirs | QDir::Hidden);
            if (movesDone == 0 && staging.size() == 1)
                planted = plant(QDir(AppPaths::documentsFolder()).filePath(staging.first()));
            return false;
        });
        QString summary;
        if (const QString error = restore(ctx, file, ImportMode::Replace, &summary); !error.isEmpty())
            return error;
        if (!summary.endsWith(u"1 file left out: a link stood in its place"_s))
            return summary;
    }
    return planted ? QString() : u"nothing was planted in the staging folder"_s;
}

// A backup of a full library, whose notes are then deleted: no earlier copy stands in for a file a restore leaves
// out. The backup's path; empty when a step failed.
QString TestBackup::backupThenNoNotes(ModelContext *ctx)
{
    fillLibrary(ctx);
    const QString file = m_out.filePath(u"library.quillet"_s);
    QString error;
    return exportTo(ctx, file).isEmpty() && DataMigrationService::deleteAllNotes(ctx, &error) ? file : QString();
}

// How many of the files the store refers to are not in their places.
qsizetype TestBackup::filesNotInPlace(ModelContext *ctx)
{
    const QSet<QString> referenced = DataMigrationService::referencedFiles(ctx);
    return std::count_if(referenced.begin(), referenced.end(),
                         [](const QString &path) { return !QFileInfo(path).isFile(); });
}

// A backup that cannot be written whole is not written at all: the file
// chosen keeps what it held, nothing else is left beside it, and the reason
// is told in the interface's language.
void TestBackup::failedExportsSayWhyAndKeepTheEarlierFile_data()
{
    QTest::addColumn<QString>("place");
    QTest::addColumn<bool>("library");
    QTest::newRow("full disk, empty library") << "full" << false;
    QTest::newRow("full disk, library with files") << "full" << true;
    QTest::newRow("read-only disk") << "read-only" << true;
    QTest::newRow("missing folder") << "missing" << false;
    QTest::newRow("flush fails without an error number") << "silent-flush" << true;
}

void TestBackup::failedExportsSayWhyAndKeepTheEarlierFile()
{
    QFETCH(QString, place);
    QFETCH(bool, library);
    ModelContext *ctx = m_store->context();
    if (library)
        fillLibrary(ctx);
    SmallDisk disk(64);
    QString folder = m_out.path();
    if (place != u"missing" && place != u"silent-flush") {
        if (!disk.isMounted())
            QSKIP(disk.skipReason());
        folder = disk.path();
    }
    const QString file = place == u"missing" ? folder + u"/gone/backup.quillet"_s : folder + u"/backup.quillet"_s;
    const QByteArray earlier = "{\"version\": 1}";
    if (place != u"missing") {
        QFile old(file);
        QVERIFY(old.open(QIODevice::WriteOnly) && old.write(earlier) == earlier.size());
    }
    if (place == u"full") {
        // Whatever room is left is taken, so even the smallest document cannot fit.
        QFile filler(folder + u"/filler"_s);
        QVERIFY(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        while (filler.write(QByteArray(4096, 'f')) == 4096) {}
    } else if (place == u"read-only") {
        QVERIFY(disk.makeReadOnly());
    }
    const QStringList before = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    if (place == u"silent-flush") {
        WholeFile::replaceFinishingCalls(
            [](int) {
                errno = 0;
                return -1;
            },
            nullptr);
    }
    const auto systemCalls = qScopeGuard([] { WholeFile::replaceFinishingCalls(nullptr, nullptr); });

    const QString error = exportTo(ctx, file);
    const QString expected = place == u"full" ? u"There is no room left on the disk."_s
        : place == u"read-only"               ? u"That place can only be read, not written."_s
        : place == u"silent-flush"            ? u"The disk reported a fault while writing."_s
                                              : u"That folder does not exist."_s;
    QCOMPARE(error, expected);
    if (place != u"missing")
        QCOMPARE(fileBytes(file), earlier);
    QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), before);
}

void TestBackup::roundTripGivesBackEveryField()
{
    ModelContext *ctx = m_store->context();
    fillLibrary(ctx);
    const QStringList before = describe(ctx);
    const auto documentsBefore = documentsState();

    const QString file = m_out.filePath(BackupExport::suggestedFileName());
    QCOMPARE(exportTo(ctx, file), QString());
    QCOMPARE(modeOf(file), 0600u);
    QVERIFY(!fileBytes(file).contains(kSecret.toUtf8()));
    const QJsonObject root = QJsonDocument::fromJson(fileBytes(file)).object();
    QCOMPARE(root.value("version"_L1).toInt(), 1);

    QString error;
    QVERIFY(DataMigrationService::deleteAllNotes(ctx, &error));
    QVERIFY(ctx->fetch<Note>().isEmpty());
    QVERIFY(QDir(AppPaths::documentsFolder() + u"/NoteImages"_s).isEmpty(QDir::Files));
    QVERIFY(QDir(AppPaths::documentsFolder() + u"/Attachments"_s).isEmpty(QDir::Files));

    QString summary;
    QCOMPARE(restore(ctx, file, ImportMode::Replace, &summary), QString());
    QCOMPARE(summary, u"2 folders, 3 notes"_s);
    QCOMPARE(describe(ctx), before);
    QCOMPARE(documentsState(), documentsBefore);
    for (Note *n : ctx->fetch<Note>()) {
        for (NoteImage *i : n->images())
            QCOMPARE(modeOf(i->fileURL().toLocalFile()), 0600u);
        for (Attachment *a : n->attachments()) {
            QCOMPARE(modeOf(a->fileURL().toLocalFile()), 0600u);
            QVERIFY(LocalAttachmentIndex::shared().chunkCount(a->id()) > 0);
        }
    }

    // What was read is what was saved: a reopened store shows the same, and the PIN still opens the note.
    QVERIFY(m_store->reopen());
    QCOMPARE(describe(m_store->context()), before);
    QList<Note *> safe = m_store->context()->fetch<Note>();
    safe.removeIf([](const Note *n) { return n->title() != u"Safe"; });
    QCOMPARE(safe.size(), 1);
    NoteLockService locks;
    QVERIFY(safe.first()->isLocked());
    QVERIFY(locks.unlock(safe.first(), kPin));
    QCOMPARE(locks.draftText(safe.first()), kSecret);
}

void TestBackup::untrustedFilesChangeNothing_data()
{
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("expected");
    QTest::newRow("fractional second") << u"date"_s << u"\"createdAt\""_s;
    QTest::newRow("no isPinned") << u"noPinned"_s << u"\"isPinned\""_s;
    QTest::newRow("braced id") << u"bracedId"_s << u"\"id\""_s;
    QTest::newRow("version 2") << u"version2"_s << BackupError::incompatibleVersion(2);
    QTest::newRow("bad Base64 in the last note") << u"badBase64"_s << u"\"imageData\""_s;
    QTest::newRow("dot-dot path") << u"dotdot"_s << u"\"localPath\""_s;
    QTest::newRow("absolute path") << u"absolute"_s << u"\"localPath\""_s;
    QTest::newRow("symlinked images folder") << u"symlink"_s << u"NoteImages"_s;
    QTest::newRow("truncated JSON") << u"truncated"_s << u"byte"_s;
}

void TestBackup::untrustedFilesChangeNothing()
{
    QFETCH(QString, edit);
    QFETCH(QString, expected);
    ModelContext *ctx = m_store->context();
    fillLibrary(ctx);
    const QString file = m_out.filePath(u"library.quillet"_s);
    QCOMPARE(exportTo(ctx, file), QString());
    QJsonObject root = QJsonDocument::fromJson(fileBytes(file)).object();
    QJsonArray notes = root.value("notes"_L1).toArray();
    qsizetype last = notes.size() - 1;
    while (notes[last].toObject().value("images"_L1).toArray().isEmpty())
        --last;
    // The last note with images goes to the end so that every earlier note has been read first.
    QJsonObject note = notes.takeAt(last).toObject();
    QJsonArray images = note.value("images"_L1).toArray();
    QJsonObject image = images.first().toObject();
    const QString outside = m_out.filePath(u"outside"_s);
    QByteArray bytes;

    if (edit == u"date")
        note.insert("createdAt"_L1, u"2024-01-02T03:04:05.250Z"_s);
    else if (edit == u"noPinned")
        note.remove("isPinned"_L1);
    else if (edit == u"bracedId")
        note.insert("id"_L1, QUuid::createUuid().toString(QUuid::WithBraces));
    else if (edit == u"version2")
        root.insert("version"_L1, 2);
    else if (edit == u"badBase64")
        image.insert("imageData"_L1, u"iVBORw0KG*goAAAANSUhEUg=="_s);
    else if (edit == u"dotdot")
        image.insert("localPath"_L1, u"NoteImages/../../x"_s);
    else if (edit == u"absolute")
        image.insert("localPath"_L1, outside + u"/x.png"_s);
    else if (edit == u"symlink") {
        const QString images = AppPaths::documentsFolder() + u"/NoteImages"_s;
        QVERIFY(QDir(images).removeRecursively());
        QVERIFY(QDir().mkpath(outside));
        QVERIFY(QFile::link(outside, images));
    }
    images[0] = image;
    note.insert("images"_L1, images);
    notes.append(note);
    root.insert("notes"_L1, notes);
    bytes = QJsonDocument(root).toJson();
    if (edit == u"truncated")
        bytes.chop(bytes.size() / 3);
    QVERIFY(writeFile(file, bytes));

    const QStringList storeBefore = describe(ctx);
    const auto documentsBefore = documentsState();
    // A refused file does not even tighten the documents folder's mode.
    const QString documents = AppPaths::documentsFolder();
    QVERIFY(QFile::setPermissions(documents,
                                  QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                      | QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther
                                      | QFileDevice::ExeOther));
    LiveQuery<Note> list(ctx, {});
    const int rows = list.rowCount();
    for (ImportMode mode : {ImportMode::Replace, ImportMode::Merge}) {
        const QString error = restore(ctx, file, mode);
        QVERIFY2(error.contains(expected), qPrintable(error));
        QCOMPARE(describe(ctx), storeBefore);
        QCOMPARE(documentsState(), documentsBefore);
        QCOMPARE(modeOf(documents), 0755u);
        QCOMPARE(list.rowCount(), rows);
        QVERIFY(!ctx->hasChanges());
    }
    QVERIFY(QDir(outside).isEmpty());
}

void TestBackup::versionZeroImports()
{
    const QByteArray doc = R"({"version": 0, "exportDate": "2024-05-01T10:00:00Z", "folders": [],
        "notes": [{"id": "0f8fad5b-d9cb-469f-a165-70867728950e", "title": "Old", "content": "x",
                   "createdAt": "2024-05-01T10:00:00+02:00", "updatedAt": "2024-05-01T10:00:00Z",
                   "isPinned": false, "transcriptions": [], "chatMessages": [], "images": [],
                   "folderId": null}]})";
    const QString file = m_out.filePath(u"v0.quillet"_s);
    QVERIFY(writeFile(file, doc));
    QCOMPARE(restore(m_store->context(), file, ImportMode::Merge), QString());
    const QList<Note *> notes = m_store->context()->fetch<Note>();
    QCOMPARE(notes.size(), 1);
    QCOMPARE(notes.first()->id(), QUuid(u"0f8fad5b-d9cb-469f-a165-70867728950e"_s));
    QCOMPARE(notes.first()->createdAt().timeIntervalSince1970(), 1714550400.0);
    QVERIFY(!notes.first()->folderId());
}

void TestBackup::oversizedFileIsRefusedUnread()
{
    const QString file = m_out.filePath(u"huge.quillet"_s);
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QVERIFY(f.resize(BackupReader::kMaximumFileSize + 1)); // sparse: nothing is really written
    f.close();
    QCOMPARE(restore(m_store->context(), file, ImportMode::Replace), BackupError::tooLarge());
    QCOMPARE(BackupReader::read(file).error, BackupError::tooLarge());
    QVERIFY(documentsState().keys().filter(u".restore"_s).isEmpty());
}

void TestBackup::failedReplaceLeavesStoreAndFiles()
{
    ModelContext *ctx = m_store->context();
    fillLibrary(ctx);
    const QString file = m_out.filePath(u"library.quillet"_s);
    QCOMPARE(exportTo(ctx, file), QString());
    const QStringList before = describe(ctx);
    const auto documentsBefore = documentsState();
    LiveQuery<Note> list(ctx, {});
    const int rows = list.rowCount();

    sqlite3 *other = nullptr;
    QCOMPARE(sqlite3_open(QFile::encodeName(m_store->path()).constData(), &other), SQLITE_OK);
    QCOMPARE(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    const QString error = restore(ctx, file, ImportMode::Replace);
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);

    QVERIFY(!error.isEmpty());
    QCOMPARE(describe(ctx), before);
    QCOMPARE(list.rowCount(), rows);
    QCOMPARE(documentsState(), documentsBefore);
    QVERIFY(m_store->reopen());
    QCOMPARE(describe(m_store->context()), before);
}

// A replacing restore cut short after its save (the application ended
// there) is finished at the next start: every file the store refers to is in
// place with the backup's bytes, the files of replaced records that no
// restored record keeps are gone, and no file the store referred to before
// was missing on the way.
void TestBackup::aReplaceCutShortIsFinishedAtTheNextStart_data()
{
    QTest::addColumn<int>("stopAt");
    QTest::newRow("right after the save") << 0;
    QTest::newRow("half the files moved") << 2;
    QTest::newRow("before the replaced files go") << 4;
}

void TestBackup::aReplaceCutShortIsFinishedAtTheNextStart()
{
    QFETCH(int, stopAt);
    ModelContext *ctx = m_store->context();
    fillLibrary(ctx);
    const QString file = m_out.filePath(u"library.quillet"_s);
    QCOMPARE(exportTo(ctx, file), QString());
    const auto backedUp = documentsState();
    const QStringList described = describe(ctx);
    // Since the backup, an attachment's copy changed and a note with a file of its own came.
    for (Note *note : ctx->fetch<Note>()) {
        if (!note->attachments().isEmpty())
            QVERIFY(writeFile(DocumentPath::resolve(note->attachments().first()->localPath(), u"Attachments"_s),
                              "changed since"));
    }
    auto *later = new Note(u"Later"_s, QString(), std::nullopt);
    QVERIFY(writeFile(AppPaths::documentsFolder() + u"/Attachments/later.txt"_s, "later words"));
    later->appendToAttachments(new Attachment(u"later.txt"_s, u"txt"_s, u"text/plain"_s, 11, u"Attachments/later.txt"_s,
                                              AttachmentType::Other));
    ctx->insert(later);
    QVERIFY(ctx->save());
    const QSet<QString> referencedBefore = DataMigrationService::referencedFiles(ctx);
    QCOMPARE(referencedBefore.size(), 5);

    BackupReader::Result read = BackupReader::read(file, AppPaths::documentsFolder());
    QVERIFY(read.library);
    int stoppedAt = -1;
    QStringList missing;
    RestoreMoves::setInterruption([&](int movesDone) {
        for (const QString &path : referencedBefore) {
            if (!QFileInfo::exists(path))
                missing << path;
        }
        stoppedAt = movesDone;
        return movesDone == stopAt;
    });
    const auto noInterruption = qScopeGuard([] { RestoreMoves::setInterruption({}); });
    QString error;
    QVERIFY2(DataMigrationService::importLibrary(ctx, std::move(*read.library), ImportMode::Replace, &error, {},
                                                 *read.staging),
             qPrintable(error));
    QCOMPARE(stoppedAt, stopAt);
    QCOMPARE(missing, QStringList());

    // The application ended there; it starts again.
    QVERIFY(m_store->reopen());
    BackupRestore::removeLeftovers(AppPaths::documentsFolder(), m_store->context()).waitForFinished();
    QCOMPARE(describe(m_store->context()), described);
    QCOMPARE(documentsState(), backedUp);
}

void TestBackup::aLinkInTheStagingFolderIsRefused_data()
{
    QTest::addColumn<bool>("atNextStart");
    QTest::addColumn<bool>("folderOnTheWay");
    QTest::addColumn<bool>("hardLink");
    QTest::newRow("during the restore, a staged file") << false << false << false;
    QTest::newRow("at the next start, a staged file") << true << false << false;
    QTest::newRow("at the next start, a folder on the way") << true << true << false;
    QTest::newRow("during the restore, a hard link") << false << false << true;
    QTest::newRow("at the next start, a hard link") << true << false << true;
}

// A link put in the staging folder, in a staged file's place or on its way, is
// refused and told; so is a hard link to a file outside. The file it leads
// to, outside the library, stays as it was (bytes, inode, mode, and no name
// of it in the library), and every other file moves into place.
void TestBackup::aLinkInTheStagingFolderIsRefused()
{
    QFETCH(bool, atNextStart);
    QFETCH(bool, folderOnTheWay);
    QFETCH(bool, hardLink);
    ModelContext *ctx = m_store->context();
    const QString file = backupThenNoNotes(ctx);
    QVERIFY(!file.isEmpty());
    QTemporaryDir outside;
    const QString outsideFile = outside.filePath(u"1"_s); // the name of the first staged file
    QVERIFY(writeFile(outsideFile, "outside words"));
    QCOMPARE(::chmod(QFile::encodeName(outsideFile).constData(), 0644), 0);
    struct stat outsideBefore = {};
    QCOMPARE(::stat(QFile::encodeName(outsideFile).constData(), &outsideBefore), 0);
    const auto plant = [&](const QString &staging) {
        const QString staged = QDir(staging).filePath(u"1"_s);
        if (hardLink)
            return QFile::remove(staged)
                && ::link(QFile::encodeName(outsideFile).constData(), QFile::encodeName(staged).constData()) == 0;
        if (!folderOnTheWay)
            return QFile::remove(staged) && QFile::link(outsideFile, staged);
        // The journal names "sub/1", and "sub" leads out.
        const QString journalPath = QDir(staging).filePath(RestoreMoves::kJournalName);
        QJsonObject journal = QJsonDocument::fromJson(fileBytes(journalPath)).object();
        QJsonArray moves = journal.value("moves"_L1).toArray();
        for (qsizetype i = 0; i < moves.size(); ++i) {
            QJsonObject move = moves[i].toObject();
            if (move.value("staged"_L1).toString() == u"1")
                move.insert("staged"_L1, u"sub/1"_s);
            moves[i] = move;
        }
        journal.insert("moves"_L1, moves);
        return writeFile(journalPath, QJsonDocument(journal).toJson())
            && QFile::link(outside.path(), QDir(staging).filePath(u"sub"_s));
    };

    const QString failure = restoreWithOneRefused(ctx, file, atNextStart, plant);
    QVERIFY2(failure.isEmpty(), qPrintable(failure));

    QCOMPARE(fileBytes(outsideFile), QByteArray("outside words"));
    QCOMPARE(modeOf(outsideFile), 0644u);
    QCOMPARE(QDir(outside.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{u"1"_s});
    struct stat outsideAfter = {};
    QCOMPARE(::stat(QFile::encodeName(outsideFile).constData(), &outsideAfter), 0);
    QCOMPARE(outsideAfter.st_ino, outsideBefore.st_ino);
    QCOMPARE(outsideAfter.st_nlink, nlink_t(1));
    QDirIterator it(AppPaths::documentsFolder(), QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        QVERIFY2(!it.nextFileInfo().isSymLink(), qPrintable(it.filePath()));
    QCOMPARE(filesNotInPlace(ctx), 1);
}

void TestBackup::aStagingFolderSwappedForALinkReachesNothingOutside_data()
{
    QTest::addColumn<ImportMode>("mode");
    QTest::addColumn<bool>("afterTheSave");
    QTest::newRow("merge, before the journal") << ImportMode::Merge << false;
    QTest::newRow("replace, before the journal") << ImportMode::Replace << false;
    QTest::newRow("merge, before the files move") << ImportMode::Merge << true;
    QTest::newRow("replace, before the files move") << ImportMode::Replace << true;
}

// The staging folder taken away while a restore runs and a link to a folder
// outside the library put at its name: nothing is written, moved, changed or
// removed there, whether it comes before the journal (the restore is refused)
// or after the save.
void TestBackup::aStagingFolderSwappedForALinkReachesNothingOutside()
{
    QFETCH(ImportMode, mode);
    QFETCH(bool, afterTheSave);
    ModelContext *ctx = m_store->context();
    const QString file = backupThenNoNotes(ctx);
    QVERIFY(!file.isEmpty());
    QTemporaryDir outside;
    for (const QString &name : {u"1"_s, u"notes.txt"_s, RestoreMoves::kJournalName})
        QVERIFY(writeFile(outside.filePath(name), "outside words: " + name.toUtf8()));
    // Each file outside: its bytes, inode and mode.
    const auto outsideState = [&] {
        QStringList state;
        for (const QFileInfo &info : QDir(outside.path()).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot)) {
            struct stat status = {};
            ::lstat(QFile::encodeName(info.filePath()).constData(), &status);
            state << u"%1 %2 %3 %4"_s.arg(info.fileName(), QString::fromUtf8(fileBytes(info.filePath())))
                         .arg(status.st_ino)
                         .arg(status.st_mode, 0, 8);
        }
        return state;
    };
    const QStringList before = outsideState();

    bool swapped = false;
    const auto swap = [&] {
        const QStringList staging = QDir(AppPaths::documentsFolder())
                                        .entryList({BackupReader::kStagingPrefix + u'*'}, QDir::Dirs | QDir::Hidden);
        if (swapped || staging.size() != 1)
            return;
        const QString path = QDir(AppPaths::documentsFolder()).filePath(staging.first());
        swapped = QFile::rename(path, QDir(AppPaths::documentsFolder()).filePath(u"taken away"_s))
            && QFile::link(outside.path(), path);
    };
    const auto noInterruption = qScopeGuard([] { RestoreMoves::setInterruption({}); });
    if (afterTheSave) {
        RestoreMoves::setInterruption([&](int) {
            swap();
            return false;
        });
    }
    BackupRestore restorer(ctx);
    restorer.setBeforeApply([&] {
        if (!afterTheSave)
            swap();
        return QString();
    });
    QSignalSpy done(&restorer, &BackupRestore::finished);
    QSignalSpy indexed(&restorer, &BackupRestore::indexed);
    restorer.start(file, mode);
    QVERIFY(TestWaits::another(done));
    QVERIFY(swapped);
    QCOMPARE(done.first().at(0).toString().isEmpty(), afterTheSave);
    QVERIFY(!afterTheSave || !indexed.isEmpty() || TestWaits::another(indexed));
    QCOMPARE(outsideState(), before);
}

// A staging folder left by a restore cut short, taken away between the start's look at it and its work and a link to
// a folder outside put at its name: the journal there, which is not the library's, moves and removes nothing in the
// library, and nothing outside changes.
void TestBackup::aLeftoverStagingFolderSwappedForALinkIsLeftAlone()
{
    ModelContext *ctx = m_store->context();
    fillLibrary(ctx);
    const QString file = m_out.filePath(u"library.quillet"_s);
    QCOMPARE(exportTo(ctx, file), QString());
    QString staging;
    {
        BackupReader::Result read = BackupReader::read(file, AppPaths::documentsFolder());
        QVERIFY(read.library);
        RestoreMoves::setInterruption([](int) { return true; }); // ended right after the save
        const auto noInterruption = qScopeGuard([] { RestoreMoves::setInterruption({}); });
        QString error;
        QVERIFY2(DataMigrationService::importLibrary(ctx, std::move(*read.library), ImportMode::Replace, &error, {},
                                                     *read.staging),
                 qPrintable(error));
        staging = read.staging->path();
    }
    // A file of the library that no record refers to, and a journal outside that would remove it.
    const QString stray = AppPaths::documentsFolder() + u"/NoteImages/stray.png"_s;
    QVERIFY(writeFile(stray, png(Qt::green)));
    QTemporaryDir outside;
    const QString journal = outside.filePath(RestoreMoves::kJournalName);
    const QJsonArray removals{QJsonObject{{u"folder"_s, u"NoteImages"_s}, {u"localPath"_s, u"NoteImages/stray.png"_s}}};
    QVERIFY(
        writeFile(journal, QJsonDocument(QJsonObject{{u"moves"_s, QJsonArray()}, {u"removals"_s, removals}}).toJson()));
    const QByteArray journalBytes = fileBytes(journal);

    QVERIFY(m_store->reopen());
    // The start's work waits for a thread of the pool, held meanwhile: the swap comes between its look and its work.
    QThreadPool &pool = *QThreadPool::globalInstance();
    const int threads = pool.maxThreadCount();
    pool.setMaxThreadCount(1);
    QSemaphore held;
    pool.start([&held] { held.acquire(); });
    QFuture<void> work = BackupRestore::removeLeftovers(AppPaths::documentsFolder(), m_store->context());
    const bool swapped =
        QFile::rename(staging, AppPaths::documentsFolder() + u"/taken away"_s) && QFile::link(outside.path(), staging);
    held.release();
    work.waitForFinished();
    pool.waitForDone();
    pool.setMaxThreadCount(threads);
    QVERIFY(swapped);

    QCOMPARE(fileBytes(stray), png(Qt::green));
    QCOMPARE(QDir(outside.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{RestoreMoves::kJournalName});
    QCOMPARE(fileBytes(journal), journalBytes);
}

void TestBackup::aFileTheRestoreDidNotMakeStaysOut_data()
{
    QTest::addColumn<bool>("atNextStart");
    QTest::addColumn<bool>("secondName"); // else another file in its place
    QTest::newRow("during the restore, another file in a staged file's place") << false << false;
    QTest::newRow("at the next start, another file in a staged file's place") << true << false;
    QTest::newRow("during the restore, a second name outside for a staged file") << false << true;
    QTest::newRow("at the next start, a second name outside for a staged file") << true << true;
}

// A regular file with one name put in a staged file's place (moved in from outside), or a second name outside the
// library given to a staged file (a hard link to it): neither is a file the restore made and alone holds, and it
// is refused and told. The library gets no file from outside, and no file of it has a name outside; every other
// file moves into place.
void TestBackup::aFileTheRestoreDidNotMakeStaysOut()
{
    QFETCH(bool, atNextStart);
    QFETCH(bool, secondName);
    ModelContext *ctx = m_store->context();
    const QString file = backupThenNoNotes(ctx);
    QVERIFY(!file.isEmpty());
    QTemporaryDir outside;
    const QString outsideFile = outside.filePath(u"theirs"_s);
    QVERIFY(writeFile(outsideFile, "outside words"));
    const auto plant = [&](const QString &staging) {
        const QByteArray staged = QFile::encodeName(QDir(staging).filePath(u"1"_s));
        if (secondName)
            return ::link(staged.constData(), QFile::encodeName(outsideFile + u".2"_s).constData()) == 0;
        return ::unlink(staged.constData()) == 0 && QFile::rename(outsideFile, QFile::decodeName(staged));
    };
    const QString failure = restoreWithOneRefused(ctx, file, atNextStart, plant);
    QVERIFY2(failure.isEmpty(), qPrintable(failure));

    QDirIterator it(AppPaths::documentsFolder(), QDir::Files | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        struct stat status = {};
        QCOMPARE(::lstat(QFile::encodeName(path).constData(), &status), 0);
        QVERIFY2(status.st_nlink == 1, qPrintable(path + u" has a name outside the library"_s));
        QVERIFY2(fileBytes(path) != "outside words", qPrintable(path + u" came from outside"_s));
    }
    QCOMPARE(filesNotInPlace(ctx), 1);
}

// Another program swaps the folder a restored file went into for a link to a folder outside, right after the
// restore renamed the file there: the file outside of the same name keeps its mode and bytes (the restore changes
// no file's mode: the files it makes are private from the start).
void TestBackup::aFolderSwappedRightAfterAMoveKeepsItsFilesMode()
{
    ModelContext *ctx = m_store->context();
    const QString file = backupThenNoNotes(ctx);
    QVERIFY(!file.isEmpty());
    QTemporaryDir outside;
    QString outsideFile;
    bool swapped = false;
    const auto swap = [&](int folder, const char *name) {
        const QString path = QFileInfo(u"/proc/self/fd/"_s + QString::number(folder)).symLinkTarget();
        outsideFile = outside.filePath(QFile::decodeName(name));
        swapped = writeFile(outsideFile, "outside words")
            && ::chmod(QFile::encodeName(outsideFile).constData(), 0644) == 0
            && QFile::rename(path, path + u" taken away"_s) && QFile::link(outside.path(), path);
    };
    RestoreMoves::setInterruption([&](int movesDone) {
        if (movesDone == 0)
            afterTheNextRename() = swap;
        return false;
    });
    const auto noInterruption = qScopeGuard([] {
        RestoreMoves::setInterruption({});
        afterTheNextRename() = {};
    });
    QCOMPARE(restore(ctx, file, ImportMode::Replace), QString());
    QVERIFY(swapped);
    QCOMPARE(fileBytes(outsideFile), QByteArray("outside words"));
    QCOMPARE(modeOf(outsideFile), 0644u);
}

// An export killed half-way leaves its new file beside the name it chose;
// the next export to that folder takes it away.
void TestBackup::aKilledExportIsClearedByTheNextExport()
{
    ModelContext *ctx = m_store->context();
    fillLibrary(ctx);
    QTemporaryDir folder;
    QVERIFY(writeAndGetKilled(folder.filePath(u"Quillet_Backup_1.quillet"_s), QByteArray(2'000'000, ' ')));
    const auto hidden = [&] { return QDir(folder.path()).entryList(QDir::Files | QDir::Hidden); };
    QCOMPARE(hidden().size(), 1);
    QCOMPARE(exportTo(ctx, folder.filePath(u"Quillet_Backup_2.quillet"_s)), QString());
    QCOMPARE(hidden(), QStringList{u"Quillet_Backup_2.quillet"_s});
}

void TestBackup::mergeSkipsKnownRecordsAndKeepsOtherFiles()
{
    ModelContext *ctx = m_store->context();
    fillLibrary(ctx);
    const QString file = m_out.filePath(u"library.quillet"_s);
    QCOMPARE(exportTo(ctx, file), QString());
    QString summary;
    QCOMPARE(restore(ctx, file, ImportMode::Merge, &summary), QString());
    QCOMPARE(summary, u"nothing new, 5 already in the library"_s);

    // A note new to the store whose image path another record already uses gets a file of its own.
    QJsonObject root = QJsonDocument::fromJson(fileBytes(file)).object();
    QJsonArray notes = root.value("notes"_L1).toArray();
    for (qsizetype i = 0; i < notes.size(); ++i) {
        QJsonObject n = notes[i].toObject();
        if (n.value("images"_L1).toArray().isEmpty())
            continue;
        n.insert("id"_L1, QUuid::createUuid().toString(QUuid::WithoutBraces));
        QJsonArray images = n.value("images"_L1).toArray();
        QJsonObject image = images.first().toObject();
        image.insert("id"_L1, QUuid::createUuid().toString(QUuid::WithoutBraces));
        image.insert("imageData"_L1, QString::fromLatin1(png(Qt::green).toBase64()));
        images = {image};
        n.insert("images"_L1, images);
        n.insert("attachments"_L1, QJsonArray());
        notes = {n};
        break;
    }
    root.insert("notes"_L1, notes);
    root.insert("folders"_L1, QJsonArray());
    QVERIFY(writeFile(file, QJsonDocument(root).toJson()));
    const auto documentsBefore = documentsState();
    QCOMPARE(restore(ctx, file, ImportMode::Merge, &summary), QString());
    QCOMPARE(summary, u"1 note"_s);
    auto documentsAfter = documentsState();
    for (auto it = documentsBefore.cbegin(); it != documentsBefore.cend(); ++it)
        QCOMPARE(documentsAfter.take(it.key()), it.value());
    QCOMPARE(documentsAfter.size(), 1);
    QCOMPARE(documentsAfter.first(), png(Qt::green));
    QCOMPARE(ctx->fetch<AppSettings>().size(), 1);
    QCOMPARE(ctx->fetch<AppSettings>().first()->userContext(), u"I run a bakery"_s);
}

void TestBackup::restoredNotesBringTheirTasks_data()
{
    QTest::addColumn<ImportMode>("mode");
    QTest::newRow("replace") << ImportMode::Replace;
    QTest::newRow("merge into an emptied library") << ImportMode::Merge;
}

// A backup holds no task records: the checklist lines of the notes it brings are their tasks in the store at once,
// where the tray and the task lists read them, without any note being opened.
void TestBackup::restoredNotesBringTheirTasks()
{
    QFETCH(ImportMode, mode);
    ModelContext *ctx = m_store->context();
    fillLibrary(ctx);
    ctx->insert(new Note(u"Plan"_s, u"Intro\n- [ ] Call Ana\n  - [x] Send invoice\n- [ ] \nDone."_s, std::nullopt));
    QVERIFY(ctx->save());
    QVERIFY(ctx->fetch<NoteTask>().isEmpty());
    const QString file = m_out.filePath(u"library.quillet"_s);
    QCOMPARE(exportTo(ctx, file), QString());
    if (mode == ImportMode::Merge) {
        QString error;
        QVERIFY2(DataMigrationService::deleteAllNotes(ctx, &error), qPrintable(error));
    }
    QCOMPARE(restore(ctx, file, mode), QString());

    QVERIFY(m_store->reopen());
    QStringList tasks;
    for (Note *note : m_store->context()->fetch<Note>()) {
        for (NoteTask *task : note->tasks())
            tasks << u"%1: %2 %3"_s.arg(note->title(), task->title(), task->isCompleted() ? u"done"_s : u"open"_s);
    }
    tasks.sort();
    const QStringList expected{u"Kick-off: send deck open"_s, u"Plan: Call Ana open"_s, u"Plan: Send invoice done"_s};
    QCOMPARE(tasks, expected);
    QCOMPARE(m_store->context()->fetch<NoteTask>().size(), expected.size());
}

void TestBackup::summary_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<int>("folders");
    QTest::addColumn<int>("notes");
    QTest::addColumn<int>("skippedFolders");
    QTest::addColumn<int>("skippedNotes");
    QTest::addColumn<QString>("expected");
    QTest::newRow("English, all parts") << u"en"_s << 3 << 10 << 0 << 2 << u"3 folders, 10 notes, (2 skipped)"_s;
    QTest::newRow("English, one of each") << u"en"_s << 1 << 1 << 1 << 0 << u"1 folder, 1 note, (1 skipped)"_s;
    QTest::newRow("English, nothing") << u"en"_s << 0 << 0 << 0 << 0 << QString();
    QTest::newRow("English, nothing new") << u"en"_s << 0 << 0 << 1 << 8 << u"nothing new, 9 already in the library"_s;
    QTest::newRow("English, one already there")
        << u"en"_s << 0 << 0 << 0 << 1 << u"nothing new, 1 already in the library"_s;
    QTest::newRow("Spanish, all parts") << u"es"_s << 3 << 10 << 0 << 2 << u"3 carpetas, 10 notas, (2 omitidos)"_s;
    QTest::newRow("Spanish, one of each") << u"es"_s << 1 << 1 << 1 << 0 << u"1 carpeta, 1 nota, (1 omitido)"_s;
    QTest::newRow("Spanish, nothing") << u"es"_s << 0 << 0 << 0 << 0 << QString();
    QTest::newRow("Spanish, nothing new")
        << u"es"_s << 0 << 0 << 1 << 8 << u"nada nuevo, 9 ya estaban en la biblioteca"_s;
    QTest::newRow("Spanish, one already there")
        << u"es"_s << 0 << 0 << 0 << 1 << u"nada nuevo, 1 ya estaba en la biblioteca"_s;
}

void TestBackup::summary()
{
    QFETCH(QString, language);
    QFETCH(int, folders);
    QFETCH(int, notes);
    QFETCH(int, skippedFolders);
    QFETCH(int, skippedNotes);
    QFETCH(QString, expected);
    ImportResult result;
    result.foldersImported = folders;
    result.notesImported = notes;
    result.foldersSkipped = skippedFolders;
    result.notesSkipped = skippedNotes;
    QVERIFY(Translations::install(QLocale(language)));
    const QString summary = DataMigrationService::importSummary(result);
    Translations::install(QLocale(QLocale::English));
    QCOMPARE(summary, expected);
}

void TestBackup::errorsSpeakTheInterfaceLanguage_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("expected");
    const QByteArray noDate = R"({"version": 1})";
    const QByteArray badNote =
        R"({"version": 1, "exportDate": "2024-05-01T08:00:00Z", "folders": [], "notes": [{}, 3]})";
    const QByteArray newer = R"({"version": 2})";
    QTest::newRow("English, missing key")
        << u"en"_s << noDate << uR"(The backup file is not valid: document, key "exportDate": missing.)"_s;
    QTest::newRow("Spanish, missing key")
        << u"es"_s << noDate << uR"(El archivo de backup no es válido: documento, clave "exportDate": falta.)"_s;
    QTest::newRow("English, note") << u"en"_s << badNote
                                   << uR"(The backup file is not valid: note 1, key "id": missing.)"_s;
    QTest::newRow("Spanish, note") << u"es"_s << badNote
                                   << uR"(El archivo de backup no es válido: nota 1, clave "id": falta.)"_s;
    QTest::newRow("English, newer version")
        << u"en"_s << newer << u"The backup file is from a newer version (v2). Update Quillet to import it."_s;
    QTest::newRow("Spanish, newer version")
        << u"es"_s << newer
        << u"El archivo de backup es de una versión más nueva (v2). Actualiza Quillet para importarlo."_s;
}

void TestBackup::errorsSpeakTheInterfaceLanguage()
{
    QFETCH(QString, language);
    QFETCH(QByteArray, file);
    QFETCH(QString, expected);
    const QString path = m_out.filePath(u"language.quillet"_s);
    QVERIFY(writeFile(path, file));
    QVERIFY(Translations::install(QLocale(language)));
    const QString error = BackupReader::read(path).error;
    Translations::install(QLocale(QLocale::English));
    QCOMPARE(error, expected);
}

QTEST_MAIN(TestBackup)
#include "tst_backup.moc"
