#pragma once

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>
#include <optional>
#include <utility>

// The desktop's side of "mailto:" links for a test, in a temporary folder: an
// "xdg-open" on PATH that records each link it is given and then exits with a
// chosen code or keeps running, beside the desktop's own "gio" (the real one,
// which the application asks for the mail application), and empty XDG folders
// in which a mail application is installed or not, as a package installs it
// (its desktop entry and the folder's "mimeinfo.cache"). Nothing else is on
// PATH. The environment comes back when it goes.
class FakeMailDesktop
{
public:
    enum class Opener {
        Succeeds,     // exits 0
        Fails,        // exits with exitCode
        KeepsRunning, // runs the mail application in the foreground
        Missing,      // no xdg-open at all
    };

    explicit FakeMailDesktop(bool withMailApplication = true)
    {
        for (const char *name :
             {"PATH", "XDG_CONFIG_HOME", "XDG_CONFIG_DIRS", "XDG_DATA_HOME", "XDG_DATA_DIRS", "XDG_CURRENT_DESKTOP"})
            m_saved.append({name, qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt});
        for (const char *folder : {"bin", "config", "etc", "data/applications", "share/applications"})
            QDir().mkpath(path(folder));
        const QString gio = QStandardPaths::findExecutable(QStringLiteral("gio"));
        if (!gio.isEmpty())
            QFile::link(gio, path("bin/gio"));
        qputenv("PATH", QFile::encodeName(path("bin")));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(path("config")));
        qputenv("XDG_CONFIG_DIRS", QFile::encodeName(path("etc")));
        qputenv("XDG_DATA_HOME", QFile::encodeName(path("data")));
        qputenv("XDG_DATA_DIRS", QFile::encodeName(path("share")));
        qputenv("XDG_CURRENT_DESKTOP", "Test");
        setOpener(Opener::Succeeds);
        setMailApplication(withMailApplication);
    }

    ~FakeMailDesktop()
    {
        for (const auto &[name, value] : std::as_const(m_saved)) {
            if (value)
                qputenv(name, *value);
            else
                qunsetenv(name);
        }
    }

    QString path(const char *relative) const { return m_dir.filePath(QString::fromLatin1(relative)); }

    void setOpener(Opener opener, int exitCode = 3)
    {
        const QString script = path("bin/xdg-open");
        QFile::remove(script);
        if (opener == Opener::Missing)
            return;
        const QByteArray end = opener == Opener::KeepsRunning ? QByteArray("exec sleep 30")
            : opener == Opener::Succeeds                      ? QByteArray("exit 0")
                                                              : "exit " + QByteArray::number(exitCode);
        QFile file(script);
        if (file.open(QIODevice::WriteOnly)) {
            file.write("#!/bin/sh\nPATH=/usr/bin:/bin\nprintf '%s\\n' \"$1\" >> '" + QFile::encodeName(path("links"))
                       + "'\n" + end + "\n");
            file.close();
            file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
    }

    // A mail application installed in the user's data folder, declared for "mailto:" links.
    void setMailApplication(bool installed)
    {
        const QString entry = path("data/applications/test-mail.desktop");
        const QString cache = path("data/applications/mimeinfo.cache");
        QFile::remove(entry);
        QFile::remove(cache);
        if (!installed)
            return;
        write("data/applications/test-mail.desktop",
              "[Desktop Entry]\nType=Application\nName=Test Mail\nExec=/bin/sh -c true %u\n"
              "MimeType=text/plain;x-scheme-handler/mailto;\n");
        write("data/applications/mimeinfo.cache",
              "[MIME Cache]\ntext/plain=test-mail.desktop;\nx-scheme-handler/mailto=test-mail.desktop;\n");
    }

    // Writes a file below the folder, making its folders.
    bool write(const QString &relative, const QByteArray &content) const
    {
        const QString file = m_dir.filePath(relative);
        QFile out(file);
        return QDir().mkpath(QFileInfo(file).path()) && out.open(QIODevice::WriteOnly)
            && out.write(content) == content.size();
    }

    // The links xdg-open was given, in order.
    QList<QUrl> links() const
    {
        QList<QUrl> links;
        QFile file(path("links"));
        if (file.open(QIODevice::ReadOnly)) {
            const QList<QByteArray> lines = file.readAll().split('\n');
            for (const QByteArray &line : lines) {
                if (!line.isEmpty())
                    links.append(QUrl::fromEncoded(line, QUrl::StrictMode));
            }
        }
        return links;
    }

private:
    QTemporaryDir m_dir;
    QList<std::pair<const char *, std::optional<QByteArray>>> m_saved;
};
