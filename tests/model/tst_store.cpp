#include "DamagedStore.h"
#include "OlderStore.h"
#include "PragmaOnFile.h"
#include "SmallDisk.h"
#include "TestStore.h"
#include "model/Attachment.h"
#include "model/CalendarEvent.h"
#include "model/ChatMessage.h"
#include "model/Folder.h"
#include "model/Note.h"
#include "model/NoteImage.h"
#include "model/NoteTask.h"
#include "model/Transcription.h"
#include "platform/AppPaths.h"
#include "platform/locale/Translations.h"
#include "platform/store/LiveQueryModel.h"
#include "platform/store/StoreRebuild.h"
#include "platform/store/StoreVacuum.h"

#include <QAbstractItemModelTester>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QThread>
#include <memory>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Runs SQL on the store file through a second connection, the way another
// process (or a disk fault) would see it.
bool execOnFile(const QString &path, const char *sql)
{
    sqlite3 *db = nullptr;
    bool ok = sqlite3_open(QFile::encodeName(path).constData(), &db) == SQLITE_OK
        && sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
}

QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

unsigned modeOf(const QString &path)
{
    struct stat st
    {
    };
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? (st.st_mode & 0777) : 0;
}

// The leaf page of a table at a fraction of its rows in key order (0: the
// first rows, 1: the last).
qint64 leafPageAt(const QString &path, const char *table, double fraction)
{
    sqlite3 *db = nullptr;
    sqlite3_stmt *row = nullptr;
    QList<qint64> pages;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK
        && sqlite3_prepare_v2(db, "SELECT pageno FROM dbstat WHERE name=? AND pagetype='leaf' ORDER BY path", -1, &row,
                              nullptr)
            == SQLITE_OK) {
        sqlite3_bind_text(row, 1, table, -1, SQLITE_STATIC);
        while (sqlite3_step(row) == SQLITE_ROW)
            pages.append(sqlite3_column_int64(row, 0));
    }
    sqlite3_finalize(row);
    sqlite3_close(db);
    return pages.isEmpty() ? 0 : pages.at(qMin(pages.size() - 1, qsizetype(fraction * pages.size())));
}

template<class T> qsizetype countOf(ModelContext *context)
{
    return context->fetch<T>().size();
}

QStringList titlesOf(const QList<NoteTask *> &tasks)
{
    QStringList titles;
    for (const NoteTask *task : tasks)
        titles.append(task->title());
    return titles;
}

Note *noteWithTasks(ModelContext *context, const QString &title, const QStringList &tasks)
{
    auto *note = new Note(title, QString(), std::nullopt);
    context->insert(note);
    QList<NoteTask *> records;
    for (const QString &task : tasks)
        records.append(new NoteTask(task, QString(), std::nullopt, int(records.size())));
    note->setTasks(records);
    return note;
}

// Whether a query's rows are those given, in order, each found at its own row.
bool rowsAre(const LiveQueryModel &query, const QList<Record *> &expected)
{
    if (query.records() != expected)
        return false;
    for (qsizetype row = 0; row < expected.size(); ++row) {
        if (query.rowOf(expected.at(row)) != row)
            return false;
    }
    return true;
}

// Waits until the work queued for the context's thread before this call has run: queued calls run in order.
bool queuedWorkRan(ModelContext *context)
{
    auto ran = std::make_shared<bool>(false);
    QMetaObject::invokeMethod(
        context, [ran] { *ran = true; }, Qt::QueuedConnection);
    return TestWaits::until([ran] { return *ran; });
}

} // namespace

class TestStoreBehaviour : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void newStoreIsPrivate();
    void existingDataIsMadePrivate_data();
    void existingDataIsMadePrivate();
    void identityIsTheObject();
    void fetchingTwiceGivesTheSameObjects();
    void everyWriteNotifiesEvenWhenUnchanged();
    void valuesSurviveReopen();
    void lazyContentIsReadAfterReopen();
    void longTextsAreWrittenAndReadAsTheyAre();
    void halfSurrogatesAreStoredAlikeInTextsOfAnyLength_data();
    void halfSurrogatesAreStoredAlikeInTextsOfAnyLength();
    void aValueReadAheadIsTheStoredOne();
    void bodiesBeyondTheBudgetAreLetGo();
    void deletingANoteCascadesToItsEightRecords();
    void deletingANoteNullifiesEventLinks();
    void aLargeDeletionLeavesNoLargeLogBehind();
    void aDeletedNoteGivesItsSpaceBack_data();
    void aDeletedNoteGivesItsSpaceBack();
    void anOlderStoreOnADiskShortOfRoomIsLeftAsItWas();
    void aRebuildCutShortLosesNothing();
    void deletingAnEventLeavesItsNote();
    void deletingAFolderLeavesItsNotes();
    void movingATaskBetweenNotesIsSaved();
    void replacingAListWritesItOnce();
    void removingManyRecordsTogether();
    void removingNotesTogetherAppliesTheirRules();
    void liveQueriesKeepTheirRowsThroughAnyMixOfChanges_data();
    void liveQueriesKeepTheirRowsThroughAnyMixOfChanges();
    void failedSaveRollsBackAndKeepsChangesPending();
    void rollbackRestoresWhatTheStoreHolds();
    void aRefusedWholeSaveIsRolledBackForTheCallerToTell();
    void errorsSpeakTheInterfaceLanguage_data();
    void errorsSpeakTheInterfaceLanguage();
    void autosaveSavesAtTheEndOfTheTurn();
    void failedAutosaveReportsOnceAndRetries();
    void damagedStoresAreRefusedUntouched_data();
    void damagedStoresAreRefusedUntouched();
    void aCheckInTheBackgroundRefusesBeforeAnySave_data();
    void aCheckInTheBackgroundRefusesBeforeAnySave();
    void changesMadeWhileTheCheckRunsAreSavedAfterIt();
    void aStoreLeftByAKilledProcessOpens();
    void unusableFilesAreNeverWritten_data();
    void unusableFilesAreNeverWritten();
    void liveQueryFollowsInsertsDeletesAndWrites();
    void subMillisecondOrderSurvives();
    void sortKeysApplyInOrderAndStably();
    void aSingleKeySortsAsItsComparisonDoes_data();
    void aSingleKeySortsAsItsComparisonDoes();
    void queriesInOneOrderFollowEveryChange();
    void workWhileLoadingRunsOnceForAnySizeOfStore_data();
    void workWhileLoadingRunsOnceForAnySizeOfStore();
    void aLargeStoreLoadsInPartsAsItIsStored_data();
    void aLargeStoreLoadsInPartsAsItIsStored();
};

void TestStoreBehaviour::initTestCase()
{
    QVERIFY(Translations::install(QLocale(QLocale::English)));
}

void TestStoreBehaviour::newStoreIsPrivate()
{
    QTemporaryDir dir;
    const QString root = dir.filePath(QStringLiteral("data/Quillet"));
    StoreError error;
    auto container = ModelContainer::create(QuilletSchema::schema(), {root + QStringLiteral("/Quillet.store")}, &error);
    QVERIFY2(container, qPrintable(error.description()));
    QCOMPARE(modeOf(root), 0700u);
    QCOMPARE(modeOf(root + QStringLiteral("/Quillet.store")), 0600u);
}

void TestStoreBehaviour::existingDataIsMadePrivate_data()
{
    QTest::addColumn<QString>("entry"); // below the data root; "." is the root itself
    QTest::addColumn<QString>("setup"); // "own", "someone else's", "link"
    QTest::addColumn<unsigned>("expected");
    QTest::newRow("data root") << "."
                               << "own" << 0700u;
    QTest::newRow("Documents") << "Documents"
                               << "own" << 0700u;
    QTest::newRow("NoteImages") << "Documents/NoteImages"
                                << "own" << 0700u;
    QTest::newRow("Attachments") << "Documents/Attachments"
                                 << "own" << 0700u;
    QTest::newRow("store") << "Quillet.store"
                           << "own" << 0600u;
    QTest::newRow("WAL") << "Quillet.store-wal"
                         << "own" << 0600u;
    QTest::newRow("shared memory") << "Quillet.store-shm"
                                   << "own" << 0600u;
    QTest::newRow("someone else's Attachments") << "Documents/Attachments"
                                                << "someone else's" << 0755u;
    QTest::newRow("Documents linked elsewhere") << "Documents"
                                                << "link" << 0755u;
}

void TestStoreBehaviour::existingDataIsMadePrivate()
{
    QFETCH(QString, entry);
    QFETCH(QString, setup);
    QFETCH(unsigned, expected);
    QTemporaryDir outer;
    const QString root = outer.filePath(QStringLiteral("home"));
    const QString elsewhere = outer.filePath(QStringLiteral("elsewhere"));
    QVERIFY(QDir().mkpath(elsewhere + QStringLiteral("/NoteImages")));
    QVERIFY(QDir().mkpath(root));
    if (setup == u"link")
        QVERIFY(QFile::link(elsewhere, root + QStringLiteral("/Documents")));
    else
        QVERIFY(QDir().mkpath(root + QStringLiteral("/Documents/NoteImages")));
    QVERIFY(QDir().mkpath(root + QStringLiteral("/Documents/Attachments")));
    const QString store = root + QStringLiteral("/Quillet.store");
    // Kept open, so that the WAL and shared-memory files exist, as a running or crashed Quillet leaves them.
    StoreError error;
    auto container = ModelContainer::create(QuilletSchema::schema(), {store}, &error);
    QVERIFY2(container, qPrintable(error.description()));
    container->mainContext()->insert(new Note(QStringLiteral("n"), QString(), std::nullopt));
    QVERIFY(container->mainContext()->save());
    const QString path = QDir::cleanPath(root + u'/' + entry);
    QVERIFY2(QFileInfo::exists(path), qPrintable(path));
    const bool folder = QFileInfo(path).isDir();
    const unsigned loose = folder ? 0755 : 0644;
    // Loosen everything below; then the entry under test as its row says.
    for (const QString &f :
         {root, root + QStringLiteral("/Documents"), elsewhere, root + QStringLiteral("/Documents/NoteImages"),
          root + QStringLiteral("/Documents/Attachments")})
        ::chmod(QFile::encodeName(f).constData(), 0755);
    for (const QString &f : {store, store + QStringLiteral("-wal"), store + QStringLiteral("-shm")})
        ::chmod(QFile::encodeName(f).constData(), 0644);
    if (setup == u"someone else's") {
        if (::geteuid() != 0)
            QSKIP("Giving a folder to someone else needs root");
        QCOMPARE(::chown(QFile::encodeName(path).constData(), 65534, 65534), 0);
    }
    QCOMPARE(modeOf(path), loose);

    const QByteArray previousHome = qgetenv("QUILLET_HOME");
    qputenv("QUILLET_HOME", root.toUtf8());
    AppPaths::securePermissions();
    qputenv("QUILLET_HOME", previousHome);
    QCOMPARE(modeOf(path), expected);
    if (setup == u"link")
        QCOMPARE(modeOf(elsewhere), 0755u);
}

void TestStoreBehaviour::identityIsTheObject()
{
    TestStore store;
    auto *a = new Note(QStringLiteral("T"), QString(), std::nullopt);
    auto *b = new Note(QStringLiteral("T"), QString(), std::nullopt);
    store.context()->insert(a);
    store.context()->insert(b);
    QVERIFY(a->id() != b->id());
    QVERIFY(a != b);
    b->setId(a->id());
    QVERIFY(a != b);
    QCOMPARE(store.context()->fetch<Note>({[&](const Note *n) { return n->id() == a->id(); }, {}}).size(), 2);

    const size_t hashBefore = qHash(a);
    a->setTitle(QStringLiteral("changed"));
    a->setContent(QStringLiteral("other"));
    QCOMPARE(qHash(a), hashBefore);
}

void TestStoreBehaviour::fetchingTwiceGivesTheSameObjects()
{
    TestStore store;
    for (int i = 0; i < 3; ++i)
        store.context()->insert(new Note(QString::number(i), QString(), std::nullopt));
    QVERIFY(store.context()->save());
    QVERIFY(store.reopen());
    const QList<Note *> first = store.context()->fetch<Note>();
    const QList<Note *> second = store.context()->fetch<Note>();
    QCOMPARE(first.size(), 3);
    QCOMPARE(first, second);
}

void TestStoreBehaviour::everyWriteNotifiesEvenWhenUnchanged()
{
    TestStore store;
    auto *note = new Note(QStringLiteral("T"), QStringLiteral("body"), std::nullopt);
    store.context()->insert(note);
    QSignalSpy title(note, &Note::titleChanged);
    QSignalSpy updated(note, &Note::updatedAtChanged);
    QSignalSpy changed(store.context(), &ModelContext::recordChanged);
    const Date before = note->updatedAt();

    note->setTitle(QStringLiteral("T"));
    QCOMPARE(title.size(), 1);
    QCOMPARE(changed.size(), 1);
    note->setContent(QStringLiteral("new body"));
    QCOMPARE(note->updatedAt(), before);
    QCOMPARE(updated.size(), 0);
}

void TestStoreBehaviour::valuesSurviveReopen()
{
    TestStore store;
    const QUuid folderId = QUuid::createUuid();
    auto *note = new Note(QStringLiteral("Plan"), QStringLiteral("- [ ] Call\nñ ✓ 日本"), folderId);
    note->setIsPinned(true);
    note->setLockMethod(QStringLiteral("pin"));
    note->setLockSalt(QByteArray("\x00\x01\xff", 3));
    store.context()->insert(note);
    auto *task = new NoteTask(QStringLiteral("Call"), QString(), Date(1000.5), 2);
    note->appendToTasks(task);
    auto *folder =
        new Folder(QStringLiteral("Work"), QStringLiteral("folder"), QStringLiteral("#007AFF"), std::nullopt, 3);
    store.context()->insert(folder);
    QVERIFY(store.context()->save());

    const QUuid noteId = note->id();
    const Date created = note->createdAt();
    QVERIFY(store.reopen());
    const QList<Note *> notes = store.context()->fetch<Note>();
    QCOMPARE(notes.size(), 1);
    Note *loaded = notes.first();
    QCOMPARE(loaded->id(), noteId);
    QCOMPARE(loaded->title(), QStringLiteral("Plan"));
    QCOMPARE(loaded->content(), QStringLiteral("- [ ] Call\nñ ✓ 日本"));
    QCOMPARE(loaded->createdAt(), created);
    QCOMPARE(loaded->isPinned(), true);
    QCOMPARE(loaded->folderId(), std::optional<QUuid>(folderId));
    QCOMPARE(loaded->isLocked(), false);
    QCOMPARE(loaded->lockMethod(), std::optional<QString>(QStringLiteral("pin")));
    QCOMPARE(loaded->lockSalt(), std::optional<QByteArray>(QByteArray("\x00\x01\xff", 3)));
    QCOMPARE(loaded->encryptedContent(), std::nullopt);
    QCOMPARE(loaded->tasks().size(), 1);
    QCOMPARE(loaded->tasks().first()->dueDate(), std::optional<Date>(Date(1000.5)));
    QCOMPARE(loaded->tasks().first()->position(), 2);
    const QList<Folder *> folders = store.context()->fetch<Folder>();
    QCOMPARE(folders.size(), 1);
    QCOMPARE(folders.first()->sortOrder(), 3);
    QCOMPARE(folders.first()->parentId(), std::nullopt);
}

void TestStoreBehaviour::lazyContentIsReadAfterReopen()
{
    TestStore store;
    auto *note = new Note(QStringLiteral("T"), QString(5000, u'x'), std::nullopt);
    store.context()->insert(note);
    QVERIFY(store.context()->save());
    QVERIFY(store.reopen());
    Note *loaded = store.context()->fetch<Note>().first();
    QCOMPARE(loaded->content().size(), 5000);
    loaded->setContent(QStringLiteral("short"));
    QVERIFY(store.context()->save());
    QVERIFY(store.reopen());
    QCOMPARE(store.context()->fetch<Note>().first()->content(), QStringLiteral("short"));
}

// Texts of megabytes are bound without a copy, from a buffer the store keeps
// for the next: a shorter text after a longer one, characters of every UTF-8
// length and the zero character all come back as they were.
void TestStoreBehaviour::longTextsAreWrittenAndReadAsTheyAre()
{
    TestStore store;
    const QString mixed = QStringLiteral("aé€😀") + QChar(0) + QStringLiteral("z");
    const QList<QString> texts = {mixed.repeated(400000), QString(1500000, u'x'), mixed.repeated(300000),
                                  QStringLiteral("short") + QChar(0)};
    auto *note = new Note(QStringLiteral("T"), texts.first(), std::nullopt);
    auto *other = new Note(QStringLiteral("U"), QString(), std::nullopt);
    store.context()->insert(note);
    store.context()->insert(other);
    QVERIFY(store.context()->save());
    for (const QString &text : texts) {
        note->setContent(text);
        other->setContent(text.left(1100000)); // two long texts in one save
        QVERIFY(store.context()->save());
        QVERIFY(store.reopen());
        const QList<Note *> notes = store.context()->fetch<Note>();
        QCOMPARE(notes.size(), 2);
        note = notes[0]->title() == u"T" ? notes[0] : notes[1];
        other = notes[0]->title() == u"T" ? notes[1] : notes[0];
        QVERIFY(note->content() == text);
        QVERIFY(other->content() == text.left(1100000));
    }
}

// A surrogate without its other half, which a paste or a file can bring,
// is stored as U+FFFD in a short text and in a long one alike, and nothing
// of an earlier long text is left behind it, wherever it stands.
void TestStoreBehaviour::halfSurrogatesAreStoredAlikeInTextsOfAnyLength_data()
{
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("position"); // where the half surrogate stands; -1: at the end
    QTest::addColumn<char16_t>("half");
    const int longText = 1 << 20;
    QTest::newRow("short, high half at the end") << 1000 << -1 << char16_t(0xD83D);
    QTest::newRow("short, high half in the middle") << 1000 << 500 << char16_t(0xD83D);
    QTest::newRow("short, low half in the middle") << 1000 << 500 << char16_t(0xDE00);
    QTest::newRow("long, high half at the end") << longText << -1 << char16_t(0xD83D);
    QTest::newRow("long, high half in the middle") << longText + 7 << 500000 << char16_t(0xD83D);
    QTest::newRow("long, low half at the end") << longText + 7 << -1 << char16_t(0xDE00);
    QTest::newRow("long, low half in the middle") << longText << 500000 << char16_t(0xDE00);
}

void TestStoreBehaviour::halfSurrogatesAreStoredAlikeInTextsOfAnyLength()
{
    QFETCH(int, length);
    QFETCH(int, position);
    QFETCH(char16_t, half);
    TestStore store;
    // A longer note saved first leaves its bytes in the buffer of long texts.
    const QString earlier = QStringLiteral("detail").repeated(300000);
    store.context()->insert(new Note(QStringLiteral("A"), earlier, std::nullopt));
    QVERIFY(store.context()->save());

    QString text = QStringLiteral("b").repeated(length - 1);
    text.insert(position < 0 ? text.size() : position, QChar(half));
    auto *note = new Note(QStringLiteral("B"), text, std::nullopt);
    store.context()->insert(note);
    QVERIFY(store.context()->save());
    QVERIFY(store.reopen());

    QString expected = text;
    expected[position < 0 ? text.size() - 1 : position] = QChar::ReplacementCharacter;
    for (Note *loaded : store.context()->fetch<Note>()) {
        if (loaded->title() == u"B") {
            QCOMPARE(loaded->content().size(), expected.size());
            QVERIFY(loaded->content() == expected);
            QCOMPARE(loaded->content().right(3), expected.right(3));
        } else {
            QVERIFY(loaded->content() == earlier);
        }
    }
}

// A value read ahead on a worker is the one the store holds; one written
// before its first use stays as written.
void TestStoreBehaviour::aValueReadAheadIsTheStoredOne()
{
    TestStore store;
    const QString body = QStringLiteral("line of a long note\n").repeated(100000);
    store.context()->insert(new Note(QStringLiteral("A"), body, std::nullopt));
    store.context()->insert(new Note(QStringLiteral("B"), body, std::nullopt));
    QVERIFY(store.context()->save());
    QVERIFY(store.reopen());
    QList<Note *> notes = store.context()->fetch<Note>();
    std::sort(notes.begin(), notes.end(), [](const Note *a, const Note *b) { return a->title() < b->title(); });
    for (Note *note : notes) {
        QVERIFY(note->isFaulted(Note::Content));
        store.context()->prefetchLazyValue(note, Note::Content);
    }
    QCOMPARE(notes[0]->content(), body);
    notes[1]->setContent(QStringLiteral("written"));
    QCOMPARE(notes[1]->content(), QStringLiteral("written"));
    QVERIFY(store.context()->save());
    QVERIFY(store.reopen());
    notes = store.context()->fetch<Note>();
    std::sort(notes.begin(), notes.end(), [](const Note *a, const Note *b) { return a->title() < b->title(); });
    QCOMPARE(notes[1]->content(), QStringLiteral("written"));
    store.context()->prefetchLazyValue(notes[0], Note::Content);
    notes[0]->content();
    store.context()->prefetchLazyValue(notes[0], Note::Content); // in memory already: nothing to read
    QCOMPARE(notes[0]->content(), body);
}

// Bodies read from the store stay in memory up to the context's budget: the
// least recently used go first and are read again, unchanged, when next used;
// a body with an unsaved change stays, and so does a copy someone holds.
void TestStoreBehaviour::bodiesBeyondTheBudgetAreLetGo()
{
    TestStore store;
    constexpr int kNotes = 6;
    constexpr qint64 kBodyBytes = 1000 * qint64(sizeof(QChar));
    for (int i = 0; i < kNotes; ++i)
        store.context()->insert(new Note(QString::number(i), QString(1000, QChar(u'a' + i)), std::nullopt));
    QVERIFY(store.context()->save());
    QVERIFY(store.reopen());
    ModelContext *context = store.context();
    context->setLazyValueBudget(3 * kBodyBytes);
    QList<Note *> notes = context->fetch<Note>();
    std::sort(notes.begin(), notes.end(), [](const Note *a, const Note *b) { return a->title() < b->title(); });
    QCOMPARE(notes.size(), kNotes);

    const QString held = notes[0]->content();
    notes[1]->content();
    notes[2]->content();
    notes[0]->content(); // used again: now the most recent
    notes[3]->content();
    QVERIFY(notes[1]->isFaulted(Note::Content));
    QVERIFY(!notes[0]->isFaulted(Note::Content));
    QVERIFY(context->lazyValueBytes() <= 3 * kBodyBytes);

    notes[2]->setContent(QStringLiteral("unsaved"));
    for (int i = 3; i < kNotes; ++i)
        notes[i]->content();
    QCOMPARE(notes[2]->content(), QStringLiteral("unsaved"));
    QVERIFY(notes[0]->isFaulted(Note::Content));
    QCOMPARE(held, QString(1000, u'a'));
    for (int i = 0; i < kNotes; ++i) {
        if (i != 2)
            QCOMPARE(notes[i]->content(), QString(1000, QChar(u'a' + i)));
    }
    QVERIFY(context->lazyValueBytes() <= 3 * kBodyBytes + 100);

    // One body larger than the whole budget is kept while it is the newest.
    context->setLazyValueBudget(10);
    QCOMPARE(notes[5]->content(), QString(1000, u'f'));
}

// Deleting a note with large texts writes zeros over them through the log;
// once the log is copied into the file, the next save gives its room back.
void TestStoreBehaviour::aLargeDeletionLeavesNoLargeLogBehind()
{
    TestStore store;
    ModelContext *ctx = store.context();
    auto *note = new Note(QStringLiteral("Report"), QString(3'000'000, u'b'), std::nullopt);
    auto *attachment = new Attachment(QStringLiteral("a.pdf"), QStringLiteral("pdf"), QStringLiteral("application/pdf"),
                                      10, QStringLiteral("Attachments/a.pdf"), AttachmentType::Pdf);
    attachment->setExtractedText(QString(3'000'000, u't'));
    note->appendToAttachments(attachment);
    ctx->insert(note);
    QVERIFY(ctx->save());
    ctx->remove(note);
    QVERIFY(ctx->save());
    ctx->insert(new Note(QStringLiteral("Next"), QStringLiteral("a few words"), std::nullopt));
    QVERIFY(ctx->save());
    const qint64 log = QFileInfo(store.path() + QStringLiteral("-wal")).size();
    QVERIFY2(log <= 1'100'000, qPrintable(QString::number(log)));
}

void TestStoreBehaviour::aDeletedNoteGivesItsSpaceBack_data()
{
    QTest::addColumn<bool>("madeWithoutAutoVacuum");
    QTest::newRow("new store") << false;
    QTest::newRow("store made without auto-vacuum") << true;
}

// The pages of a deleted note of megabytes go back to the disk once the save
// is done, while saves go on meanwhile and all land; a store made before
// that keeps freed pages is rebuilt once, when it is opened.
void TestStoreBehaviour::aDeletedNoteGivesItsSpaceBack()
{
    QFETCH(bool, madeWithoutAutoVacuum);
    TestStore store;
    store.context()->insert(new Note(QStringLiteral("Keep"), QStringLiteral("a few words"), std::nullopt));
    QVERIFY(store.context()->save());
    const auto addAndDeleteALargeNote = [&store] {
        ModelContext *ctx = store.context();
        auto *note = new Note(QStringLiteral("Report"), QString(6'000'000, u'r'), std::nullopt);
        ctx->insert(note);
        QVERIFY(ctx->save());
        QVERIFY(QFileInfo(store.path()).size() + QFileInfo(store.path() + QStringLiteral("-wal")).size() > 6'000'000);
        ctx->remove(note);
        QVERIFY(ctx->save());
    };
    if (madeWithoutAutoVacuum) {
        store.close();
        QVERIFY(execOnFile(store.path(), "PRAGMA auto_vacuum=NONE; VACUUM"));
        QVERIFY(store.open());
        QCOMPARE(pragmaOnFile(store.path(), "PRAGMA auto_vacuum"), 0);
        addAndDeleteALargeNote();
        QVERIFY(!StoreVacuum::of(store.context())->isWorking());
        QVERIFY(pragmaOnFile(store.path(), "PRAGMA freelist_count") > 1000);
        store.close();
        QVERIFY(QFileInfo(store.path()).size() > 6'000'000);
        QVERIFY(store.open());
        QVERIFY2(QFileInfo(store.path()).size() < 1'000'000,
                 qPrintable(QString::number(QFileInfo(store.path()).size())));
        QCOMPARE(store.context()->fetch<Note>().size(), 1);
    }
    QCOMPARE(pragmaOnFile(store.path(), "PRAGMA auto_vacuum"), 2);

    ModelContext *ctx = store.context();
    StoreVacuum *vacuum = StoreVacuum::of(ctx);
    QSignalSpy finished(vacuum, &StoreVacuum::finished);
    addAndDeleteALargeNote();
    QVERIFY(vacuum->isWorking());
    int saved = 0;
    bool allSaved = true;
    QVERIFY(TestWaits::until([&] {
        ctx->insert(new Note(QStringLiteral("Meanwhile %1").arg(saved), QStringLiteral("text"), std::nullopt));
        allSaved = ctx->save() && allSaved;
        ++saved;
        return !finished.isEmpty();
    }));
    QVERIFY(allSaved);
    QCOMPARE(finished.size(), 1);
    QVERIFY(!vacuum->isWorking());
    QVERIFY2(pragmaOnFile(store.path(), "PRAGMA freelist_count") < 16,
             qPrintable(QString::number(pragmaOnFile(store.path(), "PRAGMA freelist_count"))));
    const qint64 size = QFileInfo(store.path()).size() + QFileInfo(store.path() + QStringLiteral("-wal")).size();
    QVERIFY2(size < 1'500'000, qPrintable(QString::number(size)));

    QVERIFY(store.reopen());
    QCOMPARE(store.context()->fetch<Note>().size(), 1 + saved);
}

namespace {

// An older store of twelve notes of a million characters each with 4 MB of free pages, about 16 MB in all,
// made elsewhere and copied onto the disk.
constexpr int kOlderNotes = 12;
constexpr int kOlderNoteChars = 1'000'000;

bool placeOlderStore(const QString &path)
{
    QTemporaryDir elsewhere;
    const QString made = elsewhere.filePath(QStringLiteral("Quillet.store"));
    return OlderStore::make(made, kOlderNotes, kOlderNoteChars, 4'000'000) && QFile::copy(made, path);
}

// Every note of the older store, with its own words.
bool holdsEveryOlderNote(ModelContext *context)
{
    const QList<Note *> notes = context->fetch<Note>();
    if (notes.size() != kOlderNotes)
        return false;
    for (Note *note : notes) {
        const int index = note->title().mid(5).toInt();
        if (note->content() != OlderStore::noteText(index, kOlderNoteChars))
            return false;
    }
    return true;
}

} // namespace

// A store of the previous version is rebuilt once to give back free pages; a
// disk without the room the rebuild needs (the store's used bytes for the
// log) leaves it as it was, and the container says it was put off.
void TestStoreBehaviour::anOlderStoreOnADiskShortOfRoomIsLeftAsItWas()
{
    SmallDisk disk(24 * 1024);
    if (!disk.isMounted())
        QSKIP(disk.skipReason());
    const QString path = disk.filePath(QStringLiteral("Quillet.store"));
    QVERIFY(placeOlderStore(path));
    const QByteArray before = fileBytes(path);

    StoreError error;
    auto container = ModelContainer::create(QuilletSchema::schema(), ModelConfiguration{path}, &error);
    QVERIFY(container);
    const std::optional<StoreRebuild> putOff = container->putOffRebuild();
    QVERIFY(putOff);
    QCOMPARE(putOff->verdict(), StoreRebuild::Verdict::ShortOfRoom);
    QCOMPARE(putOff->folderShortOfRoom(), disk.path());
    QVERIFY2(putOff->roomAvailable() < putOff->roomNeeded() && putOff->roomNeeded() > putOff->usedBytes(),
             qPrintable(QStringLiteral("%1 of %2").arg(putOff->roomAvailable()).arg(putOff->roomNeeded())));
    QVERIFY(putOff->usedBytes() > qint64(kOlderNotes) * kOlderNoteChars);
    QVERIFY(putOff->freeBytes() >= 4'000'000);
    QVERIFY(holdsEveryOlderNote(container->mainContext()));
    container.reset();
    QVERIFY(fileBytes(path) == before);
    QCOMPARE(pragmaOnFile(path, "PRAGMA auto_vacuum"), 0);
}

// A rebuild that the disk's room runs out of half-way (here the disk is said
// to have room it has not) loses nothing: the store opens with every note, as
// it was, its log emptied again; a later start with room rebuilds it.
void TestStoreBehaviour::aRebuildCutShortLosesNothing()
{
    SmallDisk disk(26 * 1024);
    if (!disk.isMounted())
        QSKIP(disk.skipReason());
    const QString path = disk.filePath(QStringLiteral("Quillet.store"));
    QVERIFY(placeOlderStore(path));
    const QByteArray before = fileBytes(path);

    StoreRebuild::setRoomProbe([](const QString &) { return qint64(1) << 40; });
    StoreError error;
    auto container = ModelContainer::create(QuilletSchema::schema(), ModelConfiguration{path}, &error);
    StoreRebuild::setRoomProbe({});
    QVERIFY(container);
    QVERIFY(!container->putOffRebuild());
    QVERIFY(holdsEveryOlderNote(container->mainContext()));
    QVERIFY2(QFileInfo(path + QStringLiteral("-wal")).size() < 1'000'000,
             qPrintable(QString::number(QFileInfo(path + QStringLiteral("-wal")).size())));
    container.reset();
    QVERIFY(fileBytes(path) == before);
    QCOMPARE(pragmaOnFile(path, "PRAGMA auto_vacuum"), 0);

    QTemporaryDir roomy;
    const QString moved = roomy.filePath(QStringLiteral("Quillet.store"));
    QVERIFY(QFile::copy(path, moved));
    container = ModelContainer::create(QuilletSchema::schema(), ModelConfiguration{moved}, &error);
    QVERIFY(container);
    QVERIFY(holdsEveryOlderNote(container->mainContext()));
    container.reset();
    QCOMPARE(pragmaOnFile(moved, "PRAGMA auto_vacuum"), 2);
    QVERIFY(QFileInfo(moved).size() < before.size() - 3'000'000);
}

void TestStoreBehaviour::deletingANoteCascadesToItsEightRecords()
{
    TestStore store;
    ModelContext *ctx = store.context();
    auto *note = new Note(QStringLiteral("Meeting"), QString(), std::nullopt);
    ctx->insert(note);
    note->appendToTasks(new NoteTask(QStringLiteral("a"), QString(), std::nullopt, 0));
    note->appendToTasks(new NoteTask(QStringLiteral("b"), QString(), std::nullopt, 1));
    note->appendToAttachments(new Attachment(QStringLiteral("a.pdf"), QStringLiteral("pdf"),
                                             QStringLiteral("application/pdf"), 10, QStringLiteral("Attachments/x.pdf"),
                                             AttachmentType::Pdf));
    note->appendToTranscriptions(
        new Transcription(TranscriptionSource::Both, QStringLiteral("auto"), std::nullopt, std::nullopt));
    for (int i = 0; i < 3; ++i)
        note->appendToChatMessages(new ChatMessage(QStringLiteral("m"), MessageRole::User, std::nullopt));
    note->appendToImages(new NoteImage(QStringLiteral("i.png"), QStringLiteral("NoteImages/i.png"), 1, 1, 1));
    auto *other = new Note(QStringLiteral("Other"), QString(), std::nullopt);
    ctx->insert(other);
    other->appendToTasks(new NoteTask(QStringLiteral("keep"), QString(), std::nullopt, 0));
    QVERIFY(ctx->save());
    QVERIFY(store.reopen());
    ctx = store.context();

    Note *loaded = ctx->fetch<Note>({[](const Note *n) { return n->title() == u"Meeting"; }, {}}).first();
    auto total = [&] {
        return countOf<NoteTask>(ctx) + countOf<Attachment>(ctx) + countOf<Transcription>(ctx)
            + countOf<ChatMessage>(ctx) + countOf<NoteImage>(ctx);
    };
    QCOMPARE(total(), 9);
    ctx->remove(loaded);
    QCOMPARE(total(), 1);
    QVERIFY(ctx->save());
    QVERIFY(store.reopen());
    ctx = store.context();
    QCOMPARE(total(), 1);
    QCOMPARE(countOf<Note>(ctx), 1);
    QCOMPARE(ctx->fetch<Note>().first()->tasks().size(), 1);
}

void TestStoreBehaviour::deletingANoteNullifiesEventLinks()
{
    TestStore store;
    ModelContext *ctx = store.context();
    auto *note = new Note(QStringLiteral("Standup"), QString(), std::nullopt);
    auto *event = new CalendarEvent(QStringLiteral("g1"), QStringLiteral("Standup"), std::nullopt, Date(0), Date(60),
                                    std::nullopt, std::nullopt);
    ctx->insert(note);
    ctx->insert(event);
    event->setLinkedNote(note);
    QVERIFY(ctx->save());
    QVERIFY(store.reopen());
    ctx = store.context();
    CalendarEvent *loadedEvent = ctx->fetch<CalendarEvent>().first();
    QCOMPARE(loadedEvent->linkedNote(), ctx->fetch<Note>().first());

    ctx->remove(ctx->fetch<Note>().first());
    QCOMPARE(loadedEvent->linkedNote(), nullptr);
    QVERIFY(ctx->save());
    QVERIFY(store.reopen());
    QCOMPARE(store.context()->fetch<CalendarEvent>().first()->linkedNote(), nullptr);
}

void TestStoreBehaviour::deletingAnEventLeavesItsNote()
{
    TestStore store;
    ModelContext *ctx = store.context();
    auto *note = new Note(QStringLiteral("Standup"), QString(), std::nullopt);
    auto *event = new CalendarEvent(QStringLiteral("g1"), QStringLiteral("Standup"), std::nullopt, Date(0), Date(60),
                                    std::nullopt, std::nullopt);
    ctx->insert(event);
    event->setLinkedNote(note); // inserts the note along with the link
    QCOMPARE(note->modelContext(), ctx);
    QVERIFY(ctx->save());
    ctx->remove(event);
    QVERIFY(ctx->save());
    QVERIFY(store.reopen());
    QCOMPARE(countOf<Note>(store.context()), 1);
    QCOMPARE(countOf<CalendarEvent>(store.context()), 0);
}

void TestStoreBehaviour::deletingAFolderLeavesItsNotes()
{
    TestStore store;
    ModelContext *ctx = store.context();
    auto *folder =
        new Folder(QStringLiteral("Work"), QStringLiteral("folder"), QStringLiteral("#007AFF"), std::nullopt, 0);
    ctx->insert(folder);
    auto *child =
        new Folder(QStringLiteral("Sub"), QStringLiteral("folder"), QStringLiteral("#007AFF"), folder->id(), 0);
    ctx->insert(child);
    auto *note = new Note(QStringLiteral("In work"), QString(), folder->id());
    ctx->insert(note);
    QVERIFY(ctx->save());
    const QUuid folderId = folder->id();
    ctx->remove(folder);
    QVERIFY(ctx->save());
    QVERIFY(store.reopen());
    QCOMPARE(store.context()->fetch<Note>().first()->folderId(), std::optional<QUuid>(folderId));
    QCOMPARE(store.context()->fetch<Folder>().first()->parentId(), std::optional<QUuid>(folderId));
}

void TestStoreBehaviour::movingATaskBetweenNotesIsSaved()
{
    TestStore store;
    ModelContext *ctx = store.context();
    auto *a = new Note(QStringLiteral("A"), QString(), std::nullopt);
    auto *b = new Note(QStringLiteral("B"), QString(), std::nullopt);
    ctx->insert(a);
    ctx->insert(b);
    auto *task = new NoteTask(QStringLiteral("t"), QString(), std::nullopt, 0);
    a->appendToTasks(task);
    QVERIFY(ctx->save());
    b->appendToTasks(task);
    QCOMPARE(a->tasks().size(), 0);
    QCOMPARE(b->tasks().size(), 1);
    QVERIFY(ctx->save());
    QVERIFY(store.reopen());
    for (Note *n : store.context()->fetch<Note>())
        QCOMPARE(n->tasks().size(), n->title() == u"B" ? 1 : 0);
}

// A whole new list is one write of it, however many records come and go:
// those that left have no owner, the new ones are inserted, and one taken from
// another list leaves that one.
void TestStoreBehaviour::replacingAListWritesItOnce()
{
    TestStore store;
    ModelContext *ctx = store.context();
    noteWithTasks(ctx, QStringLiteral("N"), {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    noteWithTasks(ctx, QStringLiteral("X"), {QStringLiteral("m")});
    QVERIFY(ctx->save());
    QVERIFY(store.reopen());
    ctx = store.context();
    Note *note = ctx->fetch<Note>({[](const Note *n) { return n->title() == u"N"; }, {}}).first();
    Note *other = ctx->fetch<Note>({[](const Note *n) { return n->title() == u"X"; }, {}}).first();
    const QList<NoteTask *> before = note->tasks();
    NoteTask *taken = other->tasks().first();
    auto *added = new NoteTask(QStringLiteral("d"), QString(), std::nullopt, 3);

    QSignalSpy written(note, &Note::tasksChanged);
    QSignalSpy otherWritten(other, &Note::tasksChanged);
    QSignalSpy inserted(ctx, &ModelContext::recordInserted);
    note->setTasks({before.at(1), added, taken});
    QCOMPARE(written.size(), 1);
    QCOMPARE(otherWritten.size(), 1);
    QCOMPARE(inserted.size(), 1);
    QCOMPARE(added->modelContext(), ctx);
    QCOMPARE(titlesOf(note->tasks()), (QStringList{u"b"_qs, u"d"_qs, u"m"_qs}));
    QVERIFY(other->tasks().isEmpty());
    QCOMPARE(before.at(0)->owner(), nullptr);
    QCOMPARE(before.at(2)->owner(), nullptr);
    QCOMPARE(taken->owner(), note);

    QVERIFY(ctx->save());
    QVERIFY(store.reopen());
    for (Note *n : store.context()->fetch<Note>()) {
        QStringList titles = titlesOf(n->tasks()); // a list comes back in the order its records were stored
        titles.sort();
        QCOMPARE(titles, n->title() == u"N" ? (QStringList{u"b"_qs, u"d"_qs, u"m"_qs}) : QStringList());
    }
}

// Records deleted together end as if deleted one by one: each owner's list is
// written once, every record is told of on its own after the batch, and live
// queries take out their rows in runs (or, spread far apart, in one reset).
void TestStoreBehaviour::removingManyRecordsTogether()
{
    TestStore store;
    ModelContext *ctx = store.context();
    QStringList names;
    for (int i = 0; i < 40; ++i)
        names.append(QStringLiteral("t%1").arg(i));
    Note *note = noteWithTasks(ctx, QStringLiteral("N"), names);
    Note *other = noteWithTasks(ctx, QStringLiteral("X"), {QStringLiteral("x0"), QStringLiteral("x1")});
    QVERIFY(ctx->save());
    auto *unsaved = new NoteTask(QStringLiteral("new"), QString(), std::nullopt, 40);
    note->appendToTasks(unsaved);

    LiveQuery<NoteTask> all(ctx, {});
    LiveQuery<NoteTask> byTitle(ctx, {{}, {SortDescriptor<NoteTask>(&NoteTask::title, SortOrder::Reverse)}});
    QAbstractItemModelTester allTester(&all, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QAbstractItemModelTester byTitleTester(&byTitle, QAbstractItemModelTester::FailureReportingMode::QtTest);
    const QList<NoteTask *> tasks = note->tasks();
    // Two runs of neighbours in the unsorted query, and the other note's first task.
    QList<NoteTask *> gone = tasks.mid(1, 3) + tasks.mid(10, 2) + QList<NoteTask *>{unsaved, other->tasks().first()};
    gone.append(tasks.at(2)); // named twice, deleted once

    QSignalSpy written(note, &Note::tasksChanged);
    QSignalSpy otherWritten(other, &Note::tasksChanged);
    QSignalSpy together(ctx, &ModelContext::recordsRemoved);
    QSignalSpy each(ctx, &ModelContext::recordRemoved);
    QSignalSpy runs(&all, &QAbstractItemModel::rowsRemoved);
    ctx->remove(QList<Record *>(gone.cbegin(), gone.cend()));
    QCOMPARE(written.size(), 1);
    QCOMPARE(otherWritten.size(), 1);
    QCOMPARE(together.size(), 1);
    QCOMPARE(together.first().first().value<QList<Record *>>().size(), 7);
    QCOMPARE(each.size(), 7);
    QCOMPARE(runs.size(), 4); // t1-t3, t10-t11, x0, and the unsaved one, last after x1
    for (NoteTask *task : std::as_const(gone))
        QVERIFY(task->isDeleted());
    QCOMPARE(note->tasks().size(), 35);
    QVERIFY(rowsAre(all, ctx->fetchAll(NoteTask::entityDescription())));
    QCOMPARE(all.rowCount(), 36);
    QCOMPARE(byTitle.rowCount(), 36);
    for (NoteTask *task : std::as_const(gone)) {
        QCOMPARE(all.rowOf(task), -1);
        QCOMPARE(byTitle.rowOf(task), -1);
    }

    // Every other one of the rest: too many runs, one reset.
    QSignalSpy reset(&all, &QAbstractItemModel::modelReset);
    QList<Record *> alternate;
    for (qsizetype i = 0; i < note->tasks().size(); i += 2)
        alternate.append(note->tasks().at(i));
    ctx->remove(alternate);
    QCOMPARE(reset.size(), 1);
    QVERIFY(rowsAre(all, ctx->fetchAll(NoteTask::entityDescription())));

    QVERIFY(ctx->save());
    QVERIFY(store.reopen());
    QCOMPARE(countOf<NoteTask>(store.context()), 18);
    for (Note *n : store.context()->fetch<Note>())
        QCOMPARE(n->tasks().size(), n->title() == u"N" ? 17 : 1);
}

// Records deleted together keep the delete rules: a note's lists go with it
// and an event's link to it is cleared.
void TestStoreBehaviour::removingNotesTogetherAppliesTheirRules()
{
    TestStore store;
    ModelContext *ctx = store.context();
    Note *first = noteWithTasks(ctx, QStringLiteral("A"), {QStringLiteral("a1"), QStringLiteral("a2")});
    Note *second = noteWithTasks(ctx, QStringLiteral("B"), {QStringLiteral("b1")});
    noteWithTasks(ctx, QStringLiteral("C"), {QStringLiteral("c1")});
    auto *event = new CalendarEvent(QStringLiteral("g1"), QStringLiteral("Standup"), std::nullopt, Date(0), Date(60),
                                    std::nullopt, std::nullopt);
    ctx->insert(event);
    event->setLinkedNote(second);
    QVERIFY(ctx->save());

    ctx->remove(QList<Record *>{first, second});
    QCOMPARE(event->linkedNote(), nullptr);
    QCOMPARE(countOf<Note>(ctx), 1);
    QCOMPARE(countOf<NoteTask>(ctx), 1);
    QVERIFY(ctx->save());
    QVERIFY(store.reopen());
    QCOMPARE(countOf<Note>(store.context()), 1);
    QCOMPARE(countOf<NoteTask>(store.context()), 1);
    QCOMPARE(store.context()->fetch<CalendarEvent>().first()->linkedNote(), nullptr);
}

void TestStoreBehaviour::liveQueriesKeepTheirRowsThroughAnyMixOfChanges_data()
{
    QTest::addColumn<quint32>("seed");
    for (quint32 seed : {1u, 2u, 3u, 4u})
        QTest::newRow(qPrintable(QStringLiteral("seed %1").arg(seed))) << seed;
}

// Inserts, writes that move a row or take it out of a filter and back,
// deletions one by one and together, in a random mix: a sorted and an unsorted
// query hold what a fetch gives, each record at the row it is found at.
void TestStoreBehaviour::liveQueriesKeepTheirRowsThroughAnyMixOfChanges()
{
    QFETCH(quint32, seed);
    QRandomGenerator random(seed);
    TestStore store;
    ModelContext *ctx = store.context();
    int made = 0;
    const auto add = [&] {
        auto *note = new Note(QStringLiteral("n%1").arg(made), QString(), std::nullopt);
        note->setUpdatedAt(Date(double(random.bounded(1000000)) + made * 1e-3));
        ++made;
        ctx->insert(note);
    };
    for (int i = 0; i < 120; ++i)
        add();
    const FetchDescriptor<Note> shownNewestFirst{[](const Note *n) { return !n->title().startsWith(u'_'); },
                                                 {SortDescriptor<Note>(&Note::updatedAt, SortOrder::Reverse)}};
    LiveQuery<Note> sorted(ctx, shownNewestFirst);
    LiveQuery<Note> unsorted(ctx, {});
    QAbstractItemModelTester sortedTester(&sorted, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QAbstractItemModelTester unsortedTester(&unsorted, QAbstractItemModelTester::FailureReportingMode::QtTest);

    for (int step = 0; step < 400; ++step) {
        const QList<Note *> notes = ctx->fetch<Note>();
        Note *some = notes.value(random.bounded(qMax<int>(1, int(notes.size()))));
        switch (random.bounded(6)) {
        case 0: add(); break;
        case 1:
            if (some)
                some->setUpdatedAt(Date(double(random.bounded(1000000)) + step * 1e-3 + 0.5));
            break;
        case 2:
            if (some)
                some->setTitle(some->title().startsWith(u'_') ? some->title().mid(1) : u'_' + some->title());
            break;
        case 3:
            if (some)
                ctx->remove(some);
            break;
        case 4: {
            QList<Record *> gone;
            for (Note *note : notes) {
                if (random.bounded(8) == 0)
                    gone.append(note);
            }
            ctx->remove(gone);
            break;
        }
        default:
            if (some)
                some->setContent(QStringLiteral("write %1").arg(step)); // no key of either query
            break;
        }
        const QList<Note *> shown = ctx->fetch(shownNewestFirst);
        QVERIFY2(rowsAre(sorted, QList<Record *>(shown.cbegin(), shown.cend())),
                 qPrintable(QStringLiteral("step %1").arg(step)));
        QList<Record *> all = ctx->fetchAll(Note::entityDescription());
        QList<Record *> rows = unsorted.records();
        std::sort(all.begin(), all.end());
        std::sort(rows.begin(), rows.end());
        QCOMPARE(rows, all);
        for (qsizetype row = 0; row < unsorted.records().size(); ++row)
            QCOMPARE(unsorted.rowOf(unsorted.records().at(row)), int(row));
        if (ctx->fetch<Note>().size() < 40) {
            for (int i = 0; i < 40; ++i)
                add();
        }
    }
}

void TestStoreBehaviour::failedSaveRollsBackAndKeepsChangesPending()
{
    TestStore store;
    ModelContext *ctx = store.context();
    auto *kept = new Note(QStringLiteral("kept"), QStringLiteral("saved text"), std::nullopt);
    ctx->insert(kept);
    QVERIFY(ctx->save());

    // Any write to notes fails from now on, as a full disk would make it.
    QVERIFY(execOnFile(
        store.path(),
        "CREATE TRIGGER fail_insert BEFORE INSERT ON Note BEGIN SELECT RAISE(ABORT, 'injected fault'); END;"));
    kept->setContent(QStringLiteral("unsaved text"));
    auto *fresh = new Note(QStringLiteral("fresh"), QString(), std::nullopt);
    ctx->insert(fresh);
    StoreError error;
    QVERIFY(!ctx->save(&error));
    QCOMPARE(error.kind, StoreError::Kind::SaveFailed);
    QVERIFY(error.description().contains(QStringLiteral("injected fault")));
    QVERIFY(ctx->hasChanges());
    QCOMPARE(fresh->persistentId(), 0);

    // The update of the first note was part of the same transaction: not written either.
    QVERIFY(execOnFile(store.path(), "DROP TRIGGER fail_insert;"));
    QVERIFY2(ctx->save(&error), qPrintable(error.description()));
    QVERIFY(!ctx->hasChanges());
    QVERIFY(store.reopen());
    QCOMPARE(countOf<Note>(store.context()), 2);
    for (Note *n : store.context()->fetch<Note>()) {
        if (n->title() == u"kept")
            QCOMPARE(n->content(), QStringLiteral("unsaved text"));
    }
}

// A change that goes in whole or not at all: refused, it leaves nothing
// pending and is not signalled as a failed save, which would promise a retry.
void TestStoreBehaviour::aRefusedWholeSaveIsRolledBackForTheCallerToTell()
{
    TestStore store;
    ModelContext *ctx = store.context();
    auto *kept = new Note(QStringLiteral("kept"), QStringLiteral("saved text"), std::nullopt);
    ctx->insert(kept);
    QVERIFY(ctx->save());
    QVERIFY(execOnFile(
        store.path(),
        "CREATE TRIGGER fail_insert BEFORE INSERT ON Note BEGIN SELECT RAISE(ABORT, 'injected fault'); END;"));
    QSignalSpy failures(ctx, &ModelContext::saveFailed);
    ctx->remove(kept);
    auto *fresh = new Note(QStringLiteral("fresh"), QString(), std::nullopt);
    ctx->insert(fresh);

    StoreError error;
    QVERIFY(!ctx->saveOrRollBack(&error));
    QCOMPARE(error.kind, StoreError::Kind::SaveFailed);
    QCOMPARE(error.shortReason(), QStringLiteral("injected fault"));
    QCOMPARE(error.description(), QStringLiteral("The changes could not be saved: injected fault"));
    QVERIFY(failures.isEmpty());
    QVERIFY(!ctx->hasChanges());
    QVERIFY(fresh->isDeleted());
    QCOMPARE(ctx->fetch<Note>(), QList<Note *>{kept});

    // Taken, it is saved as any save.
    QVERIFY(execOnFile(store.path(), "DROP TRIGGER fail_insert;"));
    kept->setTitle(QStringLiteral("renamed"));
    QVERIFY(ctx->saveOrRollBack(&error));
    QVERIFY(!ctx->hasChanges());
    QVERIFY(store.reopen());
    QCOMPARE(store.context()->fetch<Note>().constFirst()->title(), QStringLiteral("renamed"));
}

// The store's reasons speak the interface's language; a file's path is kept
// as it is.
void TestStoreBehaviour::errorsSpeakTheInterfaceLanguage_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("expected"); // %1 the store's path
    QTest::newRow("English, held by another program")
        << "en"
        << "locked"
        << "The changes could not be saved: another program is using the store";
    QTest::newRow("Spanish, held by another program")
        << "es"
        << "locked"
        << "Los cambios no se pudieron guardar: otro programa está usando el almacén";
    QTest::newRow("English, another application's database") << "en"
                                                             << "other"
                                                             << "The file “%1” is not a Quillet store.";
    QTest::newRow("Spanish, another application's database") << "es"
                                                             << "other"
                                                             << "El archivo «%1» no es un almacén de Quillet.";
    QTest::newRow("Spanish, a missing table") << "es"
                                              << "damaged"
                                              << "El almacén «%1» está dañado: falta la tabla «NoteImage».";
    QTest::newRow("Spanish, not a database")
        << "es"
        << "garbage"
        << "El archivo «%1» no es un almacén de Quillet (no es una base de datos).";
}

void TestStoreBehaviour::errorsSpeakTheInterfaceLanguage()
{
    QFETCH(QString, language);
    QFETCH(QString, setup);
    QFETCH(QString, expected);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Quillet.store"));
    StoreError error;
    QVERIFY(Translations::install(QLocale(language)));
    if (setup == u"locked") {
        TestStore store;
        store.context()->insert(new Note(QStringLiteral("one"), QString(), std::nullopt));
        sqlite3 *other = nullptr;
        QCOMPARE(sqlite3_open(QFile::encodeName(store.path()).constData(), &other), SQLITE_OK);
        QCOMPARE(sqlite3_exec(other, "BEGIN IMMEDIATE;", nullptr, nullptr, nullptr), SQLITE_OK);
        QVERIFY(!store.context()->save(&error));
        sqlite3_close(other);
    } else {
        if (setup == u"other") {
            QVERIFY(execOnFile(path, "CREATE TABLE recipes (name TEXT);"));
        } else if (setup == u"damaged") {
            QVERIFY(ModelContainer::create(QuilletSchema::schema(), {path}, &error));
            QVERIFY(execOnFile(path, "DROP TABLE NoteImage;"));
        } else {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(QByteArray(4096, 'z'));
        }
        QVERIFY(!ModelContainer::create(QuilletSchema::schema(), {path}, &error));
    }
    Translations::install(QLocale(QLocale::English));
    QCOMPARE(error.description(), expected.contains(u"%1") ? expected.arg(path) : expected);
}

void TestStoreBehaviour::rollbackRestoresWhatTheStoreHolds()
{
    TestStore store;
    ModelContext *ctx = store.context();
    auto *folder =
        new Folder(QStringLiteral("Work"), QStringLiteral("folder"), QStringLiteral("#112233"), std::nullopt, 0);
    auto *note = new Note(QStringLiteral("kept"), QStringLiteral("saved text"), folder->id());
    note->appendToTranscriptions(new Transcription(TranscriptionSource::Microphone, QStringLiteral("en-US"), {}, {}));
    note->appendToChatMessages(new ChatMessage(QStringLiteral("hi"), MessageRole::User, std::nullopt));
    ctx->insert(folder);
    ctx->insert(note);
    QVERIFY(ctx->save());
    LiveQuery<Note> notes(ctx, {});
    QCOMPARE(notes.rowCount(), 1);

    // A replace that fails half-way: everything deleted, new records inserted, a change.
    note->setTitle(QStringLiteral("changed"));
    ctx->remove(note);
    ctx->remove(folder);
    auto *fresh = new Note(QStringLiteral("fresh"), QString(), std::nullopt);
    fresh->appendToChatMessages(new ChatMessage(QStringLiteral("new"), MessageRole::Assistant, std::nullopt));
    ctx->insert(fresh);
    QCOMPARE(notes.rowCount(), 1);
    QCOMPARE(notes.at(0), fresh);

    ctx->rollback();
    QVERIFY(!ctx->hasChanges());
    QVERIFY(!note->isDeleted());
    QVERIFY(fresh->isDeleted());
    QCOMPARE(ctx->fetch<Note>(), QList<Note *>{note});
    QCOMPARE(ctx->fetch<Folder>(), QList<Folder *>{folder});
    QCOMPARE(notes.rowCount(), 1);
    QCOMPARE(notes.at(0), note);
    QCOMPARE(note->title(), QStringLiteral("kept"));
    QCOMPARE(note->content(), QStringLiteral("saved text"));
    QCOMPARE(note->folderId(), std::optional<QUuid>(folder->id()));
    QCOMPARE(note->transcriptions().size(), 1);
    QCOMPARE(note->chatMessages().size(), 1);
    QCOMPARE(note->chatMessages().first()->content(), QStringLiteral("hi"));
    QCOMPARE(note->chatMessages().first()->owner(), note);
    QCOMPARE(countOf<ChatMessage>(ctx), 1);

    // Saving afterwards writes nothing of the abandoned changes.
    note->setIsPinned(true);
    QVERIFY(ctx->save());
    QVERIFY(store.reopen());
    QCOMPARE(countOf<Note>(store.context()), 1);
    QCOMPARE(store.context()->fetch<Note>().first()->title(), QStringLiteral("kept"));
    QVERIFY(store.context()->fetch<Note>().first()->isPinned());
    QCOMPARE(countOf<ChatMessage>(store.context()), 1);
}

void TestStoreBehaviour::autosaveSavesAtTheEndOfTheTurn()
{
    TestStore store;
    ModelContext *ctx = store.context();
    ctx->setAutosaveEnabled(true);
    QSignalSpy saved(ctx, &ModelContext::didSave);
    auto *note = new Note(QStringLiteral("auto"), QString(), std::nullopt);
    ctx->insert(note);
    note->setTitle(QStringLiteral("auto 2"));
    QVERIFY(ctx->hasChanges());
    QVERIFY(saved.wait(1000));
    QCOMPARE(saved.size(), 1);
    QVERIFY(!ctx->hasChanges());
    QVERIFY(store.reopen());
    QCOMPARE(store.context()->fetch<Note>().first()->title(), QStringLiteral("auto 2"));
}

void TestStoreBehaviour::failedAutosaveReportsOnceAndRetries()
{
    TestStore store;
    ModelContext *ctx = store.context();
    ctx->setAutosaveEnabled(true);
    QVERIFY(execOnFile(
        store.path(), "CREATE TRIGGER fail_insert BEFORE INSERT ON Note BEGIN SELECT RAISE(ABORT, 'disk full'); END;"));
    QSignalSpy failed(ctx, &ModelContext::autosaveFailed);
    QSignalSpy refused(ctx, &ModelContext::saveFailed);
    QSignalSpy saved(ctx, &ModelContext::didSave);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("Autosave failed")));
    ctx->insert(new Note(QStringLiteral("one"), QString(), std::nullopt));
    QTRY_COMPARE(failed.size(), 1);
    QCOMPARE(refused.size(), 1);
    ctx->insert(new Note(QStringLiteral("two"), QString(), std::nullopt));
    QTRY_COMPARE(refused.size(), 2); // the second autosave was refused too
    QCOMPARE(failed.size(), 1);
    QVERIFY(ctx->hasChanges());

    QVERIFY(execOnFile(store.path(), "DROP TRIGGER fail_insert;"));
    ctx->insert(new Note(QStringLiteral("three"), QString(), std::nullopt));
    QTRY_COMPARE(saved.size(), 1);
    QVERIFY(store.reopen());
    QCOMPARE(countOf<Note>(store.context()), 3);
}

void TestStoreBehaviour::damagedStoresAreRefusedUntouched_data()
{
    QTest::addColumn<QString>("damage");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("mentions");
    const int corrupt = int(StoreError::Kind::Corrupt);
    const QStringList &kinds = DamagedStore::kinds();
    QTest::newRow("note table page") << kinds.at(0) << corrupt << QStringLiteral("is damaged");
    QTest::newRow("note text page") << kinds.at(1) << corrupt << QStringLiteral("is damaged");
    // Tasks are not among the records loaded at once: the quick check finds this one.
    QTest::newRow("task table page") << kinds.at(2) << corrupt << QStringLiteral("is damaged");
    QTest::newRow("missing index") << kinds.at(3) << corrupt << QStringLiteral("NoteTask_owner");
    QTest::newRow("truncated") << kinds.at(4) << corrupt << QStringLiteral("is damaged");
    QTest::newRow("zero-length WAL") << kinds.at(5) << corrupt << QStringLiteral("saved changes are missing");
    QTest::newRow("newer schema") << kinds.at(6) << int(StoreError::Kind::NewerVersion) << QStringLiteral("2.0.0");
}

void TestStoreBehaviour::damagedStoresAreRefusedUntouched()
{
    QFETCH(QString, damage);
    QFETCH(int, kind);
    QFETCH(QString, mentions);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Quillet.store"));
    QVERIFY(DamagedStore::make(path, damage));
    const QByteArray before = fileBytes(path);
    const QByteArray walBefore = fileBytes(path + QStringLiteral("-wal"));

    StoreError error;
    QVERIFY(!ModelContainer::create(QuilletSchema::schema(), {path}, &error));
    QCOMPARE(int(error.kind), kind);
    QVERIFY2(error.description().contains(path), qPrintable(error.description()));
    QVERIFY2(error.description().contains(mentions), qPrintable(error.description()));
    QVERIFY(fileBytes(path) == before);
    QVERIFY(fileBytes(path + QStringLiteral("-wal")) == walBefore);
}

void TestStoreBehaviour::aCheckInTheBackgroundRefusesBeforeAnySave_data()
{
    QTest::addColumn<bool>("explicitSave");
    QTest::newRow("autosave held back") << false;
    QTest::newRow("explicit save waits for the answer") << true;
}

// Tasks are not among the records loaded at once, so the store opens and
// only the check, answering later, finds the damage.
void TestStoreBehaviour::aCheckInTheBackgroundRefusesBeforeAnySave()
{
    QFETCH(bool, explicitSave);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Quillet.store"));
    QVERIFY(DamagedStore::make(path, DamagedStore::kinds().at(2)));
    const QByteArray before = fileBytes(path);
    const QByteArray walBefore = fileBytes(path + QStringLiteral("-wal"));

    ModelConfiguration configuration{path};
    configuration.checksInBackground = true;
    StoreError error;
    std::unique_ptr<ModelContainer> container = ModelContainer::create(QuilletSchema::schema(), configuration, &error);
    QVERIFY2(container, qPrintable(error.description()));
    QSignalSpy refused(container.get(), &ModelContainer::refused);
    QSignalSpy saved(container->mainContext(), &ModelContext::didSave);
    ModelContext *ctx = container->mainContext();
    ctx->insert(new Note(QStringLiteral("typed at once"), QStringLiteral("text"), std::nullopt));
    if (explicitSave) {
        StoreError saveError;
        QVERIFY(!ctx->save(&saveError));
        QCOMPARE(int(saveError.kind), int(StoreError::Kind::Corrupt));
        QVERIFY2(saveError.description().contains(QStringLiteral("is damaged")), qPrintable(saveError.description()));
    }
    QTRY_COMPARE(refused.size(), 1);
    const StoreError refusal = refused.constFirst().constFirst().value<StoreError>();
    QCOMPARE(int(refusal.kind), int(StoreError::Kind::Corrupt));
    QVERIFY2(refusal.description().contains(path), qPrintable(refusal.description()));
    QVERIFY(!ctx->save());
    QVERIFY(queuedWorkRan(ctx)); // an autosave queued by then has had its turn
    QCOMPARE(saved.size(), 0);
    container.reset();
    QVERIFY(fileBytes(path) == before);
    QVERIFY(fileBytes(path + QStringLiteral("-wal")) == walBefore);
}

void TestStoreBehaviour::changesMadeWhileTheCheckRunsAreSavedAfterIt()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Quillet.store"));
    QVERIFY(DamagedStore::writeNotes(path, 400));
    ModelConfiguration configuration{path};
    configuration.checksInBackground = true;
    StoreError error;
    std::unique_ptr<ModelContainer> container = ModelContainer::create(QuilletSchema::schema(), configuration, &error);
    QVERIFY2(container, qPrintable(error.description()));
    QSignalSpy refused(container.get(), &ModelContainer::refused);
    QSignalSpy saved(container->mainContext(), &ModelContext::didSave);
    container->mainContext()->insert(new Note(QStringLiteral("typed at once"), QString(), std::nullopt));
    QTRY_COMPARE(saved.size(), 1);
    QVERIFY(!container->isCheckPending());
    QCOMPARE(refused.size(), 0);
    container.reset();
    container = ModelContainer::create(QuilletSchema::schema(), {path}, &error);
    QVERIFY2(container, qPrintable(error.description()));
    QCOMPARE(countOf<Note>(container->mainContext()), 401);
}

// The same log and index as above, whole: every save is there.
void TestStoreBehaviour::aStoreLeftByAKilledProcessOpens()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Quillet.store"));
    QVERIFY(DamagedStore::writeNotes(path, 400));
    QVERIFY(DamagedStore::leaveSavesInTheLog(path));
    QVERIFY(QFileInfo(path + QStringLiteral("-wal")).size() > 0);
    StoreError error;
    auto container = ModelContainer::create(QuilletSchema::schema(), {path}, &error);
    QVERIFY2(container, qPrintable(error.description()));
    const QList<Note *> notes = container->mainContext()->fetch<Note>();
    QCOMPARE(notes.size(), 400);
    QVERIFY(notes.constFirst()->title().endsWith(QStringLiteral(" (edited)")));
}

void TestStoreBehaviour::unusableFilesAreNeverWritten_data()
{
    QTest::addColumn<QByteArray>("setup");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("mentions");
    QTest::newRow("not a database") << QByteArray("garbage") << int(StoreError::Kind::NotAStore)
                                    << QStringLiteral("not a Quillet store");
    QTest::newRow("another application's database")
        << QByteArray("other") << int(StoreError::Kind::NotAStore) << QStringLiteral("not a Quillet store");
    QTest::newRow("newer schema") << QByteArray("newer") << int(StoreError::Kind::NewerVersion)
                                  << QStringLiteral("2.0.0");
    QTest::newRow("missing table") << QByteArray("damaged") << int(StoreError::Kind::Corrupt)
                                   << QStringLiteral("NoteImage");
}

void TestStoreBehaviour::unusableFilesAreNeverWritten()
{
    QFETCH(QByteArray, setup);
    QFETCH(int, kind);
    QFETCH(QString, mentions);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Quillet.store"));
    if (setup == "garbage") {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(4096, 'z'));
    } else if (setup == "other") {
        QVERIFY(execOnFile(path, "CREATE TABLE recipes (name TEXT); INSERT INTO recipes VALUES ('soup');"));
    } else {
        StoreError error;
        QVERIFY(ModelContainer::create(QuilletSchema::schema(), {path}, &error));
        if (setup == "newer")
            QVERIFY(execOnFile(path, "UPDATE Z_METADATA SET value='2.0.0' WHERE key='schemaVersion';"));
        else
            QVERIFY(execOnFile(path, "DROP TABLE NoteImage;"));
    }
    const QByteArray before = fileBytes(path);

    StoreError error;
    QVERIFY(!ModelContainer::create(QuilletSchema::schema(), {path}, &error));
    QCOMPARE(int(error.kind), kind);
    QVERIFY2(error.description().contains(path), qPrintable(error.description()));
    QVERIFY2(error.description().contains(mentions), qPrintable(error.description()));
    QCOMPARE(fileBytes(path), before);
    QVERIFY(!QFile::exists(path + QStringLiteral("-wal")) || fileBytes(path + QStringLiteral("-wal")).isEmpty());
}

void TestStoreBehaviour::liveQueryFollowsInsertsDeletesAndWrites()
{
    TestStore store;
    ModelContext *ctx = store.context();
    auto *old = new Note(QStringLiteral("old"), QString(), std::nullopt);
    old->setUpdatedAt(Date(10));
    ctx->insert(old);
    QVERIFY(ctx->save());

    LiveQuery<Note> pinnedFirst(ctx,
                                {[](const Note *n) { return !n->title().startsWith(u'_'); },
                                 {SortDescriptor<Note>(&Note::isPinned, SortOrder::Reverse),
                                  SortDescriptor<Note>(&Note::updatedAt, SortOrder::Reverse)}});
    QSignalSpy moved(&pinnedFirst, &QAbstractItemModel::rowsMoved);
    QCOMPARE(pinnedFirst.rowCount(), 1);

    auto *newer = new Note(QStringLiteral("newer"), QString(), std::nullopt);
    newer->setUpdatedAt(Date(20));
    ctx->insert(newer); // not saved: still listed
    QCOMPARE(pinnedFirst.rowCount(), 2);
    QCOMPARE(pinnedFirst.at(0), newer);

    old->setIsPinned(true); // a sort key
    QCOMPARE(pinnedFirst.at(0), old);
    QCOMPARE(moved.size(), 1);

    newer->setTitle(QStringLiteral("_hidden")); // the filter
    QCOMPARE(pinnedFirst.rowCount(), 1);
    newer->setTitle(QStringLiteral("shown"));
    QCOMPARE(pinnedFirst.rowCount(), 2);
    QCOMPARE(pinnedFirst.at(1), newer);

    ctx->remove(old);
    QCOMPARE(pinnedFirst.rowCount(), 1);
    QCOMPARE(pinnedFirst.at(0), newer);
}

void TestStoreBehaviour::subMillisecondOrderSurvives()
{
    TestStore store;
    QList<QUuid> order;
    for (int i = 0; i < 20; ++i) {
        auto *n = new Note(QString::number(i), QString(), std::nullopt);
        n->setUpdatedAt(Date(1000.0 + i * 0.0001)); // 100 µs apart
        store.context()->insert(n);
        order.prepend(n->id());
    }
    QVERIFY(store.context()->save());
    QVERIFY(store.reopen());
    const QList<Note *> sorted =
        store.context()->fetch<Note>({{}, {SortDescriptor<Note>(&Note::updatedAt, SortOrder::Reverse)}});
    QList<QUuid> ids;
    for (Note *n : sorted)
        ids.append(n->id());
    QCOMPARE(ids, order);
}

void TestStoreBehaviour::aSingleKeySortsAsItsComparisonDoes_data()
{
    QTest::addColumn<QList<double>>("values");
    QTest::newRow("ties, signs and zeros") << QList<double>{5, -3, 5, 0, -0.0, 1e9, -1e9, 5, 0.5, -0.5, 0, -3};
    QTest::newRow("all equal") << QList<double>(40, 1234.5);
    QList<double> many;
    QRandomGenerator random(17);
    // Few distinct values far apart and close together: every digit of the keys differs somewhere.
    for (int i = 0; i < 5000; ++i)
        many.append((random.bounded(60) - 30) * (i % 3 == 0 ? 1e8 : 1e-4) + 8e8);
    QTest::newRow("many, with ties") << many;
}

// Keys sorted without comparisons come out as the stable, compared sort of
// them would have them, equal ones in their first order, either way round.
void TestStoreBehaviour::aSingleKeySortsAsItsComparisonDoes()
{
    QFETCH(QList<double>, values);
    std::vector<std::unique_ptr<Note>> owned;
    QList<Note *> notes;
    for (qsizetype i = 0; i < values.size(); ++i) {
        owned.push_back(std::make_unique<Note>(QString::number(i), QString(), std::nullopt));
        owned.back()->setUpdatedAt(Date(values.at(i)));
        owned.back()->setIsPinned(values.at(i) > 0);
        notes.append(owned.back().get());
    }
    const auto check = [&notes](const SortDescriptor<Note> &key) {
        QList<Note *> expected = notes;
        std::stable_sort(expected.begin(), expected.end(),
                         [&key](const Note *a, const Note *b) { return key.compare(a, b) < 0; });
        QList<Note *> sorted = notes;
        sortRecords(sorted, {key});
        return sorted == expected;
    };
    for (SortOrder order : {SortOrder::Forward, SortOrder::Reverse}) {
        QVERIFY(check(SortDescriptor<Note>(&Note::updatedAt, order)));
        QVERIFY(check(SortDescriptor<Note>(&Note::isPinned, order)));
    }
}

void TestStoreBehaviour::sortKeysApplyInOrderAndStably()
{
    TestStore store;
    const struct
    {
        const char *title;
        bool pinned;
    } rows[] = {
        {"b", false}, {"a10", true}, {"a2", true}, {"B", false}, {"c", true},
    };
    for (const auto &row : rows) {
        auto *n = new Note(QString::fromLatin1(row.title), QString(), std::nullopt);
        n->setIsPinned(row.pinned);
        store.context()->insert(n);
    }
    auto titles = [](const QList<Note *> &notes) {
        QStringList out;
        for (Note *n : notes)
            out.append(n->title());
        return out;
    };
    // Pinned first, then titles as a person sorts them: numbers by value, case ignored, ties keep their order.
    const QList<Note *> sorted = store.context()->fetch<Note>(
        {{}, {SortDescriptor<Note>(&Note::isPinned, SortOrder::Reverse), SortDescriptor<Note>(&Note::title)}});
    QCOMPARE(titles(sorted), QStringList({"a2", "a10", "c", "b", "B"}));

    const QList<Note *> byLength = store.context()->fetch<Note>(
        {{},
         {SortDescriptor<Note>([](const Note *a, const Note *b) { return int(a->title().size() - b->title().size()); },
                               SortOrder::Reverse)},
         2});
    QCOMPARE(titles(byLength), QStringList({"a10", "a2"}));

    LiveQuery<Note> live(
        store.context(),
        {{}, {SortDescriptor<Note>(&Note::isPinned, SortOrder::Reverse), SortDescriptor<Note>(&Note::title)}});
    QCOMPARE(titles(QList<Note *>({live.at(0), live.at(1), live.at(2), live.at(3), live.at(4)})),
             QStringList({"a2", "a10", "c", "b", "B"}));
}

// Queries in the same order share one sorted list; none may see it stale.
void TestStoreBehaviour::queriesInOneOrderFollowEveryChange()
{
    TestStore store;
    QList<Note *> notes;
    for (int i = 0; i < 6; ++i) {
        auto *n = new Note(QString::number(i), QString(), std::nullopt);
        n->setUpdatedAt(Date(1000.0 + i));
        n->setIsPinned(i % 2 == 0);
        store.context()->insert(n);
        notes.append(n);
    }
    const auto newestFirst = [] {
        return FetchDescriptor<Note>{{}, {SortDescriptor<Note>(&Note::updatedAt, SortOrder::Reverse)}};
    };
    const auto titles = [](const LiveQueryModel &query) {
        QStringList out;
        for (const Record *r : query.records())
            out.append(static_cast<const Note *>(r)->title());
        return out;
    };
    LiveQuery<Note> first(store.context(), newestFirst());
    QCOMPARE(titles(first), QStringList({"5", "4", "3", "2", "1", "0"}));

    notes.at(0)->setUpdatedAt(Date(2000.0));
    FetchDescriptor<Note> pinned = newestFirst();
    pinned.predicate = [](const Note *n) { return n->isPinned(); };
    LiveQuery<Note> second(store.context(), pinned);
    QCOMPARE(titles(second), QStringList({"0", "4", "2"}));

    store.context()->remove(notes.at(4));
    auto *added = new Note(QStringLiteral("new"), QString(), std::nullopt);
    added->setUpdatedAt(Date(1500.0));
    store.context()->insert(added);
    LiveQuery<Note> third(store.context(), newestFirst());
    QCOMPARE(titles(third), QStringList({"0", "new", "5", "3", "2", "1"}));
    QCOMPARE(titles(first), titles(third));
}

void TestStoreBehaviour::workWhileLoadingRunsOnceForAnySizeOfStore_data()
{
    QTest::addColumn<bool>("inMemory");
    QTest::addColumn<int>("notes");
    QTest::newRow("in memory") << true << 0;
    QTest::newRow("new file") << false << 0;
    QTest::newRow("a few notes") << false << 3;
}

// Stores too small to be read in parts still run the work, after the load.
void TestStoreBehaviour::workWhileLoadingRunsOnceForAnySizeOfStore()
{
    QFETCH(bool, inMemory);
    QFETCH(int, notes);
    QTemporaryDir dir;
    const QString path = inMemory ? QString() : dir.filePath(QStringLiteral("Quillet.store"));
    StoreError error;
    if (notes > 0) {
        auto container = ModelContainer::create(QuilletSchema::schema(), {path}, &error);
        QVERIFY2(container, qPrintable(error.description()));
        for (int i = 0; i < notes; ++i)
            container->mainContext()->insert(new Note(QStringLiteral("Note %1").arg(i), QString(), std::nullopt));
        QVERIFY(container->mainContext()->save(&error));
    }
    ModelConfiguration configuration{path};
    QList<QThread *> ranOn;
    configuration.whileLoading = [&ranOn] { ranOn.append(QThread::currentThread()); };
    auto container = ModelContainer::create(QuilletSchema::schema(), configuration, &error);
    QVERIFY2(container, qPrintable(error.description()));
    QCOMPARE(ranOn, QList<QThread *>{QThread::currentThread()});
    QCOMPARE(container->mainContext()->fetch<Note>().size(), qsizetype(notes));
}

void TestStoreBehaviour::aLargeStoreLoadsInPartsAsItIsStored_data()
{
    // Where in the note table a leaf page is overwritten (negative: nowhere),
    // and whether the file's own check waits for the load or follows it.
    QTest::addColumn<double>("damageAt");
    QTest::addColumn<bool>("checksInBackground");
    QTest::newRow("whole") << -1.0 << false;
    QTest::newRow("whole, checked after") << -1.0 << true;
    QTest::newRow("a page of the note table overwritten") << 0.5 << false;
    // With the check after the load, the load alone refuses the store,
    // whichever thread reads the damaged rows.
    QTest::newRow("first rows damaged, checked after") << 0.0 << true;
    QTest::newRow("rows a third in damaged, checked after") << 0.3 << true;
    QTest::newRow("rows four fifths in damaged, checked after") << 0.8 << true;
    QTest::newRow("last rows damaged, checked after") << 1.0 << true;
}

// Enough notes for the load to read them in parts at once: every note comes
// once, in the order of the rows, and a damaged row refuses the store.
void TestStoreBehaviour::aLargeStoreLoadsInPartsAsItIsStored()
{
    QFETCH(double, damageAt);
    QFETCH(bool, checksInBackground);
    const bool damaged = damageAt >= 0;
    constexpr int kNotes = 30000;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Quillet.store"));
    {
        StoreError error;
        auto container = ModelContainer::create(QuilletSchema::schema(), {path}, &error);
        QVERIFY2(container, qPrintable(error.description()));
        ModelContext *context = container->mainContext();
        context->setAutosaveEnabled(false);
        for (int i = 0; i < kNotes; ++i) {
            auto *note = new Note(QStringLiteral("Note %1").arg(i), QStringLiteral("text %1").arg(i), std::nullopt);
            note->setIsPinned(i % 7 == 0);
            context->insert(note);
        }
        QVERIFY(context->save(&error));
    }
    if (damaged)
        QVERIFY(DamagedStore::overwritePage(path, leafPageAt(path, "Note", damageAt)));
    const QByteArray before = fileBytes(path);

    StoreError error;
    ModelConfiguration configuration{path};
    configuration.checksInBackground = checksInBackground;
    // The calling thread's own work runs once, on that thread, whatever the load meets.
    QList<QThread *> ranOn;
    configuration.whileLoading = [&ranOn] { ranOn.append(QThread::currentThread()); };
    auto container = ModelContainer::create(QuilletSchema::schema(), configuration, &error);
    QCOMPARE(ranOn, QList<QThread *>{QThread::currentThread()});
    configuration.whileLoading = {};
    if (damaged) {
        QVERIFY(!container);
        QCOMPARE(int(error.kind), int(StoreError::Kind::Corrupt));
        QVERIFY2(error.description().contains(QStringLiteral("is damaged")), qPrintable(error.description()));
        QVERIFY(fileBytes(path) == before);
        return;
    }
    QVERIFY2(container, qPrintable(error.description()));
    const QList<Note *> notes = container->mainContext()->fetch<Note>();
    QCOMPARE(notes.size(), kNotes);
    for (int i = 0; i < kNotes; ++i) {
        const Note *note = notes.at(i);
        if (note->title() != QStringLiteral("Note %1").arg(i) || note->isPinned() != (i % 7 == 0)
            || note->thread() != QThread::currentThread() || note->modelContext() != container->mainContext())
            QFAIL(qPrintable(QStringLiteral("note %1 read as “%2”").arg(i).arg(note->title())));
    }
    QCOMPARE(notes.at(kNotes / 2)->content(), QStringLiteral("text %1").arg(kNotes / 2));

    // Loaded records are the context's like any other: found by row, changed, deleted and saved.
    ModelContext *context = container->mainContext();
    context->setAutosaveEnabled(false);
    Note *last = notes.last();
    last->setTitle(QStringLiteral("renamed"));
    context->remove(notes.first());
    QVERIFY2(context->save(&error), qPrintable(error.description()));
    container.reset();
    container = ModelContainer::create(QuilletSchema::schema(), configuration, &error);
    QVERIFY2(container, qPrintable(error.description()));
    const QList<Note *> reread = container->mainContext()->fetch<Note>();
    QCOMPARE(reread.size(), kNotes - 1);
    QCOMPARE(reread.first()->title(), QStringLiteral("Note 1"));
    QCOMPARE(reread.last()->title(), QStringLiteral("renamed"));
}

QTEST_GUILESS_MAIN(TestStoreBehaviour)
#include "tst_store.moc"
