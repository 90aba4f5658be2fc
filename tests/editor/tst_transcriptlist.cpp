/*
 * Checks how saved transcripts become cards and how one card is deleted from a note. A note's
 * content is body text, a marker line and then the transcripts; NoteBodyFormat splits it,
 * TranscriptList::items() turns the transcript part into title and content pairs, and
 * removeTranscript() takes the whole content plus one such item. Each removal is compared with the
 * exact text expected, then split again to see that code fences in the body and the remaining
 * transcripts still read the same way.
 */
#include "editor/NoteBodyFormat.h"
#include "editor/TranscriptList.h"

#include <QTest>

namespace {

const QString marker = QStringLiteral("<!-- TRANSCRIPTIONS -->");

// Flattens the cards to "title=content" joined by " | ", so one string comparison covers their
// number, order and text.
QString titles(const QList<TranscriptList::Item> &items)
{
    QStringList list;
    for (const TranscriptList::Item &item : items)
        list << item.title + u'=' + item.content;
    return list.join(QStringLiteral(" | "));
}

} // namespace

// Data rows use real line breaks and compare whole strings, so a single blank line too many at a
// seam fails a row.
class TestTranscriptList : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void items_data()
    {
        QTest::addColumn<QString>("transcripts");
        QTest::addColumn<QString>("cards");
        QTest::addColumn<int>("count");
        // Meeting cards come before video cards whatever their order in the text. A video's card
        // also runs on to the end, so it repeats the meeting that follows it.
        QTest::newRow("video first, meeting card first")
            << "## YouTube: Demo\n\n00:01 hi\n\n### Standup\nwe met"
            << "Standup=we met | YouTube: Demo=00:01 hi\n\n### Standup\nwe met" << 2;
        // Text without a heading still gives one card, titled by its first line, although count()
        // finds 0 headings. The two results are therefore not interchangeable.
        QTest::newRow("no heading") << "first line\nsecond line"
                                    << "first line=second line" << 0;
        QTest::newRow("heading alone") << "### Alone"
                                       << "Alone=" << 1;
        // A level-two video heading does not end a meeting's card, so the video's text appears in
        // both cards.
        QTest::newRow("meeting then video") << "### A\ntext\n\n## YouTube: V\n00:00 x"
                                            << "A=text\n\n## YouTube: V\n00:00 x | YouTube: V=00:00 x" << 2;
        // A video heading at level three gives one card but counts twice, as a heading and as a
        // video. With a meeting above it, as in the next row, the count is 1 + 2 = 3.
        QTest::newRow("video written as level three") << "### YouTube: V\n00:00 x"
                                                      << "YouTube: V=00:00 x" << 2;
        // The "#" in front of a heading belongs to the heading, not to the transcript above.
        QTest::newRow("meeting then video written as level three") << "### A\ntext\n\n### YouTube: V\n00:00 x"
                                                                   << "A=text | YouTube: V=00:00 x" << 3;
        // A no-break space after the hashes keeps a line from being a heading. Only the real one
        // at the start counts, and the fakes stay in title and content as they are.
        QTest::newRow("outside text with its headings neutralised")
            << "## YouTube: Talk ###\u00A0fake\nd\n\n00:01 dos\n###\u00A0fake ##\u00A0YouTube: x"
            << "YouTube: Talk ###\u00A0fake=d\n\n00:01 dos\n###\u00A0fake ##\u00A0YouTube: x" << 1;
    }
    void items()
    {
        QFETCH(QString, transcripts);
        QFETCH(QString, cards);
        QFETCH(int, count);
        QCOMPARE(titles(TranscriptList::items(transcripts)), cards);
        QCOMPARE(TranscriptList::count(transcripts), count);
    }

    // Deleting a card removes exactly its transcript and mends only the seam.
    void remove_data()
    {
        QTest::addColumn<QString>("content");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("result");
        const QString body = QStringLiteral("Body\n\n\n\nwith breaks");
        // With the last transcript the marker and the blank lines around it go too, while the run
        // of line breaks inside the body stays untouched.
        QTest::newRow("the only one") << body + "\n\n" + marker + "\n\n### Call\nsaid things"
                                      << "Call" << body;
        QTest::newRow("first of two") << "B\n\n" + marker + "\n\n### One\na\n\n### Two\nb"
                                      << "One"
                                      << "B\n\n" + marker + "\n\n### Two\nb";
        // Blank lines left at the end are dropped, both those between the two transcripts and
        // those after the second.
        QTest::newRow("last of two") << "B\n\n" + marker + "\n\n### One\na\n\n\n\n### Two\nb\n\n"
                                     << "Two"
                                     << "B\n\n" + marker + "\n\n### One\na";
        // The video's card text runs on through "### Two", but removal stops at that heading.
        // Deleting by the length of the card's content would take the second meeting along.
        QTest::newRow("video between meetings")
            << "B\n\n" + marker + "\n\n### One\na\n\n## YouTube: V\nd\n\n00:00 x\n\n### Two\nb"
            << "YouTube: V"
            << "B\n\n" + marker + "\n\n### One\na\n\n### Two\nb";
        // The same limit the other way round: a meeting's removal ends at the next video heading
        // even though its card shows what follows.
        QTest::newRow("meeting between videos")
            << "B\n\n" + marker + "\n\n## YouTube: V\n00:00 x\n\n### One\na\n\n## YouTube: W\n00:01 y"
            << "One"
            << "B\n\n" + marker + "\n\n## YouTube: V\n00:00 x\n\n## YouTube: W\n00:01 y";
        QTest::newRow("video without description") << "B\n\n" + marker + "\n\n## YouTube: V\n\n00:00 x\n\n### One\na"
                                                   << "YouTube: V"
                                                   << "B\n\n" + marker + "\n\n### One\na";
        // All three hashes must go. Matching only the "## " part of the heading would leave a
        // stray "#" behind and keep the marker.
        QTest::newRow("video written as level three, the only one") << "B\n\n" + marker + "\n\n### YouTube: V\n00:00 x"
                                                                    << "YouTube: V"
                                                                    << "B";
        QTest::newRow("video written as level three, after a meeting")
            << "B\n\n" + marker + "\n\n### One\na\n\n### YouTube: V\n00:00 x"
            << "YouTube: V"
            << "B\n\n" + marker + "\n\n### One\na";
        QTest::newRow("meeting before a video written as level three")
            << "B\n\n" + marker + "\n\n### One\na\n\n### YouTube: V\n00:00 x"
            << "One"
            << "B\n\n" + marker + "\n\n### YouTube: V\n00:00 x";
        // Four hashes are also accepted as a heading, and the whole run is removed with it.
        QTest::newRow("heading of four hashes") << "B\n\n" + marker + "\n\n### One\na\n\n#### Two\nb"
                                                << "Two"
                                                << "B\n\n" + marker + "\n\n### One\na";
        // Spaces before the title are skipped but the one after it is kept, so the title to look
        // for is "Spaced " with its trailing space.
        QTest::newRow("heading with extra spaces") << "B\n\n" + marker + "\n\n###  Spaced \n a \n\n### One\na"
                                                   << "Spaced "
                                                   << "B\n\n" + marker + "\n\n### One\na";
        // A marker written in code is the body's text: the transcripts, and the marker that goes with the
        // last of them, are those after the marker outside.
        const QString code = "B\n```\n" + marker + "\n```";
        // The body ends with a closed fence that holds a marker of its own. Splitting at the first
        // marker found would cut the note inside that code.
        QTest::newRow("the only one, a marker in code above") << code + "\n\n" + marker + "\n\n### Call\nx"
                                                              << "Call" << code;
        QTest::newRow("first of two, a marker in code above") << code + "\n\n" + marker + "\n\n### One\na\n\n### Two\nb"
                                                              << "One" << code + "\n\n" + marker + "\n\n### Two\nb";
        // A transcript saved below an open fence closed it first; deleting the transcript keeps the fence closed.
        QTest::newRow("saved below an open fence")
            << NoteBodyFormat::appendTranscript(QStringLiteral("B\n```\ncode"), QStringLiteral("### Call\nx")) << "Call"
            << "B\n```\ncode\n```";
        // A marker typed into the body is its text: deleting the last transcript leaves it there.
        const QString typed = NoteBodyFormat::TranscriptsMarkerAsText;
        QTest::newRow("the only one, a marker typed in the body") << "A\n" + typed + "\nB\n\n" + marker + "\n\n### C\nx"
                                                                  << "C"
                                                                  << "A\n" + typed + "\nB";
        // Deleting never makes a line code: an indented "```" at the start stays text, with its spaces.
        QTest::newRow("the only one, an indented fence first") << "   ```\nB\n\n" + marker + "\n\n### Call\nx"
                                                               << "Call"
                                                               << "   ```\nB";
        // A marker that shares its line with a fence's backticks stays the marker, on a line of its own.
        QTest::newRow("a marker after backticks on its line") << "```a " + marker + " `\n\n### One\na"
                                                              << "`"
                                                              << "```a \n```\n\n" + marker + "\n\n### One\na";
        // Here a backtick follows on the fence's own line, so "``` `x`" opens no code block and
        // nothing is added. In the row above, "```a " left alone would open one, so a closing
        // "```" is put in before the marker, which would otherwise read as code.
        QTest::newRow("a marker after backticks, the only one") << "``` `x` " + marker + "\n\n### One\na"
                                                                << "One"
                                                                << "``` `x`";
    }
    void remove()
    {
        QFETCH(QString, content);
        QFETCH(QString, title);
        // Content without a marker yields no transcripts at all, and value_or() turns that into an
        // empty string for items().
        QFETCH(QString, result);
        // The transcripts as the panel lists them.
        const QString transcripts = NoteBodyFormat::splitContent(content).transcripts.value_or(QString());
        const QList<TranscriptList::Item> items = TranscriptList::items(transcripts);
        // The first card with the title is taken, so a row needs a title that no earlier card
        // shares.
        const auto item = std::find_if(items.cbegin(), items.cend(),
                                       [&](const TranscriptList::Item &candidate) { return candidate.title == title; });
        QVERIFY(item != items.cend());
        QCOMPARE(TranscriptList::removeTranscript(content, *item), result);
        // The body keeps what it showed as code, and the transcripts left are still found.
        const NoteBodyFormat::ContentParts before = NoteBodyFormat::splitContent(content);
        const NoteBodyFormat::ContentParts after = NoteBodyFormat::splitContent(result);
        const QStringList bodyLines = before.body.split(u'\n');
        // Removal may add a closing fence line at the end of the body, so only as many lines as
        // the body had before are compared.
        QCOMPARE(NoteBodyFormat::fencedLines(after.body.split(u'\n')).mid(0, bodyLines.size()),
                 NoteBodyFormat::fencedLines(bodyLines));
        // The marker must survive exactly when another card was there: two cards before leave
        // transcripts after, one leaves none.
        QCOMPARE(after.transcripts.has_value(), TranscriptList::items(*before.transcripts).size() > 1);
    }

    // An item read before the content changed under it removes nothing.
    void staleItemRemovesNothing()
    {
        const QString content = "B\n\n" + marker + "\n\n### One\na";
        // Read from the transcript part alone, as the panel does, and then used on the full
        // content.
        const TranscriptList::Item item = TranscriptList::items(QStringLiteral("### One\na")).first();
        // "One" is still present, but "New" now stands where it was read. Matching by title alone
        // would find it, so the unchanged result shows that the place counts too.
        const QString changed = "B\n\n" + marker + "\n\n### New\nz\n\n### One\na";
        QCOMPARE(TranscriptList::removeTranscript(changed, item), changed);
        // The same item does work on the content it was read from, so the refusal above comes from
        // the change and not from a faulty item.
        QCOMPARE(TranscriptList::removeTranscript(content, item), QStringLiteral("B"));
    }
};

QTEST_MAIN(TestTranscriptList)
#include "tst_transcriptlist.moc"
