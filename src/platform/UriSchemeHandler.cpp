/*
 * Finds one application through GIO, launches it with the encoded URI and reports the outcome in a
 * Launch. open() does this synchronously, and openInBackground() runs the same steps on a pool
 * thread. What GIO hands over is kept in owning pointers, so returning releases it.
 */
#include "UriSchemeHandler.h"

#include <QFile>
#include <QLoggingCategory>
#include <QtConcurrent/QtConcurrentRun>
#include <gio/gio.h>
#include <memory>

Q_LOGGING_CATEGORY(lcUriHandler, "quillet.desktop")

namespace {

// unique_ptr does not call its deleter for null, so a lookup that finds nothing needs no extra
// check.
struct GObjectRelease
{
    void operator()(gpointer object) const { g_object_unref(object); }
};
using OwnedAppInfo = std::unique_ptr<GAppInfo, GObjectRelease>;

struct GErrorRelease
{
    void operator()(GError *error) const { g_error_free(error); }
};
using OwnedError = std::unique_ptr<GError, GErrorRelease>;

// The desktop's application for the file's type, read from its content.
GAppInfo *applicationForFile(const QString &path)
{
    GFile *file = g_file_new_for_path(QFile::encodeName(path).constData());
    // No error is asked for, so a file that cannot be read also gives null and is reported as
    // having no application.
    GAppInfo *application = g_file_query_default_handler(file, nullptr, nullptr);
    g_object_unref(file);
    return application;
}

} // namespace

UriSchemeHandler::Launch UriSchemeHandler::open(const QUrl &uri)
{
    Launch launch;
    const QByteArray scheme = uri.scheme().toUtf8();
    if (!uri.isValid() || scheme.isEmpty()) {
        launch.error = QStringLiteral("not an address");
        return launch;
    }
    const OwnedAppInfo application(uri.isLocalFile() ? applicationForFile(uri.toLocalFile())
                                                     : g_app_info_get_default_for_uri_scheme(scheme.constData()));
    if (!application) {
        launch.error = uri.isLocalFile()
            ? QStringLiteral("no application is set up for files of this type")
            : QStringLiteral("no application is set up for %1 addresses").arg(uri.scheme());
        qCInfo(lcUriHandler).noquote() << launch.error;
        return launch;
    }
    // GIO may have no id for an application; handler then stays empty although the launch goes on.
    if (const char *id = g_app_info_get_id(application.get()))
        launch.handler = QString::fromUtf8(id);
    // Has to outlive the launch, because the list node below only points into it. That node is on
    // the stack and must not be given to g_list_free().
    const QByteArray encoded = uri.toEncoded();
    GList uris{};
    uris.data = const_cast<char *>(encoded.constData());
    GError *failure = nullptr;
    launch.started = g_app_info_launch_uris(application.get(), &uris, nullptr, &failure);
    // Takes ownership only after the call has filled failure in; it is null on success.
    const OwnedError error(failure);
    if (!launch.started) {
        launch.error = error ? QString::fromUtf8(error->message) : QStringLiteral("it could not be started");
        qCInfo(lcUriHandler).noquote() << launch.handler << "could not be started:" << launch.error;
    }
    return launch;
}

QFuture<UriSchemeHandler::Launch> UriSchemeHandler::openInBackground(const QUrl &uri)
{
    // Captures uri by value, since the task may run after the caller's own is gone.
    return QtConcurrent::run([uri] { return open(uri); });
}
