#include "FakeAiProxy.h"
#include "KeyTyping.h"
#include "ManualMainQueue.h"
#include "SmallDisk.h"
#include "TestStore.h"
#include "attachments/AttachmentImporter.h"
#include "attachments/LocalAttachmentIndex.h"
#include "editor/BodyLineMap.h"
#include "editor/widgets/EditorToolbar.h"
#include "editor/widgets/NotesEditorView.h"
#include "editor/widgets/RichTextEditor.h"
#include "model/Attachment.h"
#include "model/Note.h"
#include "model/Transcription.h"
#include "note/AttachmentTokenInsertion.h"
#include "note/MeetingMinutes.h"
#include "note/NoteAttachmentImports.h"
#include "note/NoteAutosave.h"
#include "note/NoteDetailController.h"
#include "note/NoteEditedText.h"
#include "note/NoteLockController.h"
#include "note/NoteLockService.h"
#include "note/NoteWorkRegistry.h"
#include "note/widgets/NoteDetailView.h"
#include "platform/AppPaths.h"
#include "platform/Preferences.h"
#include "platform/keychain/InMemoryKeychainBackend.h"
#include "platform/keychain/KeychainStore.h"
#include "platform/locale/Translations.h"
#include "platform/store/ModelContext.h"
#include "shell/AnalyticsService.h"
#include "shell/AppState.h"
#include "shell/widgets/NoticeStrip.h"
#include "transcription/SavedTranscript.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QMimeData>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The permission bits of a file, as chmod writes them.
int mode(const QString &path)
{
    struct stat info
    {
    };
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 0777) : -1;
}

// A note of a fresh store, shown by a note screen in a window.
struct ShownNote
{
    ShownNote(const QString &title, const QString &content)
        : preferences(store.root() + QStringLiteral("/Quillet.conf")), appState(preferences),
          note(new Note(title, content, std::nullopt))
    {
        store.context()->insert(note);
        store.context()->save();
        auto *layout = new QVBoxLayout(&window);
        screen = new NoteDetailView(store.context(), &appState, &work, &window, queue);
        layout->addWidget(screen);
        screen->setNote(note);
        window.show();
    }
    // What the detail column does on every note change: the screen goes and a new one shows shownNote.
    void reopen(Note *shownNote)
    {
        delete screen;
        screen = new NoteDetailView(store.context(), &appState, &work, &window, queue);
        window.layout()->addWidget(screen);
        screen->setNote(shownNote);
    }

    TestStore store;
    Preferences preferences;
    AppState appState;
    Note *note;
    ManualMainQueue queue;
    NoteWorkRegistry work{store.context(), &appState};
    QWidget window;
    NoteDetailView *screen = nullptr;
};

QString writeText(const QTemporaryDir &dir, const QString &name, const QByteArray &text)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(text);
    return path;
}

QString writePicture(const QTemporaryDir &dir, const QString &name)
{
    const QString path = dir.filePath(name);
    QImage image(50, 50, QImage::Format_RGB32);
    image.fill(Qt::red);
    image.save(path);
    return path;
}

const QString kUnreadMessage =
    QStringLiteral("These files were attached, but their text could not be read, so the assistant cannot see it:");

// Whether the importer has read the file of the given attachment (or of any, with a null id) again.
bool readAgain(const QSignalSpy &read, const QUuid &attachmentId)
{
    return std::any_of(read.cbegin(), read.cend(), [&attachmentId](const QList<QVariant> &arguments) {
        return attachmentId.isNull() || arguments.at(0).toUuid() == attachmentId;
    });
}

// Waits until every job queued on the importer's worker before this call has run and its answer has reached
// the main thread: the worker takes its jobs one at a time, in order, so a file read queued now comes back
// only after them.
bool workerDrained(AttachmentImporter &importer)
{
    QTemporaryDir dir;
    const QString path = writeText(dir, QStringLiteral("drained.txt"), "drained");
    const QUuid id = QUuid::createUuid();
    QSignalSpy read(&importer, &AttachmentImporter::textRead);
    importer.reread(id, path);
    return TestWaits::until([&] { return readAgain(read, id); });
}

QString token(const Attachment *attachment)
{
    return QStringLiteral("{{attachment:%1}}").arg(attachment->id().toString(QUuid::WithoutBraces).toUpper());
}

QStringList attachmentCopies()
{
    return QDir(AppPaths::documentsFolder() + QStringLiteral("/Attachments")).entryList(QDir::Files);
}

// Rows of every attachment in the index file; 0 when there is no file yet.
int indexRows()
{
    const QByteArray path = QFile::encodeName(AppPaths::attachmentIndexPath());
    if (!QFile::exists(QString::fromLocal8Bit(path)))
        return 0;
    sqlite3 *db = nullptr;
    int rows = -1;
    if (sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt *statement = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT COUNT(*) FROM attachment_chunks", -1, &statement, nullptr) == SQLITE_OK
            && sqlite3_step(statement) == SQLITE_ROW)
            rows = sqlite3_column_int(statement, 0);
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return rows;
}

// Waits until the importer's worker has done what it was handed so far.
void waitForWorker(AttachmentImporter *importer)
{
    const QFuture<void> done = importer->afterQueuedWork();
    QTRY_VERIFY_WITH_TIMEOUT(done.isFinished(), 30'000);
}

// Drops the files on the end of the editor's block, as a file manager would.
void dropOnBlock(NotesEditorView *view, int block, const QList<QUrl> &urls)
{
    QTextCursor cursor(view->document()->findBlockByNumber(block));
    cursor.movePosition(QTextCursor::EndOfBlock);
    auto *data = new QMimeData;
    data->setUrls(urls);
    const QPoint point = view->cursorRect(cursor).center();
    QDragEnterEvent enter(point, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view->viewport(), &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(QPointF(point), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view->viewport(), &drop);
    QVERIFY(drop.isAccepted());
    delete data;
}

} // namespace

class NoteAttachmentsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(Translations::install(QLocale(QStringLiteral("en_US"))));
        KeychainStore::setBackend(std::make_shared<InMemoryKeychainBackend>());
    }

    void cleanupTestCase() { KeychainStore::setBackend(nullptr); }

    // Where the line of a new file goes: its own block below the caret's
    // line, above the transcripts, never inside another token; and where the
    // next file of the same drop goes: right after this token.
    void tokenPlacement_data()
    {
        const QString t = QStringLiteral("{{attachment:T}}");
        const QString img = QStringLiteral("{{img:photo.png}}");
        const QString older = QStringLiteral("{{attachment:O}}");
        const QString longLine =
            QStringLiteral("A line far longer than the block of one token, dropped on at its start");
        QTest::addColumn<QString>("content");
        QTest::addColumn<int>("cursor"); // -1: none
        QTest::addColumn<QString>("expected");
        QTest::newRow("no cursor appends") << "alpha\nbeta" << -1 << "alpha\nbeta\n\n" + t + "\n";
        QTest::newRow("caret in the first word goes after its line")
            << "alpha beta\nnext" << 2 << "alpha beta\n\n" + t + "\n\nnext";
        QTest::newRow("caret at the start of a long line")
            << longLine + "\nnext" << 0 << longLine + "\n\n" + t + "\n\nnext";
        QTest::newRow("caret at a line end") << "alpha\nbeta" << 5 << "alpha\n\n" + t + "\n\nbeta";
        QTest::newRow("caret inside an image token goes after its line")
            << "a " + img + " b\nc" << 5 << "a " + img + " b\n\n" + t + "\n\nc";
        QTest::newRow("negative cursor is the start") << "alpha\nbeta" << -5 << "alpha\n\n" + t + "\n\nbeta";
        QTest::newRow("above the transcripts, trailing breaks gone")
            << "Notes\n\n<!-- TRANSCRIPTIONS -->\n\nText\n\n"
            << -1 << "Notes\n\n\n\n" + t + "\n\n\n<!-- TRANSCRIPTIONS -->\n\nText";
        QTest::newRow("cursor in the transcripts lands at the end of the body")
            << "Notes\n\n<!-- TRANSCRIPTIONS -->\n\nText" << 30
            << "Notes\n\n\n\n" + t + "\n\n\n<!-- TRANSCRIPTIONS -->\n\nText";
        // The leading empty lines trimmed away move the token, and the place after it, forward.
        QTest::newRow("leading empty lines above the transcripts")
            << "\n\nNotes\n\n<!-- TRANSCRIPTIONS -->\n\nText" << 2
            << "Notes\n\n" + t + "\n\n\n\n<!-- TRANSCRIPTIONS -->\n\nText";
        QTest::newRow("cursor past the end") << "alpha" << 99 << "alpha\n\n" + t + "\n";
        // Where an empty line follows already, the token brings no second one.
        QTest::newRow("before an earlier card of the same line")
            << "alpha\n\n" + older + "\n\nbeta" << 2 << "alpha\n\n" + t + "\n\n" + older + "\n\nbeta";
        QTest::newRow("before the last line break") << "alpha\n" << 0 << "alpha\n\n" + t + "\n";
        QTest::newRow("before the body's last empty line")
            << "Notes\n\n<!-- TRANSCRIPTIONS -->" << 2 << "Notes\n\n" + t + "\n\n\n\n<!-- TRANSCRIPTIONS -->";
        // A marker written in code is the code's text; a code block left open at the end is closed first.
        const QString code = QStringLiteral("```\n<!-- TRANSCRIPTIONS -->\n```");
        QTest::newRow("a marker in code, no transcripts") << code << -1 << code + "\n\n" + t + "\n";
        QTest::newRow("a marker in code above the transcripts")
            << code + "\n\n<!-- TRANSCRIPTIONS -->\n\nText" << -1
            << code + "\n\n\n\n" + t + "\n\n\n<!-- TRANSCRIPTIONS -->\n\nText";
        QTest::newRow("an open fence at the end") << "Notes\n```\ncode" << -1 << "Notes\n```\ncode\n```\n\n" + t + "\n";
        // Trimming never makes a line code: an indented "```" at the start stays text.
        const QString m = QStringLiteral("<!-- TRANSCRIPTIONS -->");
        QTest::newRow("an indented fence at the start")
            << "   ```\nBody\n\n" + m + "\n\nText" << -1 << "   ```\nBody\n\n\n\n" + t + "\n\n\n" + m + "\n\nText";
        // A marker that shares its line with a fence's backticks is put on a line of its own first.
        QTest::newRow("a marker after backticks on its line")
            << "```a " + m + " `\n\nText" << -1 << "```a \n```\n\n\n\n" + t + "\n\n\n" + m + "\n\n`\n\nText";
        // A marker typed into the body is its text: the token goes above the transcripts' marker, below it.
        const QString typed = QStringLiteral("<!\u200B-- TRANSCRIPTIONS -->");
        QTest::newRow("a marker typed in the body") << "A\n" + typed + "\nB\n\n" + m + "\n\nText" << 0
                                                    << "A\n\n" + t + "\n\n" + typed + "\nB\n\n\n\n" + m + "\n\nText";
        // A table stays whole: the token goes below its last line, whichever line the caret is on.
        const QString table = QStringLiteral("| a | b |\n| --- | --- |\n| 1 | 2 |");
        QTest::newRow("caret on a table's header") << table + "\nnext" << 2 << table + "\n\n" + t + "\n\nnext";
        QTest::newRow("caret on a table's separator") << table + "\nnext" << 12 << table + "\n\n" + t + "\n\nnext";
        QTest::newRow("caret on a table's last row") << table + "\nnext" << 26 << table + "\n\n" + t + "\n\nnext";
        QTest::newRow("caret on a table at the end") << table << 0 << table + "\n\n" + t + "\n";
        QTest::newRow("caret on a line typed with a tab")
            << "left\tright\nc\td\nnext" << 0 << "left\tright\nc\td\n\n" + t + "\n\nnext";
        QTest::newRow("caret on a table above the transcripts")
            << table + "\n\n" + m + "\n\nText" << 2 << table + "\n\n" + t + "\n\n\n\n" + m + "\n\nText";
    }

    void tokenPlacement()
    {
        QFETCH(QString, content);
        QFETCH(int, cursor);
        QFETCH(QString, expected);
        int blockEnd = -1;
        const QString token = QStringLiteral("{{attachment:T}}");
        QCOMPARE(AttachmentTokenInsertion::withToken(
                     content, token, cursor == -1 ? std::nullopt : std::optional<int>(cursor), &blockEnd),
                 expected);
        // The batch's next file goes in right after this token's line, not somewhere in the line it was dropped on.
        QCOMPARE(blockEnd, int(expected.indexOf(token) + token.size()));
    }

    // The files of one drop follow one another below the line in the order they came, whatever the line's length.
    void aDropsFilesStayInOrder_data() { batchesDroppedOnOneLineStayOneLineApart_data(); }

    void aDropsFilesStayInOrder()
    {
        QFETCH(QString, line);
        QString text = line + "\nbeta";
        std::optional<int> cursor = 0;
        for (const QString &name : {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}) {
            int blockEnd = -1;
            text = AttachmentTokenInsertion::withToken(text, "{{attachment:" + name + "}}", cursor, &blockEnd);
            cursor = blockEnd;
        }
        QCOMPARE(text, line + "\n\n{{attachment:A}}\n\n{{attachment:B}}\n\n{{attachment:C}}\n\nbeta");
    }

    // The same file twice in one drop, again while it imports, and again once
    // it is attached: one attachment, one line, no alert.
    void aFileIsImportedOnce()
    {
        FakeAiProxy fake;
        fake.answerChat(HttpReply::json(200, R"({"text":"a red square"})").withDelay(std::chrono::milliseconds(1500)));
        ShownNote shown(QStringLiteral("Trip"), QStringLiteral("alpha"));
        QTemporaryDir files;
        const QString picture = writePicture(files, QStringLiteral("red.png"));
        const QUrl url = QUrl::fromLocalFile(picture);
        NoteAttachmentImports *imports = shown.screen->attachmentImports();

        shown.screen->onFilesDropped({url, url, QUrl::fromLocalFile(files.path() + QStringLiteral("/./red.png"))},
                                     std::nullopt);
        QCOMPARE(imports->runningCount(), 1);
        QCOMPARE(shown.appState.attachmentImportProgress()->total, 1);
        // While it runs, a second drop adds nothing and leaves the counts alone.
        QTRY_VERIFY_WITH_TIMEOUT(fake.chatRequests().size() == 1, 30'000);
        shown.screen->onFilesDropped({url}, std::nullopt);
        QCOMPARE(imports->runningCount(), 1);
        QCOMPARE(shown.appState.attachmentImportProgress()->total, 1);
        QTRY_VERIFY_WITH_TIMEOUT(shown.note->attachments().size() == 1 && imports->runningCount() == 0, 30'000);
        // Once attached, the same name and size is the same file.
        shown.screen->onFilesDropped({url}, std::nullopt);
        QCOMPARE(imports->runningCount(), 0);
        QVERIFY(!shown.screen->refusedFilesAlert());
        QTRY_VERIFY(!shown.appState.attachmentImportProgress());
        QCOMPARE(shown.note->attachments().size(), 1);
        QCOMPARE(shown.note->content().count(QLatin1String("{{attachment:")), 1);
        QCOMPARE(attachmentCopies().size(), 1);
        QCOMPARE(fake.chatRequests().size(), 1);
        // The key tells an unchanged file from a changed one.
        const QString key = NoteAttachmentImports::importKey(picture);
        QCOMPARE(key.section(u'|', 0, 0), picture);
        QCOMPARE(key.section(u'|', 1, 1), QString::number(QFileInfo(picture).size()));
        QCOMPARE(NoteAttachmentImports::importKey(files.path() + QStringLiteral("/./red.png")), key);
        QCOMPARE(NoteAttachmentImports::importKey(files.filePath(QStringLiteral("none"))).section(u'|', 1),
                 QStringLiteral("0|0.0"));
    }

    // A drop into an open locked note goes into its draft, sealed with it;
    // the file stays through relocking, and deleting the note removes it.
    void dropIntoAnOpenLockedNote()
    {
        const QString pin = QStringLiteral("482916");
        ShownNote shown(QStringLiteral("Diary"), QStringLiteral("Dear diary"));
        QVERIFY(NoteLockService::shared().enableLock(shown.note, pin));
        shown.store.context()->save();
        shown.queue.advance(NoteAutosave::ReadyDelay);
        NoteLockController *lock = shown.screen->lockController();
        QCOMPARE(lock->state(), NoteLockController::State::Open);
        QVERIFY(shown.screen->editor());
        QTemporaryDir files;
        const QString text = writeText(files, QStringLiteral("secret.txt"), "the vault code");

        shown.screen->onFilesDropped({QUrl::fromLocalFile(text)}, 0);
        QTRY_VERIFY_WITH_TIMEOUT(shown.note->attachments().size() == 1 && !shown.appState.attachmentImportProgress(),
                                 30'000);
        Attachment *attachment = shown.note->attachments().first();
        QCOMPARE(lock->draft(), QStringLiteral("Dear diary\n\n") + token(attachment) + QStringLiteral("\n"));
        QCOMPARE(shown.note->content(), QString());
        // The editor shows the file as a card.
        QVERIFY(shown.screen->editor()->editorView()->document()->toPlainText().contains(
            QChar::ObjectReplacementCharacter));
        QVERIFY(!shown.store.context()->hasChanges());
        const QString copy = QDir(AppPaths::documentsFolder()).filePath(attachment->localPath());
        QVERIFY(QFile::exists(copy));

        // Relocked and opened again, the line is in the sealed text; the save's orphan clean-up spares it.
        lock->relockNow();
        QCOMPARE(lock->state(), NoteLockController::State::Closed);
        QVERIFY(NoteLockService::shared().unlock(shown.note, pin));
        QVERIFY(NoteLockService::shared().draftText(shown.note).contains(token(attachment)));
        shown.screen->flush();
        QCOMPARE(shown.note->attachments().size(), 1);
        QVERIFY(QFile::exists(copy));

        // Deleting the note takes the file with it.
        shown.screen->controller()->deleteNote();
        QVERIFY(!QFile::exists(copy));
    }

    // A locked note closed while its file imports has no text to take the
    // file's line: the file is not attached, leaves no record, copy or index
    // rows, and the note's screen names it, at once or when it shows the note
    // next, once.
    void aFileForANoteLockedMeanwhileIsNamed_data()
    {
        QTest::addColumn<bool>("away");
        QTest::newRow("the note stays shown") << false;
        QTest::newRow("another note is shown") << true;
    }

    void aFileForANoteLockedMeanwhileIsNamed()
    {
        QFETCH(bool, away);
        FakeAiProxy fake;
        fake.answerChat(HttpReply::json(200, R"({"text":"a red square"})").withDelay(std::chrono::milliseconds(800)));
        const QString pin = QStringLiteral("482916");
        ShownNote shown(QStringLiteral("Diary"), QStringLiteral("Dear diary"));
        auto *other = new Note(QStringLiteral("Other"), QStringLiteral("beta"), std::nullopt);
        shown.store.context()->insert(other);
        QVERIFY(NoteLockService::shared().enableLock(shown.note, pin));
        shown.store.context()->save();
        shown.queue.advance(NoteAutosave::ReadyDelay);
        QSignalSpy imported(shown.work.importer(), &AttachmentImporter::imported);
        QTemporaryDir files;
        shown.screen->onFilesDropped({QUrl::fromLocalFile(writePicture(files, QStringLiteral("red.png")))}, 0);
        // Copied, read and being described when the note is locked.
        QTRY_VERIFY_WITH_TIMEOUT(fake.chatRequests().size() == 1, 30'000);
        shown.screen->lockController()->relockNow();
        if (away)
            shown.reopen(other);

        QTRY_VERIFY_WITH_TIMEOUT(!imported.isEmpty() && !shown.appState.attachmentImportProgress(), 30'000);
        const auto draft = imported.first().at(2).value<AttachmentDraft>();
        QCOMPARE(shown.note->attachments().size(), 0);
        QCOMPARE(shown.store.context()->fetch<Attachment>().size(), 0);
        QTRY_COMPARE(attachmentCopies(), QStringList());
        QTRY_COMPARE(LocalAttachmentIndex::shared().chunkCount(draft.id), 0);
        if (away) {
            QVERIFY(!shown.screen->lockedOutFilesAlert());
            shown.reopen(shown.note);
        }
        QVERIFY(shown.screen->lockedOutFilesAlert());
        QCOMPARE(shown.screen->lockedOutFilesAlert()->text(),
                 qtTrId("attachments.noteLocked.message") + QStringLiteral("\nred.png"));
        shown.reopen(shown.note);
        QVERIFY(!shown.screen->lockedOutFilesAlert());
        // Opened again, the note holds what it held.
        QVERIFY(NoteLockService::shared().unlock(shown.note, pin));
        QCOMPARE(NoteLockService::shared().draftText(shown.note), QStringLiteral("Dear diary"));
        NoteLockService::shared().relock(shown.note);
    }

    // A file that cannot be copied into the note's files is not attached, and
    // the note's screen names it with the reason: at once, or, when another
    // note was shown meanwhile, the next time the note is shown. The other
    // files of the drop are attached as usual.
    void aFileThatCannotBeCopiedIsNamed_data()
    {
        QTest::addColumn<QString>("place");
        QTest::addColumn<QString>("language");
        QTest::addColumn<bool>("away");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("lines");
        const QStringList fullDisk{QStringLiteral("These files could not be attached, so the note does not hold them:"),
                                   QStringLiteral("minutes.txt: There is no room left on the disk.")};
        QTest::newRow("full disk") << "full disk"
                                   << "en" << false << "Files not attached" << fullDisk;
        QTest::newRow("full disk, another note shown meanwhile") << "full disk"
                                                                 << "en" << true << "Files not attached" << fullDisk;
        QTest::newRow("full disk, Spanish")
            << "full disk"
            << "es" << false << "Archivos no adjuntados"
            << QStringList{QStringLiteral("Estos archivos no se pudieron adjuntar, así que la nota no los tiene:"),
                           QStringLiteral("minutes.txt: No queda espacio en el disco.")};
        QTest::newRow("a file where the attachments' folder goes")
            << "no folder"
            << "en" << false << "Files not attached"
            << QStringList{QStringLiteral("These files could not be attached, so the note does not hold them:"),
                           QStringLiteral("minutes.txt: could not create the attachment folder"),
                           QStringLiteral("notes.txt: could not create the attachment folder")};
    }
    void aFileThatCannotBeCopiedIsNamed()
    {
        QFETCH(QString, place);
        QFETCH(QString, language);
        QFETCH(bool, away);
        QFETCH(QString, title);
        QFETCH(QStringList, lines);
        SmallDisk disk(64);
        if (place == u"full disk" && !disk.isMounted())
            QSKIP(disk.skipReason());
        QVERIFY(Translations::install(QLocale(language)));
        const auto english = qScopeGuard([] { Translations::install(QLocale(QStringLiteral("en_US"))); });
        ShownNote shown(QStringLiteral("Trip"), QStringLiteral("alpha"));
        auto *other = new Note(QStringLiteral("Other"), QStringLiteral("beta"), std::nullopt);
        shown.store.context()->insert(other);
        shown.store.context()->save();
        // The attachments' folder is a disk too small for the minutes, or cannot be made at all.
        const QString attachments = AppPaths::documentsFolder() + QStringLiteral("/Attachments");
        QVERIFY(QDir().mkpath(AppPaths::documentsFolder()));
        if (place == u"full disk") {
            QVERIFY(QFile::link(disk.path(), attachments));
        } else {
            QFile blocker(attachments);
            QVERIFY(blocker.open(QIODevice::WriteOnly));
        }
        QTemporaryDir files;
        const QString minutes = writeText(files, QStringLiteral("minutes.txt"), QByteArray(1024 * 1024, 'x'));
        const QString notes = writeText(files, QStringLiteral("notes.txt"), "a few words");
        shown.screen->onFilesDropped({QUrl::fromLocalFile(minutes)}, std::nullopt);
        shown.screen->onFilesDropped({QUrl::fromLocalFile(notes)}, std::nullopt);
        if (away)
            shown.reopen(other);

        QTRY_VERIFY_WITH_TIMEOUT(shown.screen->attachmentImports()->runningCount() == 0
                                     && !shown.appState.attachmentImportProgress(),
                                 30'000);
        const bool roomForNotes = place == u"full disk";
        QCOMPARE(shown.note->attachments().size(), roomForNotes ? 1 : 0);
        for (const Attachment *attachment : shown.note->attachments())
            QCOMPARE(attachment->fileName(), QStringLiteral("notes.txt"));
        QCOMPARE(shown.note->content().count(QStringLiteral("{{attachment:")), roomForNotes ? 1 : 0);
        QCOMPARE(other->content(), QStringLiteral("beta"));
        if (away) {
            QVERIFY(!shown.screen->failedFilesAlert());
            shown.reopen(shown.note);
        }
        NoticeStrip *alert = shown.screen->failedFilesAlert();
        QVERIFY(alert);
        QCOMPARE(alert->title(), title);
        QCOMPARE(alert->text().split(u'\n'), lines);
        QVERIFY(!shown.screen->unreadFilesAlert() && !shown.screen->refusedFilesAlert());
        // Told once: the note's next screen has nothing more to say.
        shown.reopen(shown.note);
        QVERIFY(!shown.screen->failedFilesAlert());
    }

    // What the imports tell by themselves comes while the user may be typing:
    // it takes no key, every key goes on into the note, and a Return does
    // not close it unread.
    void aFailureToldLaterTakesNoKey()
    {
        ShownNote shown(QStringLiteral("Trip"), QStringLiteral("alpha"));
        shown.window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&shown.window, TestWaits::untilDoneMs()));
        shown.queue.advance(1000); // the editor has loaded the note
        NotesEditorView *view = shown.screen->editor()->editorView();
        view->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), view);
        view->moveCursor(QTextCursor::End);
        QFile blocker(AppPaths::documentsFolder() + QStringLiteral("/Attachments"));
        QVERIFY(QDir().mkpath(AppPaths::documentsFolder()) && blocker.open(QIODevice::WriteOnly));
        QTemporaryDir files;
        shown.screen->onFilesDropped({QUrl::fromLocalFile(writeText(files, QStringLiteral("notes.txt"), "words"))},
                                     std::nullopt);

        QString typed;
        const auto type = [&](const QString &keys) {
            typeWhereTheKeyboardIs(&shown.window, keys);
            typed += keys;
        };
        const QDeadlineTimer &patience = TestWaits::limit(); // the work's end shows it, however long it takes
        while (!shown.screen->failedFilesAlert() && !patience.hasExpired()) {
            type(QStringLiteral(" x"));
            QTest::qWait(10); // a typist's pace, while the file is copied
        }
        QVERIFY(shown.screen->failedFilesAlert());
        type(QStringLiteral("\n more \nwords"));
        QCOMPARE(QApplication::focusWidget(), view);
        QCOMPARE(QApplication::activeWindow(), &shown.window);
        QCOMPARE(QApplication::activeModalWidget(), nullptr);
        QVERIFY(shown.screen->failedFilesAlert()->isVisible());
        QCOMPARE(view->document()->toPlainText(), QStringLiteral("alpha") + typed);
    }

    // A batch's own counts: a new batch replaces the running one's; the end
    // shows 100 % a moment, then the overlay goes.
    void progressOfBatches()
    {
        FakeAiProxy fake;
        fake.answerChat(HttpReply::json(200, R"({"text":"red"})").withDelay(std::chrono::milliseconds(1500)));
        ShownNote shown(QStringLiteral("Trip"), QStringLiteral("alpha"));
        QTemporaryDir files;
        shown.screen->onFilesDropped({QUrl::fromLocalFile(writePicture(files, QStringLiteral("a.png"))),
                                      QUrl::fromLocalFile(writePicture(files, QStringLiteral("b.png")))},
                                     std::nullopt);
        QCOMPARE(shown.appState.attachmentImportProgress()->total, 2);
        shown.screen->onFilesDropped({QUrl::fromLocalFile(writeText(files, QStringLiteral("c.txt"), "words"))},
                                     std::nullopt);
        AttachmentImportProgress progress = *shown.appState.attachmentImportProgress();
        QCOMPARE(progress.total, 1);
        QCOMPARE(progress.completed, 0);
        QCOMPARE(progress.activeCount, 1);
        QCOMPARE(progress.currentFileName, QStringLiteral("c.txt"));
        QTRY_VERIFY_WITH_TIMEOUT(shown.screen->attachmentImports()->runningCount() == 0, 30'000);
        // The last file is done: full, no file named, still shown.
        QVERIFY(shown.appState.attachmentImportProgress());
        progress = *shown.appState.attachmentImportProgress();
        QVERIFY(progress.completed >= progress.total);
        QCOMPARE(progress.activeCount, 0);
        QCOMPARE(progress.currentFileName, QString());
        QTRY_VERIFY(!shown.appState.attachmentImportProgress());
        QCOMPARE(shown.note->attachments().size(), 3);
    }

    // A picture past the reading cap is attached without text, and the screen says which and why.
    void aFileTooLargeToReadIsNamed()
    {
        FakeAiProxy fake;
        fake.answerChatJson(QJsonObject{{QStringLiteral("text"), QStringLiteral("never asked")}});
        ShownNote shown(QStringLiteral("Trip"), QStringLiteral("alpha"));
        QTemporaryDir files;
        const QString big = writePicture(files, QStringLiteral("huge.png"));
        QFile file(big);
        QVERIFY(file.resize(105LL * 1024 * 1024)); // the picture's bytes, then zeros
        const QString small = writePicture(files, QStringLiteral("small.png"));
        shown.screen->onFilesDropped({QUrl::fromLocalFile(big), QUrl::fromLocalFile(small)}, std::nullopt);
        QTRY_VERIFY_WITH_TIMEOUT(shown.note->attachments().size() == 2, 60'000);
        NoticeStrip *alert = shown.screen->unreadFilesAlert();
        QVERIFY(alert);
        QCOMPARE(alert->title(), QStringLiteral("Attached without text"));
        QCOMPARE(alert->text(), kUnreadMessage + QStringLiteral("\nhuge.png: Too large to read"));
        QCOMPARE(fake.chatRequests().size(), 1); // the small one only
        for (Attachment *attachment : shown.note->attachments()) {
            if (attachment->fileName() == QLatin1String("huge.png")) {
                QVERIFY(!attachment->extractedText());
                QVERIFY(!attachment->imageDescription());
            }
        }
        // Refused files: one is named, several are counted.
        const QString zip =
            writeText(files, QStringLiteral("a.zip"), QByteArray("PK\x05\x06", 4) + QByteArray(18, '\0'));
        const QString other =
            writeText(files, QStringLiteral("b.zip"), QByteArray("PK\x05\x06", 4) + QByteArray(18, '\0'));
        shown.screen->onFilesDropped({QUrl::fromLocalFile(zip)}, std::nullopt);
        QCOMPARE(shown.screen->refusedFilesAlert()->text(),
                 qtTrId("attachment.unsupported.message %@").arg(QStringLiteral("a.zip")));
        QCOMPARE(shown.screen->refusedFilesAlert()->title(), qtTrId("attachment.unsupported.title"));
        shown.screen->onFilesDropped({QUrl::fromLocalFile(zip), QUrl::fromLocalFile(other)}, std::nullopt);
        QCOMPARE(shown.screen->refusedFilesAlert()->text(), qtTrId("attachment.unsupported.messageMultiple %lld", 2));
        QVERIFY(shown.screen->refusedFilesAlert()->text().contains(QLatin1String("2 files")));
    }

    void droppedFilesBecomeAttachmentsAfterTheirLine()
    {
        FakeAiProxy fake;
        fake.answerChatJson(QJsonObject{{QStringLiteral("text"), QStringLiteral("a blue chart")}});
        ShownNote shown(QStringLiteral("Trip"), QStringLiteral("alpha\nbeta"));
        QVERIFY(QTest::qWaitForWindowExposed(&shown.window, TestWaits::untilDoneMs()));
        TestStore &store = shown.store;
        AppState &appState = shown.appState;
        Note *note = shown.note;
        ManualMainQueue &queue = shown.queue;
        NoteDetailView *screen = shown.screen;

        QTemporaryDir files;
        const QString pdf = files.filePath(QStringLiteral("report.pdf"));
        {
            QPdfWriter writer(pdf);
            QPainter painter(&writer);
            painter.drawText(QPoint(200, 400), QStringLiteral("Budget for the spring trip to the northern lakes"));
        }
        const QString png = files.filePath(QStringLiteral("chart.png"));
        QImage image(200, 100, QImage::Format_RGB32);
        image.fill(Qt::blue);
        QVERIFY(image.save(png));
        const QString zip = files.filePath(QStringLiteral("<b>bundle<i>.zip"));
        QFile archive(zip);
        QVERIFY(archive.open(QIODevice::WriteOnly));
        archive.write(QByteArray("PK\x05\x06", 4) + QByteArray(18, '\0'));
        archive.close();

        // Dropped on the end of the first line, through the editor itself.
        queue.advance(1000); // the editor has loaded the note
        NotesEditorView *view = screen->editor()->editorView();
        QVERIFY(!view->isReadOnly());
        QCOMPARE(view->document()->firstBlock().text(), QStringLiteral("alpha"));
        dropOnBlock(view, 0, {QUrl::fromLocalFile(pdf), QUrl::fromLocalFile(png), QUrl::fromLocalFile(zip)});
        QVERIFY(screen->refusedFilesAlert());
        for (const QLabel *label : screen->refusedFilesAlert()->findChildren<QLabel *>()) {
            if (!label->text().isEmpty())
                QCOMPARE(label->textFormat(), Qt::PlainText);
        }
        QVERIFY(screen->refusedFilesAlert()->text().contains(QLatin1String("<b>bundle<i>.zip")));
        QVERIFY(!screen->refusedFilesAlert()->text().contains(QLatin1String("report.pdf")));
        QVERIFY(appState.attachmentImportProgress());
        QCOMPARE(appState.attachmentImportProgress()->total, 2);

        QTRY_VERIFY_WITH_TIMEOUT(!appState.attachmentImportProgress(), 60'000);
        QCOMPARE(note->attachments().size(), 2);
        // Each line in its own block below the line of the drop, in the order the imports ended,
        // one empty line apart.
        const QStringList lines = note->content().split(QLatin1Char('\n'));
        QCOMPARE(lines.size(), 7);
        QCOMPARE(lines.first(), QStringLiteral("alpha"));
        QCOMPARE(lines[1], QString());
        QCOMPARE(lines[3], QString());
        QCOMPARE(lines[5], QString());
        QCOMPARE(lines.last(), QStringLiteral("beta"));
        LocalAttachmentIndex &index = LocalAttachmentIndex::shared();
        for (Attachment *attachment : note->attachments()) {
            QVERIFY(lines.contains(
                QStringLiteral("{{attachment:%1}}").arg(attachment->id().toString(QUuid::WithoutBraces).toUpper())));
            const QString copy = QDir(AppPaths::documentsFolder()).filePath(attachment->localPath());
            QCOMPARE(mode(copy), 0600);
            QVERIFY(index.chunkCount(attachment->id()) > 0);
            if (attachment->type() == AttachmentType::Pdf)
                QVERIFY(attachment->extractedText()->contains(QLatin1String("northern lakes")));
            else
                QCOMPARE(attachment->imageDescription(), QStringLiteral("a blue chart"));
        }
        QVERIFY(!store.context()->hasChanges());
    }

    // Keys typed while something lands in the note (a file's line, a picture's, minutes, a transcript) are
    // kept, in order, on the line where they were typed, above or below what came in.
    void keysTypedWhileSomethingLandsAreKept_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("a file") << "file";
        QTest::newRow("a picture") << "picture";
        QTest::newRow("minutes") << "minutes";
        QTest::newRow("a transcript") << "transcript";
    }
    void keysTypedWhileSomethingLandsAreKept()
    {
        QFETCH(QString, kind);
        FakeAiProxy fake;
        fake.answerChat(HttpReply::json(200, R"({"text":"Acta breve"})"));
        ShownNote shown(QStringLiteral("Trip"), QStringLiteral("alpha\nbeta\ngamma"));
        QVERIFY(QTest::qWaitForWindowExposed(&shown.window, TestWaits::untilDoneMs()));
        shown.queue.advance(1000); // the editor has loaded the note
        NotesEditorView *view = shown.screen->editor()->editorView();
        QTextCursor caret(view->document()->findBlockByNumber(1));
        caret.movePosition(QTextCursor::EndOfBlock);
        view->setTextCursor(caret);
        QString typed;
        const auto type = [&](int word) {
            const QString text = QStringLiteral(" w%1").arg(word);
            QTest::keyClicks(view, text);
            typed += text;
            shown.queue.advance(150);
        };
        type(0);
        type(1);
        QTemporaryDir files;
        std::function<bool()> landed;
        if (kind == QLatin1String("file") || kind == QLatin1String("picture")) {
            // Dropped on the first line: the file's line goes above the caret's.
            const QString path = kind == QLatin1String("file") ? writeText(files, QStringLiteral("notes.txt"), "words")
                                                               : writePicture(files, QStringLiteral("shot.png"));
            shown.screen->onFilesDropped({QUrl::fromLocalFile(path)},
                                         view->document()->findBlockByNumber(0).position());
            landed = [&shown] { return !shown.note->attachments().isEmpty(); };
        } else if (kind == QLatin1String("minutes")) {
            shown.work.minutes()->start(shown.note);
            landed = [&shown] { return shown.note->content().startsWith(QLatin1String("## ")); };
        } else {
            auto *transcription =
                new Transcription(TranscriptionSource::Microphone, QStringLiteral("en-US"), std::nullopt, std::nullopt);
            shown.store.context()->insert(transcription);
            shown.note->appendToTranscriptions(transcription);
            QVERIFY(SavedTranscript::write(*shown.note, *transcription, QStringLiteral("### Call\nsaid"),
                                           NoteEditedText::access()));
            landed = [] { return true; };
        }
        QTRY_VERIFY_WITH_TIMEOUT(landed(), 60'000);
        // Keys right after it landed, before the editor shows it and after.
        for (int word = 2; word < 6; ++word)
            type(word);
        shown.queue.advance(5000); // written back and saved
        const QString content = shown.note->content();
        QVERIFY2(content.split(u'\n').contains(QStringLiteral("beta") + typed), qPrintable(content));
        QCOMPARE(content.count(QStringLiteral(" w")), 6);
        QVERIFY2(content.startsWith(QLatin1String("alpha\n")) || kind == QLatin1String("minutes"), qPrintable(content));
        if (kind == QLatin1String("file") || kind == QLatin1String("picture"))
            QVERIFY(content.contains(token(shown.note->attachments().first())));
        else if (kind == QLatin1String("minutes"))
            QVERIFY(content.startsWith(QStringLiteral("## 📋 Minuta de Reunión\n\nActa breve\n\n---\n\nalpha\n")));
        else
            QVERIFY(content.endsWith(QStringLiteral("<!-- TRANSCRIPTIONS -->\n\n### Call\nsaid")));
        QVERIFY(!shown.store.context()->hasChanges());
    }

    // A file dropped on any line of a table gets its line below the whole table: a table the editor drew, or
    // a line just typed with a tab, which the note holds as a table.
    void aFileDroppedOnATableLineGoesBelowIt_data()
    {
        QTest::addColumn<QString>("content");
        QTest::addColumn<QString>("typed"); // typed at the start of the note
        QTest::addColumn<int>("block");
        QTest::addColumn<QString>("table");
        const QString table = QStringLiteral("| a | b |\n| --- | --- |\n| 1 | 2 |");
        QTest::newRow("header") << table + "\nnext" << QString() << 0 << table;
        QTest::newRow("separator") << table + "\nnext" << QString() << 1 << table;
        QTest::newRow("last row") << table + "\nnext" << QString() << 2 << table;
        QTest::newRow("a line typed with a tab") << QStringLiteral("\nnext") << QStringLiteral("left\tright") << 0
                                                 << QStringLiteral("| left | right |\n| --- | --- |");
    }
    void aFileDroppedOnATableLineGoesBelowIt()
    {
        QFETCH(QString, content);
        QFETCH(QString, typed);
        QFETCH(int, block);
        QFETCH(QString, table);
        ShownNote shown(QStringLiteral("Table"), content);
        QVERIFY(QTest::qWaitForWindowExposed(&shown.window, TestWaits::untilDoneMs()));
        shown.queue.advance(1000); // the editor has loaded the note
        NotesEditorView *view = shown.screen->editor()->editorView();
        if (!typed.isEmpty()) {
            view->moveCursor(QTextCursor::Start);
            QTest::keyClicks(view, typed);
            shown.queue.advance(1000);
        }
        QTemporaryDir files;
        dropOnBlock(view, block, {QUrl::fromLocalFile(writeText(files, QStringLiteral("notes.txt"), "words"))});
        QTRY_VERIFY_WITH_TIMEOUT(!shown.appState.attachmentImportProgress(), 60'000);
        shown.queue.advance(1000);
        QCOMPARE(shown.note->attachments().size(), 1);
        QCOMPARE(shown.note->content(), table + "\n\n" + token(shown.note->attachments().first()) + "\n\nnext");
    }

    // Batches dropped one after the other on the same line each come right
    // below it, newest first, the files of each in the order they came, one
    // empty line between the cards, however many batches come and however
    // long the line.
    void batchesDroppedOnOneLineStayOneLineApart_data()
    {
        QTest::addColumn<QString>("line");
        QTest::newRow("short line") << "alpha";
        QTest::newRow("long line") << "A line far longer than the block of one token that the files are dropped on";
    }

    void batchesDroppedOnOneLineStayOneLineApart()
    {
        QFETCH(QString, line);
        ShownNote shown(QStringLiteral("Trip"), line + QStringLiteral("\nbeta"));
        QVERIFY(QTest::qWaitForWindowExposed(&shown.window, TestWaits::untilDoneMs()));
        shown.queue.advance(1000); // the editor has loaded the note
        NotesEditorView *view = shown.screen->editor()->editorView();
        QTemporaryDir files;
        QStringList expectedOrder;
        for (int batch = 0; batch < 3; ++batch) {
            QList<QUrl> urls;
            QStringList names;
            for (const char *kind : {"a", "b", "c"}) {
                names << QStringLiteral("%1%2.txt").arg(QLatin1String(kind)).arg(batch);
                urls << QUrl::fromLocalFile(writeText(files, names.last(), "words of " + names.last().toUtf8()));
            }
            expectedOrder = names + expectedOrder;
            dropOnBlock(view, 0, urls);
            QTRY_VERIFY_WITH_TIMEOUT(!shown.appState.attachmentImportProgress(), 60'000);
            shown.queue.advance(1000); // the editor shows the cards and writes its text back
        }
        QCOMPARE(shown.note->attachments().size(), 9);
        const QStringList lines = shown.note->content().split(u'\n');
        QCOMPARE(lines.size(), 21);
        QCOMPARE(lines.first(), line);
        QCOMPARE(lines.last(), QStringLiteral("beta"));
        QStringList order;
        for (int i = 1; i < lines.size() - 1; ++i) {
            QCOMPARE(lines[i].startsWith(QLatin1String("{{attachment:")), i % 2 == 0);
            for (const Attachment *attachment : shown.note->attachments()) {
                if (lines[i] == token(attachment))
                    order << attachment->fileName();
            }
        }
        QCOMPARE(order, expectedOrder);
    }

    // A line too long to lay out is shown in pieces but is one line of the
    // body: files dropped on it, or on a line below it, go right after the
    // line they were dropped on.
    void aDropAroundALineShownInPiecesLandsOnItsLine_data()
    {
        QTest::addColumn<int>("line");
        QTest::newRow("on the long line's last piece") << 0;
        QTest::newRow("on the line below it") << 1;
        QTest::newRow("two lines below it") << 2;
    }

    void aDropAroundALineShownInPiecesLandsOnItsLine()
    {
        QFETCH(int, line);
        const QStringList lines{QStringLiteral("lorem ipsum dolor sit amet ").repeated(1000), QStringLiteral("line2"),
                                QStringLiteral("line3"), QStringLiteral("end")};
        ShownNote shown(QStringLiteral("Trip"), lines.join(u'\n'));
        QVERIFY(QTest::qWaitForWindowExposed(&shown.window, TestWaits::untilDoneMs()));
        shown.queue.advance(1000); // the editor has loaded the note
        NotesEditorView *view = shown.screen->editor()->editorView();
        QVERIFY(view->document()->blockCount() > 10);
        QTextBlock block = view->document()->begin();
        for (int above = 0; above < line; ++above)
            block = BodyLineMap::lineEnd(block).next();
        block = BodyLineMap::lineEnd(block);
        view->setTextCursor(QTextCursor(block));
        view->ensureCursorVisible();
        QTemporaryDir files;
        dropOnBlock(view, block.blockNumber(), {QUrl::fromLocalFile(writeText(files, "notes.txt", "some words"))});
        QTRY_VERIFY_WITH_TIMEOUT(!shown.appState.attachmentImportProgress(), 60'000);
        shown.queue.advance(1000); // the editor shows the card and writes its text back
        QCOMPARE(shown.note->attachments().size(), 1);
        QStringList expected = lines;
        expected.insert(line + 1, QString());
        expected.insert(line + 2, token(shown.note->attachments().constFirst()));
        expected.insert(line + 3, QString());
        QCOMPARE(shown.note->content().split(u'\n'), expected);
    }

    // Each refusal gives its own reason; folders named like a document and
    // files whose names are not valid UTF-8 are attached. A folder past the
    // caps is not walked when it is dropped: its import refuses it, and its
    // reason joins the drop's alert.
    void refusalsSayWhyAndOddNamesAreTaken()
    {
        ShownNote shown(QStringLiteral("Trip"), QStringLiteral("alpha"));
        QTemporaryDir files;
        const QString zip =
            writeText(files, QStringLiteral("a.zip"), QByteArray("PK\x05\x06", 4) + QByteArray(18, '\0'));
        const QString blob = writeText(files, QStringLiteral("blob.qqqz"), QByteArray("\x01\x02\x03\xff\xfe\x00", 6));
        const QString huge = files.filePath(QStringLiteral("Huge.pages"));
        QVERIFY(QDir().mkpath(huge));
        QFile movie(huge + QStringLiteral("/movie.mov"));
        QVERIFY(movie.open(QIODevice::WriteOnly));
        QVERIFY(movie.resize(1'000'000'001)); // sparse: nothing is written
        movie.close();
        const QString folder = files.filePath(QStringLiteral("x.md"));
        QVERIFY(QDir().mkpath(folder));
        writeText(files, QStringLiteral("x.md/a.md"), QByteArray(3000, 'a'));
        // "café.txt" as an old Latin-1 disk spells it, dropped from a file manager.
        const QByteArray latin1 = QFile::encodeName(files.path()) + "/caf\xe9.txt";
        const int fd = ::open(latin1.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        QVERIFY(fd >= 0 && ::write(fd, "menu du jour", 12) == 12);
        ::close(fd);
        const QUrl latin1Url = QUrl::fromEncoded("file://" + latin1.toPercentEncoding("/"));

        shown.screen->onFilesDropped({QUrl::fromLocalFile(zip), QUrl::fromLocalFile(blob), QUrl::fromLocalFile(huge),
                                      QUrl::fromLocalFile(folder), latin1Url},
                                     std::nullopt);
        QPointer<NoticeStrip> alert = shown.screen->refusedFilesAlert();
        QVERIFY(alert);
        const QString refusedAtOnce = qtTrId("attachment.unsupported.message %@").arg(QStringLiteral("a.zip")) + "\n\n"
            + qtTrId("attachment.unreadable.message %@").arg(QStringLiteral("blob.qqqz"));
        QCOMPARE(alert->text(), refusedAtOnce);
        QCOMPARE(shown.appState.attachmentImportProgress()->total, 3);
        QTRY_VERIFY_WITH_TIMEOUT(shown.note->attachments().size() == 2 && !shown.appState.attachmentImportProgress(),
                                 60'000);
        QCOMPARE(shown.screen->refusedFilesAlert(), alert.data());
        QCOMPARE(alert->text(),
                 refusedAtOnce + "\n\n"
                     + qtTrId("attachment.folderTooLarge.message %@").arg(QStringLiteral("Huge.pages")));
        QVERIFY(alert->text().contains(QLatin1String("more than 1 GB")));
        QCOMPARE(attachmentCopies().size(), 2);
        for (Attachment *attachment : shown.note->attachments()) {
            const QFileInfo copy(QDir(AppPaths::documentsFolder()).filePath(attachment->localPath()));
            QVERIFY(copy.isFile());
            // The card gives the size of what is kept.
            QCOMPARE(attachment->fileSize(), copy.size());
            if (attachment->fileName() == QLatin1String("x.md")) {
                QCOMPARE(attachment->type(), AttachmentType::Other);
                QVERIFY(!attachment->extractedText());
            } else {
                QCOMPARE(attachment->fileName(), QStringLiteral("caf\uFFFD.txt"));
                QCOMPARE(attachment->extractedText(), QStringLiteral("menu du jour"));
            }
        }
        // Dropped again, both are known.
        shown.screen->onFilesDropped({QUrl::fromLocalFile(folder), latin1Url}, std::nullopt);
        QVERIFY(!shown.appState.attachmentImportProgress());
        // Several of one kind are counted.
        shown.screen->onFilesDropped({QUrl::fromLocalFile(blob), QUrl::fromLocalFile(files.filePath("gone.txt"))},
                                     std::nullopt);
        QCOMPARE(shown.screen->refusedFilesAlert()->text(), qtTrId("attachment.unreadable.messageMultiple %lld", 2));
    }

    void theAttachButtonImportsPickedFiles()
    {
        ShownNote shown(QStringLiteral("Notes"), QStringLiteral("alpha\nbeta"));
        QVERIFY(QTest::qWaitForWindowExposed(&shown.window, TestWaits::untilDoneMs()));
        AppState &appState = shown.appState;
        Note *note = shown.note;
        ManualMainQueue &queue = shown.queue;
        NoteDetailView *screen = shown.screen;
        queue.advance(1000);

        QTemporaryDir files;
        const QString text = files.filePath(QStringLiteral("minutes.txt"));
        QFile file(text);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("Decisions of the spring meeting");
        file.close();
        int asked = 0;
        screen->pickFiles = [&](QWidget *) {
            ++asked;
            return QList<QUrl>{QUrl::fromLocalFile(text)};
        };
        QToolButton *attach = screen->editor()->toolbar()->button(QStringLiteral("paperclip"));
        QVERIFY(attach && attach->isVisible());
        attach->click();
        QCOMPARE(asked, 1);
        QTRY_VERIFY_WITH_TIMEOUT(note->attachments().size() == 1 && !appState.attachmentImportProgress(), 60'000);
        QVERIFY(note->attachments().first()->extractedText()->contains(QLatin1String("spring meeting")));

        // Nothing picked: nothing happens.
        screen->pickFiles = [](QWidget *) { return QList<QUrl>(); };
        attach->click();
        QVERIFY(!appState.attachmentImportProgress());
        QCOMPARE(note->attachments().size(), 1);
    }

    void orphansLeaveAndMissingTextsAreReadAgain()
    {
        TestStore store;
        Preferences preferences(store.root() + QStringLiteral("/Quillet.conf"));
        AppState appState(preferences);
        const QString attachments = AppPaths::documentsFolder() + QStringLiteral("/Attachments");
        QVERIFY(QDir().mkpath(attachments));
        const auto addAttachment = [&](Note *note, const QString &name, const QString &localPath) {
            auto *attachment = new Attachment(name, QFileInfo(name).suffix(), QString(), 1, localPath,
                                              attachmentTypeFromFileExtension(QFileInfo(name).suffix()));
            attachment->setExtractedText(QStringLiteral("   "));
            store.context()->insert(attachment);
            note->appendToAttachments(attachment);
            return attachment;
        };
        auto *note = new Note(QStringLiteral("Kept"), QString(), std::nullopt);
        store.context()->insert(note);
        // A blank PDF text is read again; a deleted one is not indexed.
        const QString pdfCopy = attachments + QStringLiteral("/A.pdf");
        {
            QPdfWriter writer(pdfCopy);
            QPainter painter(&writer);
            painter.drawText(QPoint(200, 400), QStringLiteral("Minutes of the harbour meeting"));
        }
        QVERIFY(QFile::copy(pdfCopy, attachments + QStringLiteral("/B.pdf")));
        Attachment *pdf = addAttachment(note, QStringLiteral("minutes.pdf"), QStringLiteral("Attachments/A.pdf"));
        Attachment *gone = addAttachment(note, QStringLiteral("gone.pdf"), QStringLiteral("Attachments/B.pdf"));
        // Its line was deleted; its path leads out of the folder.
        const QString outside = QDir(AppPaths::documentsFolder()).filePath(QStringLiteral("../x"));
        QFile victim(outside);
        QVERIFY(victim.open(QIODevice::WriteOnly));
        victim.close();
        Attachment *hostile = addAttachment(note, QStringLiteral("x.txt"), QStringLiteral("Attachments/../../x"));
        note->setContent(QStringLiteral("{{attachment:%1}}\n{{attachment:%2}}")
                             .arg(pdf->id().toString(QUuid::WithoutBraces).toUpper(),
                                  gone->id().toString(QUuid::WithoutBraces).toUpper()));
        store.context()->save();
        const QUuid goneId = gone->id();
        const QUuid hostileId = hostile->id();

        ManualMainQueue queue;
        NoteWorkRegistry work(store.context(), &appState);
        QSignalSpy read(work.importer(), &AttachmentImporter::textRead);
        NoteDetailView screen(store.context(), &appState, &work, nullptr, queue);
        screen.setNote(note);
        note->removeFromAttachments(gone);
        store.context()->remove(gone);
        QTRY_VERIFY_WITH_TIMEOUT(pdf->extractedText()->contains(QLatin1String("harbour meeting")), 30'000);
        LocalAttachmentIndex &index = LocalAttachmentIndex::shared();
        QTRY_VERIFY(index.chunkCount(pdf->id()) > 0);
        // The deleted record's file is read as well; once what its text led to has run, nothing is indexed.
        QTRY_VERIFY_WITH_TIMEOUT(readAgain(read, goneId), 30'000);
        QVERIFY(workerDrained(*work.importer()));
        QCOMPARE(index.chunkCount(goneId), 0);

        // The line of the PDF goes: the record, the copy and the rows go with it.
        note->setContent(QString());
        screen.autosave()->scheduleSave();
        screen.flush(); // the pending save removes orphans before it stamps and saves
        QCOMPARE(note->attachments().size(), 0);
        QTRY_VERIFY(!QFile::exists(pdfCopy));
        QTRY_COMPARE(index.chunkCount(pdf->id()), 0);
        QVERIFY(QFile::exists(outside));
        QVERIFY(!store.context()->hasChanges());
        QCOMPARE(store.context()->fetch<Attachment>().size(), 0);
        Q_UNUSED(hostileId);
        QFile::remove(outside);
    }

    // Another note is chosen while a file imports: the screen goes, and the
    // import still ends in its own note (record, line, copy) and clears the
    // progress; a file too large to read is named when the note shows again.
    void anImportOutlivesItsScreen()
    {
        FakeAiProxy fake;
        fake.answerChat(HttpReply::json(200, R"({"text":"a red square"})").withDelay(std::chrono::milliseconds(800)));
        ShownNote shown(QStringLiteral("Trip"), QStringLiteral("alpha"));
        auto *other = new Note(QStringLiteral("Other"), QStringLiteral("beta"), std::nullopt);
        shown.store.context()->insert(other);
        shown.store.context()->save();
        QTemporaryDir files;
        const QString big = writePicture(files, QStringLiteral("huge.png"));
        QFile file(big);
        QVERIFY(file.resize(105LL * 1024 * 1024)); // past the reading cap
        shown.screen->onFilesDropped(
            {QUrl::fromLocalFile(writePicture(files, QStringLiteral("red.png"))), QUrl::fromLocalFile(big)},
            std::nullopt);
        QVERIFY(shown.appState.attachmentImportProgress());
        shown.reopen(other);

        QTRY_VERIFY_WITH_TIMEOUT(shown.note->attachments().size() == 2 && !shown.appState.attachmentImportProgress(),
                                 60'000);
        for (const Attachment *attachment : shown.note->attachments())
            QVERIFY(shown.note->content().contains(token(attachment)));
        QVERIFY(shown.note->content().startsWith(QStringLiteral("alpha\n\n{{attachment:")));
        QCOMPARE(other->content(), QStringLiteral("beta"));
        QCOMPARE(other->attachments().size(), 0);
        QCOMPARE(attachmentCopies().size(), 2);
        QVERIFY(!shown.store.context()->hasChanges());
        // Not on the other note's screen, but on the note's own when it comes back.
        QVERIFY(!shown.screen->unreadFilesAlert());
        shown.reopen(shown.note);
        QVERIFY(shown.screen->unreadFilesAlert());
        QCOMPARE(shown.screen->unreadFilesAlert()->text(),
                 kUnreadMessage + QStringLiteral("\nhuge.png: Too large to read"));
    }

    // Every file whose text could not be read is attached and named with the
    // reason; files read whole, and songs, which hold no text, are not.
    void filesWhoseTextCouldNotBeReadAreNamed_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("English") << "en"
                                 << "Attached without text"
                                 << QStringList{kUnreadMessage,
                                                "damaged.docx: The file is damaged",
                                                "notes.docx: The file is not a Word document",
                                                "tiny.pdf: The file is damaged",
                                                "scan.pdf: The file is not a PDF",
                                                "letter.odt: Unsupported format: odt"};
        QTest::newRow("Spanish")
            << "es"
            << "Adjuntado sin texto"
            << QStringList{QStringLiteral("Estos archivos se adjuntaron, pero no se pudo leer su texto, así que el "
                                          "asistente no puede verlo:"),
                           "damaged.docx: El archivo está dañado",
                           "notes.docx: El archivo no es un documento de Word",
                           "tiny.pdf: El archivo está dañado",
                           "scan.pdf: El archivo no es un PDF",
                           "letter.odt: Formato no soportado: odt"};
    }
    void filesWhoseTextCouldNotBeReadAreNamed()
    {
        QFETCH(QString, language);
        QFETCH(QString, title);
        QFETCH(QStringList, lines);
        QVERIFY(Translations::install(QLocale(language)));
        const auto english = qScopeGuard([] { Translations::install(QLocale(QStringLiteral("en_US"))); });
        FakeAiProxy fake;
        ShownNote shown(QStringLiteral("Trip"), QStringLiteral("alpha"));
        QTemporaryDir files;
        // Dropped one by one, so that the alert lists them in this order.
        const QStringList paths{
            writeText(files, QStringLiteral("words.txt"), "plain words"),
            writeText(files, QStringLiteral("damaged.docx"), "PK\x03\x04 not a zip at all"),
            writeText(files, QStringLiteral("notes.docx"), "plain words named as a Word document"),
            writeText(files, QStringLiteral("tiny.pdf"), "%PDF-1.4\n%%EOF\n"),
            writeText(files, QStringLiteral("scan.pdf"), QByteArray("\x07\x91\xee random bytes\x00\x13", 18)),
            writeText(files, QStringLiteral("song.mp3"), QByteArray("ID3\x03\x00\x00\x00\x00\x00\x00", 10)),
            writeText(files, QStringLiteral("letter.odt"), "PK\x03\x04")};
        for (const QString &path : paths) {
            const qsizetype before = shown.note->attachments().size();
            shown.screen->onFilesDropped({QUrl::fromLocalFile(path)}, std::nullopt);
            QTRY_VERIFY_WITH_TIMEOUT(shown.note->attachments().size() == before + 1, 30'000);
        }
        NoticeStrip *alert = shown.screen->unreadFilesAlert();
        QVERIFY(alert);
        QCOMPARE(alert->title(), title);
        QCOMPARE(alert->text().split(u'\n'), lines);
        QCOMPARE(fake.chatRequests().size(), 0); // no file here is a picture, nor a PDF that opens
        for (Attachment *attachment : shown.note->attachments())
            QCOMPARE(attachment->extractedText().has_value(), attachment->fileName() == u"words.txt");
    }

    // Pictures chosen with the editor's picture button that cannot be read
    // are named, each with why; the one that can goes in.
    void chosenPicturesThatCannotBeReadAreNamed_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("English") << "en"
                                 << "Pictures not inserted"
                                 << QStringList{"These pictures could not be read, so they are not in the note:",
                                                "broken.png: The picture is damaged",
                                                "notes.jpg: The file is not a picture",
                                                "gone.png: The file is no longer there"};
        QTest::newRow("Spanish") << "es"
                                 << "Imágenes no insertadas"
                                 << QStringList{"Estas imágenes no se pudieron leer, así que no están en la nota:",
                                                "broken.png: La imagen está dañada",
                                                "notes.jpg: El archivo no es una imagen",
                                                "gone.png: El archivo ya no está"};
    }
    void chosenPicturesThatCannotBeReadAreNamed()
    {
        QFETCH(QString, language);
        QFETCH(QString, title);
        QFETCH(QStringList, lines);
        QVERIFY(Translations::install(QLocale(language)));
        const auto english = qScopeGuard([] { Translations::install(QLocale(QStringLiteral("en_US"))); });
        ShownNote shown(QStringLiteral("Trip"), QStringLiteral("alpha"));
        QTemporaryDir files;
        const QStringList paths{writePicture(files, QStringLiteral("red.png")),
                                writeText(files, QStringLiteral("broken.png"), "\x89PNG\r\n\x1a\n cut short"),
                                writeText(files, QStringLiteral("notes.jpg"), "just words"),
                                files.filePath(QStringLiteral("gone.png"))};
        NotesEditorView *view = shown.screen->editor()->editorView();
        QSignalSpy placed(view, &NotesEditorView::chosenImagesInserted);
        view->insertImageFilesLater(paths);
        QVERIFY(TestWaits::another(placed));
        QCOMPARE(placed.constFirst().constFirst().toInt(), 1);
        NoticeStrip *alert = shown.screen->unreadPicturesAlert();
        QVERIFY(alert);
        QCOMPARE(alert->title(), title);
        QCOMPARE(alert->text().split(u'\n'), lines);
        QCOMPARE(QDir(AppPaths::documentsFolder() + QStringLiteral("/NoteImages")).entryList(QDir::Files).size(), 1);
    }

    // The note is deleted while work its screen started runs (from its
    // screen, or elsewhere: the list, the assistant, a restore): the work ends
    // without a trace (no record, copy or index row of its own, nothing in the
    // deleted note, nothing told later), and the overlay goes.
    void workForADeletedNoteLeavesNothing_data()
    {
        QTest::addColumn<QString>("work");
        QTest::addColumn<bool>("fromScreen");
        QTest::newRow("a file is imported") << "import" << true;
        QTest::newRow("a file is imported, deleted elsewhere") << "import" << false;
        // Deleted elsewhere, so the copy stays to be read to its end.
        QTest::newRow("a file's text is read again") << "reread" << false;
        QTest::newRow("minutes are written") << "minutes" << true;
    }
    void workForADeletedNoteLeavesNothing()
    {
        QFETCH(QString, work);
        QFETCH(bool, fromScreen);
        FakeAiProxy fake;
        fake.answerChat(HttpReply::json(200, R"({"text":"a red square"})").withDelay(std::chrono::milliseconds(800)));
        QTemporaryDir files;
        ShownNote shown(QStringLiteral("Trip"), QStringLiteral("alpha"));
        AttachmentImporter *importer = shown.work.importer();
        QStringList copiesLeft;
        QPointer<Attachment> readAgain;
        if (work == u"reread") {
            // An attached document whose text is missing is read again when its note shows.
            const QString attachments = AppPaths::documentsFolder() + QStringLiteral("/Attachments");
            QVERIFY(QDir().mkpath(attachments));
            QVERIFY(QFile::copy(writeText(files, QStringLiteral("plan.txt"), "harbour meeting at noon"),
                                attachments + QStringLiteral("/A.txt")));
            readAgain = new Attachment(QStringLiteral("plan.txt"), QStringLiteral("txt"), QString(), 23,
                                       QStringLiteral("Attachments/A.txt"), AttachmentType::Document);
            shown.store.context()->insert(readAgain);
            shown.note->appendToAttachments(readAgain);
            shown.note->setContent(QStringLiteral("alpha\n\n") + token(readAgain));
            shown.store.context()->save();
            copiesLeft << QStringLiteral("A.txt");
        }
        const QString content = shown.note->content();
        QSignalSpy textRead(importer, &AttachmentImporter::textRead);

        if (work == u"import") {
            shown.screen->onFilesDropped({QUrl::fromLocalFile(writePicture(files, QStringLiteral("red.png")))}, 0);
            // Copied and read; the AI is describing it.
            QTRY_VERIFY_WITH_TIMEOUT(fake.chatRequests().size() == 1, 30'000);
            QCOMPARE(attachmentCopies().size(), 1);
        } else if (work == u"reread") {
            shown.reopen(shown.note);
        } else {
            shown.appState.setShowSummarizeButton(true);
            QTest::mouseClick(shown.screen->summarizeButton(), Qt::LeftButton);
            QVERIFY(shown.appState.isGeneratingSummary());
        }
        const QUuid noteId = shown.note->id();
        if (fromScreen) {
            shown.screen->controller()->deleteNote();
        } else {
            shown.store.context()->remove(shown.note);
            QVERIFY(shown.store.context()->save());
        }

        // The end of the work.
        if (work == u"import") {
            // Stopped at once: the overlay shows no file running.
            QCOMPARE(shown.work.imports()->runningCount(), 0);
            QCOMPARE(shown.appState.attachmentImportProgress()->activeCount, 0);
            QTRY_VERIFY(!shown.appState.attachmentImportProgress());
        } else if (work == u"reread") {
            QVERIFY(TestWaits::another(textRead));
            QVERIFY(!readAgain->extractedText());
        } else {
            QTRY_VERIFY_WITH_TIMEOUT(!shown.appState.isGeneratingSummary(), 30'000);
            QCOMPARE(fake.chatRequests().size(), 1);
        }
        waitForWorker(importer);
        if (QTest::currentTestFailed())
            return;
        QVERIFY(shown.note->isDeleted());
        QCOMPARE(shown.note->content(), content);
        QVERIFY(!shown.store.context()->hasChanges());
        QCOMPARE(shown.store.context()->fetch<Note>().size(), 0);
        QCOMPARE(shown.store.context()->fetch<Attachment>().size(), 0);
        QCOMPARE(attachmentCopies(), copiesLeft);
        QCOMPARE(indexRows(), 0);
        QVERIFY(!shown.work.takeMinutesFailure(noteId));
        const NoteWorkRegistry::ImportNotices notices = shown.work.takeImportNotices(noteId);
        QVERIFY(notices.unreadFiles.isEmpty() && notices.refusedFiles.isEmpty() && notices.lockedOutFiles.isEmpty()
                && notices.failedFiles.isEmpty());
    }

    // Imports cancelled from the overlay (also once the screen that started
    // them has gone), or cut short because the application ends, leave no
    // line, no record and no copy.
    void cancellingLeavesNoLineAndNoCopy_data()
    {
        QTest::addColumn<QString>("ending");
        QTest::newRow("cancelled") << "cancel";
        QTest::newRow("cancelled, screen gone") << "cancel without screen";
        QTest::newRow("application ends") << "quit";
    }
    void cancellingLeavesNoLineAndNoCopy()
    {
        QFETCH(QString, ending);
        // The AI would answer much later than the test runs: the cancel aborts the request.
        FakeAiProxy fake;
        fake.answerChat(HttpReply::json(200, R"({"text":"late"})").withDelay(std::chrono::milliseconds(60'000)));
        TestStore store;
        Preferences preferences(store.root() + QStringLiteral("/Quillet.conf"));
        AppState appState(preferences);
        auto *note = new Note(QStringLiteral("Trip"), QStringLiteral("alpha"), std::nullopt);
        store.context()->insert(note);
        store.context()->save();
        ManualMainQueue queue;
        auto work = std::make_unique<NoteWorkRegistry>(store.context(), &appState);
        auto screen = std::make_unique<NoteDetailView>(store.context(), &appState, work.get(), nullptr, queue);
        screen->setNote(note);
        QTemporaryDir files;
        QList<QUrl> urls;
        for (int i = 0; i < 3; ++i) {
            const QString path = files.filePath(QStringLiteral("p%1.png").arg(i));
            QImage image(50, 50, QImage::Format_RGB32);
            image.fill(Qt::red);
            QVERIFY(image.save(path));
            urls << QUrl::fromLocalFile(path);
        }
        LocalHttpServer analyticsServer;
        analyticsServer.on("POST", QStringLiteral("/track"), HttpReply::json(200, "1"));
        qputenv("QUILLET_ANALYTICS_URL", analyticsServer.url(QString()).toString().toUtf8());
        qputenv("QUILLET_ANALYTICS_TOKEN", "test-token");
        const auto unset = qScopeGuard([] {
            qunsetenv("QUILLET_ANALYTICS_URL");
            qunsetenv("QUILLET_ANALYTICS_TOKEN");
        });
        AnalyticsService::shared().initialize();
        QStringList events;
        QVariantMap cancelled;
        QObject listening; // the events are heard while this test runs
        connect(&AnalyticsService::shared(), &AnalyticsService::eventPrepared, &listening,
                [&](const QString &name, const QVariantMap &properties) {
                    events << name;
                    if (name == QLatin1String("attachment_import_cancelled"))
                        cancelled = properties;
                });
        screen->onFilesDropped(urls, std::nullopt);
        // Copied and read; the AI is describing the first.
        QTRY_VERIFY_WITH_TIMEOUT(fake.chatRequests().size() >= 1, 30'000);
        QVERIFY(!attachmentCopies().isEmpty());
        if (ending != u"cancel")
            screen.reset();
        if (ending == u"quit") {
            work.reset();
            QCOMPARE(attachmentCopies(), QStringList());
            QCOMPARE(note->content(), QStringLiteral("alpha"));
            QCOMPARE(note->attachments().size(), 0);
            QVERIFY(!events.contains(QLatin1String("attachment_import_completed")));
            return;
        }
        appState.setCancelAttachmentImportRequested(true);
        // The overlay goes at once; the imports end with it.
        QVERIFY(!appState.attachmentImportProgress());
        QCOMPARE(work->imports()->runningCount(), 0);
        appState.setCancelAttachmentImportRequested(true); // a second press changes nothing
        QTRY_COMPARE_WITH_TIMEOUT(attachmentCopies(), QStringList(), 10'000);
        // The description asked for is called off on the wire, so no answer can come, and whatever the cancelled
        // imports had queued on the worker has run and answered: none of it reached the note.
        QTRY_COMPARE(fake.server().openConnections(), 0);
        QVERIFY(workerDrained(*work->importer()));
        QCOMPARE(note->content(), QStringLiteral("alpha"));
        QCOMPARE(note->attachments().size(), 0);
        QVERIFY(!store.context()->hasChanges());
        QVERIFY(!appState.attachmentImportProgress());
        QVERIFY(!appState.cancelAttachmentImportRequested());
        QTRY_VERIFY(events.contains(QLatin1String("attachment_import_cancelled")));
        QCOMPARE(events.count(QLatin1String("attachment_import_cancelled")), 1);
        QCOMPARE(events.count(QLatin1String("attachment_import_started")), 1);
        QCOMPARE(events.count(QLatin1String("attachment_import_completed")), 0);
        QCOMPARE(cancelled.value(QStringLiteral("remaining_count")).toInt(), 3);
    }
};

QTEST_MAIN(NoteAttachmentsTest)
#include "tst_noteattachments.moc"
