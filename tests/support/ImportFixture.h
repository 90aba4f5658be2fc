#pragma once

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>

// A folder to import, made fresh in a temporary directory:
//   a.md, b.TXT             notes "a" and "b"
//   c.pdf, README           skipped: not .md or .txt
//   .hidden.md              skipped: hidden
//   bad.md                  skipped: not valid UTF-8
//   pipe.md                 skipped: a named pipe, not a regular file
//   Sub/d.md                folder "Sub" with note "d"
//   Sub/loop -> ..          skipped: a linked directory (a loop)
class ImportFixture
{
public:
    ImportFixture()
    {
        write(QStringLiteral("a.md"), "# Alpha\n\nFirst note.");
        write(QStringLiteral("b.TXT"), "Beta text");
        write(QStringLiteral("c.pdf"), "%PDF-1.4");
        write(QStringLiteral(".hidden.md"), "hidden");
        write(QStringLiteral("README"), "read me");
        write(QStringLiteral("bad.md"), QByteArray("caf\xe9 \xff\xfe", 7));
        QDir(path()).mkdir(QStringLiteral("Sub"));
        write(QStringLiteral("Sub/d.md"), "Delta");
        QVERIFY(QFile::link(QStringLiteral(".."), m_dir.filePath(QStringLiteral("Sub/loop"))));
        QCOMPARE(::mkfifo(QFile::encodeName(m_dir.filePath(QStringLiteral("pipe.md"))).constData(), 0600), 0);
    }

    QString path() const { return m_dir.path(); }

    void write(const QString &name, const QByteArray &bytes)
    {
        QFile file(m_dir.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

private:
    QTemporaryDir m_dir;
};
