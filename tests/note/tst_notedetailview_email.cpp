#include "FakeEmailPortal.h"
#include "FakeMailDesktop.h"
#include "NoteDetailFixture.h"
#include "model/NoteImage.h"
#include "platform/ComposeEmailService.h"
#include "platform/EmailDraftService.h"
#include "platform/locale/Translations.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusUnixFileDescriptor>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTest>
#include <QUrlQuery>

class TestNoteDetailViewEmail : public QObject
{
    Q_OBJECT

private:
    // A body with a file, an image shown twice and a file that is gone.
    static Note *prepare(NoteDetailFixture &f)
    {
        f.writeFile(QStringLiteral("Attachments/a.txt"), "attached");
        f.writeFile(QStringLiteral("NoteImages/p.png"), "picture");
        Attachment *present = f.attach(QStringLiteral("Attachments/a.txt"), QStringLiteral("a.txt"));
        Attachment *gone = f.attach(QStringLiteral("Attachments/gone.txt"), QStringLiteral("gone.txt"));
        auto *image = new NoteImage(QStringLiteral("p.png"), QStringLiteral("NoteImages/p.png"), 10, 10, 7);
        f.context()->insert(image);
        f.note->appendToImages(image);
        f.note->setContent(QStringLiteral("To ana@example.com\n") + noteMarker("attachment", present->id())
                           + QLatin1Char('\n') + noteMarker("img", image->id()) + QLatin1Char('\n')
                           + noteMarker("attachment", gone->id()) + QLatin1Char('\n') + noteMarker("img", image->id()));
        f.context()->save();
        return f.note;
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(Translations::install(QLocale(QLocale::English))); }

    // Shown, or dismissed by the user in the portal's dialog: either way nothing more opens and nothing is said.
    void draftWithFilesGoesToThePortal_data()
    {
        QTest::addColumn<uint>("response");
        QTest::newRow("shown") << 0u;
        QTest::newRow("dismissed") << 1u;
    }

    void draftWithFilesGoesToThePortal()
    {
        QFETCH(uint, response);
        FakeMailDesktop desktop;
        FakeEmailPortal portal;
        portal.response = response;
        QVERIFY(portal.start());
        NoteDetailFixture f;
        prepare(f);
        f.open();
        QSignalSpy ended(&EmailDraftService::shared(), &EmailDraftService::draftEnded);
        f.screen->createEmailDraft();
        QVERIFY(TestWaits::another(ended));
        QCOMPARE(portal.drafts.size(), 1);
        const FakeEmailPortal::Draft &draft = portal.drafts.first();
        QCOMPARE(draft.addresses, QStringList{QStringLiteral("ana@example.com")});
        QCOMPARE(draft.subject, QStringLiteral("Plan"));
        QCOMPARE(draft.body, QStringLiteral("To ana@example.com"));
        QCOMPARE(draft.files, (QList<QByteArray>{"picture", "attached"}));
        QVERIFY(desktop.links().isEmpty());
        QVERIFY(!f.screen->emailAlert());
    }

    void withoutAPortalTheMailLinkIsUsed()
    {
        FakeMailDesktop desktop;
        NoteDetailFixture f;
        prepare(f);
        f.open();
        QSignalSpy ended(&EmailDraftService::shared(), &EmailDraftService::draftEnded);
        f.screen->createEmailDraft();
        QVERIFY(TestWaits::another(ended));
        QCOMPARE(desktop.linksOnceThere(1).size(), 1);
        QVERIFY(
            desktop.links().first().toString().startsWith(QStringLiteral("mailto:ana@example.com?subject=Plan&body=")));
        // The link carries no files, and the screen says so.
        NoticeStrip *alert = f.screen->emailAlert();
        QVERIFY(alert);
        QCOMPARE(alert->title(), QStringLiteral("E-mail Draft Holds Part of the Note"));
        QCOMPARE(alert->text(),
                 QStringLiteral("The note's files are not attached: the draft went as an e-mail link, "
                                "which cannot carry files."));
    }

    // A body longer than a mail link holds reaches the mail application cut, and the screen says where; a body
    // that fits says nothing.
    void aLongBodyCutForTheMailLinkIsSaid_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<int>("length");   // characters of the body
        QTest::addColumn<QString>("said"); // the notice's text, or empty for none
        const QString cutEn = QStringLiteral("The mail application got the first 6,000 characters of the note: an "
                                             "e-mail link holds no more. Copy the note to paste the rest.");
        QTest::newRow("12,400 characters") << "en_US" << 12'400 << cutEn;
        QTest::newRow("6,001 characters") << "en_US" << 6'001 << cutEn;
        QTest::newRow("6,000 characters") << "en_US" << 6'000 << QString();
        QTest::newRow("12.400 caracteres")
            << "es_ES" << 12'400
            << QStringLiteral("La aplicación de correo recibió los primeros 6000 caracteres de la nota: un enlace de "
                              "correo no admite más. Copia la nota para pegar el resto.");
    }
    void aLongBodyCutForTheMailLinkIsSaid()
    {
        QFETCH(QString, locale);
        QFETCH(int, length);
        QFETCH(QString, said);
        QVERIFY(Translations::install(QLocale(locale)));
        FakeMailDesktop desktop;
        NoteDetailFixture f;
        QString body;
        for (int word = 0; body.size() < length; ++word)
            body += QStringLiteral("palabra%1 ").arg(word % 10);
        body.truncate(length - 1);
        body += u'x';
        f.note->setContent(body);
        f.open();
        QSignalSpy ended(&EmailDraftService::shared(), &EmailDraftService::draftEnded);
        f.screen->createEmailDraft();
        QVERIFY(TestWaits::another(ended));
        QCOMPARE(desktop.linksOnceThere(1).size(), 1);
        const QUrlQuery query(desktop.links().first());
        QCOMPARE(query.queryItemValue(QStringLiteral("body"), QUrl::FullyDecoded), body.left(6000));
        NoticeStrip *alert = f.screen->emailAlert();
        QCOMPARE(alert ? alert->text() : QString(), said);
        if (alert)
            QCOMPARE(alert->title(), qtTrId("note.emailDraftPartial.title"));
        QVERIFY(Translations::install(QLocale(QLocale::English)));
    }

    // Title and text reach the mail application as written: "%25" and a link's "%20" are no escapes.
    void theNoteArrivesAsWritten()
    {
        FakeMailDesktop desktop;
        NoteDetailFixture f;
        f.note->setTitle(QStringLiteral("50%25 off & more"));
        f.note->setContent(QStringLiteral("See https://x.test/a%20b?q=1&r=2 today, 100%"));
        f.open();
        QSignalSpy ended(&EmailDraftService::shared(), &EmailDraftService::draftEnded);
        f.screen->createEmailDraft();
        QVERIFY(TestWaits::another(ended));
        QCOMPARE(desktop.linksOnceThere(1).size(), 1);
        const QUrlQuery query(desktop.links().first());
        QCOMPARE(query.queryItemValue(QStringLiteral("subject"), QUrl::FullyDecoded),
                 QStringLiteral("50%25 off & more"));
        QCOMPARE(query.queryItemValue(QStringLiteral("body"), QUrl::FullyDecoded),
                 QStringLiteral("See https://x.test/a%20b?q=1&r=2 today, 100%"));
        QVERIFY(!f.screen->emailAlert());
    }

    // With no portal and nothing that takes the mail link, the screen says that no draft opened.
    void withNothingToOpenTheDraftTheUserIsTold_data()
    {
        QTest::addColumn<bool>("withFiles");
        QTest::newRow("files, no portal, no mail application") << true;
        QTest::newRow("no files, no mail application") << false;
    }
    void withNothingToOpenTheDraftTheUserIsTold()
    {
        QFETCH(bool, withFiles);
        FakeMailDesktop desktop(false);
        NoteDetailFixture f;
        if (withFiles)
            prepare(f);
        else
            f.note->setContent(QStringLiteral("To ana@example.com"));
        f.open();
        f.screen->createEmailDraft();
        QVERIFY(!f.screen->emailAlert());
        QTRY_VERIFY_WITH_TIMEOUT(f.screen->emailAlert(), ComposeEmailService::ReplyTimeout + 5000);
        QVERIFY(desktop.links().isEmpty());
        NoticeStrip *alert = f.screen->emailAlert();
        QCOMPARE(alert->title(), qtTrId("note.emailDraftFailed.title"));
        QCOMPARE(alert->text(), qtTrId("note.emailDraftFailed.message"));
        QVERIFY(!alert->text().startsWith(QStringLiteral("note.")));
        QVERIFY(f.screen->isAncestorOf(alert));
    }

    // A portal that crashes with the draft leaves its fate unknown: the screen says so at once, and
    // blames no mail application; no link makes a second draft.
    void aPortalThatLeavesWithTheDraftIsSaid()
    {
        FakeMailDesktop desktop;
        FakeEmailPortal portal;
        portal.response = std::nullopt;
        QVERIFY(portal.start());
        connect(&portal, &FakeEmailPortal::draftReceived, &portal, &FakeEmailPortal::leaveBus, Qt::QueuedConnection);
        NoteDetailFixture f;
        prepare(f);
        f.open();
        QSignalSpy ended(&EmailDraftService::shared(), &EmailDraftService::draftEnded);
        f.screen->createEmailDraft();
        QVERIFY(TestWaits::another(ended));
        NoticeStrip *alert = f.screen->emailAlert();
        QVERIFY(alert);
        QCOMPARE(alert->title(), QStringLiteral("E-mail Draft Not Confirmed"));
        QCOMPARE(alert->text(),
                 QStringLiteral("The desktop's mail service did not say whether your mail application "
                                "shows the draft. If it does not, try again."));
        QVERIFY(desktop.links().isEmpty());
    }
};

QTEST_MAIN(TestNoteDetailViewEmail)
#include "tst_notedetailview_email.moc"
