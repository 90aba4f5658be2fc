#include "FakeEmailPortal.h"
#include "chat/PortalDraftOpener.h"
#include "platform/ComposeEmailService.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTest>

// Stands in for the mail application behind "mailto:" links.
class MailtoCatcher : public QObject
{
    Q_OBJECT

public:
    QList<QUrl> opened;

public Q_SLOTS:
    void open(const QUrl &url) { opened.append(url); }
};

class TestChatEmail : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { QDesktopServices::setUrlHandler(QStringLiteral("mailto"), &m_mailto, "open"); }
    void cleanup()
    {
        QDesktopServices::unsetUrlHandler(QStringLiteral("mailto"));
        m_mailto.opened.clear();
    }

    void aDraftWithFilesGoesToThePortal()
    {
        FakeEmailPortal portal;
        QVERIFY(portal.start());
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("minutes.txt"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("the minutes");
        file.close();

        PortalDraftOpener opener;
        const QFuture<bool> opened = opener.openDraft(
            {QStringLiteral("ana@example.com"), QStringLiteral("a@b.co?cc=x")}, QStringLiteral("Minutes"),
            QStringLiteral("<p>Hello <b>team</b></p>"), {QUrl::fromLocalFile(path)});
        QTRY_COMPARE(portal.drafts.size(), 1);
        QTRY_VERIFY(opened.isFinished());
        QVERIFY(opened.result());
        const FakeEmailPortal::Draft &draft = portal.drafts.first();
        QCOMPARE(draft.addresses, QStringList{QStringLiteral("ana@example.com")});
        QCOMPARE(draft.subject, QStringLiteral("Minutes"));
        QCOMPARE(draft.body, QStringLiteral("Hello team"));
        QCOMPARE(draft.files, QList<QByteArray>{"the minutes"});
        QTest::qWait(50);
        QVERIFY(m_mailto.opened.isEmpty());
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
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("a.txt"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        PortalDraftOpener opener;
        const QList<QUrl> files = withFile ? QList<QUrl>{QUrl::fromLocalFile(path)} : QList<QUrl>{};
        const QFuture<bool> opened =
            opener.openDraft({QStringLiteral("ana@example.com")}, QStringLiteral("Hi"), QStringLiteral("Body"), files);
        QTRY_COMPARE_WITH_TIMEOUT(m_mailto.opened.size(), 1, ComposeEmailService::ReplyTimeout + 3000);
        QTRY_VERIFY(opened.isFinished());
        QVERIFY(opened.result());
        const QUrl url = m_mailto.opened.first();
        QCOMPARE(url.scheme(), QStringLiteral("mailto"));
        QCOMPARE(url.path(), QStringLiteral("ana@example.com"));
        QVERIFY(url.query().contains(QStringLiteral("subject=Hi")));
    }

    // With no portal and nothing that takes "mailto:" links, no draft opened, and the answer says so only
    // once that is known.
    void nothingToOpenTheDraftIsNoDraft_data() { withoutFilesOrPortalTheMailtoLinkOpens_data(); }
    void nothingToOpenTheDraftIsNoDraft()
    {
        QFETCH(bool, withFile);
        QDesktopServices::unsetUrlHandler(QStringLiteral("mailto"));
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("a.txt"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        PortalDraftOpener opener;
        const QList<QUrl> files = withFile ? QList<QUrl>{QUrl::fromLocalFile(path)} : QList<QUrl>{};
        const QFuture<bool> opened =
            opener.openDraft({QStringLiteral("ana@example.com")}, QStringLiteral("Hi"), QStringLiteral("Body"), files);
        QTRY_VERIFY_WITH_TIMEOUT(opened.isFinished(), ComposeEmailService::ReplyTimeout + 3000);
        QVERIFY(!opened.result());
    }

private:
    MailtoCatcher m_mailto;
};

QTEST_MAIN(TestChatEmail)
#include "tst_chat_email.moc"
