#include "FakeAiProxy.h"
#include "FakeAuthenticator.h"
#include "FutureSettled.h"
#include "HttpReply.h"
#include "TestStore.h"
#include "WindowTyping.h"
#include "app/widgets/ContentColumnView.h"
#include "app/widgets/DetailColumnView.h"
#include "app/widgets/MainView.h"
#include "app/widgets/MainWindow.h"
#include "app/widgets/QuilletApp.h"
#include "app/widgets/SaveFailurePrompts.h"
#include "app/widgets/SettingsWindow.h"
#include "attachments/AttachmentFileSweep.h"
#include "attachments/AttachmentIndexSweep.h"
#include "attachments/LocalAttachmentIndex.h"
#include "chat/AssistantPanelState.h"
#include "chat/widgets/InlineChatBar.h"
#include "editor/NoteBodyFormat.h"
#include "editor/widgets/EditorToolbar.h"
#include "editor/widgets/RichTextEditor.h"
#include "model/Attachment.h"
#include "model/Note.h"
#include "note/NoteAutosave.h"
#include "note/NoteLockService.h"
#include "note/widgets/NoteDeleteConfirmation.h"
#include "note/widgets/NoteDetailView.h"
#include "notelist/NoteListModel.h"
#include "notelist/widgets/NoteListView.h"
#include "notelist/widgets/NoteRowsView.h"
#include "platform/AppPaths.h"
#include "platform/Preferences.h"
#include "platform/keychain/InMemoryKeychainBackend.h"
#include "platform/keychain/KeychainStore.h"
#include "platform/locale/Translations.h"
#include "settings/widgets/AdvancedSettingsView.h"
#include "shell/AppState.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>
#include <QToolButton>
#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <memory>
#include <sys/stat.h>

namespace {

// The note titles the store file holds, read through a connection of its own.
QStringList storedTitles(const QString &storePath)
{
    SQLite::Database db(storePath.toStdString(), SQLite::OPEN_READONLY);
    SQLite::Statement query(db, "SELECT title FROM Note ORDER BY title");
    QStringList titles;
    while (query.executeStep())
        titles.append(QString::fromStdString(query.getColumn(0).getString()));
    return titles;
}

// Another program that makes the store refuse to delete records of a kind (notes by default), until stop().
class DeletionRefusal
{
public:
    explicit DeletionRefusal(const QString &storePath, const QString &table = QStringLiteral("Note"))
        : m_db(storePath.toStdString(), SQLite::OPEN_READWRITE)
    {
        m_db.exec(QStringLiteral("CREATE TRIGGER refuse BEFORE DELETE ON %1 BEGIN SELECT RAISE(ABORT, 'injected "
                                 "fault'); END;")
                      .arg(table)
                      .toStdString());
    }
    void stop() { m_db.exec("DROP TRIGGER refuse;"); }

private:
    SQLite::Database m_db;
};

QString chatReply(const QString &text, const QJsonArray &calls = {})
{
    QJsonObject body{{"text", text}};
    if (!calls.isEmpty())
        body.insert("functionCalls", calls);
    return QString::fromUtf8(QJsonDocument(body).toJson(QJsonDocument::Compact));
}

} // namespace

// Deleting a note through the real main window, every way the window offers: the window lives on, the
// note's files and index rows go once the store holds the deletion, and only then.
class TestNoteDeletion : public QObject
{
    Q_OBJECT

    MainWindow *window() const { return m_app->mainWindow(); }
    MainView *view() const { return window()->mainView(); }
    ModelContext *context() const { return m_store->context(); }
    LocalAttachmentIndex &index() const { return LocalAttachmentIndex::shared(); }
    static QString attachmentsFolder() { return AppPaths::documentsFolder() + QStringLiteral("/Attachments"); }
    static bool writeFile(const QString &path, const QByteArray &bytes)
    {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    }
    static QByteArray fileBytes(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // A moment after every entry of folder was last written or moved (their times of change: a time of writing
    // may be set to any moment) and before the time of any file written from now on. The disk's clock is coarse:
    // a marker beside the folder is written again until its time has passed theirs.
    static QDateTime momentAfter(const QString &folder)
    {
        const auto nanoseconds = [](const QString &path) {
            struct stat status = {};
            if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
                return qint64(-1);
            return qint64(status.st_ctim.tv_sec) * 1'000'000'000 + status.st_ctim.tv_nsec;
        };
        qint64 latest = 0;
        for (const QString &name : QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
            latest = qMax(latest, nanoseconds(folder + u'/' + name));
        const QString marker = folder + QStringLiteral("/../marker");
        const QDeadlineTimer deadline(10'000);
        while (!deadline.hasExpired()) {
            if (!writeFile(marker, "m"))
                return {};
            const qint64 markerMs = nanoseconds(marker) / 1'000'000;
            if (markerMs > latest / 1'000'000) {
                QFile::remove(marker);
                return QDateTime::fromMSecsSinceEpoch(markerMs);
            }
        }
        return {};
    }

    // A note whose text holds its one attached file, indexed.
    Note *addNoteWithFile(const QString &title, const QString &fileName)
    {
        auto *note = new Note(title, QString(), std::nullopt);
        context()->insert(note);
        auto *attachment = new Attachment(fileName, QStringLiteral("txt"), QStringLiteral("text/plain"), 5,
                                          QStringLiteral("Attachments/") + fileName, AttachmentType::Document);
        attachment->setExtractedText(QStringLiteral("words")); // read already: opening the note reads nothing
        context()->insert(attachment);
        note->appendToAttachments(attachment);
        note->setContent(QStringLiteral("Words before\n") + NoteBodyFormat::attachmentMarker(attachment->id()));
        QFile file(attachmentsFolder() + u'/' + fileName);
        if (!file.open(QIODevice::WriteOnly) || file.write("words") != 5)
            return nullptr;
        // Indexed by an earlier run, through a connection of its own.
        LocalAttachmentIndex earlier(index().filePath());
        if (!earlier.index(attachment->id(), note->id(), fileName, QStringLiteral("words of %1").arg(title)))
            return nullptr;
        return note;
    }
    // The note's screen in whichever column shows it.
    NoteDetailView *noteScreen() const
    {
        for (DetailColumnView *column : {view()->detailColumn(), view()->maximizedNoteView()}) {
            if (auto *screen = qobject_cast<NoteDetailView *>(column->contentView()))
                return screen;
        }
        return nullptr;
    }
    static QAbstractButton *trashOf(NoteDetailView *screen)
    {
        return screen->findChild<QToolButton *>(QStringLiteral("deleteButton"));
    }

    // The window on screen with Doomed open and the keyboard in its editor.
    bool openTheDoomedNote()
    {
        window()->show();
        if (!QTest::qWaitForWindowExposed(window(), TestWaits::untilDoneMs()))
            return false;
        m_typing = std::make_unique<WindowTyping>(window(), m_state.get());
        return m_typing->openForTyping(m_doomed);
    }

    // The last question answered: its window title and the room the box gives it.
    struct Question
    {
        QString title;
        int width = 0;
        int wanted = 0;
    };
    void seeQuestion(const QMessageBox *box)
    {
        QFont bold = box->font();
        bold.setBold(true);
        const QFontMetrics metrics(bold);
        // A title bar's text, centred between three square buttons on either side about two lines high.
        m_question = {box->windowTitle(), box->width(),
                      metrics.horizontalAdvance(box->windowTitle()) + 6 * 2 * metrics.height()};
    }

    // --- The ways of deleting the open note ------------------------------------------

    bool deleteThrough(const QString &way, FakeAiProxy &proxy)
    {
        if (way == u"list menu")
            return deleteFromTheListMenu();
        if (way == u"list key")
            return deleteWithTheListKey();
        if (way == u"assistant")
            return deleteThroughTheAssistant(proxy, QStringLiteral("Doomed"));
        if (way == u"delete all")
            return deleteAllInTheSettings();
        return deleteFromTheNoteScreen();
    }

    bool deleteFromTheNoteScreen()
    {
        NoteDetailView *screen = noteScreen();
        if (!screen)
            return false;
        QTest::mouseClick(trashOf(screen), Qt::LeftButton);
        QMessageBox *box = screen->deleteConfirmation();
        if (!box || !QTest::qWaitForWindowExposed(box, TestWaits::untilDoneMs()))
            return false;
        seeQuestion(box);
        QTest::mouseClick(NoteDeleteConfirmation::deleteButton(box), Qt::LeftButton);
        return true;
    }
    // Answers the list's confirmation with its Delete button.
    bool confirmInTheList()
    {
        NoteListView *list = view()->findChild<NoteListView *>();
        if (!list || !TestWaits::until([list] { return list->deleteConfirmation(); }))
            return false;
        QMessageBox *box = list->deleteConfirmation();
        if (!QTest::qWaitForWindowExposed(box, TestWaits::untilDoneMs()))
            return false;
        seeQuestion(box);
        QTest::mouseClick(NoteDeleteConfirmation::deleteButton(box), Qt::LeftButton);
        return true;
    }
    bool deleteFromTheListMenu()
    {
        NoteListView *list = view()->findChild<NoteListView *>();
        if (!list)
            return false;
        QWidget *rows = list->listView()->viewport();
        const int doomed = list->model()->rowOf(m_doomed);
        if (doomed < 0)
            return false;
        const QPoint row = list->listView()->visualRect(list->listView()->model()->index(doomed, 0)).center();
        QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, row, rows->mapToGlobal(row));
        QApplication::sendEvent(rows, &menuEvent);
        QMenu *menu = nullptr;
        if (!TestWaits::until([&menu] { return (menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())); }))
            return false;
        QAction *remove = menu->findChild<QAction *>(QStringLiteral("deleteAction"));
        if (!remove || !QTest::qWaitForWindowExposed(menu, TestWaits::untilDoneMs()))
            return false;
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(remove).center());
        return confirmInTheList();
    }
    bool deleteWithTheListKey()
    {
        QWidget *rows = view()->contentColumn()->keyboardTarget();
        if (!rows)
            return false;
        rows->setFocus(Qt::OtherFocusReason);
        if (!TestWaits::until([rows] { return QApplication::focusWidget() == rows; }))
            return false;
        QTest::keyClick(rows, Qt::Key_Delete);
        return confirmInTheList();
    }
    bool deleteThroughTheAssistant(FakeAiProxy &proxy, const QString &title)
    {
        // The conversation's first answer asks for the deletion; every other request is answered in words.
        const QJsonArray calls{QJsonObject{{"name", "delete_note"}, {"args", QJsonObject{{"title", title}}}}};
        auto asked = std::make_shared<bool>(false);
        proxy.server().on(
            "POST", QString::fromLatin1(FakeAiProxy::ChatPath), [calls, asked](const RecordedRequest &request) {
                const bool chat =
                    QJsonDocument::fromJson(request.body).object().value(QStringLiteral("action")).toString()
                    == u"chat";
                const bool ask = chat && !std::exchange(*asked, true);
                return HttpReply::json(
                    200, chatReply(ask ? QString() : QStringLiteral("Done."), ask ? calls : QJsonArray()).toUtf8());
            });
        auto *panel = qobject_cast<InlineChatBar *>(view()->detailColumn()->assistantPanel());
        if (!panel || !panel->state()->sendMessage(QStringLiteral("Delete the note ") + title))
            return false;
        QMessageBox *box = nullptr;
        if (!TestWaits::until(
                [&] { return (box = panel->findChild<QMessageBox *>(QStringLiteral("deleteNotesAlert"))); }))
            return false;
        if (!QTest::qWaitForWindowExposed(box, TestWaits::untilDoneMs()))
            return false;
        seeQuestion(box);
        QTest::mouseClick(box->findChild<QPushButton *>(QStringLiteral("confirmDelete")), Qt::LeftButton);
        return true;
    }
    AdvancedSettingsView *openAdvancedSettings()
    {
        QTest::keySequence(window(), QKeySequence(QStringLiteral("Ctrl+,")));
        SettingsWindow *settings = m_app->settingsWindow();
        if (!settings || !QTest::qWaitForWindowExposed(settings, TestWaits::untilDoneMs()))
            return nullptr;
        settings->setSelectedTab(QStringLiteral("advanced"));
        return settings->findChild<AdvancedSettingsView *>();
    }
    bool deleteAllInTheSettings()
    {
        AdvancedSettingsView *advanced = openAdvancedSettings();
        if (!advanced)
            return false;
        advanced->confirmDeleteAll = [] { return true; };
        auto *button = advanced->findChild<QPushButton *>(QStringLiteral("deleteAll"));
        if (!button)
            return false;
        QTest::mouseClick(button, Qt::LeftButton);
        return true;
    }
    // An image whose import waits for its description by the AI, which does not come.
    bool startAnImportThatIsStillReading(FakeAiProxy &proxy, const QString &folder)
    {
        proxy.answerChat(
            HttpReply::json(200, chatReply(QStringLiteral("A picture")).toUtf8()).withDelay(std::chrono::minutes(5)));
        const QString picture = folder + QStringLiteral("/picture.png");
        QImage image(40, 40, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        if (!image.save(picture))
            return false;
        NoteDetailView *screen = noteScreen();
        if (!screen || !screen->editor())
            return false;
        screen->pickFiles = [picture](QWidget *) { return QList<QUrl>{QUrl::fromLocalFile(picture)}; };
        QToolButton *attach = screen->editor()->toolbar()->button(QStringLiteral("paperclip"));
        if (!attach)
            return false;
        attach->click();
        return proxy.waitForRequests(1) && m_state->attachmentImportProgress();
    }

private Q_SLOTS:
    void initTestCase()
    {
        Translations::install(QLocale(QLocale::English));
        QLoggingCategory::setFilterRules(QStringLiteral("quillet.store.warning=false\nquillet.savefailure=false"));
    }

    void init()
    {
        m_question = {};
        m_store = std::make_unique<TestStore>();
        QVERIFY(QDir().mkpath(attachmentsFolder()));
        m_doomed = addNoteWithFile(QStringLiteral("Doomed"), QStringLiteral("doomed.txt"));
        m_kept = addNoteWithFile(QStringLiteral("Kept"), QStringLiteral("kept.txt"));
        QVERIFY(m_doomed && m_kept);
        QVERIFY(context()->save());
        context()->setAutosaveEnabled(true);
        m_preferences = std::make_unique<Preferences>(m_store->root() + QStringLiteral("/Quillet.conf"));
        m_state = std::make_unique<AppState>(*m_preferences);
        m_app = std::make_unique<QuilletApp>(m_store->container(), m_state.get());
    }
    void cleanup()
    {
        m_typing.reset();
        m_app.reset();
        // The index's worker finishes what this case queued (a deletion's removal of rows) before the next case
        // opens an index of its own under another data root.
        QVERIFY(futureSettled(index().runInOrder([] {})));
        m_state.reset();
        m_preferences.reset();
        m_store.reset();
    }

    // The question before a deletion is wide enough for the desktop to show its whole title, in Spanish too.
    void theQuestionShowsItsWholeTitle_data()
    {
        QTest::addColumn<QString>("way");
        QTest::addColumn<QString>("title");
        QTest::newRow("note screen") << "note screen" << QStringLiteral("¿Eliminar la nota?");
        QTest::newRow("note list") << "list key" << QStringLiteral("¿Eliminar la nota?");
        QTest::newRow("assistant") << "assistant" << QStringLiteral("¿Eliminar nota?");
    }
    void theQuestionShowsItsWholeTitle()
    {
        QFETCH(QString, way);
        QFETCH(QString, title);
        FakeAiProxy proxy;
        QVERIFY(openTheDoomedNote());
        QVERIFY(Translations::install(QLocale(QStringLiteral("es_ES"))));
        const auto english = qScopeGuard([] { Translations::install(QLocale(QLocale::English)); });
        QVERIFY(deleteThrough(way, proxy));
        QTRY_VERIFY(m_doomed->isDeleted());
        QCOMPARE(m_question.title, title);
        QVERIFY2(m_question.width >= m_question.wanted,
                 qPrintable(QStringLiteral("%1 wide, %2 wanted").arg(m_question.width).arg(m_question.wanted)));
    }

    void everyWayOfDeletingTheOpenNoteKeepsTheWindowAndCleansUp_data()
    {
        QTest::addColumn<QString>("way");
        QTest::newRow("note screen") << "note screen";
        QTest::newRow("note screen, maximised") << "maximised";
        QTest::newRow("note screen, with Settings open") << "settings open";
        QTest::newRow("note screen, a file still being read") << "file being read";
        QTest::newRow("note list's menu") << "list menu";
        QTest::newRow("note list's Delete key") << "list key";
        QTest::newRow("assistant") << "assistant";
        QTest::newRow("delete all notes in Settings") << "delete all";
    }
    void everyWayOfDeletingTheOpenNoteKeepsTheWindowAndCleansUp()
    {
        QFETCH(QString, way);
        FakeAiProxy proxy;
        QTemporaryDir outside;
        QVERIFY(openTheDoomedNote());
        m_typing->type(QStringLiteral(" and a few words"));
        const QUuid doomedFile = m_doomed->attachments().constFirst()->id();
        const QUuid keptFile = m_kept->attachments().constFirst()->id();
        if (way == u"maximised") {
            m_state->setIsNoteMaximized(true);
            QTRY_VERIFY(view()->showsMaximizedLayout());
        } else if (way == u"settings open") {
            QVERIFY(openAdvancedSettings());
            window()->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(window(), TestWaits::untilDoneMs()));
        } else if (way == u"file being read") {
            QVERIFY(startAnImportThatIsStillReading(proxy, outside.path()));
        }
        const QPointer<NoteDetailView> screen = noteScreen();
        QVERIFY(screen);

        QVERIFY(deleteThrough(way, proxy));

        QTRY_VERIFY(m_doomed->isDeleted());
        // The screen goes once the deletion has returned; the window lives on.
        QTRY_VERIFY(!screen);
        QVERIFY(window()->isVisible());
        QVERIFY(!view()->showsMaximizedLayout());
        QVERIFY(!m_state->selectedNoteId() || *m_state->selectedNoteId() != m_doomed->id());
        const bool all = way == u"delete all";
        QCOMPARE(storedTitles(m_store->path()), all ? QStringList() : QStringList{QStringLiteral("Kept")});
        QVERIFY(!QFile::exists(attachmentsFolder() + QStringLiteral("/doomed.txt")));
        QCOMPARE(QFile::exists(attachmentsFolder() + QStringLiteral("/kept.txt")), !all);
        QTRY_COMPARE(index().chunkCount(doomedFile), 0);
        QVERIFY(futureSettled(index().runInOrder([] {})));
        QCOMPARE(index().chunkCount(keptFile), all ? 0 : 1);
        if (way == u"file being read") {
            // The import stopped: its copy went and no record came of it.
            QTRY_VERIFY(!m_state->attachmentImportProgress());
            const QStringList left = all ? QStringList() : QStringList{QStringLiteral("kept.txt")};
            QTRY_COMPARE(QDir(attachmentsFolder()).entryList(QDir::Files), left);
            QCOMPARE(context()->fetch<Attachment>().size(), 1);
        }
    }

    // While the store refuses the deletion, the note is gone from the window but its files and index rows
    // stay, as the store still holds them; once a save goes through they go.
    void filesStayUntilTheStoreHoldsTheDeletion_data()
    {
        QTest::addColumn<QString>("way");
        QTest::newRow("note screen") << "note screen";
        QTest::newRow("note list") << "list key";
        QTest::newRow("assistant") << "assistant";
    }
    void filesStayUntilTheStoreHoldsTheDeletion()
    {
        QFETCH(QString, way);
        FakeAiProxy proxy;
        QVERIFY(openTheDoomedNote());
        const QUuid doomedFile = m_doomed->attachments().constFirst()->id();
        const QString file = attachmentsFolder() + QStringLiteral("/doomed.txt");
        DeletionRefusal refusal(m_store->path());

        QVERIFY(deleteThrough(way, proxy));
        QTRY_VERIFY(m_doomed->isDeleted());
        QTRY_VERIFY(m_app->saveFailurePrompts()->message());
        QVERIFY(context()->hasChanges());
        QCOMPARE(storedTitles(m_store->path()), (QStringList{QStringLiteral("Doomed"), QStringLiteral("Kept")}));
        QVERIFY(QFile::exists(file));
        QVERIFY(futureSettled(index().runInOrder([] {})));
        QCOMPARE(index().chunkCount(doomedFile), 1);

        refusal.stop();
        QVERIFY(context()->save());
        QCOMPARE(storedTitles(m_store->path()), QStringList{QStringLiteral("Kept")});
        QVERIFY(!QFile::exists(file));
        QTRY_COMPARE(index().chunkCount(doomedFile), 0);
        QVERIFY(QFile::exists(attachmentsFolder() + QStringLiteral("/kept.txt")));
    }

    // A refused deletion that is then rolled back (here as a refused "delete all" does) brings the note back,
    // with its files: a later save removes nothing of it.
    void aDeletionRolledBackKeepsItsFiles()
    {
        QVERIFY(openTheDoomedNote());
        const QUuid doomedFile = m_doomed->attachments().constFirst()->id();
        const QString file = attachmentsFolder() + QStringLiteral("/doomed.txt");
        DeletionRefusal refusal(m_store->path());
        QVERIFY(deleteFromTheNoteScreen());
        QTRY_VERIFY(m_doomed->isDeleted());
        context()->rollback();
        QVERIFY(!m_doomed->isDeleted());
        refusal.stop();
        m_kept->setTitle(QStringLiteral("Kept too"));
        QVERIFY(context()->save());
        QCOMPARE(storedTitles(m_store->path()), (QStringList{QStringLiteral("Doomed"), QStringLiteral("Kept too")}));
        QVERIFY(QFile::exists(file));
        QVERIFY(futureSettled(index().runInOrder([] {})));
        QCOMPARE(index().chunkCount(doomedFile), 1);
    }

    // A file whose line left the note goes with the save that deletes its record, once the store holds that.
    void aFileWhoseLineWentStaysUntilTheStoreHoldsItsDeletion()
    {
        QVERIFY(openTheDoomedNote());
        Attachment *attachment = m_doomed->attachments().constFirst();
        const QUuid id = attachment->id();
        const QString file = attachmentsFolder() + QStringLiteral("/doomed.txt");
        DeletionRefusal refusal(m_store->path(), QStringLiteral("Attachment"));
        m_doomed->setContent(QStringLiteral("Words before, the file's line gone"));
        NoteDetailView *screen = noteScreen();
        screen->autosave()->scheduleSave();
        screen->flush(); // the pending save: the attachment whose line went is deleted first
        QVERIFY(attachment->isDeleted());
        QVERIFY(m_doomed->attachments().isEmpty());
        QTRY_VERIFY(m_app->saveFailurePrompts()->message());
        QVERIFY(QFile::exists(file));
        QVERIFY(futureSettled(index().runInOrder([] {})));
        QCOMPARE(index().chunkCount(id), 1);

        refusal.stop();
        QVERIFY(context()->save());
        QTRY_VERIFY(!QFile::exists(file));
        QTRY_COMPARE(index().chunkCount(id), 0);
        QVERIFY(QFile::exists(attachmentsFolder() + QStringLiteral("/kept.txt")));
    }

    // A note locked behind the device owner keeps its key in the keychain while the store refuses its
    // deletion: brought back by a rollback it still opens, and the key goes once a save stores the deletion.
    void aLockedNoteWhoseDeletionIsRefusedKeepsItsKey_data()
    {
        QTest::addColumn<QString>("way");
        QTest::addColumn<bool>("rolledBack");
        QTest::newRow("note screen, rolled back") << "note screen" << true;
        QTest::newRow("note screen, stored later") << "note screen" << false;
        QTest::newRow("note list, rolled back") << "list key" << true;
        QTest::newRow("assistant, rolled back") << "assistant" << true;
        QTest::newRow("assistant, stored later") << "assistant" << false;
    }
    void aLockedNoteWhoseDeletionIsRefusedKeepsItsKey()
    {
        QFETCH(QString, way);
        QFETCH(bool, rolledBack);
        FakeAiProxy proxy;
        NoteLockService &lock = NoteLockService::shared();
        const auto keychain = std::make_shared<InMemoryKeychainBackend>();
        KeychainStore::setBackend(keychain);
        lock.setAuthenticator(std::make_shared<FakeAuthenticator>());
        const auto restore = qScopeGuard([this, &lock] {
            lock.relock(m_doomed);
            lock.setAuthenticator(std::make_shared<DeviceAuthenticator>());
            KeychainStore::setBackend(nullptr);
        });
        std::optional<bool> locked;
        lock.enableBiometrics(m_doomed, this, [&locked](bool ok) { locked = ok; });
        QTRY_VERIFY(locked.has_value());
        QVERIFY(*locked);
        QVERIFY(context()->save());
        QCOMPARE(keychain->itemCount(), 1);
        QVERIFY(openTheDoomedNote());
        DeletionRefusal refusal(m_store->path());

        QVERIFY(deleteThrough(way, proxy));
        QTRY_VERIFY(m_doomed->isDeleted());
        QTRY_VERIFY(m_app->saveFailurePrompts()->message());
        QVERIFY(!lock.isUnlocked(m_doomed));
        // A removal of the key already handed to the keychain's workers has ended by now.
        QVERIFY(QThreadPool::globalInstance()->waitForDone(30'000));
        QCOMPARE(keychain->itemCount(), 1);

        refusal.stop();
        if (!rolledBack) {
            QVERIFY(context()->save());
            QTRY_COMPARE(keychain->itemCount(), 0);
            return;
        }
        context()->rollback();
        QVERIFY(!m_doomed->isDeleted());
        m_kept->setTitle(QStringLiteral("Kept too"));
        QVERIFY(context()->save());
        QCOMPARE(storedTitles(m_store->path()), (QStringList{QStringLiteral("Doomed"), QStringLiteral("Kept too")}));
        std::optional<bool> opened;
        lock.unlockWithBiometrics(m_doomed, this, [&opened](bool ok) { opened = ok; });
        QTRY_VERIFY(opened.has_value());
        QVERIFY(*opened);
        QVERIFY(lock.draftText(m_doomed).startsWith(QStringLiteral("Words before")));
        QVERIFY(QThreadPool::globalInstance()->waitForDone(30'000));
        QCOMPARE(keychain->itemCount(), 1);
    }

    // Return (and Escape) on the note screen's confirmation answer Cancel: nothing is deleted. Its Delete
    // button then deletes.
    void returnOnTheConfirmationKeepsTheNote_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("Return") << int(Qt::Key_Return);
        QTest::newRow("Enter") << int(Qt::Key_Enter);
        QTest::newRow("Escape") << int(Qt::Key_Escape);
    }
    void returnOnTheConfirmationKeepsTheNote()
    {
        QFETCH(int, key);
        QVERIFY(openTheDoomedNote());
        m_typing->type(QStringLiteral(" typed"));
        NoteDetailView *screen = noteScreen();
        QTest::mouseClick(trashOf(screen), Qt::LeftButton);
        const QPointer<QMessageBox> box = screen->deleteConfirmation();
        QVERIFY(box);
        QVERIFY(QTest::qWaitForWindowActive(box, TestWaits::untilDoneMs()));
        const QString defaultButton = box->defaultButton() ? box->defaultButton()->text() : QString();
        QSignalSpy deletePressed(NoteDeleteConfirmation::deleteButton(box), &QAbstractButton::clicked);
        QSignalSpy answered(box.data(), &QDialog::finished);
        QTRY_VERIFY(QApplication::focusWidget() && box->isAncestorOf(QApplication::focusWidget()));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
        QTRY_COMPARE(answered.size(), 1);
        QCOMPARE(deletePressed.size(), 0);
        QCOMPARE(defaultButton, qtTrId("action.cancel"));
        QTRY_VERIFY(!box);
        QVERIFY(!m_doomed->isDeleted());
        QCOMPARE(noteScreen(), screen);

        QVERIFY(deleteFromTheNoteScreen());
        QTRY_VERIFY(m_doomed->isDeleted());
        QCOMPARE(storedTitles(m_store->path()), QStringList{QStringLiteral("Kept")});
    }

    // The index rows of attachments the store no longer holds (a run that ended between saving a deletion
    // and removing its rows) go at the next start, once the window is on screen; the rows of stored
    // attachments stay, and so do rows this run wrote for a file whose record is not saved yet.
    void indexRowsOfAttachmentsNoLongerStoredGoAtTheNextStart()
    {
        const QUuid keptFile = m_kept->attachments().constFirst()->id();
        const QUuid leftBehind = QUuid::createUuid();
        {
            // The earlier run: its own connection to the index file.
            LocalAttachmentIndex earlier(index().filePath());
            QVERIFY(earlier.index(leftBehind, QUuid::createUuid(), QStringLiteral("gone.pdf"),
                                  QStringLiteral("words of a deleted note")));
        }
        const QUuid importing = QUuid::createUuid();
        QVERIFY(index().index(importing, m_kept->id(), QStringLiteral("new.pdf"), QStringLiteral("words")));
        QCOMPARE(index().chunkCount(leftBehind), 1);

        QSignalSpy painted(window(), &MainWindow::firstPainted);
        window()->show();
        QVERIFY(QTest::qWaitForWindowExposed(window(), TestWaits::untilDoneMs()));
        QTRY_COMPARE(painted.size(), 1);
        // The sweep was handed to the index's worker at the first paint: work handed over now ends after it.
        QVERIFY(futureSettled(index().runInOrder([] {})));
        QCOMPARE(index().chunkCount(leftBehind), 0);
        QCOMPARE(index().chunkCount(keptFile), 1);
        QCOMPARE(index().chunkCount(m_doomed->attachments().constFirst()->id()), 1);
        QCOMPARE(index().chunkCount(importing), 1);
    }

    // Without a readable store nothing is taken for an orphan: not when the store file is missing, nor when it is
    // there and cannot be read (it is no store, or it holds no attachments table).
    void theSweepRemovesNothingWithoutTheStore_data()
    {
        QTest::addColumn<QString>("store"); // what stands at the store's path
        QTest::newRow("no store file") << QStringLiteral("nothing");
        QTest::newRow("a file that is no store") << QStringLiteral("text");
        QTest::newRow("a store without attachments") << QStringLiteral("another store");
    }
    void theSweepRemovesNothingWithoutTheStore()
    {
        QFETCH(QString, store);
        const QUuid keptFile = m_kept->attachments().constFirst()->id();
        const QString missing = m_store->root() + QStringLiteral("/unreadable.store");
        if (store == u"text") {
            QVERIFY(writeFile(missing, QByteArray("not a store at all, ").repeated(300)));
        } else if (store == u"another store") {
            SQLite::Database other(missing.toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
            other.exec("CREATE TABLE Other (id INTEGER)");
        }
        const auto removeStore = qScopeGuard([&missing] { QFile::remove(missing); });
        const QFuture<std::optional<int>> sweep = AttachmentIndexSweep::run(missing, index());
        QVERIFY(futureSettled(sweep));
        QCOMPARE(sweep.result(), std::nullopt);
        QCOMPARE(index().chunkCount(keptFile), 1);

        const QFuture<std::optional<int>> files =
            AttachmentFileSweep::run(missing, AppPaths::documentsFolder(), QDateTime::currentDateTime().addDays(1));
        QVERIFY(futureSettled(files));
        QCOMPARE(files.result(), std::nullopt);
        QVERIFY(QFile::exists(attachmentsFolder() + QStringLiteral("/doomed.txt")));
    }

    // The copies of attachments the store no longer holds (a run that ended between saving a deletion and
    // removing its files) go at the next start, on a worker. What a stored record names stays, and so do files
    // written since the run began (an import's copy waiting for its record), files moved into the folder since
    // (a copy written aside and renamed into place), files whose time of writing is after the run's start
    // (set so, as a restore that keeps files' times may), files being written (hidden), links and folders.
    void copiesOfAttachmentsNoLongerStoredGoAtTheNextStart()
    {
        // The earlier run saved the deletion and ended before removing the file.
        context()->remove(m_doomed);
        QVERIFY(context()->save());
        const QString folder = attachmentsFolder();
        QVERIFY(writeFile(folder + QStringLiteral("/stray.pdf"), "stray"));
        QVERIFY(writeFile(folder + QStringLiteral("/.aside-kept.txt"), "being written"));
        QVERIFY(QDir(folder).mkdir(QStringLiteral("package")));
        QTemporaryDir outside;
        QVERIFY(writeFile(outside.filePath(QStringLiteral("elsewhere.txt")), "outside"));
        QVERIFY(QFile::link(outside.filePath(QStringLiteral("elsewhere.txt")), folder + QStringLiteral("/link.txt")));
        QVERIFY(writeFile(folder + QStringLiteral("/.moving.txt"), "written aside"));
        QVERIFY(writeFile(folder + QStringLiteral("/dated-later.txt"), "dated later"));
        {
            QFile dated(folder + QStringLiteral("/dated-later.txt"));
            QVERIFY(dated.open(QIODevice::ReadWrite));
            QVERIFY(dated.setFileTime(QDateTime::currentDateTime().addDays(1), QFileDevice::FileModificationTime));
        }
        QStringList earlier = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        // This run began here; an import of it copied a file whose record is not saved yet, and another one
        // moved the copy it had written aside into place.
        const QDateTime runStart = momentAfter(folder);
        QVERIFY(runStart.isValid());
        QVERIFY(writeFile(folder + QStringLiteral("/importing.png"), "new copy"));
        QVERIFY(QFile::rename(folder + QStringLiteral("/.moving.txt"), folder + QStringLiteral("/moved-in.txt")));
        earlier.removeAll(QStringLiteral(".moving.txt"));
        earlier.append(QStringLiteral("moved-in.txt"));

        const QFuture<std::optional<int>> sweep =
            AttachmentFileSweep::run(m_store->path(), AppPaths::documentsFolder(), runStart);
        QVERIFY(futureSettled(sweep));
        QCOMPARE(sweep.result(), std::optional<int>(2));
        QStringList expected = earlier;
        expected.removeAll(QStringLiteral("doomed.txt"));
        expected.removeAll(QStringLiteral("stray.pdf"));
        expected.append(QStringLiteral("importing.png"));
        expected.sort();
        QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name), expected);
        QVERIFY(expected.contains(QStringLiteral("kept.txt")));
        QCOMPARE(fileBytes(outside.filePath(QStringLiteral("elsewhere.txt"))), QByteArray("outside"));

        // The next start of the application (this process began before every file here) takes nothing.
        QVERIFY(AttachmentFileSweep::runStart().isValid());
        QVERIFY(AttachmentFileSweep::runStart() < QDateTime::currentDateTime());
        const QFuture<std::optional<int>> again =
            AttachmentFileSweep::run(m_store->path(), AppPaths::documentsFolder(), AttachmentFileSweep::runStart());
        QVERIFY(futureSettled(again));
        QCOMPARE(again.result(), std::optional<int>(0));
    }

private:
    std::unique_ptr<TestStore> m_store;
    std::unique_ptr<Preferences> m_preferences;
    std::unique_ptr<AppState> m_state;
    std::unique_ptr<QuilletApp> m_app;
    std::unique_ptr<WindowTyping> m_typing;
    Question m_question;
    Note *m_doomed = nullptr;
    Note *m_kept = nullptr;
};

QTEST_MAIN(TestNoteDeletion)
#include "tst_notedeletion.moc"
