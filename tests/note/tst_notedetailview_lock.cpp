#include "FakeVideoSite.h"
#include "KeyTyping.h"
#include "LocalHttpServer.h"
#include "ManualMainQueue.h"
#include "PlainTextOnDisk.h"
#include "TestStore.h"
#include "attachments/YouTubeService.h"
#include "attachments/YouTubeVideoLookup.h"
#include "chat/ChatWorkspace.h"
#include "chat/EmailDrafts.h"
#include "chat/ToolExecutor.h"
#include "chat/ToolTexts.h"
#include "editor/EditorScreenModel.h"
#include "editor/NoteBodyFormat.h"
#include "editor/NotesTextEditor.h"
#include "editor/VideoThumbnailCache.h"
#include "editor/widgets/NotesEditorView.h"
#include "editor/widgets/RichTextEditor.h"
#include "editor/widgets/TranscriptsPanel.h"
#include "model/Note.h"
#include "model/NoteTask.h"
#include "model/Transcription.h"
#include "note/NoteAutosave.h"
#include "note/NoteEditedText.h"
#include "note/NoteLockController.h"
#include "note/NoteLockService.h"
#include "note/NoteWorkRegistry.h"
#include "note/widgets/NoteDetailView.h"
#include "note/widgets/NoteLockControl.h"
#include "note/widgets/NoteLockSetupView.h"
#include "note/widgets/NoteLockedView.h"
#include "note/widgets/PINField.h"
#include "platform/Preferences.h"
#include "platform/ServiceSettings.h"
#include "platform/keychain/InMemoryKeychainBackend.h"
#include "platform/keychain/KeychainStore.h"
#include "platform/store/ModelContext.h"
#include "platform/store/StoreLogEraser.h"
#include "shell/AppState.h"
#include "shell/NoteFigures.h"
#include "shell/widgets/HoverTooltip.h"
#include "transcription/SavedTranscript.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString pin = QStringLiteral("482916");

// A note in a store, shown by a note screen on a clock the test moves.
class Fixture
{
public:
    Fixture()
        : m_preferences(m_store.root() + QStringLiteral("/Quillet.conf")), m_appState(m_preferences),
          note(new Note(QStringLiteral("Diary"), QStringLiteral("Dear diary"), std::nullopt))
    {
        KeychainStore::setBackend(std::make_shared<InMemoryKeychainBackend>());
        m_store.context()->insert(note);
        m_store.context()->save();
        window.resize(800, 600);
        auto *layout = new QVBoxLayout(&window);
        screen = new NoteDetailView(m_store.context(), &m_appState, &work, &window, queue);
        layout->addWidget(screen);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window, TestWaits::untilDoneMs()));
        screen->setNote(note);
        queue.advance(NoteAutosave::ReadyDelay);
    }
    ~Fixture()
    {
        NoteLockService::shared().relock(note);
        KeychainStore::setBackend(nullptr);
    }

    NoteLockController::State state() const { return screen->lockController()->state(); }
    QString editorText() const { return screen->editor()->model()->content(); }
    void type(const QString &text)
    {
        NotesEditorView *view = screen->editor()->editorView();
        QTextCursor caret = view->textCursor();
        caret.movePosition(QTextCursor::End);
        view->setTextCursor(caret);
        QTest::keyClicks(view, text);
    }
    void lockThroughTheSheet()
    {
        QTest::mouseClick(screen->lockControl(), Qt::LeftButton);
        auto *sheet = window.findChild<NoteLockSetupView *>();
        QVERIFY(sheet);
        sheet->choosePin();
        QTest::keyClicks(sheet->pinField(), pin);
        QTest::keyClicks(sheet->confirmField(), pin);
        QTest::mouseClick(sheet->protectButton(), Qt::LeftButton);
        queue.advance(NoteAutosave::ReadyDelay);
    }
    void chooseOption(const char *id)
    {
        QTest::mouseClick(screen->lockControl(), Qt::LeftButton);
        QMessageBox *box = screen->lockControl()->optionsDialog();
        QVERIFY(box);
        for (QAbstractButton *button : box->buttons()) {
            if (button->text() == qtTrId(id)) {
                button->click();
                return;
            }
        }
        QFAIL("no such option");
    }
    // Every byte the store keeps on disk, the write-ahead log included.
    QByteArray storeBytes() const { return PlainTextOnDisk::allBytes(m_store.root()); }
    ModelContext *context() const { return m_store.context(); }

    TestStore m_store;
    Preferences m_preferences;
    AppState m_appState;
    ManualMainQueue queue;
    NoteWorkRegistry work{m_store.context(), &m_appState};
    Note *note;
    QWidget window;
    NoteDetailView *screen = nullptr;
};

// The assistant's e-mail drafts, which these tests never open.
class NoEmail : public EmailDraftOpener
{
public:
    QFuture<EmailDraftOutcome> openDraft(const QStringList &, const QString &, const QString &,
                                         const QList<QUrl> &) override
    {
        return QtFuture::makeReadyFuture(EmailDraftOutcome::NotOpened);
    }
};

} // namespace

namespace {

// The text of the widget's own hover bubble; the plain Qt tooltip stays unset.
QString hoverTip(const QWidget *widget)
{
    const HoverTooltip *tip = HoverTooltip::of(widget);
    return tip && widget->toolTip().isEmpty() ? tip->text() : QString();
}

} // namespace

class TestNoteDetailViewLock : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void lockingKeepsTheTextInTheDraftOnly()
    {
        Fixture f;
        f.note->appendToTasks(new NoteTask(QStringLiteral("call"), QString(), std::nullopt, 0));
        f.context()->save();
        QCOMPARE(f.state(), NoteLockController::State::Unlocked);
        QCOMPARE(hoverTip(f.screen->lockControl()), qtTrId("lock.protect"));
        f.type(QStringLiteral(" entry"));
        f.lockThroughTheSheet();

        QCOMPARE(f.state(), NoteLockController::State::Open);
        QCOMPARE(hoverTip(f.screen->lockControl()), qtTrId("lock.options.title"));
        QVERIFY(f.note->isLocked());
        QCOMPARE(f.note->content(), QString());
        QVERIFY(f.screen->editor());
        QCOMPARE(f.editorText(), QStringLiteral("Dear diary entry"));
        QVERIFY(f.note->tasks().isEmpty()); // a locked note keeps no task records
        QCOMPARE(f.context()->fetchCount<NoteTask>(), 0);

        // Edits go to the draft; the autosave seals them and the store never sees them.
        f.type(QStringLiteral(" zanzibarquokka"));
        f.queue.advance(NotesTextEditor::DebounceInterval);
        QCOMPARE(f.screen->lockController()->draft(), QStringLiteral("Dear diary entry zanzibarquokka"));
        QCOMPARE(f.note->content(), QString());
        f.queue.advance(NoteAutosave::SaveDelay);
        QVERIFY(!f.context()->hasChanges());
        const QByteArray onDisk = f.storeBytes();
        QVERIFY(!onDisk.isEmpty());
        QVERIFY(!onDisk.contains("zanzibarquokka"));

        NoteLockService afterRestart;
        QVERIFY(afterRestart.unlock(f.note, pin));
        QCOMPARE(afterRestart.draftText(f.note), QStringLiteral("Dear diary entry zanzibarquokka"));
    }

    // Locking through the sheet, or closing the note again through the options, leaves the keyboard where
    // typing goes on: the note's text at its caret, then the PIN field. Keys typed at once reach it, without
    // a click.
    void theKeyboardStaysInTheNoteThroughTheLock_data()
    {
        QTest::addColumn<bool>("relock");
        QTest::newRow("locked with a PIN") << false;
        QTest::newRow("closed again") << true;
    }
    void theKeyboardStaysInTheNoteThroughTheLock()
    {
        QFETCH(bool, relock);
        Fixture f;
        f.window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&f.window, TestWaits::untilDoneMs()));
        f.screen->editor()->editorView()->setFocus(Qt::MouseFocusReason);
        QTRY_COMPARE(QApplication::focusWidget(), f.screen->editor()->editorView());
        f.screen->editor()->editorView()->moveCursor(QTextCursor::End);
        f.lockThroughTheSheet();
        QCOMPARE(f.state(), NoteLockController::State::Open);
        if (relock) {
            QTRY_COMPARE(QApplication::activeWindow(), &f.window);
            f.chooseOption("lock.relockNow");
            QCOMPARE(f.state(), NoteLockController::State::Closed);
        }
        f.queue.advance(0);
        QTRY_COMPARE(QApplication::activeWindow(), &f.window);
        QWidget *expected =
            relock ? static_cast<QWidget *>(f.screen->lockedView()->pinField()) : f.screen->editor()->editorView();
        QTRY_COMPARE(QApplication::focusWidget(), expected);

        typeWhereTheKeyboardIs(&f.window, relock ? pin : QStringLiteral("!"));
        if (relock) {
            // The PIN typed and Return: the note opens, its text takes the keys again.
            typeWhereTheKeyboardIs(&f.window, QStringLiteral("\n"));
            QCOMPARE(f.state(), NoteLockController::State::Open);
            f.queue.advance(0);
            QTRY_COMPARE(QApplication::focusWidget(), f.screen->editor()->editorView());
            typeWhereTheKeyboardIs(&f.window, QStringLiteral("!"));
        }
        // Locking keeps the caret where it was; an opened note starts at its top.
        QCOMPARE(f.screen->editor()->editorView()->toPlainText(),
                 relock ? QStringLiteral("!Dear diary") : QStringLiteral("Dear diary!"));
    }

    // Once a note is locked no file under the data root holds its text: not
    // the store, its write-ahead log or freed space (earlier versions
    // included), nor the saved figures with their folded search text.
    void lockingLeavesNoPlainTextInAnyFile()
    {
        Fixture f;
        const QString secret = QStringLiteral("Quokkazanzibar");
        // Several saved versions of the text, then its figures worked out and kept.
        for (const QString &words :
             {QStringLiteral(" ") + secret, QStringLiteral(" lagoon"), QStringLiteral(" reef")}) {
            f.type(words);
            f.queue.advance(NotesTextEditor::DebounceInterval);
            f.queue.advance(NoteAutosave::SaveDelay);
            QVERIFY(!f.context()->hasChanges());
        }
        NoteFigures *figures = NoteFigures::of(f.context());
        figures->start();
        QTRY_VERIFY(figures->isLoaded());
        QVERIFY(f.storeBytes().contains(secret.toUtf8()));

        f.lockThroughTheSheet();
        QCOMPARE(f.state(), NoteLockController::State::Open);
        const auto textOnDisk = [&] { return PlainTextOnDisk::holds(f.storeBytes(), secret); };
        // The saved figures are forgotten off the main thread.
        QTRY_VERIFY_WITH_TIMEOUT(!textOnDisk(), 10000);
        QVERIFY(!StoreLogEraser::of(f.context())->isPending());
        // The sealed text is whole.
        NoteLockService afterRestart;
        QVERIFY(afterRestart.unlock(f.note, pin));
        QVERIFY(afterRestart.draftText(f.note).contains(secret));
    }

    // The assistant writes into an open locked note's draft, which the screen shows and seals like the
    // user's own edits (keystrokes not yet sealed included); no file under the data root holds the model's
    // text. Once the note is closed again, the assistant's change is refused and nothing reaches a file.
    void theAssistantWritesIntoTheOpenDraftOnly()
    {
        Fixture f;
        ChatWorkspace workspace(f.context(), &f.m_appState);
        NoEmail email;
        ToolExecutor assistant(workspace, email);
        f.m_appState.setSelectedNote(f.note);
        const QString secret = QStringLiteral("Zanzibarquokka");
        f.lockThroughTheSheet();
        f.type(QStringLiteral(" typed"));
        f.queue.advance(NotesTextEditor::DebounceInterval); // in the draft, not sealed yet

        QStringList results;
        assistant.execute(QStringLiteral("append_to_note"),
                          QHash<QString, QString>{{QStringLiteral("content"), secret}}, results);
        QCOMPARE(results, QStringList{ToolTexts::line("chat.tool.contentAppended")});
        const QString expected = QStringLiteral("Dear diary typed\n\n") + secret;
        QCOMPARE(f.screen->lockController()->draft(), expected);
        QCOMPARE(f.note->content(), QString());
        f.queue.advance(NotesTextEditor::SyncFlagDuration);
        QCOMPARE(f.screen->editor()->editorView()->toPlainText(), expected);
        f.queue.advance(NoteAutosave::SaveDelay);
        QVERIFY(!f.context()->hasChanges());
        QVERIFY(!PlainTextOnDisk::holds(f.storeBytes(), secret));
        {
            NoteLockService afterRestart;
            QVERIFY(afterRestart.unlock(f.note, pin));
            QCOMPARE(afterRestart.draftText(f.note), expected);
        }

        f.chooseOption("lock.relockNow");
        QCOMPARE(f.state(), NoteLockController::State::Closed);
        const QString later = QStringLiteral("Quetzalpangolin");
        for (const char *tool : {"append_to_note", "create_task", "replace_note_content"}) {
            results.clear();
            assistant.execute(QString::fromLatin1(tool),
                              QHash<QString, QString>{{QStringLiteral("content"), later},
                                                      {QStringLiteral("title"), later},
                                                      {QStringLiteral("new_content"), later}},
                              results);
            QCOMPARE(results, QStringList{ToolTexts::line("chat.tool.noteLocked", {f.note->title()})});
        }
        f.context()->save();
        QVERIFY(!PlainTextOnDisk::holds(f.storeBytes(), later));
        NoteLockService afterRestart;
        QVERIFY(afterRestart.unlock(f.note, pin));
        QCOMPARE(afterRestart.draftText(f.note), expected);
    }

    // A video pasted into an open locked note: its card and its transcript go into the draft only, also when
    // they come after the note's screen has gone (sealed at once then), and no file holds their words. A note
    // closed before its transcript comes keeps the card but not the transcript, which a new note holds.
    void aVideoGoesIntoTheSealedBodyOnly_data()
    {
        QTest::addColumn<QString>("afterPaste"); // "stay" on screen, "leave" the screen, "relock" once the card is in
        QTest::newRow("open, on screen") << QStringLiteral("stay");
        QTest::newRow("open, screen gone") << QStringLiteral("leave");
        QTest::newRow("closed before the transcript") << QStringLiteral("relock");
    }
    void aVideoGoesIntoTheSealedBodyOnly()
    {
        QFETCH(QString, afterPaste);
        const QString title = QStringLiteral("Okapimarimba");
        const QString secret = QStringLiteral("Zanzibarquokka");
        LocalHttpServer server;
        server.on("POST", "/youtubei/v1/player",
                  HttpReply::json(200,
                                  FakeVideoSite::playerReply(title, QString(),
                                                             server.url(QStringLiteral("/api/timedtext")).toString())));
        server.on("GET", "/vi/dQw4w9WgXcQ/mqdefault.jpg",
                  HttpReply::with(200, FakeVideoSite::jpegBytes(), "image/jpeg"));
        // Held until the note's card is in (and the note closed, where it is).
        server.on("GET", "/api/timedtext",
                  HttpReply::with(200,
                                  "<timedtext><body><p t=\"1000\" d=\"500\"><s>" + secret.toUtf8()
                                      + "</s></p></body></timedtext>",
                                  "text/xml")
                      .held());
        FakeVideoSite::pointAt(server);
        YouTubeService service(ServiceSettings::shared());
        YouTubeVideoLookup::install(service);
        const auto forgetTheService = qScopeGuard([] {
            FakeVideoSite::forget();
            VideoLookup::setShared(nullptr);
            VideoThumbnailCache::shared().setFetcher({});
        });
        Fixture f;
        f.lockThroughTheSheet();
        NotesEditorView *view = f.screen->editor()->editorView();
        QTextCursor caret = view->textCursor();
        caret.movePosition(QTextCursor::End);
        view->setTextCursor(caret);
        QTest::keyClick(view, Qt::Key_Return);
        auto *data = new QMimeData;
        data->setText(QStringLiteral("https://www.youtube.com/watch?v=dQw4w9WgXcQ"));
        QGuiApplication::clipboard()->setMimeData(data);
        view->paste();
        if (afterPaste == u"leave")
            f.screen->setNote(nullptr);
        // The card is in once its transcript is asked for.
        QTRY_VERIFY(!server.requests("GET", QStringLiteral("/api/timedtext")).isEmpty());
        if (afterPaste == u"relock")
            f.chooseOption("lock.relockNow");
        server.releaseHeld();

        const QString card = QStringLiteral("{{youtube:dQw4w9WgXcQ|") + title + QStringLiteral("}}");
        NoteLockService &lock = NoteLockService::shared();
        if (afterPaste == u"relock") {
            QTRY_COMPARE(f.context()->fetch<Note>().size(), 2);
            const QList<Note *> notes = f.context()->fetch<Note>();
            const Note *holder = notes.at(notes.at(0) == f.note ? 1 : 0);
            QCOMPARE(holder->title(), qtTrId("note.new"));
            const std::optional<QString> transcript = NoteBodyFormat::splitContent(holder->content()).transcripts;
            QVERIFY(transcript && transcript->startsWith(QStringLiteral("## YouTube: ") + title));
            QVERIFY(transcript->contains(secret));
        } else {
            QTRY_VERIFY(lock.draftText(f.note).contains(secret));
        }
        if (afterPaste == u"stay") {
            // The panel under the editor lists it, and the next edit keeps it.
            QVERIFY(f.screen->editor()->transcriptsPanel()->header()->text().contains(u"(1)"));
            f.type(QStringLiteral("!"));
            f.queue.advance(NotesTextEditor::DebounceInterval);
            f.queue.advance(NoteAutosave::SaveDelay);
        }
        f.context()->save();
        QCOMPARE(f.note->content(), QString());
        NoteLockService afterRestart;
        QVERIFY(afterRestart.unlock(f.note, pin));
        const QString draft = afterRestart.draftText(f.note);
        QVERIFY(NoteBodyFormat::splitContent(draft).body.contains(card));
        if (afterPaste == u"relock") {
            QVERIFY(!draft.contains(secret));
            return;
        }
        const std::optional<QString> transcript = NoteBodyFormat::splitContent(draft).transcripts;
        QVERIFY(transcript && transcript->startsWith(QStringLiteral("## YouTube: ") + title));
        QVERIFY(transcript->contains(secret));
        QCOMPARE(lock.draftText(f.note), draft);
        QVERIFY(!PlainTextOnDisk::holds(f.storeBytes(), secret));
        QVERIFY(!PlainTextOnDisk::holds(f.storeBytes(), title));
    }

    // A recording's transcript saved while its locked note is open on screen: the panel under the editor lists
    // it at once, the typing written back before it stays, and the next edit keeps both, sealed.
    void aSavedTranscriptShowsOnTheOpenScreen()
    {
        Fixture f;
        f.lockThroughTheSheet();
        f.type(QStringLiteral(" typed"));
        f.queue.advance(NotesTextEditor::DebounceInterval);
        const QString secret = QStringLiteral("Zanzibarquokka");
        auto *record =
            new Transcription(TranscriptionSource::Microphone, QStringLiteral("es-ES"), std::nullopt, std::nullopt);
        record->setContent(secret);
        f.context()->insert(record);
        f.note->appendToTranscriptions(record);

        QVERIFY(SavedTranscript::write(*f.note, *record, QStringLiteral("### 1 Jan 10:00\n") + secret,
                                       NoteEditedText::access()));
        QCOMPARE(f.note->content(), QString());
        QVERIFY(record->content().isEmpty());
        QVERIFY(f.screen->editor()->transcriptsPanel()->header()->text().contains(u"(1)"));
        QCOMPARE(f.screen->editor()->editorView()->toPlainText(), QStringLiteral("Dear diary typed"));
        f.type(QStringLiteral("!"));
        f.queue.advance(NotesTextEditor::DebounceInterval);
        f.queue.advance(NoteAutosave::SaveDelay);
        f.context()->save();
        QVERIFY(!PlainTextOnDisk::holds(f.storeBytes(), secret));
        NoteLockService afterRestart;
        QVERIFY(afterRestart.unlock(f.note, pin));
        const NoteBodyFormat::ContentParts parts = NoteBodyFormat::splitContent(afterRestart.draftText(f.note));
        QCOMPARE(parts.body, QStringLiteral("Dear diary typed!"));
        QVERIFY(parts.transcripts && parts.transcripts->endsWith(secret));
    }

    void relockRightAfterTypingKeepsTheText()
    {
        Fixture f;
        f.lockThroughTheSheet();
        f.type(QStringLiteral(" lastwords"));
        f.chooseOption("lock.relockNow"); // within the write-back delay

        QCOMPARE(f.state(), NoteLockController::State::Closed);
        QVERIFY(!f.screen->editor());
        QVERIFY(f.screen->lockedView());
        QCOMPARE(hoverTip(f.screen->lockControl()), qtTrId("lock.locked.title"));
        NoteLockService other;
        QVERIFY(other.unlock(f.note, pin));
        QCOMPARE(other.draftText(f.note), QStringLiteral("Dear diary lastwords"));

        // Opening through the locked view brings the editor back on the draft.
        QTest::keyClicks(f.screen->lockedView()->pinField(), pin);
        QTest::keyClick(f.screen->lockedView()->pinField(), Qt::Key_Return);
        QCOMPARE(f.state(), NoteLockController::State::Open);
        QVERIFY(f.screen->editor());
        QCOMPARE(f.editorText(), QStringLiteral("Dear diary lastwords"));
    }

    void removingTheProtectionWritesTheDraftBack()
    {
        Fixture f;
        f.lockThroughTheSheet();
        f.type(QStringLiteral("!"));
        f.chooseOption("lock.removeProtection");

        QCOMPARE(f.state(), NoteLockController::State::Unlocked);
        QVERIFY(!f.note->isLocked());
        QVERIFY(!f.note->encryptedContent() && !f.note->lockSalt() && !f.note->wrappedKey());
        QCOMPARE(f.note->content(), QStringLiteral("Dear diary!"));
        QVERIFY(!f.context()->hasChanges());
        QCOMPARE(f.editorText(), QStringLiteral("Dear diary!"));
        f.type(QStringLiteral("?"));
        f.queue.advance(NotesTextEditor::DebounceInterval);
        QCOMPARE(f.note->content(), QStringLiteral("Dear diary!?"));
    }
};

QTEST_MAIN(TestNoteDetailViewLock)
#include "tst_notedetailview_lock.moc"
