#include "app/UrlHandler.h"

#include <QSignalSpy>
#include <QTest>

class TestUrlHandler : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void routes_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("toGoogle");
        QTest::newRow("app oauth") << "quillet://oauth?code=abc&state=x" << true;
        QTest::newRow("app oauth with path") << "quillet://oauth/callback?code=abc" << true;
        QTest::newRow("google reversed client id")
            << "com.googleusercontent.apps.123-abc:/oauth2redirect?code=1" << true;
        QTest::newRow("app, other host") << "quillet://settings" << false;
        QTest::newRow("app, no host") << "quillet:oauth" << false;
        QTest::newRow("app, upper-case scheme") << "QUILLET://oauth?code=1" << false;
        QTest::newRow("app, upper-case host") << "quillet://OAUTH?code=1" << false;
        QTest::newRow("web") << "https://example.com/oauth" << false;
        QTest::newRow("no scheme") << "/home/user/notes.md" << false;
        QTest::newRow("empty") << "" << false;
    }
    void routes()
    {
        QFETCH(QString, url);
        QFETCH(bool, toGoogle);
        QCOMPARE(UrlHandler::route(url) == UrlHandler::Route::GoogleSignIn, toGoogle);
        UrlHandler handler;
        QSignalSpy callbacks(&handler, &UrlHandler::googleSignInCallback);
        handler.handle(url);
        QCOMPARE(callbacks.size(), toGoogle ? 1 : 0);
    }

    void onlyUrlArgumentsAreHandled()
    {
        UrlHandler handler;
        QSignalSpy callbacks(&handler, &UrlHandler::googleSignInCallback);
        handler.handleArguments({QStringLiteral("--verbose"), QStringLiteral("quillet://oauth?code=7"),
                                 QStringLiteral("notes.md"), QStringLiteral("https://example.com")});
        QCOMPARE(callbacks.size(), 1);
        QCOMPARE(callbacks.constFirst().constFirst().toUrl(), QUrl(QStringLiteral("quillet://oauth?code=7")));
    }
};

QTEST_MAIN(TestUrlHandler)
#include "tst_urlhandler.moc"
