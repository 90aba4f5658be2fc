// E-mail drafts as the application opens them: through the desktop portal's
// Email interface (a fake on the test's private bus, answering as the portal
// does) and through "mailto:" links handed to xdg-open (a fake on PATH, with
// XDG folders in which a mail application is installed or not, and the
// desktop's own gio, asked which application takes the links).
#include "FakeEmailPortal.h"
#include "FakeMailDesktop.h"
#include "platform/ComposeEmailService.h"
#include "platform/EmailDraftService.h"
#include "platform/MailtoLauncher.h"
#include "platform/MimeAppsLookup.h"

#include <QCoreApplication>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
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
    void initTestCase()
    {
        // The desktop's own lookup, which the application asks.
        QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("gio")).isEmpty(), "gio (libglib2.0-bin) is needed");
    }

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
        // A link is reported once xdg-open has it.
        QCOMPARE(desktop.links().size(), links);
        if (links > 0)
            QCOMPARE(desktop.links().first(), kLink);
        QCOMPARE(portal.drafts.size(), portalThere ? 1 : 0);
        if (portalThere)
            checkDraft(portal.drafts.first());
        if (delay > answerTimeout) {
            // A late answer, after the draft was given up, changes nothing.
            ResponseWatch watch(QDBusConnection::sessionBus(), portal.drafts.first().path);
            QSignalSpy responded(&portal, &FakeEmailPortal::responded);
            QVERIFY(responded.wait(delay));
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
        QVERIFY(ended.wait(10000));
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
        QVERIFY(ended.wait(10000));
        QCOMPARE(outcome.result, std::optional(EmailDraftService::Result::LinkOpened));
        QCOMPARE(portal.versionQuestions, 1);
        QVERIFY(portal.drafts.isEmpty());
        QCOMPARE(desktop.links(), QList<QUrl>{kLink});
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
        QCOMPARE(desktop.links(), QList<QUrl>{kLink});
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
        QVERIFY(ended.wait(10000));
        QCOMPARE(ended.first().first().value<EmailDraftService::Result>(), EmailDraftService::Result::LinkOpened);
        QCOMPARE(outcome.calls, 1);
        QCOMPARE(desktop.links(), QList<QUrl>{kLink});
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
        QSignalSpy ended(&service, &EmailDraftService::draftEnded);
        auto *asker = new QObject;
        int calls = 0;
        service.open({{}, QStringLiteral("Minutes"), QString(), {}, kLink}, asker,
                     [&](EmailDraftService::Result) { ++calls; });
        delete asker;
        // The draft still opens.
        QVERIFY(ended.wait(10000));
        QCOMPARE(ended.first().first().value<EmailDraftService::Result>(), EmailDraftService::Result::LinkOpened);
        QCOMPARE(desktop.links().size(), 1);
        QCOMPARE(calls, 0);
    }

    // Who opens "mailto:" links is what the desktop's own lookup (GIO) answers, with the folders
    // made as packages make them (desktop entries, then update-desktop-database). Each file is
    // "path" "\n" "content".
    void theMailApplicationIsTheDesktopsAnswer_data()
    {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QString>("expected");
        const QString declared = QStringLiteral("[Desktop Entry]\nType=Application\nName=M\nExec=/bin/sh -c true %u\n"
                                                "MimeType=text/html;x-scheme-handler/mailto;\n");
        const QString plain = QStringLiteral("[Desktop Entry]\nType=Application\nName=P\nExec=/bin/sh -c true %u\n");
        const auto list = [](const QString &group, const QString &ids) {
            return QStringLiteral("[%1]\nx-scheme-handler/http=web.desktop\nx-scheme-handler/mailto=%2\n")
                .arg(group, ids);
        };
        const auto withMime = [](QString entry, const QString &mimeType) {
            return entry.replace(QStringLiteral("MimeType=text/html;x-scheme-handler/mailto;"), mimeType);
        };
        QTest::newRow("nothing") << QStringList{} << QString();
        QTest::newRow("declared") << QStringList{"share/applications/mail.desktop\n" + declared} << "mail.desktop";
        QTest::newRow("declared in the user's folder")
            << QStringList{"data/applications/mail.desktop\n" + declared} << "mail.desktop";
        QTest::newRow("declared in a subfolder")
            << QStringList{"share/applications/kde/mail.desktop\n" + declared} << "kde-mail.desktop";
        QTest::newRow("declared for another type only")
            << QStringList{"share/applications/web.desktop\n" + withMime(declared, "MimeType=x-scheme-handler/http;")}
            << QString();
        QTest::newRow("MimeType with spaces around the items")
            << QStringList{"share/applications/mail.desktop\n"
                           + withMime(declared, "MimeType= x-scheme-handler/mailto ;")}
            << "mail.desktop";
        QTest::newRow("MimeType with a space before a later item")
            << QStringList{"share/applications/mail.desktop\n"
                           + withMime(declared, "MimeType=text/html; x-scheme-handler/mailto;")}
            << QString();
        QTest::newRow("no [Desktop Entry] group")
            << QStringList{"share/applications/mail.desktop\n" + QString(declared).remove("[Desktop Entry]\n")}
            << QString();
        QTest::newRow("no Type") << QStringList{"share/applications/mail.desktop\n"
                                                + QString(declared).remove("Type=Application\n")}
                                 << QString();
        QTest::newRow("Exec program missing")
            << QStringList{"share/applications/mail.desktop\n"
                           + QString(declared).replace("Exec=/bin/sh -c true", "Exec=/nonexistent/mail")}
            << QString();
        QTest::newRow("Exec program missing, named as default")
            << QStringList{"share/applications/p.desktop\n" + QString(plain).replace("/bin/sh -c true", "no-such-mail"),
                           "config/mimeapps.list\n" + list("Default Applications", "p.desktop")}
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
        QTest::newRow("hidden") << QStringList{"share/applications/mail.desktop\n" + declared + "Hidden=true\n"}
                                << QString();
        QTest::newRow("hidden by the user's copy")
            << QStringList{"share/applications/mail.desktop\n" + declared,
                           "data/applications/mail.desktop\n" + declared + "Hidden=true\n"}
            << QString();
        // The opener still opens what a list names.
        QTest::newRow("hidden by the user's copy, named as default")
            << QStringList{"share/applications/mail.desktop\n" + declared,
                           "data/applications/mail.desktop\n" + declared + "Hidden=true\n",
                           "config/mimeapps.list\n" + list("Default Applications", "mail.desktop")}
            << "mail.desktop";
        QTest::newRow("TryExec program missing")
            << QStringList{"share/applications/mail.desktop\n" + declared + "TryExec=/nonexistent/mail\n"} << QString();
        QTest::newRow("TryExec program installed")
            << QStringList{"share/applications/mail.desktop\n" + declared + "TryExec=/bin/sh\n"} << "mail.desktop";
        QTest::newRow("not an application") << QStringList{"share/applications/mail.desktop\n"
                                                           + QString(declared).replace("Type=Application", "Type=Link")}
                                            << QString();
        QTest::newRow("in another group") << QStringList{"share/applications/mail.desktop\n" + plain
                                                         + "[Desktop Action new]\nMimeType=x-scheme-handler/mailto;\n"}
                                          << QString();
    }

    void theMailApplicationIsTheDesktopsAnswer()
    {
        QFETCH(QStringList, files);
        QFETCH(QString, expected);
        const QString indexer = QStandardPaths::findExecutable(QStringLiteral("update-desktop-database"));
        QVERIFY2(!indexer.isEmpty(), "update-desktop-database (desktop-file-utils) is needed");
        FakeMailDesktop desktop(false);
        for (const QString &file : std::as_const(files)) {
            const qsizetype end = file.indexOf(u'\n');
            QVERIFY(desktop.write(file.left(end), file.mid(end + 1).toUtf8()));
        }
        for (const char *folder : {"data/applications", "share/applications"}) {
            QProcess index;
            index.start(indexer, {desktop.path(folder)});
            QVERIFY(index.waitForFinished());
        }
        QCOMPARE(MimeAppsLookup::handlerFor(QStringLiteral("x-scheme-handler/mailto")), std::optional(expected));
    }

    // Without GIO's tool, xdg-mime answers; without either, nobody can say.
    void withoutGioXdgMimeAnswers_data()
    {
        QTest::addColumn<QByteArray>("xdgMime"); // the script's body; empty: not installed
        QTest::addColumn<std::optional<QString>>("expected");
        QTest::newRow("names one") << QByteArray("echo mail.desktop") << std::optional<QString>("mail.desktop");
        QTest::newRow("names none") << QByteArray("exit 0") << std::optional<QString>(QString());
        QTest::newRow("fails") << QByteArray("exit 2") << std::optional<QString>();
        QTest::newRow("not installed") << QByteArray() << std::optional<QString>();
    }

    void withoutGioXdgMimeAnswers()
    {
        QFETCH(QByteArray, xdgMime);
        QFETCH(std::optional<QString>, expected);
        FakeMailDesktop desktop;
        QVERIFY(QFile::remove(desktop.path("bin/gio")));
        if (!xdgMime.isEmpty()) {
            const QByteArray script =
                "#!/bin/sh\n[ \"$*\" = \"query default x-scheme-handler/mailto\" ] || exit 5\n" + xdgMime + "\n";
            QVERIFY(desktop.write(QStringLiteral("bin/xdg-mime"), script));
            QVERIFY(QFile::setPermissions(desktop.path("bin/xdg-mime"), QFile::ReadOwner | QFile::ExeOwner));
        }
        QCOMPARE(MimeAppsLookup::handlerFor(QStringLiteral("x-scheme-handler/mailto")), expected);
    }
};

QTEST_GUILESS_MAIN(TestEmailDrafts)
#include "tst_emaildrafts.moc"
