/*
 * Builds the sentences that tell a user why a store could not be opened, read or saved. Each
 * function looks its text up by id through qtTrId() at the time of the call and fills in the
 * details, keeping no state. An exception first goes through reason(), whose short text can then
 * be set into a fuller sentence such as that of saveFailed() or damaged().
 */
#include "StoreErrorText.h"

#include "platform/WholeFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QLocale>
#include <SQLiteCpp/Exception.h>
#include <algorithm>
#include <limits>
#include <sqlite3.h>

namespace StoreErrorText {

namespace {

QString shown(const QString &path)
{
    // For display only: on Windows "/" becomes "\", elsewhere the path stays as it is.
    return QDir::toNativeSeparators(path);
}

} // namespace

QString reason(const std::exception &error)
{
    // The pointer cast yields null for an exception of another type, which then takes -1 to the
    // default case and shows its own what() text, untranslated. An extended code such as 266
    // (SQLITE_IOERR_READ) is masked to 10, SQLITE_IOERR.
    const auto *sqlite = dynamic_cast<const SQLite::Exception *>(&error);
    // The primary result code is the low byte of an extended one.
    switch (sqlite ? sqlite->getErrorCode() & 0xff : -1) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return qtTrId("store.reason.busy");
    case SQLITE_FULL: return qtTrId("store.reason.diskFull");
    case SQLITE_READONLY: return qtTrId("store.reason.readOnly");
    case SQLITE_PERM:
    case SQLITE_AUTH: return qtTrId("store.reason.noPermission");
    case SQLITE_IOERR: return qtTrId("store.reason.io");
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB: return qtTrId("store.reason.malformed");
    case SQLITE_NOMEM: return qtTrId("store.reason.noMemory");
    case SQLITE_CANTOPEN: return qtTrId("store.reason.cannotOpen");
    default: return QString::fromUtf8(error.what());
    }
}

QString saveFailed(const QString &reason)
{
    return qtTrId("store.error.saveFailed").arg(reason);
}

QString readOnly()
{
    return qtTrId("store.error.readOnly");
}

QString cannotCreateFolder(const QString &folder)
{
    return qtTrId("store.error.folder").arg(shown(folder));
}

QString cannotCreate(const QString &path, int systemError)
{
    // Both values go into one arg() call, since with chained calls a "%1" or "%2" inside the path
    // would itself be replaced.
    return qtTrId("store.error.create").arg(shown(path), WholeFile::reasonText(systemError));
}

QString cannotOpen(const QString &path, const QString &reason)
{
    return qtTrId("store.error.open").arg(shown(path), reason);
}

QString notAStore(const QString &path)
{
    return qtTrId("store.error.notAStore").arg(shown(path));
}

QString notADatabase(const QString &path)
{
    return qtTrId("store.error.notADatabase").arg(shown(path));
}

QString newerVersion(const QString &path, const QString &storedVersion, const QString &readVersion)
{
    return qtTrId("store.error.newerVersion").arg(shown(path), storedVersion, readVersion);
}

QString damaged(const QString &path, const QString &reason)
{
    return qtTrId("store.error.damaged").arg(shown(path), reason);
}

QString logShorterThanIndex(const QString &path, qint64 logBytes, qint64 recordedBytes)
{
    // The count that selects the plural form is an int, so a larger size is capped: 3221225472
    // bytes become 2147483647 instead of wrapping to a negative number. The recorded size is
    // passed as text and needs no cap.
    return qtTrId("store.damage.shortLog", int(std::min<qint64>(logBytes, std::numeric_limits<int>::max())))
        .arg(shown(path), QLocale().toString(recordedBytes));
}

QString tableMissing(const QString &table)
{
    return qtTrId("store.damage.table").arg(table);
}

QString indexMissing(const QString &index)
{
    return qtTrId("store.damage.index").arg(index);
}

QString checkGaveNoAnswer()
{
    return qtTrId("store.damage.noAnswer");
}

QString readFailed(const QString &records, const QString &reason)
{
    return qtTrId("store.damage.readFailed").arg(records, reason);
}

} // namespace StoreErrorText
