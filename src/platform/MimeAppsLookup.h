#pragma once

#include <QString>
#include <QStringList>

// Which installed application the desktop opens a MIME type with (a URL scheme
// is the type "x-scheme-handler/<scheme>"), by the freedesktop.org rules for
// MIME applications: first the [Default Applications] of the "mimeapps.list"
// files (each folder's "<desktop>-mimeapps.list" before its "mimeapps.list";
// the configuration folders, then the "applications" folders of the data
// folders, which may also hold the older "defaults.list"), then their [Added
// Associations] in the same order, then the "MimeType" keys of the installed
// desktop entries. An application counts only when its desktop entry is
// installed: the first file of its id in the data folders, not hidden, its
// TryExec program found. [Removed Associations] take an application off the
// associations of the lower files and off the MimeType keys. Reads files:
// call it off the main thread.
class MimeAppsLookup
{
public:
    struct Folders
    {
        QStringList config; // the most important first
        QStringList data;
        QStringList desktops; // lower-case, from XDG_CURRENT_DESKTOP

        // The XDG folders and desktop names of this session.
        static Folders fromEnvironment();
    };

    // The desktop file id of the application (such as "thunderbird.desktop"), or empty.
    static QString handlerFor(const QString &mimeType, const Folders &folders);
};
