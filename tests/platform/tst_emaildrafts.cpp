// E-mail drafts as the application opens them: through the desktop portal's
// Email interface (a fake on the test's private bus, answering as the portal
// does) and through "mailto:" links handed to xdg-open (a fake on PATH, with
// XDG folders in which a mail application is installed or not).
#include "FakeEmailPortal.h"
#include "FakeMailDesktop.h"
#include "platform/ComposeEmailService.h"
#include "platform/EmailDraftService.h"
#include "platform/MailtoLauncher.h"
#include "platform/MimeAppsLookup.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <optional>

Q_DECLARE_METATYPE(EmailDraftService::Result)
Q_DECLARE_METATYPE(FakeMailDesktop::Opener)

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
        QTest::addColumn<EmailDraftService::Result>("expected");
        QTest::addColumn<int>("links");
        using R = EmailDraftService::Result;
        QTest::newRow("shown") << true << 0 << 0 << false << false << R::Opened << 0;
        QTest::newRow("cancelled by the user") << true << 1 << 0 << false << false << R::Cancelled << 0;
        QTest::newRow("failed: the mail link") << true << 2 << 0 << false << false << R::Opened << 1;
        QTest::newRow("other code: the mail link") << true << 7 << 0 << false << false << R::Opened << 1;
        // The user takes longer than the call's own 2 s in the portal's chooser.
        QTest::newRow("shown after a while") << true << 0 << 2500 << false << false << R::Opened << 0;
        QTest::newRow("failed after a while: the mail link") << true << 2 << 2500 << false << false << R::Opened << 1;
        QTest::newRow("no answer in time: not shown, nothing more opens")
            << true << -1 << 0 << false << false << R::Failed << 0;
        QTest::newRow("answer after the time: not shown, nothing more opens")
            << true << 0 << 4500 << false << false << R::Failed << 0;
        QTest::newRow("answer on another path: the mail link") << true << 0 << 0 << true << false << R::Opened << 1;
        QTest::newRow("no portal: the mail link") << false << 0 << 0 << false << false << R::Opened << 1;
        // Someone who is not the portal says "shown": not believed.
        QTest::newRow("answer from another program") << true << -1 << 0 << false << true << R::Failed << 0;
    }

    void thePortalsAnswerDecides()
    {
        QFETCH(bool, portalThere);
        QFETCH(int, response);
        QFETCH(int, delay);
        QFETCH(bool, ignoresToken);
        QFETCH(bool, spoofed);
        QFETCH(EmailDraftService::Result, expected);
        QFETCH(int, links);
        FakeMailDesktop desktop;
        FakeEmailPortal portal;
        portal.response = response < 0 ? std::nullopt : std::optional<uint>(uint(response));
        portal.responseDelayMs = delay;
        portal.ignoresHandleToken = ignoresToken;
        if (portalThere)
            QVERIFY(portal.start());
        EmailDraftService service(QDBusConnection::sessionBus());
        constexpr int answerTimeout = 3500; // ms after the portal took the call
        service.portal().setAnswerTimeout(answerTimeout);

        Outcome outcome;
        service.open(draftWithFile(), this, outcome.receiver());
        QCOMPARE(outcome.calls, 0);
        if (spoofed) {
            QTRY_COMPARE(portal.drafts.size(), 1);
            FakeEmailPortal::sendResponse(QDBusConnection::sessionBus(),
                                          FakeEmailPortal::requestPath(QDBusConnection::sessionBus().baseService(),
                                                                       portal.drafts.first().handleToken),
                                          0);
        }
        QTRY_VERIFY_WITH_TIMEOUT(outcome.result, ComposeEmailService::ReplyTimeout + answerTimeout + 5000);
        QCOMPARE(*outcome.result, expected);
        // A link is reported once xdg-open has it.
        QCOMPARE(desktop.links().size(), links);
        if (links > 0)
            QCOMPARE(desktop.links().first(), kLink);
        if (portalThere) {
            QCOMPARE(portal.drafts.size(), 1);
            const FakeEmailPortal::Draft &draft = portal.drafts.first();
            QCOMPARE(draft.addresses, QStringList{QStringLiteral("ana@example.com")});
            QCOMPARE(draft.subject, QStringLiteral("Minutes"));
            QCOMPARE(draft.body, QStringLiteral("Hello"));
            QCOMPARE(draft.files, QList<QByteArray>{"the minutes"});
            QVERIFY(!draft.handleToken.isEmpty());
        }
        // A late answer, after the draft was given up, changes nothing.
        QTest::qWait(delay > answerTimeout ? delay - answerTimeout + 200 : 50);
        QCOMPARE(outcome.calls, 1);
        QCOMPARE(desktop.links().size(), links);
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
        QCOMPARE(*outcome.result, EmailDraftService::Result::Opened);
        QVERIFY(portal.drafts.isEmpty());
        QCOMPARE(desktop.links(), QList<QUrl>{kLink});
    }

    // The mail link counts only when a mail application is set up and xdg-open got it there.
    void theMailLinkCountsWhenAMailApplicationTookIt_data()
    {
        QTest::addColumn<bool>("mailApplication");
        QTest::addColumn<FakeMailDesktop::Opener>("opener");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<bool>("opened");
        QTest::addColumn<int>("links");
        using O = FakeMailDesktop::Opener;
        QTest::newRow("opened") << true << O::Succeeds << 0 << true << 1;
        QTest::newRow("still running (in the foreground)") << true << O::KeepsRunning << 0 << true << 1;
        QTest::newRow("no handler found (exit 3)") << true << O::Fails << 3 << false << 1;
        QTest::newRow("launch failed (exit 4)") << true << O::Fails << 4 << false << 1;
        QTest::newRow("no xdg-open") << true << O::Missing << 0 << false << 0;
        // xdg-open would hand the link to a web browser: it is not even asked.
        QTest::newRow("no mail application") << false << O::Succeeds << 0 << false << 0;
    }

    void theMailLinkCountsWhenAMailApplicationTookIt()
    {
        QFETCH(bool, mailApplication);
        QFETCH(FakeMailDesktop::Opener, opener);
        QFETCH(int, exitCode);
        QFETCH(bool, opened);
        QFETCH(int, links);
        FakeMailDesktop desktop(mailApplication);
        desktop.setOpener(opener, exitCode);
        MailtoLauncher launcher;
        std::optional<bool> result;
        launcher.open(kLink, this, [&](bool value) { result = value; });
        QVERIFY(!result);
        QTRY_VERIFY_WITH_TIMEOUT(result, MailtoLauncher::LaunchGrace + 5000);
        QCOMPARE(*result, opened);
        QCOMPARE(desktop.links().size(), links);
        if (links > 0)
            QCOMPARE(desktop.links().first(), kLink);
    }

    void aDraftWhoseAskerIsGoneSaysNothing()
    {
        FakeMailDesktop desktop;
        EmailDraftService service(QDBusConnection::sessionBus());
        auto *asker = new QObject;
        int calls = 0;
        service.open({{}, QStringLiteral("Minutes"), QString(), {}, kLink}, asker,
                     [&](EmailDraftService::Result) { ++calls; });
        delete asker;
        // The draft still opens.
        QTRY_COMPARE(desktop.links().size(), 1);
        QTest::qWait(100);
        QCOMPARE(calls, 0);
    }

    // Who opens "mailto:" links, by the freedesktop.org rules. Each file is "path" "\n" "content".
    void theMailApplicationIsFoundByTheDesktopsRules_data()
    {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QString>("expected");
        const QString declared = QStringLiteral("[Desktop Entry]\nType=Application\nName=M\nExec=m %u\n"
                                                "MimeType=text/html;x-scheme-handler/mailto;\n");
        const QString plain = QStringLiteral("[Desktop Entry]\nType=Application\nName=P\nExec=p %u\n");
        const auto list = [](const QString &group, const QString &ids) {
            return QStringLiteral("[%1]\nx-scheme-handler/http=web.desktop\nx-scheme-handler/mailto=%2\n")
                .arg(group, ids);
        };
        QTest::newRow("nothing") << QStringList{} << QString();
        QTest::newRow("declared") << QStringList{"share/applications/mail.desktop\n" + declared} << "mail.desktop";
        QTest::newRow("declared in a subfolder")
            << QStringList{"share/applications/kde/mail.desktop\n" + declared} << "kde-mail.desktop";
        QTest::newRow("declared for another type only")
            << QStringList{"share/applications/web.desktop\n" + plain + "MimeType=x-scheme-handler/http;\n"}
            << QString();
        QTest::newRow("default") << QStringList{"share/applications/mail.desktop\n" + declared,
                                                "share/applications/p.desktop\n" + plain,
                                                "config/mimeapps.list\n" + list("Default Applications", "p.desktop")}
                                 << "p.desktop";
        QTest::newRow("default not installed")
            << QStringList{"share/applications/mail.desktop\n" + declared,
                           "config/mimeapps.list\n" + list("Default Applications", "gone.desktop;")}
            << "mail.desktop";
        QTest::newRow("second default") << QStringList{"share/applications/p.desktop\n" + plain,
                                                       "config/mimeapps.list\n"
                                                           + list("Default Applications", "gone.desktop;p.desktop;")}
                                        << "p.desktop";
        QTest::newRow("the desktop's own list first")
            << QStringList{"share/applications/p.desktop\n" + plain, "share/applications/q.desktop\n" + plain,
                           "config/mimeapps.list\n" + list("Default Applications", "p.desktop"),
                           "config/test-mimeapps.list\n" + list("Default Applications", "q.desktop")}
            << "q.desktop";
        QTest::newRow("the user's configuration first")
            << QStringList{"share/applications/p.desktop\n" + plain, "share/applications/q.desktop\n" + plain,
                           "etc/mimeapps.list\n" + list("Default Applications", "p.desktop"),
                           "config/mimeapps.list\n" + list("Default Applications", "q.desktop")}
            << "q.desktop";
        QTest::newRow("configuration before data folders")
            << QStringList{"share/applications/p.desktop\n" + plain, "share/applications/q.desktop\n" + plain,
                           "etc/mimeapps.list\n" + list("Default Applications", "p.desktop"),
                           "data/applications/mimeapps.list\n" + list("Default Applications", "q.desktop")}
            << "p.desktop";
        QTest::newRow("older defaults.list")
            << QStringList{"share/applications/p.desktop\n" + plain,
                           "share/applications/defaults.list\n" + list("Default Applications", "p.desktop")}
            << "p.desktop";
        QTest::newRow("added association")
            << QStringList{"share/applications/p.desktop\n" + plain,
                           "config/mimeapps.list\n" + list("Added Associations", "p.desktop")}
            << "p.desktop";
        QTest::newRow("removed association")
            << QStringList{"share/applications/mail.desktop\n" + declared,
                           "config/mimeapps.list\n" + list("Removed Associations", "mail.desktop")}
            << QString();
        QTest::newRow("removed below, added above")
            << QStringList{"share/applications/p.desktop\n" + plain,
                           "config/mimeapps.list\n" + list("Added Associations", "p.desktop"),
                           "etc/mimeapps.list\n" + list("Removed Associations", "p.desktop")}
            << "p.desktop";
        QTest::newRow("hidden") << QStringList{"share/applications/mail.desktop\n" + declared + "Hidden=true\n"}
                                << QString();
        QTest::newRow("hidden by the user's copy")
            << QStringList{"share/applications/mail.desktop\n" + declared,
                           "data/applications/mail.desktop\n" + declared + "Hidden=true\n",
                           "config/mimeapps.list\n" + list("Default Applications", "mail.desktop")}
            << QString();
        QTest::newRow("program not installed")
            << QStringList{"share/applications/mail.desktop\n" + declared + "TryExec=/nonexistent/mail\n"} << QString();
        QTest::newRow("program installed")
            << QStringList{"share/applications/mail.desktop\n" + declared + "TryExec=/bin/sh\n"} << "mail.desktop";
        QTest::newRow("not an application") << QStringList{"share/applications/mail.desktop\n"
                                                           + QString(declared).replace("Type=Application", "Type=Link")}
                                            << QString();
        QTest::newRow("in another group") << QStringList{"share/applications/mail.desktop\n" + plain
                                                         + "[Desktop Action new]\nMimeType=x-scheme-handler/mailto;\n"}
                                          << QString();
    }

    void theMailApplicationIsFoundByTheDesktopsRules()
    {
        QFETCH(QStringList, files);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        for (const QString &file : std::as_const(files)) {
            const qsizetype end = file.indexOf(u'\n');
            const QString path = dir.filePath(file.left(end));
            QVERIFY(QDir().mkpath(QFileInfo(path).path()));
            QFile out(path);
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(file.mid(end + 1).toUtf8());
        }
        MimeAppsLookup::Folders folders;
        folders.config = {dir.filePath("config"), dir.filePath("etc")};
        folders.data = {dir.filePath("data"), dir.filePath("share")};
        folders.desktops = {QStringLiteral("test")};
        QCOMPARE(MimeAppsLookup::handlerFor(QStringLiteral("x-scheme-handler/mailto"), folders), expected);
    }

    // The session's folders come from the XDG variables.
    void theFoldersComeFromTheEnvironment()
    {
        FakeMailDesktop desktop;
        const MimeAppsLookup::Folders folders = MimeAppsLookup::Folders::fromEnvironment();
        QCOMPARE(folders.config, (QStringList{desktop.path("config"), desktop.path("etc")}));
        QCOMPARE(folders.data, (QStringList{desktop.path("data"), desktop.path("share")}));
        QCOMPARE(folders.desktops, QStringList{QStringLiteral("test")});
        QCOMPARE(MimeAppsLookup::handlerFor(QStringLiteral("x-scheme-handler/mailto"), folders),
                 QStringLiteral("test-mail.desktop"));
    }
};

QTEST_GUILESS_MAIN(TestEmailDrafts)
#include "tst_emaildrafts.moc"
