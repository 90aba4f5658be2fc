#include "LibraryFixture.h"
#include "TestStore.h"
#include "attachments/LocalAttachmentIndex.h"
#include "platform/keychain/GoogleTokenStore.h"
#include "platform/keychain/InMemoryKeychainBackend.h"
#include "platform/keychain/KeychainStore.h"
#include "platform/locale/Translations.h"
#include "settings/BackupError.h"
#include "settings/StorageUsage.h"
#include "settings/widgets/AdvancedSettingsView.h"
#include "shell/AppState.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>

using namespace LibraryFixture;

class TestAdvancedSettings : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { Translations::install(QLocale(QLocale::English)); }
    void init()
    {
        KeychainStore::setBackend(std::make_shared<InMemoryKeychainBackend>());
        m_store = std::make_unique<TestStore>();
        QVERIFY(AppPaths::ensurePrivateFolder(AppPaths::documentsFolder()));
    }
    void cleanup() { m_store.reset(); }

    void exportDeleteAllAndReplaceGiveTheLibraryBack();
    void newerVersionShowsTheSpanishTextAndChangesNothing();
    void cancelledPickersDoNothing();
    void countsFollowTheStore();
    void storageCountsFilesButNotLinks();

private:
    std::unique_ptr<TestStore> m_store;
    QTemporaryDir m_out;
};

void TestAdvancedSettings::exportDeleteAllAndReplaceGiveTheLibraryBack()
{
    ModelContext *ctx = m_store->context();
    fillLibrary(ctx);
    const QStringList before = describe(ctx);
    const auto documentsBefore = documentsState();
    AppState state;
    state.setSelectedNote(ctx->fetch<Note>().first());
    AdvancedSettingsView view(&state, ctx);
    const QString file = m_out.filePath(u"picked.quillet"_s);
    QString suggested;
    view.chooseSaveFile = [&](const QString &name) {
        suggested = name;
        return file;
    };
    view.chooseOpenFile = [&] { return file; };
    view.chooseImportMode = [] { return std::optional(ImportMode::Replace); };
    view.confirmDeleteAll = [] { return true; };
    GoogleTokenStore::shared().setAccessToken(u"access"_s);

    QSignalSpy exported(&view, &AdvancedSettingsView::exportFinished);
    view.findChild<QPushButton *>(u"exportBackup"_s)->click();
    QVERIFY(exported.wait(20000));
    QVERIFY(suggested.startsWith(u"Quillet_Backup_"_s) && suggested.endsWith(u".quillet"_s));
    QVERIFY(view.findChild<QLabel *>(u"exportError"_s)->isHidden());
    QCOMPARE(modeOf(file), 0600u);

    view.findChild<QPushButton *>(u"deleteAll"_s)->click();
    QVERIFY(!state.selectedNote());
    QVERIFY(!ctx->hasChanges()); // saved at once, not left to autosave
    QVERIFY(ctx->fetch<Note>().isEmpty());
    QCOMPARE(ctx->fetch<Folder>().size(), 2); // the folder tree stays, empty
    QVERIFY(ctx->fetch<AppSettings>().isEmpty());
    QVERIFY(!GoogleTokenStore::shared().accessToken());
    QVERIFY(documentsState().keys().filter(u"/"_s).isEmpty()); // no image or attachment file is left
    QTRY_VERIFY(view.findChild<QLabel *>(u"counts"_s)->text().startsWith(u"0 "_s));

    QSignalSpy imported(&view, &AdvancedSettingsView::importFinished);
    view.findChild<QPushButton *>(u"importBackup"_s)->click();
    QVERIFY(imported.wait(20000));
    auto *message = view.findChild<QLabel *>(u"importMessage"_s);
    QVERIFY2(!message->property("isError").toBool(), qPrintable(message->text()));
    QCOMPARE(message->text(), qtTrId("settings.backup.importSuccess") + u" 2 carpetas, 3 notas"_s);
    QCOMPARE(describe(ctx), before);
    QCOMPARE(documentsState(), documentsBefore);
    for (Note *n : ctx->fetch<Note>()) {
        for (Attachment *a : n->attachments())
            QTRY_VERIFY(LocalAttachmentIndex::shared().chunkCount(a->id()) > 0);
    }
    QTRY_VERIFY(view.findChild<QLabel *>(u"counts"_s)->text().startsWith(u"3 "_s));
}

void TestAdvancedSettings::newerVersionShowsTheSpanishTextAndChangesNothing()
{
    ModelContext *ctx = m_store->context();
    fillLibrary(ctx);
    const QStringList before = describe(ctx);
    const QString file = m_out.filePath(u"newer.quillet"_s);
    QVERIFY(writeFile(file, R"({"version": 2, "library": {"shape": "unknown"}})"));
    AdvancedSettingsView view(nullptr, ctx);
    view.chooseOpenFile = [&] { return file; };
    view.chooseImportMode = [] { return std::optional(ImportMode::Replace); };
    QSignalSpy imported(&view, &AdvancedSettingsView::importFinished);
    view.importBackup();
    QVERIFY(imported.wait(20000));
    auto *message = view.findChild<QLabel *>(u"importMessage"_s);
    QVERIFY(message->property("isError").toBool());
    QCOMPARE(message->textFormat(), Qt::PlainText);
    QCOMPARE(message->text(), BackupError::incompatibleVersion(2));
    QVERIFY(message->text().contains(u"(v2)"_s));
    QCOMPARE(describe(ctx), before);
}

void TestAdvancedSettings::cancelledPickersDoNothing()
{
    ModelContext *ctx = m_store->context();
    fillLibrary(ctx);
    const QStringList before = describe(ctx);
    AdvancedSettingsView view(nullptr, ctx);
    const QString file = m_out.filePath(u"never.quillet"_s);
    bool modeAsked = false;
    view.chooseSaveFile = [](const QString &) { return QString(); };
    view.chooseOpenFile = [&] { return QString(); };
    view.chooseImportMode = [&] {
        modeAsked = true;
        return std::optional<ImportMode>();
    };
    view.confirmDeleteAll = [] { return false; };
    view.exportBackup();
    view.importBackup();
    QVERIFY(!modeAsked);
    view.chooseOpenFile = [&] { return file; };
    view.importBackup(); // the mode sheet is cancelled
    QVERIFY(modeAsked);
    view.deleteAll();
    QTest::qWait(50);
    QCOMPARE(describe(ctx), before);
    QVERIFY(!QFileInfo::exists(file));
    QVERIFY(view.findChild<QPushButton *>(u"importBackup"_s)->isEnabled());
}

void TestAdvancedSettings::countsFollowTheStore()
{
    ModelContext *ctx = m_store->context();
    AdvancedSettingsView view(nullptr, ctx);
    auto *counts = view.findChild<QLabel *>(u"counts"_s);
    QCOMPARE(counts->text(), u"0 notes · 0 folders"_s);
    ctx->insert(new Note(u"a"_s, QString(), std::nullopt));
    ctx->insert(new Folder(u"f"_s, u"folder"_s, u"#000000"_s, std::nullopt, 0));
    QTRY_COMPARE(counts->text(), u"1 notes · 1 folders"_s);
    ctx->remove(ctx->fetch<Note>().first());
    QTRY_COMPARE(counts->text(), u"0 notes · 1 folders"_s);
}

void TestAdvancedSettings::storageCountsFilesButNotLinks()
{
    const QString documents = AppPaths::documentsFolder();
    QVERIFY(writeFile(documents + u"/NoteImages/a.png"_s, QByteArray(3000, 'a')));
    QVERIFY(writeFile(documents + u"/Attachments/b.txt"_s, QByteArray(1000, 'b')));
    QVERIFY(writeFile(m_out.filePath(u"big"_s), QByteArray(50000, 'c')));
    QVERIFY(QFile::link(m_out.filePath(u"big"_s), documents + u"/Attachments/link"_s));
    QVERIFY(QFile::link(m_out.path(), documents + u"/elsewhere"_s));
    QCOMPARE(StorageUsage::measure(documents), 4000);

    AdvancedSettingsView view(nullptr, m_store->context());
    auto *label = view.findChild<QLabel *>(u"storageUsed"_s);
    view.show();
    QTRY_COMPARE(label->text(), qtTrId("settings.storageUsed").arg(QLocale().formattedDataSize(4000)));
    QVERIFY(writeFile(documents + u"/NoteImages/c.png"_s, QByteArray(1000, 'c')));
    m_store->context()->insert(new Note(u"n"_s, QString(), std::nullopt)); // a count change walks again
    QTRY_COMPARE(label->text(), qtTrId("settings.storageUsed").arg(QLocale().formattedDataSize(5000)));
}

QTEST_MAIN(TestAdvancedSettings)
#include "tst_advancedsettings.moc"
