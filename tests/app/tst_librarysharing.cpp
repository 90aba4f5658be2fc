// The running application and the programs beside it on its library: another
// program's connection to the store leaves the store's log in place, and what
// is typed afterwards survives a kill; a second Quillet hands its arguments
// over when it can reach the first and otherwise (out of reach, or no answer)
// says so and leaves the library alone; a
// library lock left by a killed Quillet does not stop the next start.
// The application runs as its own process (the binary), killed as
// scripts/kill-test.sh kills it.

#include "FileLocks.h"
#include "app/widgets/TypingDriver.h"
#include "model/Note.h"
#include "model/QuilletSchema.h"
#include "platform/LibraryLock.h"
#include "platform/UuidText.h"
#include "platform/store/ModelContainer.h"
#include "platform/store/ModelContext.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <csignal>
#include <unistd.h>

namespace {

// Start-up of a store of thousands of notes, in a sanitizer build on a busy machine.
constexpr int kStartMs = 180000;

// More notes than the store reads on one connection: the load reads them in
// ranges on connections of its own, through the mapping of the file.
constexpr int kNotes = 6000;

// The application binary on a data root, with a runtime folder of its own choosing.
class Quillet
{
public:
    Quillet(const QString &home, const QString &runtime, const QStringList &arguments)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QUILLET_HOME"), home);
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        m_process.setProcessEnvironment(environment);
        // A session of its own, as a desktop starts it. In the process group of this test (and of CTest), a
        // Quillet held stopped would be a stopped job of that group, which the kernel tells to hang up (SIGHUP,
        // then SIGCONT) once the group loses the parent that started it (a terminal or a job runner that ends):
        // it would then end as on a closed terminal, its socket gone with it, while the test still counts on it.
        m_process.setChildProcessModifier([] { ::setsid(); });
        m_process.start(QStringLiteral(QUILLET_APP_FILE), arguments);
    }
    ~Quillet() { kill(); }

    qint64 pid() const { return m_process.processId(); }
    QProcess &process() { return m_process; }

    // The driver's lines so far.
    QList<QByteArray> lines()
    {
        m_out += m_process.readAllStandardOutput();
        return m_out.split('\n');
    }
    QByteArray errors()
    {
        m_err += m_process.readAllStandardError();
        return m_err;
    }
    // The note id of the typing driver's "ready" line, once printed.
    QString readyNote()
    {
        for (const QByteArray &line : lines()) {
            if (line.startsWith("ready "))
                return QString::fromLatin1(line.mid(6)).trimmed();
        }
        return {};
    }
    int typedKeys()
    {
        int keys = 0;
        for (const QByteArray &line : lines()) {
            if (line.startsWith("typed "))
                keys = line.split(' ').at(1).toInt();
        }
        return keys;
    }
    // SIGKILL, as a crash or a power cut ends it.
    void kill()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.kill();
        m_process.waitForFinished(-1);
    }

private:
    QProcess m_process;
    QByteArray m_out;
    QByteArray m_err;
};

// The body of the note with that id as stored, read on a read-only connection
// of this process (which never takes the log away when it closes).
QString storedBody(const QString &store, const QString &id)
{
    try {
        SQLite::Database db(store.toStdString(), SQLite::OPEN_READONLY);
        SQLite::Statement select(db, "SELECT content FROM Note WHERE lower(id) = lower(?)");
        select.bind(1, id.toStdString());
        return select.executeStep() ? QString::fromStdString(select.getColumn(0).getString()) : QString();
    } catch (const std::exception &) {
        return {};
    }
}

QString integrityOf(const QString &store)
{
    SQLite::Database db(store.toStdString(), SQLite::OPEN_READONLY);
    return QString::fromStdString(db.execAndGet("PRAGMA integrity_check").getString());
}

QByteArray bytesOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(none)");
}

// The files that the process's open descriptors name.
QStringList openFilesOf(qint64 pid)
{
    QStringList files;
    const QDir descriptors(QStringLiteral("/proc/%1/fd").arg(pid));
    for (const QFileInfo &fd : descriptors.entryInfoList(QDir::System | QDir::NoDotAndDotDot))
        files.append(fd.symLinkTarget());
    return files;
}

// Whether every thread of the process has stopped (SIGSTOP): a write under way has ended.
bool isStopped(qint64 pid)
{
    const QDir tasks(QStringLiteral("/proc/%1/task").arg(pid));
    const QStringList threads = tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &thread : threads) {
        QFile stat(tasks.filePath(thread + QStringLiteral("/stat")));
        if (!stat.open(QIODevice::ReadOnly))
            return false;
        // "<tid> (<name>) <state> ...": the name may hold spaces and parentheses.
        const QByteArray line = stat.readAll();
        if (line.mid(line.lastIndexOf(')') + 2, 1) != "T")
            return false;
    }
    return !threads.isEmpty();
}

} // namespace

class TestLibrarySharing : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void anotherProgramLeavesTheRunningStoreItsLog();
    void aSecondQuilletWithinReachHandsItsArgumentsOver();
    void aSecondQuilletThatCannotHandOverTouchesNothing_data();
    void aSecondQuilletThatCannotHandOverTouchesNothing();
    void aLockLeftByAKilledQuilletDoesNotStopTheNextStart_data();
    void aLockLeftByAKilledQuilletDoesNotStopTheNextStart();

private:
    QString home() const { return m_dir->filePath(QStringLiteral("data")); }
    QString store() const { return home() + QStringLiteral("/Quillet.store"); }
    // A runtime folder: each session of the user has its own.
    QString runtime(int session) const { return m_dir->filePath(QStringLiteral("run%1").arg(session)); }
    // Starts the typing driver on the library and waits until it types.
    bool startTyping(Quillet &quillet);

    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestLibrarySharing::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    for (int session : {1, 2}) {
        QVERIFY(QDir().mkpath(runtime(session)));
        QVERIFY(QFile::setPermissions(runtime(session), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    }
    QVERIFY(QDir().mkpath(home()));
}

bool TestLibrarySharing::startTyping(Quillet &quillet)
{
    if (!quillet.process().waitForStarted(-1))
        return false;
    const bool ended = TestWaits::until(
        [&] { return !quillet.readyNote().isEmpty() || quillet.process().state() != QProcess::Running; });
    if (!ended || quillet.readyNote().isEmpty()) {
        qWarning().noquote() << "Quillet did not start:" << quillet.errors();
        return false;
    }
    return true;
}

void TestLibrarySharing::anotherProgramLeavesTheRunningStoreItsLog()
{
    // A library of many notes, one of them long, which the application shows at start.
    {
        StoreError error;
        auto container = ModelContainer::create(QuilletSchema::schema(), ModelConfiguration{store()}, &error);
        QVERIFY(container);
        ModelContext *context = container->mainContext();
        for (int i = 0; i < kNotes; ++i)
            context->insert(
                new Note(QStringLiteral("Note %1").arg(i), QStringLiteral("Text of note %1").arg(i), std::nullopt));
        auto *longNote = new Note(QStringLiteral("Long"),
                                  QStringLiteral("a long line of text to read\n").repeated(100000), std::nullopt);
        context->insert(longNote);
        QVERIFY(context->save());
        QSettings(home() + QStringLiteral("/Quillet.conf"), QSettings::IniFormat)
            .setValue(QStringLiteral("lastSelectedNoteId"), UuidText::format(longNote->id()));
    }

    Quillet quillet(home(), runtime(1), {QString::fromLatin1(TypingDriver::Option)});
    QVERIFY(startTyping(quillet));
    const QString note = quillet.readyNote();
    // Loaded, the long note read and shown, a new note made and saved: the store is still locked.
    QVERIFY(FileLocks::holdsSqliteSharedLock(quillet.pid(), store()));
    const QString log = store() + QStringLiteral("-wal");
    QVERIFY(QFileInfo::exists(log));

    // A user looks into the store with the sqlite3 shell, which opens it for writing.
    QProcess shell;
    shell.start(QStringLiteral("sqlite3"), {store(), QStringLiteral("SELECT count(*) FROM Note;")});
    QVERIFY2(shell.waitForFinished(-1), qPrintable(shell.errorString()));
    QCOMPARE(shell.exitCode(), 0);
    QVERIFY(shell.readAllStandardOutput().trimmed().toInt() > kNotes);
    QVERIFY(QFileInfo::exists(log));
    QVERIFY(QFileInfo::exists(store() + QStringLiteral("-shm")));
    QVERIFY(FileLocks::holdsSqliteSharedLock(quillet.pid(), store()));

    // What is typed afterwards reaches the store, and stays there when the application is killed.
    const int typedBefore = quillet.typedKeys();
    QString stored;
    QTRY_VERIFY_WITH_TIMEOUT((stored = storedBody(store(), note)).size() >= typedBefore + 20, 60000);
    quillet.kill();
    const QString kept = storedBody(store(), note);
    QVERIFY2(kept.startsWith(stored), qPrintable(QStringLiteral("%1 of %2").arg(kept.size()).arg(stored.size())));
    QCOMPARE(kept, TypingDriver::typedText(int(kept.size())));
    QCOMPARE(integrityOf(store()), QStringLiteral("ok"));
}

void TestLibrarySharing::aSecondQuilletWithinReachHandsItsArgumentsOver()
{
    Quillet first(home(), runtime(1), {QString::fromLatin1(TypingDriver::Option)});
    QVERIFY(startTyping(first));

    Quillet second(home(), runtime(1), {QStringLiteral("quillet://nothing")});
    QVERIFY(second.process().waitForFinished(kStartMs));
    QCOMPARE(second.process().exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.process().exitCode(), 0);
    // The first runs on, the library its own.
    QCOMPARE(first.process().state(), QProcess::Running);
    QVERIFY(FileLocks::holdsSqliteSharedLock(first.pid(), store()));
    QLockFile lock(LibraryLock::fileName(home()));
    qint64 holder = 0;
    QString host, application;
    QVERIFY(lock.getLockInfo(&holder, &host, &application));
    QCOMPARE(holder, first.pid());
}

void TestLibrarySharing::aSecondQuilletThatCannotHandOverTouchesNothing_data()
{
    QTest::addColumn<int>("session");
    QTest::addColumn<QByteArray>("says");
    // Another session of the same user: another runtime folder, where the first cannot be reached.
    QTest::newRow("out of reach") << 2 << QByteArray("is open in another Quillet, which this one cannot reach");
    // The same session, the first stopped (one still starting does not answer either).
    QTest::newRow("no answer") << 1 << QByteArray("is open in another Quillet, which does not answer");
}

void TestLibrarySharing::aSecondQuilletThatCannotHandOverTouchesNothing()
{
    QFETCH(int, session);
    QFETCH(QByteArray, says);
    Quillet first(home(), runtime(1), {QString::fromLatin1(TypingDriver::Option)});
    QVERIFY(startTyping(first));
    // Held still, so that nothing it does changes the files compared below.
    QCOMPARE(::kill(pid_t(first.pid()), SIGSTOP), 0);
    QTRY_VERIFY(isStopped(first.pid()));
    const QStringList files{store(), store() + QStringLiteral("-wal"), store() + QStringLiteral("-shm")};
    QList<QByteArray> before;
    for (const QString &file : files)
        before.append(bytesOf(file));
    // The first one's socket, in its own runtime folder only.
    const QStringList sockets = QDir(runtime(session)).entryList({QStringLiteral("*.socket")}, QDir::System);
    QCOMPARE(sockets.size(), session == 1 ? 1 : 0);

    Quillet second(home(), runtime(session), {QStringLiteral("quillet://nothing")});
    QTRY_VERIFY_WITH_TIMEOUT(second.errors().contains(says), kStartMs);
    // Its dialog says so while it holds nothing of the store.
    QCOMPARE(second.process().state(), QProcess::Running);
    const QStringList open = openFilesOf(second.pid());
    for (const QString &file : files)
        QVERIFY2(!open.contains(file), qPrintable(open.join(u' ')));
    QVERIFY(FileLocks::heldBy(second.pid(), store()).isEmpty());
    QCOMPARE(QDir(runtime(session)).entryList({QStringLiteral("*.socket")}, QDir::System), sockets);
    second.kill();

    for (qsizetype i = 0; i < files.size(); ++i)
        QVERIFY2(bytesOf(files.at(i)) == before.at(i), qPrintable(files.at(i)));
    QCOMPARE(::kill(pid_t(first.pid()), SIGCONT), 0);
    QVERIFY(FileLocks::holdsSqliteSharedLock(first.pid(), store()));
}

void TestLibrarySharing::aLockLeftByAKilledQuilletDoesNotStopTheNextStart_data()
{
    QTest::addColumn<int>("session");
    QTest::newRow("same session") << 1;
    QTest::newRow("another session") << 2;
}

void TestLibrarySharing::aLockLeftByAKilledQuilletDoesNotStopTheNextStart()
{
    QFETCH(int, session);
    {
        Quillet first(home(), runtime(1), {QString::fromLatin1(TypingDriver::Option)});
        QVERIFY(startTyping(first));
        first.kill();
    }
    QVERIFY(QFile::exists(LibraryLock::fileName(home())));

    Quillet next(home(), runtime(session), {QString::fromLatin1(TypingDriver::Option)});
    QVERIFY(startTyping(next));
    QVERIFY(FileLocks::holdsSqliteSharedLock(next.pid(), store()));
}

QTEST_GUILESS_MAIN(TestLibrarySharing)
#include "tst_librarysharing.moc"
