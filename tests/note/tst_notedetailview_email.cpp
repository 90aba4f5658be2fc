#include "FakeEmailPortal.h"
#include "NoteDetailFixture.h"
#include "model/NoteImage.h"
#include "platform/locale/Translations.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusUnixFileDescriptor>
#include <QMessageBox>
#include <QTest>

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

    void draftWithFilesGoesToThePortal()
    {
        FakeEmailPortal portal;
        QVERIFY(portal.start());
        NoteDetailFixture f;
        prepare(f);
        f.open();
        QList<QUrl> links;
        f.screen->openMailLink = [&](const QUrl &link) {
            links.append(link);
            return true;
        };
        f.screen->createEmailDraft();
        QTRY_COMPARE(portal.drafts.size(), 1);
        const FakeEmailPortal::Draft &draft = portal.drafts.first();
        QCOMPARE(draft.addresses, QStringList{QStringLiteral("ana@example.com")});
        QCOMPARE(draft.subject, QStringLiteral("Plan"));
        QCOMPARE(draft.body, QStringLiteral("To ana@example.com"));
        QCOMPARE(draft.files, (QList<QByteArray>{"picture", "attached"}));
        QTest::qWait(50);
        QVERIFY(links.isEmpty());
    }

    void withoutAPortalTheMailLinkIsUsed()
    {
        NoteDetailFixture f;
        prepare(f);
        f.open();
        QList<QUrl> links;
        f.screen->openMailLink = [&](const QUrl &link) {
            links.append(link);
            return true;
        };
        f.screen->createEmailDraft();
        QTRY_COMPARE(links.size(), 1);
        QVERIFY(links.first().toString().startsWith(QStringLiteral("mailto:ana@example.com?subject=Plan&body=")));
        QTest::qWait(50);
        QVERIFY(!f.screen->emailAlert());
    }

    // With no portal and nothing that takes the mail link, the screen says that no draft opened.
    void withNothingToOpenTheDraftTheUserIsTold_data()
    {
        QTest::addColumn<bool>("withFiles");
        QTest::newRow("files, no portal") << true;
        QTest::newRow("no files") << false;
    }
    void withNothingToOpenTheDraftTheUserIsTold()
    {
        QFETCH(bool, withFiles);
        NoteDetailFixture f;
        if (withFiles)
            prepare(f);
        else
            f.note->setContent(QStringLiteral("To ana@example.com"));
        f.open();
        int tries = 0;
        f.screen->openMailLink = [&](const QUrl &) {
            ++tries;
            return false;
        };
        f.screen->createEmailDraft();
        QTRY_VERIFY_WITH_TIMEOUT(f.screen->emailAlert(), 5000);
        QCOMPARE(tries, 1);
        QMessageBox *alert = f.screen->emailAlert();
        QCOMPARE(alert->text(), qtTrId("note.emailDraftFailed.message"));
        QVERIFY(!alert->text().startsWith(QStringLiteral("note.")));
        QCOMPARE(alert->windowModality(), Qt::WindowModal);
    }
};

QTEST_MAIN(TestNoteDetailViewEmail)
#include "tst_notedetailview_email.moc"
