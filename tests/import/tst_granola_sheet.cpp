/*
 * Drives the import sheet as a user would, with key presses and clicks, and checks which buttons
 * and texts it offers at each stage. Every test gets a visible sheet on top of a real import run,
 * which works against a local fake server and a test store. A replaceable file picker stands in
 * for the system's file panel. The sheet and the run have separate lifetimes: closing the sheet
 * deletes it, while a run in progress goes on to its end and then deletes itself. The tests follow
 * both through guarded pointers.
 */
#include "FakeGranola.h"
#include "TestStore.h"
#include "import/widgets/GranolaImportSheet.h"
#include "model/Note.h"
#include "platform/locale/Translations.h"
#include "platform/store/ModelContext.h"
#include "shell/AnalyticsService.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using namespace GranolaTestSupport;
using namespace std::chrono_literals;

namespace {

// The folder is a string literal set at build time and is joined to the slash by the compiler, so
// the macro must stay a plain literal.
QString dataFile(const char *name)
{
    return QStringLiteral(QUILLET_IMPORT_TEST_DATA "/") + QLatin1String(name);
}

} // namespace

class TestGranolaSheet : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(Translations::install(QLocale(QStringLiteral("en_US"))));
        captureOutput();
    }

    // The sheet comes last because it takes the finished run, and it is shown at once because a
    // child widget only counts as visible when its window is.
    void init()
    {
        m_store = std::make_unique<TestStore>();
        m_settings = std::make_unique<FakeSettings>();
        m_server = std::make_unique<LocalHttpServer>();
        m_granola = std::make_unique<FakeGranola>(*m_server);
        m_settings->pointAt(*m_server);
        m_analytics = std::make_unique<AnalyticsService>(m_settings->preferences());
        m_run = new GranolaImportRun(m_store->context(), m_settings->settings(), *m_analytics);
        m_run->setTiming({0ms, 0ms, 0ms});
        m_sheet = new GranolaImportSheet(m_run);
        // Closing then also deletes the sheet, so a test can recognise a close by m_sheet becoming
        // null.
        m_sheet->setAttribute(Qt::WA_DeleteOnClose);
        // The lambda reads m_pickedFile at the moment of the click, so a test sets the path first
        // and then presses the file button. An empty path stands for a cancelled panel.
        m_sheet->setCsvPicker([this](QWidget *) { return m_pickedFile; });
        m_sheet->show();
    }

    // Only the sheet is deleted here, since it has to release the run itself. The wait must come
    // before the resets, because the run still refers to the store and the analytics service.
    void cleanup()
    {
        QVERIFY(!outputContains(kApiKey));
        delete m_sheet.data();
        QTRY_VERIFY(m_run.isNull()); // the sheet let the idle run go
        m_analytics.reset();
        m_granola.reset();
        m_server.reset();
        m_store.reset();
    }

    void theSheetIsAFixedWindowModalDialog()
    {
        QCOMPARE(m_sheet->size(), QSize(480, 560));
        QCOMPARE(m_sheet->windowModality(), Qt::WindowModal);
        QCOMPARE(m_sheet->apiKeyField()->echoMode(), QLineEdit::Password);
    }

    // White space alone counts as no key, while a key with white space around it is accepted.
    void importFollowsTheKey_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("blank") << QString() << false;
        QTest::newRow("spaces and tabs only") << QStringLiteral("  \t ") << false;
        QTest::newRow("padded") << QStringLiteral("  key\t") << true;
    }

    void importFollowsTheKey()
    {
        QFETCH(QString, key);
        QFETCH(bool, enabled);
        QTest::keyClicks(m_sheet->apiKeyField(), key);
        QCOMPARE(m_sheet->importButton()->isEnabled(), enabled);
        // In a dialog Return can press a default button, which here might start the import or
        // close the sheet while the user is still typing.
        QTest::keyClick(m_sheet->apiKeyField(), Qt::Key_Return); // does nothing
        QVERIFY(m_sheet->isVisible());
        QVERIFY(!m_run->isRunning());
    }

    // A file with only a header is read without error and shown by name, but with zero notes there
    // is nothing to import and the button stays disabled.
    void aCsvOfNoNotesShowsItsNameAndZero()
    {
        m_sheet->setMethod(GranolaImportMethod::Csv);
        m_pickedFile = dataFile("header-only.csv");
        m_sheet->fileButton()->click();
        QTRY_COMPARE(fileTitle(), QStringLiteral("header-only.csv"));
        QCOMPARE(fileDetail(), QStringLiteral("0 notes found"));
        QVERIFY(!m_sheet->importButton()->isEnabled());
    }

    // Key and file are kept separately, and the import button follows the method currently shown:
    // the chosen CSV does not enable it on the key page until a key has been typed.
    void switchingMethodsKeepsKeyAndFile()
    {
        m_sheet->setMethod(GranolaImportMethod::Csv);
        m_pickedFile.clear(); // a cancelled panel changes nothing
        m_sheet->fileButton()->click();
        QCOMPARE(fileTitle(), QStringLiteral("Choose a CSV file"));
        m_pickedFile = dataFile("short.csv");
        m_sheet->fileButton()->click();
        QTRY_COMPARE(fileDetail(), QStringLiteral("3 notes found"));
        QVERIFY(m_sheet->importButton()->isEnabled());

        m_sheet->setMethod(GranolaImportMethod::ApiKey);
        QVERIFY(!m_sheet->importButton()->isEnabled());
        QTest::keyClicks(m_sheet->apiKeyField(), kApiKey);
        m_sheet->setMethod(GranolaImportMethod::Csv);
        QCOMPARE(fileTitle(), QStringLiteral("short.csv"));
        m_sheet->setMethod(GranolaImportMethod::ApiKey);
        QCOMPARE(m_sheet->apiKeyField()->text(), kApiKey);
        QVERIFY(m_sheet->importButton()->isEnabled());
    }

    // Return does nothing in the key field before an import, but after a success it closes the
    // sheet, which then deletes itself.
    void afterSuccessOnlyDoneRemainsAndReturnCloses()
    {
        m_sheet->setMethod(GranolaImportMethod::Csv);
        m_pickedFile = dataFile("short.csv");
        m_sheet->fileButton()->click();
        QTRY_VERIFY(m_sheet->importButton()->isEnabled());
        m_sheet->importButton()->click();
        QTRY_VERIFY(m_sheet->doneButton()->isVisible());
        QVERIFY(!m_sheet->importButton()->isVisible());
        QVERIFY(!m_sheet->cancelButton()->isVisible());
        QVERIFY(findVisibleText(QStringLiteral("3 notes imported.")));
        QTest::keyClick(m_sheet, Qt::Key_Return);
        QTRY_VERIFY(m_sheet.isNull());
    }

    // During a run the cancel button stops the import and leaves the sheet open. The import button
    // stays disabled until the run has really ended, so a second run cannot overlap the first.
    void cancelHidesProgressButImportWaitsForTheRunToEnd()
    {
        for (int i = 0; i < 4; ++i)
            m_granola->addNote(QJsonObject{{"id", QStringLiteral("n%1").arg(i)},
                                           {"created_at", "2024-03-05T14:30:00Z"},
                                           {"updated_at", "2024-03-05T14:30:00Z"}});
        m_granola->setDetailDelay(100ms);
        QTest::keyClicks(m_sheet->apiKeyField(), kApiKey);
        m_sheet->importButton()->click();
        QVERIFY(m_run->isProgressShown());
        QVERIFY(!m_sheet->importButton()->isEnabled());
        QTRY_VERIFY(m_run->progress()->importedNotes() >= 1);
        m_sheet->cancelButton()->click();
        QVERIFY(m_sheet->isVisible());
        QVERIFY(!m_run->isProgressShown());
        QVERIFY(!m_sheet->importButton()->isEnabled()); // the run has not ended yet
        // A click on a disabled button has no effect. If it did start another run, the note counts
        // below would no longer fit.
        m_sheet->importButton()->click();
        QTRY_VERIFY(m_sheet->doneButton()->isVisible());
        QCOMPARE(m_run->progress()->importedNotes(), m_store->context()->fetch<Note>().size());
        QVERIFY(m_run->progress()->importedNotes() < 4);
    }

    // Closing must not cut the import short: the sheet goes first, the run lives on, makes all
    // three notes and only then deletes itself.
    void closingTheSheetMidRunLetsTheRunFinish()
    {
        for (int i = 0; i < 3; ++i)
            m_granola->addNote(QJsonObject{{"id", QStringLiteral("n%1").arg(i)},
                                           {"created_at", "2024-03-05T14:30:00Z"},
                                           {"updated_at", "2024-03-05T14:30:00Z"}});
        m_granola->setDetailDelay(30ms);
        QTest::keyClicks(m_sheet->apiKeyField(), kApiKey);
        m_sheet->importButton()->click();
        QVERIFY(m_run->isRunning());
        // The close button sits in the top-right corner, whole and on top: a click there closes.
        auto *close = m_sheet->findChild<QToolButton *>(QStringLiteral("granolaClose"));
        QVERIFY(close->isVisible());
        QVERIFY(m_sheet->rect().contains(close->geometry()));
        // The sheet is 480 wide. With a margin of 14 and a tolerance of 4, the right edge has to
        // reach at least 462, and the top may lie at most 14 down.
        QVERIFY(close->geometry().right() >= 480 - 14 - 4 && close->geometry().top() <= 14);
        // childAt() returns the topmost child at a point, so this fails if another widget covers
        // the button.
        QCOMPARE(m_sheet->childAt(QPoint(480 - 24, 24)), close);
        QTest::mouseClick(close, Qt::LeftButton);
        QTRY_VERIFY(m_sheet.isNull());
        QVERIFY(!m_run.isNull());
        QTRY_VERIFY_WITH_TIMEOUT(m_run.isNull(), 10000);
        QCOMPARE(m_store->context()->fetch<Note>().size(), 3);
    }

private:
    QString fileTitle() const { return m_sheet->findChild<QLabel *>(QStringLiteral("granolaCsvFileTitle"))->text(); }
    QString fileDetail() const { return m_sheet->findChild<QLabel *>(QStringLiteral("granolaCsvFileDetail"))->text(); }
    // Looks for an exact match among the visible labels only, as a hidden label may already hold
    // the text.
    bool findVisibleText(const QString &text) const
    {
        for (QLabel *label : m_sheet->findChildren<QLabel *>()) {
            if (label->isVisible() && label->text() == text)
                return true;
        }
        return false;
    }

    std::unique_ptr<TestStore> m_store;
    std::unique_ptr<FakeSettings> m_settings;
    std::unique_ptr<LocalHttpServer> m_server;
    std::unique_ptr<FakeGranola> m_granola;
    std::unique_ptr<AnalyticsService> m_analytics;
    QPointer<GranolaImportRun> m_run;
    // Null once the sheet has closed, since closing deletes it.
    QPointer<GranolaImportSheet> m_sheet;
    QString m_pickedFile;
};

// Widgets need a full QApplication, which this macro creates.
QTEST_MAIN(TestGranolaSheet)
#include "tst_granola_sheet.moc"
