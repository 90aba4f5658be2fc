#include "FakeEmailPortal.h"
#include "FakeMailDesktop.h"
#include "chat/PortalDraftOpener.h"
#include "platform/ComposeEmailService.h"
#include "platform/MailtoLauncher.h"

#include <QTemporaryDir>
#include <QTest>
#include <QUrlQuery>

Q_DECLARE_METATYPE(FakeMailDesktop::Opener)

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

private Q_SLOTS:
    // Shown, or dismissed by the user in the portal's dialog: either way no link opens behind the portal.
    void aDraftWithFilesGoesToThePortal_data()
    {
        QTest::addColumn<uint>("response");
        QTest::addColumn<bool>("expected");
        QTest::newRow("shown") << 0u << true;
        QTest::newRow("dismissed") << 1u << false;
    }

    void aDraftWithFilesGoesToThePortal()
    {
        QFETCH(uint, response);
        QFETCH(bool, expected);
        FakeMailDesktop desktop;
        FakeEmailPortal portal;
        portal.response = response;
        QVERIFY(portal.start());
        QTemporaryDir dir;
        const QString path = fileIn(dir, "the minutes");

        PortalDraftOpener opener;
        const QFuture<bool> opened = opener.openDraft(
            {QStringLiteral("ana@example.com"), QStringLiteral("a@b.co?cc=x")}, QStringLiteral("Minutes"),
            QStringLiteral("<p>Hello <b>team</b></p>"), {QUrl::fromLocalFile(path)});
        QTRY_COMPARE(portal.drafts.size(), 1);
        QTRY_VERIFY(opened.isFinished());
        QCOMPARE(opened.result(), expected);
        const FakeEmailPortal::Draft &draft = portal.drafts.first();
        QCOMPARE(draft.addresses, QStringList{QStringLiteral("ana@example.com")});
        QCOMPARE(draft.subject, QStringLiteral("Minutes"));
        QCOMPARE(draft.body, QStringLiteral("Hello team"));
        QCOMPARE(draft.files, QList<QByteArray>{"the minutes"});
        QTest::qWait(50);
        QVERIFY(desktop.links().isEmpty());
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
        const QFuture<bool> opened =
            opener.openDraft({QStringLiteral("ana@example.com")}, QStringLiteral("Hi"), QStringLiteral("Body"), files);
        QTRY_VERIFY_WITH_TIMEOUT(opened.isFinished(), ComposeEmailService::ReplyTimeout + 3000);
        QVERIFY(opened.result());
        QCOMPARE(desktop.links().size(), 1);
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
        const QFuture<bool> opened = opener.openDraft({QStringLiteral("ana@example.com")}, subject, body, {});
        QTRY_VERIFY(opened.isFinished());
        QVERIFY(opened.result());
        QCOMPARE(desktop.links().size(), 1);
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
        QTest::addColumn<bool>("mailApplication");
        QTest::addColumn<FakeMailDesktop::Opener>("opener");
        using O = FakeMailDesktop::Opener;
        QTest::newRow("no files, no mail application") << false << false << O::Succeeds;
        QTest::newRow("files, no portal, no mail application") << true << false << O::Succeeds;
        QTest::newRow("no files, xdg-open fails") << false << true << O::Fails;
        QTest::newRow("files, no portal, xdg-open fails") << true << true << O::Fails;
    }
    void nothingToOpenTheDraftIsNoDraft()
    {
        QFETCH(bool, withFile);
        QFETCH(bool, mailApplication);
        QFETCH(FakeMailDesktop::Opener, opener);
        FakeMailDesktop desktop(mailApplication);
        desktop.setOpener(opener);
        QTemporaryDir dir;
        const QString path = fileIn(dir, "");
        PortalDraftOpener drafts;
        const QList<QUrl> files = withFile ? QList<QUrl>{QUrl::fromLocalFile(path)} : QList<QUrl>{};
        const QFuture<bool> opened =
            drafts.openDraft({QStringLiteral("ana@example.com")}, QStringLiteral("Hi"), QStringLiteral("Body"), files);
        QVERIFY(!opened.isFinished());
        QTRY_VERIFY_WITH_TIMEOUT(opened.isFinished(),
                                 ComposeEmailService::ReplyTimeout + MailtoLauncher::LaunchGrace + 3000);
        QVERIFY(!opened.result());
    }
};

QTEST_MAIN(TestChatEmail)
#include "tst_chat_email.moc"
