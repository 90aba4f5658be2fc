#include "ChatFixture.h"
#include "FakeEmailPortal.h"
#include "FakeMailDesktop.h"
#include "chat/PortalDraftOpener.h"
#include "chat/ToolExecutor.h"
#include "platform/ComposeEmailService.h"
#include "platform/DocumentPath.h"
#include "platform/EmailDraftService.h"
#include "platform/MailtoLauncher.h"
#include "platform/locale/Translations.h"

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUrlQuery>

Q_DECLARE_METATYPE(EmailDraftOutcome)

class TestChatEmail : public QObject
{
    Q_OBJECT

private:
    static QString fileIn(const QTemporaryDir &dir, const QByteArray &content)
    {
        const QString path = dir.filePath(QStringLiteral("a.txt"));
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(content);
        return path;
    }

    // The assistant's tool on a fixture whose selected note is "Meeting", drafts opened for real.
    struct Assistant
    {
        Assistant() : opener(&service), executor(fixture.workspace, opener)
        {
            note = fixture.note(QStringLiteral("Meeting"));
            fixture.state.setSelectedNote(note);
        }

        // The tool's line, once the turn may go on.
        QString createDraft(const ToolArgumentMap &arguments = std::nullopt)
        {
            const QFuture<ToolExecutor::DraftResult> draft = executor.createEmailDraft(arguments);
            if (!TestWaits::until([&draft] { return draft.isFinished(); }) || draft.resultCount() == 0)
                return QStringLiteral("<no line>");
            return draft.result().line;
        }

        // An attached file of the note, on disk.
        void attachFile()
        {
            const QString path =
                DocumentPath::fileUrl(QStringLiteral("Attachments/agenda.txt"), QStringLiteral("Attachments"))
                    .toLocalFile();
            QDir().mkpath(QFileInfo(path).path());
            QFile file(path);
            if (file.open(QIODevice::WriteOnly))
                file.write("agenda");
            Attachment *attachment = ChatFixture::attach(note, QStringLiteral("agenda.txt"), QStringLiteral("txt"), {});
            note->setContent(note->content() + u'\n' + QStringLiteral("{{attachment:")
                             + attachment->id().toString(QUuid::WithoutBraces) + QStringLiteral("}}"));
        }

        ChatFixture fixture;
        EmailDraftService service{QDBusConnection::sessionBus()};
        PortalDraftOpener opener;
        ToolExecutor executor;
        Note *note = nullptr;
    };

private Q_SLOTS:
    void initTestCase() { QVERIFY(Translations::install(QLocale(QStringLiteral("en_US")))); }

    // Shown, or dismissed by the user in the portal's dialog: either way no link opens behind the portal.
    void aDraftWithFilesGoesToThePortal_data()
    {
        QTest::addColumn<uint>("response");
        QTest::addColumn<EmailDraftOutcome>("expected");
        QTest::newRow("shown") << 0u << EmailDraftOutcome::Opened;
        QTest::newRow("dismissed") << 1u << EmailDraftOutcome::Dismissed;
    }

    void aDraftWithFilesGoesToThePortal()
    {
        QFETCH(uint, response);
        QFETCH(EmailDraftOutcome, expected);
        FakeMailDesktop desktop;
        FakeEmailPortal portal;
        portal.response = response;
        QVERIFY(portal.start());
        QTemporaryDir dir;
        const QString path = fileIn(dir, "the minutes");
        EmailDraftService service(QDBusConnection::sessionBus());
        QSignalSpy ended(&service, &EmailDraftService::draftEnded);

        PortalDraftOpener opener(&service);
        const QFuture<EmailDraftOutcome> opened =
            opener.openDraft({QStringLiteral("ana@example.com"), QStringLiteral("a@b.co?cc=x")},
                             QStringLiteral("Minutes"), QStringLiteral("Hello team"), {QUrl::fromLocalFile(path)});
        QTRY_VERIFY_WITH_TIMEOUT(opened.isFinished(), ComposeEmailService::ReplyTimeout + 5000);
        QCOMPARE(opened.result(), expected);
        QCOMPARE(portal.drafts.size(), 1);
        const FakeEmailPortal::Draft &draft = portal.drafts.first();
        QCOMPARE(draft.addresses, QStringList{QStringLiteral("ana@example.com")});
        QCOMPARE(draft.subject, QStringLiteral("Minutes"));
        QCOMPARE(draft.body, QStringLiteral("Hello team"));
        QCOMPARE(draft.files, QList<QByteArray>{"the minutes"});
        // The portal's answer ended the draft: nothing else was opened.
        QCOMPARE(ended.size(), 1);
        QVERIFY(desktop.links().isEmpty());
    }

    // The assistant's turn waits for the portal to take the draft, not for the user in the mail
    // client; the draft goes on without the turn (here the portal later answers that it failed,
    // which brings the link).
    void theTurnDoesNotWaitForTheMailClient()
    {
        FakeMailDesktop desktop;
        FakeEmailPortal portal;
        portal.response = std::nullopt;
        QVERIFY(portal.start());
        Assistant assistant;
        assistant.attachFile();
        QSignalSpy ended(&assistant.service, &EmailDraftService::draftEnded);
        QCOMPARE(assistant.createDraft(),
                 QStringLiteral("E-mail draft handed to the desktop's mail service, which opens it in the user's mail "
                                "application."));
        QCOMPARE(portal.drafts.size(), 1);
        QCOMPARE(portal.drafts.first().files, QList<QByteArray>{"agenda"});
        QVERIFY(ended.isEmpty());
        portal.respond(2);
        QVERIFY(TestWaits::another(ended));
        QCOMPARE(desktop.linksOnceThere(1).size(), 1);
    }

    // The tool's line tells what happened to the draft, in the interface's language.
    void theToolSaysWhatBecameOfTheDraft_data()
    {
        QTest::addColumn<bool>("portalThere");
        QTest::addColumn<std::optional<uint>>("response");
        QTest::addColumn<bool>("leaves");
        QTest::addColumn<bool>("mailApplication");
        QTest::addColumn<QString>("expected");
        QTest::newRow("shown") << true << std::optional<uint>(0) << false << true
                               << QStringLiteral("E-mail draft opened.");
        QTest::newRow("dismissed") << true << std::optional<uint>(1) << false << true
                                   << QStringLiteral("The user dismissed the e-mail draft.");
        QTest::newRow("portal gone before its reply")
            << true << std::optional<uint>() << true << true
            << QStringLiteral("The desktop's mail service stopped before it said whether the e-mail draft opened.");
        QTest::newRow("no portal: the link, without the files")
            << false << std::optional<uint>() << false << true
            << QStringLiteral("E-mail draft opened. The note's files are not attached: the draft went as an e-mail "
                              "link, which cannot carry files.");
        QTest::newRow("nothing takes it") << false << std::optional<uint>() << false << false
                                          << QStringLiteral("The e-mail draft could not be opened.");
    }

    void theToolSaysWhatBecameOfTheDraft()
    {
        QFETCH(bool, portalThere);
        QFETCH(std::optional<uint>, response);
        QFETCH(bool, leaves);
        QFETCH(bool, mailApplication);
        QFETCH(QString, expected);
        FakeMailDesktop desktop(mailApplication);
        FakeEmailPortal portal;
        portal.response = response;
        portal.hangs = leaves;
        if (portalThere)
            QVERIFY(portal.start());
        Assistant assistant;
        assistant.attachFile();
        // A portal that crashes with the draft, before it has replied.
        if (leaves)
            QObject::connect(&portal, &FakeEmailPortal::draftReceived, &portal, &FakeEmailPortal::leaveBus,
                             Qt::QueuedConnection);
        QCOMPARE(assistant.createDraft(), expected);
    }

    // Without a body from the model the draft carries the note's own text as text: bracketed words
    // and line breaks stay. A body the model wrote as HTML is read as HTML.
    void theNotesTextIsText_data()
    {
        QTest::addColumn<QString>("content");
        QTest::addColumn<ToolArgumentMap>("arguments");
        QTest::addColumn<QString>("body");
        QTest::newRow("the note's text") << QStringLiteral("Attendee: <b>Ann</b>\nRoom <4>\n- [ ] Send the slides")
                                         << ToolArgumentMap()
                                         << QStringLiteral("Attendee: <b>Ann</b>\nRoom <4>\n☐ Send the slides");
        QTest::newRow("the model's HTML") << QStringLiteral("Attendee: <b>Ann</b>")
                                          << ToolArgumentMap(QHash<QString, QString>{
                                                 {QStringLiteral("body"), QStringLiteral("<p>Hello <b>team</b></p>")}})
                                          << QStringLiteral("Hello team");
        QTest::newRow("the model's plain text")
            << QString()
            << ToolArgumentMap(QHash<QString, QString>{{QStringLiteral("body"), QStringLiteral("Hi,\n\na < b")}})
            << QStringLiteral("Hi,\n\na < b");
    }

    void theNotesTextIsText()
    {
        QFETCH(QString, content);
        QFETCH(ToolArgumentMap, arguments);
        QFETCH(QString, body);
        FakeMailDesktop desktop;
        Assistant assistant;
        assistant.note->setContent(content);
        QCOMPARE(assistant.createDraft(arguments), QStringLiteral("E-mail draft opened."));
        QCOMPARE(desktop.linksOnceThere(1).size(), 1);
        QCOMPARE(QUrlQuery(desktop.links().first()).queryItemValue(QStringLiteral("body"), QUrl::FullyDecoded), body);
    }

    // A body cut to fit in the link is said, in the interface's language.
    void aCutBodyIsSaid_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("expected");
        QTest::newRow("English") << QStringLiteral("en_US")
                                 << QStringLiteral("E-mail draft opened. The body was cut to its first 6,000 "
                                                   "characters to fit in the e-mail link.");
        QTest::newRow("Spanish") << QStringLiteral("es_ES")
                                 << QStringLiteral("Borrador de correo abierto. El cuerpo se recortó a sus primeros "
                                                   "6000 caracteres para caber en el enlace de correo.");
    }

    void aCutBodyIsSaid()
    {
        QFETCH(QString, locale);
        QFETCH(QString, expected);
        QVERIFY(Translations::install(QLocale(locale)));
        FakeMailDesktop desktop;
        Assistant assistant;
        assistant.note->setContent(QString(7000, u'x'));
        const QString line = assistant.createDraft();
        QVERIFY(Translations::install(QLocale(QStringLiteral("en_US"))));
        QCOMPARE(line, expected);
        QCOMPARE(QUrlQuery(desktop.linksOnceThere(1).first()).queryItemValue(QStringLiteral("body")).size(), 6000);
        // Exactly at the limit nothing is cut, and nothing is said.
        assistant.note->setContent(QString(6000, u'x'));
        QCOMPARE(assistant.createDraft(), QStringLiteral("E-mail draft opened."));
    }

    void withoutFilesOrPortalTheMailtoLinkOpens_data()
    {
        QTest::addColumn<bool>("withFile");
        QTest::newRow("no files") << false;
        QTest::newRow("files but no portal") << true;
    }

    void withoutFilesOrPortalTheMailtoLinkOpens()
    {
        QFETCH(bool, withFile);
        FakeMailDesktop desktop;
        QTemporaryDir dir;
        const QString path = fileIn(dir, "");
        PortalDraftOpener opener;
        const QList<QUrl> files = withFile ? QList<QUrl>{QUrl::fromLocalFile(path)} : QList<QUrl>{};
        const QFuture<EmailDraftOutcome> opened =
            opener.openDraft({QStringLiteral("ana@example.com")}, QStringLiteral("Hi"), QStringLiteral("Body"), files);
        QTRY_VERIFY_WITH_TIMEOUT(opened.isFinished(), ComposeEmailService::ReplyTimeout + 5000);
        QCOMPARE(opened.result(), EmailDraftOutcome::LinkOpened);
        QCOMPARE(desktop.linksOnceThere(1).size(), 1);
        const QUrl url = desktop.links().first();
        QCOMPARE(url.scheme(), QStringLiteral("mailto"));
        QCOMPARE(url.path(), QStringLiteral("ana@example.com"));
        QVERIFY(url.query().contains(QStringLiteral("subject=Hi")));
    }

    // Subject and body reach the mail application as written: a "%25" or a link's "%20" is not read as an
    // escape, "&", "=", "#" and "+" split nothing, and characters beyond ASCII stay whole.
    void everyCharacterArrives()
    {
        FakeMailDesktop desktop;
        PortalDraftOpener opener;
        const QString subject = QStringLiteral("50%25 off & more = #1 + 2 %");
        const QString body = QStringLiteral("See https://x.test/a%20b?q=1&r=%2F\nÜber 😀 ½\n100% sure");
        const QFuture<EmailDraftOutcome> opened =
            opener.openDraft({QStringLiteral("ana@example.com")}, subject, body, {});
        QTRY_VERIFY_WITH_TIMEOUT(opened.isFinished(), 10000);
        QCOMPARE(opened.result(), EmailDraftOutcome::LinkOpened);
        QCOMPARE(desktop.linksOnceThere(1).size(), 1);
        const QUrlQuery query(desktop.links().first());
        QCOMPARE(query.queryItems().size(), 2);
        QCOMPARE(query.queryItemValue(QStringLiteral("subject"), QUrl::FullyDecoded), subject);
        QCOMPARE(query.queryItemValue(QStringLiteral("body"), QUrl::FullyDecoded), body);
    }

    // With no portal and nothing that takes "mailto:" links, no draft opened, and the answer says so only
    // once that is known.
    void nothingToOpenTheDraftIsNoDraft_data()
    {
        QTest::addColumn<bool>("withFile");
        QTest::newRow("no files, no mail application") << false;
        QTest::newRow("files, no portal, no mail application") << true;
    }
    void nothingToOpenTheDraftIsNoDraft()
    {
        QFETCH(bool, withFile);
        FakeMailDesktop desktop(false);
        QTemporaryDir dir;
        const QString path = fileIn(dir, "");
        PortalDraftOpener drafts;
        const QList<QUrl> files = withFile ? QList<QUrl>{QUrl::fromLocalFile(path)} : QList<QUrl>{};
        const QFuture<EmailDraftOutcome> opened =
            drafts.openDraft({QStringLiteral("ana@example.com")}, QStringLiteral("Hi"), QStringLiteral("Body"), files);
        QVERIFY(!opened.isFinished());
        QTRY_VERIFY_WITH_TIMEOUT(opened.isFinished(), ComposeEmailService::ReplyTimeout + 10000);
        QCOMPARE(opened.result(), EmailDraftOutcome::NotOpened);
    }
};

QTEST_MAIN(TestChatEmail)
#include "tst_chat_email.moc"
