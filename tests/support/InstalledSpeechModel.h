#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QtEndian>
#include <cstring>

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

// pocketsphinx-testdata's continuous model (mixture weights, a text model definition) with its turtle language
// model and dictionary, installed as `install` does; the folder, or empty.
inline const QString kTestData = QStringLiteral("/usr/share/pocketsphinx/test/data/");
inline QString installContinuous(const QString &dataRoot, const QString &locale)
{
    const QString folder = dataRoot + QStringLiteral("/SpeechModels/") + locale;
    QDir().mkpath(folder + QStringLiteral("/hmm"));
    const QString acoustic = kTestData + QStringLiteral("an4_ci_cont/");
    const QStringList names = QDir(acoustic).entryList(QDir::Files);
    for (const QString &name : names) {
        if (!QFile::link(acoustic + name, folder + QStringLiteral("/hmm/") + name))
            return {};
    }
    if (!QFile::link(kTestData + QStringLiteral("turtle.lm.bin"), folder + QStringLiteral("/language.lm.bin"))
        || !QFile::link(kTestData + QStringLiteral("turtle.dic"), folder + QStringLiteral("/dictionary.dict")))
        return {};
    return folder;
}

// A DMP language model of unigrams, as the speech library reads it: its
// header, the name it was made from, the unigram count in the version's
// place, no bigrams or trigrams, a word entry per unigram and one more, the
// word strings (the last one without its NUL when `lastWordEnded` is false).
inline QByteArray dmpLanguageModel(bool lastWordEnded = true)
{
    const QList<QByteArray> words{"<s>", "</s>", "hello", "world", "one", "two"};
    QByteArray bytes;
    const auto int32 = [&bytes](qint32 value) {
        char raw[4];
        qToLittleEndian(value, raw);
        bytes.append(raw, 4);
    };
    const auto float32 = [&int32](float value) {
        qint32 raw;
        std::memcpy(&raw, &value, 4);
        int32(raw);
    };
    const QByteArray header("Darpa Trigram LM\0", 17);
    int32(qint32(header.size()));
    bytes.append(header);
    const QByteArray name("made.arpa\0", 10);
    int32(qint32(name.size()));
    bytes.append(name);
    int32(qint32(words.size()));
    int32(0); // bigrams
    int32(0); // trigrams
    for (qsizetype i = 0; i <= words.size(); ++i) {
        int32(qint32(i));
        float32(-0.7f);
        float32(-0.3f);
        int32(0);
    }
    QByteArray strings = words.join('\0');
    if (lastWordEnded)
        strings.append('\0');
    int32(qint32(strings.size()));
    bytes.append(strings);
    return bytes;
}

// The model's file (a path in its folder) made a copy of its own in place of
// the link to the installed one, to be cut or changed; its path, or empty.
inline QString ownCopy(const QString &folder, const QString &file)
{
    const QString path = folder + u'/' + file;
    const QString original = QFile::symLinkTarget(path);
    if (original.isEmpty())
        return path; // already its own
    if (!QFile::remove(path) || !QFile::copy(original, path))
        return {};
    QFile(path).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    return path;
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
