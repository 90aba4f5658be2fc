#include "DamagedStore.h"
#include "OlderStore.h"
#include "PragmaOnFile.h"
#include "app/widgets/StoreOpening.h"
#include "model/Note.h"
#include "platform/locale/Translations.h"
#include "platform/store/ModelContext.h"

#include <QApplication>
#include <QLabel>
#include <QLoggingCategory>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

Q_DECLARE_METATYPE(StoreOpening::LibraryHolder)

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

    // A library of the previous version is rebuilt once when it opens. When that takes a moment (a store of
    // tens of megabytes) a small window says so while it runs, and the events go on being handled meanwhile;
    // a quick one says nothing.
    void anOlderLibraryIsRebuiltWithAWordWhileItTakesAMoment_data()
    {
        QTest::addColumn<int>("notes");
        QTest::addColumn<bool>("told");
        QTest::newRow("56 MB") << 56 << true;
        QTest::newRow("2 MB") << 2 << false;
    }
    void anOlderLibraryIsRebuiltWithAWordWhileItTakesAMoment()
    {
        QFETCH(int, notes);
        QFETCH(bool, told);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Quillet.store"));
        QVERIFY(OlderStore::make(path, notes, 1'000'000, 2'000'000));

        // What the screen shows, turn by turn of the event loop, while the store opens.
        QStringList shown;
        int turnsShown = 0;
        QTimer watcher;
        connect(&watcher, &QTimer::timeout, this, [&shown, &turnsShown] {
            for (QWidget *window : QApplication::topLevelWidgets()) {
                if (window->objectName() != u"storeRebuildNotice" || !window->isVisible())
                    continue;
                ++turnsShown;
                for (const QLabel *label : window->findChildren<QLabel *>())
                    shown.append(label->text());
            }
        });
        watcher.start(5);
        std::unique_ptr<ModelContainer> container = StoreOpening::openOrExplain(path, [] {});
        watcher.stop();
        QVERIFY(container);
        QCOMPARE(container->mainContext()->fetch<Note>().size(), notes);
        if (told) {
            QVERIFY2(turnsShown >= 2, qPrintable(QString::number(turnsShown)));
            QVERIFY(shown.contains(QStringLiteral("Updating your library")));
        } else {
            QCOMPARE(turnsShown, 0);
        }
        for (QWidget *window : QApplication::topLevelWidgets())
            QVERIFY(window->objectName() != u"storeRebuildNotice" || !window->isVisible());
        QVERIFY(container->mainContext()->save());
        container.reset();
        QCOMPARE(pragmaOnFile(path, "PRAGMA auto_vacuum"), 2);
    }

    void aLibraryInUseIsExplained_data()
    {
        QTest::addColumn<QLocale::Language>("language");
        QTest::addColumn<StoreOpening::LibraryHolder>("holder");
        QTest::addColumn<QString>("words");
        QTest::addColumn<QString>("why");
        using H = StoreOpening::LibraryHolder;
        QTest::newRow("English") << QLocale::English << H::OutOfReach << QStringLiteral("is open in another Quillet")
                                 << QStringLiteral("cannot reach the other");
        QTest::newRow("Spanish") << QLocale::Spanish << H::OutOfReach << QStringLiteral("está abierta en otro Quillet")
                                 << QStringLiteral("no puede comunicarse con el otro");
        QTest::newRow("English, no answer")
            << QLocale::English << H::NotAnswering << QStringLiteral("is open in another Quillet")
            << QStringLiteral("That Quillet does not answer");
        QTest::newRow("Spanish, no answer")
            << QLocale::Spanish << H::NotAnswering << QStringLiteral("está abierta en otro Quillet")
            << QStringLiteral("Ese Quillet no responde");
    }
    void aLibraryInUseIsExplained()
    {
        QFETCH(QLocale::Language, language);
        QFETCH(StoreOpening::LibraryHolder, holder);
        QFETCH(QString, words);
        QFETCH(QString, why);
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
        QVERIFY(StoreOpening::explainLibraryInUse(dir.path(), holder) != 0);
        QVERIFY2(shown.contains(words), qPrintable(shown));
        QVERIFY2(shown.contains(QDir::toNativeSeparators(dir.path())), qPrintable(shown));
        QVERIFY2(detail.contains(why), qPrintable(detail));
        // Nothing of a library is made or opened by saying so.
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
        QVERIFY(Translations::install(QLocale(QLocale::English)));
    }
};

QTEST_MAIN(TestStoreOpening)
#include "tst_storeopening.moc"
