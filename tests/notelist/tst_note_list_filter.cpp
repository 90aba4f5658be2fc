/*
 * Runs the note list model and the text search behind it, and checks the results against lists
 * worked out by simpler means. A test adds notes to a fixture, sets a sidebar selection or a
 * search text, and reads back titles, notes, header or rows. What the model lists can be asked for
 * straight after a change, but its rows follow only once the event loop has run, so tests on rows
 * and on the warm-up wait with QTRY macros. The expected lists come from stable sorts and from
 * case-insensitive searches over the notes' own title and content. Random tests use fixed seeds,
 * so a failing run can be repeated.
 */
#include "NoteListFixture.h"
#include "notelist/NoteListFilter.h"
#include "notelist/NoteTextCache.h"
#include "search/CompactText.h"
#include "search/SearchNeedle.h"
#include "search/TextFolding.h"

#include <QAbstractItemModelTester>
#include <QMimeData>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTest>
#include <algorithm>

using SidebarItem = AppState::SidebarItem;

namespace {

// The store saved and opened again, its notes read back, with a new model.
bool savedAndReopened(NoteListFixture &f)
{
    // Saving comes first, because only what the store holds can be read back after reopening. A
    // failed save leaves the old model in place.
    if (!f.context()->save())
        return false;
    // The old model goes before the store is reopened, and the new one is built on the context
    // asked for afterwards. Callers must likewise fetch their notes again instead of keeping
    // pointers from before.
    f.model.reset();
    if (!f.store.reopen())
        return false;
    f.model = std::make_unique<NoteListModel>(f.context(), &f.appState);
    return true;
}

// The titles of the notes whose own content holds text, in note order.
QStringList titlesHolding(NoteListFixture &f, const QString &text)
{
    QStringList titles;
    // With the home selection every note passes, so the only test for the text is the one below.
    // It reads content() and neither the title nor the prepared search text, which keeps the
    // result independent of the search being tested.
    for (const Note *note : NoteListFilter::notesInSelection(f.context()->fetchAll(Note::entityDescription()),
                                                             AppState::SidebarItem::home(), f.model->textCache())) {
        if (note->content().contains(text, Qt::CaseInsensitive))
            titles.append(note->title());
    }
    return titles;
}

} // namespace

// Qt Test calls the private slots one after the other, and a slot with a matching _data slot once
// for each row. Each slot makes its own fixture, so nothing carries over from one test or row to
// the next.
class TestNoteListFilter : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void pinnedFirstThenNewestFirst()
    {
        NoteListFixture f;
        f.addNote(QStringLiteral("old pinned"), {}, 600, true);
        f.addNote(QStringLiteral("newest"), {}, 1);
        f.addNote(QStringLiteral("middle"), {}, 30);
        f.addNote(QStringLiteral("new pinned"), {}, 10, true);
        // A larger third argument of addNote means an older note. The pin counts before the date:
        // the pinned note of age 600 stands ahead of the unpinned one of age 1, and within each
        // group the smaller age comes first.
        QCOMPARE(f.titles(),
                 (QStringList{QStringLiteral("new pinned"), QStringLiteral("old pinned"), QStringLiteral("newest"),
                              QStringLiteral("middle")}));
    }

    void pinningAndUnpinningMoveTheNoteWithoutTouchingItsDate()
    {
        NoteListFixture f;
        f.addNote(QStringLiteral("a"), {}, 1);
        Note *b = f.addNote(QStringLiteral("b"), {}, 2);
        f.addNote(QStringLiteral("c"), {}, 3);
        // Kept for the last comparison, because the titles alone would not show a small shift: b
        // returns to the middle as long as its date lies anywhere between those of a and c.
        const Date changed = b->updatedAt();
        b->setIsPinned(true);
        QCOMPARE(f.titles(), (QStringList{QStringLiteral("b"), QStringLiteral("a"), QStringLiteral("c")}));
        b->setIsPinned(false);
        QCOMPARE(f.titles(), (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}));
        QCOMPARE(b->updatedAt(), changed);
    }

    // The quick order (the notes come newest first) and the full sort agree,
    // and notes equal in both keys keep their order.
    void sortIsStableWhateverTheInputOrder()
    {
        NoteListFixture f;
        QList<Note *> notes;
        QRandomGenerator random(3);
        // Five ages and two pin states give at most ten different keys for 40 notes, so many notes
        // are equal in both keys and a sort that is not stable would show up.
        for (int i = 0; i < 40; ++i)
            notes.append(f.addNote(QString::number(i), {}, random.bounded(5), random.bounded(3) == 0));
        QList<Note *> expected = notes;
        std::stable_sort(expected.begin(), expected.end(), NoteListFilter::noteOrder);
        QList<Note *> sorted = notes;
        NoteListFilter::sortInNoteOrder(sorted);
        QCOMPARE(sorted, expected);

        // The second half feeds input that is already newest first, where only the pinned notes
        // have to move forward. The notes above come in random date order and need the full sort.
        QList<Note *> newestFirst = notes;
        std::stable_sort(newestFirst.begin(), newestFirst.end(),
                         [](const Note *a, const Note *b) { return b->updatedAt() < a->updatedAt(); });
        expected = newestFirst;
        std::stable_sort(expected.begin(), expected.end(), NoteListFilter::noteOrder);
        NoteListFilter::sortInNoteOrder(newestFirst);
        QCOMPARE(newestFirst, expected);
    }

    // Whatever is pinned, unpinned, dated anew, added or deleted, the list
    // stays the stable sort of every note newest first by note order.
    void theListStaysInNoteOrderThroughChanges()
    {
        NoteListFixture f;
        QRandomGenerator random(7);
        QList<Note *> notes;
        for (int i = 0; i < 60; ++i)
            notes.append(f.addNote(QString::number(i), {}, random.bounded(8), random.bounded(4) == 0));
        // A round takes away at most one note, so at least 20 of the 60 are left after 40 rounds
        // and the pick below never meets an empty list.
        for (int round = 0; round < 40; ++round) {
            Note *note = notes.at(random.bounded(int(notes.size())));
            switch (random.bounded(4)) {
            case 0: note->setIsPinned(!note->isPinned()); break;
            // Only eight dates are possible, 0 to 7 steps of 60 before kNow, so a note often lands
            // on the date of another and the order among equals is tested too.
            case 1: note->setUpdatedAt(NoteListFixture::kNow.addingTimeInterval(-60.0 * random.bounded(8))); break;
            case 2:
                notes.append(
                    f.addNote(QStringLiteral("new %1").arg(round), {}, random.bounded(8), random.bounded(3) == 0));
                break;
            default:
                // The note leaves this list before it is removed from the context, so no later
                // round picks a deleted note.
                notes.removeOne(note);
                f.context()->remove(note);
                break;
            }
            // Starts from the model's own allNotes() and not from the local list, because notes
            // equal in pin and date have to keep the order they have there.
            QList<Note *> expected;
            for (Record *record : f.model->allNotes())
                expected.append(static_cast<Note *>(record));
            QList<Note *> byDate = expected;
            std::stable_sort(byDate.begin(), byDate.end(),
                             [](const Note *a, const Note *b) { return b->updatedAt() < a->updatedAt(); });
            // Sorting by date again must change nothing, which proves that allNotes() is newest
            // first before it serves as the base for the expected list.
            QCOMPARE(expected, byDate);
            std::stable_sort(expected.begin(), expected.end(), NoteListFilter::noteOrder);
            QCOMPARE(f.model->filteredNotes(), expected);
        }
    }

    void selectionAndSearch_data()
    {
        QTest::addColumn<QString>("selection"); // home, tasks, search, folder, subfolder, missing
        QTest::addColumn<QString>("search");
        QTest::addColumn<QStringList>("expected");
        // The number in the header, which depends on the selection only. Rows with a search text
        // keep the count of the whole selection.
        QTest::addColumn<int>("count");

        // Skipping empty parts makes "" an empty list. Without it the split would give a list of
        // one empty title, and the rows that expect nothing would fail.
        const auto list = [](const char *titles) {
            return QString::fromLatin1(titles).split(u',', Qt::SkipEmptyParts);
        };
        QTest::newRow("home lists every note") << "home"
                                               << "" << list("A,B,C,D,Budget,F") << 6;
        // B lies in the subfolder of this folder, so it must be missing here although its parent
        // is selected.
        QTest::newRow("a folder lists its direct members only") << "folder"
                                                                << "" << list("A,D") << 2;
        QTest::newRow("a subfolder lists its own") << "subfolder"
                                                   << "" << list("B") << 1;
        QTest::newRow("a folder that is gone lists nothing") << "missing"
                                                             << "" << list("") << 0;
        // An open line (A) and a ticked one (D) both count as checklist lines, while the plain
        // "-bullet" of C does not.
        QTest::newRow("tasks lists notes with checklist lines") << "tasks"
                                                                << "" << list("A,D") << 2;
        QTest::newRow("search selection lists every note") << "search"
                                                           << "" << list("A,B,C,D,Budget,F") << 6;
        QTest::newRow("lower case finds capitals") << "home"
                                                   << "meeting" << list("B") << 6;
        QTest::newRow("upper case finds lower case") << "home"
                                                     << "CALL" << list("A") << 6;
        QTest::newRow("title matches") << "home"
                                       << "budget" << list("Budget") << 6;
        // Blank text is not treated as an empty search: F, whose content is "nospace", drops out,
        // while the other five hold a space in their content.
        QTest::newRow("one space is a search") << "home"
                                               << " " << list("A,B,C,D,Budget") << 6;
        QTest::newRow("two spaces") << "home"
                                    << "  " << list("Budget") << 6;
        // The leading space has to match as well. It does in A, where "Call" follows "- [ ] ".
        QTest::newRow("no trimming") << "home"
                                     << " call" << list("A") << 6;
        QTest::newRow("markers are searched") << "home"
                                              << "[x]" << list("D") << 6;
        // The match lies after the transcription marker in C, so the search must read past that
        // marker and find the heading signs themselves.
        QTest::newRow("transcripts are searched") << "home"
                                                  << "### t" << list("C") << 6;
        // An empty result leaves the header count at 2, the number of notes in the folder.
        QTest::newRow("nothing found, count unchanged") << "folder"
                                                        << "xyz" << list("") << 2;
        QTest::newRow("search within a folder") << "folder"
                                                << "done" << list("D") << 2;
        QTest::newRow("search within tasks") << "tasks"
                                             << "call" << list("A") << 2;
    }

    void selectionAndSearch()
    {
        QFETCH(QString, selection);
        QFETCH(QString, search);
        QFETCH(QStringList, expected);
        QFETCH(int, count);

        NoteListFixture f;
        Folder *work = f.addFolder(QStringLiteral("Work"));
        Folder *sub = f.addFolder(QStringLiteral("Sub"), 0, work->id());
        // Ages run from 1 to 6 and nothing is pinned, so the expected titles are always in the
        // order in which the notes are added here.
        f.addNote(QStringLiteral("A"), QStringLiteral("- [ ] Call"), 1, false, work->id());
        f.addNote(QStringLiteral("B"), QStringLiteral("Meeting notes"), 2, false, sub->id());
        f.addNote(QStringLiteral("C"), QStringLiteral("-bullet\n\n<!-- TRANSCRIPTIONS -->\n\n### Transcript"), 3);
        f.addNote(QStringLiteral("D"), QStringLiteral("- [x] Done\nwith space"), 4, false, work->id());
        f.addNote(QStringLiteral("Budget"), QStringLiteral("two  spaces"), 5);
        f.addNote(QStringLiteral("F"), QStringLiteral("nospace"), 6);

        if (selection == u"home")
            f.appState.setSidebarSelection(SidebarItem::home());
        else if (selection == u"tasks")
            f.appState.setSidebarSelection(SidebarItem::tasks());
        else if (selection == u"search")
            f.appState.setSidebarSelection(SidebarItem::search());
        else if (selection == u"folder")
            f.appState.setSidebarSelection(SidebarItem::folder(work->id()));
        else if (selection == u"subfolder")
            f.appState.setSidebarSelection(SidebarItem::folder(sub->id()));
        else
            f.appState.setSidebarSelection(SidebarItem::folder(QUuid::createUuid()));
        // The search text is set after the selection, so the model has to apply both together.
        f.model->setSearchText(search);

        QCOMPARE(f.titles(), expected);
        QCOMPARE(f.model->headerCount(), count);
        // The model's list must also equal the one NoteListFilter builds from all notes in a
        // single call, note by note and in the same order.
        QCOMPARE(f.model->filteredNotes(),
                 NoteListFilter::filteredNotes(f.model->allNotes(), f.appState.sidebarSelection(), SearchNeedle(search),
                                               f.model->textCache()));
    }

    void headerTitleAndCount()
    {
        NoteListFixture f;
        Folder *work = f.addFolder(QStringLiteral("Work"));
        for (int i = 0; i < 12; ++i)
            f.addNote(QStringLiteral("n%1").arg(i), QStringLiteral("text"), i, false, work->id());
        f.addNote(QStringLiteral("loose"), QStringLiteral("- [ ] task"), 20);

        f.appState.setSidebarSelection(SidebarItem::folder(work->id()));
        QCOMPARE(f.model->headerText(), QStringLiteral("Work (12)"));
        f.model->setSearchText(QStringLiteral("n1"));
        QCOMPARE(f.model->filteredNotes().size(), 3); // n1, n10, n11
        // The search leaves 3 of the 12 notes, yet the header still counts the whole folder.
        QCOMPARE(f.model->headerText(), QStringLiteral("Work (12)"));

        work->setName(QStringLiteral("Office"));
        // The new name must appear without selecting the folder again.
        QCOMPARE(f.model->headerTitle(), QStringLiteral("Office"));
        f.appState.setSidebarSelection(SidebarItem::folder(QUuid::createUuid()));
        // An id that no folder has falls back to the general folder title with a count of 0. Both
        // sides go through qtTrId, so the comparison holds with or without a translation loaded.
        QCOMPARE(f.model->headerText(), qtTrId("noteList.folder") + QStringLiteral(" (0)"));
        f.appState.setSidebarSelection(SidebarItem::home());
        // The 12 notes in the folder and the loose one make 13. In the tasks selection below only
        // the loose note, with its checklist line, remains.
        QCOMPARE(f.model->headerText(), qtTrId("noteList.allNotes") + QStringLiteral(" (13)"));
        f.appState.setSidebarSelection(SidebarItem::tasks());
        QCOMPARE(f.model->headerText(), qtTrId("noteList.notesWithTasks") + QStringLiteral(" (1)"));
        f.appState.setSidebarSelection(SidebarItem::search());
        QCOMPARE(f.model->headerTitle(), qtTrId("noteList.search"));
    }

    void rootFoldersAreTopLevelInSortOrder()
    {
        NoteListFixture f;
        Folder *b = f.addFolder(QStringLiteral("B"), 2);
        Folder *a = f.addFolder(QStringLiteral("A"), 1);
        f.addFolder(QStringLiteral("child"), 0, a->id());
        // The child has the lowest sort value, 0, and would come first if folders with a parent
        // were not left out. B was added before A, so the order must come from the sort value.
        QCOMPARE(f.model->rootFolders(), (QList<Folder *>{a, b}));
    }

    void folding_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("query");
        QTest::addColumn<bool>("found");

        QTest::newRow("ascii case") << "Hello World"
                                    << "WORLD" << true;
        QTest::newRow("accented case") << "Ärger im Büro"
                                       << "äRGER" << true;
        // Together with the next two rows this fixes the rule for accents: they count, but it does
        // not matter whether an accented letter is written as one character or as a letter with a
        // combining mark.
        QTest::newRow("accents are not ignored") << "café"
                                                 << "cafe" << false;
        QTest::newRow("decomposed text, composed query") << "Cafe\u0301 au lait"
                                                         << "CAFÉ" << true;
        QTest::newRow("composed text, decomposed query") << "café"
                                                         << "cafe\u0301" << true;
        // Plain lower case is not enough here. The query ends in the final form of sigma, the text
        // in the capital one, so both forms have to fold to the same letter.
        QTest::newRow("greek final sigma") << "ΟΔΥΣΣΕΥΣ"
                                           << "οδυσσευς" << true;
        QTest::newRow("two-byte query") << "Ñandú"
                                        << "ñ" << true;
        QTest::newRow("emoji") << "plan 🚀 launch"
                               << "🚀" << true;
        QTest::newRow("pair of letters") << "abc"
                                         << "bc" << true;
        // Both letters occur in the text, but not next to each other in this order, so finding
        // each letter alone must not count as a match.
        QTest::newRow("pair absent") << "abc"
                                     << "ca" << false;
        QTest::newRow("pair with punctuation") << "a-b"
                                               << "-b" << true;
        QTest::newRow("query longer than text") << "ab"
                                                << "abc" << false;
        QTest::newRow("newline is not a space") << "a\nb"
                                                << " " << false;
        // The text has 43 characters and the match takes the last four, from index 39 to 42, so a
        // search that stops short of the end would miss it.
        QTest::newRow("match at the very end") << QString(40, u'x') + QStringLiteral("end") << "xend" << true;
    }

    void folding()
    {
        QFETCH(QString, text);
        QFETCH(QString, query);
        QFETCH(bool, found);
        NoteListFixture f;
        // The title must contain none of the queries that are expected to fail, because the
        // listing below also finds notes by their title.
        Note *note = f.addNote(QStringLiteral("title"), text, 1);
        // Asks the cache about this one note first, then the model for the whole list, so both
        // ways to an answer are checked with the same query.
        QCOMPARE(f.model->textCache().matches(note, SearchNeedle(query)), found);
        f.model->setSearchText(query);
        QCOMPARE(f.model->filteredNotes().size(), found ? 1 : 0);
    }

    // Long texts keep their start plain and the rest compressed: a match is
    // found wherever it lies, across the seam between the two too.
    void longTextsMatchWhereverTheNeedleLies_data()
    {
        // The index at which the five-letter needle is put into the text. The filler is plain
        // ASCII, so characters and UTF-8 bytes count alike and the index can be set against the
        // seam.
        QTest::addColumn<int>("at");
        QTest::addColumn<bool>("placed");
        const int seam = int(CompactText::kPlainStart);
        QTest::newRow("in the plain start") << 100 << true;
        // Two letters of the needle lie before the seam and three after it, so neither side alone
        // holds the whole word.
        QTest::newRow("across the seam") << seam - 2 << true;
        QTest::newRow("just after the seam") << seam << true;
        // The rest is first expanded 4,096 bytes far (from just before the
        // seam), and only then whole.
        QTest::newRow("across the end of the rest's first part") << seam - 4 + 4096 - 2 << true;
        QTest::newRow("just after the rest's first part") << seam - 4 + 4096 << true;
        QTest::newRow("far into the rest") << seam + 9000 << true;
        QTest::newRow("at the very end") << 14000 - 5 << true;
        QTest::newRow("nowhere") << 0 << false;
    }

    void longTextsMatchWhereverTheNeedleLies()
    {
        QFETCH(int, at);
        QFETCH(bool, placed);
        QString text;
        while (text.size() < 14000)
            text += QStringLiteral("lorem ipsum dolor sit amet, ");
        text.truncate(14000);
        // Five characters replace five, so the length stays 14000 and the positions in the rows
        // hold. The filler has none of these letters, so the needle can only be found where it is
        // placed.
        if (placed)
            text.replace(at, 5, QStringLiteral("ZyXwV"));
        const QByteArray folded = TextFolding::fold(text);
        const CompactText compact = CompactText::compress(folded);
        QVERIFY(compact.isCompressed());
        // The filler repeats, so the compact form must take less than half the space even though
        // its start is kept plain.
        QVERIFY(compact.bytes().size() < folded.size() / 2);
        QCOMPARE(compact.toByteArray(), folded);
        QCOMPARE(SearchNeedle(QStringLiteral("zyxwv")).foundIn(compact), placed);
        // The filler phrase has to be found in every row: the needle overwrites five characters at
        // most, and the phrase is repeated hundreds of times.
        QCOMPARE(SearchNeedle(QStringLiteral("dolor sit")).foundIn(compact), true);

        NoteListFixture f;
        f.addNote(QStringLiteral("title"), text, 1);
        f.model->setSearchText(QStringLiteral("zYxWv"));
        QCOMPARE(f.model->filteredNotes().size(), placed ? 1 : 0);
    }

    // Listing the same notes again reuses their places, unless a note's text
    // changed in between and its place went.
    void listingAgainFollowsChangedText()
    {
        NoteListFixture f;
        Note *alpha = f.addNote(QStringLiteral("one"), QStringLiteral("alpha"), 1);
        Note *beta = f.addNote(QStringLiteral("two"), QStringLiteral("beta"), 2);
        // The same list is passed to both listings, so the second may reuse what the first worked
        // out.
        const QList<Note *> notes{alpha, beta};
        NoteTextCache &cache = f.model->textCache();
        QCOMPARE(cache.search(cache.listing(notes), SearchNeedle(QStringLiteral("alpha"))).notes, QList<Note *>{alpha});
        // The word moves from one note to the other. If the second listing kept the old places,
        // "alpha" would still lead to the first note and "gamma" to none.
        alpha->setContent(QStringLiteral("gamma"));
        beta->setContent(QStringLiteral("alpha"));
        const NoteTextCache::Listing again = cache.listing(notes);
        QCOMPARE(cache.search(again, SearchNeedle(QStringLiteral("gamma"))).notes, QList<Note *>{alpha});
        QCOMPARE(cache.search(again, SearchNeedle(QStringLiteral("alpha"))).notes, QList<Note *>{beta});
    }

    // Saved compact text whose size does not fit its bytes is not taken.
    void damagedCompactTextIsRefused()
    {
        const CompactText compact = CompactText::compress(QByteArray(9000, 'a'));
        QVERIFY(compact.isCompressed());
        // The undamaged bytes with their true size must be accepted, otherwise the refusals below
        // would prove nothing.
        QVERIFY(!CompactText::fromStored(compact.bytes(), compact.size()).isNull());
        // A text size below the number of compact bytes cannot be right, since compressing has to
        // make the text smaller.
        QVERIFY(CompactText::fromStored(compact.bytes(), compact.bytes().size() - 1).isNull());
        // A hundred bytes end inside the plain start, so the compressed rest is gone altogether.
        QVERIFY(CompactText::fromStored(compact.bytes().first(100), compact.size()).isNull());
        // Bytes that pass the size check but are not a compressed block expand to nothing.
        QByteArray garbage = compact.bytes();
        // Only the part after the plain start is overwritten, with the same number of bytes, so
        // every length stays as it was and the damage shows only on expanding.
        garbage.replace(CompactText::kPlainStart, garbage.size() - CompactText::kPlainStart,
                        QByteArray(garbage.size() - CompactText::kPlainStart, '\xff'));
        const CompactText damaged = CompactText::fromStored(garbage, compact.size());
        QVERIFY(damaged.toByteArray().isEmpty());
        // The plain start holds nothing but the letter a, so the search has to go on into the
        // rest. As that cannot be expanded, the answer must be no match.
        QVERIFY(!SearchNeedle(QStringLiteral("b")).foundIn(damaged));
    }

    // Typing, deleting and replacing letters while notes change in between:
    // the model always lists what a plain case-insensitive search over every
    // note lists.
    void everyKeystrokeMatchesAPlainSearch()
    {
        NoteListFixture f;
        // Attached while the model is still empty, so the tester checks the signals and indexes of
        // every change that follows.
        QAbstractItemModelTester tester(f.model.get(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QRandomGenerator random(17);
        // A small alphabet makes short queries hit often. The space stands in it twice and so
        // comes up twice as often, and the line break, hyphen and accented letter bring in
        // characters other than plain letters.
        const QString alphabet = QStringLiteral("abcdeABCDE  \n-é");
        const auto randomText = [&](int length) {
            QString text;
            for (int i = 0; i < length; ++i)
                text += alphabet.at(random.bounded(int(alphabet.size())));
            return text;
        };
        QList<Note *> notes;
        for (int i = 0; i < 300; ++i)
            notes.append(f.addNote(randomText(4), randomText(40 + random.bounded(80)), i, random.bounded(7) == 0));

        QString query;
        for (int step = 0; step < 400; ++step) {
            switch (random.bounded(10)) {
            // Chopping an empty text leaves it empty, so this step needs no check.
            case 0: query.chop(1); break;
            case 1: query = randomText(1 + random.bounded(3)); break;
            case 2: {
                Note *note = notes.at(random.bounded(int(notes.size())));
                // Deleted notes stay in the local list, so each step that picks a note has to ask
                // first whether it is still there.
                if (!note->isDeleted())
                    note->setContent(randomText(60));
                break;
            }
            case 3: {
                Note *note = notes.at(random.bounded(int(notes.size())));
                if (!note->isDeleted())
                    note->setIsPinned(!note->isPinned());
                break;
            }
            case 4: {
                Note *note = notes.at(random.bounded(int(notes.size())));
                if (!note->isDeleted())
                    f.context()->remove(note);
                // A negative age dates the note after the first 300, whose ages start at 0. At
                // step 37 the age is -37, so the note enters at the front of the date order and
                // not at its end.
                notes.append(f.addNote(randomText(3), randomText(50), -step));
                break;
            }
            // Half of the draws, 5 to 9, add a letter, so typing onward is the most common step.
            default: query += alphabet.at(random.bounded(int(alphabet.size()))); break;
            }
            // Set on every step, even when only a note changed. The query is then the same as
            // before, and the list still has to follow the note.
            f.model->setSearchText(query);
            QCOMPARE(f.model->filteredNotes(), plainSearch(f, query));
        }
    }

    // A search text typed a key at a time and deleted again, long enough that a needle's bits no longer fit in
    // place (from about 12 characters on): each listing is what a plain search lists, and each needle a key
    // replaces is freed (the sanitizer build's leak check counts every one of them).
    void aLongSearchTextTypedAndDeletedKeyByKey()
    {
        NoteListFixture f;
        const QString sentence = QStringLiteral("The quarterly planning meeting moved to Thursday afternoon, room 4");
        f.addNote(QStringLiteral("Plan"), QStringLiteral("Notes: ") + sentence.toLower() + u'.', 1);
        f.addNote(QStringLiteral("Report"), QStringLiteral("the quarterly report"), 2);
        f.addNote(QStringLiteral("Other"), QStringLiteral("nothing of it"), 3);
        // "T", "Th" and "The" list all three notes, the last one finding "Other" by its title.
        // From "The " on two are left, and from "The quarterly p" on only "Plan", so the result
        // shrinks at several points on the way.
        for (qsizetype length = 1; length <= sentence.size(); ++length) {
            f.model->setSearchText(sentence.left(length));
            QCOMPARE(f.model->filteredNotes(), plainSearch(f, sentence.left(length)));
        }
        QCOMPARE(f.model->filteredNotes().size(), 1);
        // Runs down to length 0, where the empty text lists all three notes again. Each shorter
        // text may bring back notes that the longer one had dropped.
        for (qsizetype length = sentence.size(); length >= 0; --length) {
            f.model->setSearchText(sentence.left(length));
            QCOMPARE(f.model->filteredNotes(), plainSearch(f, sentence.left(length)));
        }
        QCOMPARE(f.model->filteredNotes().size(), 3);
    }

    // Enough notes that several threads look through them.
    void largeListsMatchAPlainSearch()
    {
        NoteListFixture f;
        QRandomGenerator random(5);
        const QString alphabet = QStringLiteral("abcdefgh ");
        for (int i = 0; i < 9000; ++i) {
            QString text;
            for (int k = 0; k < 48; ++k)
                text += alphabet.at(random.bounded(int(alphabet.size())));
            // The titles are digits only, so every match comes from the content.
            f.addNote(QString::number(i), text, i);
        }
        // The first four texts each extend the one before, from nearly every note down to about 60
        // of the 9000. The last two do not, so they cannot be answered by narrowing the result
        // before them.
        for (const QString &query : {QStringLiteral("a"), QStringLiteral("ab"), QStringLiteral("abc"),
                                     QStringLiteral("abcd"), QStringLiteral("h h"), QStringLiteral("fed")}) {
            f.model->setSearchText(query);
            QCOMPARE(f.model->filteredNotes(), plainSearch(f, query));
        }
    }

    void storeChangesReachTheRowsOnTheNextTurn()
    {
        NoteListFixture f;
        f.addNote(QStringLiteral("a"), {}, 2);
        // Waits until the first note has become a row, so the spy created next counts only what
        // the second note causes.
        QTRY_COMPARE(f.model->rowCount(), 1);
        QSignalSpy changed(f.model.get(), &NoteListModel::notesChanged);
        f.addNote(QStringLiteral("b"), {}, 1);
        // No event has been handled since the note was added, so the rows must still be the old
        // ones.
        QCOMPARE(f.model->rowCount(), 1); // not yet
        QTRY_COMPARE(f.model->rowCount(), 2);
        QCOMPARE(changed.count(), 1);

        // A change that keeps the order rewrites the row only.
        QSignalSpy rowChanged(f.model.get(), &QAbstractItemModel::dataChanged);
        // Row 1 is note "a", the older of the two. New content alone does not move it, so
        // dataChanged must name that row and notesChanged must stay at one signal.
        f.model->noteAt(1)->setContent(QStringLiteral("new text"));
        QTRY_VERIFY(!rowChanged.isEmpty());
        QCOMPARE(changed.count(), 1);
        QCOMPARE(rowChanged.first().at(0).toModelIndex().row(), 1);
    }

    void warmUpPreparesEveryNote()
    {
        NoteListFixture f;
        QList<Note *> notes;
        for (int i = 0; i < 50; ++i)
            notes.append(f.addNote(QString::number(i), QStringLiteral("text %1").arg(i), i));
        QVERIFY(f.context()->save());
        f.model->startWarmUp();
        // The warm-up must still be running when startWarmUp returns. It finishes in later turns
        // of the event loop, which the next line lets run.
        QVERIFY(f.model->isWarmingUp());
        QTRY_VERIFY(!f.model->isWarmingUp());
        for (const Note *note : notes)
            QVERIFY(f.model->textCache().isSearchReady(note));
        // A changed note is prepared again from its new text.
        notes.first()->setContent(QStringLiteral("fresh"));
        // Changing the content must drop the prepared text at once, before any event is handled,
        // so that no search reads the old text.
        QVERIFY(!f.model->textCache().isSearchReady(notes.first()));
        QCOMPARE(f.model->textCache().revision(notes.first()), quint64(1));
        f.model->setSearchText(QStringLiteral("fresh"));
        QCOMPARE(f.titles(), QStringList{QStringLiteral("0")});
    }

    // Stored notes read back from the store find their search text as it
    // arrives, also when a note was changed or deleted in memory before: the
    // search after the warm-up lists what a search over the notes' own text
    // lists, in the same order.
    void storedNotesAreFoundOnceTheirTextHasCome_data()
    {
        QTest::addColumn<QString>("before");
        QTest::newRow("as stored") << QString();
        QTest::newRow("one changed") << QStringLiteral("change");
        QTest::newRow("one deleted") << QStringLiteral("delete");
    }
    void storedNotesAreFoundOnceTheirTextHasCome()
    {
        QFETCH(QString, before);
        NoteListFixture f;
        // More notes than one batch of arriving text holds.
        for (int i = 0; i < 1300; ++i)
            f.addNote(QStringLiteral("note %1").arg(i),
                      i % 3 ? QStringLiteral("plain words") : QStringLiteral("a Kiwi"), i);
        QVERIFY(savedAndReopened(f));
        // Fetched after reopening, because the notes added above belong to the store as it was
        // before.
        const QList<Record *> stored = f.context()->fetchAll(Note::entityDescription());
        auto *touched = static_cast<Note *>(stored.at(700));
        // The change or deletion happens before the warm-up starts, so stored text that arrives
        // later must neither replace the new content nor bring the deleted note back.
        if (before == QLatin1String("change"))
            touched->setContent(QStringLiteral("a kiwi now"));
        else if (before == QLatin1String("delete"))
            f.context()->remove(touched);

        f.model->startWarmUp();
        QTRY_VERIFY_WITH_TIMEOUT(!f.model->isWarmingUp(), 20000);
        f.model->setSearchText(QStringLiteral("kiwi"));
        const QStringList expected = titlesHolding(f, QStringLiteral("kiwi"));
        // Every third of the 1300 notes holds the word, from 0 to 1299, which makes 434. The
        // touched note is one without it, so changing it gives 435 and deleting it leaves 434.
        QCOMPARE(expected.size(), before == QLatin1String("change") ? 435 : 434);
        QCOMPARE(f.titles(), expected);
        for (Record *record : f.context()->fetchAll(Note::entityDescription()))
            QVERIFY(f.model->textCache().isSearchReady(static_cast<Note *>(record)));
    }

    // Letters typed while the notes' text still arrives (answered on a
    // worker once many notes are candidates) end, after the warm-up, in the
    // rows a fresh search over the notes' own text lists.
    void typingDuringTheWarmUpEndsInAFreshListing_data()
    {
        QTest::addColumn<QStringList>("typed");
        QTest::newRow("at once") << QStringList{QStringLiteral("kiwi")};
        QTest::newRow("letter by letter")
            << QStringList{QStringLiteral("k"), QStringLiteral("ki"), QStringLiteral("kiw"), QStringLiteral("kiwi")};
        // The empty text widens the list to all notes, and "iwi" does not extend the text before
        // it, so earlier results cannot simply be narrowed.
        QTest::newRow("cleared and typed again")
            << QStringList{QStringLiteral("kiwi"), QString(), QStringLiteral("iwi"), QStringLiteral("kiwi")};
    }
    void typingDuringTheWarmUpEndsInAFreshListing()
    {
        QFETCH(QStringList, typed);
        NoteListFixture f;
        // Every note holds the letters of "kiwi" in threes, half the word itself.
        for (int i = 0; i < 6000; ++i)
            f.addNote(QStringLiteral("note %1").arg(i),
                      i % 2 ? QStringLiteral("kiw and iwi %1").arg(i) : QStringLiteral("a Kiwi %1").arg(i), i);
        QVERIFY(savedAndReopened(f));

        f.model->startWarmUp();
        for (const QString &text : typed) {
            f.model->setSearchText(text);
            // Lets some of the text and some answers arrive between two letters, so the next
            // letter meets a warm-up that is under way.
            QCoreApplication::processEvents();
        }
        QTRY_VERIFY_WITH_TIMEOUT(!f.model->isWarmingUp(), 20000);
        const QStringList expected = titlesHolding(f, QStringLiteral("kiwi"));
        QCOMPARE(expected.size(), 3000);
        // The rows may take further turns of the event loop after the warm-up has ended, so this
        // comparison waits. An answer to an earlier text that came late must not be what remains.
        QTRY_COMPARE(NoteListFixture::titlesOf(f.model->rows()), expected);
        QCOMPARE(f.titles(), expected);
    }

    // A listing made a part at a time (as the warm-up does between events)
    // is the listing made at once, also when a note changes meanwhile.
    void aListingPreparedInPartsIsTheWholeListing_data()
    {
        // The number handed to each call of prepareListing. With 30 notes, 7 does not divide
        // evenly and 100 covers them all in one go.
        QTest::addColumn<int>("part");
        QTest::addColumn<bool>("changeMeanwhile");
        QTest::newRow("one note a time") << 1 << false;
        QTest::newRow("uneven parts") << 7 << false;
        QTest::newRow("all at once") << 100 << false;
        QTest::newRow("a note changed meanwhile") << 7 << true;
    }
    void aListingPreparedInPartsIsTheWholeListing()
    {
        QFETCH(int, part);
        QFETCH(bool, changeMeanwhile);
        NoteListFixture f;
        QList<Note *> notes;
        for (int i = 0; i < 30; ++i)
            notes.append(f.addNote(QStringLiteral("title %1").arg(i), QStringLiteral("text %1").arg(i), i));
        NoteTextCache &cache = f.model->textCache();
        const QList<Note *> listed = notes;
        int calls = 0;
        // The call returns false as long as work is left. The note changes after the second such
        // call, when the parts of 7 have already gone past index 3, so a finished place has to be
        // made anew.
        while (!cache.prepareListing(listed, part)) {
            if (changeMeanwhile && ++calls == 2)
                notes.at(3)->setContent(QStringLiteral("text changed"));
        }
        const NoteTextCache::Listing prepared = cache.listing(listed);
        QList<Note *> copy = notes;
        // Detaching gives the copy storage of its own with the same notes in it, so the cache gets
        // an equal list that does not share its data with the prepared one.
        copy.detach();
        const NoteTextCache::Listing whole = cache.listing(copy);
        QCOMPARE(prepared.notes, whole.notes);
        QCOMPARE(prepared.places, whole.places);
        QVERIFY(prepared.complete);
        const SearchNeedle needle(QStringLiteral("changed"));
        // Only the changed note holds the word, and only if the listing took up its new text.
        QCOMPARE(cache.search(prepared, needle).notes.size(), changeMeanwhile ? 1 : 0);
    }

    void draggingANoteGivesItsIdAsText()
    {
        NoteListFixture f;
        Note *note = f.addNote(QStringLiteral("a"), {}, 1);
        // The result is dropped, the call itself matters: no event loop runs here to turn the
        // added note into a row, and index(0) needs that row.
        f.model->filteredNotes();
        QVERIFY(f.model->flags(f.model->index(0)) & Qt::ItemIsDragEnabled);
        // mimeData() hands over a new object that the caller has to delete, hence the unique_ptr.
        std::unique_ptr<QMimeData> mime(f.model->mimeData({f.model->index(0)}));
        QVERIFY(mime);
        QCOMPARE(mime->text(), note->id().toString(QUuid::WithoutBraces).toUpper());
        // 32 hexadecimal digits and four hyphens, without braces.
        QCOMPARE(mime->text().size(), 36);
    }

private:
    // The reference for the random and long-text tests: it reads every note's title and content
    // anew for each query and keeps nothing between calls.
    static QList<Note *> plainSearch(NoteListFixture &f, const QString &query)
    {
        QList<Note *> all = f.context()->fetch<Note>();
        std::stable_sort(all.begin(), all.end(),
                         [](const Note *a, const Note *b) { return b->updatedAt() < a->updatedAt(); });
        QList<Note *> found;
        for (Note *note : all) {
            // Title and content are searched separately, so a query cannot match across the end of
            // one and the start of the other. contains() ignores case but does not normalise, so
            // texts and queries used with it must write accented letters the same way.
            if (query.isEmpty() || note->title().contains(query, Qt::CaseInsensitive)
                || note->content().contains(query, Qt::CaseInsensitive))
                found.append(note);
        }
        // A second stable sort on top of the one by date: it brings the pinned notes forward and
        // keeps the order of notes that are equal in both keys.
        std::stable_sort(found.begin(), found.end(), NoteListFilter::noteOrder);
        return found;
    }
};

// Starts a QCoreApplication without any GUI, which is enough for the event loop the waiting tests
// need. The moc output is included below because the Q_OBJECT class is declared in a source file
// and not in a header.
QTEST_GUILESS_MAIN(TestNoteListFilter)
#include "tst_note_list_filter.moc"
