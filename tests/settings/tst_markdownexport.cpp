#include "TestStore.h"
#include "model/Note.h"
#include "platform/locale/Translations.h"
#include "platform/store/Date.h"
#include "settings/BackupJobs.h"
#include "settings/MarkdownExport.h"
#include "settings/widgets/AdvancedSettingsView.h"

#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <time.h>

using namespace Qt::StringLiterals;

namespace {

QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class TestMarkdownExport : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        qputenv("TZ", "UTC");
        tzset();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        Translations::install(QLocale(QLocale::English));
    }
    void fileNames_data();
    void fileNames();
    void documentHasHeadingDatesRuleAndContent_data();
    void documentHasHeadingDatesRuleAndContent();
    void exportThroughTheTabWritesEveryNote();
    void failedFilesAreListedAndTheRestWritten();
    void noNotesWritesNothing();
};

void TestMarkdownExport::fileNames_data()
{
    QTest::addColumn<QStringList>("titles");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("slash") << QStringList{u"Plan 2024/25"_s} << QStringList{u"Plan 2024-25.md"_s};
    QTest::newRow("NUL") << QStringList{u"a"_s + QChar(0) + u"b"_s} << QStringList{u"a-b.md"_s};
    QTest::newRow("repeats numbered") << QStringList{u"Minutes"_s, u"Minutes"_s, u"Minutes"_s}
                                      << QStringList{u"Minutes.md"_s, u"Minutes (2).md"_s, u"Minutes (3).md"_s};
    QTest::newRow("a title that looks numbered")
        << QStringList{u"A"_s, u"A (2)"_s, u"A"_s} << QStringList{u"A.md"_s, u"A (2).md"_s, u"A (3).md"_s};
    QTest::newRow("slash and dash meet") << QStringList{u"x/y"_s, u"x-y"_s}
                                         << QStringList{u"x-y.md"_s, u"x-y (2).md"_s};
    QTest::newRow("untrimmed") << QStringList{u" spaced "_s} << QStringList{u" spaced .md"_s};
}

void TestMarkdownExport::fileNames()
{
    QFETCH(QStringList, titles);
    QFETCH(QStringList, expected);
    QCOMPARE(MarkdownExport::fileNames(titles), expected);
}

void TestMarkdownExport::documentHasHeadingDatesRuleAndContent_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("created");
    QTest::addColumn<QString>("updated");
    QTest::newRow("US English") << u"en_US"_s << u"Created: 3/7/2025, 2:25\u202FPM"_s
                                << u"Last modified: 3/8/2025, 2:13\u202FAM"_s;
    QTest::newRow("Spain") << u"es_ES"_s << u"Creado: 7/3/2025, 14:25"_s << u"Última modificación: 8/3/2025, 2:13"_s;
}

// The labels speak the language of the dates they stand before: the interface's.
void TestMarkdownExport::documentHasHeadingDatesRuleAndContent()
{
    QFETCH(QString, locale);
    QFETCH(QString, created);
    QFETCH(QString, updated);
    QVERIFY(Translations::install(QLocale(locale)));
    const QString content = u"Body\n\n<!-- TRANSCRIPTIONS -->\n\n### 10:00\nhello"_s;
    // 2025-03-07 14:25:09 and 2025-03-08 02:13:20 UTC.
    const QString text = MarkdownExport::document(
        {u"Plan 2024/25"_s, content, Date::fromUnixTime(1741357509), Date::fromUnixTime(1741400000)});
    Translations::install(QLocale(QLocale::English));
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    QCOMPARE(text, u"# Plan 2024/25\n\n*"_s + created + u"*\n*"_s + updated + u"*\n\n---\n\n"_s + content);
}

void TestMarkdownExport::exportThroughTheTabWritesEveryNote()
{
    TestStore store;
    ModelContext *ctx = store.context();
    for (const QString &title : {u"Plan 2024/25"_s, u"Minutes"_s, u"Minutes"_s})
        ctx->insert(new Note(title, u"content of "_s + title, std::nullopt));
    QVERIFY(ctx->save());
    QTemporaryDir out;
    QVERIFY(fileBytes(out.filePath(u"Minutes.md"_s)).isEmpty());
    QFile old(out.filePath(u"Minutes.md"_s));
    QVERIFY(old.open(QIODevice::WriteOnly) && old.write("stale") == 5);
    old.close();

    BackupJobs jobs(ctx, nullptr);
    jobs.setNotify({});
    AdvancedSettingsView view(&jobs, ctx);
    view.chooseExportFolder = [&] { return out.path(); };
    QSignalSpy done(&view, &AdvancedSettingsView::markdownExportFinished);
    view.findChild<QPushButton *>(u"exportMarkdown"_s)->click();
    QVERIFY(TestWaits::another(done));
    QVERIFY(view.findChild<QLabel *>(u"markdownErrors"_s)->isHidden());
    QCOMPARE(QDir(out.path()).entryList(QDir::Files, QDir::Name),
             (QStringList{u"Minutes (2).md"_s, u"Minutes.md"_s, u"Plan 2024-25.md"_s}));
    QVERIFY(fileBytes(out.filePath(u"Plan 2024-25.md"_s)).startsWith("# Plan 2024/25\n\n*Created: "));
    QVERIFY(fileBytes(out.filePath(u"Minutes.md"_s)).endsWith("content of Minutes"));
    QVERIFY(fileBytes(out.filePath(u"Minutes (2).md"_s)).endsWith("content of Minutes"));
}

void TestMarkdownExport::failedFilesAreListedAndTheRestWritten()
{
    TestStore store;
    ModelContext *ctx = store.context();
    const QString tooLong(300, u'x');
    ctx->insert(new Note(tooLong, u"a"_s, std::nullopt));
    ctx->insert(new Note(u"fine"_s, u"b"_s, std::nullopt));
    QTemporaryDir out;
    BackupJobs jobs(ctx, nullptr);
    jobs.setNotify({});
    AdvancedSettingsView view(&jobs, ctx);
    view.chooseExportFolder = [&] { return out.path(); };
    QSignalSpy done(&view, &AdvancedSettingsView::markdownExportFinished);
    view.exportAllNotesAsMarkdown();
    QVERIFY(TestWaits::another(done));
    auto *errors = view.findChild<QLabel *>(u"markdownErrors"_s);
    QVERIFY(!errors->isHidden());
    QVERIFY(errors->property("isError").toBool());
    QVERIFY(errors->text().contains(tooLong + u".md"_s));
    // Each failed file comes with its reason, in the interface's language.
    QVERIFY(errors->text().contains(tooLong + u".md: The name is too long for that place."_s));
    QCOMPARE(errors->textFormat(), Qt::PlainText);
    QCOMPARE(QDir(out.path()).entryList(QDir::Files), QStringList{u"fine.md"_s});
}

void TestMarkdownExport::noNotesWritesNothing()
{
    TestStore store;
    QTemporaryDir out;
    BackupJobs jobs(store.context(), nullptr);
    jobs.setNotify({});
    AdvancedSettingsView view(&jobs, store.context());
    view.chooseExportFolder = [&] { return out.path(); };
    QSignalSpy done(&view, &AdvancedSettingsView::markdownExportFinished);
    view.exportAllNotesAsMarkdown();
    QVERIFY(TestWaits::another(done));
    QVERIFY(QDir(out.path()).isEmpty());
}

QTEST_MAIN(TestMarkdownExport)
#include "tst_markdownexport.moc"
