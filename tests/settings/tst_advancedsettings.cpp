#include "LibraryFixture.h"
#include "TestStore.h"
#include "attachments/LocalAttachmentIndex.h"
#include "note/NoteDeletion.h"
#include "platform/AppVersion.h"
#include "platform/keychain/GoogleTokenStore.h"
#include "platform/keychain/InMemoryKeychainBackend.h"
#include "platform/keychain/KeychainStore.h"
#include "platform/locale/Translations.h"
#include "platform/store/StoreVacuum.h"
#include "platform/style/Appearance.h"
#include "settings/BackupError.h"
#include "settings/BackupJobs.h"
#include "settings/BackupReader.h"
#include "settings/StorageUsage.h"
#include "settings/widgets/AdvancedSettingsView.h"
#include "settings/widgets/ImportModeSheet.h"
#include "shell/AppState.h"
#include "shell/widgets/MessageBoxText.h"

#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTimer>
#include <cmath>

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
        m_jobs = std::make_unique<BackupJobs>(m_store->context(), nullptr);
        m_notices.clear();
        m_jobs->setNotify([this](const QString &title, const QString &body) { m_notices << title + u'|' + body; });
    }
    void cleanup()
    {
        m_jobs.reset();
        m_store.reset();
    }

    void exportDeleteAllAndReplaceGiveTheLibraryBack();
    void newerVersionShowsTheSpanishTextAndChangesNothing();
    void cancelledPickersDoNothing();
    void countsFollowTheStore();
    void storageCountsFilesButNotLinks();
    void storageCountsANoteInTheStore();
    void storageFallsWhenAttachmentsAreDeleted();
    void storageFallsWhenANoteIsDeleted();
    void storageTextUsesDecimalUnits_data();
    void storageTextUsesDecimalUnits();
    void fiveSectionsWithVersionAndBuild();
    void deleteIsConfirmedWithCancelAndDelete();
    void importModeSheetShowsBothDescriptionsWhole_data();
    void deleteConfirmationShowsItsWholeQuestion_data();
    void deleteConfirmationShowsItsWholeQuestion();
    void importModeSheetShowsBothDescriptionsWhole();
    void aProgressIndicatorStandsInForTheButtonWhileABackupRuns_data();
    void aProgressIndicatorStandsInForTheButtonWhileABackupRuns();
    void theDeleteButtonsTextStandsOutFromTheButton_data();
    void theDeleteButtonsTextStandsOutFromTheButton();
    void jobsOutliveTheSettingsWindow_data();
    void jobsOutliveTheSettingsWindow();
    void leftoverStagingFoldersGoAtStart();

private:
    // Writes the store's library to a backup file and waits for it.
    bool writeBackup(const QString &file);

    std::unique_ptr<TestStore> m_store;
    std::unique_ptr<BackupJobs> m_jobs;
    QStringList m_notices; // title|body of each notification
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
    BackupJobs jobs(ctx, &state);
    jobs.setNotify({});
    AdvancedSettingsView view(&jobs, ctx);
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
    QVERIFY(TestWaits::another(exported));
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
    QTRY_COMPARE(view.findChild<QLabel *>(u"storedNotes"_s)->text(), u"0"_s);

    QSignalSpy imported(&view, &AdvancedSettingsView::importFinished);
    view.findChild<QPushButton *>(u"importBackup"_s)->click();
    QVERIFY(TestWaits::another(imported));
    auto *message = view.findChild<QLabel *>(u"importMessage"_s);
    QVERIFY2(!message->property("isError").toBool(), qPrintable(message->text()));
    QCOMPARE(message->text(), qtTrId("settings.backup.importSuccess") + u" 2 folders, 3 notes"_s);
    QCOMPARE(describe(ctx), before);
    QCOMPARE(documentsState(), documentsBefore);
    for (Note *n : ctx->fetch<Note>()) {
        for (Attachment *a : n->attachments())
            QTRY_VERIFY(LocalAttachmentIndex::shared().chunkCount(a->id()) > 0);
    }
    QTRY_COMPARE(view.findChild<QLabel *>(u"storedNotes"_s)->text(), u"3"_s);
}

void TestAdvancedSettings::newerVersionShowsTheSpanishTextAndChangesNothing()
{
    ModelContext *ctx = m_store->context();
    fillLibrary(ctx);
    const QStringList before = describe(ctx);
    const QString file = m_out.filePath(u"newer.quillet"_s);
    QVERIFY(writeFile(file, R"({"version": 2, "library": {"shape": "unknown"}})"));
    AdvancedSettingsView view(m_jobs.get(), ctx);
    view.chooseOpenFile = [&] { return file; };
    view.chooseImportMode = [] { return std::optional(ImportMode::Replace); };
    QSignalSpy imported(&view, &AdvancedSettingsView::importFinished);
    view.importBackup();
    QVERIFY(TestWaits::another(imported));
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
    AdvancedSettingsView view(m_jobs.get(), ctx);
    const QString file = m_out.filePath(u"never.quillet"_s);
    bool modeAsked = false;
    view.chooseSaveFile = [](const QString &) { return QString(); };
    view.chooseOpenFile = [&] { return QString(); };
    view.chooseImportMode = [&] {
        modeAsked = true;
        return std::optional<ImportMode>();
    };
    view.confirmDeleteAll = [] { return false; };
    QSignalSpy exported(m_jobs.get(), &BackupJobs::exportFinished);
    QSignalSpy imported(m_jobs.get(), &BackupJobs::importFinished);
    view.exportBackup();
    view.importBackup();
    QVERIFY(!modeAsked);
    view.chooseOpenFile = [&] { return file; };
    view.importBackup(); // the mode sheet is cancelled
    QVERIFY(modeAsked);
    view.deleteAll();
    // A job starts at once when asked for, and every one ends with its signal: none runs, so none can end.
    QVERIFY(!m_jobs->isExporting());
    QVERIFY(!m_jobs->isImporting());
    QVERIFY(exported.isEmpty());
    QVERIFY(imported.isEmpty());
    QCOMPARE(describe(ctx), before);
    QVERIFY(!QFileInfo::exists(file));
    QVERIFY(view.findChild<QPushButton *>(u"importBackup"_s)->isEnabled());
}

void TestAdvancedSettings::countsFollowTheStore()
{
    ModelContext *ctx = m_store->context();
    AdvancedSettingsView view(m_jobs.get(), ctx);
    auto *notes = view.findChild<QLabel *>(u"storedNotes"_s);
    auto *folders = view.findChild<QLabel *>(u"folderCount"_s);
    QCOMPARE(notes->text(), u"0"_s);
    QCOMPARE(folders->text(), u"0"_s);
    ctx->insert(new Note(u"a"_s, QString(), std::nullopt));
    auto *root = new Folder(u"f"_s, u"folder"_s, u"#000000"_s, std::nullopt, 0);
    ctx->insert(root);
    ctx->insert(new Folder(u"g"_s, u"folder"_s, u"#000000"_s, root->id(), 0)); // nested folders count too
    QTRY_COMPARE(notes->text(), u"1"_s);
    QCOMPARE(folders->text(), u"2"_s);
    ctx->remove(ctx->fetch<Note>().first());
    QTRY_COMPARE(notes->text(), u"0"_s);
}

void TestAdvancedSettings::storageCountsFilesButNotLinks()
{
    const QString documents = AppPaths::documentsFolder();
    QVERIFY(writeFile(documents + u"/NoteImages/a.png"_s, QByteArray(1400, 'a')));
    QVERIFY(writeFile(documents + u"/.hidden/b.txt"_s, QByteArray(600, 'b')));
    QVERIFY(writeFile(m_out.filePath(u"big"_s), QByteArray(50000, 'c')));
    QVERIFY(QDir().mkpath(documents + u"/Attachments"_s));
    QVERIFY(QFile::link(m_out.filePath(u"big"_s), documents + u"/Attachments/link"_s));
    QVERIFY(QFile::link(m_out.path(), documents + u"/elsewhere"_s));
    QCOMPARE(StorageUsage::measure({documents}), 2000);

    // The store's files count too; nothing is saved meanwhile, so they keep their size.
    qint64 store = 0;
    for (const QString &file : StorageUsage::databaseFiles(m_store->path()))
        store += QFileInfo(file).size();
    AdvancedSettingsView view(m_jobs.get(), m_store->context());
    auto *label = view.findChild<QLabel *>(u"storageUsed"_s);
    view.show();
    QTRY_COMPARE(label->text(), StorageUsage::text(store + 2000));
    QVERIFY(writeFile(documents + u"/NoteImages/c.png"_s, QByteArray(3000, 'c')));
    m_store->context()->insert(new Note(u"n"_s, QString(), std::nullopt)); // a count change walks again
    QTRY_COMPARE(label->text(), StorageUsage::text(store + 5000));
}

// A library that holds one note and no file still takes room: the store and
// its journals are counted, with the attachment index; what else lies in the
// data folder (speech models) is not the library's.
void TestAdvancedSettings::storageCountsANoteInTheStore()
{
    ModelContext *ctx = m_store->context();
    QString body;
    for (int i = 0; body.size() < 98000; ++i)
        body += u"Line %1 of a long meeting note with words that do not repeat much.\n"_s.arg(i);
    ctx->insert(new Note(u"Minutes"_s, body, std::nullopt));
    QVERIFY(ctx->save());
    QVERIFY(writeFile(m_store->root() + u"/SpeechModels/model.bin"_s, QByteArray(2'000'000, 'm')));
    const QStringList places = StorageUsage::libraryPlaces(m_store->path());
    QVERIFY(places.contains(m_store->path() + u"-wal"_s));
    QVERIFY(places.contains(AppPaths::attachmentIndexPath()));

    StorageUsage usage(m_store->path());
    QSignalSpy measured(&usage, &StorageUsage::measured);
    usage.refresh();
    QVERIFY(TestWaits::another(measured));
    QVERIFY2(usage.bytes() >= 98000, qPrintable(QString::number(usage.bytes())));
    QVERIFY2(usage.bytes() < 2'000'000, qPrintable(QString::number(usage.bytes())));
}

// Deleting a note's large attachments gives their index room back, and the
// next figure, measured once that work has ended, shows it.
void TestAdvancedSettings::storageFallsWhenAttachmentsAreDeleted()
{
    LocalAttachmentIndex &index = LocalAttachmentIndex::shared();
    const QUuid note = QUuid::createUuid();
    const QList<QUuid> attachments{QUuid::createUuid(), QUuid::createUuid()};
    QString text;
    for (int i = 0; i < 150000; ++i)
        text += u"word%1 "_s.arg(i);
    for (const QUuid &id : attachments)
        QVERIFY(index.index(id, note, u"report.pdf"_s, text));

    StorageUsage usage(m_store->path());
    QSignalSpy measured(&usage, &StorageUsage::measured);
    usage.refresh();
    QVERIFY(TestWaits::another(measured));
    const qint64 before = usage.bytes();
    NoteDeletion::removeIndexRows(attachments, index);
    usage.refresh();
    QVERIFY(TestWaits::another(measured));
    QVERIFY2(before - usage.bytes() > 4'000'000,
             qPrintable(u"%1 bytes before, %2 after"_s.arg(before).arg(usage.bytes())));
}

// A deleted note of megabytes gives its room in the store back after the
// save, and the figure shown follows once that work has ended.
void TestAdvancedSettings::storageFallsWhenANoteIsDeleted()
{
    ModelContext *ctx = m_store->context();
    AdvancedSettingsView view(m_jobs.get(), ctx);
    auto *usage = view.findChild<StorageUsage *>();
    QVERIFY(usage);
    view.show();
    auto *note = new Note(u"Report"_s, QString(5'000'000, u'r'), std::nullopt);
    ctx->insert(note);
    QVERIFY(ctx->save());
    QTRY_VERIFY_WITH_TIMEOUT(usage->bytes() > 5'000'000, 20000);
    const qint64 before = usage->bytes();
    QSignalSpy finished(StoreVacuum::of(ctx), &StoreVacuum::finished);
    ctx->remove(note);
    QVERIFY(ctx->save());
    QVERIFY(TestWaits::another(finished));
    QTRY_VERIFY2_WITH_TIMEOUT(before - usage->bytes() > 4'000'000,
                              qPrintable(u"%1 bytes before, %2 after"_s.arg(before).arg(usage->bytes())), 20000);
}

void TestAdvancedSettings::storageTextUsesDecimalUnits_data()
{
    QTest::addColumn<qint64>("bytes");
    QTest::addColumn<QString>("english");
    QTest::addColumn<QString>("spanish");
    QTest::newRow("nothing") << qint64(0) << u"0 bytes"_s << u"0 bytes"_s;
    QTest::newRow("999 bytes") << qint64(999) << u"999 bytes"_s << u"999 bytes"_s;
    QTest::newRow("2000 bytes") << qint64(2000) << u"2 kB"_s << u"2 kB"_s;
    QTest::newRow("1500 bytes") << qint64(1500) << u"2 kB"_s << u"2 kB"_s;
    QTest::newRow("1.2 MB") << qint64(1234567) << u"1.2 MB"_s << u"1,2 MB"_s;
    QTest::newRow("3.5 GB") << qint64(3500000000) << u"3.50 GB"_s << u"3,50 GB"_s;
}

void TestAdvancedSettings::storageTextUsesDecimalUnits()
{
    QFETCH(qint64, bytes);
    QFETCH(QString, english);
    QFETCH(QString, spanish);
    QCOMPARE(StorageUsage::text(bytes, QLocale(QLocale::English, QLocale::UnitedStates)), english);
    QCOMPARE(StorageUsage::text(bytes, QLocale(QLocale::Spanish, QLocale::Spain)), spanish);
}

void TestAdvancedSettings::fiveSectionsWithVersionAndBuild()
{
    AdvancedSettingsView view(m_jobs.get(), m_store->context());
    QStringList titles;
    for (QGroupBox *group : view.findChildren<QGroupBox *>())
        titles.append(group->title());
    QCOMPARE(titles, (QStringList{u"Local data"_s, u"Backup"_s, u"Export"_s, u"Reset"_s, u"Information"_s}));
    QCOMPARE(view.findChild<QLabel *>(u"version"_s)->text(), u"1.0.0"_s);
    QCOMPARE(view.findChild<QLabel *>(u"version"_s)->text(), AppVersion::text());
    QCOMPARE(view.findChild<QLabel *>(u"build"_s)->text(), u"1"_s);
    auto *deleteButton = view.findChild<QPushButton *>(u"deleteAll"_s);
    QCOMPARE(deleteButton->parentWidget()->parentWidget()->property("title").toString(), u"Reset"_s);
    QCOMPARE(deleteButton->text(), u"Delete all notes"_s);
}

void TestAdvancedSettings::deleteIsConfirmedWithCancelAndDelete()
{
    AdvancedSettingsView view(m_jobs.get(), m_store->context());
    std::unique_ptr<QMessageBox> box(view.deleteConfirmation());
    QCOMPARE(box->windowTitle(), u"Delete all notes?"_s);
    QStringList buttons;
    for (QAbstractButton *button : box->buttons())
        buttons.append(button->text() + u':' + QString::number(box->buttonRole(button)));
    buttons.sort();
    QCOMPARE(buttons,
             (QStringList{u"Cancel:"_s + QString::number(QMessageBox::RejectRole),
                          u"Delete:"_s + QString::number(QMessageBox::DestructiveRole)}));
    QCOMPARE(box->defaultButton()->text(), u"Cancel"_s);
    box.reset();

    // Through the real dialog: Cancel keeps everything, Delete deletes.
    ModelContext *ctx = m_store->context();
    ctx->insert(new Note(u"kept"_s, QString(), std::nullopt));
    QVERIFY(ctx->save());
    for (const QString &choice : {u"cancel"_s, u"delete"_s}) {
        QTimer::singleShot(0, &view, [&view, choice] {
            auto *shown = view.findChild<QMessageBox *>(u"deleteConfirmation"_s);
            QVERIFY(shown);
            shown->findChild<QPushButton *>(choice)->click();
        });
        view.findChild<QPushButton *>(u"deleteAll"_s)->click();
        QCOMPARE(ctx->fetch<Note>().size(), choice == u"cancel" ? 1 : 0);
    }
}

void TestAdvancedSettings::importModeSheetShowsBothDescriptionsWhole_data()
{
    QTest::addColumn<QString>("language");
    QTest::newRow("English") << u"en"_s;
    QTest::newRow("Spanish") << u"es"_s;
}

void TestAdvancedSettings::deleteConfirmationShowsItsWholeQuestion_data()
{
    importModeSheetShowsBothDescriptionsWhole_data();
}

// The question of Delete all notes is laid out whole, its last sentence
// included, in a box wide enough for its title.
void TestAdvancedSettings::deleteConfirmationShowsItsWholeQuestion()
{
    QFETCH(QString, language);
    Translations::install(QLocale(language));
    const auto english = qScopeGuard([] { Translations::install(QLocale(QLocale::English)); });
    AdvancedSettingsView view(m_jobs.get(), m_store->context());
    std::unique_ptr<QMessageBox> box(view.deleteConfirmation());
    box->show();
    QVERIFY(QTest::qWaitForWindowExposed(box.get(), TestWaits::untilDoneMs()));
    auto *label = box->findChild<QLabel *>(u"qt_msgbox_label"_s);
    QVERIFY(label);
    QCOMPARE(label->text(), qtTrId("settings.deleteConfirmMessage"));
    // The whole text, wrapped at the label's width, fits in the label.
    const QRect room = label->contentsRect();
    const QRect needed = label->fontMetrics().boundingRect(QRect(0, 0, room.width(), 100 * room.height()),
                                                           Qt::TextWordWrap, label->text());
    QVERIFY2(
        needed.height() <= room.height(),
        qPrintable(u"%1x%2 for %3x%4"_s.arg(room.width()).arg(room.height()).arg(needed.width()).arg(needed.height())));
    QVERIFY(box->rect().contains(QRect(label->mapTo(box.get(), QPoint()), label->size())));
    QVERIFY(box->width() >= MessageBoxText::titleWidth(box.get()));
}

// The descriptions wrap and the cards grow with them: nothing is cut off.
void TestAdvancedSettings::importModeSheetShowsBothDescriptionsWhole()
{
    QFETCH(QString, language);
    Translations::install(QLocale(language));
    ImportModeSheet sheet;
    sheet.show();
    QVERIFY(QTest::qWaitForWindowExposed(&sheet, TestWaits::untilDoneMs()));
    for (const QString &name : {u"merge"_s, u"replace"_s}) {
        auto *card = sheet.findChild<QPushButton *>(name);
        auto *description = card->findChild<QLabel *>(u"description"_s);
        QVERIFY(description->text().size() > 20);
        QVERIFY2(description->height() >= description->heightForWidth(description->width()),
                 qPrintable(u"%1: %2 < %3"_s.arg(name)
                                .arg(description->height())
                                .arg(description->heightForWidth(description->width()))));
        QVERIFY(card->rect().contains(description->geometry()));
        QVERIFY(sheet.rect().contains(QRect(card->mapTo(&sheet, QPoint()), card->size())));
    }
    Translations::install(QLocale(QLocale::English));
}

void TestAdvancedSettings::aProgressIndicatorStandsInForTheButtonWhileABackupRuns_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("indicator");
    QTest::newRow("export") << u"exportBackup"_s << u"exportProgress"_s;
    QTest::newRow("import") << u"importBackup"_s << u"importProgress"_s;
}

// While a backup is written or read, an indeterminate progress indicator
// stands where its button was (no "working" text), and the button comes back
// when the work ends.
void TestAdvancedSettings::aProgressIndicatorStandsInForTheButtonWhileABackupRuns()
{
    QFETCH(QString, button);
    QFETCH(QString, indicator);
    ModelContext *ctx = m_store->context();
    fillLibrary(ctx);
    const QString file = m_out.filePath(u"backup.quillet"_s);
    AdvancedSettingsView view(m_jobs.get(), ctx);
    view.chooseSaveFile = [&](const QString &) { return file; };
    view.chooseOpenFile = [&] { return file; };
    view.chooseImportMode = [] { return std::optional(ImportMode::Merge); };
    if (button == u"importBackup") {
        QSignalSpy exported(&view, &AdvancedSettingsView::exportFinished);
        view.exportBackup();
        QVERIFY(TestWaits::another(exported));
    }
    view.resize(520, 700);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view, TestWaits::untilDoneMs()));
    auto *start = view.findChild<QPushButton *>(button);
    auto *progress = view.findChild<QProgressBar *>(indicator);
    QVERIFY(progress);
    QVERIFY(start->isVisible());
    QVERIFY(!progress->isVisible());

    QSignalSpy exported(&view, &AdvancedSettingsView::exportFinished);
    QSignalSpy imported(&view, &AdvancedSettingsView::importFinished);
    start->click();
    QVERIFY(progress->isVisible());
    QVERIFY(!start->isVisible());
    QCOMPARE(progress->minimum(), 0);
    QCOMPARE(progress->maximum(), 0); // indeterminate
    for (QPushButton *other : view.findChildren<QPushButton *>())
        QVERIFY(other->text() != qtTrId("settings.backup.working"));

    QVERIFY((button == u"exportBackup" ? exported : imported).wait(20000));
    QVERIFY(start->isVisible());
    QVERIFY(start->isEnabled());
    QVERIFY(!progress->isVisible());
}

void TestAdvancedSettings::theDeleteButtonsTextStandsOutFromTheButton_data()
{
    QTest::addColumn<QByteArray>("appearance");
    QTest::addColumn<double>("least");
    QTest::newRow("dark") << QByteArray("dark") << 4.5;
    QTest::newRow("light") << QByteArray("light") << 3.0;
}

// The red "Delete all notes" is read against the button it is drawn on: in
// the dark look at least 4.5:1 (the contrast body text needs), where red on
// the usual grey button was 1.5:1.
void TestAdvancedSettings::theDeleteButtonsTextStandsOutFromTheButton()
{
    QFETCH(QByteArray, appearance);
    QFETCH(double, least);
    qputenv("QUILLET_APPEARANCE", appearance);
    Appearance::shared().setAppliesPalette(true);
    Appearance::shared().refresh();
    {
        AdvancedSettingsView view(m_jobs.get(), m_store->context());
        view.resize(520, 700);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view, TestWaits::untilDoneMs()));
        auto *button = view.findChild<QPushButton *>(u"deleteAll"_s);
        const QImage image = button->grab().toImage();
        // The ground: the commonest colour inside the button's edge.
        QHash<QRgb, int> counts;
        for (int y = 4; y < image.height() - 4; ++y) {
            for (int x = 4; x < image.width() - 4; ++x)
                ++counts[image.pixel(x, y)];
        }
        QRgb commonest = 0;
        for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
            if (it.value() > counts.value(commonest))
                commonest = it.key();
        }
        const QColor ground = QColor::fromRgb(commonest);
        // The text: its reddest pixel.
        QColor text = ground;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                if (c.red() - std::max(c.green(), c.blue()) > text.red() - std::max(text.green(), text.blue()))
                    text = c;
            }
        }
        const auto luminance = [](const QColor &c) {
            const auto channel = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
            return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
        };
        const double lighter = std::max(luminance(text), luminance(ground));
        const double darker = std::min(luminance(text), luminance(ground));
        const double contrast = (lighter + 0.05) / (darker + 0.05);
        QVERIFY2(contrast >= least, qPrintable(u"%1 on %2: %3:1"_s.arg(text.name(), ground.name()).arg(contrast)));
        QVERIFY(text.red() > 2 * text.green()); // still red
    }
    qunsetenv("QUILLET_APPEARANCE");
    Appearance::shared().setAppliesPalette(false);
    Appearance::shared().refresh();
}

bool TestAdvancedSettings::writeBackup(const QString &file)
{
    QSignalSpy written(m_jobs.get(), &BackupJobs::exportFinished);
    m_jobs->exportBackup(file);
    const bool ok = TestWaits::another(written) && written.constFirst().constFirst().toString().isEmpty();
    m_notices.clear();
    return ok;
}

void TestAdvancedSettings::jobsOutliveTheSettingsWindow_data()
{
    QTest::addColumn<QString>("job");
    QTest::addColumn<QString>("tab");         // "closed", "reopened" (a new tab, not on screen) or "shown"
    QTest::addColumn<QString>("label");       // the row's message
    QTest::addColumn<QString>("button");      // the row's button
    QTest::addColumn<QString>("noticeTitle"); // the notification's title key
    for (const QString &tab : {u"closed"_s, u"reopened"_s, u"shown"_s}) {
        QTest::addRow("export, %s", qPrintable(tab))
            << u"export"_s << tab << u"exportError"_s << u"exportBackup"_s << u"settings.backup.notice.exported"_s;
        QTest::addRow("failed export, %s", qPrintable(tab))
            << u"failed export"_s << tab << u"exportError"_s << u"exportBackup"_s
            << u"settings.backup.notice.exportFailed"_s;
        QTest::addRow("import, %s", qPrintable(tab))
            << u"import"_s << tab << u"importMessage"_s << u"importBackup"_s << u"settings.backup.notice.imported"_s;
        QTest::addRow("markdown, %s", qPrintable(tab)) << u"markdown"_s << tab << u"markdownErrors"_s
                                                       << u"exportMarkdown"_s << u"settings.export.notice.finished"_s;
    }
}

// A job started in the Advanced tab runs to its end with the settings window
// closed; its end is told in a notification unless a tab is on screen, and
// shown in the next tab when none existed at the end (once).
void TestAdvancedSettings::jobsOutliveTheSettingsWindow()
{
    QFETCH(QString, job);
    QFETCH(QString, tab);
    QFETCH(QString, label);
    QFETCH(QString, button);
    QFETCH(QString, noticeTitle);
    ModelContext *ctx = m_store->context();
    fillLibrary(ctx);
    const QStringList before = describe(ctx);
    const QString backup = m_out.filePath(u"jobs-%1.quillet"_s.arg(QTest::currentDataTag()).replace(u' ', u'-'));
    if (job == u"import")
        QVERIFY(writeBackup(backup));
    QTemporaryDir markdownFolder;
    const QString exportPath = job == u"failed export" ? m_out.filePath(u"missing/backup.quillet"_s) : backup;

    auto view = std::make_unique<AdvancedSettingsView>(m_jobs.get(), ctx);
    view->chooseSaveFile = [&](const QString &) { return exportPath; };
    view->chooseOpenFile = [&] { return backup; };
    view->chooseImportMode = [] { return std::optional(ImportMode::Replace); };
    view->chooseExportFolder = [&] { return markdownFolder.path(); };
    if (tab == u"shown") {
        view->show();
        QVERIFY(QTest::qWaitForWindowExposed(view.get(), TestWaits::untilDoneMs()));
    }
    QSignalSpy exported(m_jobs.get(), &BackupJobs::exportFinished);
    QSignalSpy imported(m_jobs.get(), &BackupJobs::importFinished);
    QSignalSpy written(m_jobs.get(), &BackupJobs::markdownExportFinished);
    if (job == u"import")
        view->importBackup();
    else if (job == u"markdown")
        view->exportAllNotesAsMarkdown();
    else
        view->exportBackup();

    // The window closes before the job ends; a new tab finds it running.
    if (tab != u"shown")
        view.reset();
    if (tab == u"reopened") {
        view = std::make_unique<AdvancedSettingsView>(m_jobs.get(), ctx);
        auto *busy = view->findChild<QPushButton *>(button);
        QVERIFY(!busy->isEnabled());
        if (job != u"markdown") {
            // The progress indicator stands where the button was.
            const QString indicator = button == u"exportBackup" ? u"exportProgress"_s : u"importProgress"_s;
            QVERIFY(!view->findChild<QProgressBar *>(indicator)->parentWidget()->isHidden());
        }
    }
    QSignalSpy &ended = job == u"import" ? imported : job == u"markdown" ? written : exported;
    QVERIFY(TestWaits::another(ended));

    // The job's work is done whole.
    QString expected; // the row's message once it ended
    if (job == u"export") {
        QCOMPARE(modeOf(backup), 0600u);
    } else if (job == u"failed export") {
        expected = ended.constFirst().constFirst().toString();
        QVERIFY(!expected.isEmpty());
    } else if (job == u"import") {
        expected = qtTrId("settings.backup.importSuccess") + u" 2 folders, 3 notes"_s;
        QCOMPARE(describe(ctx), before);
    } else {
        QCOMPARE(QDir(markdownFolder.path()).entryList(QDir::Files).size(), 3);
    }
    // A restore leaves no staging folder behind.
    QCOMPARE(QDir(AppPaths::documentsFolder())
                 .entryList({BackupReader::kStagingPrefix + u'*'}, QDir::AllEntries | QDir::Hidden),
             QStringList());

    if (tab == u"shown") {
        QCOMPARE(m_notices, QStringList());
    } else {
        QCOMPARE(m_notices.size(), 1);
        QCOMPARE(m_notices.constFirst().section(u'|', 0, 0), qtTrId(qPrintable(noticeTitle)));
        if (!expected.isEmpty())
            QVERIFY(m_notices.constFirst().section(u'|', 1).contains(expected));
    }
    if (view) {
        QVERIFY(view->findChild<QPushButton *>(button)->isEnabled());
        QCOMPARE(view->findChild<QLabel *>(label)->text(), expected);
    }
    // A tab made now shows the end only when no tab was there to show it, and only once.
    for (int round = 0; round < 2; ++round) {
        AdvancedSettingsView next(m_jobs.get(), ctx);
        QVERIFY(next.findChild<QPushButton *>(button)->isEnabled());
        const bool kept = tab == u"closed" && round == 0;
        QCOMPARE(next.findChild<QLabel *>(label)->text(), kept ? expected : QString());
        QCOMPARE(next.findChild<QLabel *>(label)->isHidden(), !kept || expected.isEmpty());
    }
}

// Staging folders that a restore cut short left behind go when the jobs are
// made at start, with the new files of copies cut short; links and everything
// else stay.
void TestAdvancedSettings::leftoverStagingFoldersGoAtStart()
{
    const QString documents = AppPaths::documentsFolder();
    const QString staged = documents + u"/.restore-0123456789ab/1"_s;
    QVERIFY(writeFile(staged, "decoded attachment"));
    QVERIFY(QDir().mkpath(documents + u"/.restore-empty"_s));
    QVERIFY(writeFile(documents + u"/NoteImages/kept.png"_s, "picture"));
    QVERIFY(writeFile(documents + u"/restore-notes/kept.txt"_s, "not a staging folder"));
    // The new file of an attachment copy whose writer was killed: no writer holds it.
    QVERIFY(writeFile(documents + u"/Attachments/.quillet-0dead.part"_s, "half a copy"));
    const QString outside = m_out.filePath(u"outside/keep.txt"_s);
    QVERIFY(writeFile(outside, "elsewhere"));
    QVERIFY(QFile::link(m_out.filePath(u"outside"_s), documents + u"/.restore-link"_s));

    BackupJobs jobs(m_store->context(), nullptr);
    jobs.leftoversRemoved().waitForFinished();
    QVERIFY(!QFileInfo::exists(documents + u"/.restore-0123456789ab"_s));
    QVERIFY(!QFileInfo::exists(documents + u"/.restore-empty"_s));
    QVERIFY(!QFileInfo::exists(documents + u"/Attachments/.quillet-0dead.part"_s));
    QVERIFY(QFileInfo(documents + u"/.restore-link"_s).isSymLink());
    QVERIFY(QFileInfo::exists(outside));
    QVERIFY(QFileInfo::exists(documents + u"/NoteImages/kept.png"_s));
    QVERIFY(QFileInfo::exists(documents + u"/restore-notes/kept.txt"_s));
}

QTEST_MAIN(TestAdvancedSettings)
#include "tst_advancedsettings.moc"
