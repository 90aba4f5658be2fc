#pragma once

#include <QObject>
#include <QUrl>
#include <functional>

// Opens a "mailto:" link in the user's mail application through the desktop's
// opener, xdg-open, and tells whether a mail application took it. That is so
// only when the desktop, asked through MimeAppsLookup, names an application
// for "x-scheme-handler/mailto" (without one, xdg-open hands the link to a web
// browser) and the opener succeeds: it exits with 0, or is still running
// LaunchGrace later (an opener may run the application in the foreground).
// The lookup runs on a worker thread and the opener is not waited for, so the
// main thread never blocks. An opener still running belongs to this object.
class MailtoLauncher : public QObject
{
    Q_OBJECT

public:
    static constexpr int LaunchGrace = 3000; // ms

    explicit MailtoLauncher(QObject *parent = nullptr);
    ~MailtoLauncher() override;

    // done(true) once a mail application took the link. done runs once on the
    // main thread, never before open() has returned, unless context is gone by then.
    void open(const QUrl &link, QObject *context, std::function<void(bool opened)> done);

private:
    void launch(const QUrl &link, const std::function<void(bool)> &finish);
};
