#pragma once

#include <QFuture>
#include <QString>
#include <QUrl>

// Opens a URI with the application the desktop names for its scheme (the type
// "x-scheme-handler/<scheme>"), through GIO: the default application is looked
// up and started as one GAppInfo, so the application named is the one that
// runs, on any session, a recognised desktop or a plain window manager. GIO
// reads the same lists as the desktop's own settings (the user's and the
// system's mimeapps.list with their defaults, added and removed associations,
// the desktop entries and their caches), and starts the entry's own command
// line, so no opener program (xdg-open) is needed. Nothing else takes the URI:
// without a named application it is not handed to a browser or a file manager.
// A local file's URI goes to the application named for the file's type (a
// PDF's viewer), as the desktop's file manager would choose it.
class UriSchemeHandler
{
public:
    struct Launch
    {
        QString handler;      // the desktop file id of the named application, empty when there is none
        bool started = false; // its process was started (or it was activated on the session bus)
        QString error;        // why it did not start, in GIO's words (for the log)
    };

    // Looks up and starts; reads desktop files and starts a process: call it
    // off the main thread. The started application is not waited for.
    static Launch open(const QUrl &uri);
    // open() on the global thread pool.
    static QFuture<Launch> openInBackground(const QUrl &uri);
};
