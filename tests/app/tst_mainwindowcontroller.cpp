#include "ImportFixture.h"
#include "TestStore.h"
#include "app/MainWindowController.h"
#include "import/FolderImport.h"
#include "import/FolderImportReader.h"
#include "model/AppSettings.h"
#include "model/Folder.h"
#include "model/Note.h"
#include "model/NoteTask.h"
#include "platform/Preferences.h"
#include "platform/locale/Translations.h"
#include "shell/AppState.h"
#include "shell/NotificationBus.h"

#include <QSignalSpy>
#include <QTest>
#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>

using SidebarItem = AppState::SidebarItem;
using DetailContent = MainWindowController::DetailContent;

class TestMainWindowController : public QObject
{
    Q_OBJECT

private:
    template<class T> QList<T *> all() { return m_store->context()->fetch<T>(); }
    Folder *addFolder(const QString &name)
    {
        auto *folder = new Folder(name, QStringLiteral("folder"), QStringLiteral("#007AFF"), std::nullopt, 0);
        m_store->context()->insert(folder);
        return folder;
    }
    Note *addNote(const QString &title)
    {
        auto *note = new Note(title, QString(), std::nullopt);
        m_store->context()->insert(note);
        return note;
    }
    Note *noteTitled(const QString &title)
    {
        for (Note *note : all<Note>()) {
            if (note->title() == title)
                return note;
        }
        return nullptr;
    }
    Folder *folderNamed(const QString &name)
    {
        for (Folder *folder : all<Folder>()) {
            if (folder->name() == name)
                return folder;
        }
        return nullptr;
    }
    // A controller over the store that posts go to through m_bus.
    std::unique_ptr<MainWindowController> makeController()
    {
        auto controller = std::make_unique<MainWindowController>(m_store->context(), m_state.get());
        controller->setNotificationBus(&m_bus);
        return controller;
    }

private Q_SLOTS:
    void initTestCase() { Translations::install(QLocale(QLocale::English)); }

    void init()
    {
        m_store = std::make_unique<TestStore>();
        m_preferences = std::make_unique<Preferences>(m_store->root() + QStringLiteral("/Quillet.conf"));
        m_state = std::make_unique<AppState>(*m_preferences);
    }
    void cleanup()
    {
        m_state.reset();
        m_preferences.reset();
        m_store.reset();
    }

    // --- Default records -------------------------------------------------------------

    void anEmptyStoreGetsItsTwoDefaultRecordsOnce()
    {
        auto controller = makeController();
        controller->windowAppeared();
        controller->windowAppeared();

        QCOMPARE(all<AppSettings>().size(), 1);
        QCOMPARE(all<Folder>().size(), 1);
        const Folder *folder = all<Folder>().constFirst();
        QCOMPARE(folder->name(), QStringLiteral("Notes"));
        QCOMPARE(folder->icon(), QStringLiteral("folder.fill"));
        QCOMPARE(folder->color(), QStringLiteral("#007AFF"));
        QCOMPARE(folder->sortOrder(), 0);
        QVERIFY(!folder->parentId());

        // Made when missing, on every appearance.
        m_store->context()->remove(all<Folder>().constFirst());
        controller->windowAppeared();
        QCOMPARE(all<Folder>().size(), 1);
    }

    void onlyMissingRecordsAreMade_data()
    {
        QTest::addColumn<bool>("hasSettings");
        QTest::addColumn<bool>("hasFolder");
        QTest::newRow("folders, no settings") << false << true;
        QTest::newRow("settings, no folders") << true << false;
        QTest::newRow("both") << true << true;
    }
    void onlyMissingRecordsAreMade()
    {
        QFETCH(bool, hasSettings);
        QFETCH(bool, hasFolder);
        if (hasSettings)
            m_store->context()->insert(new AppSettings());
        if (hasFolder)
            addFolder(QStringLiteral("Work"));
        makeController()->setupInitialData();
        QCOMPARE(all<AppSettings>().size(), 1);
        QCOMPARE(all<Folder>().size(), 1);
        QCOMPARE(all<Folder>().constFirst()->name(), hasFolder ? QStringLiteral("Work") : QStringLiteral("Notes"));
    }

    // --- Restoring the selection --------------------------------------------------------

    void theLastSelectedNoteIsShownAgain()
    {
        Note *note = addNote(QStringLiteral("Kept"));
        Folder *folder = addFolder(QStringLiteral("Work"));
        m_state->setSidebarSelection(SidebarItem::folder(folder->id()));
        m_state->selectNote(note);

        AppState fresh(*m_preferences);
        MainWindowController controller(m_store->context(), &fresh);
        QVERIFY(!controller.currentNote());
        controller.setupInitialData();
        QCOMPARE(fresh.sidebarSelection(), SidebarItem::folder(folder->id()));
        QCOMPARE(controller.currentNote(), note);
        QCOMPARE(controller.detailContent(), DetailContent::NoteScreen);
    }

    void withoutARememberedNoteNothingIsSelected()
    {
        addNote(QStringLiteral("Other"));
        auto controller = makeController();
        controller->setupInitialData();
        QVERIFY(!m_state->selectedNoteId());
        QVERIFY(!controller->currentNote());
        QCOMPARE(controller->detailContent(), DetailContent::Dashboard);
    }

    void aRememberedNoteThatIsGoneShowsNoNote()
    {
        m_preferences->setValue(AppState::kLastSelectedNoteIdKey, QUuid::createUuid().toString(QUuid::WithoutBraces));
        auto controller = makeController();
        controller->setupInitialData();
        QVERIFY(m_state->selectedNoteId());
        QVERIFY(!controller->currentNote());
        QCOMPARE(controller->detailContent(), DetailContent::Dashboard);
    }

    // --- What the window shows ------------------------------------------------------------

    void theDetailColumnFollowsTheNoteAndTheSidebar_data()
    {
        QTest::addColumn<QString>("sidebar");
        QTest::addColumn<bool>("noteSelected");
        QTest::addColumn<DetailContent>("content");
        QTest::addColumn<bool>("tasks");
        QTest::newRow("note on home") << "home" << true << DetailContent::NoteScreen << false;
        QTest::newRow("home") << "home" << false << DetailContent::Dashboard << false;
        QTest::newRow("tasks, note") << "tasks" << true << DetailContent::NoteScreen << true;
        QTest::newRow("tasks, nothing") << "tasks" << false << DetailContent::EmptyState << true;
        QTest::newRow("folder, nothing") << "folder" << false << DetailContent::EmptyState << false;
        QTest::newRow("search, nothing") << "search" << false << DetailContent::EmptyState << false;
    }
    void theDetailColumnFollowsTheNoteAndTheSidebar()
    {
        QFETCH(QString, sidebar);
        QFETCH(bool, noteSelected);
        QFETCH(DetailContent, content);
        QFETCH(bool, tasks);
        auto controller = makeController();
        const SidebarItem item = sidebar == u"tasks" ? SidebarItem::tasks()
            : sidebar == u"folder"                   ? SidebarItem::folder(addFolder(QStringLiteral("F"))->id())
            : sidebar == u"search"                   ? SidebarItem::search()
                                                     : SidebarItem::home();
        m_state->setSidebarSelection(item);
        if (noteSelected)
            m_state->selectNote(addNote(QStringLiteral("n")));
        QCOMPARE(controller->detailContent(), content);
        QCOMPARE(controller->showsTasks(), tasks);
    }

    void turningToHomeDeselectsTheNoteOtherEntriesKeepIt()
    {
        auto controller = makeController();
        Note *note = addNote(QStringLiteral("n"));
        m_state->setSidebarSelection(SidebarItem::tasks());
        m_state->selectNote(note);
        m_state->setSidebarSelection(SidebarItem::search());
        m_state->setSidebarSelection(SidebarItem::folder(QUuid::createUuid()));
        QCOMPARE(controller->currentNote(), note);
        m_state->setSidebarSelection(SidebarItem::home());
        QVERIFY(!m_state->selectedNoteId());
        QVERIFY(!controller->currentNote());
        // Home again is no change: a note selected on home stays.
        m_state->selectNote(note);
        m_state->setSidebarSelection(SidebarItem::home());
        QCOMPARE(controller->currentNote(), note);
    }

    void theMaximisedLayoutNeedsACurrentNote()
    {
        auto controller = makeController();
        m_state->setIsNoteMaximized(true);
        QVERIFY(!controller->showsMaximizedNote());
        Note *note = addNote(QStringLiteral("n"));
        m_state->selectNote(note);
        QVERIFY(controller->showsMaximizedNote());
        QSignalSpy changed(controller.get(), &MainWindowController::layoutChanged);
        m_store->context()->remove(note);
        QVERIFY(!controller->currentNote());
        QVERIFY(!controller->showsMaximizedNote());
        QCOMPARE(changed.size(), 1);
    }

    void aNoteInsertedWithTheSelectedIdBecomesCurrent()
    {
        auto controller = makeController();
        auto *note = new Note(QStringLiteral("later"), QString(), std::nullopt);
        m_state->setSelectedNoteId(note->id());
        QVERIFY(!controller->currentNote());
        m_store->context()->insert(note);
        QCOMPARE(controller->currentNote(), note);
    }

    void theSidebarIdealWidthComesFromTheSettings()
    {
        auto controller = makeController();
        QCOMPARE(controller->sidebarIdealWidth(), 215.0);
        auto *settings = new AppSettings();
        settings->setSidebarWidth(260);
        m_store->context()->insert(settings);
        QCOMPARE(controller->sidebarIdealWidth(), 260.0);
    }

    // --- Notifications and actions ----------------------------------------------------

    void createNewNoteLandsInTheSelectedFolder_data()
    {
        QTest::addColumn<QString>("sidebar");
        QTest::newRow("folder") << "folder";
        QTest::newRow("home") << "home";
        QTest::newRow("tasks") << "tasks";
        QTest::newRow("search") << "search";
    }
    void createNewNoteLandsInTheSelectedFolder()
    {
        QFETCH(QString, sidebar);
        Folder *folder = addFolder(QStringLiteral("F"));
        auto controller = makeController();
        controller->setupObservers();
        m_state->setSidebarSelection(sidebar == u"folder"       ? SidebarItem::folder(folder->id())
                                         : sidebar == u"tasks"  ? SidebarItem::tasks()
                                         : sidebar == u"search" ? SidebarItem::search()
                                                                : SidebarItem::home());
        // Two posts before the work runs make one note.
        m_bus.post(NotificationName::CreateNewNote);
        m_bus.post(NotificationName::CreateNewNote);
        QVERIFY(all<Note>().isEmpty());
        QTRY_COMPARE(all<Note>().size(), 1);
        QCoreApplication::processEvents();
        QCOMPARE(all<Note>().size(), 1);

        Note *note = all<Note>().constFirst();
        QCOMPARE(note->title(), QStringLiteral("New Note"));
        QVERIFY(note->content().isEmpty());
        QCOMPARE(note->folderId(), sidebar == u"folder" ? std::optional<QUuid>(folder->id()) : std::nullopt);
        QCOMPARE(m_state->selectedNote(), note);
        QCOMPARE(controller->currentNote(), note);
        QVERIFY(!m_store->context()->hasChanges()); // saved
    }

    void aNoteForARecordingStaysSelectedOnHome()
    {
        const QString name = NotificationName::CreateNoteAndStartTranscription;
        Folder *folder = addFolder(QStringLiteral("F"));
        Note *old = addNote(QStringLiteral("old"));
        auto controller = makeController();
        controller->setupObservers();
        m_state->setSidebarSelection(SidebarItem::folder(folder->id()));
        m_state->selectNote(old);

        m_bus.post(name);
        QTRY_COMPARE(all<Note>().size(), 2);
        Note *note = noteTitled(QStringLiteral("New Note"));
        QVERIFY(note);
        QVERIFY(!note->folderId());
        QCOMPARE(m_state->sidebarSelection(), SidebarItem::home());
        QCOMPARE(m_state->selectedNote(), note);
        QCOMPARE(m_state->selectedNoteId(), std::optional<QUuid>(note->id()));
        QCOMPARE(controller->currentNote(), note);
        QVERIFY(m_state->pendingAutoTranscription());
    }

    // Ctrl+R is the tray controller's, with or without a tray: the window makes no second note.
    void theWindowLeavesANewTranscriptionToTheTrayController()
    {
        auto controller = makeController();
        controller->setupObservers();
        m_bus.post(NotificationName::TriggerNewTranscription);
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        QVERIFY(all<Note>().isEmpty());
    }

    void importNotificationsReachTheWindow()
    {
        auto controller = makeController();
        controller->setupObservers();
        QSignalSpy importRequested(controller.get(), &MainWindowController::importRequested);
        QSignalSpy granolaRequested(controller.get(), &MainWindowController::granolaImportRequested);
        m_bus.post(NotificationName::ImportNotes);
        m_bus.post(NotificationName::ImportGranola);
        QTRY_COMPARE(importRequested.size(), 1);
        QTRY_COMPARE(granolaRequested.size(), 1);
    }

    void aHiddenWindowIgnoresTheNotifications()
    {
        auto controller = makeController();
        controller->windowAppeared();
        QVERIFY(controller->isObserving());
        controller->windowDisappeared();
        QVERIFY(!controller->isObserving());
        QSignalSpy importRequested(controller.get(), &MainWindowController::importRequested);
        m_bus.post(NotificationName::CreateNewNote);
        m_bus.post(NotificationName::ImportNotes);
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        QVERIFY(all<Note>().isEmpty());
        QCOMPARE(importRequested.size(), 0);
    }

    // --- Folder import --------------------------------------------------------------------

    void theReaderSkipsWhatIsNotANote()
    {
        ImportFixture fixture;
        const FolderImportReader::Result result = FolderImportReader::read(fixture.path());
        const QList<FolderImportReader::Entry> &entries = result.entries;
        QCOMPARE(result.skippedFiles, 3); // bad.md, pipe.md and the linked folder Sub/loop
        QStringList seen;
        for (const FolderImportReader::Entry &entry : entries) {
            const bool folder = entry.kind == FolderImportReader::Entry::Kind::Folder;
            seen << (folder ? QStringLiteral("[%1]") : QStringLiteral("%1")).arg(entry.name)
                    + (entry.parent >= 0 ? u'<' + entries.at(entry.parent).name : QString());
        }
        seen.sort();
        QCOMPARE(
            seen,
            (QStringList{QStringLiteral("[Sub]"), QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("d<Sub")}));
    }

    void namesAndTitles_data()
    {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QStringList>("titles");
        QTest::newRow("last extension only") << QStringList{"x.tar.md"} << QStringList{"x.tar"};
        QTest::newRow("same name, two types") << QStringList{"a.md", "a.txt"} << QStringList{"a", "a"};
        QTest::newRow("letter case") << QStringList{"UP.MD", "mixed.Txt"} << QStringList{"UP", "mixed"};
        QTest::newRow("no extension") << QStringList{"md", "notes.markdown"} << QStringList{};
    }
    void namesAndTitles()
    {
        QFETCH(QStringList, files);
        QFETCH(QStringList, titles);
        QTemporaryDir dir;
        for (const QString &name : files) {
            QFile file(dir.filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("text é");
        }
        QStringList read;
        for (const FolderImportReader::Entry &entry : FolderImportReader::read(dir.path()).entries) {
            read << entry.name;
            QCOMPARE(entry.content, QStringLiteral("text é"));
        }
        read.sort();
        QCOMPARE(read, titles);
    }

    // Only the chosen folder's own regular files, whole and valid UTF-8, are taken;
    // every other note file is counted as skipped.
    void noteFilesAreTakenWholeOrSkipped_data()
    {
        QTest::addColumn<QString>("kind"); // "file", "link to file", "link to folder"
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("imported");
        const QByteArray limit(FolderImportReader::kMaxFileSize, 'x');
        QTest::newRow("link to a key outside") << "link to file" << QByteArray("PRIVATE KEY") << false;
        QTest::newRow("link to a folder outside") << "link to folder" << QByteArray("secret") << false;
        QTest::newRow("exactly 10 MB") << "file" << limit << true;
        QTest::newRow("one byte over 10 MB") << "file" << limit + 'x' << false;
        QTest::newRow("Latin-1 é at the end") << "file" << QByteArray("Caf\xe9") << false;
        QTest::newRow("UTF-8 cut inside a sequence") << "file" << QByteArray("Caf\xc3") << false;
        QTest::newRow("emoji cut after three bytes") << "file" << QByteArray("ok \xf0\x9f\x98") << false;
        QTest::newRow("invalid byte in the middle") << "file" << QByteArray("a\xff b") << false;
        QTest::newRow("overlong slash") << "file" << QByteArray("a\xc0\xaf") << false;
        QTest::newRow("encoded surrogate") << "file" << QByteArray("a\xed\xa0\x80") << false;
        QTest::newRow("valid UTF-8 to the last byte") << "file" << QByteArray("Café 😀") << true;
        QTest::newRow("empty file") << "file" << QByteArray() << true;
    }
    void noteFilesAreTakenWholeOrSkipped()
    {
        QFETCH(QString, kind);
        QFETCH(QByteArray, bytes);
        QFETCH(bool, imported);
        QTemporaryDir root;
        QDir(root.path()).mkpath(QStringLiteral("chosen"));
        QDir(root.path()).mkpath(QStringLiteral("outside/folder"));
        const QString chosen = root.filePath(QStringLiteral("chosen"));
        const QString target = root.filePath(kind == u"file" ? QStringLiteral("chosen/note.md")
                                                             : QStringLiteral("outside/folder/id_rsa.md"));
        QFile file(target);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(bytes), bytes.size());
        file.close();
        if (kind == u"link to file")
            QVERIFY(QFile::link(QStringLiteral("../outside/folder/id_rsa.md"), chosen + QStringLiteral("/key.md")));
        if (kind == u"link to folder")
            QVERIFY(QFile::link(QStringLiteral("../outside/folder"), chosen + QStringLiteral("/keys")));

        const FolderImportReader::Result result = FolderImportReader::read(chosen);
        QCOMPARE(result.entries.size(), imported ? 1 : 0);
        // Links, to files and to folders alike, are skipped and counted.
        QCOMPARE(result.skippedFiles, imported ? 0 : 1);
        if (imported)
            QCOMPARE(result.entries.constFirst().content, QString::fromUtf8(bytes));
    }

    void importingAFolderMakesFoldersAndNotes_data()
    {
        QTest::addColumn<bool>("intoFolder");
        QTest::newRow("at the root") << false;
        QTest::newRow("into the selected folder") << true;
    }
    void importingAFolderMakesFoldersAndNotes()
    {
        QFETCH(bool, intoFolder);
        ImportFixture fixture;
        fixture.write(QStringLiteral("Sub/d.md"), "Delta\n- [ ] Call Ana\n  - [x] Send invoice\n- [ ] ");
        Folder *target = addFolder(QStringLiteral("Target"));
        m_store->context()->save();
        if (intoFolder)
            m_state->setSidebarSelection(SidebarItem::folder(target->id()));
        const std::optional<QUuid> parent = intoFolder ? std::optional<QUuid>(target->id()) : std::nullopt;
        auto controller = makeController();
        QSignalSpy succeeded(controller.get(), &MainWindowController::importSucceeded);

        QVERIFY(controller->importFolder(fixture.path()));
        QVERIFY(controller->isImporting());
        QVERIFY(!controller->importFolder(fixture.path())); // one at a time
        QVERIFY(TestWaits::another(succeeded));
        QCOMPARE(succeeded.constFirst().constFirst().toInt(), 3);
        QCOMPARE(succeeded.constFirst().at(1).toInt(), 3); // bad.md, pipe.md, Sub/loop
        QVERIFY(!controller->isImporting());
        QVERIFY(!m_store->context()->hasChanges());

        QCOMPARE(all<Note>().size(), 3);
        Folder *sub = folderNamed(QStringLiteral("Sub"));
        QVERIFY(sub);
        QCOMPARE(sub->parentId(), parent);
        QCOMPARE(sub->icon(), QStringLiteral("folder"));
        QCOMPARE(sub->color(), QStringLiteral("#007AFF"));
        QCOMPARE(noteTitled(QStringLiteral("a"))->folderId(), parent);
        QCOMPARE(noteTitled(QStringLiteral("a"))->content(), QStringLiteral("# Alpha\n\nFirst note."));
        QCOMPARE(noteTitled(QStringLiteral("b"))->folderId(), parent);
        QCOMPARE(noteTitled(QStringLiteral("d"))->folderId(), std::optional<QUuid>(sub->id()));
        QVERIFY(!folderNamed(QStringLiteral("loop")));

        // Everything survives a reopening of the store, the checklist lines as task records (what the tray
        // reads) without the note having been opened.
        QVERIFY(m_store->reopen());
        QCOMPARE(all<Note>().size(), 3);
        QCOMPARE(all<Folder>().size(), 2);
        QStringList tasks;
        for (NoteTask *task : noteTitled(QStringLiteral("d"))->tasks())
            tasks << task->title() + (task->isCompleted() ? QStringLiteral(" done") : QStringLiteral(" open"));
        QCOMPARE(tasks, (QStringList{QStringLiteral("Call Ana open"), QStringLiteral("Send invoice done")}));
        QCOMPARE(all<NoteTask>().size(), 2);
    }

    void aLargeImportIsInsertedInBatches()
    {
        QTemporaryDir dir;
        const int count = FolderImport::kBatchSize * 2 + 5;
        for (int i = 0; i < count; ++i) {
            QFile file(dir.filePath(QStringLiteral("n%1.md").arg(i)));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        FolderImport import(m_store->context());
        QSignalSpy batches(&import, &FolderImport::batchInserted);
        QSignalSpy succeeded(&import, &FolderImport::succeeded);
        import.start(dir.path(), std::nullopt);
        QVERIFY(TestWaits::another(succeeded));
        QCOMPARE(succeeded.constFirst().constFirst().toInt(), count);
        QCOMPARE(all<Note>().size(), count);
        QCOMPARE(batches.size(), 3);
        QCOMPARE(batches.at(0).constFirst().toInt(), FolderImport::kBatchSize);
        QCOMPARE(batches.at(2).constFirst().toInt(), 5);
    }

    void anEmptyOrUnreadableFolderImportsNothing_data()
    {
        QTest::addColumn<bool>("exists");
        QTest::newRow("only empty sub-folders") << true;
        QTest::newRow("missing folder") << false;
    }
    void anEmptyOrUnreadableFolderImportsNothing()
    {
        QFETCH(bool, exists);
        QTemporaryDir dir;
        QDir(dir.path()).mkpath(QStringLiteral("One/Two"));
        auto controller = makeController();
        QSignalSpy succeeded(controller.get(), &MainWindowController::importSucceeded);
        controller->importFolder(exists ? dir.path() : dir.filePath(QStringLiteral("missing")));
        QVERIFY(TestWaits::another(succeeded));
        QCOMPARE(succeeded.constFirst().constFirst().toInt(), 0);
        QCOMPARE(all<Folder>().size(), exists ? 2 : 0);
        QVERIFY(all<Note>().isEmpty());
    }

    void anImportThatCannotBeSavedFails()
    {
        ImportFixture fixture;
        StoreError openError;
        auto readOnly = ModelContainer::create(QuilletSchema::schema(),
                                               ModelConfiguration{m_store->root() + QStringLiteral("/ro.store"), false},
                                               &openError);
        QVERIFY(readOnly);
        readOnly->mainContext()->setAutosaveEnabled(false);
        MainWindowController controller(readOnly->mainContext(), m_state.get());
        QSignalSpy succeeded(&controller, &MainWindowController::importSucceeded);
        QSignalSpy failed(&controller, &MainWindowController::importFailed);
        controller.importFolder(fixture.path());
        QVERIFY(TestWaits::another(failed));
        QCOMPARE(succeeded.size(), 0);
        QCOMPARE(failed.constFirst().constFirst().value<StoreError>().kind, StoreError::Kind::ReadOnly);
    }

    // The import is one transaction even with autosave on: when the final save is
    // refused (here another connection holds the store's write lock), none of the
    // batches has been stored and the context holds none of the import's records.
    void anImportIsStoredWholeOrNotAtAll()
    {
        QTemporaryDir dir;
        const int count = FolderImport::kBatchSize * 2 + 5;
        for (int i = 0; i < count; ++i) {
            QFile file(dir.filePath(QStringLiteral("n%1.md").arg(i)));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("- [ ] Task");
        }
        ModelContext *context = m_store->context();
        context->setAutosaveEnabled(true);
        Note *own = addNote(QStringLiteral("Mine"));
        QVERIFY(context->save());

        SQLite::Database other(m_store->path().toStdString(), SQLite::OPEN_READWRITE);
        std::optional<SQLite::Transaction> lock;
        FolderImport import(context);
        connect(&import, &FolderImport::batchInserted, this, [&] {
            // Once two batches had their turns, lock the store for the final save.
            if (!lock && context->fetchCount<Note>() > FolderImport::kBatchSize * 2)
                lock.emplace(other, SQLite::TransactionBehavior::IMMEDIATE);
        });
        QSignalSpy failed(&import, &FolderImport::failed);
        import.start(dir.path(), std::nullopt);
        QVERIFY(TestWaits::another(failed));
        QVERIFY(lock);
        QCOMPARE(failed.constFirst().constFirst().value<StoreError>().kind, StoreError::Kind::SaveFailed);
        QVERIFY2(failed.constFirst().constFirst().value<StoreError>().description().contains(
                     u"another program is using the store"),
                 qPrintable(failed.constFirst().constFirst().value<StoreError>().description()));
        QCOMPARE(all<Note>(), QList<Note *>{own});
        QVERIFY(all<NoteTask>().isEmpty());
        QVERIFY(context->autosaveEnabled());
        QVERIFY(!context->hasChanges());

        lock.reset();
        SQLite::Statement stored(other, "SELECT count(*) FROM Note");
        QVERIFY(stored.executeStep());
        QCOMPARE(stored.getColumn(0).getInt(), 1);
        SQLite::Statement storedTasks(other, "SELECT count(*) FROM NoteTask");
        QVERIFY(storedTasks.executeStep());
        QCOMPARE(storedTasks.getColumn(0).getInt(), 0);
    }

    void theImportMessageCountsTheNotes_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("message");
        QTest::newRow("en one") << "en" << 1 << "1 note was imported.";
        QTest::newRow("en many") << "en" << 3 << "3 notes were imported.";
        QTest::newRow("es one") << "es" << 1 << "Se importó 1 nota.";
        QTest::newRow("es many") << "es" << 3 << "Se importaron 3 notas.";
    }
    void theImportMessageCountsTheNotes()
    {
        QFETCH(QString, language);
        QFETCH(int, count);
        QFETCH(QString, message);
        Translations::install(QLocale(language));
        QCOMPARE(qtTrId("import.success.message %lld", count), message);
        Translations::install(QLocale(QLocale::English));
    }

private:
    NotificationBus m_bus;
    std::unique_ptr<TestStore> m_store;
    std::unique_ptr<Preferences> m_preferences;
    std::unique_ptr<AppState> m_state;
};

QTEST_MAIN(TestMainWindowController)
#include "tst_mainwindowcontroller.moc"
