/*
 * Builds the user's backup messages by looking up a translation id at each call, so the text
 * follows the translators installed at that moment. The place and reason functions return
 * fragments that fit the place and why parameters of the sentence builders, as notePlace() fits
 * childPlace(). An id without a translation comes back as the id itself.
 */
#include "BackupError.h"

#include <QCoreApplication>

namespace BackupError {

QString incompatibleVersion(qint64 version)
{
    return qtTrId("backup.error.newerVersion").arg(version);
}

QString tooLarge()
{
    return qtTrId("backup.error.tooLarge");
}

QString unreadableFile(const QString &reason)
{
    return qtTrId("backup.error.unreadable").arg(reason);
}

QString badJson(const QString &reason, qint64 offset)
{
    // Each arg() fills the lowest-numbered marker left, so offset goes in before reason. With the
    // free text last, a percent sign in it is never read as a marker.
    return qtTrId("backup.error.badJson").arg(offset).arg(reason);
}

QString stagingFailed(const QString &reason)
{
    return qtTrId("backup.error.staging").arg(reason);
}

QString refusedByStore(const QString &reason)
{
    return qtTrId("backup.error.refusedByStore").arg(reason);
}

QString typingNotSaved(const QString &reason)
{
    return qtTrId("backup.error.typingNotSaved").arg(reason);
}

QString invalidValue(const QString &place, QLatin1StringView key, const QString &why)
{
    // One call fills all three markers in a single pass, so a "%1" inside place or why stays plain
    // text.
    return qtTrId("backup.error.invalidValue").arg(place, key, why);
}

QString notAnObject(const QString &place)
{
    return qtTrId("backup.error.notAnObject").arg(place);
}

QString documentPlace()
{
    return qtTrId("backup.place.document");
}

QString folderPlace(int position)
{
    return qtTrId("backup.place.folder").arg(position);
}

QString notePlace(int position)
{
    return qtTrId("backup.place.note").arg(position);
}

QString childPlace(const QString &notePlace, QLatin1StringView list, int position)
{
    return qtTrId("backup.place.child").arg(notePlace, list).arg(position);
}

QString settingsPlace()
{
    return qtTrId("backup.place.settings");
}

QString missing()
{
    return qtTrId("backup.why.missing");
}

QString wrongType()
{
    return qtTrId("backup.why.wrongType");
}

QString notAnInteger()
{
    return qtTrId("backup.why.notAnInteger");
}

QString badDate()
{
    return qtTrId("backup.why.badDate");
}

QString badIdentifier()
{
    return qtTrId("backup.why.badIdentifier");
}

QString badBase64()
{
    return qtTrId("backup.why.badBase64");
}

QString unsafePath()
{
    return qtTrId("backup.why.unsafePath");
}

QString unsafeFolder(const QString &folder)
{
    return qtTrId("backup.why.unsafeFolder").arg(folder);
}

} // namespace BackupError
