#pragma once

#include <QLatin1StringView>
#include <QString>

// The backup layer's texts for the user, in the interface's language. Each
// names where the fault was found: the record (by its position in the file)
// and the key, or the offset of broken JSON.
namespace BackupError {

QString incompatibleVersion(qint64 version);
QString tooLarge();
QString unreadableFile(const QString &reason);
QString badJson(const QString &reason, qint64 offset);
QString stagingFailed(const QString &reason);
// The store refused the restored library; it was rolled back.
QString refusedByStore(const QString &reason);
// What was typed could not be saved, so the restore did not begin.
QString typingNotSaved(const QString &reason);
QString invalidValue(const QString &place, QLatin1StringView key, const QString &why);
QString notAnObject(const QString &place);

QString documentPlace();
QString folderPlace(int position);
QString notePlace(int position);
QString childPlace(const QString &notePlace, QLatin1StringView list, int position);
QString settingsPlace();

QString missing();
QString wrongType();
QString notAnInteger();
QString badDate();
QString badIdentifier();
QString badBase64();
QString unsafePath();
QString unsafeFolder(const QString &folder);

} // namespace BackupError
