#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// Speech models for tests: the system's English model (Debian's
// pocketsphinx-en-us) installed for another locale under a data root, with
// one of its files damaged on request.
namespace InstalledSpeechModel {

inline const QString kSystemModel = QStringLiteral("/usr/share/pocketsphinx/model/en-us/");

// Links the system model's files into <dataRoot>/SpeechModels/<locale>/;
// `damaged` (a path in that folder, "hmm/mdef") is written with `bytes`
// instead. The folder, or empty when it could not be made.
inline QString install(const QString &dataRoot, const QString &locale, const QString &damaged = {},
                       const QByteArray &bytes = {})
{
    const QString folder = dataRoot + QStringLiteral("/SpeechModels/") + locale;
    QDir().mkpath(folder + QStringLiteral("/hmm"));
    QStringList links;
    const QStringList acoustic = QDir(kSystemModel + QStringLiteral("en-us")).entryList(QDir::Files);
    for (const QString &name : acoustic)
        links << kSystemModel + QStringLiteral("en-us/") + name << QStringLiteral("hmm/") + name;
    links << kSystemModel + QStringLiteral("en-us.lm.bin") << QStringLiteral("language.lm.bin");
    links << kSystemModel + QStringLiteral("cmudict-en-us.dict") << QStringLiteral("dictionary.dict");
    for (qsizetype i = 0; i < links.size(); i += 2) {
        if (links.at(i + 1) != damaged && !QFile::link(links.at(i), folder + u'/' + links.at(i + 1)))
            return {};
    }
    if (!damaged.isEmpty()) {
        QFile file(folder + u'/' + damaged);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            return {};
    }
    return folder;
}

// Bytes no model file holds, the same on every run: what the speech library makes of them does not change.
inline QByteArray garbage(const QString &seed)
{
    QRandomGenerator random(qHash(seed));
    QByteArray bytes(5000, Qt::Uninitialized);
    for (char &byte : bytes)
        byte = char(random.bounded(256));
    return bytes;
}

// $QUILLET_HOME on a new folder for as long as it lives.
class DataRoot
{
public:
    DataRoot() : m_old(qgetenv("QUILLET_HOME")) { qputenv("QUILLET_HOME", m_dir.path().toUtf8()); }
    ~DataRoot()
    {
        if (m_old.isEmpty())
            qunsetenv("QUILLET_HOME");
        else
            qputenv("QUILLET_HOME", m_old);
    }
    DataRoot(const DataRoot &) = delete;
    DataRoot &operator=(const DataRoot &) = delete;

    QString path() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
    QByteArray m_old;
};

} // namespace InstalledSpeechModel
