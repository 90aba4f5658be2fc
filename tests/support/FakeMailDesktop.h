#pragma once

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <optional>
#include <utility>

// The desktop's side of "mailto:" links for a test: XDG folders in which a
// mail application is installed (its desktop entry, declared for the links,
// and the folder's "mimeinfo.cache", as a package installs it) or not, on a
// session without a recognised desktop (no XDG_CURRENT_DESKTOP). The mail
// application is a script that records each link it is started with. GIO
// reads the XDG folders once per process, so every instance uses the same
// folders; a mail application that is not installed is one whose program is
// gone, which GIO checks on every lookup. Each instance's mail application
// records into a file of its own, so that a program an earlier instance
// started, which may end after that instance, writes nothing here. The
// environment comes back when the instance goes.
class FakeMailDesktop
{
public:
    explicit FakeMailDesktop(bool withMailApplication = true)
    {
        for (const char *name :
             {"XDG_CONFIG_HOME", "XDG_CONFIG_DIRS", "XDG_DATA_HOME", "XDG_DATA_DIRS", "XDG_CURRENT_DESKTOP"})
            m_saved.append({name, qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt});
        for (const char *folder : {"bin", "config", "etc", "data/applications", "share/applications"})
            QDir().mkpath(path(folder));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(path("config")));
        qputenv("XDG_CONFIG_DIRS", QFile::encodeName(path("etc")));
        qputenv("XDG_DATA_HOME", QFile::encodeName(path("data")));
        qputenv("XDG_DATA_DIRS", QFile::encodeName(path("share")));
        qunsetenv("XDG_CURRENT_DESKTOP");
        write("data/applications/test-mail.desktop",
              "[Desktop Entry]\nType=Application\nName=Test Mail\nExec=" + QFile::encodeName(path("bin/test-mail"))
                  + " %u\nMimeType=text/plain;x-scheme-handler/mailto;\n");
        write("data/applications/mimeinfo.cache",
              "[MIME Cache]\ntext/plain=test-mail.desktop;\nx-scheme-handler/mailto=test-mail.desktop;\n");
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

    static QString path(const char *relative) { return folder().filePath(QString::fromLatin1(relative)); }

    void setMailApplication(bool installed)
    {
        const QString program = path("bin/test-mail");
        QFile::remove(program);
        if (!installed)
            return;
        write("bin/test-mail", "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" + QFile::encodeName(m_links) + "'\n");
        QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    // Writes a file below the folder, making its folders.
    static bool write(const QString &relative, const QByteArray &content)
    {
        const QString file = folder().filePath(relative);
        QFile out(file);
        return QDir().mkpath(QFileInfo(file).path()) && out.open(QIODevice::WriteOnly)
            && out.write(content) == content.size();
    }

    // The links the mail application was started with, in order; a line it is still writing (a long link
    // goes out in several writes) is not one yet.
    QList<QUrl> links() const
    {
        QList<QUrl> links;
        QFile file(m_links);
        if (file.open(QIODevice::ReadOnly)) {
            QList<QByteArray> lines = file.readAll().split('\n');
            lines.removeLast();
            for (const QByteArray &line : std::as_const(lines)) {
                if (!line.isEmpty())
                    links.append(QUrl::fromEncoded(line, QUrl::StrictMode));
            }
        }
        return links;
    }

    // The links, once the mail application has recorded at least count of
    // them (it runs on its own once started).
    QList<QUrl> linksOnceThere(qsizetype count) const
    {
        if (!TestWaits::until([this, count] { return links().size() >= count; }))
            qWarning("The mail application did not record the links in time");
        return links();
    }

private:
    static QTemporaryDir &folder()
    {
        static QTemporaryDir dir;
        return dir;
    }

    QList<std::pair<const char *, std::optional<QByteArray>>> m_saved;
    const QString m_links = path("links-") + QString::number(nextInstance()++);

    static int &nextInstance()
    {
        static int next = 0;
        return next;
    }
};
