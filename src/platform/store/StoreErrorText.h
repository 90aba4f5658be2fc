#pragma once

#include <QString>
#include <exception>

// The store's texts for the user (StoreError::description()), in the
// interface's language. Paths are shown as the system writes them.
namespace StoreErrorText {

// Why SQLite refused: the usual causes in words, else SQLite's own message
// (a trigger's text, a check's finding).
QString reason(const std::exception &error);

QString saveFailed(const QString &reason);
QString readOnly();
QString cannotCreateFolder(const QString &folder);
QString cannotCreate(const QString &path, int systemError);
QString cannotOpen(const QString &path, const QString &reason);
QString notAStore(const QString &path);
QString notADatabase(const QString &path);
QString newerVersion(const QString &path, const QString &storedVersion, const QString &readVersion);
QString damaged(const QString &path, const QString &reason);

// The reasons damaged() is given.
QString logShorterThanIndex(const QString &path, qint64 logBytes, qint64 recordedBytes);
QString tableMissing(const QString &table);
QString indexMissing(const QString &index);
QString checkGaveNoAnswer();
QString readFailed(const QString &records, const QString &reason);

} // namespace StoreErrorText
