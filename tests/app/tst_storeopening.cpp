#include "BlockedLock.h"
#include "DamagedStore.h"
#include "OlderStore.h"
#include "PlainUser.h"
#include "PragmaOnFile.h"
#include "app/widgets/StoreOpening.h"
#include "model/Note.h"
#include "platform/LibraryLock.h"
#include "platform/locale/Translations.h"
#include "platform/store/ModelContext.h"

#include <QApplication>
#include <QLabel>
#include <QLoggingCategory>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <optional>

Q_DECLARE_METATYPE(StoreOpening::LibraryHolder)
Q_DECLARE_METATYPE(LibraryLock::Fault)

namespace {

QByteArray bytesOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// What the message box that explain() shows says (its text and detail), once answered, and explain()'s own answer.
struct AnsweredBox
{
    QString shown;
    QString detail;
    int code = 0;
};
template<class Explain> AnsweredBox answerBox(Explain explain)
{
    AnsweredBox answered;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&answered] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            answered.shown = box->text();
            answered.detail = box->informativeText();
            box->accept();
        }
    });
    closer.start(20);
    answered.code = explain();
    return answered;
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
        const auto [shown, detail, code] =
            answerBox([&] { return StoreOpening::explainLibraryInUse(dir.path(), holder); });
        QVERIFY(code != 0);
        QVERIFY2(shown.contains(words), qPrintable(shown));
        QVERIFY2(shown.contains(QDir::toNativeSeparators(dir.path())), qPrintable(shown));
        QVERIFY2(detail.contains(why), qPrintable(detail));
        // Nothing of a library is made or opened by saying so.
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
        QVERIFY(Translations::install(QLocale(QLocale::English)));
    }

    // A lock file that cannot be taken nor removed is told as what it is, not as another Quillet.
    void aBlockedLockFileIsNamedWithItsFault_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QLocale::Language>("language");
        QTest::addColumn<LibraryLock::Fault>("fault");
        QTest::addColumn<QString>("words");
        using F = LibraryLock::Fault;
        const QList<F> faults{F::Folder, F::Link, F::Unreadable};
        const QStringList english{QStringLiteral("is a folder"), QStringLiteral("is a link"),
                                  QStringLiteral("cannot be read")};
        const QStringList spanish{QStringLiteral("es una carpeta"), QStringLiteral("es un enlace"),
                                  QStringLiteral("no se puede leer")};
        for (qsizetype i = 0; i < faults.size(); ++i) {
            const QString kind = BlockedLock::kinds().at(i);
            QTest::newRow(qPrintable(kind + QStringLiteral(", English")))
                << kind << QLocale::English << faults.at(i) << english.at(i);
            QTest::newRow(qPrintable(kind + QStringLiteral(", Spanish")))
                << kind << QLocale::Spanish << faults.at(i) << spanish.at(i);
        }
    }
    void aBlockedLockFileIsNamedWithItsFault()
    {
        QFETCH(QString, kind);
        QFETCH(QLocale::Language, language);
        QFETCH(LibraryLock::Fault, fault);
        QFETCH(QString, words);
        QTemporaryDir dir;
        const QString lockPath = LibraryLock::fileName(dir.path());
        QVERIFY(BlockedLock::make(lockPath, kind));
        LibraryLock lock(dir.path());
        std::optional<LibraryLock::State> state;
        asPlainUser([&] { state = lock.acquire(2000); });
        QCOMPARE(state, LibraryLock::State::Blocked);
        QCOMPARE(lock.fault(), fault);
        QVERIFY(BlockedLock::isStill(lockPath, kind));

        QVERIFY(Translations::install(QLocale(language)));
        const auto [shown, detail, code] =
            answerBox([&] { return StoreOpening::explainBlockedLock(lock.path(), lock.fault()); });
        QVERIFY(code != 0);
        QVERIFY(Translations::install(QLocale(QLocale::English)));
        const QString nativePath = QDir::toNativeSeparators(lockPath);
        QVERIFY2(shown.contains(nativePath) && shown.contains(words), qPrintable(shown));
        QVERIFY2(detail.contains(nativePath), qPrintable(detail));
        for (const QString &text : {shown, detail}) {
            QVERIFY2(!text.contains(QStringLiteral("another Quillet"))
                         && !text.contains(QStringLiteral("otro Quillet")),
                     qPrintable(text));
        }
        QVERIFY(BlockedLock::isStill(lockPath, kind));
    }

    // What stands at the place of the guard beside the lock file is named as that guard, with its path, not as
    // the library's lock file nor as another Quillet.
    void aBlockedGuardIsNamedAsTheGuard_data()
    {
        QTest::addColumn<QLocale::Language>("language");
        QTest::addColumn<QString>("words");
        QTest::addColumn<QString>("notWords");
        QTest::newRow("English") << QLocale::English << QStringLiteral("beside the library’s lock file")
                                 << QStringLiteral("The library’s lock file “");
        QTest::newRow("Spanish") << QLocale::Spanish << QStringLiteral("junto al archivo de bloqueo de la biblioteca")
                                 << QStringLiteral("El archivo de bloqueo de la biblioteca «");
    }
    void aBlockedGuardIsNamedAsTheGuard()
    {
        QFETCH(QLocale::Language, language);
        QFETCH(QString, words);
        QFETCH(QString, notWords);
        QTemporaryDir dir;
        const QString guard = LibraryLock::fileName(dir.path()) + QStringLiteral(".rmlock");
        QVERIFY(Translations::install(QLocale(language)));
        const auto [shown, detail, code] = answerBox([&] {
            return StoreOpening::explainBlockedLock(guard, LibraryLock::Fault::Folder, LibraryLock::Place::Guard);
        });
        QVERIFY(Translations::install(QLocale(QLocale::English)));
        QVERIFY(code != 0);
        const QString nativePath = QDir::toNativeSeparators(guard);
        QVERIFY2(shown.contains(nativePath) && shown.contains(words), qPrintable(shown));
        QVERIFY2(!shown.contains(notWords), qPrintable(shown));
        QVERIFY2(detail.contains(nativePath), qPrintable(detail));
        for (const QString &text : {shown, detail}) {
            QVERIFY2(!text.contains(QStringLiteral("another Quillet"))
                         && !text.contains(QStringLiteral("otro Quillet")),
                     qPrintable(text));
        }
    }
};

QTEST_MAIN(TestStoreOpening)
#include "tst_storeopening.moc"
