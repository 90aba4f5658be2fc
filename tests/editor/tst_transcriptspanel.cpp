#include "ManualMainQueue.h"
#include "TestStore.h"
#include "editor/EditorScreenModel.h"
#include "editor/widgets/RichTextEditor.h"
#include "editor/widgets/TranscriptsPanel.h"
#include "model/Note.h"
#include "platform/Preferences.h"
#include "platform/store/ModelContext.h"

#include <QScrollArea>
#include <QTest>
#include <QToolButton>

namespace {

const QString marker = QStringLiteral("<!-- TRANSCRIPTIONS -->");

} // namespace

class TestTranscriptsPanel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    void shownOnlyWithTranscripts_data()
    {
        QTest::addColumn<QString>("content");
        QTest::addColumn<bool>("shown");
        QTest::newRow("none") << "Body" << false;
        QTest::newRow("marker and white space") << "Body\n\n" + marker + "\n\n  \n" << false;
        QTest::newRow("one") << "Body\n\n" + marker + "\n\n### Call\ntext" << true;
    }
    void shownOnlyWithTranscripts()
    {
        QFETCH(QString, content);
        QFETCH(bool, shown);
        TestStore store;
        ManualMainQueue queue;
        auto *note = new Note(QStringLiteral("Note"), content, std::nullopt);
        store.context()->insert(note);
        RichTextEditor editor(note, store.context(), nullptr, queue);
        editor.show();
        QCOMPARE(editor.transcriptsPanel()->isVisible(), shown);
    }

    // Cards open from the header; a confirmed delete removes that transcript
    // only; a new video transcript closes the list again.
    void cardsAndDeletion()
    {
        TestStore store;
        ManualMainQueue queue;
        auto *note =
            new Note(QStringLiteral("Note"),
                     "Body\n\n" + marker + "\n\n### One\na\n\n## YouTube: V\n\n00:00 x\n\n### Two\nb", std::nullopt);
        store.context()->insert(note);
        RichTextEditor editor(note, store.context(), nullptr, queue);
        editor.show();
        TranscriptsPanel *panel = editor.transcriptsPanel();
        QVERIFY(panel->header()->text().contains(QStringLiteral("3")));
        QVERIFY(!panel->list()->isVisible());
        QTest::mouseClick(panel->header(), Qt::LeftButton);
        QVERIFY(panel->isExpanded());
        QVERIFY(panel->list()->isVisible());
        QCOMPARE(panel->items().size(), 3);

        int asked = 0;
        panel->setConfirm([&](QWidget *) {
            ++asked;
            return asked > 1;
        });
        panel->requestDelete(2); // the video, refused
        QCOMPARE(note->content().count(QStringLiteral("YouTube")), 1);
        panel->requestDelete(2); // the video, confirmed
        QCOMPARE(note->content(), "Body\n\n" + marker + "\n\n### One\na\n\n### Two\nb");
        QCOMPARE(panel->items().size(), 2);

        editor.appendTranscript(QStringLiteral("## YouTube: W\n\n00:01 y"));
        QVERIFY(!panel->isExpanded());
        QVERIFY(panel->header()->text().contains(QStringLiteral("3")));
    }

    void heightHandle_data()
    {
        QTest::addColumn<qreal>("dy");
        QTest::addColumn<qreal>("height");
        QTest::newRow("up 500") << qreal(-500) << qreal(850);
        QTest::newRow("far up") << qreal(-5000) << qreal(1200);
        QTest::newRow("far down") << qreal(5000) << qreal(80);
    }
    void heightHandle()
    {
        QFETCH(qreal, dy);
        QFETCH(qreal, height);
        TestStore store;
        Preferences::shared().reopen(); // the fresh data root's preferences
        ManualMainQueue queue;
        auto *note = new Note(QStringLiteral("Note"), "B\n\n" + marker + "\n\n### One\na", std::nullopt);
        store.context()->insert(note);
        RichTextEditor editor(note, store.context(), nullptr, queue);
        TranscriptsPanel *panel = editor.transcriptsPanel();
        QCOMPARE(panel->listHeight(), TranscriptsPanel::DefaultHeight);
        panel->dragHandle(panel->listHeight(), dy);
        QCOMPARE(panel->listHeight(), height);
        QCOMPARE(Preferences::shared().doubleValue(QStringLiteral("transcriptionSectionHeight")),
                 std::optional(height));
        QCOMPARE(panel->handle()->cursor().shape(), Qt::SizeVerCursor);
    }
};

QTEST_MAIN(TestTranscriptsPanel)
#include "tst_transcriptspanel.moc"
