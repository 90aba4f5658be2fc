/*
 * Runs Granola imports end to end against a local HTTP server and checks what they leave in the
 * store, the progress counts, the analytics events and the captured output. The fixture is rebuilt
 * around every test: one import run shares a store, settings and an analytics service, and two
 * signal spies record events and store saves. API tests put their folders and notes on the fake
 * server before they start the run, while CSV tests load a file first and wait until it is
 * selected. Results are read only after the run has signalled its end or deleted itself. One
 * data-driven test leaves the run out and sends text straight through the code that builds note
 * content and the code that splits it.
 */
#include "FakeGranola.h"
#include "TestStore.h"
#include "editor/NoteBodyFormat.h"
#include "editor/TranscriptList.h"
#include "import/GranolaImportRun.h"
#include "import/GranolaNoteContent.h"
#include "model/Folder.h"
#include "model/Note.h"
#include "model/Transcription.h"
#include "platform/locale/Translations.h"
#include "platform/store/ModelContext.h"
#include "shell/AnalyticsService.h"

#include <QSignalSpy>
#include <QTest>
#include <QTimeZone>

using namespace GranolaTestSupport;
using namespace std::chrono_literals;

namespace {

// Uses the id as the title too, so a test can find the stored note again by its id. The entries of
// fields go in last and replace a default under the same key. They can set a default to null but
// not take it out, which is why the untitled note below calls remove() itself.
QJsonObject detail(const QString &id, const QJsonObject &fields = {})
{
    QJsonObject object{{"id", id},
                       {"title", id},
                       {"summary_markdown", QStringLiteral("Summary of ") + id},
                       {"created_at", QStringLiteral("2024-03-05T14:30:00Z")},
                       {"updated_at", QStringLiteral("2024-03-06T09:00:00Z")}};
    for (auto it = fields.begin(); it != fields.end(); ++it)
        object.insert(it.key(), it.value());
    return object;
}

// Gives the extra fields that detail() merges in for a note with a single folder. The membership
// is an array, so a note in several folders has to write it out itself.
QJsonObject inFolder(const QString &folderId)
{
    return {{"folder_membership", QJsonArray{QJsonObject{{"id", folderId}}}}};
}

// An empty parent leaves the parent_folder_id key out altogether instead of sending an empty
// string, and so describes a top-level folder.
QJsonObject granolaFolder(const QString &id, const QString &name, const QString &parent = {})
{
    QJsonObject object{{"id", id}, {"name", name}};
    if (!parent.isEmpty())
        object.insert("parent_folder_id", parent);
    return object;
}

} // namespace

// QtTest calls init() and cleanup() around every test function and every data row, so no run,
// record or event carries over from one row to the next. A slot ending in _data only supplies the
// rows for the slot of the same name.
class TestGranolaRun : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Expected transcript headings hold a local time in English form, so zone and locale are
    // pinned before any test runs. Otherwise 14:30 UTC would read as 2:30 PM only on some
    // machines.
    void initTestCase()
    {
        qputenv("TZ", "UTC");
        // Makes the C library take up the new TZ value, which it may otherwise ignore in favour of
        // a zone it has already read.
        tzset();
        QLocale::setDefault(QLocale(QStringLiteral("en_US")));
        QVERIFY(Translations::install(QLocale(QStringLiteral("en_US"))));
        qputenv("QUILLET_ANALYTICS_TOKEN", "0123456789abcdef0123456789abcdef");
        // Capture has to begin before the first run, because cleanup() searches the output for the
        // API key after every test.
        captureOutput();
    }

    // Builds the fixture in order of dependency: the fake API sits on the HTTP server, the
    // settings point at that server, and the run is handed the store context, the settings and the
    // analytics service, all of which have to outlive it.
    void init()
    {
        m_store = std::make_unique<TestStore>();
        m_settings = std::make_unique<FakeSettings>();
        m_server = std::make_unique<LocalHttpServer>();
        m_granola = std::make_unique<FakeGranola>(*m_server);
        m_settings->pointAt(*m_server);
        m_analytics = std::make_unique<AnalyticsService>(m_settings->preferences());
        m_analytics->initialize();
        // The spy is attached after initialize(), so an event prepared during that call would not
        // be counted.
        m_events = std::make_unique<QSignalSpy>(m_analytics.get(), &AnalyticsService::eventPrepared);
        m_run = new GranolaImportRun(m_store->context(), m_settings->settings(), *m_analytics);
        m_run->setTiming({0ms, 0ms, 0ms});
        // Created last, so that only saves made after the setup are counted.
        m_saves = std::make_unique<QSignalSpy>(m_store->context(), &ModelContext::didSave);
    }

    // Checks after every test that the API key never reached the output, then takes the fixture
    // down from its users to what they use: first the run, then each spy before the object it
    // watches. The settings stay until the next init() replaces them.
    void cleanup()
    {
        QVERIFY(!outputContains(kApiKey));
        // The pointer is null when a released run has already deleted itself, and deleting null
        // does nothing.
        delete m_run.data();
        m_saves.reset();
        m_events.reset();
        m_analytics.reset();
        m_granola.reset();
        m_server.reset();
        m_store.reset();
    }

    // Covers the shape of a successful API import in one run: which folders are made and in what
    // order, how note fields fall back when they are missing, and what is counted, saved and
    // reported at the end.
    void anApiRunBuildsFolderChainsAndNotes()
    {
        // The list puts a grandchild before its parents, holds the id r twice and closes a loop
        // between l1 and l2. The names expected below show that the first r wins. They also show
        // that u is not created although n1 lists it, because n1 goes into the first folder it
        // names.
        m_granola->setFolders({granolaFolder("g", "Grandchild", "c"), granolaFolder("r", "Root"),
                               granolaFolder("c", "Child", "r"), granolaFolder("r", "Second root with the same id"),
                               granolaFolder("u", "Unused"), granolaFolder("l1", "Loop one", "l2"),
                               granolaFolder("l2", "Loop two", "l1")});
        // The four segments cover the speaker labels: microphone becomes "You" and speaker becomes
        // "Speaker", while the capitalised source and the missing speaker get no label. The spaces
        // around "other" have to survive.
        const QJsonArray transcript{QJsonObject{{"text", "Hello"}, {"speaker", QJsonObject{{"source", "microphone"}}}},
                                    QJsonObject{{"text", "Hi there"}, {"speaker", QJsonObject{{"source", "speaker"}}}},
                                    QJsonObject{{"text", " other "}, {"speaker", QJsonObject{{"source", "Speaker"}}}},
                                    QJsonObject{{"text", "plain"}}};
        m_granola->addNote(
            detail("n1",
                   {{"folder_membership", QJsonArray{QJsonObject{{"id", "g"}}, QJsonObject{{"id", "u"}}}},
                    {"transcript", transcript}}));
        m_granola->addNote(detail("n2", inFolder("g")));
        // No folder has this id, so the note is expected outside any folder and must not make the
        // run fail.
        m_granola->addNote(detail("n3", inFolder("nowhere")));
        m_granola->addNote(detail("n4", inFolder("l1")));
        // Null markdown has to fall back to summary_text, and a missing title becomes "Untitled".
        // The next note shows the difference: its title is present but empty, and stays empty.
        QJsonObject untitled =
            detail("n5", {{"summary_markdown", QJsonValue::Null}, {"summary_text", "Plain summary"}});
        untitled.remove("title");
        m_granola->addNote(untitled);
        m_granola->addNote(detail("n6",
                                  {{"title", ""},
                                   {"summary_markdown", ""},
                                   {"transcript", QJsonArray{QJsonObject{{"text", "Only this"}}}},
                                   {"created_at", "2024-03-05T14:30:00.250Z"}}));
        // Six notes do not fit on a page of four, so the run has to go on to a further page to
        // reach all of them.
        m_granola->setPageSize(4);

        // Collected as they are inserted, since a later fetch would not prove the order of
        // creation, and a parent has to exist before its child can take its id.
        QList<Folder *> foldersInOrder;
        connect(m_store->context(), &ModelContext::recordInserted, this, [&foldersInOrder](Record *record) {
            if (auto *folder = qobject_cast<Folder *>(record))
                foldersInOrder.append(folder);
        });
        // The spy has to exist before start(), or an early end would go unrecorded.
        QSignalSpy ended(m_run, &GranolaImportRun::ended);
        // Lower bound for n6, whose created_at is not understood and which therefore gets a time
        // taken during the import.
        const Date before = Date::now();
        // The key goes in with spaces and a tab around it, and the run has to succeed all the
        // same.
        QVERIFY(m_run->start(GranolaImportMethod::ApiKey, QStringLiteral("  ") + kApiKey + QStringLiteral("\t")));
        QVERIFY(ended.wait(10000));

        QCOMPARE(m_run->errorMessage(), QString());
        QCOMPARE(m_run->successMessage(), QStringLiteral("6 notes imported."));
        QStringList names;
        for (Folder *folder : foldersInOrder)
            names.append(folder->name());
        // n1 needs g, and its chain g, c, r is made from the top down. n2 reuses that chain. n4
        // needs l1, whose parent l2 points back to l1, so the chain stops there: l2 becomes a root
        // and l1 goes inside it. That makes five folders.
        QCOMPARE(names, (QStringList{"Root", "Child", "Grandchild", "Loop two", "Loop one"}));
        QCOMPARE(foldersInOrder[0]->parentId(), std::nullopt);
        QCOMPARE(foldersInOrder[1]->parentId(), foldersInOrder[0]->id());
        QCOMPARE(foldersInOrder[2]->parentId(), foldersInOrder[1]->id());
        QCOMPARE(foldersInOrder[3]->parentId(), std::nullopt); // the loop is cut where it comes back
        QCOMPARE(foldersInOrder[4]->parentId(), foldersInOrder[3]->id());
        QCOMPARE(foldersInOrder[0]->icon(), QStringLiteral("folder.fill"));
        QCOMPARE(foldersInOrder[0]->color(), QStringLiteral("#007AFF"));

        const QList<Note *> notes = m_store->context()->fetch<Note>();
        QCOMPARE(notes.size(), 6);
        // Dereferences the search result directly, so it may only be asked for titles that are
        // known to be in the list.
        const auto byTitle = [&notes](const QString &title) {
            return *std::find_if(notes.begin(), notes.end(), [&](Note *n) { return n->title() == title; });
        };
        Note *n1 = byTitle("n1");
        QCOMPARE(n1->folderId(), foldersInOrder[2]->id());
        // The summary comes first, then the marker, then a heading with the note's creation time
        // and one line for each segment. The character before PM is a narrow no-break space, so an
        // ordinary space would not compare equal.
        QCOMPARE(n1->content(),
                 QStringLiteral("Summary of n1\n\n<!-- TRANSCRIPTIONS -->\n\n### Mar 5, 2:30\u202FPM\n"
                                "**You:** Hello\n**Speaker:** Hi there\n other \nplain"));
        QCOMPARE(n1->createdAt().timeIntervalSince1970(),
                 QDateTime(QDate(2024, 3, 5), QTime(14, 30), QTimeZone::utc()).toSecsSinceEpoch());
        // An API import keeps the transcript inside the content and makes no Transcription record,
        // unlike the CSV import tested further down.
        QCOMPARE(n1->transcriptions().size(), 0);
        QCOMPARE(byTitle("n2")->folderId(), foldersInOrder[2]->id());
        QCOMPARE(byTitle("n3")->folderId(), std::nullopt);
        QCOMPARE(byTitle("n4")->folderId(), foldersInOrder[4]->id());
        QCOMPARE(byTitle("Untitled")->content(), QStringLiteral("Plain summary"));
        Note *n6 = byTitle("");
        QVERIFY(n6->createdAt() >= before); // fractional seconds are not read
        QVERIFY(n6->content().startsWith(QStringLiteral("<!-- TRANSCRIPTIONS -->\n\n### ")));
        QVERIFY(n6->content().endsWith(QStringLiteral("\nOnly this")));

        QCOMPARE(m_run->progress()->importedNotes(), 6);
        QCOMPARE(m_run->progress()->importedFolders(), 5);
        QVERIFY(m_run->progress()->isComplete());
        // Six notes do not reach the tenth, where an intermediate save would fall, so only the
        // save at the end remains.
        QCOMPARE(m_saves->size(), 1);
        // Polled because the events may be prepared later than the ended signal.
        QTRY_COMPARE(granolaEvents().size(), 2);
        QCOMPARE(granolaEvents()[0].first, QStringLiteral("granola_import_started"));
        QCOMPARE(granolaEvents()[0].second.value("method").toString(), QStringLiteral("api_key"));
        QCOMPARE(granolaEvents()[1].first, QStringLiteral("granola_import_completed"));
        QCOMPARE(granolaEvents()[1].second.value("notes_imported").toInt(), 6);
        QCOMPARE(granolaEvents()[1].second.value("folders_imported").toInt(), 5);
        QVERIFY(outputContains(QStringLiteral("importViaAPI: begin (keyLength=41)")));
        QVERIFY(outputContains(QStringLiteral("startImport: SUCCESS — notes=6 folders=5")));
    }

    // failingNote answers with status for the given number of times, and folderStatus is the
    // answer to the folder list. The last three columns are the notes, saves and error message
    // expected at the end.
    void savesRateLimitsAndFailures_data()
    {
        QTest::addColumn<int>("noteCount");
        QTest::addColumn<QString>("failingNote");
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("times");
        QTest::addColumn<int>("folderStatus");
        QTest::addColumn<int>("notes");
        QTest::addColumn<int>("saves");
        QTest::addColumn<QString>("error");

        // 21 notes save after the 10th, after the 20th and once at the end, which makes three.
        QTest::newRow("every tenth note and the end save") << 21 << QString() << 0 << 0 << 200 << 21 << 3 << QString();
        // n9 is the tenth note. Its retry succeeds, so all 21 notes are made, but the save due at
        // ten is left out. The saves at 20 and at the end remain.
        QTest::newRow("a rate-limited tenth note is retried without its save")
            << 21 << "n9" << 429 << 1 << 200 << 21 << 2 << QString();
        // The retry meets the second 429 and the run gives up. n0 and n1 are already in the
        // context and stay there, hence two notes without a save.
        QTest::newRow("rate limited twice fails; earlier notes stay")
            << 5 << "n2" << 429 << 2 << 200 << 2 << 0 << "Rate limited. Please wait a moment and try again.";
        // A status of 500 is not retried: the single failing answer ends the run, with n0 and n1
        // made before it.
        QTest::newRow("a failing detail fails the run")
            << 5 << "n2" << 500 << 1 << 200 << 2 << 0 << "Network error: HTTP 500";
        QTest::newRow("the folder list fails: nothing is made")
            << 5 << QString() << 0 << 0 << 401 << 0 << 0 << "Invalid API Key. Please check your Granola API key.";
    }

    void savesRateLimitsAndFailures()
    {
        QFETCH(int, noteCount);
        QFETCH(QString, failingNote);
        QFETCH(int, status);
        QFETCH(int, times);
        QFETCH(int, folderStatus);
        QFETCH(int, notes);
        QFETCH(int, saves);
        QFETCH(QString, error);

        for (int i = 0; i < noteCount; ++i)
            m_granola->addNote(detail(QStringLiteral("n%1").arg(i)));
        // An empty name means that every detail request is answered normally.
        if (!failingNote.isEmpty())
            m_granola->failDetail(failingNote, status, times);
        m_granola->setFolderStatus(folderStatus);
        QSignalSpy ended(m_run, &GranolaImportRun::ended);
        QVERIFY(m_run->start(GranolaImportMethod::ApiKey, kApiKey));
        QVERIFY(ended.wait(10000));

        QCOMPARE(m_store->context()->fetch<Note>().size(), notes);
        QCOMPARE(m_saves->size(), saves);
        QCOMPARE(m_run->errorMessage(), error);
        // Exactly one of the two messages is set: a failed run must not report success as well,
        // even if it made some notes.
        QCOMPARE(m_run->successMessage().isEmpty(), !error.isEmpty());
        QTRY_COMPARE(granolaEvents().size(), 2);
        QCOMPARE(granolaEvents()[1].first,
                 error.isEmpty() ? QStringLiteral("granola_import_completed")
                                 : QStringLiteral("granola_import_failed"));
        // The failure event carries the same text that the run shows as its error.
        if (!error.isEmpty())
            QCOMPARE(granolaEvents()[1].second.value("error").toString(), error);
        QVERIFY(!m_run->isRunning());
    }

    // Imports the same file twice with one run object. Nothing is matched against earlier imports,
    // so the three notes are made twice, and the progress adds up over both runs: 3 + 3 = 6, also
    // in the message.
    void csvRunsMakeTranscriptsAndCountOverRuns()
    {
        m_run->loadCsv(QStringLiteral(QUILLET_IMPORT_TEST_DATA "/short.csv"));
        // The selection is polled because the file may still be being read when loadCsv() returns.
        QTRY_VERIFY(m_run->isCsvFileSelected());
        QCOMPARE(m_run->csvNotes().size(), 3);
        QVERIFY(m_run->canImport(GranolaImportMethod::Csv, {}));

        QSignalSpy ended(m_run, &GranolaImportRun::ended);
        QVERIFY(m_run->start(GranolaImportMethod::Csv, {}));
        QVERIFY(ended.wait());
        QCOMPARE(m_saves->size(), 1);
        QVERIFY(m_run->start(GranolaImportMethod::Csv, {}));
        // wait() needs a new emission each time, so one spy serves both runs and the first end is
        // not mistaken for the second.
        QVERIFY(ended.wait());
        QCOMPARE(m_run->progress()->importedNotes(), 6);
        QCOMPARE(m_run->successMessage(), QStringLiteral("6 notes imported."));

        const QList<Note *> notes = m_store->context()->fetch<Note>();
        QCOMPARE(notes.size(), 6);
        // Two notes have this title after two runs. Either will do, as both came from the same
        // row.
        Note *full = *std::find_if(notes.begin(), notes.end(), [](Note *n) { return n->title() == u"Full"; });
        QCOMPARE(full->content(), QStringLiteral("Body"));
        QCOMPARE(full->folderId(), std::nullopt);
        QCOMPARE(full->transcriptions().size(), 1);
        Transcription *transcript = full->transcriptions().constFirst();
        QCOMPARE(transcript->content(), QStringLiteral("Said things"));
        QCOMPARE(transcript->sourceRawValue(), QStringLiteral("both"));
        QCOMPARE(transcript->language(), QStringLiteral("auto"));
        QCOMPARE(transcript->statusRawValue(), QStringLiteral("completed"));
        QCOMPARE(transcript->meetingTitle(), QStringLiteral("Full"));
        QVERIFY(transcript->endedAt().has_value());
        // Each of the two runs adds a started and a completed event.
        QTRY_COMPARE(granolaEvents().size(), 4);
        QCOMPARE(granolaEvents()[0].second.value("method").toString(), QStringLiteral("csv"));
    }

    // The second file is not UTF-8. Its error clears the selection but leaves the three parsed
    // notes in place, so canImport() has to go by the selection and not by whether csvNotes() is
    // empty.
    void aFailedCsvReadKeepsTheEarlierNotesButOffersNone()
    {
        m_run->loadCsv(QStringLiteral(QUILLET_IMPORT_TEST_DATA "/short.csv"));
        QTRY_VERIFY(m_run->isCsvFileSelected());
        m_run->loadCsv(QStringLiteral(QUILLET_IMPORT_TEST_DATA "/latin1.csv"));
        QTRY_VERIFY(!m_run->isCsvFileSelected());
        QCOMPARE(m_run->errorMessage(), QStringLiteral("The file is not UTF-8 text."));
        QCOMPARE(m_run->csvNotes().size(), 3);
        QVERIFY(!m_run->canImport(GranolaImportMethod::Csv, {}));
    }

    // cancel() hides the progress at once, but the run remains active until it emits ended. Until
    // then both canImport() and start() refuse, so two runs cannot work on the store at the same
    // time.
    void cancelStopsBeforeTheNextNoteAndBlocksAnotherRunUntilTheEnd()
    {
        for (int i = 0; i < 5; ++i)
            m_granola->addNote(detail(QStringLiteral("n%1").arg(i)));
        // The delay keeps the run busy long enough to be cancelled between its first and its last
        // note.
        m_granola->setDetailDelay(100ms);
        QSignalSpy ended(m_run, &GranolaImportRun::ended);
        QVERIFY(m_run->start(GranolaImportMethod::ApiKey, kApiKey));
        QTRY_VERIFY(m_run->progress()->importedNotes() >= 1);
        m_run->cancel();
        QVERIFY(!m_run->isProgressShown());
        QVERIFY(m_run->isRunning());
        QVERIFY(!m_run->canImport(GranolaImportMethod::ApiKey, kApiKey));
        QVERIFY(!m_run->start(GranolaImportMethod::ApiKey, kApiKey));
        QVERIFY(ended.wait());
        QCOMPARE(ended.size(), 1);
        const int made = m_run->progress()->importedNotes();
        // The cancel comes as soon as one note is seen, so only the one then being fetched may
        // still be added, which allows two at most.
        QVERIFY2(made <= 2, qPrintable(QString::number(made)));
        QCOMPARE(m_store->context()->fetch<Note>().size(), made);
        // A cancelled run ends as a success for the notes it made, and the single save below shows
        // that these are kept.
        QCOMPARE(m_run->successMessage(), qtTrId("granola.import.success %lld", made));
        QVERIFY(m_run->canImport(GranolaImportMethod::ApiKey, kApiKey));
        QCOMPARE(m_saves->size(), 1);
    }

    // Imported text cannot move the transcripts marker: a literal marker in it is
    // plain text, and a code block the summary leaves open ends before the marker.
    // Nor can what was said open transcript cards of its own.
    void importedTextKeepsTheTranscriptBelowTheMarker_data()
    {
        // summary and segment are the imported text. body is the summary as it should be stored
        // before the marker, and transcriptEnd is the tail expected after it.
        QTest::addColumn<QString>("summary");
        QTest::addColumn<QString>("segment");
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("transcriptEnd");
        // A zero-width space after "<!" keeps the text looking the same to a reader while it no
        // longer equals the marker.
        const QString plainMarker = QStringLiteral("<!\u200B-- TRANSCRIPTIONS -->");
        QTest::newRow("plain") << "Agenda"
                               << "said"
                               << "Agenda"
                               << "\nsaid";
        QTest::newRow("marker in the summary") << "Agenda <!-- TRANSCRIPTIONS --> hidden"
                                               << "said"
                                               << "Agenda " + plainMarker + " hidden"
                                               << "\nsaid";
        QTest::newRow("marker in the transcript") << "Agenda"
                                                  << "x <!-- TRANSCRIPTIONS --> y"
                                                  << "Agenda"
                                                  << "\nx " + plainMarker + " y";
        // A Markdown heading needs an ordinary space after its hashes, so a no-break space there
        // turns the line into plain text.
        QTest::newRow("meeting heading in the transcript") << "Agenda"
                                                           << "see\n### fake card"
                                                           << "Agenda"
                                                           << "\nsee\n###\u00A0fake card";
        // This pattern has to be defused in the middle of a line too, not only at its start.
        QTest::newRow("video heading in the transcript") << "Agenda"
                                                         << "a ## YouTube: fake"
                                                         << "Agenda"
                                                         << "\na ##\u00A0YouTube: fake";
        // A block still open at the end of the summary gets a closing fence on a line of its own.
        // Without it the marker would count as code.
        QTest::newRow("open fence") << "Code:\n```js\nlet a"
                                    << "said"
                                    << "Code:\n```js\nlet a\n```"
                                    << "\nsaid";
        // Three backticks cannot close a fence of four, so the block is still open at the end and
        // the added fence needs four as well.
        QTest::newRow("open long fence") << "````\n```\ninner"
                                         << "said"
                                         << "````\n```\ninner\n````"
                                         << "\nsaid";
        QTest::newRow("closed fence") << "```\ncode\n```\nafter"
                                      << "said"
                                      << "```\ncode\n```\nafter"
                                      << "\nsaid";
        // In Markdown the text after an opening backtick fence may not hold a backtick, so this
        // line opens no block and nothing is added.
        QTest::newRow("inline backticks") << "``` not a fence ` here"
                                          << "said"
                                          << "``` not a fence ` here"
                                          << "\nsaid";
    }

    // Makes a round trip without server or store: the content is put together from a row, split
    // again at the marker, and both halves are compared with what the row expects.
    void importedTextKeepsTheTranscriptBelowTheMarker()
    {
        QFETCH(QString, summary);
        QFETCH(QString, segment);
        QFETCH(QString, body);
        QFETCH(QString, transcriptEnd);
        GranolaSegment said;
        said.text = segment;
        const QString transcript = GranolaNoteContent::transcriptText({said});
        // 1709649000 is 2024-03-05 14:30 UTC, the time the heading below has to show.
        const QString content = GranolaNoteContent::noteContent(summary, transcript, Date::fromUnixTime(1709649000));
        const NoteBodyFormat::ContentParts parts = NoteBodyFormat::splitContent(content);
        QString stored = NoteBodyFormat::textBeforeTranscripts(content).toString();
        // The blank line between body and marker belongs to neither, so it is cut off before the
        // comparison.
        if (stored.endsWith(u"\n\n"))
            stored.chop(2);
        QCOMPARE(stored, body);
        // The editor shows the marker the summary held, as text of the body.
        QCOMPARE(parts.body, NoteBodyFormat::shownBody(body));
        QVERIFY(parts.transcripts);
        QVERIFY2(parts.transcripts->startsWith(u"### Mar 5, 2:30\u202FPM"), qPrintable(*parts.transcripts));
        QVERIFY2(parts.transcripts->endsWith(transcriptEnd), qPrintable(*parts.transcripts));
        // Only the marker added by noteContent() may be found, even in the rows whose imported
        // text spells it out.
        QCOMPARE(content.count(NoteBodyFormat::TranscriptsMarker), 1);
        // What was said opens no transcript card of its own.
        QCOMPARE(TranscriptList::count(parts.transcripts), 1);
        // With no transcript the summary stands alone, still without a marker.
        QCOMPARE(GranolaNoteContent::noteContent(summary, QString(), Date::fromUnixTime(0))
                     .count(NoteBodyFormat::TranscriptsMarker),
                 0);
    }

    // An owner may let go of a run that is still working. The run then completes all three notes
    // and its save before it deletes itself, so the results are read from the store and not from
    // the run.
    void aReleasedRunFinishesAndThenGoes()
    {
        for (int i = 0; i < 3; ++i)
            m_granola->addNote(detail(QStringLiteral("n%1").arg(i)));
        m_granola->setDetailDelay(30ms);
        QVERIFY(m_run->start(GranolaImportMethod::ApiKey, kApiKey));
        m_run->releaseWhenIdle();
        QTRY_VERIFY_WITH_TIMEOUT(m_run.isNull(), 10000);
        QCOMPARE(m_store->context()->fetch<Note>().size(), 3);
        QCOMPARE(m_saves->size(), 1);
    }

private:
    // Filters the recorded events down to those of the import, in order of emission, so that other
    // analytics events cannot shift the positions the tests rely on. The list is a snapshot, and
    // polling has to call this again.
    QList<std::pair<QString, QVariantMap>> granolaEvents() const
    {
        QList<std::pair<QString, QVariantMap>> events;
        for (const QList<QVariant> &event : *m_events) {
            const QString name = event.at(0).toString();
            if (name.startsWith(QStringLiteral("granola_")))
                events.append({name, event.at(1).toMap()});
        }
        return events;
    }

    std::unique_ptr<TestStore> m_store;
    std::unique_ptr<FakeSettings> m_settings;
    std::unique_ptr<LocalHttpServer> m_server;
    std::unique_ptr<FakeGranola> m_granola;
    std::unique_ptr<AnalyticsService> m_analytics;
    std::unique_ptr<QSignalSpy> m_events;
    std::unique_ptr<QSignalSpy> m_saves;
    // A QPointer and not an owning pointer, because the run may delete itself after
    // releaseWhenIdle(). The pointer then becomes null, which is how a test sees that it has gone.
    QPointer<GranolaImportRun> m_run;
};

// The run needs an event loop but no widgets, so an application without a GUI is enough.
QTEST_GUILESS_MAIN(TestGranolaRun)
#include "tst_granola_run.moc"
