/*
 * Tests WholeFile, which writes new content aside and puts it in place of the old file on
 * commit(), or writes into the file itself when its folder takes no new one. The tests go through
 * open(), write() and commit(), or the one-call save(), and then compare the bytes, the folder's
 * entries and the error reported. Failures are provoked with a small disk, with permissions under
 * asPlainUser() and with a killed writer. A failing flush or close is put in through
 * replaceFinishingCalls(), which lasts until it is called again and so has to be undone.
 */
#include "KilledWriter.h"
#include "PlainUser.h"
#include "SmallDisk.h"
#include "platform/WholeFile.h"
#include "platform/locale/Translations.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <QTest>
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A file that cannot be opened gives "<absent>", so a missing file is not mistaken for an empty
// one.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<absent>");
}

// Hidden entries are included because the file written aside starts with a dot. Sorting by name
// lets two listings be compared directly.
QStringList entries(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// Only the nine permission bits are kept. A failed stat() gives 0, which no test here expects, so
// it shows up as a mismatch.
unsigned modeOf(const QString &path)
{
    struct stat st
    {
    };
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? (st.st_mode & 0777) : 0;
}

const QByteArray kOld = "the file as it was\n";

// Finishing calls that fail as a failing disk makes them fail.
int syncFails(int)
{
    errno = EIO;
    return -1;
}
// Fails with errno at 0, so only the return value tells of the failure. The test still expects EIO
// to be reported.
int syncFailsSilently(int)
{
    errno = 0;
    return -1;
}
int closeFails(int fd)
{
    ::close(fd);
    // Set after the real close, which frees the descriptor and may change errno itself.
    errno = EIO;
    return -1;
}

} // namespace

class TestWholeFile : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The tests compare reasons with English sentences, so the language is fixed before the first
    // of them runs.
    void initTestCase() { QVERIFY(Translations::install(QLocale(QLocale::English))); }

    void writesTheWholeFileAndNothingBeside_data()
    {
        QTest::addColumn<bool>("existing");
        QTest::addColumn<int>("size");
        // The loop below makes no write for this row, so open() and commit() alone have to produce
        // the empty file.
        QTest::newRow("new, empty") << false << 0;
        QTest::newRow("new, one byte") << false << 1;
        // Makes 75 writes below: 74 of 70001 bytes and a last one of 62809, so a short final piece
        // is covered.
        QTest::newRow("replaces, several megabytes") << true << 5 * 1024 * 1024 + 3;
    }

    void writesTheWholeFileAndNothingBeside()
    {
        QFETCH(bool, existing);
        QFETCH(int, size);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Plan.txt"));
        if (existing)
            QVERIFY(WholeFile::save(path, kOld));
        // The loop sets each byte, so none stays uninitialized. 70001 leaves 9 when divided by 26,
        // so each piece starts at another letter than the one before it, and a repeated or swapped
        // piece would show.
        QByteArray bytes(size, Qt::Uninitialized);
        for (int i = 0; i < size; ++i)
            bytes[i] = char('a' + i % 26);
        WholeFile file(path);
        QVERIFY(file.open());
        // Written in uneven pieces, as a streamed document is.
        for (qsizetype at = 0; at < bytes.size(); at += 70001)
            QCOMPARE(file.write(bytes.mid(at, 70001)), qMin<qsizetype>(70001, bytes.size() - at));
        QCOMPARE(fileBytes(path), existing ? kOld : QByteArray("<absent>")); // nothing shows before the commit
        QVERIFY(file.commit());
        QCOMPARE(file.systemError(), 0);
        QCOMPARE(fileBytes(path), bytes);
        QCOMPARE(entries(dir.path()), QStringList{QStringLiteral("Plan.txt")});
    }

    // A new file gets the permissions asked for (less the umask); a replaced
    // one keeps its own, but never more than asked: a backup stays private.
    void permissionsAreKeptNeverWidened()
    {
        QTemporaryDir dir;
        // Fixed so that the 0644 expected below does not depend on the umask the tests are started
        // with.
        const mode_t oldMask = ::umask(022);
        const QString exported = dir.filePath(QStringLiteral("export.txt"));
        QVERIFY(WholeFile::save(exported, "a"));
        QCOMPARE(modeOf(exported), 0644u);
        QVERIFY(QFile::setPermissions(exported, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        QVERIFY(WholeFile::save(exported, "b"));
        // The replaced file keeps its 0600, although a new file would get 0644 here.
        QCOMPARE(modeOf(exported), 0600u);

        const QString backup = dir.filePath(QStringLiteral("backup.quillet"));
        const auto ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
        QVERIFY(WholeFile::save(backup, "c", nullptr, ownerOnly));
        QCOMPARE(modeOf(backup), 0600u);
        // The file now has mode 0644. Saving again with only owner access asked for has to bring
        // it back to 0600.
        QVERIFY(QFile::setPermissions(backup, ownerOnly | QFileDevice::ReadOther | QFileDevice::ReadGroup));
        QVERIFY(WholeFile::save(backup, "d", nullptr, ownerOnly));
        QCOMPARE(modeOf(backup), 0600u);
        ::umask(oldMask);
    }

    // A write through a link replaces the file the link names and keeps the link.
    void aLinkIsFollowed()
    {
        QTemporaryDir dir;
        const QString real = dir.filePath(QStringLiteral("real.txt"));
        const QString link = dir.filePath(QStringLiteral("link.txt"));
        QVERIFY(WholeFile::save(real, kOld));
        QVERIFY(QFile::link(real, link));
        // Putting the new file under the link's own name would destroy the link and leave real.txt
        // with the old bytes; the next two checks rule out both.
        QVERIFY(WholeFile::save(link, "new"));
        QCOMPARE(fileBytes(real), QByteArray("new"));
        QVERIFY(QFileInfo(link).isSymLink());
    }

    // A name close to the system's limit can be written: the file written
    // aside has a short name of its own.
    void aLongNameCanBeWritten()
    {
        QTemporaryDir dir;
        // 254 characters, one below the usual limit of 255 for a name. A temporary name made by
        // adding to this one would be too long.
        const QString path = dir.filePath(QString(250, u'n') + QStringLiteral(".txt"));
        QString reason;
        QVERIFY2(WholeFile::save(path, "words", &reason), qPrintable(reason));
        QCOMPARE(fileBytes(path), QByteArray("words"));
    }

    void dropsWhatWasWrittenWhenCancelled()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Plan.txt"));
        QVERIFY(WholeFile::save(path, kOld));
        {
            WholeFile file(path);
            QVERIFY(file.open());
            QCOMPARE(file.write("half"), 4);
            // After this commit() has to refuse, even though the write before it succeeded.
            file.cancelWriting();
            QVERIFY(!file.commit());
        }
        {
            // Here neither commit() nor cancelWriting() is called, so the destructor alone has to
            // remove the new file.
            WholeFile file(path);
            QVERIFY(file.open());
            QCOMPARE(file.write("gone with the object"), 20);
        }
        QCOMPARE(fileBytes(path), kOld);
        QCOMPARE(entries(dir.path()), QStringList{QStringLiteral("Plan.txt")});
    }

    // A writer ended before its commit (a killed process) leaves its new file
    // beside the target; removeLeftovers() takes it away and leaves the file
    // of a write still going on, and every other file, where they are.
    void leftoversOfAKilledWriterAreRemoved()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Backup.quillet"));
        QVERIFY(WholeFile::save(path, kOld));
        // The target was saved first, so a killed writer has an earlier file that it must leave
        // untouched.
        QVERIFY(writeAndGetKilled(path, QByteArray(300000, 'b')));
        QStringList left = entries(dir.path());
        QCOMPARE(left.size(), 2);
        // The leading dot sorts the leftover before "Backup.quillet", so it is the first entry.
        QVERIFY(left.first().startsWith(QStringLiteral(".quillet-")) && left.first().endsWith(QStringLiteral(".part")));
        QCOMPARE(fileBytes(path), kOld);
        // Each name has only half of the pattern, the prefix without the ending or the ending
        // without the prefix, so neither may be removed.
        const QString others[] = {QStringLiteral(".quillet-notes.txt"), QStringLiteral("mine.part")};
        for (const QString &name : others)
            QVERIFY(WholeFile::save(dir.filePath(name), "kept"));

        // This writer's new file lies in the same folder as the dead one's, so removeLeftovers()
        // has to tell a write still going on from one that has ended.
        WholeFile live(path);
        QVERIFY(live.open());
        QCOMPARE(live.write("still being written"), 19);
        // Listed while the live writer's file exists, then less the dead one, so the comparison
        // fails if too much or too little is removed.
        QStringList expected = entries(dir.path());
        expected.removeOne(left.first());
        WholeFile::removeLeftovers(dir.path());
        QCOMPARE(entries(dir.path()), expected);
        // The live write has to finish normally, which it could not if its file had been taken
        // away.
        QVERIFY(live.commit());
        QCOMPARE(fileBytes(path), QByteArray("still being written"));
        QCOMPARE(entries(dir.path()),
                 (QStringList{QStringLiteral(".quillet-notes.txt"), QStringLiteral("Backup.quillet"),
                              QStringLiteral("mine.part")}));
    }

    // Every way a write can fail leaves the earlier file whole, nothing beside
    // it, and a reason in the interface's language.
    void failuresLeaveTheOldFileAndSayWhy_data()
    {
        // A key that picks the setup in the test; the second column is the errno value that setup
        // has to lead to.
        QTest::addColumn<QString>("place");
        QTest::addColumn<int>("systemError");
        QTest::newRow("full disk, large write") << "full" << ENOSPC;
        QTest::newRow("full disk, written in small pieces") << "full-small-pieces" << ENOSPC;
        QTest::newRow("read-only disk") << "read-only" << EROFS;
        QTest::newRow("new file, folder without permission") << "no-permission" << EACCES;
        QTest::newRow("read-only file") << "read-only-file" << EACCES;
        QTest::newRow("missing folder") << "missing" << ENOENT;
        QTest::newRow("a folder has the name") << "folder" << EISDIR;
        QTest::newRow("name too long") << "long-name" << ENAMETOOLONG;
    }

    void failuresLeaveTheOldFileAndSayWhy()
    {
        QFETCH(QString, place);
        QFETCH(int, systemError);
        QTemporaryDir dir;
        SmallDisk disk(64);
        QString folder = dir.path();
        QString path = dir.filePath(QStringLiteral("Plan.txt"));
        QByteArray bytes(87332, 'x');
        bool hasOld = true;
        // Only the rows that need the small disk are skipped when it cannot be mounted; the others
        // still run.
        if (place.startsWith(u"full") || place == u"read-only") {
            if (!disk.isMounted())
                QSKIP(disk.skipReason());
            folder = disk.path();
            path = disk.filePath(QStringLiteral("Plan.txt"));
        }
        if (place == u"missing") {
            path = dir.filePath(QStringLiteral("gone/Plan.txt"));
            hasOld = false;
        } else if (place == u"long-name") {
            // One character over the usual limit of 255, while aLongNameCanBeWritten() stays just
            // below it.
            path = dir.filePath(QString(256, u'n'));
            hasOld = false;
        } else if (place == u"folder" || place == u"no-permission") {
            if (place == u"folder")
                QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("Plan.txt")));
            hasOld = false;
        }
        // The old file has to be written before the disk or the file is made read-only below.
        if (hasOld)
            QVERIFY(WholeFile::save(path, kOld));
        if (place == u"read-only")
            QVERIFY(disk.makeReadOnly());
        if (place == u"read-only-file")
            QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup));
        // Taken after the setup, so the old file, or the folder bearing its name, is part of what
        // has to remain.
        const QStringList before = entries(folder);

        WholeFile file(path);
        bool written = false;
        // Stops at the first step that fails and commits only if each write took its full piece.
        // The object lives outside, so its error can still be read afterwards.
        const auto attempt = [&] {
            written = file.open();
            // Small pieces stay below the disk's room until near the end.
            const qsizetype piece = place == u"full-small-pieces" ? 1000 : bytes.size();
            for (qsizetype at = 0; written && at < bytes.size(); at += piece)
                written = file.write(bytes.mid(at, piece)) == qMin(piece, bytes.size() - at);
            written = written && file.commit();
        };
        if (place == u"no-permission") {
            // The owner may list and enter the folder but not create anything in it. Root is not
            // held back by permission bits, hence the call through asPlainUser().
            QVERIFY(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
            asPlainUser(attempt);
            // Write access comes back before the checks, so the temporary folder can be removed
            // even if one of them fails.
            QVERIFY(QFile::setPermissions(folder,
                                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
        } else if (place == u"read-only-file") {
            asPlainUser(attempt);
        } else {
            attempt();
        }
        QVERIFY(!written);
        QCOMPARE(file.systemError(), systemError);
        // EACCES can mean the folder or the file. reasonText() sees only the number and speaks of
        // the folder, so reason() needs its own sentence for a read-only file.
        if (place == u"read-only-file")
            QCOMPARE(file.reason(), QStringLiteral("That file is read-only."));
        else
            QCOMPARE(file.reason(), WholeFile::reasonText(systemError));
        QCOMPARE(file.errorString(), file.reason());
        if (hasOld)
            QCOMPARE(fileBytes(path), kOld);
        // Also catches a file written aside that was left behind by the failure.
        QCOMPARE(entries(folder), before);

        // The same through the one-call form.
        if (place != u"no-permission" && place != u"full-small-pieces" && place != u"read-only-file") {
            // The rows left out need asPlainUser() or a chosen piece size, which a direct call to
            // save() does not give.
            QString reason;
            QVERIFY(!WholeFile::save(path, bytes, &reason));
            QCOMPARE(reason, WholeFile::reasonText(systemError));
            QCOMPARE(entries(folder), before);
        }
    }

    // A file that may be written in a folder that takes no new file is
    // written in place, and holds exactly the new bytes.
    void aWritableFileInALockedFolderIsWrittenInPlace_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        // The old content has 19 bytes, so if the file were not cut to length, 16 of them would
        // still follow "new".
        QTest::newRow("shorter than before") << QByteArray("new");
        QTest::newRow("longer than before") << QByteArray(70000, 'y');
        // Writing nothing returns 0, which equals the size and counts as success; the file then
        // has to end up empty.
        QTest::newRow("empty") << QByteArray();
    }

    void aWritableFileInALockedFolderIsWrittenInPlace()
    {
        QFETCH(QByteArray, bytes);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Plan.txt"));
        QVERIFY(WholeFile::save(path, kOld));
        // The file stays writable but nothing can be created beside it, which is the case that
        // calls for writing in place.
        QVERIFY(QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        bool written = false;
        bool inPlace = false;
        QString reason;
        asPlainUser([&] {
            WholeFile file(path);
            written = file.open() && file.write(bytes) == bytes.size() && file.commit();
            // Copied out here because the WholeFile object is gone when the lambda returns.
            inPlace = file.writesInPlace();
            reason = file.reason();
        });
        QVERIFY(QFile::setPermissions(dir.path(),
                                      QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
        QVERIFY2(written, qPrintable(reason));
        QVERIFY(inPlace);
        QCOMPARE(fileBytes(path), bytes);
        QCOMPARE(entries(dir.path()), QStringList{QStringLiteral("Plan.txt")});
    }

    // Written in place, the new length is reserved before the earlier bytes
    // are touched: a disk without room for it says so and leaves the file
    // byte for byte as it was, and gives back what it could reserve (a
    // write that fits goes through afterwards). A write cancelled in place
    // leaves the file as it was too.
    void aFileWrittenInPlaceOnAFullDiskIsLeftAsItWas_data()
    {
        QTest::addColumn<int>("size");
        // The number of bytes per write. 0 stands for one write of everything followed by
        // cancelWriting().
        QTest::addColumn<int>("piece");
        QTest::newRow("far over the room, one write") << 200000 << 200000;
        QTest::newRow("far over the room, small pieces") << 200000 << 1000;
        // Makes 17 writes, 16 of 4096 bytes and a last one of 464.
        QTest::newRow("just over the room") << 66000 << 4096;
        QTest::newRow("cancelled") << 100 << 0;
    }

    void aFileWrittenInPlaceOnAFullDiskIsLeftAsItWas()
    {
        QFETCH(int, size);
        QFETCH(int, piece);
        SmallDisk disk(64);
        if (!disk.isMounted())
            QSKIP(disk.skipReason());
        const QString path = disk.filePath(QStringLiteral("Plan.txt"));
        QVERIFY(WholeFile::save(path, kOld));
        // Locking the folder forces the write into the file itself, where no second copy guards
        // the old bytes.
        QVERIFY(QFile::setPermissions(disk.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        const QByteArray bytes(size, 'x');
        // Both flags start at the value that fails the checks below, so a lambda that did not run
        // could not pass.
        bool written = true;
        bool inPlace = false;
        int systemError = 0;
        QString reason;
        QByteArray afterwards;
        const QByteArray fitting(20000, 'y');
        bool fittingWritten = false;
        asPlainUser([&] {
            {
                WholeFile file(path);
                written = file.open();
                inPlace = file.writesInPlace();
                for (qsizetype at = 0; written && piece > 0 && at < bytes.size(); at += piece)
                    written = file.write(bytes.mid(at, piece)) == qMin<qsizetype>(piece, bytes.size() - at);
                // The write itself succeeds, so it is the commit() after the cancel that has to
                // return false and make "written" false.
                if (piece == 0) {
                    written = file.write(bytes) == bytes.size();
                    file.cancelWriting();
                }
                written = written && file.commit();
                systemError = file.systemError();
                reason = file.reason();
            }
            // Read after the object is destroyed, so whatever its destructor does to the file is
            // covered as well.
            afterwards = fileBytes(path);
            // 20000 bytes fit only if the failed attempt gave back the room it had reserved. The
            // folder is still locked, so this write goes in place too.
            if (piece > 0)
                fittingWritten = WholeFile::save(path, fitting);
        });
        QVERIFY(QFile::setPermissions(disk.path(),
                                      QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
        QVERIFY(inPlace);
        QVERIFY(!written);
        QCOMPARE(entries(disk.path()), QStringList{QStringLiteral("Plan.txt")});
        QCOMPARE(afterwards, kOld);
        // A cancelled write has no system error to compare, and no second write was tried.
        if (piece == 0)
            return;
        QCOMPARE(systemError, ENOSPC);
        QCOMPARE(reason, WholeFile::reasonText(ENOSPC));
        QVERIFY(fittingWritten);
        QCOMPARE(fileBytes(path), fitting);
    }

    // A flush or a close that fails leaves the earlier file and says why;
    // one that fails without an error number is a failure all the same.
    void aFailedFlushOrCloseKeepsTheOldFile_data()
    {
        QTest::addColumn<bool>("inPlace");
        QTest::addColumn<QString>("failing");
        QTest::newRow("flush") << false << "flush";
        // errno is 0 in this row, yet EIO is expected below: a failure without a number is
        // reported as a disk fault and not as success.
        QTest::newRow("flush without an error number") << false << "silent flush";
        QTest::newRow("close") << false << "close";
        QTest::newRow("flush, in place") << true << "flush";
        QTest::newRow("close, in place") << true << "close";
    }

    void aFailedFlushOrCloseKeepsTheOldFile()
    {
        QFETCH(bool, inPlace);
        QFETCH(QString, failing);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Plan.txt"));
        QVERIFY(WholeFile::save(path, kOld));
        // Locking the folder selects the in-place path; the other rows write aside.
        if (inPlace)
            QVERIFY(QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        // Set only after the first save(), which needs working calls. The first argument stands in
        // for the flush and the second for the close; nullptr keeps the real call.
        WholeFile::replaceFinishingCalls(failing == u"flush"              ? &syncFails
                                             : failing == u"silent flush" ? &syncFailsSilently
                                                                          : nullptr,
                                         failing == u"close" ? &closeFails : nullptr);
        bool written = true;
        int systemError = 0;
        QString reason;
        asPlainUser([&] {
            WholeFile file(path);
            written = file.open() && file.write("new words") == 9 && file.commit();
            systemError = file.systemError();
            reason = file.reason();
        });
        // Undone before the checks, because a failing one returns at once and later tests would
        // then run with the failing calls.
        WholeFile::replaceFinishingCalls(nullptr, nullptr);
        QVERIFY(QFile::setPermissions(dir.path(),
                                      QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
        QVERIFY(!written);
        QCOMPARE(systemError, EIO);
        QCOMPARE(reason, WholeFile::reasonText(EIO));
        if (!inPlace) // in place, the earlier bytes are gone once the first write is in
            QCOMPARE(fileBytes(path), kOld);
        QCOMPARE(entries(dir.path()), QStringList{QStringLiteral("Plan.txt")});
    }

    void reasonsAreTold_data()
    {
        QTest::addColumn<int>("systemError");
        QTest::addColumn<QString>("english");
        QTest::addColumn<QString>("spanish");
        QTest::newRow("disk full") << ENOSPC << "There is no room left on the disk."
                                   << "No queda espacio en el disco.";
        // Two error numbers share a sentence here, as do EACCES and EPERM below, since the person
        // saving the file can do the same about either.
        QTest::newRow("quota") << EDQUOT << "There is no room left on the disk."
                               << "No queda espacio en el disco.";
        QTest::newRow("permission") << EACCES << "You have no permission to write in that folder."
                                    << "No tienes permiso para escribir en esa carpeta.";
        QTest::newRow("not permitted") << EPERM << "You have no permission to write in that folder."
                                       << "No tienes permiso para escribir en esa carpeta.";
        QTest::newRow("read-only") << EROFS << "That place can only be read, not written."
                                   << "Ese lugar es de solo lectura.";
        QTest::newRow("disk fault") << EIO << "The disk reported a fault while writing."
                                    << "El disco informó de un fallo al escribir.";
        // Anything else: the error's symbolic name, never a sentence in another language.
        QTest::newRow("other") << EXDEV << "The system refused the write (EXDEV)."
                               << "El sistema rechazó la escritura (EXDEV).";
    }

    void reasonsAreTold()
    {
        QFETCH(int, systemError);
        QFETCH(QString, english);
        QFETCH(QString, spanish);
        QCOMPARE(WholeFile::reasonText(systemError), english);
        // The language is switched between two calls with the same number, so the sentence has to
        // be looked up on each call and not kept from the first.
        QVERIFY(Translations::install(QLocale(QLocale::Spanish, QLocale::Spain)));
        QCOMPARE(WholeFile::reasonText(systemError), spanish);
        // The installed language holds for the whole process, and other tests compare English
        // sentences.
        QVERIFY(Translations::install(QLocale(QLocale::English)));
    }
};

// Files and translations need no screen, so a core application object is enough.
QTEST_GUILESS_MAIN(TestWholeFile)
#include "tst_wholefile.moc"
