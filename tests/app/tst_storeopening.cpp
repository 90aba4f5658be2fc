#include "DamagedStore.h"
#include "app/widgets/StoreOpening.h"
#include "model/Note.h"
#include "platform/locale/Translations.h"
#include "platform/store/ModelContext.h"

#include <QApplication>
#include <QLoggingCategory>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

QByteArray bytesOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestStoreOpening : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The store's own console lines about unreadable rows are not what is tested here.
    void initTestCase()
    {
        QLoggingCategory::setFilterRules(QStringLiteral("quillet.store.warning=false"));
        QVERIFY(Translations::install(QLocale(QLocale::English)));
    }

    void aDamagedStoreIsExplainedAndLeftAlone_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<bool>("foundWhileStarting");
        // Tasks are not loaded at once, and the loading steps over a long
        // note's text by the file's pointer map (a store that gives back free
        // pages keeps one): the check of the whole file, which goes on while
        // the window comes up, finds that damage.
        const QStringList &kinds = DamagedStore::kinds();
        for (const QString &damage : kinds)
            QTest::newRow(qPrintable(damage)) << damage << (damage == kinds.at(1) || damage == kinds.at(2));
    }
    void aDamagedStoreIsExplainedAndLeftAlone()
    {
        QFETCH(QString, damage);
        QFETCH(bool, foundWhileStarting);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Quillet.store"));
        QVERIFY(DamagedStore::make(path, damage));
        const QByteArray before = bytesOf(path);
        const QByteArray walBefore = bytesOf(path + QStringLiteral("-wal"));

        // The dialog is modal: read it and close it from the event loop it runs.
        QString shown;
        QTimer closer;
        connect(&closer, &QTimer::timeout, this, [&shown] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                shown = box->text();
                box->accept();
            }
        });
        closer.start(20);
        bool ended = false;
        std::unique_ptr<ModelContainer> container = StoreOpening::openOrExplain(path, [&ended] { ended = true; });
        QCOMPARE(bool(container), foundWhileStarting);
        if (container) {
            container->mainContext()->insert(new Note(QStringLiteral("typed at once"), QString(), std::nullopt));
            QTRY_VERIFY(ended);
            QVERIFY(!container->mainContext()->save());
            container.reset();
        }
        QVERIFY2(shown.contains(QDir::toNativeSeparators(path)), qPrintable(shown));
        QVERIFY(bytesOf(path) == before);
        QVERIFY(bytesOf(path + QStringLiteral("-wal")) == walBefore);
    }

    void aLibraryInUseIsExplained_data()
    {
        QTest::addColumn<QLocale::Language>("language");
        QTest::addColumn<QString>("words");
        QTest::newRow("English") << QLocale::English << QStringLiteral("is open in another Quillet");
        QTest::newRow("Spanish") << QLocale::Spanish << QStringLiteral("está abierta en otro Quillet");
    }
    void aLibraryInUseIsExplained()
    {
        QFETCH(QLocale::Language, language);
        QFETCH(QString, words);
        QVERIFY(Translations::install(QLocale(language)));
        QTemporaryDir dir;
        QString shown, detail;
        QTimer closer;
        connect(&closer, &QTimer::timeout, this, [&shown, &detail] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                shown = box->text();
                detail = box->informativeText();
                box->accept();
            }
        });
        closer.start(20);
        QVERIFY(StoreOpening::explainLibraryInUse(dir.path()) != 0);
        QVERIFY2(shown.contains(words), qPrintable(shown));
        QVERIFY2(shown.contains(QDir::toNativeSeparators(dir.path())), qPrintable(shown));
        QVERIFY(!detail.isEmpty());
        // Nothing of a library is made or opened by saying so.
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
        QVERIFY(Translations::install(QLocale(QLocale::English)));
    }
};

QTEST_MAIN(TestStoreOpening)
#include "tst_storeopening.moc"
