#pragma once

#include <QObject>
#include <QStringList>
#include <QUrl>

// URLs opened in the application. Nothing registers a URL scheme on this
// platform (the Google sign-in listens on a loopback address instead); URLs
// reach the running application as command-line arguments, also those that
// a second launch hands over. A Google OAuth redirect goes to the Google
// sign-in, which drops it when no sign-in is waiting; every other URL is
// ignored.
class UrlHandler : public QObject
{
    Q_OBJECT

public:
    enum class Route { GoogleSignIn, Ignored };

    // The start of the redirect schemes of reversed Google OAuth client ids.
    static const QString kGoogleRedirectSchemePrefix; // "com.googleusercontent.apps."
    static const QString kAppScheme;                  // "quillet"
    static const QString kOAuthHost;                  // "oauth"

    static UrlHandler &shared();
    explicit UrlHandler(QObject *parent = nullptr);

    // Exact, case-sensitive comparisons on the URL as written.
    static Route route(const QString &url);

    // Routes one URL.
    void handle(const QString &url);
    // Routes every argument that is a URL with a scheme; other arguments
    // (options, file names) are ignored.
    void handleArguments(const QStringList &arguments);

Q_SIGNALS:
    void googleSignInCallback(const QUrl &url);
};
