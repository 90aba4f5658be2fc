#pragma once

#include <QByteArray>
#include <QDirIterator>
#include <QFile>
#include <QList>
#include <QString>
#include <algorithm>

// Whether a text stands readable in any file under a data root: the store,
// its write-ahead log, the saved figures, the preferences. A text counts in
// the forms a file may hold it: UTF-8, folded to lower case, UTF-16.
namespace PlainTextOnDisk {

// Every byte of every file under root, hidden ones included.
inline QByteArray allBytes(const QString &root)
{
    QByteArray all;
    QDirIterator files(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        if (file.open(QIODevice::ReadOnly))
            all += file.readAll();
    }
    return all;
}

inline QList<QByteArray> storedForms(const QString &text)
{
    return {text.toUtf8(), text.toLower().toUtf8(),
            QByteArray(reinterpret_cast<const char *>(text.utf16()), text.size() * qsizetype(sizeof(char16_t)))};
}

inline bool holds(const QByteArray &bytes, const QString &text)
{
    const QList<QByteArray> forms = storedForms(text);
    return std::any_of(forms.cbegin(), forms.cend(), [&](const QByteArray &form) { return bytes.contains(form); });
}

// Whether any file under root holds text.
inline bool anyFileHolds(const QString &root, const QString &text)
{
    return holds(allBytes(root), text);
}

} // namespace PlainTextOnDisk
