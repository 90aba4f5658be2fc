#include "PanelFixture.h"
#include "chat/AssistantNoteDeletion.h"
#include "chat/AttachmentBackfill.h"
#include "chat/DeletionPrompt.h"
#include "chat/EmailDrafts.h"
#include "chat/NoteListings.h"
#include "chat/TaskLineEditing.h"
#include "chat/ToolArguments.h"
#include "chat/ToolExecutor.h"
#include "model/NoteImage.h"
#include "platform/AppPaths.h"
#include "platform/locale/Translations.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTest>

namespace {

void writeFile(const QString &path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("data");
}

QString documents(const QString &relative)
{
    return AppPaths::documentsFolder() + u'/' + relative;
}

// Queues notes for deletion as the assistant's tool does, one call each.
void askToDelete(PanelFixture &p, const QList<Note *> &notes)
{
    for (Note *note : notes) {
        QStringList results;
        p.engine.cancelDeletion();
        p.engine.executor().execute(QStringLiteral("delete_note"),
                                    QHash<QString, QString>{{QStringLiteral("title"), note->title()}}, results);
    }
}

} // namespace

class PanelFilesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // Events are only built, never sent, in tests; a token makes them built.
        qputenv("QUILLET_ANALYTICS_TOKEN", "0123456789abcdef0123456789abcdef");
    }

    // --- The deletion prompt

    void prompt_data()
    {
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("quoted");
        QTest::newRow("one") << QStringList{"A"} << qtTrId("chat.deleteNote.title") << "\u201CA\u201D";
        QTest::newRow("three") << QStringList{"A", "B", "C"} << qtTrId("chat.deleteNote.titleMultiple %lld", 3)
                               << "\u201CA\u201D, \u201CB\u201D, \u201CC\u201D";
        QTest::newRow("empty title") << QStringList{""} << qtTrId("chat.deleteNote.title") << "\u201C\u201D";
    }
    void prompt()
    {
        QFETCH(QStringList, titles);
        QFETCH(QString, title);
        QFETCH(QString, quoted);
        ChatFixture f;
        QList<Note *> notes;
        for (const QString &t : titles)
            notes.append(f.note(t));
        QCOMPARE(DeletionPrompt::title(notes.size()), title);
        QCOMPARE(DeletionPrompt::message(notes), qtTrId("chat.deleteNote.message").arg(quoted));
    }

    // Each title is quoted once, by the prompt, in both languages.
    void promptQuotesTitlesOnce_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("expected");
        QTest::newRow("English") << "en_US"
                                 << "The assistant asked to delete \u201CBeta note\u201D, \u201CGamma\u201D. "
                                    "This cannot be undone.";
        QTest::newRow("Spanish") << "es_ES"
                                 << "El asistente pidió eliminar \u201CBeta note\u201D, \u201CGamma\u201D. "
                                    "No se puede deshacer.";
    }
    void promptQuotesTitlesOnce()
    {
        QFETCH(QString, locale);
        QFETCH(QString, expected);
        QVERIFY(Translations::install(QLocale(locale)));
        ChatFixture f;
        const QString message =
            DeletionPrompt::message({f.note(QStringLiteral("Beta note")), f.note(QStringLiteral("Gamma"))});
        QVERIFY(Translations::install(QLocale(QStringLiteral("en_US"))));
        QCOMPARE(message, expected);
    }

    // --- Deleting

    void confirmedDeletion()
    {
        PanelFixture p;
        Note *open = p.fixture.note(QStringLiteral("Open"));
        Note *other = p.fixture.note(QStringLiteral("Other"));
        Attachment *kept = ChatFixture::attach(open, QStringLiteral("report.pdf"), QStringLiteral("pdf"), QString());
        writeFile(documents(kept->localPath()));
        // A record whose path climbs out of its folder: the file it names stays.
        Attachment *climbing = ChatFixture::attach(open, QStringLiteral("x.txt"), QStringLiteral("txt"), QString());
        climbing->setLocalPath(QStringLiteral("Attachments/../victim.txt"));
        writeFile(documents(QStringLiteral("victim.txt")));
        QVERIFY(p.index.index(kept->id(), open->id(), kept->fileName(), QStringLiteral("words of the report")));
        QCOMPARE(p.index.chunkCount(kept->id()), 1);
        p.fixture.state.selectNote(open);

        p.analytics.initialize();
        QSignalSpy events(&p.analytics, &AnalyticsService::eventPrepared);
        QSignalSpy indexDone(&p.engine.deletion(), &AssistantNoteDeletion::indexRowsRemoved);
        askToDelete(p, {open});
        QVERIFY(p.state.hasPendingDeletion());
        p.state.confirmDeletion();
        QVERIFY(!p.state.hasPendingDeletion());
        QVERIFY(open->isDeleted());
        QVERIFY(!other->isDeleted());
        QVERIFY(!QFile::exists(documents(QStringLiteral("Attachments/report.pdf"))));
        QVERIFY(QFile::exists(documents(QStringLiteral("victim.txt"))));
        QVERIFY(!p.fixture.state.selectedNote());
        QVERIFY(TestWaits::another(indexDone));
        QCOMPARE(p.index.chunkCount(kept->id()), 0);
        int deletedEvents = 0;
        for (const QList<QVariant> &event : events)
            deletedEvents += event.at(0).toString() == QStringLiteral("note_deleted");
        QCOMPARE(deletedEvents, 1);
    }

    void lockedNotes_data()
    {
        QTest::addColumn<bool>("open");
        QTest::newRow("closed") << false;
        QTest::newRow("open") << true;
    }
    void lockedNotes()
    {
        QFETCH(bool, open);
        PanelFixture p;
        Note *note = p.fixture.note(QStringLiteral("Secret"), QStringLiteral("body"));
        Note *plain = p.fixture.note(QStringLiteral("Plain"));
        if (open)
            QVERIFY(p.lock.enableLock(note, QStringLiteral("482916")));
        else
            note->setIsLocked(true);
        QCOMPARE(p.lock.isUnlocked(note), open);
        const QUuid id = note->id();
        QVERIFY(p.engine.deletion().deleteNote(note) == open);
        QVERIFY(p.engine.deletion().deleteNote(plain));
        QCOMPARE(note->isDeleted(), open);
        QCOMPARE(p.fixture.state.recentlyDeletedNoteIds().contains(id), open);
        if (open) // the lock forgot the note's key and draft
            QVERIFY(p.lock.draftText(note).isEmpty());
    }

    void cancelKeepsEverything()
    {
        PanelFixture p;
        Note *note = p.fixture.note(QStringLiteral("Keep"));
        askToDelete(p, {note});
        p.state.cancelDeletion();
        QVERIFY(!p.state.hasPendingDeletion());
        QVERIFY(!note->isDeleted());
    }

    // --- E-mail files

    void emailFiles()
    {
        ChatFixture f;
        Note *note = f.note(QStringLiteral("Mail"));
        auto *image = new NoteImage(QStringLiteral("a.png"), QStringLiteral("NoteImages/a.png"), 10, 10, 4);
        auto *gone = new NoteImage(QStringLiteral("b.png"), QStringLiteral("NoteImages/b.png"), 10, 10, 4);
        note->appendToImages(image);
        note->appendToImages(gone);
        Attachment *doc = ChatFixture::attach(note, QStringLiteral("d.pdf"), QStringLiteral("pdf"), QString());
        Attachment *foreign = ChatFixture::attach(note, QStringLiteral("e.pdf"), QStringLiteral("pdf"), QString());
        foreign->setLocalPath(QStringLiteral("../outside.pdf"));
        Attachment *unnamed = ChatFixture::attach(note, QStringLiteral("u.pdf"), QStringLiteral("pdf"), QString());
        writeFile(documents(QStringLiteral("NoteImages/a.png")));
        writeFile(documents(doc->localPath()));
        writeFile(documents(unnamed->localPath()));
        writeFile(AppPaths::dataRoot() + QStringLiteral("/outside.pdf"));
        const auto marker = [](const char *kind, const QUuid &id) {
            return QStringLiteral("{{%1:%2}}").arg(QLatin1String(kind), id.toString(QUuid::WithoutBraces));
        };
        // An attachment before the images, an image twice, a missing image,
        // a foreign path, a marker that is no UUID, a record without a marker.
        note->setContent(marker("attachment", doc->id()) + marker("img", image->id()) + marker("img", image->id())
                         + marker("img", gone->id()) + marker("attachment", foreign->id())
                         + QStringLiteral("{{img:not-a-uuid}}") + marker("attachment", QUuid::createUuid()));
        const QList<QUrl> files = EmailDrafts::attachmentFileURLs(*note);
        QCOMPARE(files, (QList<QUrl>{image->fileURL(), doc->fileURL()}));
        note->setContent(QString());
        QVERIFY(EmailDrafts::attachmentFileURLs(*note).isEmpty());
    }

    // --- The scan for missing attachment texts

    void scan_data()
    {
        QTest::addColumn<QString>("extension");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("locked");
        QTest::addColumn<bool>("picked");
        QTest::newRow("PDF upper case") << "PDF"
                                        << "" << false << true;
        QTest::newRow("spaces and breaks only") << "docx"
                                                << " \n\t " << false << true;
        QTest::newRow("has text") << "txt"
                                  << "x" << false << false;
        QTest::newRow("image") << "png"
                               << "" << false << false;
        QTest::newRow("locked note") << "pdf"
                                     << "" << true << false;
    }
    void scan()
    {
        QFETCH(QString, extension);
        QFETCH(QString, text);
        QFETCH(bool, locked);
        QFETCH(bool, picked);
        ChatFixture f;
        Note *note = f.note(QStringLiteral("N"));
        note->setIsLocked(locked);
        Attachment *attachment = ChatFixture::attach(note, QStringLiteral("file.") + extension, extension, QString());
        if (!text.isEmpty())
            attachment->setExtractedText(text);
        AttachmentBackfill backfill(f.workspace);
        QCOMPARE(backfill.pendingItems().size(), picked ? 1 : 0);
    }

    void scanKeepsTheNotesOrder()
    {
        ChatFixture f;
        Note *first = f.note(QStringLiteral("1"));
        Note *second = f.note(QStringLiteral("2"));
        ChatFixture::attach(first, QStringLiteral("a.pdf"), QStringLiteral("pdf"), QString());
        ChatFixture::attach(second, QStringLiteral("b.md"), QStringLiteral("md"), QString());
        AttachmentBackfill backfill(f.workspace);
        const QList<AttachmentBackfill::Item> items = backfill.pendingItems();
        QCOMPARE(items.size(), 2);
        QCOMPARE(items.at(0).noteId, first->id());
        QCOMPARE(items.at(1).noteId, second->id());
    }

    // --- The tools' line and lookup operations

    void taskLines_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<bool>("complete");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("open, indented and done lines")
            << QStringList{"- [ ] Call MUM", "  - [ ] call mum again", "- [x] Call Mum"} << true
            << QStringList{"- [x] Call MUM", "  - [x] call mum again", "- [x] Call Mum"};
        QTest::newRow("reopen upper-case box")
            << QStringList{"- [X] Call mum"} << false << QStringList{"- [ ] Call mum"};
        QTest::newRow("an open line never reopens")
            << QStringList{"- [ ] call mum"} << false << QStringList{"- [ ] call mum"};
    }
    void taskLines()
    {
        QFETCH(QStringList, lines);
        QFETCH(bool, complete);
        QFETCH(QStringList, expected);
        const QStringList result = complete ? TaskLineEditing::markCompleted(lines, QStringLiteral("call mum"))
                                            : TaskLineEditing::markPending(lines, QStringLiteral("call mum"));
        QCOMPARE(result, expected);
    }

    void lookups()
    {
        ChatFixture f;
        Folder *work = f.folder(QStringLiteral("Work"));
        Folder *sub = f.folder(QStringLiteral("Sub"), work->id());
        Note *a = f.note(QStringLiteral("Alpha"), QString(), work->id());
        f.note(QStringLiteral("Loose"));
        f.note(QStringLiteral("Deep"), QString(), sub->id());
        Note *b = f.note(QStringLiteral("Beta"), QString(), work->id());
        QCOMPARE(ToolArguments::folderNamed(QStringLiteral("work"), f.workspace.folders()), work);
        QCOMPARE(ToolArguments::folderNamed(QStringLiteral("Work "), f.workspace.folders()), nullptr);
        QCOMPARE(ToolArguments::noteTitled(QStringLiteral("BETA"), f.workspace.notes()), b);
        QCOMPARE(NoteListings::candidates(f.workspace.notes(), work->id()), (QList<Note *>{a, b}));
        QCOMPARE(NoteListings::numberedTitleLines({a, b}),
                 (QStringList{QStringLiteral("1. \"Alpha\""), QStringLiteral("2. \"Beta\"")}));
        QCOMPARE(EmailDrafts::splitRecipients(QStringLiteral("a@x.com, b@y.org")),
                 (QStringList{QStringLiteral("a@x.com"), QStringLiteral("b@y.org")}));
        QVERIFY(EmailDrafts::splitRecipients(QStringLiteral(" ,; ")).isEmpty());
    }
};

QTEST_MAIN(PanelFilesTest)
#include "tst_panel_files.moc"
