#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// Which application the desktop opens a MIME type with (a URL scheme is the
// type "x-scheme-handler/<scheme>"), as the desktop itself answers: GIO's
// "gio mime <type>" (GIO is what the desktop's opener uses) or, where GIO's
// tool is not installed, "xdg-mime query default <type>". Asking the desktop
// rather than reading its files ourselves means the answer is the one the
// opener acts on: the same lists, caches, installed programs and desktop
// entries count. Runs a child process and waits for it: call it off the main
// thread.
class MimeAppsLookup
{
public:
    // How long the desktop may take to answer.
    static constexpr int Timeout = 5000; // ms

    // The desktop file id of the application (such as "thunderbird.desktop"),
    // empty when the desktop names none; nothing when the desktop could not be
    // asked (no tool, or it failed or took too long).
    static std::optional<QString> handlerFor(const QString &mimeType, int timeoutMs = Timeout);

    // The desktop file id in the output of "gio mime <type>" (its first line
    // names the default application), or empty.
    static QString idFromGio(const QByteArray &output);
    // The desktop file id in the output of "xdg-mime query default <type>", or empty.
    static QString idFromXdgMime(const QByteArray &output);
};
