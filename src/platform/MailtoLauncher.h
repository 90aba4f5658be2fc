#pragma once

#include <QObject>
#include <QUrl>
#include <functional>

// Opens a "mailto:" link in the mail application the desktop names for such
// links, and tells whether one took it: the lookup and the start are one step
// of UriSchemeHandler, on a worker thread, so the main thread never blocks and
// the application started is the one named. Without a named mail application
// nothing opens (the link never goes to a web browser instead).
class MailtoLauncher : public QObject
{
    Q_OBJECT

public:
    explicit MailtoLauncher(QObject *parent = nullptr);

    // done(true) once the mail application was started with the link. done runs
    // once on the main thread, never before open() has returned, unless context
    // is gone by then.
    void open(const QUrl &link, QObject *context, std::function<void(bool opened)> done);
};
