/*
 * Picks Google sign-in redirects out of the strings it is given and passes them on by signal.
 * handleArguments() leaves out options and sends the rest to handle(), which emits only for what
 * route() accepts. route() uses QUrl just to check validity; scheme and host are cut from the raw
 * string.
 */
#include "UrlHandler.h"

const QString UrlHandler::kGoogleRedirectSchemePrefix = QStringLiteral("com.googleusercontent.apps.");
const QString UrlHandler::kAppScheme = QStringLiteral("quillet");
const QString UrlHandler::kOAuthHost = QStringLiteral("oauth");

namespace {

// The scheme as written: QUrl lower-cases it, and the comparison is exact.
QString schemeOf(const QString &url)
{
    const qsizetype colon = url.indexOf(u':');
    // No colon, or one at the very start, means no scheme.
    return colon > 0 ? url.left(colon) : QString();
}

// The host as written, between "//" and the next "/", "?", "#" or ":".
QString hostOf(const QString &url, const QString &scheme)
{
    const QString rest = url.mid(scheme.size() + 1);
    if (!rest.startsWith(u"//"))
        return {};
    qsizetype end = 2;
    while (end < rest.size() && !QStringView(u"/?#:").contains(rest.at(end)))
        ++end;
    return rest.mid(2, end - 2);
}

} // namespace

UrlHandler &UrlHandler::shared()
{
    static UrlHandler instance;
    return instance;
}

UrlHandler::UrlHandler(QObject *parent) : QObject(parent) {}

UrlHandler::Route UrlHandler::route(const QString &url)
{
    const QUrl parsed(url, QUrl::StrictMode);
    const QString scheme = schemeOf(url);
    if (!parsed.isValid() || scheme.isEmpty())
        return Route::Ignored;
    // Only the start is compared, as the remainder differs with the client id; the host plays no
    // part.
    if (scheme.startsWith(kGoogleRedirectSchemePrefix))
        return Route::GoogleSignIn;
    if (scheme == kAppScheme && hostOf(url, scheme) == kOAuthHost)
        return Route::GoogleSignIn;
    return Route::Ignored;
}

void UrlHandler::handle(const QString &url)
{
    if (route(url) == Route::GoogleSignIn)
        Q_EMIT googleSignInCallback(QUrl(url));
}

void UrlHandler::handleArguments(const QStringList &arguments)
{
    for (const QString &argument : arguments) {
        if (!argument.startsWith(u'-'))
            handle(argument);
    }
}
