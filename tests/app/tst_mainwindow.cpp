#include "FakeAiProxy.h"
#include "ImportFixture.h"
#include "OlderStore.h"
#include "TestStore.h"
#include "WindowTyping.h"
#include "app/MainWindowController.h"
#include "app/PermissionPrompt.h"
#include "app/SearchTracker.h"
#include "app/UrlHandler.h"
#include "app/widgets/AboutPanel.h"
#include "app/widgets/ContentColumnView.h"
#include "app/widgets/DetailColumnView.h"
#include "app/widgets/EmptyStateView.h"
#include "app/widgets/MainView.h"
#include "app/widgets/MainWindow.h"
#include "app/widgets/MenuCommands.h"
#include "app/widgets/QuilletApp.h"
#include "app/widgets/SettingsWindow.h"
#include "app/widgets/WindowActivator.h"
#include "app/widgets/WindowPlacement.h"
#include "attachments/widgets/AttachmentImportOverlay.h"
#include "chat/AssistantPanelState.h"
#include "chat/widgets/ChatMessageList.h"
#include "chat/widgets/InlineChatBar.h"
#include "chat/widgets/InputBar.h"
#include "dashboard/widgets/DashboardRowButton.h"
#include "dashboard/widgets/DashboardView.h"
#include "dashboard/widgets/QuickActionsWidget.h"
#include "dashboard/widgets/RecentNotesWidget.h"
#include "dashboard/widgets/WidgetContainer.h"
#include "editor/EditorAttributes.h"
#include "editor/EditorObjectLocator.h"
#include "editor/FindReplaceController.h"
#include "editor/widgets/NotesEditorView.h"
#include "editor/widgets/TranscriptsPanel.h"
#include "google/CalendarSyncManager.h"
#include "model/Folder.h"
#include "model/Note.h"
#include "note/NoteLockService.h"
#include "note/widgets/NoteDetailView.h"
#include "note/widgets/NoteLockedView.h"
#include "note/widgets/PINField.h"
#include "notelist/NoteListModel.h"
#include "notelist/widgets/NoteListView.h"
#include "notelist/widgets/NoteRowsView.h"
#include "platform/Preferences.h"
#include "platform/UuidText.h"
#include "platform/locale/Translations.h"
#include "platform/store/StoreRebuild.h"
#include "platform/style/NamedColors.h"
#include "settings/BackupJobs.h"
#include "settings/widgets/AdvancedSettingsView.h"
#include "shell/AppState.h"
#include "shell/NotificationBus.h"
#include "shell/NotificationService.h"
#include "shell/widgets/NoticeStrip.h"
#include "sidebar/SidebarListModel.h"
#include "sidebar/widgets/SidebarItemDelegate.h"
#include "sidebar/widgets/SidebarListView.h"
#include "transcription/AudioRecordingPermission.h"
#include "transcription/RecordingController.h"
#include "transcription/SpeechModels.h"
#include "transcription/SystemAudioMonitor.h"
#include "transcription/SystemAudioPermission.h"
#include "transcription/TranscriptionService.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QDrag>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSplitter>
#include <QTabWidget>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <QToolButton>
#include <QWindow>
#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <optional>

using SidebarItem = AppState::SidebarItem;
Q_DECLARE_METATYPE(ImportMode)
using Command = MenuCommands::Command;

class TestMainWindow : public QObject
{
    Q_OBJECT

private:
    MainWindow *window() const { return m_app->mainWindow(); }
    MainView *view() const { return window()->mainView(); }
    ModelContext *context() const { return m_store->context(); }
    Folder *addFolder(const QString &name)
    {
        auto *folder = new Folder(name, QStringLiteral("folder"), QStringLiteral("#007AFF"), std::nullopt, 0);
        context()->insert(folder);
        return folder;
    }
    Note *addNote(const QString &title)
    {
        auto *note = new Note(title, QString(), std::nullopt);
        context()->insert(note);
        return note;
    }
    void showWindow()
    {
        m_app->start({});
        QVERIFY(QTest::qWaitForWindowExposed(window(), TestWaits::untilDoneMs()));
        window()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window(), TestWaits::untilDoneMs()));
    }
    // Names posted on the shared bus while the spy lives.
    QStringList postedNames(const QSignalSpy &spy) const
    {
        QStringList names;
        for (const QList<QVariant> &post : spy)
            names << post.constFirst().toString();
        return names;
    }
    // The launch's own notice of what recording lacks comes in the window half a second after its checks
    // have answered; a test that measures the window's columns waits for it (or for checks that found all).
    void waitForTheLaunchNotice()
    {
        QTRY_VERIFY_WITH_TIMEOUT(view()->findChild<NoticeStrip *>(QStringLiteral("permissionAlert"))
                                     || Preferences::shared().boolValue(PermissionPrompt::kRequestedKey, false),
                                 15000);
    }
    void recordAlerts(MainWindow *target)
    {
        target->setAlertPresenter([this](const Alert &alert) { m_alerts.append(alert); });
    }

private Q_SLOTS:
    void initTestCase() { Translations::install(QLocale(QLocale::English)); }

    void init()
    {
        m_store = std::make_unique<TestStore>();
        // The launch's permission check answers through the shared preferences: a mark left by an earlier
        // test would let waitForTheLaunchNotice() go on before this launch's check has ended.
        Preferences::shared().remove(PermissionPrompt::kRequestedKey);
        m_preferences = std::make_unique<Preferences>(m_store->root() + QStringLiteral("/Quillet.conf"));
        m_state = std::make_unique<AppState>(*m_preferences);
        m_app = std::make_unique<QuilletApp>(m_store->container(), m_state.get());
        m_alerts.clear();
        recordAlerts(window());
    }
    void cleanup()
    {
        m_app.reset();
        m_state.reset();
        m_preferences.reset();
        m_store.reset();
    }

    // --- Window and menus -------------------------------------------------------------

    void theMainWindowIsMainAt1200By800()
    {
        QCOMPARE(window()->objectName(), QStringLiteral("main"));
        QCOMPARE(window()->windowTitle(), QStringLiteral("Quillet"));
        QCOMPARE(window()->size(), QSize(1200, 800));
        QVERIFY(!QApplication::quitOnLastWindowClosed());
    }

    void shortcutsPostTheirNames_data()
    {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("name");
        QTest::newRow("new note") << "Ctrl+N" << NotificationName::CreateNewNote;
        QTest::newRow("new transcription") << "Ctrl+R" << NotificationName::TriggerNewTranscription;
        QTest::newRow("import notes") << "Ctrl+Shift+I" << NotificationName::ImportNotes;
    }
    void shortcutsPostTheirNames()
    {
        QFETCH(QString, keys);
        QFETCH(QString, name);
        showWindow();
        window()->setDirectoryChooser([] { return QString(); });
        QSignalSpy posted(&NotificationBus::shared(), &NotificationBus::posted);
        QTest::keySequence(window(), QKeySequence(keys));
        QStringList names = postedNames(posted);
        names.removeAll(NotificationName::CloseMenuBarPopover); // a new transcription also closes the tray's panel
        QCOMPARE(names, QStringList{name});
    }

    void theMenusPostTheirNames()
    {
        QSignalSpy posted(&NotificationBus::shared(), &NotificationBus::posted);
        MenuCommands *menus = window()->menuCommands();
        window()->setDirectoryChooser([] { return QString(); });
        for (Command command :
             {Command::NewNote, Command::NewTranscription, Command::ImportNotes, Command::ImportGranola})
            menus->action(command)->trigger();
        QCOMPARE(postedNames(posted),
                 (QStringList{NotificationName::CreateNewNote, NotificationName::TriggerNewTranscription,
                              NotificationName::ImportNotes, NotificationName::ImportGranola}));
        QVERIFY(menus->action(Command::ImportGranola)->shortcut().isEmpty());
        QCOMPARE(menus->action(Command::NewNote)->text(), QStringLiteral("New Note"));
    }

    // The application installs the notice that a refused recording of the computer's sound ends in: in the
    // window above the columns, leaving the keyboard where it was.
    void aRefusedSystemSoundPermissionShowsTheAlert()
    {
        showWindow();
        QWidget *search = view()->searchField();
        search->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), search);
        AudioRecordingPermission permission([] { return std::optional<bool>(false); });
        QVERIFY(!SystemAudioPermission::request(permission));
        QPointer<NoticeStrip> alert = view()->findChild<NoticeStrip *>(QStringLiteral("systemAudioPermissionAlert"));
        QVERIFY(alert);
        QTRY_VERIFY(alert->isVisible());
        QCOMPARE(QApplication::focusWidget(), search);
        QCOMPARE(alert->findChild<QPushButton *>(QStringLiteral("openSettings"))->text(),
                 qtTrId("permission.openSettings"));
        alert->findChild<QPushButton *>(QStringLiteral("cancel"))->click();
        QTRY_VERIFY(!alert);
    }

    // The launch's notice of what recording lacks (here: no sound server, so no microphone) comes in the
    // main window by itself while the user types there: it takes no key (Space and Return stay in the field
    // being typed in) and answers only when one of its buttons is pressed.
    void theLaunchNoticeTakesNoKeyAndAnswers_data()
    {
        QTest::addColumn<QString>("button");
        QTest::newRow("check again") << "permissionsGrant";
        QTest::newRow("later") << "permissionsLater";
    }
    void theLaunchNoticeTakesNoKeyAndAnswers()
    {
        QFETCH(QString, button);
        const QByteArray soundServer = qgetenv("PULSE_SERVER");
        const auto restore = qScopeGuard([soundServer] { qputenv("PULSE_SERVER", soundServer); });
        qputenv("PULSE_SERVER", "unix:" + QFile::encodeName(m_store->root()) + "/no-sound-server");
        Preferences::shared().remove(PermissionPrompt::kRequestedKey);
        showWindow();
        QLineEdit *search = view()->searchField();
        search->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), search);
        QTest::keyClicks(search, QStringLiteral("mi"));

        QPointer<NoticeStrip> notice;
        QVERIFY(TestWaits::until([&] {
            notice = view()->findChild<NoticeStrip *>(QStringLiteral("permissionAlert"));
            return notice && notice->isVisible();
        }));
        QCOMPARE(notice->window(), window());
        QCOMPARE(notice->title(), qtTrId("onboarding.permissions.title"));
        // Without a sound server there is neither a microphone nor the computer's sound, and the notice says so.
        const QString language = RecordingController::recognitionLanguage(context(), TranscriptionService::shared());
        const PermissionPrompt::States missing{false, SpeechModels::filesFor(language).has_value(), false};
        QCOMPARE(notice->text(),
                 qtTrId("onboarding.permissions.message").arg(PermissionPrompt::missingText(missing, language)));
        QCOMPARE(notice->findChild<QPushButton *>(QStringLiteral("permissionsGrant"))->text(),
                 qtTrId("onboarding.permissions.grant"));
        QCOMPARE(notice->findChild<QPushButton *>(QStringLiteral("permissionsLater"))->text(),
                 qtTrId("onboarding.permissions.later"));
        for (const char key : QByteArrayLiteral("lk go\r")) {
            QWidget *target = QApplication::focusWidget();
            QVERIFY(target);
            QTest::keyClick(target, key);
        }
        QCOMPARE(QApplication::focusWidget(), search);
        QCOMPARE(search->text(), QStringLiteral("milk go"));
        QVERIFY(notice->isVisible());
        QVERIFY(!Preferences::shared().boolValue(PermissionPrompt::kRequestedKey, false)); // no answer yet

        notice->findChild<QPushButton *>(button)->click();
        QTRY_VERIFY(!notice);
        QTRY_VERIFY_WITH_TIMEOUT(Preferences::shared().boolValue(PermissionPrompt::kRequestedKey, false), 15000);
        QCOMPARE(QApplication::focusWidget(), search);
        // Checking again found the same: a notice names what is still missing; put off, nothing more is said.
        const auto *stillMissing = view()->findChild<NoticeStrip *>(QStringLiteral("permissionsStillMissing"));
        QCOMPARE(stillMissing != nullptr, button == u"permissionsGrant");
        if (stillMissing) {
            QVERIFY2(stillMissing->text().contains(qtTrId("onboarding.permissions.missing.microphone")),
                     qPrintable(stillMissing->text()));
            QCOMPARE(QApplication::focusWidget(), search);
        }
    }

    void everyShortcutBelongsToOneAction()
    {
        QHash<QKeySequence, QString> owners;
        for (const QAction *action : window()->findChildren<QAction *>()) {
            for (const QKeySequence &keys : action->shortcuts()) {
                QVERIFY2(!owners.contains(keys),
                         qPrintable(QStringLiteral("%1 is on %2 and %3")
                                        .arg(keys.toString(), owners.value(keys), action->objectName())));
                owners.insert(keys, action->objectName());
            }
        }
        for (const char *keys : {"Ctrl+N", "Ctrl+R", "Ctrl+Shift+I", "Ctrl+Alt+F", "Ctrl+,", "Ctrl+Q"})
            QVERIFY2(owners.contains(QKeySequence(QString::fromLatin1(keys))), keys);
    }

    void findAndReplaceFollowsTheActiveEditor()
    {
        showWindow();
        FindReplaceController &findReplace = FindReplaceController::shared();
        QSignalSpy panels(&findReplace, &FindReplaceController::panelRequested);
        QAction *find = window()->menuCommands()->action(Command::FindReplace);
        QVERIFY(!find->isEnabled());
        QTest::keySequence(window(), QKeySequence(QStringLiteral("Ctrl+Alt+F")));
        QCOMPARE(panels.size(), 0);

        QObject editor;
        findReplace.setActiveEditor(&editor);
        QTRY_VERIFY(find->isEnabled());
        QTest::keySequence(window(), QKeySequence(QStringLiteral("Ctrl+Alt+F")));
        QCOMPARE(panels.size(), 1);
        findReplace.setActiveEditor(nullptr);
        QTRY_VERIFY(!find->isEnabled());
    }

    void editCommandsActOnTheFocusedField()
    {
        showWindow();
        QLineEdit *search = view()->searchField();
        search->setFocus();
        QTRY_VERIFY(search->hasFocus());
        search->setText(QStringLiteral("budget"));
        window()->menuCommands()->action(Command::SelectAll)->trigger();
        QCOMPARE(search->selectedText(), QStringLiteral("budget"));
    }

    void settingsOpenWithCtrlCommaOnTheirFirstTab()
    {
        showWindow();
        QTest::keySequence(window(), QKeySequence(QStringLiteral("Ctrl+,")));
        QPointer<SettingsWindow> settings = m_app->settingsWindow();
        QVERIFY(settings);
        QVERIFY(settings->isVisible());
        QCOMPARE(settings->size(), QSize(550, 450));
        QCOMPARE(settings->selectedTab(), QStringLiteral("general"));
        QCOMPARE(settings->tabs()->count(), 5);

        NotificationBus::shared().post(NotificationName::OpenSettingsIntegrations);
        QCOMPARE(settings->selectedTab(), QStringLiteral("integrations"));
        NotificationBus::shared().post(NotificationName::SwitchToTranscriptionTab);
        QCOMPARE(settings->selectedTab(), QStringLiteral("transcription"));

        settings->close();
        QTRY_VERIFY(!settings);
        m_app->showSettingsWindow();
        QCOMPARE(m_app->settingsWindow()->selectedTab(), QStringLiteral("general"));
    }

    // A backup import started in the settings goes on when the window closes, and tells its end.
    void aBackupImportOutlivesTheSettingsWindow()
    {
        showWindow();
        addNote(QStringLiteral("Kept"));
        QVERIFY(context()->save());
        BackupJobs *jobs = m_app->backupJobs();
        QStringList notices;
        jobs->setNotify([&notices](const QString &title, const QString &) { notices << title; });
        QTemporaryDir out;
        const QString file = out.filePath(QStringLiteral("library.quillet"));
        QSignalSpy exported(jobs, &BackupJobs::exportFinished);
        jobs->exportBackup(file);
        QVERIFY(TestWaits::another(exported));
        notices.clear();

        m_app->showSettingsWindow();
        QPointer<SettingsWindow> settings = m_app->settingsWindow();
        auto *advanced = settings->findChild<AdvancedSettingsView *>();
        QVERIFY(advanced);
        advanced->chooseOpenFile = [&file] { return file; };
        advanced->chooseImportMode = [] { return std::optional(ImportMode::Merge); };
        QSignalSpy imported(jobs, &BackupJobs::importFinished);
        advanced->importBackup();
        settings->close();
        QTRY_VERIFY(!settings);
        QVERIFY(imported.count() == 1 || TestWaits::another(imported));
        QCOMPARE(imported.constFirst().constFirst().toString(), QString());
        QCOMPARE(notices, QStringList{qtTrId("settings.backup.notice.imported")});
        jobs->setNotify({});
    }

    // Typing goes on through the end of a restore, as a user would keep typing while it runs: a merge keeps
    // the note open and every key in its body; a replacement stores what was typed before the library changes
    // (a restore the store refuses keeps it) and opens the note again when the library still holds it, its
    // editor with the keyboard back. Keys typed after the end land in the note and never press a button: no
    // note is made and no recording starts.
    void typingThroughARestoresEndLosesNothing_data()
    {
        QTest::addColumn<ImportMode>("mode");
        QTest::addColumn<bool>("noteInBackup");
        QTest::addColumn<bool>("storeRefuses");
        QTest::newRow("merge") << ImportMode::Merge << true << false;
        QTest::newRow("replace, the note in the backup") << ImportMode::Replace << true << false;
        QTest::newRow("replace, the note not in the backup") << ImportMode::Replace << false << false;
        QTest::newRow("merge refused by the store") << ImportMode::Merge << true << true;
        QTest::newRow("replace refused by the store") << ImportMode::Replace << true << true;
    }
    void typingThroughARestoresEndLosesNothing()
    {
        QFETCH(ImportMode, mode);
        QFETCH(bool, noteInBackup);
        QFETCH(bool, storeRefuses);
        showWindow();
        BackupJobs *jobs = m_app->backupJobs();
        jobs->setNotify([](const QString &, const QString &) {});
        // The backup holds one note more than the library will, and the note being typed in when asked to.
        Note *extra = addNote(QStringLiteral("From the backup"));
        Note *draft = nullptr;
        const auto addDraft = [&] {
            draft = addNote(QStringLiteral("Draft"));
            draft->setContent(QStringLiteral("Kept before."));
        };
        if (noteInBackup)
            addDraft();
        QVERIFY(context()->save());
        QTemporaryDir out;
        const QString file = out.filePath(QStringLiteral("library.quillet"));
        QSignalSpy exported(jobs, &BackupJobs::exportFinished);
        jobs->exportBackup(file);
        QVERIFY(TestWaits::another(exported));
        QCOMPARE(exported.constFirst().constFirst().toString(), QString());
        context()->remove(extra);
        if (!noteInBackup)
            addDraft();
        QVERIFY(context()->save());
        const QUuid draftId = draft->id();

        m_state->selectNote(draft);
        DetailColumnView *column = view()->detailColumn();
        QTRY_VERIFY(column->editorView() && column->editorView()->isVisible());
        QWidget *editor = column->editorView();
        editor->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), editor);
        QTest::keyClick(editor, Qt::Key_End, Qt::ControlModifier);
        QSignalSpy posted(&NotificationBus::shared(), &NotificationBus::posted);
        std::optional<SQLite::Database> store;
        if (storeRefuses) {
            store.emplace(m_store->path().toStdString(), SQLite::OPEN_READWRITE);
            store->exec("CREATE TRIGGER refuse BEFORE INSERT ON Note BEGIN SELECT RAISE(ABORT, 'refused'); END;");
        }
        // Each key goes where the keyboard is, as a user's would.
        const auto type = [this](const QString &keys) {
            for (const QChar key : keys) {
                QWidget *target = QApplication::focusWidget();
                QTest::keyClick(target ? target : window(), key.toLatin1());
            }
        };

        QString typed = QStringLiteral(" typing on");
        type(typed);
        QSignalSpy restored(jobs, &BackupJobs::importFinished);
        jobs->importBackup(file, mode);
        QVERIFY(jobs->isImporting());
        while (restored.isEmpty()) {
            type(QStringLiteral(" x"));
            typed += QStringLiteral(" x");
            QTest::qWait(2); // a fast typist's pace
        }
        const QString error = restored.constFirst().constFirst().toString();
        QCOMPARE(error.isEmpty(), !storeRefuses);
        if (store) {
            store->exec("DROP TRIGGER refuse;");
            // Every note as it was stored, the open one with what was typed before the restore began to change
            // the store (the refused save is told in a message of its own).
            const QList<Note *> notes = context()->fetch<Note>();
            QCOMPARE(notes.size(), 1);
            QCOMPARE(notes.constFirst()->id(), draftId);
            QCOMPARE(notes.constFirst()->content(), QStringLiteral("Kept before.") + typed);
            SQLite::Statement stored(*store, "SELECT content FROM Note");
            QVERIFY(stored.executeStep());
            QCOMPARE(QString::fromStdString(stored.getColumn(0).getString()), QStringLiteral("Kept before.") + typed);
            QCOMPARE(m_state->selectedNote(), notes.constFirst());
            QTRY_COMPARE(column->shownNoteId(), draftId);
            QVERIFY(!postedNames(posted).contains(NotificationName::CreateNoteAndStartTranscription));
        }
        const QString after = QStringLiteral(" and after the end ");
        type(after);

        // The keyboard is in the note's editor or in the list, never on a button.
        QWidget *focus = QApplication::focusWidget();
        QVERIFY(focus);
        QVERIFY2(!qobject_cast<QAbstractButton *>(focus), focus->metaObject()->className());
        QVERIFY(focus == column->editorView() || focus == view()->contentColumn()->findChild<NoteRowsView *>());
        // Nothing was asked for by a key.
        QVERIFY(!postedNames(posted).contains(NotificationName::CreateNewNote));
        QVERIFY(!postedNames(posted).contains(NotificationName::CreateNoteAndStartTranscription));
        QVERIFY(!m_state->pendingAutoTranscription());
        QVERIFY(!m_state->isRecordingTranscription());
        QVERIFY(!TranscriptionService::shared().isRecording() && !TranscriptionService::shared().isStarting());

        const bool replaced = mode == ImportMode::Replace && !storeRefuses;
        QList<Note *> notes = context()->fetch<Note>();
        QCOMPARE(notes.size(), storeRefuses ? 1 : noteInBackup ? 2 : 1);
        const auto open = std::find_if(notes.cbegin(), notes.cend(), [&](const Note *n) { return n->id() == draftId; });
        if (replaced && !noteInBackup) {
            QCOMPARE(open, notes.cend());
            QCOMPARE(m_state->selectedNote(), nullptr);
            QCOMPARE(focus, view()->contentColumn()->findChild<NoteRowsView *>());
            return;
        }
        // The note is open again (or still), its editor has the keyboard back, and it holds every key typed
        // into it: a replaced note the backup's text, then what was typed after the end.
        QVERIFY(open != notes.cend());
        QCOMPARE(m_state->selectedNote(), *open);
        QTRY_COMPARE(column->shownNoteId(), draftId);
        auto *screen = qobject_cast<NoteDetailView *>(column->contentView());
        QVERIFY(screen);
        QCOMPARE(focus, column->editorView());
        screen->flush();
        QCOMPARE((*open)->content(), QStringLiteral("Kept before.") + (replaced ? QString() : typed) + after);
    }

    void openSettingsTranscriptionTurnsToItsTab()
    {
        showWindow();
        NotificationBus::shared().post(NotificationName::OpenSettingsTranscription);
        QTRY_VERIFY(m_app->settingsWindow() && m_app->settingsWindow()->isVisible());
        QTRY_COMPARE(m_app->settingsWindow()->selectedTab(), QStringLiteral("transcription"));
    }

    void aFirstStartCentresTheWindow_data()
    {
        QTest::addColumn<QRect>("available");
        QTest::addColumn<QRect>("frame");
        QTest::newRow("room around") << QRect(0, 0, 1600, 1000) << QRect(200, 100, 1200, 800);
        QTest::newRow("a second screen") << QRect(1920, 30, 1920, 1050) << QRect(2280, 155, 1200, 800);
        QTest::newRow("too small") << QRect(0, 0, 800, 600) << QRect(0, 0, 1200, 800);
    }
    void aFirstStartCentresTheWindow()
    {
        QFETCH(QRect, available);
        QFETCH(QRect, frame);
        QCOMPARE(WindowPlacement::centred(QSize(1200, 800), available), frame);
    }

    // Nothing kept: the size the window asks for, made smaller where the
    // screen's free area, less the window's frame (or room for a title bar
    // while the frame is not known), is smaller.
    // The first window stands on its screen whole, title bar and all, at its default size where there is room
    // and as large as the free area where there is not, with the assistant's input on the screen. The test
    // sets its screens itself: the smallest the window is made for, and a larger one beside it.
    void theFirstWindowIsOnItsScreen_data()
    {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<bool>("roomy");
        QTest::newRow("1366 by 768") << "Small" << false;
        QTest::newRow("1920 by 1080") << "Large" << true;
    }
    void theFirstWindowIsOnItsScreen()
    {
        QFETCH(QString, screen);
        QFETCH(bool, roomy);
        QScreen *target = nullptr;
        for (QScreen *candidate : QGuiApplication::screens())
            target = candidate->name() == screen ? candidate : target;
        QVERIFY2(target, qPrintable(screen));
        window()->setScreen(target);
        showWindow();
        QCOMPARE(window()->screen(), target);
        const QRect available = target->availableGeometry();
        const QRect outer(window()->pos(), window()->size().grownBy(WindowPlacement::kFrameAllowance));
        QVERIFY2(
            available.contains(outer),
            qPrintable(
                QStringLiteral("%1,%2 %3x%4").arg(outer.x()).arg(outer.y()).arg(outer.width()).arg(outer.height())));
        if (roomy)
            QCOMPARE(window()->size(), QSize(1200, 800));
        else // the whole height of the screen, the default width
            QCOMPARE(QSize(window()->width(), outer.height()), QSize(1200, available.height()));
        auto *panel = qobject_cast<InlineChatBar *>(view()->detailColumn()->assistantPanel());
        QVERIFY(panel);
        QTRY_VERIFY(panel->inputBar()->isVisible());
        const QRect input(panel->inputBar()->mapToGlobal(QPoint(0, 0)), panel->inputBar()->size());
        QVERIFY(available.contains(input));
    }

    // The frame and the column widths of the last run come back at start.
    void theWindowComesBackWhereItWas()
    {
        showWindow();
        QVERIFY(!m_preferences->contains(WindowPlacement::kGeometryKey));
        window()->resize(1000, 700);
        view()->splitView()->setSizes({250, 320, 430});
        QCoreApplication::processEvents();
        const QList<int> columns = view()->splitView()->sizes();
        window()->close(); // hides, and keeps the placement
        QVERIFY(m_preferences->contains(WindowPlacement::kGeometryKey));

        m_app.reset();
        m_app = std::make_unique<QuilletApp>(m_store->container(), m_state.get());
        QCOMPARE(window()->size(), QSize(1200, 800));
        showWindow();
        QCOMPARE(window()->size(), QSize(1000, 700));
        QCOMPARE(view()->splitView()->sizes(), columns);
    }

    // A library of the previous version whose one-time rebuild a disk has no room for opens as it was; the
    // window says so, and that nothing is lost, in a notice that takes no key.
    void aLibraryUpdatePutOffForWantOfRoomIsTold()
    {
        m_app.reset();
        m_store->close();
        for (const QString &suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
            QFile::remove(m_store->path() + suffix);
        QVERIFY(OlderStore::make(m_store->path(), 2, 1000, 2'000'000));
        StoreRebuild::setRoomProbe([](const QString &) { return qint64(0); });
        const bool opened = m_store->open();
        StoreRebuild::setRoomProbe({});
        QVERIFY(opened);
        QVERIFY(m_store->container()->putOffRebuild());
        m_app = std::make_unique<QuilletApp>(m_store->container(), m_state.get());
        window()->show();
        QVERIFY(QTest::qWaitForWindowExposed(window(), TestWaits::untilDoneMs()));
        const auto strips = window()->findChildren<NoticeStrip *>(QStringLiteral("storeRebuildPutOff"));
        QCOMPARE(strips.size(), 1);
        NoticeStrip *strip = strips.constFirst();
        QVERIFY(strip->isVisible());
        QCOMPARE(strip->title(), QStringLiteral("Not enough free disk space to update the library"));
        QVERIFY2(strip->text().contains(QStringLiteral("Nothing is lost")), qPrintable(strip->text()));
        QVERIFY2(strip->text().contains(QDir::toNativeSeparators(m_store->root())), qPrintable(strip->text()));
        QVERIFY(!strip->isAncestorOf(QApplication::focusWidget()));
        QCOMPARE(m_store->context()->fetch<Note>().size(), 2);
    }

    // --- Columns ------------------------------------------------------------------------

    void theColumnsHaveTheirWidths()
    {
        showWindow();
        QCOMPARE(view()->sidebarColumn()->minimumWidth(), 160);
        QCOMPARE(view()->sidebarColumn()->maximumWidth(), 350);
        QCOMPARE(view()->contentColumn()->minimumWidth(), 250);
        QCOMPARE(view()->contentColumn()->maximumWidth(), 500);
        QCOMPARE(view()->detailColumn()->minimumWidth(), 350);
        QCOMPARE(view()->detailColumn()->maximumWidth(), QWIDGETSIZE_MAX);
        const QList<int> sizes = view()->splitView()->sizes();
        QCOMPARE(sizes.at(0), 215);
        QCOMPARE(sizes.at(1), 300);
        QVERIFY(sizes.at(2) >= 500);
        QCOMPARE(view()->searchField()->placeholderText(), QStringLiteral("Search notes"));
    }

    // A thin line of the separator colour, laid over the window's
    // background, stands between each two columns.
    void theColumnsAreToldApartByLines()
    {
        showWindow();
        QSplitter *split = view()->splitView();
        QCOMPARE(split->handleWidth(), 1);
        const QImage shot = view()->grab().toImage();
        const QColor line = NamedColors::color(NamedColor::Separator);
        const QColor under = split->palette().color(QPalette::Window);
        const auto over = [&](float top, float bottom) {
            return qRound((top * line.alphaF() + bottom * (1 - line.alphaF())) * 255);
        };
        const QColor expected(over(line.redF(), under.redF()), over(line.greenF(), under.greenF()),
                              over(line.blueF(), under.blueF()));
        for (int i = 1; i < split->count(); ++i) {
            QSplitterHandle *handle = split->handle(i);
            // The handle is wider than the line, to be easier to grab.
            const QRect drawnLine = handle->contentsRect();
            QCOMPARE(drawnLine.width(), 1);
            const int middle = handle->height() / 2;
            const auto near = [](const QColor &a, const QColor &b) {
                return qAbs(a.red() - b.red()) <= 2 && qAbs(a.green() - b.green()) <= 2
                    && qAbs(a.blue() - b.blue()) <= 2;
            };
            const QColor drawn = shot.pixelColor(handle->mapTo(view(), QPoint(drawnLine.left(), middle)));
            QVERIFY2(near(drawn, expected), qPrintable(drawn.name() + QStringLiteral(" for ") + expected.name()));
            for (int x : {drawnLine.left() - 1, drawnLine.right() + 1}) {
                const QColor beside = shot.pixelColor(handle->mapTo(view(), QPoint(x, middle)));
                QVERIFY2(!near(beside, expected), qPrintable(beside.name()));
            }
        }
    }

    // The tasks view widens the content column for as long as it is shown.
    void theTasksViewWidensTheContentColumn()
    {
        showWindow();
        const QList<int> before = view()->splitView()->sizes();
        QCOMPARE(before.at(1), 300);
        m_state->setSidebarSelection(SidebarItem::tasks());
        QTRY_COMPARE(view()->splitView()->sizes().at(1), 500);
        QCOMPARE(view()->splitView()->sizes().at(0), before.at(0));
        QVERIFY(view()->splitView()->sizes().at(2) >= 350);
        m_state->setSidebarSelection(SidebarItem::home());
        QTRY_COMPARE(view()->splitView()->sizes(), before);
    }

    void theDetailColumnShowsTheRightView_data()
    {
        QTest::addColumn<QString>("sidebar");
        QTest::addColumn<bool>("noteSelected");
        QTest::addColumn<QString>("detail");
        QTest::addColumn<QString>("content");
        QTest::newRow("note") << "folder" << true << "noteScreen"
                              << "noteList";
        QTest::newRow("home") << "home" << false << "dashboard"
                              << "noteList";
        QTest::newRow("tasks") << "tasks" << false << "emptyState"
                               << "tasksView";
        QTest::newRow("tasks with a note") << "tasks" << true << "noteScreen"
                                           << "tasksView";
        QTest::newRow("nothing") << "folder" << false << "emptyState"
                                 << "noteList";
    }
    void theDetailColumnShowsTheRightView()
    {
        QFETCH(QString, sidebar);
        QFETCH(bool, noteSelected);
        QFETCH(QString, detail);
        QFETCH(QString, content);
        showWindow();
        Folder *folder = addFolder(QStringLiteral("F"));
        m_state->setSidebarSelection(sidebar == u"tasks"      ? SidebarItem::tasks()
                                         : sidebar == u"home" ? SidebarItem::home()
                                                              : SidebarItem::folder(folder->id()));
        Note *note = noteSelected ? addNote(QStringLiteral("n")) : nullptr;
        m_state->selectNote(note);

        DetailColumnView *column = view()->detailColumn();
        QVERIFY(!view()->showsMaximizedLayout());
        QCOMPARE(column->contentView()->objectName(), detail);
        QVERIFY(column->contentView()->isVisible());
        QCOMPARE(view()->contentColumn()->contentView()->objectName(), content);
        QCOMPARE(column->assistantPanel()->property("noteId").value<QUuid>(), note ? note->id() : QUuid());
    }

    // A recent note or the new-note action on the home screen opens a note
    // screen in place of the dashboard.
    void theDashboardOpensNotes_data()
    {
        QTest::addColumn<bool>("recentNote");
        QTest::newRow("recent note") << true;
        QTest::newRow("new note action") << false;
    }
    void theDashboardOpensNotes()
    {
        QFETCH(bool, recentNote);
        Note *note = addNote(QStringLiteral("Recent"));
        showWindow();
        m_state->setSidebarSelection(SidebarItem::home());
        m_state->selectNote(nullptr);
        DetailColumnView *column = view()->detailColumn();
        auto *dashboard = qobject_cast<DashboardView *>(column->contentView());
        QVERIFY(dashboard);
        QTRY_VERIFY(dashboard->isVisible());
        if (recentNote) {
            auto *card = static_cast<RecentNotesWidget *>(dashboard->container(WidgetType::RecentNotes)->card());
            QTRY_COMPARE(card->rows().size(), 1);
            QTest::mouseClick(card->rows().first(), Qt::LeftButton);
            QCOMPARE(m_state->selectedNote(), note);
        } else {
            auto *card = static_cast<QuickActionsWidget *>(dashboard->container(WidgetType::QuickActions)->card());
            QTest::mouseClick(card->newNoteButton(), Qt::LeftButton);
            QTRY_VERIFY(m_state->selectedNote() && m_state->selectedNote() != note);
        }
        QTRY_COMPARE(column->contentView()->objectName(), QStringLiteral("noteScreen"));
    }

    // A window that has just appeared holds the keyboard where typing is
    // harmless: a Space or Return typed on arrival presses no button (the
    // Home screen's Transcribe made a note and started a recording).
    void aWindowThatAppearsLeavesNoButtonUnderTheKeyboard_data()
    {
        QTest::addColumn<bool>("withNotes");
        QTest::newRow("empty library") << false;
        QTest::newRow("library with notes") << true;
    }
    void aWindowThatAppearsLeavesNoButtonUnderTheKeyboard()
    {
        QFETCH(bool, withNotes);
        if (withNotes) {
            addNote(QStringLiteral("One"));
            addNote(QStringLiteral("Two"));
            QVERIFY(context()->save());
        }
        const qsizetype notes = context()->fetchCount<Note>();
        showWindow();
        QWidget *focus = QApplication::focusWidget();
        QVERIFY2(!qobject_cast<QAbstractButton *>(focus), focus ? focus->metaObject()->className() : "none");
        QTest::keyClick(window(), Qt::Key_Space);
        QTest::keyClick(window(), Qt::Key_Return);
        QCOMPARE(context()->fetchCount<Note>(), notes);
        QVERIFY(!m_state->isRecordingTranscription());
        QVERIFY(!TranscriptionService::shared().isRecording() && !TranscriptionService::shared().isStarting());
    }

    // A button that starts slow work leaves the keyboard in the note: a click does not take it, and a button
    // that holds it (reached by Tab) and then turns disabled or hidden hands it back to the note, never on to
    // the next button, whose Space would open "Move to folder" or start something else.
    void aButtonThatStartsSlowWorkLeavesTheKeyboardInTheNote_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("fromTheKeyboard");
        QTest::newRow("Summarize conversation, clicked") << "summarizeButton" << false;
        QTest::newRow("Summarize conversation, from the keyboard") << "summarizeButton" << true;
    }
    void aButtonThatStartsSlowWorkLeavesTheKeyboardInTheNote()
    {
        QFETCH(QString, button);
        QFETCH(bool, fromTheKeyboard);
        FakeAiProxy proxy;
        const HttpReply slowRefusal = HttpReply::json(500, "{}").withDelay(std::chrono::milliseconds(1500));
        proxy.answerChat(slowRefusal);
        Note *note = addNote(QStringLiteral("Meeting"));
        note->setContent(QStringLiteral("Agenda"));
        QVERIFY(context()->save());
        showWindow();
        WindowTyping typing(window(), m_state.get());
        QWidget *editor = typing.openForTyping(note);
        QVERIFY(editor);
        m_state->setShowSummarizeButton(true);
        QPointer<QAbstractButton> target = view()->detailColumn()->findChild<QAbstractButton *>(button);
        QVERIFY(target);
        QTRY_VERIFY(target->isVisible() && target->isEnabled());

        QString typed;
        const auto type = [&typing, &typed](const QString &keys) {
            typing.type(keys);
            typed += keys;
        };
        if (fromTheKeyboard) {
            target->setFocus(Qt::TabFocusReason);
            QTest::keyClick(target, Qt::Key_Space);
        } else {
            QTest::mouseClick(target, Qt::LeftButton);
        }
        // The work has started: the button waits, disabled or hidden, for the slow answer.
        QVERIFY(target && (!target->isEnabled() || !target->isVisible()));
        QCOMPARE(QApplication::focusWidget(), editor);
        type(QStringLiteral(" and then some words"));
        // Refused, and told in a notice that takes no key, the work ends and the button is back.
        QTRY_VERIFY_WITH_TIMEOUT(target && target->isEnabled() && target->isVisible(), 10'000);
        type(QStringLiteral(" more"));
        QCOMPARE(QApplication::focusWidget(), editor);
        QCOMPARE(QApplication::activeModalWidget(), nullptr);
        QCOMPARE(QApplication::activePopupWidget(), nullptr);
        typing.writeBackTheEditor();
        QCOMPARE(note->content(), QStringLiteral("Agenda") + typed);
    }

    // The assistant's send button gives way to the stop button while the answer comes: the keyboard stays in the
    // assistant's input, whether the send was clicked or pressed from the keyboard, and is not handed on to the
    // next button.
    void sendingToTheAssistantLeavesTheKeyboardInItsInput_data()
    {
        QTest::addColumn<bool>("fromTheKeyboard");
        QTest::newRow("clicked") << false;
        QTest::newRow("from the keyboard") << true;
    }
    void sendingToTheAssistantLeavesTheKeyboardInItsInput()
    {
        QFETCH(bool, fromTheKeyboard);
        FakeAiProxy proxy;
        proxy.answerChat(HttpReply::json(500, "{}").withDelay(std::chrono::milliseconds(1500)));
        Note *note = addNote(QStringLiteral("Meeting"));
        note->setContent(QStringLiteral("Agenda"));
        QVERIFY(context()->save());
        showWindow();
        WindowTyping typing(window(), m_state.get());
        QVERIFY(typing.openForTyping(note));
        auto *panel = qobject_cast<InlineChatBar *>(view()->detailColumn()->assistantPanel());
        QVERIFY(panel);
        auto *input = panel->findChild<QPlainTextEdit *>(QStringLiteral("chatInput"));
        QVERIFY(input);
        QTest::mouseClick(input->viewport(), Qt::LeftButton);
        QTRY_COMPARE(QApplication::focusWidget(), input);
        typing.type(QStringLiteral("hello"));
        QPointer<QAbstractButton> send = panel->findChild<QAbstractButton *>(QStringLiteral("send"));
        QTRY_VERIFY(send && send->isVisible() && send->isEnabled());
        if (fromTheKeyboard) {
            send->setFocus(Qt::TabFocusReason);
            QTest::keyClick(send, Qt::Key_Space);
        } else {
            QTest::mouseClick(send, Qt::LeftButton);
        }
        QVERIFY(panel->state()->isLoading());
        QVERIFY(!send->isVisible());
        QCOMPARE(QApplication::focusWidget(), input);
        typing.type(QStringLiteral(" next"));
        // The refused answer ends the work; the keys still go to the input.
        QTRY_VERIFY_WITH_TIMEOUT(!panel->state()->isLoading(), 10'000);
        typing.type(QStringLiteral(" question"));
        QCOMPARE(QApplication::focusWidget(), input);
        QCOMPARE(QApplication::activePopupWidget(), nullptr);
        QCOMPARE(panel->state()->inputText(), QStringLiteral(" next question"));
    }

    void anotherNoteGetsAFreshNoteScreen()
    {
        showWindow();
        Note *first = addNote(QStringLiteral("1"));
        Note *second = addNote(QStringLiteral("2"));
        m_state->selectNote(first);
        QPointer<QWidget> firstScreen = view()->detailColumn()->contentView();
        m_state->selectNote(first);
        QCOMPARE(view()->detailColumn()->contentView(), firstScreen.data());
        m_state->selectNote(second);
        QCOMPARE(view()->detailColumn()->shownNoteId(), second->id());
        // The first screen left the column at once; it is deleted once the call that selected has returned.
        QVERIFY(!firstScreen || firstScreen->isHidden());
        QTRY_VERIFY(!firstScreen);
        // Every screen's work runs in the application's registry, which outlives the screens.
        auto *screen = qobject_cast<NoteDetailView *>(view()->detailColumn()->contentView());
        QVERIFY(screen);
        QCOMPARE(screen->work(), m_app->mainWindowController()->noteWork());
    }

    // After a restart the remembered note is the list's current row, and
    // the arrow keys move on from it.
    void theRestoredNoteIsCurrentInTheList()
    {
        Note *older = addNote(QStringLiteral("older"));
        older->setUpdatedAt(Date::now().addingTimeInterval(-60));
        Note *restored = addNote(QStringLiteral("restored"));
        restored->setUpdatedAt(Date::now().addingTimeInterval(-30));
        addNote(QStringLiteral("newer"));
        context()->save();
        m_preferences->setValue(AppState::kLastSelectedNoteIdKey, UuidText::format(restored->id()));
        showWindow();

        auto *list = window()->findChild<NoteListView *>();
        QVERIFY(list);
        QCOMPARE(m_state->selectedNote(), restored);
        QTRY_COMPARE(list->listView()->currentIndex().row(), list->model()->rowOf(restored));
        QCOMPARE(list->listView()->currentIndex().row(), 1);
        list->listView()->setFocus();
        QTest::keyClick(list->listView(), Qt::Key_Down);
        QCOMPARE(m_state->selectedNote(), older);
        QTRY_COMPARE(list->listView()->currentIndex().row(), 2);
    }

    // A press and a move on a note row start a drag of the note's id; let
    // go over a folder row of the sidebar, it moves the note there.
    void aNoteRowDraggedOntoAFolderMovesIt()
    {
        Folder *work = addFolder(QStringLiteral("Work"));
        Note *note = addNote(QStringLiteral("to move"));
        context()->save();
        showWindow();
        auto *notes = window()->findChild<NoteListView *>();
        auto *folders = window()->findChild<SidebarListView *>();
        QVERIFY(notes && folders);
        const QModelIndex folderRow = folders->model()->index(
            static_cast<SidebarListModel *>(folders->model())->rowOf(SidebarItem::folder(work->id())), 0);
        const QPoint target = folders->visualRect(folderRow).center();

        QString carried;
        bool highlighted = false;
        notes->listView()->setDragRunner([&](QDrag *drag) {
            carried = drag->mimeData()->text();
            QWidget *viewport = folders->viewport();
            QDragEnterEvent enter(target, Qt::CopyAction, drag->mimeData(), Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(viewport, &enter);
            QDragMoveEvent move(target, Qt::CopyAction, drag->mimeData(), Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(viewport, &move);
            highlighted = move.isAccepted()
                && static_cast<SidebarItemDelegate *>(folders->itemDelegate())->dropTargetRow() == folderRow.row();
            QDropEvent drop(QPointF(target), Qt::CopyAction, drag->mimeData(), Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(viewport, &drop);
        });

        QWidget *rows = notes->listView()->viewport();
        const QRect row = notes->listView()->visualRect(notes->model()->index(notes->model()->rowOf(note)));
        const QPoint press(row.left() + 30, row.center().y());
        QTest::mousePress(rows, Qt::LeftButton, {}, press);
        for (const int dx : {5, 40}) {
            const QPointF at = press + QPoint(dx, 0);
            QMouseEvent move(QEvent::MouseMove, at, rows->mapToGlobal(at), Qt::NoButton, Qt::LeftButton,
                             Qt::NoModifier);
            QApplication::sendEvent(rows, &move);
        }
        QTest::mouseRelease(rows, Qt::LeftButton, {}, press + QPoint(40, 0));

        QCOMPARE(carried, UuidText::format(note->id()));
        QVERIFY(highlighted);
        QCOMPARE(note->folderId(), std::optional<QUuid>(work->id()));
    }

    // The docked assistant panel, closed or open, lies below the note screen
    // and over none of it: the widget under the pointer at the transcripts
    // header and at a closed locked note's PIN field is that control.
    void theAssistantPanelCoversNothingOfTheNoteScreen_data()
    {
        QTest::addColumn<bool>("fullWindow");
        QTest::addColumn<bool>("maximised");
        QTest::addColumn<bool>("panelOpen");
        QTest::addColumn<bool>("locked");
        for (const bool fullWindow : {false, true}) {
            for (const bool maximised : {false, true}) {
                for (const bool locked : {false, true}) {
                    const QByteArray name = QByteArray(fullWindow ? "maximised window" : "normal window")
                        + (maximised ? ", maximised note" : ", note in its column")
                        + (locked ? ", PIN field" : ", transcripts") + ", panel open";
                    QTest::newRow(name.constData()) << fullWindow << maximised << true << locked;
                }
            }
        }
        QTest::newRow("panel closed, transcripts") << false << false << false << false;
        QTest::newRow("panel closed, PIN field") << false << false << false << true;
    }
    void theAssistantPanelCoversNothingOfTheNoteScreen()
    {
        QFETCH(bool, fullWindow);
        QFETCH(bool, maximised);
        QFETCH(bool, panelOpen);
        QFETCH(bool, locked);
        // The launch's held work shows the note in its column again: a note
        // maximised before that work has run would not stay maximised.
        m_state->setIsNoteMaximized(true);
        showWindow();
        QTRY_VERIFY(!m_state->isNoteMaximized());
        if (fullWindow)
            window()->showMaximized();
        Note *note = addNote(QStringLiteral("Meeting"));
        note->setContent(QStringLiteral("Agenda\n\n<!-- TRANSCRIPTIONS -->\n\n### 12 Mar, 10:00\nHello there."));
        context()->save();
        if (locked) {
            QVERIFY(NoteLockService::shared().enableLock(note, QStringLiteral("482916")));
            NoteLockService::shared().relock(note);
        }
        m_state->setIsNoteMaximized(maximised);
        m_state->selectNote(note);
        DetailColumnView *column = maximised ? view()->maximizedNoteView() : view()->detailColumn();
        QCOMPARE(view()->showsMaximizedLayout(), maximised);
        QVERIFY(column);
        QTRY_VERIFY(column->contentView());
        auto *panel = qobject_cast<InlineChatBar *>(column->assistantPanel());
        QVERIFY(panel);
        if (panelOpen) {
            panel->state()->setViewMode(AssistantPanelState::ViewMode::ChatHistory);
            QTRY_VERIFY(panel->height() > 300);
        }
        QWidget *target = nullptr;
        if (locked) {
            auto *lockedView = column->contentView()->findChild<NoteLockedView *>();
            QVERIFY(lockedView);
            target = lockedView->pinField();
        } else {
            auto *transcripts = column->contentView()->findChild<TranscriptsPanel *>();
            QVERIFY(transcripts);
            target = transcripts->header();
        }
        QTRY_VERIFY(target->isVisible());
        QTRY_VERIFY(panel->isVisible());
        const QRect onScreen(target->mapToGlobal(QPoint(0, 0)), target->size());
        const QRect dock(column->dockArea()->mapToGlobal(QPoint(0, 0)), column->dockArea()->size());
        QVERIFY2(onScreen.bottom() < dock.top(),
                 qPrintable(QStringLiteral("%1 reaches the dock at %2").arg(onScreen.bottom()).arg(dock.top())));
        for (const QPoint &spot :
             {onScreen.center(), onScreen.bottomLeft() + QPoint(2, -2), onScreen.bottomRight() + QPoint(-2, -2)}) {
            // The offscreen platform's one screen may end before the window does;
            // past its edge, the window's own child at that spot.
            QWidget *under = QGuiApplication::screenAt(spot) ? QApplication::widgetAt(spot)
                                                             : window()->childAt(window()->mapFromGlobal(spot));
            QVERIFY2(under == target || target->isAncestorOf(under),
                     qPrintable(QStringLiteral("%1 lies under the pointer")
                                    .arg(under ? under->objectName() : QStringLiteral("nothing"))));
        }
        if (locked)
            NoteLockService::shared().forgetNote(note->id());
    }

    // Whatever is open (the note's transcripts list and the assistant's
    // conversation, both at the tallest a drag gives them; the note maximised
    // or in its column), the window asks for no more than a 1366 by 768
    // screen holds under a top bar and the window's title bar: the lists give
    // up height instead, the window does not grow, the transcripts header and
    // the assistant's input stay inside it, and closing a list gives its
    // height back to the note's text.
    void theWindowFitsASmallScreenWhateverIsOpen_data()
    {
        QTest::addColumn<bool>("maximised");
        QTest::addColumn<bool>("transcriptsOpen");
        QTest::addColumn<bool>("assistantOpen");
        for (const bool maximised : {false, true}) {
            for (const bool transcriptsOpen : {false, true}) {
                for (const bool assistantOpen : {false, true}) {
                    const QByteArray name = QByteArray(maximised ? "maximised note" : "note in its column")
                        + (transcriptsOpen ? ", transcripts open" : ", transcripts closed")
                        + (assistantOpen ? ", assistant open" : ", assistant closed");
                    QTest::newRow(name.constData()) << maximised << transcriptsOpen << assistantOpen;
                }
            }
        }
    }
    void theWindowFitsASmallScreenWhateverIsOpen()
    {
        QFETCH(bool, maximised);
        QFETCH(bool, transcriptsOpen);
        QFETCH(bool, assistantOpen);
        const QSize room(1366, 768 - 80); // under a top bar and the window's own title bar
        m_state->setIsNoteMaximized(true);
        showWindow();
        QTRY_VERIFY(!m_state->isNoteMaximized());
        Note *note = addNote(QStringLiteral("Meeting"));
        note->setContent(QStringLiteral("Agenda\n\n<!-- TRANSCRIPTIONS -->\n\n### 12 Mar, 10:00\nHello there."));
        context()->save();
        m_state->setIsNoteMaximized(maximised);
        m_state->selectNote(note);
        DetailColumnView *column = maximised ? view()->maximizedNoteView() : view()->detailColumn();
        QTRY_VERIFY(column->contentView());
        auto *transcripts = column->contentView()->findChild<TranscriptsPanel *>();
        auto *text = column->contentView()->findChild<NotesEditorView *>();
        auto *panel = qobject_cast<InlineChatBar *>(column->assistantPanel());
        QVERIFY(transcripts && text && panel);
        transcripts->setListHeight(TranscriptsPanel::MaximumListHeight);
        panel->state()->setPanelHeight(AssistantPanelState::kMaximumPanelHeight);
        waitForTheLaunchNotice();
        window()->resize(room);
        QTRY_COMPARE(window()->size(), room);
        QCoreApplication::processEvents();
        const int textHeight = text->height();

        if (transcriptsOpen)
            transcripts->setExpanded(true);
        if (assistantOpen) {
            QTest::keySequence(window(), QKeySequence(Qt::CTRL | Qt::Key_J));
            QCOMPARE(panel->state()->viewMode(), AssistantPanelState::ViewMode::ChatHistory);
            QTRY_COMPARE(panel->openPanel()->maximumHeight(), QWIDGETSIZE_MAX); // opened
        }
        QCoreApplication::processEvents();
        for (const QSize least : {window()->minimumSize(), window()->minimumSizeHint()}) {
            QVERIFY2(least.width() <= room.width() && least.height() <= room.height(),
                     qPrintable(QStringLiteral("%1 x %2").arg(least.width()).arg(least.height())));
        }
        QCOMPARE(window()->size(), room);
        const QRect inside = window()->rect();
        for (QWidget *control :
             {static_cast<QWidget *>(transcripts->header()), static_cast<QWidget *>(panel->inputBar())}) {
            QVERIFY(control->isVisible());
            const QRect shown(control->mapTo(window(), QPoint(0, 0)), control->size());
            QVERIFY2(inside.contains(shown), qPrintable(control->metaObject()->className()));
        }
        QVERIFY2(text->height() >= 60, qPrintable(QString::number(text->height())));
        if (transcriptsOpen)
            QVERIFY(transcripts->list()->height() >= TranscriptsPanel::MinimumListHeight);
        if (assistantOpen)
            QVERIFY(panel->messageList()->height() >= ChatMessageList::kShortestHeight);

        transcripts->setExpanded(false);
        panel->state()->minimizePanel();
        QTRY_VERIFY(panel->openPanel()->isHidden());
        QTRY_COMPARE(text->height(), textHeight); // once the layouts have settled
        QCOMPARE(window()->size(), room);
    }

    void aMaximisedNoteIsShownAlone()
    {
        showWindow();
        m_state->setIsNoteMaximized(true);
        QVERIFY(!view()->showsMaximizedLayout());
        Note *note = addNote(QStringLiteral("n"));
        m_state->selectNote(note);
        QVERIFY(view()->showsMaximizedLayout());
        QCOMPARE(view()->maximizedNoteView()->contentView()->objectName(), QStringLiteral("noteScreen"));
        QCOMPARE(view()->maximizedNoteView()->shownNoteId(), note->id());
        QVERIFY(view()->detailColumn()->shownNoteId().isNull());
        QVERIFY(!view()->searchField()->isVisible());

        m_state->setIsNoteMaximized(false);
        QVERIFY(!view()->showsMaximizedLayout());
        QCOMPARE(view()->detailColumn()->shownNoteId(), note->id());
        QVERIFY(view()->maximizedNoteView()->shownNoteId().isNull());
    }

    // With a pill's menu or date popover open, a click on the search field closes it and reaches the field: the
    // keys typed next go to the search, not into the note (whose whole text is selected).
    void aClickThatClosesAPillsPopupReachesTheSearchField_data()
    {
        QTest::addColumn<int>("pillType");
        QTest::newRow("the priority menu") << int(EditorAttribute::PriorityPillObject);
        QTest::newRow("the date popover") << int(EditorAttribute::DatePillObject);
    }
    void aClickThatClosesAPillsPopupReachesTheSearchField()
    {
        QFETCH(int, pillType);
        const QString content = QStringLiteral("- [ ] sweep attic and shed @p(low)");
        Note *note = addNote(QStringLiteral("Chores"));
        note->setContent(content);
        QVERIFY(context()->save());
        showWindow();
        WindowTyping typing(window(), m_state.get());
        auto *editor = qobject_cast<NotesEditorView *>(typing.openForTyping(note));
        QVERIFY(editor);
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QVERIFY(editor->textCursor().hasSelection());
        std::optional<QPoint> pill;
        for (const EditorObjectLocator::Hit &hit :
             editor->objectLocator()->objectsOf(editor->document()->firstBlock())) {
            if (hit.objectType == pillType)
                pill = hit.rect.center().toPoint()
                    - QPoint(editor->horizontalScrollBar()->value(), editor->verticalScrollBar()->value());
        }
        QVERIFY(pill);
        QTest::mouseClick(editor->viewport(), Qt::LeftButton, {}, *pill);
        QVERIFY(QApplication::activePopupWidget());

        // Pressed and let go as a hand does: the press through the window, where the open popup takes it first.
        QLineEdit *search = view()->searchField();
        QWindow *handle = window()->windowHandle();
        const QPoint at = handle->mapFromGlobal(search->mapToGlobal(search->rect().center()));
        QTest::mousePress(handle, Qt::LeftButton, {}, at);
        QTRY_COMPARE(QApplication::activePopupWidget(), nullptr);
        QTRY_COMPARE(QApplication::focusWidget(), search);
        QTest::mouseRelease(handle, Qt::LeftButton, {}, at);
        typing.type(QStringLiteral("milk"));
        QCOMPARE(search->text(), QStringLiteral("milk"));
        typing.writeBackTheEditor();
        QCOMPARE(note->content(), content);
    }

    // Maximising the note and restoring it, or the window, keep the caret and the view where they were: the words
    // typed next land where the caret was, in both directions, and its line stays where it showed.
    void maximisingAndRestoringKeepTheCaretAndTheView_data()
    {
        QTest::addColumn<bool>("theWindow"); // else the note's own button
        QTest::newRow("the note's maximise button") << false;
        QTest::newRow("the window maximised") << true;
    }
    void maximisingAndRestoringKeepTheCaretAndTheView()
    {
        QFETCH(bool, theWindow);
        QString content;
        for (int i = 0; i < 120; ++i)
            content += QStringLiteral("Line %1 of a paragraph that wraps in the narrow column beside the list, and "
                                      "wraps less, or not at all, where the note fills the window.\n")
                           .arg(i);
        Note *note = addNote(QStringLiteral("Long"));
        note->setContent(content);
        QVERIFY(context()->save());
        showWindow();
        // The launch puts the note back beside the list once: that is over first.
        m_state->setIsNoteMaximized(true);
        QTRY_VERIFY(!m_state->isNoteMaximized());
        WindowTyping typing(window(), m_state.get());
        auto *editor = qobject_cast<QTextEdit *>(typing.openForTyping(note));
        QVERIFY(editor);
        int position = int(content.indexOf(QStringLiteral("Line 60 "))) + 5;
        QTextCursor caret = editor->textCursor();
        caret.setPosition(position);
        editor->setTextCursor(caret);
        editor->ensureCursorVisible();
        const int top = editor->cursorRect().top();
        QVERIFY(editor->verticalScrollBar()->value() > 0);

        QString typed;
        for (const bool maximised : {true, false}) {
            const QString step = maximised ? (theWindow ? "maximised" : "maximise") : "restore";
            if (theWindow) {
                const QSize before = window()->size();
                maximised ? window()->showMaximized() : window()->showNormal();
                QTRY_VERIFY2(window()->size() != before, qPrintable(step));
            } else {
                auto *button = (maximised ? view()->detailColumn() : view()->maximizedNoteView())
                                   ->findChild<QAbstractButton *>(QStringLiteral("maximizeButton"));

                QVERIFY2(button, qPrintable(step));
                QTest::mouseClick(button, Qt::LeftButton);
                QCOMPARE(view()->showsMaximizedLayout(), maximised);
                DetailColumnView *column = maximised ? view()->maximizedNoteView() : view()->detailColumn();
                QTRY_VERIFY2(column->editorView() && column->editorView()->isVisible(), qPrintable(step));
                QCOMPARE(column->editorView(), editor); // the one screen of the note goes on
            }
            QTRY_COMPARE(QApplication::focusWidget(), editor);
            QCOMPARE(editor->textCursor().position(), position);
            QTRY_VERIFY2(
                qAbs(editor->cursorRect().top() - top) <= 1,
                qPrintable(step + u' ' + QString::number(editor->cursorRect().top()) + u'/' + QString::number(top)));
            typing.type(step + u' ');
            typed += step + u' ';
            position += int(step.size()) + 1;
        }
        typing.writeBackTheEditor();
        QCOMPARE(note->content(), QString(content).insert(int(content.indexOf(QStringLiteral("Line 60 "))) + 5, typed));
    }

    void theEmptyStateCreatesANoteInTheSelectedFolder()
    {
        showWindow();
        Folder *folder = addFolder(QStringLiteral("F"));
        m_state->setSidebarSelection(SidebarItem::folder(folder->id()));
        auto *empty = qobject_cast<EmptyStateView *>(view()->detailColumn()->contentView());
        QVERIFY(empty);
        QVERIFY(empty->newNoteButton()->shortcut().isEmpty());
        QTest::mouseClick(empty->newNoteButton(), Qt::LeftButton);
        Note *note = m_state->selectedNote();
        QVERIFY(note);
        QCOMPARE(note->folderId(), std::optional<QUuid>(folder->id()));
        QCOMPARE(view()->detailColumn()->contentView()->objectName(), QStringLiteral("noteScreen"));
    }

    void searchTextGoesToTheNoteListAndTheTracking()
    {
        showWindow();
        QTest::keyClicks(view()->searchField(), QStringLiteral("plan"));
        QCOMPARE(view()->contentColumn()->searchText(), QStringLiteral("plan"));
        QCOMPARE(view()->searchTracker()->searchText(), QStringLiteral("plan"));
    }

    void theImportCardCoversTheWindowWhileAttachmentsAreImported()
    {
        showWindow();
        m_state->setAttachmentImportProgress(
            AttachmentImportProgress{4, 1, 1, QStringLiteral("report.pdf"), AttachmentImportStage::Extracting});
        QPointer<AttachmentImportOverlay> overlay = view()->importOverlay();
        QVERIFY(overlay);
        QVERIFY(overlay->isVisible());
        QCOMPARE(overlay->geometry(), view()->rect());
        m_state->updateAttachmentImportProgress([](AttachmentImportProgress &p) { p.completed = 2; });
        QCOMPARE(view()->importOverlay(), overlay.data());
        QCOMPARE(overlay->progress().completed, 2);

        // The application's imports answer the cancel at once, whichever note is shown: the request is taken
        // back and the card goes.
        QTest::mouseClick(overlay->cancelButton(), Qt::LeftButton);
        QVERIFY(!m_state->cancelAttachmentImportRequested());
        QVERIFY(!m_state->attachmentImportProgress());
        QVERIFY(!view()->importOverlay());
        QTRY_VERIFY(!overlay); // faded out, then gone
    }

    void theImportCardsFigures_data()
    {
        QTest::addColumn<int>("total");
        QTest::addColumn<int>("completed");
        QTest::addColumn<int>("percent");
        QTest::newRow("none") << 0 << 0 << 0;
        QTest::newRow("half up") << 8 << 1 << 13;
        QTest::newRow("two thirds") << 3 << 2 << 67;
        QTest::newRow("clamped") << 2 << 5 << 100;
    }
    void theImportCardsFigures()
    {
        QFETCH(int, total);
        QFETCH(int, completed);
        QFETCH(int, percent);
        const AttachmentImportProgress progress{total, completed, 0, {}, AttachmentImportStage::Copying};
        QCOMPARE(AttachmentImportOverlay::percentage(progress), percent);
        QCOMPARE(AttachmentImportOverlay::completedText(progress),
                 QStringLiteral("%1 of %2 completed").arg(completed).arg(total));
    }

    // --- Start-up -----------------------------------------------------------------------

    void appearingHandsTheStoreToTheServices()
    {
        showWindow();
        QCOMPARE(CalendarSyncManager::shared().modelContext(), context());
        QCOMPARE(CalendarSyncManager::shared().appState(), m_state.get());
        QVERIFY(CalendarSyncManager::shared().isSyncTimerActive());
        QVERIFY(CalendarSyncManager::shared().isMeetingCheckTimerActive());
        QCOMPARE(SystemAudioMonitor::shared().modelContext(), context());
        QCOMPARE(context()->fetchCount<Folder>(), 1);
        QVERIFY(window()->controller()->isObserving());
    }

    // --- Folder import --------------------------------------------------------------------

    void importingAFolderShowsTheAlertWithTheCount()
    {
        ImportFixture fixture;
        showWindow();
        window()->setDirectoryChooser([&fixture] { return fixture.path(); });
        QTest::keySequence(window(), QKeySequence(QStringLiteral("Ctrl+Shift+I")));
        QTRY_COMPARE(m_alerts.size(), 1);
        QCOMPARE(m_alerts.constFirst(),
                 (Alert{Alert::Style::Informational, QStringLiteral("Import complete"),
                        QStringLiteral("3 notes were imported. 3 files were skipped.")})); // bad.md, pipe.md, Sub/loop
        QStringList titles;
        for (const Note *note : context()->fetch<Note>())
            titles << note->title();
        titles.sort();
        QCOMPARE(titles, (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("d")}));
        QVERIFY(window()->menuCommands()->action(Command::ImportNotes)->isEnabled());
    }

    // The import's outcome shows whole in the window, its title too, however
    // short its message.
    void theImportAlertHasRoomForItsWholeTitle_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("titleId");
        QTest::addColumn<QString>("message");
        QTest::newRow("English, done") << "en"
                                       << "import.success.title"
                                       << "1 note was imported.";
        QTest::newRow("Spanish, done") << "es"
                                       << "import.success.title"
                                       << "1 nota.";
        QTest::newRow("Spanish, failed") << "es"
                                         << "import.failed.title"
                                         << "Disco lleno.";
    }
    void theImportAlertHasRoomForItsWholeTitle()
    {
        QFETCH(QString, language);
        QFETCH(QString, titleId);
        QFETCH(QString, message);
        Translations::install(QLocale(language));
        const QString title = qtTrId(titleId.toLatin1().constData());
        Translations::install(QLocale(QLocale::English));
        showWindow();
        QPointer<NoticeStrip> notice = Alert::notice(Alert{Alert::Style::Informational, title, message});
        view()->addNotice(notice);
        QTRY_VERIFY(notice->isVisible());
        QCOMPARE(notice->title(), title);
        QCOMPARE(notice->text(), message);
        bool shown = false;
        for (QLabel *label : notice->findChildren<QLabel *>())
            shown |= label->text() == title && label->width() >= QFontMetrics(label->font()).horizontalAdvance(title);
        QVERIFY(shown);
    }

    // The import ends while the user types on in a note: its outcome shows in the window, takes no key (Space
    // and Return go on into the note) and has no default button; the next import's replaces it.
    void anImportEndingTakesNoKey_data()
    {
        QTest::addColumn<bool>("refused");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("textEnd");
        QTest::newRow("done") << false << "Import complete"
                              << "3 notes were imported. 3 files were skipped.";
        QTest::newRow("failed") << true << "The notes were not imported"
                                << "Nothing was changed.";
    }
    void anImportEndingTakesNoKey()
    {
        QFETCH(bool, refused);
        QFETCH(QString, title);
        QFETCH(QString, textEnd);
        ImportFixture fixture;
        window()->setAlertPresenter({});
        auto *note = new Note(QStringLiteral("Typing"), QStringLiteral("a"), std::nullopt);
        context()->insert(note);
        QVERIFY(context()->save());
        if (refused)
            SQLite::Database(m_store->path().toStdString(), SQLite::OPEN_READWRITE)
                .exec("CREATE TRIGGER refuse BEFORE INSERT ON Note BEGIN SELECT RAISE(ABORT, 'refused'); END;");
        showWindow();
        WindowTyping typing(window(), m_state.get());
        QWidget *editor = typing.openForTyping(note);
        QVERIFY(editor);
        window()->setDirectoryChooser([&fixture] { return fixture.path(); });

        QString typed;
        const auto type = [&typing, &typed](const QString &keys) {
            typing.type(keys);
            typed += keys;
        };
        QSignalSpy importing(window()->controller(), &MainWindowController::importingChanged);
        QVERIFY(window()->controller()->importFolder(fixture.path()));
        const QDeadlineTimer &patience = TestWaits::limit(); // the work's end shows it, however long it takes
        while (importing.size() < 2 && !patience.hasExpired()) {
            type(QStringLiteral(" x"));
            QTest::qWait(10); // a typist's pace, while the import runs
        }
        QPointer<NoticeStrip> notice = window()->importNotice();
        QVERIFY(notice);
        type(QStringLiteral("\n more \nwords"));
        QCOMPARE(QApplication::focusWidget(), editor);
        QCOMPARE(QApplication::activeModalWidget(), nullptr);
        QVERIFY(notice->isVisible());
        QCOMPARE(notice->title(), title);
        QVERIFY2(notice->text().endsWith(textEnd), qPrintable(notice->text()));
        for (const QPushButton *button : notice->findChildren<QPushButton *>())
            QVERIFY(!button->isDefault() && !button->autoDefault() && !button->hasFocus());
        typing.writeBackTheEditor();
        QCOMPARE(note->content(), QStringLiteral("a") + typed);

        // The next import's outcome takes its place.
        QVERIFY(window()->controller()->importFolder(fixture.path()));
        QTRY_VERIFY_WITH_TIMEOUT(window()->importNotice() && window()->importNotice() != notice, 20'000);
        QTRY_VERIFY(!notice);
        QCOMPARE(view()->findChildren<NoticeStrip *>(QStringLiteral("importNotice")).size(), 1);
        QCOMPARE(QApplication::focusWidget(), editor);
    }

    void importingNothingShowsNoAlert()
    {
        QTemporaryDir empty;
        showWindow();
        window()->setDirectoryChooser([&empty] { return empty.path(); });
        QSignalSpy importing(window()->controller(), &MainWindowController::importingChanged);
        NotificationBus::shared().post(NotificationName::ImportNotes);
        QTRY_COMPARE(importing.size(), 2);
        QVERIFY(m_alerts.isEmpty());
    }

    void anImportThatCannotBeSavedShowsAnError()
    {
        ImportFixture fixture;
        StoreError error;
        auto readOnly = ModelContainer::create(
            QuilletSchema::schema(), ModelConfiguration{m_store->root() + QStringLiteral("/ro.store"), false}, &error);
        QVERIFY(readOnly);
        MainWindowController controller(readOnly->mainContext(), m_state.get());
        MainWindow readOnlyWindow(&controller);
        recordAlerts(&readOnlyWindow);
        readOnlyWindow.setDirectoryChooser([&fixture] { return fixture.path(); });
        readOnlyWindow.show();
        Q_EMIT controller.importRequested();
        QTRY_COMPARE(m_alerts.size(), 1);
        QCOMPARE(m_alerts.constFirst().style, Alert::Style::Warning);
        QCOMPARE(m_alerts.constFirst().title, QStringLiteral("The notes were not imported"));
        QVERIFY2(m_alerts.constFirst().text.endsWith(QStringLiteral("Nothing was changed.")),
                 qPrintable(m_alerts.constFirst().text));
    }

    void theGranolaImportOpensAsASheet()
    {
        showWindow();
        NotificationBus::shared().post(NotificationName::ImportGranola);
        QTRY_VERIFY(window()->granolaImportSheet());
        QCOMPARE(window()->granolaImportSheet()->windowModality(), Qt::WindowModal);
    }

    // --- Window activation --------------------------------------------------------------

    void closingHidesTheWindowAndTheActivatorBringsItBack()
    {
        showWindow();
        MainWindow *main = window();
        QVERIFY(!main->close());
        QVERIFY(!main->isVisible());
        QVERIFY(!main->controller()->isObserving());

        WindowActivator::shared().bringMainWindowToFront();
        QVERIFY(main->isVisible());
        QVERIFY(main->controller()->isObserving());
        QCOMPARE(WindowActivator::findMainWindow(), main);
        int mainWindows = 0;
        for (QWidget *widget : QApplication::topLevelWidgets())
            mainWindows += qobject_cast<MainWindow *>(widget) ? 1 : 0;
        QCOMPARE(mainWindows, 1);

        main->showMinimized();
        WindowActivator::shared().bringMainWindowToFront();
        QVERIFY(!main->isMinimized());
        QVERIFY(main->isVisible());
    }

    void withoutAWindowTheActivatorReopensIt()
    {
        m_app.reset();
        QVERIFY(!WindowActivator::findMainWindow());
        int reopened = 0;
        WindowActivator::shared().setOpenMainWindowAction([&reopened] { ++reopened; });
        WindowActivator::shared().bringMainWindowToFront();
        QCOMPARE(reopened, 1);
        QCoreApplication::processEvents();
        QCOMPARE(reopened, 1);
    }

    void theMainWindowIsFoundByItsRules()
    {
        m_app.reset();
        QDialog dialog;
        dialog.setObjectName(QStringLiteral("mainDialog"));
        dialog.setWindowTitle(QStringLiteral("Quillet"));
        QWidget floating(nullptr, Qt::Window | Qt::WindowStaysOnTopHint);
        floating.setObjectName(QStringLiteral("mainFloating"));
        QWidget item;
        item.setWindowTitle(QStringLiteral("Item-0"));
        QVERIFY(!WindowActivator::findMainWindow());
        QWidget other;
        other.setWindowTitle(QStringLiteral("Other"));
        QCOMPARE(WindowActivator::findMainWindow(), &other);
        QWidget titled;
        titled.setWindowTitle(QStringLiteral("Quillet"));
        QCOMPARE(WindowActivator::findMainWindow(), &titled);
        QWidget named;
        named.setObjectName(QStringLiteral("the-main-one"));
        QCOMPARE(WindowActivator::findMainWindow(), &named);
    }

    void theRightThirdOfTheScreen()
    {
        QCOMPARE(WindowActivator::rightThird(QRect(0, 25, 1440, 875)), QRect(960, 25, 480, 875));
    }

    void urlsFromASecondLaunchBringTheWindowForward()
    {
        showWindow();
        window()->hide();
        QSignalSpy callbacks(&UrlHandler::shared(), &UrlHandler::googleSignInCallback);
        m_app->handleArguments({QStringLiteral("quillet://oauth?code=1"), QStringLiteral("quillet://other")});
        QVERIFY(window()->isVisible());
        QCOMPARE(callbacks.size(), 1);
    }

    void aClickOnANewsNotificationBringsTheWindowAndItsLink_data()
    {
        QTest::addColumn<QString>("category");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("link");
        QTest::addColumn<bool>("answered");
        const QString web = QStringLiteral("https://quillet.example/news");
        QTest::newRow("news clicked") << NotificationService::kAnnouncementCategory << "default" << web << true;
        QTest::newRow("update downloaded")
            << NotificationService::kUpdateAvailableCategory << "OPEN_LINK" << web << true;
        QTest::newRow("news without link") << NotificationService::kAnnouncementCategory << "default"
                                           << "" << true;
        QTest::newRow("news dismissed") << NotificationService::kAnnouncementCategory
                                        << NotificationService::kDismissAction << web << false;
        // A meeting reminder brings the window too (the meeting's own steps are the calendar's).
        QTest::newRow("a meeting reminder") << NotificationService::kMeetingReminderCategory << "default"
                                            << "" << true;
    }
    void aClickOnANewsNotificationBringsTheWindowAndItsLink()
    {
        QFETCH(QString, category);
        QFETCH(QString, action);
        QFETCH(QString, link);
        QFETCH(bool, answered);
        showWindow();
        window()->hide();
        QList<QUrl> opened;
        NotificationService::shared().setUrlOpener([&opened](const QUrl &url) {
            opened << url;
            return true;
        });
        QVariantMap info{{NotificationService::kNotificationIdKey, QStringLiteral("n1")}};
        if (!link.isEmpty())
            info.insert(NotificationService::kDeepLinkKey, link);
        Q_EMIT NotificationService::shared().responseReceived({category, action, info});
        QCOMPARE(window()->isVisible(), answered);
        QCOMPARE(opened, answered && !link.isEmpty() ? QList<QUrl>{QUrl(link)} : QList<QUrl>{});
        NotificationService::shared().setUrlOpener({});
    }

    void theAboutPanelCreditsQuillet()
    {
        const QString linked = AboutPanel::creditsHtml(QUrl(QStringLiteral("https://quillet.example")));
        QVERIFY(linked.contains(QStringLiteral("href=\"https://quillet.example\"")));
        QVERIFY(linked.contains(QStringLiteral(">Quillet</a>")));
        QVERIFY(linked.contains(qtTrId("about.credits.prefix").toHtmlEscaped()));
        QVERIFY(linked.contains(QStringLiteral("align=\"center\"")));
        QVERIFY(!AboutPanel::creditsHtml(QUrl()).contains(QStringLiteral("<a ")));
        AboutPanel panel;
        QCOMPARE(panel.creditsLabel()->font().pixelSize(), 11);
    }

    // Last: Quit ends the application's event loop, also with the main
    // window open (closing it would only hide it), and the quit hooks run.
    void quitEndsTheApplication()
    {
        showWindow();
        context()->setAutosaveEnabled(true);
        Note *note = addNote(QStringLiteral("unsaved"));
        QVERIFY(context()->hasChanges());
        QSignalSpy aboutToQuit(qApp, &QCoreApplication::aboutToQuit);
        QTimer::singleShot(0, window(),
                           [this] { QTest::keySequence(window(), QKeySequence(QStringLiteral("Ctrl+Q"))); });
        QTimer::singleShot(5000, qApp, [] { QCoreApplication::exit(1); });
        QCOMPARE(QCoreApplication::exec(), 0);
        QCOMPARE(aboutToQuit.size(), 1);
        QVERIFY(!window()->isVisible());
        QVERIFY(!context()->hasChanges()); // saved before the end
        QVERIFY(!note->isDeleted());
    }

private:
    std::unique_ptr<TestStore> m_store;
    std::unique_ptr<Preferences> m_preferences;
    std::unique_ptr<AppState> m_state;
    std::unique_ptr<QuilletApp> m_app;
    QList<Alert> m_alerts;
};

// The screens the window is tried on, wherever the test runs: the smallest one it is made for (the first,
// where windows go unless told otherwise) and a larger one beside it.
namespace {
const bool kOwnScreens = [] {
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (platform.isEmpty() || platform == "offscreen")
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" QUILLET_TEST_SCREENS);
    return true;
}();
} // namespace

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
