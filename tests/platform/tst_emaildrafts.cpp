// E-mail drafts as the application opens them: through the desktop portal's
// Email interface (a fake on the test's private bus, answering as the portal
// does) and through "mailto:" links started in the mail application the
// desktop names (XDG folders in which a fake one is installed or not). Which
// application a link starts is tried in a child process per case, the test
// program itself, since GIO reads the XDG folders once per process.
#include "FakeEmailPortal.h"
#include "FakeMailDesktop.h"
#include "platform/ComposeEmailService.h"
#include "platform/EmailDraftService.h"
#include "platform/MailtoLauncher.h"
#include "platform/UriSchemeHandler.h"

#include <QCoreApplication>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>
#include <optional>

Q_DECLARE_METATYPE(EmailDraftService::Result)

namespace {

// The result of one draft, once it has come.
struct Outcome
{
    std::optional<EmailDraftService::Result> result;
    int calls = 0;

    std::function<void(EmailDraftService::Result)> receiver()
    {
        return [this](EmailDraftService::Result value) {
            result = value;
            ++calls;
        };
    }
};

// The Response signals that reach a connection on one path, from whoever sends them.
class ResponseWatch : public QObject
{
    Q_OBJECT

public:
    ResponseWatch(QDBusConnection bus, const QString &path)
    {
        bus.connect(QString(), path, QStringLiteral("org.freedesktop.portal.Request"), QStringLiteral("Response"), this,
                    SLOT(onResponse(uint, QVariantMap)));
    }
    int count = 0;

private Q_SLOTS:
    void onResponse(uint, const QVariantMap &) { ++count; }
};

const QUrl kLink(QStringLiteral("mailto:ana@example.com?subject=Minutes&body=Hello"));

} // namespace

class TestEmailDrafts : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_files;

    EmailDraft draftWithFile()
    {
        const QString path = m_files.filePath(QStringLiteral("minutes.txt"));
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write("the minutes");
        return {{QStringLiteral("ana@example.com")}, QStringLiteral("Minutes"), QStringLiteral("Hello"), {path}, kLink};
    }

    static void checkDraft(const FakeEmailPortal::Draft &draft)
    {
        QCOMPARE(draft.addresses, QStringList{QStringLiteral("ana@example.com")});
        QCOMPARE(draft.subject, QStringLiteral("Minutes"));
        QCOMPARE(draft.body, QStringLiteral("Hello"));
        QCOMPARE(draft.files, QList<QByteArray>{"the minutes"});
        QVERIFY(!draft.handleToken.isEmpty());
    }

private Q_SLOTS:
    // The portal's answer decides, not its reply to the call (that only hands out the request).
    // Once the portal has the call, only its answer "failed" brings the link: a draft it may still
    // show is never opened a second time.
    void thePortalsAnswerDecides_data()
    {
        QTest::addColumn<bool>("portalThere");
        QTest::addColumn<int>("response"); // -1: never answers
        QTest::addColumn<int>("delay");    // ms before the portal answers
        QTest::addColumn<bool>("ignoresToken");
        QTest::addColumn<bool>("spoofed");
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<EmailDraftService::Result>("expected");
        QTest::addColumn<int>("links");
        using R = EmailDraftService::Result;
        QTest::newRow("shown") << true << 0 << 0 << false << false << QString() << R::Opened << 0;
        QTest::newRow("cancelled by the user") << true << 1 << 0 << false << false << QString() << R::Cancelled << 0;
        QTest::newRow("failed: the mail link") << true << 2 << 0 << false << false << QString() << R::LinkOpened << 1;
        QTest::newRow("other code: the mail link")
            << true << 7 << 0 << false << false << QString() << R::LinkOpened << 1;
        // The user takes longer than the portal's 2 s to say it is there, in the portal's chooser.
        QTest::newRow("shown after a while") << true << 0 << 2500 << false << false << QString() << R::Opened << 0;
        QTest::newRow("failed after a while: the mail link")
            << true << 2 << 2500 << false << false << QString() << R::LinkOpened << 1;
        QTest::newRow("no answer in time: unconfirmed, nothing more opens")
            << true << -1 << 0 << false << false << QString() << R::Unconfirmed << 0;
        QTest::newRow("answer after the time: unconfirmed, nothing more opens")
            << true << 0 << 4500 << false << false << QString() << R::Unconfirmed << 0;
        // An old portal that does not take the token: its own path is listened on once it is known.
        QTest::newRow("answer on another path, later: shown")
            << true << 0 << 1000 << true << false << QString() << R::Opened << 0;
        QTest::newRow("answer on another path, before its reply: unconfirmed, no link")
            << true << 0 << 0 << true << false << QString() << R::Unconfirmed << 0;
        QTest::newRow("the call refused: the mail link")
            << true << -1 << 0 << false << false << QStringLiteral("org.freedesktop.portal.Error.NotAllowed")
            << R::LinkOpened << 1;
        QTest::newRow("no portal: the mail link")
            << false << 0 << 0 << false << false << QString() << R::LinkOpened << 1;
        // Someone who is not the portal says "shown": not believed.
        QTest::newRow("answer from another program")
            << true << -1 << 0 << false << true << QString() << R::Unconfirmed << 0;
    }

    void thePortalsAnswerDecides()
    {
        QFETCH(bool, portalThere);
        QFETCH(int, response);
        QFETCH(int, delay);
        QFETCH(bool, ignoresToken);
        QFETCH(bool, spoofed);
        QFETCH(QString, refusal);
        QFETCH(EmailDraftService::Result, expected);
        QFETCH(int, links);
        FakeMailDesktop desktop;
        FakeEmailPortal portal;
        portal.response = response < 0 ? std::nullopt : std::optional<uint>(uint(response));
        portal.responseDelayMs = delay;
        portal.ignoresHandleToken = ignoresToken;
        portal.refusal = refusal;
        if (portalThere)
            QVERIFY(portal.start());
        EmailDraftService service(QDBusConnection::sessionBus());
        constexpr int answerTimeout = 3500; // ms after the portal took the call
        service.portal().setAnswerTimeout(answerTimeout);
        QSignalSpy ended(&service, &EmailDraftService::draftEnded);

        Outcome outcome;
        service.open(draftWithFile(), this, outcome.receiver());
        QCOMPARE(outcome.calls, 0);
        if (spoofed) {
            QTRY_COMPARE(portal.drafts.size(), 1);
            FakeEmailPortal::sendResponse(QDBusConnection::sessionBus(), portal.drafts.first().path, 0);
        }
        QTRY_VERIFY_WITH_TIMEOUT(outcome.result, ComposeEmailService::ReplyTimeout + answerTimeout + 5000);
        QCOMPARE(*outcome.result, expected);
        QCOMPARE(ended.size(), 1);
        QCOMPARE(ended.first().first().value<EmailDraftService::Result>(), expected);
        // A link is reported once the mail application was started with it.
        QCOMPARE(desktop.linksOnceThere(links), QList<QUrl>(links, kLink));
        QCOMPARE(portal.drafts.size(), portalThere ? 1 : 0);
        if (portalThere)
            checkDraft(portal.drafts.first());
        if (delay > answerTimeout) {
            // A late answer, after the draft was given up, changes nothing.
            ResponseWatch watch(QDBusConnection::sessionBus(), portal.drafts.first().path);
            QSignalSpy responded(&portal, &FakeEmailPortal::responded);
            QVERIFY(TestWaits::another(responded));
            QTRY_COMPARE(watch.count, 1);
            QCOMPARE(outcome.calls, 1);
            QCOMPARE(ended.size(), 1);
            QCOMPARE(desktop.links().size(), links);
        }
    }

    // A portal that leaves the bus with the draft, before or after its reply, ends the wait at once:
    // the draft is not confirmed, and no link makes a second one.
    void aPortalThatLeavesEndsTheWait_data()
    {
        QTest::addColumn<bool>("hangs");
        QTest::newRow("after taking the call") << false;
        QTest::newRow("before its reply") << true;
    }

    void aPortalThatLeavesEndsTheWait()
    {
        QFETCH(bool, hangs);
        FakeMailDesktop desktop;
        FakeEmailPortal portal;
        portal.response = std::nullopt;
        portal.hangs = hangs;
        QVERIFY(portal.start());
        EmailDraftService service(QDBusConnection::sessionBus());
        QSignalSpy ended(&service, &EmailDraftService::draftEnded);
        Outcome outcome;
        service.open(draftWithFile(), this, outcome.receiver());
        QTRY_COMPARE(portal.drafts.size(), 1);
        portal.leaveBus();
        // Far less than the answer timeout of ten minutes.
        QVERIFY(TestWaits::another(ended));
        QCOMPARE(outcome.result, std::optional(EmailDraftService::Result::Unconfirmed));
        QVERIFY(desktop.links().isEmpty());
    }

    // A portal still starting up when its 2 s are over never gets the draft: the link is the one draft.
    void aPortalStillStartingNeverGetsTheDraft()
    {
        FakeMailDesktop desktop;
        FakeEmailPortal portal;
        portal.versionDelayMs = -1;
        QVERIFY(portal.start());
        EmailDraftService service(QDBusConnection::sessionBus());
        service.portal().setReplyTimeout(300);
        QSignalSpy ended(&service, &EmailDraftService::draftEnded);
        Outcome outcome;
        service.open(draftWithFile(), this, outcome.receiver());
        QVERIFY(TestWaits::another(ended));
        QCOMPARE(outcome.result, std::optional(EmailDraftService::Result::LinkOpened));
        QCOMPARE(portal.versionQuestions, 1);
        QVERIFY(portal.drafts.isEmpty());
        QCOMPARE(desktop.linksOnceThere(1), QList<QUrl>{kLink});
    }

    // A portal without the Email interface is no portal for drafts.
    void aPortalWithoutEmailGetsNoDraft()
    {
        FakeMailDesktop desktop;
        FakeEmailPortal portal;
        portal.hasEmail = false;
        QVERIFY(portal.start());
        EmailDraftService service(QDBusConnection::sessionBus());
        Outcome outcome;
        service.open(draftWithFile(), this, outcome.receiver());
        QTRY_VERIFY_WITH_TIMEOUT(outcome.result, ComposeEmailService::ReplyTimeout + 5000);
        QCOMPARE(*outcome.result, EmailDraftService::Result::LinkOpened);
        QVERIFY(portal.drafts.isEmpty());
        QCOMPARE(desktop.linksOnceThere(1), QList<QUrl>{kLink});
    }

    // Waiting until the draft is handed over: the portal taking it is enough, and the draft goes on to
    // its outcome without the asker (a "failed" brings the link even then).
    void handedOverOnceThePortalHasIt()
    {
        FakeMailDesktop desktop;
        FakeEmailPortal portal;
        portal.response = std::nullopt;
        QVERIFY(portal.start());
        EmailDraftService service(QDBusConnection::sessionBus());
        QSignalSpy ended(&service, &EmailDraftService::draftEnded);
        Outcome outcome;
        service.open(draftWithFile(), this, outcome.receiver(), EmailDraftService::Wait::UntilHandedOver);
        QTRY_VERIFY_WITH_TIMEOUT(outcome.result, ComposeEmailService::ReplyTimeout + 5000);
        QCOMPARE(*outcome.result, EmailDraftService::Result::HandedOver);
        QVERIFY(ended.isEmpty());
        portal.respond(2);
        QVERIFY(TestWaits::another(ended));
        QCOMPARE(ended.first().first().value<EmailDraftService::Result>(), EmailDraftService::Result::LinkOpened);
        QCOMPARE(outcome.calls, 1);
        QCOMPARE(desktop.linksOnceThere(1), QList<QUrl>{kLink});
    }

    // A file that cannot be read leaves the portal out; the draft goes as the link.
    void anUnreadableFileGoesAsTheLink()
    {
        FakeMailDesktop desktop;
        FakeEmailPortal portal;
        QVERIFY(portal.start());
        EmailDraftService service(QDBusConnection::sessionBus());
        EmailDraft draft = draftWithFile();
        draft.files.append(m_files.filePath(QStringLiteral("gone.txt")));
        Outcome outcome;
        service.open(draft, this, outcome.receiver());
        QTRY_VERIFY(outcome.result);
        QCOMPARE(*outcome.result, EmailDraftService::Result::LinkOpened);
        QVERIFY(portal.drafts.isEmpty());
        QCOMPARE(desktop.linksOnceThere(1), QList<QUrl>{kLink});
    }

    // The mail link counts only when the desktop names a mail application and it was started with the link.
    void theMailLinkCountsWhenAMailApplicationTookIt_data()
    {
        QTest::addColumn<bool>("mailApplication");
        QTest::newRow("opened") << true;
        // Nothing else gets the link: no web browser, no file manager.
        QTest::newRow("no mail application") << false;
    }

    void theMailLinkCountsWhenAMailApplicationTookIt()
    {
        QFETCH(bool, mailApplication);
        const bool opened = mailApplication;
        FakeMailDesktop desktop(mailApplication);
        MailtoLauncher launcher;
        std::optional<bool> result;
        launcher.open(kLink, this, [&](bool value) { result = value; });
        QVERIFY(!result);
        QTRY_VERIFY_WITH_TIMEOUT(result, 10000);
        QCOMPARE(*result, opened);
        QCOMPARE(desktop.linksOnceThere(opened ? 1 : 0), QList<QUrl>(opened ? 1 : 0, kLink));
    }

    void aDraftWhoseAskerIsGoneSaysNothing()
    {
        FakeMailDesktop desktop;
        EmailDraftService service(QDBusConnection::sessionBus());
        QSignalSpy ended(&service, &EmailDraftService::draftEnded);
        auto *asker = new QObject;
        int calls = 0;
        service.open({{}, QStringLiteral("Minutes"), QString(), {}, kLink}, asker,
                     [&](EmailDraftService::Result) { ++calls; });
        delete asker;
        // The draft still opens.
        QVERIFY(TestWaits::another(ended));
        QCOMPARE(ended.first().first().value<EmailDraftService::Result>(), EmailDraftService::Result::LinkOpened);
        QCOMPARE(desktop.linksOnceThere(1).size(), 1);
        QCOMPARE(calls, 0);
    }

    // The application a link starts is the one the desktop names, as GIO reads the user's and the
    // system's lists, on a session without a recognised desktop unless a row names one. Each file is
    // "path" "\n" "content"; "@HANDLER@" in a desktop entry is a script that records its first
    // argument (the application's name) and the link.
    void theNamedApplicationIsTheOneStarted_data()
    {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QString>("desktop"); // XDG_CURRENT_DESKTOP; empty: unset
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("expected"); // the application that ran; empty: none started
        const QString mailto = kLink.toString(QUrl::FullyEncoded);
        const auto entry = [](const QString &name, const QString &types = {}) {
            QString text =
                QStringLiteral("[Desktop Entry]\nType=Application\nName=%1\nExec=@HANDLER@ %1 %u\n").arg(name);
            if (!types.isEmpty())
                text += QStringLiteral("MimeType=%1;\n").arg(types);
            return text;
        };
        const auto mail = [&](const QString &name, const QString &folder = QStringLiteral("share")) {
            return QStringLiteral("%1/applications/%2.desktop\n").arg(folder, name)
                + entry(name, QStringLiteral("text/html;x-scheme-handler/mailto"));
        };
        const auto plain = [&](const QString &name) {
            return QStringLiteral("share/applications/%1.desktop\n").arg(name) + entry(name);
        };
        const auto list = [](const QString &file, const QString &group, const QString &ids) {
            return QStringLiteral("%1\n[%2]\nx-scheme-handler/http=web.desktop\nx-scheme-handler/mailto=%3\n")
                .arg(file, group, ids);
        };
        const QString user = QStringLiteral("config/mimeapps.list");
        const QString defaults = QStringLiteral("Default Applications");
        const QString added = QStringLiteral("Added Associations");
        const QString removed = QStringLiteral("Removed Associations");
        QTest::newRow("nothing") << QStringList{} << QString() << mailto << QString();
        QTest::newRow("declared") << QStringList{mail("mail")} << QString() << mailto << "mail";
        QTest::newRow("declared in the user's folder")
            << QStringList{mail("mail", "data")} << QString() << mailto << "mail";
        QTest::newRow("declared for another type only")
            << QStringList{"share/applications/web.desktop\n" + entry("web", "x-scheme-handler/http")} << QString()
            << mailto << QString();
        QTest::newRow("default") << QStringList{mail("mail"), mail("other"), list(user, defaults, "other.desktop")}
                                 << QString() << mailto << "other";
        QTest::newRow("default not declared for the links")
            << QStringList{mail("mail"), plain("p"), list(user, defaults, "p.desktop")} << QString() << mailto << "p";
        QTest::newRow("a missing first default")
            << QStringList{mail("mail"), plain("p"), list(user, defaults, "gone.desktop;p.desktop;")} << QString()
            << mailto << "p";
        QTest::newRow("a default whose program is missing")
            << QStringList{mail("mail"),
                           "share/applications/p.desktop\n" + entry("p").replace("@HANDLER@", "no-such-mail"),
                           list(user, defaults, "p.desktop")}
            << QString() << mailto << "mail";
        QTest::newRow("removed association")
            << QStringList{mail("mail"), list(user, removed, "mail.desktop")} << QString() << mailto << QString();
        QTest::newRow("removed association, another declared")
            << QStringList{mail("mail"), mail("other"), list(user, removed, "mail.desktop")} << QString() << mailto
            << "other";
        QTest::newRow("removed association, another added")
            << QStringList{mail("mail"), plain("p"),
                           user
                               + "\n[Added Associations]\nx-scheme-handler/mailto=p.desktop\n"
                                 "[Removed Associations]\nx-scheme-handler/mailto=mail.desktop\n"}
            << QString() << mailto << "p";
        QTest::newRow("added associations")
            << QStringList{plain("p"), plain("q"), list(user, added, "p.desktop;q.desktop;")} << QString() << mailto
            << "p";
        QTest::newRow("added association before a declared one")
            << QStringList{mail("mail"), plain("p"), list(user, added, "p.desktop")} << QString() << mailto << "p";
        QTest::newRow("the user's configuration before the system's")
            << QStringList{plain("p"), plain("q"), list("etc/mimeapps.list", defaults, "p.desktop"),
                           list(user, defaults, "q.desktop")}
            << QString() << mailto << "q";
        QTest::newRow("the system's default")
            << QStringList{mail("mail"), plain("p"), list("etc/mimeapps.list", defaults, "p.desktop")} << QString()
            << mailto << "p";
        QTest::newRow("hidden") << QStringList{mail("mail") + "Hidden=true\n"} << QString() << mailto << QString();
        QTest::newRow("a named desktop's own list first")
            << QStringList{plain("p"), plain("q"), list(user, defaults, "p.desktop"),
                           list("config/test-mimeapps.list", defaults, "q.desktop")}
            << QStringLiteral("Test") << mailto << "q";
        QTest::newRow("another desktop's list, unnamed session")
            << QStringList{plain("p"), plain("q"), list(user, defaults, "p.desktop"),
                           list("config/test-mimeapps.list", defaults, "q.desktop")}
            << QString() << mailto << "p";
        // A sign-in page with no web browser installed.
        QTest::newRow("a web address, no browser")
            << QStringList{mail("mail")} << QString() << QStringLiteral("https://example.com/signin") << QString();
        QTest::newRow("a web address") << QStringList{"share/applications/web.desktop\n"
                                                      + entry("web", "x-scheme-handler/https")}
                                       << QString() << QStringLiteral("https://example.com/signin") << "web";
    }

    void theNamedApplicationIsTheOneStarted()
    {
        QFETCH(QStringList, files);
        QFETCH(QString, desktop);
        QFETCH(QString, link);
        QFETCH(QString, expected);
        const QString indexer = QStandardPaths::findExecutable(QStringLiteral("update-desktop-database"));
        QVERIFY2(!indexer.isEmpty(), "update-desktop-database (desktop-file-utils) is needed");
        QTemporaryDir root;
        const QString handler = root.filePath(QStringLiteral("bin/handler"));
        const QString ran = root.filePath(QStringLiteral("ran"));
        for (const char *folder : {"bin", "home", "config", "etc", "data/applications", "share/applications"})
            QVERIFY(QDir(root.path()).mkpath(QString::fromLatin1(folder)));
        const auto write = [&](const QString &file, const QString &content) {
            QFile out(root.filePath(file));
            return QDir().mkpath(QFileInfo(out).path()) && out.open(QIODevice::WriteOnly)
                && out.write(content.toUtf8()) >= 0;
        };
        QVERIFY(write(QStringLiteral("bin/handler"), "#!/bin/sh\nprintf '%s %s\\n' \"$1\" \"$2\" >> '" + ran + "'\n"));
        QVERIFY(QFile::setPermissions(handler, QFile::ReadOwner | QFile::ExeOwner));
        for (const QString &file : std::as_const(files)) {
            const qsizetype end = file.indexOf(u'\n');
            QVERIFY(write(file.left(end), file.mid(end + 1).replace("@HANDLER@", handler)));
        }
        for (const char *folder : {"data/applications", "share/applications"}) {
            QProcess index;
            index.start(indexer, {root.filePath(QString::fromLatin1(folder))});
            QVERIFY(index.waitForFinished());
        }
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), root.filePath(QStringLiteral("home")));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), root.filePath(QStringLiteral("config")));
        environment.insert(QStringLiteral("XDG_CONFIG_DIRS"), root.filePath(QStringLiteral("etc")));
        environment.insert(QStringLiteral("XDG_DATA_HOME"), root.filePath(QStringLiteral("data")));
        environment.insert(QStringLiteral("XDG_DATA_DIRS"), root.filePath(QStringLiteral("share")));
        environment.remove(QStringLiteral("XDG_CURRENT_DESKTOP"));
        if (!desktop.isEmpty())
            environment.insert(QStringLiteral("XDG_CURRENT_DESKTOP"), desktop);
        QProcess child;
        child.setProcessEnvironment(environment);
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--open-link"), link});
        QVERIFY(child.waitForFinished(-1));
        const QList<QByteArray> answer = child.readAllStandardOutput().split('\n');
        QVERIFY(!answer.isEmpty());
        if (expected.isEmpty()) {
            // Nothing was started, so nothing can run later.
            QCOMPARE(answer.first(), QByteArray("failed"));
            QVERIFY(!QFile::exists(ran));
            return;
        }
        QCOMPARE(answer.first(), QByteArray("started"));
        // A mail link's launcher names no application; the record below does.
        if (!link.startsWith(QLatin1String("mailto:")))
            QCOMPARE(answer.value(1), expected.toUtf8() + ".desktop");
        const auto recorded = [&ran] {
            QFile record(ran);
            return record.open(QIODevice::ReadOnly) ? record.readAll() : QByteArray();
        };
        QTRY_COMPARE_WITH_TIMEOUT(recorded(), expected.toUtf8() + ' ' + link.toUtf8() + '\n', 10000);
    }
};

// Run as "--open-link <address>", the program opens the address as the application does and prints
// "started" or "failed": a mail link through MailtoLauncher (as a note's e-mail draft and the assistant
// open one), any other address through UriSchemeHandler (as the sign-in page is opened), followed then by
// the desktop file id of the application the desktop names.
int main(int argc, char **argv)
{
    if (argc == 3 && qstrcmp(argv[1], "--open-link") == 0) {
        QCoreApplication app(argc, argv);
        const QUrl link = QUrl::fromEncoded(argv[2], QUrl::StrictMode);
        if (link.scheme() == u"mailto") {
            MailtoLauncher launcher;
            launcher.open(link, &app, [](bool opened) {
                std::printf("%s\n", opened ? "started" : "failed");
                QCoreApplication::quit();
            });
            return app.exec();
        }
        const UriSchemeHandler::Launch launch = UriSchemeHandler::open(link);
        std::printf("%s\n%s\n", launch.started ? "started" : "failed", qPrintable(launch.handler));
        return 0;
    }
    QCoreApplication app(argc, argv);
    TestEmailDrafts test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_emaildrafts.moc"
