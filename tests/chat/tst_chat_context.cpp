#include "ChatFixture.h"
#include "chat/AttachmentBackfill.h"
#include "chat/AttachmentText.h"
#include "chat/ChatContextBuilder.h"
#include "chat/NoteListings.h"
#include "chat/TaskListing.h"
#include "chat/VoicePrompt.h"
#include "chat/WorkspaceStructure.h"
#include "editor/NoteBodyFormat.h"
#include "model/Transcription.h"
#include "note/NoteLockService.h"

#include <QDir>
#include <QMutex>
#include <QSignalSpy>
#include <QTest>
#include <QThreadPool>

namespace {

const QString kTruncated = QStringLiteral("\n…[truncated — file is large; ask about a specific part if you need more]");

} // namespace

class ChatContextTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void backfillStoresExistingFilesOnly()
    {
        ChatFixture f;
        const QString folder = f.store.root() + "/Documents/Attachments/";
        QVERIFY(QDir().mkpath(folder));
        const auto write = [&folder](const QString &name, const QByteArray &data) {
            QFile file(folder + name);
            return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
        };
        QVERIFY(write("notes.txt", "  Hello file  "));
        QVERIFY(write("blank.txt", " \n\t "));
        Note *note = f.note("N");
        Attachment *good = ChatFixture::attach(note, "notes.txt", "txt", {});
        Attachment *blank = ChatFixture::attach(note, "blank.txt", "txt", {});
        Attachment *missing = ChatFixture::attach(note, "gone.txt", "txt", {});
        Attachment *image = ChatFixture::attach(note, "photo.png", "png", {}, AttachmentType::Image);
        Attachment *done = ChatFixture::attach(note, "done.txt", "txt", "already");
        auto *escaping =
            new Attachment("x.txt", "txt", "text/plain", 1, "Attachments/../../x.txt", AttachmentType::Document);
        note->appendToAttachments(escaping);

        AttachmentBackfill backfill(f.workspace);
        QMutex mutex;
        QStringList indexed;
        backfill.setExtractor([](const QString &path) {
            QFile file(path);
            return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
        });
        backfill.setIndexer([&](const AttachmentBackfill::Item &item, const QString &text) {
            QMutexLocker lock(&mutex);
            indexed.append(item.fileName + "=" + text);
        });
        QCOMPARE(backfill.pendingItems().size(),
                 3); // notes, blank, gone; not the image, the filled or the escaping one
        QSignalSpy finished(&backfill, &AttachmentBackfill::finished);
        QVERIFY(backfill.start());
        QVERIFY(!backfill.start()); // one run at a time
        QVERIFY(TestWaits::another(finished));
        QCOMPARE(good->extractedText(), QString("  Hello file  "));
        QCOMPARE(blank->extractedText(), std::nullopt);
        QCOMPARE(missing->extractedText(), std::nullopt);
        QCOMPARE(done->extractedText(), QString("already"));
        QVERIFY(TestWaits::until([&] {
            QMutexLocker lock(&mutex);
            return !indexed.isEmpty();
        }));
        // Texts are indexed on the application's thread pool: once it has done all it was given, none is left.
        QVERIFY(QThreadPool::globalInstance()->waitForDone(5000));
        QCOMPARE(indexed, QStringList{"notes.txt=  Hello file  "});
        QCOMPARE(backfill.pendingItems().size(), 2); // tried again next time
        Q_UNUSED(image);
        Q_UNUSED(escaping);
    }

    void workspaceStructure()
    {
        ChatFixture f;
        QCOMPARE(WorkspaceStructure::text(f.workspace.notes(), f.workspace.folders()), QString());
        Folder *work = f.folder("Work", {}, 1);
        Folder *home = f.folder("Home", {}, 1);
        Folder *clients = f.folder("Clients", work->id());
        Folder *deep = f.folder("Deep", clients->id());
        Folder *orphan = f.folder("Orphan", QUuid::createUuid());
        f.folder("Orphan child", orphan->id());
        Folder *self = f.folder("Self");
        self->setParentId(self->id());
        f.note("Old", {}, work->id(), 30);
        f.note("New", {}, work->id(), 5);
        f.note("", {}, deep->id());
        f.note("Loose", {}, {}, 1);
        f.note("Lost", {}, QUuid::createUuid());
        QCOMPARE(WorkspaceStructure::text(f.workspace.notes(), f.workspace.folders()),
                 "- (root): Loose\n- Work/: New, Old\n  - Clients/\n    - Deep/\n- Home/");
        Q_UNUSED(home);
    }

    void attachedFilesText()
    {
        ChatFixture f;
        Note *note = f.note("N");
        QCOMPARE(AttachmentText::attachedFilesText(note), QString());
        Attachment *image = ChatFixture::attach(note, "photo", "png", {}, AttachmentType::Image);
        image->setImageDescription(QStringLiteral("A cat"));
        ChatFixture::attach(note, "empty", "txt", {});
        ChatFixture::attach(note, "exact", "txt", QString(6000, u'a'));
        ChatFixture::attach(note, "long", "txt", QString(6001, u'b'));
        QCOMPARE(AttachmentText::attachedFilesText(note),
                 "\n\n[Attached files]\n• photo.png (image):\nA cat\n\n• exact.txt (document):\n" + QString(6000, u'a')
                     + "\n\n• long.txt (document):\n" + QString(6000, u'b') + kTruncated);
    }

    // An imported file's name keeps its extension; the assistant sees it once.
    void attachmentNamedOnce_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("extension");
        QTest::addColumn<QString>("shown");
        QTest::newRow("name holds the extension") << "memo.docx"
                                                  << "docx"
                                                  << "memo.docx";
        QTest::newRow("other case") << "SCAN.PDF"
                                    << "pdf"
                                    << "SCAN.PDF";
        QTest::newRow("bare name") << "report"
                                   << "pdf"
                                   << "report.pdf";
        QTest::newRow("other extension inside") << "data.json"
                                                << "txt"
                                                << "data.json.txt";
        QTest::newRow("no extension") << "README"
                                      << ""
                                      << "README";
    }
    void attachmentNamedOnce()
    {
        QFETCH(QString, fileName);
        QFETCH(QString, extension);
        QFETCH(QString, shown);
        ChatFixture f;
        Note *note = f.note("N");
        ChatFixture::attach(note, fileName, extension, QStringLiteral("words"));
        f.state.setSelectedNote(note);
        const QString size = note->attachments().constFirst()->formattedFileSize();
        QCOMPARE(ChatContextBuilder(f.workspace).attachmentsSection(),
                 "\n\nATTACHMENTS CONTEXT:\n--- Attachment: " + shown + " (document, " + size + ") ---\nwords");
        QCOMPARE(AttachmentText::attachedFilesText(note), "\n\n[Attached files]\n• " + shown + " (document):\nwords");
    }

    void cutsKeepGraphemes()
    {
        ChatFixture f;
        Note *note = f.note("N");
        const QString family = QStringLiteral("👨‍👩‍👧");
        ChatFixture::attach(note, "emoji", "txt", family.repeated(6001));
        const QString text = AttachmentText::attachedFilesText(note);
        QVERIFY(text.endsWith(family + kTruncated));
        QCOMPARE(text.count(family), 6000);
    }

    void noteBodyAndSplit()
    {
        ChatFixture f;
        const QString marker = NoteBodyFormat::TranscriptsMarker;
        QCOMPARE(AttachmentText::noteBody(f.note("a", "  body\n\n" + marker + "\nT")), "body");
        QCOMPARE(AttachmentText::noteBody(f.note("b", "  whole  ")), "whole");
        const AttachmentText::Split split = AttachmentText::split("A" + marker + "x" + marker);
        QCOMPARE(split.body, "A");
        QCOMPARE(split.tail, marker + "x" + marker);
        // A marker written in code is body text, open fence or closed.
        const QString code = "```\n" + marker + "\n```\n";
        QCOMPARE(AttachmentText::split(code + marker + "\nT").body, code);
        QCOMPARE(AttachmentText::split(code + marker + "\nT").tail, marker + "\nT");
        QCOMPARE(AttachmentText::split("A\n```\n" + marker + "\nT").tail, std::nullopt);
        QCOMPARE(AttachmentText::noteBody(f.note("c", "A\n```\n" + marker + "\nT")), "A\n```\n" + marker + "\nT");
    }

    // The open note's text as the tools change it: an open locked note's draft; a sealed one has none.
    void aLockedNoteIsReadThroughItsDraft()
    {
        ChatFixture f;
        NoteLockService lock;
        f.workspace.setNoteLock(lock);
        Note *note = f.note("N", "Secret body\n\n" + NoteBodyFormat::TranscriptsMarker + "\n\nsaved");
        QVERIFY(lock.enableLock(note, QStringLiteral("482916")));
        f.state.setSelectedNote(note);
        const ChatContextBuilder builder(f.workspace);
        QCOMPARE(builder.noteText(), "Secret body\n\n");
        QCOMPARE(builder.transcriptsSection(), "--- Transcripción guardada en la nota (texto completo) ---\nsaved");
        lock.relock(note);
        QCOMPARE(builder.noteText(), QString());
        QCOMPARE(builder.transcriptsSection(), QString());
    }

    void folderBudget()
    {
        ChatFixture f;
        Folder *folder = f.folder("Projects");
        Note *panel = f.note("Panel", "mine", folder->id());
        for (int i = 0; i < 8; ++i)
            f.note(QString("N%1").arg(i), QString(5000, QChar(u'a' + i)), folder->id(), i + 1);
        f.workspace.setPanelNote(panel);
        const ChatContextBuilder builder(f.workspace);
        QCOMPARE(builder.folderSection(false).text, QString()); // a note and its own scope: no section
        f.workspace.setScope(ChatWorkspace::Scope::ActiveFolder);
        const ChatContextBuilder::FolderSection section = builder.folderSection(false);
        QCOMPARE(section.folderName, "Projects");
        const QStringList entries = section.text.split("\n\n---\n\n");
        QCOMPARE(entries.size(), 8);
        for (int i = 0; i < 5; ++i)
            QVERIFY(entries.at(i).endsWith("\n" + QString(4000, QChar(u'a' + i)) + "…"));
        QVERIFY(entries.at(5).endsWith("\n" + QString(3995, u'f') + "…"));
        QVERIFY(entries.at(6).startsWith("7. N6 (created: "));
        QVERIFY(entries.at(6).endsWith(") — use read_note to open"));
        QVERIFY(!section.text.contains("Panel"));
    }

    void folderNoteHints()
    {
        ChatFixture f;
        Folder *folder = f.folder("F");
        Note *panel = f.note("Panel", {}, folder->id());
        f.note("Empty", {}, folder->id(), 1);
        Note *big = f.note("Big", QString(3000, u'x'), folder->id(), 2);
        ChatFixture::attach(big, "doc", "txt", QString(2000, u'y'));
        f.workspace.setPanelNote(panel);
        const QString text = ChatContextBuilder(f.workspace).folderSection(true).text;
        QVERIFY(text.contains("1. Empty (created: "));
        QVERIFY(text.contains(")\n(empty note)"));
        QVERIFY(text.contains("\n[NOTE TRUNCATED — this note has attached files; call read_note(\"Big\")"));
    }

    void transcriptsSection()
    {
        ChatFixture f;
        Note *note = f.note("N", "Body" + NoteBodyFormat::TranscriptsMarker + "\n\n  saved text \n");
        f.state.setSelectedNote(note);
        const ChatContextBuilder builder(f.workspace);
        QCOMPARE(builder.transcriptsSection(),
                 "--- Transcripción guardada en la nota (texto completo) ---\nsaved text");
        QCOMPARE(builder.transcriptsSection(10),
                 QStringLiteral("--- Transc\n…[transcripción recortada por longitud — pide una parte concreta si "
                                "necesitas más]"));
        QCOMPARE(builder.noteText(), "Body");
    }

    // A recording in progress reaches the assistant, for whichever note it runs.
    void liveTranscriptSection_data()
    {
        QTest::addColumn<bool>("withNote");
        QTest::addColumn<bool>("recording");
        QTest::newRow("note, recording") << true << true;
        QTest::newRow("no note, recording") << false << true;
        QTest::newRow("note, not recording") << true << false;
    }
    void liveTranscriptSection()
    {
        QFETCH(bool, withNote);
        QFETCH(bool, recording);
        ChatFixture f;
        if (withNote) {
            Note *note = f.note("N", "Body" + NoteBodyFormat::TranscriptsMarker + "\nsaved");
            auto *stored = new Transcription(TranscriptionSource::Microphone, QStringLiteral("es-ES"), {}, {});
            stored->setContent(QStringLiteral("stored"));
            f.context()->insert(stored);
            note->appendToTranscriptions(stored);
            f.state.setSelectedNote(note);
        }
        ConversationTurn you{0, QStringLiteral("Tú"), QStringLiteral("Hola"), false, {}};
        ConversationTurn other{1, QStringLiteral("Otro"), QStringLiteral("Buenas tar"), true, {}};
        f.workspace.setLiveTranscript([recording, you, other]() -> std::optional<QList<ConversationTurn>> {
            if (!recording)
                return std::nullopt;
            return QList<ConversationTurn>{you, other};
        });
        const ChatContextBuilder builder(f.workspace);
        const QString live = QStringLiteral("--- Transcripción EN CURSO (en vivo) ---\n[Tú]: Hola\n[Otro]: Buenas tar");
        QString expected;
        if (withNote) {
            const QString head = builder.transcriptsSection().section(u'\n', 0, 0);
            QVERIFY2(head.startsWith("--- Transcripción ("), qPrintable(head));
            expected = head + "\nstored\n\n--- Transcripción guardada en la nota (texto completo) ---\nsaved";
        }
        if (recording)
            expected += (expected.isEmpty() ? QString() : QStringLiteral("\n\n")) + live;
        QCOMPARE(builder.transcriptsSection(), expected);
        QCOMPARE(builder.liveTranscriptPart(), recording ? live : QString());
        // The spoken conversation's instruction carries the same section.
        QCOMPARE(VoicePrompt::build(f.workspace, f.workspace.now()).contains(live), recording);
        // A recording without turns yet adds nothing.
        f.workspace.setLiveTranscript([] { return std::optional<QList<ConversationTurn>>(QList<ConversationTurn>{}); });
        QVERIFY(!builder.transcriptsSection().contains("EN CURSO"));
    }

    void tasksOverview()
    {
        ChatFixture f;
        f.note("Older", "- [ ] a @p(low)\n- [x] b @due(2026-12-01)", {}, 10);
        f.note("Plain", "no tasks", {}, 5);
        f.note("Newer", "- [ ] c @p(high) @due(2026-12-24)", {}, 1);
        QCOMPARE(ChatContextBuilder(f.workspace).tasksOverview(),
                 "Note \"Newer\":\n- [ ] c @p(high) @due(2026-12-24)\n\n"
                 "Note \"Older\":\n- [ ] a @p(low)\n- [x] b @due(2026-12-01)");
    }

    void listTasks_data()
    {
        QTest::addColumn<QString>("scope");
        QTest::addColumn<bool>("completed");
        QTest::addColumn<QString>("expected");
        const QString head = "list_tasks(scope: %1, ordered by due date then priority):\n";
        QTest::newRow("overdue") << "overdue" << false
                                 << head.arg("overdue") + "• [ ] Late — note: \"N\" — due: 2026-12-10 (overdue)";
        QTest::newRow("today") << "today" << false
                               << head.arg("today")
                + "• [ ] Late — note: \"N\" — due: 2026-12-10 (overdue)\n"
                  "• [ ] High — note: \"N\" — priority: high — due: 2026-12-11 (today)\n"
                  "• [ ] Low — note: \"N\" — priority: low — due: 2026-12-11 (today)\n"
                  "• [ ] Plain — note: \"N\" — due: 2026-12-11 (today)";
        QTest::newRow("tomorrow") << "tomorrow" << false
                                  << head.arg("tomorrow") + "• [ ] Soon — note: \"N\" — due: 2026-12-12 (tomorrow)";
        QTest::newRow("week excludes seventh day") << "week" << false
                                                   << head.arg("week")
                + "• [ ] Late — note: \"N\" — due: 2026-12-10 (overdue)\n"
                  "• [ ] High — note: \"N\" — priority: high — due: 2026-12-11 (today)\n"
                  "• [ ] Low — note: \"N\" — priority: low — due: 2026-12-11 (today)\n"
                  "• [ ] Plain — note: \"N\" — due: 2026-12-11 (today)\n"
                  "• [ ] Soon — note: \"N\" — due: 2026-12-12 (tomorrow)\n"
                  "• [ ] Six — note: \"N\" — due: 2026-12-17";
        QTest::newRow("done listed") << "overdue" << true
                                     << head.arg("overdue")
                + "• [x] Old done — note: \"N\" — due: 2026-12-09\n"
                  "• [ ] Late — note: \"N\" — due: 2026-12-10 (overdue)";
        QTest::newRow("none") << "nothing-here" << false << QString();
    }
    void listTasks()
    {
        QFETCH(QString, scope);
        QFETCH(bool, completed);
        QFETCH(QString, expected);
        ChatFixture f;
        f.note("N",
               "- [ ] Plain @due(2026-12-11)\n- [ ] Low @p(low) @due(2026-12-11)\n"
               "- [ ] High @p(high) @due(2026-12-11)\n- [ ] Late @due(2026-12-10)\n"
               "- [ ] Soon @due(2026-12-12)\n- [ ] Six @due(2026-12-17)\n- [ ] Seven @due(2026-12-18)\n"
               "- [ ] Undated\n- [x] Old done @due(2026-12-09)");
        const QString text = TaskListing::listTasks(f.workspace.notes(), scope, completed, QDate(2026, 12, 11));
        if (expected.isEmpty())
            QVERIFY(text.contains("Undated — note: \"N\" — no due date"));
        else
            QCOMPARE(text, expected);
        QCOMPARE(TaskListing::listTasks({}, "today", false, QDate(2026, 12, 11)),
                 "list_tasks(scope: today): no pending tasks.");
    }

    void dueDatesIgnoreLocale_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::newRow("thai") << "th_TH";
        QTest::newRow("arabic") << "ar";
    }
    void dueDatesIgnoreLocale()
    {
        QFETCH(QString, locale);
        const QLocale previous;
        QLocale::setDefault(QLocale(locale));
        ChatFixture f;
        f.note("N", "- [ ] Pay @due(2026-12-24)");
        const QString overview = ChatContextBuilder(f.workspace).tasksOverview();
        const QString listed = TaskListing::listTasks(f.workspace.notes(), "all", false, QDate(2026, 12, 11));
        QLocale::setDefault(previous);
        QVERIFY2(overview.endsWith("@due(2026-12-24)"), qPrintable(overview));
        QVERIFY2(listed.endsWith("due: 2026-12-24"), qPrintable(listed));
    }

    void listNotes_data()
    {
        QTest::addColumn<QString>("sortBy");
        QTest::addColumn<int>("limit");
        QTest::addColumn<QString>("head");
        QTest::newRow("default") << "created" << 20
                                 << "list_notes (folder: All Notes, sorted by created, showing 20 of 35):";
        QTest::newRow("five") << "updated" << 5
                              << "list_notes (folder: All Notes, sorted by updated, showing 5 of 35):";
        QTest::newRow("negative") << "Updated" << -5
                                  << "list_notes (folder: All Notes, sorted by Updated, showing 0 of 35):";
    }
    void listNotes()
    {
        QFETCH(QString, sortBy);
        QFETCH(int, limit);
        QFETCH(QString, head);
        ChatFixture f;
        for (int i = 0; i < 35; ++i)
            f.note(QString("N%1").arg(i), "x\ny", {}, i);
        const QString text = NoteListings::listNotes(f.workspace.notes(), f.workspace.folders(), {}, sortBy, limit);
        QCOMPARE(text.section('\n', 0, 0), head);
        QCOMPARE(text.count("   Preview: x y..."), std::max(0, limit));
    }

    void searchNotes()
    {
        ChatFixture f;
        f.note("2025 budget");
        f.note("Other", "mentions BUDGET here");
        f.note("Nothing");
        const QString found = NoteListings::searchNotes(f.workspace.notes(), {}, "Budget");
        QVERIFY(found.startsWith("search_notes(Budget): Found 2 notes:\n"));
        QCOMPARE(NoteListings::searchNotes(f.workspace.notes(), {}, "zzz"),
                 "search_notes(zzz): No notes found matching 'zzz'");
    }

    void listFolders()
    {
        ChatFixture f;
        QCOMPARE(NoteListings::listFolders({}, {}), "list_folders: the user has no folders yet.");
        Folder *beta = f.folder("beta");
        Folder *alpha = f.folder("Alpha");
        f.folder("Clients", alpha->id());
        f.note("a", {}, alpha->id());
        f.note("b", {}, beta->id());
        f.note("c", {}, beta->id());
        QCOMPARE(NoteListings::listFolders(f.workspace.notes(), f.workspace.folders()),
                 "list_folders (3 total):\n- Alpha (1 notes)\n  - Clients (0 notes)\n- beta (2 notes)");
    }
};

QTEST_MAIN(ChatContextTest)
#include "tst_chat_context.moc"
