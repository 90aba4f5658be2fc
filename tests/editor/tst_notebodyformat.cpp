/*
 * Checks the plain-text format of a note body: how body and transcripts share one stored string,
 * how lines are sorted into kinds, and how tables, tasks, fences and inline markers are read and
 * written. Most checks are table-driven: a slot ending in _data fills rows of input and expected
 * result, and Qt Test runs the slot of the same name once for each row. The checks share no
 * mutable state, so they do not depend on each other's order. Several go round a full circle,
 * joining or appending, splitting again and comparing, because the writers and the readers must
 * agree on which marker divides a note.
 */
#include "editor/NoteBodyFormat.h"

#include <QTest>

using namespace NoteBodyFormat;

// Test columns and QFETCH carry their values through Qt's meta-type system, which has to know
// these two types. The macro specializes a Qt template, so it must stand at global scope, before
// the first use and with the full name of the enum.
Q_DECLARE_METATYPE(NoteBodyFormat::LineKind)
Q_DECLARE_METATYPE(std::optional<QString>)

namespace {

// Upper case on purpose: rows lower it to show that reading ignores case, and imageMarker() and
// attachmentMarker() are expected to write this spelling. It has 36 characters, hyphens included,
// which the cut and altered forms in strictUuids() rely on.
const QString imageId = QStringLiteral("6F9619FF-8B86-D011-B42D-00C04FC964FF");

// Turns a list of kinds into one string such as "Table Table Text", so that a row of
// classifyBody_data() can state its expected result in words and a failure prints readable names.
QString kindsText(const QList<LineKind> &kinds)
{
    // Indexed by the integer value of the kind, so the order here must be the order of the
    // enumerators. A kind inserted into LineKind needs its name at the same position, or later
    // kinds get wrong names and the last one reads past the 15 entries.
    static const char *names[] = {"Table",    "Heading1", "Heading2",   "Heading3",  "OpenTask",
                                  "DoneTask", "Bullet",   "Numbered",   "Quote",     "Rule",
                                  "Video",    "Image",    "Attachment", "CodeFence", "Text"};
    QStringList list;
    for (LineKind kind : kinds)
        list.append(QString::fromLatin1(names[int(kind)]));
    return list.join(u' ');
}

// The body as a split gives it back after a join: with transcripts behind it, a fence it leaves open is closed.
QString withClosedFenceWhen(const QString &body, bool closed)
{
    return closed ? NoteBodyFormat::withClosedFence(body) : body;
}

} // namespace

// Several slots are named like the function they check. Inside the class such a name finds the
// slot first, in spite of the using directive, so those calls need the NoteBodyFormat:: in front;
// joinContent() or blockAt() have no slot of that name and do without it.
class TestNoteBodyFormat : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void splitContent_data()
    {
        // The names given to addColumn() are looked up by QFETCH at run time, and the types must
        // be the same too. A renamed column therefore compiles and fails only when the test runs.
        QTest::addColumn<QString>("content");
        QTest::addColumn<QString>("body");
        QTest::addColumn<std::optional<QString>>("transcripts");
        const QString m = TranscriptsMarker;
        QTest::newRow("no marker") << "Intro"
                                   << "Intro" << std::optional<QString>();
        QTest::newRow("marker with transcript") << "Intro\n\n" + m + "\n\n### Call\ntext"
                                                << "Intro" << std::optional<QString>("### Call\ntext");
        // Two line breaks before the marker belong to the separator and any more belong to the
        // body: of the three here one stays, giving "A\n". Trimming them all would change the body
        // each time a note is read and stored.
        QTest::newRow("three breaks keep one") << "A\n\n\n" + m + "\n\nT"
                                               << "A\n"
                                               << std::optional<QString>("T");
        QTest::newRow("no breaks around marker") << "A" + m + "T"
                                                 << "A" << std::optional<QString>("T");
        // White space behind the marker counts as no transcripts, so the result is an empty
        // optional, not an empty string. The marker still ends the body.
        QTest::newRow("only white space after marker") << "A\n\n" + m + "\n  \n\t"
                                                       << "A" << std::optional<QString>();
        // The split happens once, at the first marker. A later one is kept inside the transcripts,
        // whose trailing line breaks are trimmed.
        QTest::newRow("second marker is transcript text") << "A\n\n" + m + "\n\nT1\n" + m + "\nT2\n\n"
                                                          << "A" << std::optional<QString>("T1\n" + m + "\nT2");
        QTest::newRow("marker is case-sensitive") << "A <!-- transcriptions -->"
                                                  << "A <!-- transcriptions -->" << std::optional<QString>();
    }
    // The optional is compared as a whole, so a present but empty transcript would not pass for an
    // absent one.
    void splitContent()
    {
        QFETCH(QString, content);
        QFETCH(QString, body);
        QFETCH(std::optional<QString>, transcripts);
        const ContentParts parts = NoteBodyFormat::splitContent(content);
        QCOMPARE(parts.body, body);
        QCOMPARE(parts.transcripts, transcripts);
    }

    // The marker is the first one outside a fenced code block: one written in code is the code's text.
    void transcriptsMarkerAt_data()
    {
        QTest::addColumn<QString>("content");
        QTest::addColumn<int>("at"); // -1: none
        const QString m = TranscriptsMarker;
        QTest::newRow("none") << "Intro" << -1;
        QTest::newRow("at the start") << m + "\nT" << 0;
        QTest::newRow("after text") << "A\n\n" + m << 3;
        // The offsets are written out as numbers and depend on the marker being 23 characters
        // long: 4 for the opening fence line, 23 for the marker in code, 5 for "\n```\n" make 32.
        // A marker of another length means new numbers in each row that has one marker before the
        // other.
        QTest::newRow("in a closed code block, then outside") << "```\n" + m + "\n```\n" + m << 32;
        QTest::newRow("only in a closed code block") << "```\n" + m + "\n```" << -1;
        // A fence without an end makes code of everything below it, so the marker there divides
        // nothing and the whole content is body.
        QTest::newRow("below an open fence") << "A\n```js\ncode\n" + m + "\nT" << -1;
        // The opening line of a fence belongs to the code block as well, so its marker is passed
        // over: 3 + 23 + 5 = 31.
        QTest::newRow("on a fence's opening line") << "```" + m + "\n```\n" + m << 31;
        // A closing fence needs at least as many backticks as the opening one. The three backticks
        // are code here, and the block ends at the four: 9 + 23 + 6 = 38.
        QTest::newRow("three backticks do not close four") << "````\n```\n" + m + "\n````\n" + m << 38;
        QTest::newRow("backticks inside a line open nothing") << "x ```y``` " + m << 10;
        QTest::newRow("a closed block before the marker") << "```\ncode\n```\n" + m << 13;
        // Skipping must cover the whole fenced line, not just the first marker found in it: 4 + 2
        // * 23 + 5 = 55.
        QTest::newRow("two markers in one fenced line") << "```\n" + m + m + "\n```\n" + m << 55;
    }
    // Ties three readers to one offset: the search itself, the text before the marker, which is
    // the whole content when there is none, and the split. A marker with nothing but white space
    // behind it is still found, though the split reports no transcripts for it, as in the row
    // "after text".
    void transcriptsMarkerAt()
    {
        QFETCH(QString, content);
        QFETCH(int, at);
        QCOMPARE(NoteBodyFormat::transcriptsMarkerAt(content), qsizetype(at));
        QCOMPARE(NoteBodyFormat::textBeforeTranscripts(content),
                 at < 0 ? QStringView(content) : QStringView(content).first(at));
        // The split and the writers go by the same marker.
        QCOMPARE(NoteBodyFormat::splitContent(content).transcripts.has_value(),
                 at >= 0 && !content.mid(at + TranscriptsMarker.size()).trimmed().isEmpty());
    }

    void joinContentPutsTwoBreaksAroundTheMarker()
    {
        // Without transcripts no marker is written, so a note that has none is stored as its bare
        // body.
        QCOMPARE(joinContent("B", std::nullopt), QStringLiteral("B"));
        QCOMPARE(joinContent("B", QStringLiteral("T")), "B\n\n" + TranscriptsMarker + "\n\nT");
        // The reverse of the row "three breaks keep one": the split leaves "A\n", the join adds
        // its two breaks, and the stored text comes back character for character.
        const ContentParts parts = NoteBodyFormat::splitContent("A\n\n\n" + TranscriptsMarker + "\n\nT");
        QCOMPARE(joinContent(parts.body, parts.transcripts), "A\n\n\n" + TranscriptsMarker + "\n\nT");
        // A body that leaves a code fence open has it closed, so that the transcripts stay transcripts.
        const QString joined = joinContent("B\n```\ncode", QStringLiteral("T"));
        QCOMPARE(joined, "B\n```\ncode\n```\n\n" + TranscriptsMarker + "\n\nT");
        QCOMPARE(NoteBodyFormat::splitContent(joined).transcripts, std::optional<QString>("T"));
        // With no transcripts behind it an open fence can swallow nothing, so the body is left as
        // it is.
        QCOMPARE(joinContent("B\n```\ncode", std::nullopt), QStringLiteral("B\n```\ncode"));
    }

    // A marker typed or pasted into the body is the body's text: stored, it is no marker, and read back it is
    // the body's again, while the transcripts stay where they were; one written in code stays as it is.
    void aMarkerInTheBodyStaysBodyText_data()
    {
        QTest::addColumn<QString>("body");
        const QString m = TranscriptsMarker;
        QTest::newRow("a line of its own") << "Before\n" + m + "\nAfter";
        QTest::newRow("the first line") << m + "\nAfter";
        QTest::newRow("inside a line, twice") << "a " + m + " b " + m;
        QTest::newRow("the last line") << "Before\n\n" + m;
        QTest::newRow("in a code block") << "```\n" + m + "\n```\nafter " + m;
        // Holds both cases at once: the first marker stands in text and must be stored in another
        // form, the second is code and must not be touched. The fence is left open, so it gets
        // closed as soon as transcripts follow.
        QTest::newRow("below a fence the body leaves open") << "text " + m + "\n```\n" + m;
        QTest::newRow("on a fence's opening line") << "```" + m + "\ncode\n```";
    }
    // Stores each body twice, without and with transcripts, and reads it back. Without the
    // rewriting done by joinContent(), the first marker in the body would be taken for the divider
    // and the rest of the body would turn into transcripts.
    void aMarkerInTheBodyStaysBodyText()
    {
        QFETCH(QString, body);
        for (const std::optional<QString> &transcripts :
             {std::optional<QString>(), std::optional<QString>(QStringLiteral("### Call\ntext"))}) {
            const QString stored = joinContent(body, transcripts);
            const ContentParts parts = NoteBodyFormat::splitContent(stored);
            // The one change a round trip may make to a body is the closing of an open fence, and
            // that only when transcripts were stored behind it.
            QCOMPARE(parts.body, withClosedFenceWhen(body, transcripts.has_value()));
            QCOMPARE(parts.transcripts, transcripts);
            // Every reader finds the transcripts where they were put: after the body.
            const qsizetype at = NoteBodyFormat::transcriptsMarkerAt(stored);
            // With no transcripts the search must come back empty-handed even though the body was
            // full of markers, which shows that those outside code were stored in a form that is
            // not read as one.
            QCOMPARE(at >= 0, transcripts.has_value());
            // Guards the dereference below: a marker was found only if transcripts are present, as
            // the line above has just compared.
            if (at >= 0)
                QVERIFY(stored.endsWith("\n\n" + TranscriptsMarker + "\n\n" + *transcripts));
            // A transcript added later goes to the transcripts, and the body stays as it is.
            const QString added = NoteBodyFormat::appendTranscript(stored, QStringLiteral("### Next\nmore"));
            // Appending puts a transcript behind the body in both rounds, so here the fence is
            // expected to be closed whether or not the note had transcripts before.
            QCOMPARE(NoteBodyFormat::splitContent(added).body, withClosedFence(body));
            QVERIFY(NoteBodyFormat::splitContent(added).transcripts->startsWith(QLatin1String("### Next\nmore")));
        }
        // Code is stored as it stands.
        const ContentParts code = NoteBodyFormat::splitContent("```\n" + TranscriptsMarker + "\n```");
        QCOMPARE(code.body, "```\n" + TranscriptsMarker + "\n```");
        // storedBody() rewrites a marker outside code to TranscriptsMarkerAsText and leaves one
        // inside a fence alone. Code needs no rewriting because the search skips it, and a
        // rewritten marker would change the code the user wrote.
        QCOMPARE(storedBody(code.body), code.body);
        QCOMPARE(storedBody(QStringLiteral("no marker")), QStringLiteral("no marker"));
        QCOMPARE(storedBody("a " + TranscriptsMarker), "a " + TranscriptsMarkerAsText);
    }

    // A writer at the marker never changes what the body shows as code: a marker that shares its line with a
    // fence's backticks is put on a line of its own below the body, as the split reads them.
    void writersKeepTheMarkerOnItsOwnLine_data()
    {
        QTest::addColumn<QString>("content");
        QTest::addColumn<QString>("expected");
        const QString m = TranscriptsMarker;
        QTest::newRow("alone on its line") << "Intro\n\n" + m + "\n\nT"
                                           << "Intro\n\n" + m + "\n\nT";
        // A backtick later in the line keeps "```a" from opening a fence, so the marker counts.
        // Once the line is cut at the marker that backtick is gone from it and "```a " does open
        // one, so a closing fence has to go in before the marker; otherwise the marker would land
        // in code.
        QTest::newRow("backticks and a backtick after the marker") << "```a " + m + " `\n\nT"
                                                                   << "```a \n```\n\n" + m + "\n\n`\n\nT";
        // Here the backticks that keep the line from being a fence stand before the marker and
        // stay in the body. The cut opens no fence, so none is closed.
        QTest::newRow("a backtick before the marker") << "``` `x` " + m + "\n\nT"
                                                      << "``` `x` \n\n" + m + "\n\nT";
        QTest::newRow("text after the marker") << "A" + m + "T"
                                               << "A\n\n" + m + "\n\nT";
        // Breaks are put only between the marker and something that is there: nothing follows it
        // here, and in the next row nothing comes before it. The body's own trailing space is
        // kept.
        QTest::newRow("nothing after the marker") << "A " + m << "A \n\n" + m;
        QTest::newRow("no body, text after the marker") << m + "x" << m + "\n\nx";
    }
    // Compares the note before and after the marker was moved: the transcripts must be equal, and
    // the lines the body shows as code must be the same ones.
    void writersKeepTheMarkerOnItsOwnLine()
    {
        QFETCH(QString, content);
        QFETCH(QString, expected);
        QCOMPARE(withMarkerOnItsLine(content), expected);
        const ContentParts before = NoteBodyFormat::splitContent(content);
        const ContentParts after = NoteBodyFormat::splitContent(expected);
        QCOMPARE(after.transcripts, before.transcripts);
        // The moved form can have one more body line, the added closing fence. The list is cut to
        // the line count of the old body, so that this extra line does not make the comparison
        // fail.
        QCOMPARE(fencedLines(after.body.split(u'\n')).mid(0, before.body.count(u'\n') + 1),
                 fencedLines(before.body.split(u'\n')));
        // A transcript added to such a note is one of its transcripts, and a second one too.
        const QString once = NoteBodyFormat::appendTranscript(content, QStringLiteral("X"));
        // Appending has to move the marker in the same way as withMarkerOnItsLine(), so the body
        // after an append equals the body of the expected text.
        QCOMPARE(NoteBodyFormat::splitContent(once).body, after.body);
        QCOMPARE(NoteBodyFormat::splitContent(once).transcripts,
                 std::optional<QString>("X" + (before.transcripts ? "\n\n" + *before.transcripts : QString())));
        // Four characters are enough to show the order: "Y", the two breaks and "X", the newest
        // transcript first.
        QCOMPARE(NoteBodyFormat::splitContent(NoteBodyFormat::appendTranscript(once, QStringLiteral("Y")))
                     .transcripts->left(4),
                 QStringLiteral("Y\n\nX"));
    }

    // Leading blank lines go, the first line's indentation stays: an indented "```" is no fence.
    // Copied code without the fences it was copied with: without the wrapping fence, anything but one fenced block
    // stays as it is; without the closed fences (text going into code), the fences of every block it closes go,
    // their code stays, and nothing else changes.
    void withoutWrappingFence_data()
    {
        QTest::addColumn<QString>("copied");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("withoutClosed");
        QTest::newRow("one block") << "```\na\tb\n| c | d |\n```"
                                   << "a\tb\n| c | d |"
                                   << "a\tb\n| c | d |";
        // The line break after the closing fence is outside the block and survives, so code copied
        // with its final break keeps it. The language name goes with the opening fence.
        QTest::newRow("with the line break after it") << "```sh\nx\n```\n"
                                                      << "x\n"
                                                      << "x\n";
        QTest::newRow("empty block") << "```\n```"
                                     << ""
                                     << "";
        // Fences are taken off once, not again from the result: the three backticks inside were
        // code of the longer fence and stay, though the text left over now begins with a fence.
        QTest::newRow("a longer fence holds a shorter one") << "````\n```\nx\n````"
                                                            << "```\nx"
                                                            << "```\nx";
        // Begins and ends with a fence and is still not one block, because the first fence is
        // closed by the third line. Looking at the first and last line alone would leave stray
        // fences in the middle.
        QTest::newRow("two blocks") << "```\na\n```\n```\nb\n```"
                                    << "```\na\n```\n```\nb\n```"
                                    << "a\nb";
        QTest::newRow("text after the block") << "```\na\n```\nb"
                                              << "```\na\n```\nb"
                                              << "a\nb";
        // One break may follow the block; a second makes an empty line after it, which counts as
        // further text. Without the closed fences both breaks remain.
        QTest::newRow("two line breaks after it") << "```\na\n```\n\n"
                                                  << "```\na\n```\n\n"
                                                  << "a\n\n";
        QTest::newRow("not closed") << "```\na\n"
                                    << "```\na\n"
                                    << "```\na\n";
        QTest::newRow("text, then a block") << "a\n- [ ] b\n```\n| c |\n```"
                                            << "a\n- [ ] b\n```\n| c |\n```"
                                            << "a\n- [ ] b\n| c |";
        QTest::newRow("two blocks, text between") << "```\na\n```\nb\n````js\n```\nc\n````\n"
                                                  << "```\na\n```\nb\n````js\n```\nc\n````\n"
                                                  << "a\nb\n```\nc\n";
        // A fence is dropped only together with its partner. The last one has none, so it stays
        // and the text below it remains code.
        QTest::newRow("a closed block, then one left open") << "```\na\n```\nb\n```\nc"
                                                            << "```\na\n```\nb\n```\nc"
                                                            << "a\nb\n```\nc";
        // The indented line opens nothing, which leaves the last line as an opening fence without
        // an end, so there is no closed pair to remove.
        QTest::newRow("an indented fence is text") << "   ```\na\n```"
                                                   << "   ```\na\n```"
                                                   << "   ```\na\n```";
        QTest::newRow("text") << "a\nb"
                              << "a\nb"
                              << "a\nb";
    }
    // Runs both functions on the same text: they agree on a single block, with or without a break
    // after it, and on text that closes no fence, and differ once there is text or another block
    // around it.
    void withoutWrappingFence()
    {
        QFETCH(QString, copied);
        QFETCH(QString, code);
        QFETCH(QString, withoutClosed);
        QCOMPARE(NoteBodyFormat::withoutWrappingFence(copied), code);
        QCOMPARE(NoteBodyFormat::withoutClosedFences(copied), withoutClosed);
    }

    void withoutBlankEnds_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("indented fence first") << "   ```\nbody\n\n"
                                              << "   ```\nbody";
        // The blank lines "\n" and " \t\n" are removed whole, 4 characters, but the three spaces
        // before the backticks stay. Trimming them would turn an indented line into a real fence
        // and the body into code.
        QTest::newRow("blank lines before it") << "\n \t\n   ```\nbody"
                                               << "   ```\nbody";
        QTest::newRow("white space only") << " \n\t \n"
                                          << "";
        // The end is trimmed more strictly than the start: trailing spaces on the last line of
        // text go as well.
        QTest::newRow("a line's own spaces at the end") << "a  \n\n"
                                                        << "a";
    }
    void withoutBlankEnds()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(NoteBodyFormat::withoutBlankEnds(text), expected);
        // blankLinesAtStart() gives a number of characters, not of lines, and must point at the
        // first character that is kept. An empty result is left out because searching for an empty
        // string matches at 0 whatever the text is.
        if (!expected.isEmpty())
            QCOMPARE(text.indexOf(expected), NoteBodyFormat::blankLinesAtStart(text));
    }

    // The table that holds a line, from its first line to its last, whichever of its lines it is.
    void tableEndAt_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("line");
        QTest::addColumn<int>("lastLine"); // -1: the line is no table's
        const QString pipes = QStringLiteral("| a | b |\n| --- | --- |\n| 1 | 2 |\n| 3 | 4 |");
        for (int line = 0; line < 4; ++line)
            QTest::addRow("pipe table, line %d", line) << "above\n" + pipes + "\nbelow" << line + 1 << 4;
        QTest::newRow("line above a pipe table") << "above\n" + pipes << 0 << -1;
        QTest::newRow("line below a pipe table") << pipes + "\nbelow" << 4 << -1;
        // Rows with pipes form a table without a separator row too, while a separator row with no
        // other row is none, as a later row shows.
        QTest::newRow("a header without a separator") << "| a | b |\n| 1 | 2 |\nafter" << 0 << 1;
        QTest::newRow("tab table, first row") << "left\tright\nc\td\nafter" << 0 << 1;
        QTest::newRow("tab table, last row") << "left\tright\nc\td" << 1 << 1;
        QTest::newRow("one tab line") << "left\tright" << 0 << 0;
        QTest::newRow("a task holding a tab") << "- [ ] a\tb\nc\td" << 0 << -1;
        QTest::newRow("a tab row below a task") << "- [ ] a\tb\nc\td\ne\tf" << 1 << 2;
        QTest::newRow("a table in a code block") << "```\n| a | b |\n| 1 | 2 |\n```" << 1 << -1;
        // Fences above the line have to be taken into account: the rows look like a table, but the
        // fence left open makes them code.
        QTest::newRow("a fence opened above the rows") << "```\ncode\n| a | b |\n| 1 | 2 |" << 2 << -1;
        QTest::newRow("a separator row alone") << "text\n| --- |\nmore" << 1 << -1;
        QTest::newRow("two tables one after the other") << "| a |\n\n| b |\n| c |" << 2 << 3;
        QTest::newRow("a pipe table's header above tab rows") << pipes + "\nx\ty\nbelow" << 0 << 4;
        QTest::newRow("a tab row below a pipe table") << pipes + "\nx\ty\nbelow" << 4 << 4;
        QTest::newRow("a pipe row below tab rows") << "x\ty\n| a | b |\nbelow" << 0 << 1;
    }
    // The rows speak of line numbers, the function of character offsets, so both ends are
    // converted first. The expected end lies behind the last character of the table's last line,
    // without its line break.
    void tableEndAt()
    {
        QFETCH(QString, text);
        QFETCH(int, line);
        QFETCH(int, lastLine);
        const QStringList lines = text.split(u'\n');
        qsizetype lineStart = 0;
        // The 1 stands for the break that split() removed. The sum below leaves it out for the
        // last line: for "left\tright\nc\td\nafter" the table ends at 10 + 1 + 3 = 14.
        for (int i = 0; i < line; ++i)
            lineStart += lines[i].size() + 1;
        qsizetype expected = -1;
        if (lastLine >= 0) {
            expected = 0;
            for (int i = 0; i <= lastLine; ++i)
                expected += lines[i].size() + (i < lastLine ? 1 : 0);
        }
        QCOMPARE(NoteBodyFormat::tableEndAt(text, lineStart), expected);
    }

    void appendTranscript_data()
    {
        QTest::addColumn<QString>("content");
        QTest::addColumn<QString>("transcript");
        QTest::addColumn<QString>("expected");
        const QString m = TranscriptsMarker;
        QTest::newRow("newest first") << "Intro\n\n" + m + "\n\n### Call\ntext"
                                      << "### Next\nmore"
                                      << "Intro\n\n" + m + "\n\n### Next\nmore\n\n### Call\ntext";
        QTest::newRow("first transcript") << "Intro"
                                          << "T"
                                          << "Intro\n\n" + m + "\n\nT";
        // Even an empty body is followed by the two breaks, so the split finds the same separator
        // as in other notes and gives back an empty body.
        QTest::newRow("empty content") << ""
                                       << "T"
                                       << "\n\n" + m + "\n\nT";
        // A fence left open would take the marker into its code: it is closed first.
        QTest::newRow("open fence") << "```"
                                    << "abc"
                                    << "```\n```\n\n" + m + "\n\nabc";
        // The added fence repeats the length of the open one. Three backticks would not do, as the
        // line of three in the code already shows.
        QTest::newRow("open fence of four with code") << "Intro\n````js\nlet a = 1;\n```"
                                                      << "T"
                                                      << "Intro\n````js\nlet a = 1;\n```\n````\n\n" + m + "\n\nT";
        // The body already ends in a break, so the closing fence goes straight after it; a second
        // break would add an empty line to the code.
        QTest::newRow("open fence ending in a line break") << "```\ncode\n"
                                                           << "T"
                                                           << "```\ncode\n```\n\n" + m + "\n\nT";
        QTest::newRow("closed fence stays") << "```\ncode\n```"
                                            << "T"
                                            << "```\ncode\n```\n\n" + m + "\n\nT";
    }
    void appendTranscript()
    {
        QFETCH(QString, content);
        QFETCH(QString, transcript);
        QFETCH(QString, expected);
        QCOMPARE(NoteBodyFormat::appendTranscript(content, transcript), expected);
        // The marker is found: the transcript is not in the body, and a second one goes beside it.
        const ContentParts parts = NoteBodyFormat::splitContent(expected);
        // The presence check comes first, so a missing transcript fails here instead of being
        // dereferenced, and the dereference at the end of the test relies on it.
        QVERIFY(parts.transcripts && parts.transcripts->startsWith(transcript));
        const QString twice = NoteBodyFormat::appendTranscript(expected, QStringLiteral("second"));
        // A second transcript must reuse the marker that is there. Two markers would leave the
        // older one standing as text inside the transcripts.
        QCOMPARE(twice.count(TranscriptsMarker), 1);
        QCOMPARE(NoteBodyFormat::splitContent(twice).body, parts.body);
        QCOMPARE(NoteBodyFormat::splitContent(twice).transcripts.value_or(QString()),
                 "second\n\n" + *parts.transcripts);
    }

    void lineKind_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<LineKind>("kind");
        QTest::newRow("h1") << "# Title" << LineKind::Heading1;
        QTest::newRow("h2") << "## Title" << LineKind::Heading2;
        QTest::newRow("h3") << "### Title" << LineKind::Heading3;
        QTest::newRow("h4 is text") << "#### Title" << LineKind::Text;
        QTest::newRow("hash without space") << "#Title" << LineKind::Text;
        // The space after the hashes makes the heading, not the words, so a heading being typed
        // has its kind before it has a title.
        QTest::newRow("empty heading") << "# " << LineKind::Heading1;
        QTest::newRow("open task") << "- [ ] Buy" << LineKind::OpenTask;
        QTest::newRow("done task") << "- [x] Buy" << LineKind::DoneTask;
        QTest::newRow("done task upper") << "- [X] Buy" << LineKind::DoneTask;
        // The task prefix is six characters with its final space. Without that space the line
        // still begins with "- " and falls back to a bullet.
        QTest::newRow("box without space is bullet") << "- [ ]" << LineKind::Bullet;
        QTest::newRow("bullet") << "- item" << LineKind::Bullet;
        QTest::newRow("indented bullet is text") << "  - item" << LineKind::Text;
        QTest::newRow("star bullet is text") << "* item" << LineKind::Text;
        QTest::newRow("numbered") << "12. item" << LineKind::Numbered;
        // Decimal digits of other scripts count as well, not just 0 to 9.
        QTest::newRow("numbered, other digits") << QString::fromUtf8("١. item") << LineKind::Numbered;
        // Each of these digits takes two UTF-16 units in a QString, so a check that looks at one
        // QChar at a time would find no digit here.
        QTest::newRow("numbered, digits outside the basic plane")
            << QString::fromUtf8("\xF0\x9D\x9F\x8F\xF0\x9D\x9F\x90. item") << LineKind::Numbered;
        QTest::newRow("number and dot alone") << "1." << LineKind::Text;
        QTest::newRow("number alone") << "42" << LineKind::Text;
        QTest::newRow("paren number is text") << "1) item" << LineKind::Text;
        QTest::newRow("number without space") << "1.item" << LineKind::Text;
        QTest::newRow("quote") << "> said" << LineKind::Quote;
        QTest::newRow("quote without space") << ">said" << LineKind::Text;
        QTest::newRow("rule dashes") << "---" << LineKind::Rule;
        QTest::newRow("rule stars") << "***" << LineKind::Rule;
        QTest::newRow("indented rule") << " ---" << LineKind::Text;
        QTest::newRow("four dashes") << "----" << LineKind::Text;
        QTest::newRow("video anywhere") << "See {{youtube:abc123|Demo}} later" << LineKind::Video;
        // The kind does not follow the order in the line: a video marker wins even when an image
        // marker stands before it.
        QTest::newRow("video before image") << "{{img:" + imageId + "}} {{youtube:a_b-c|T}}" << LineKind::Video;
        QTest::newRow("image") << "{{img:" + imageId + "}}" << LineKind::Image;
        QTest::newRow("image lower case") << "{{img:" + imageId.toLower() + "}}" << LineKind::Image;
        QTest::newRow("image id not a uuid") << "{{img:1234}}" << LineKind::Text;
        QTest::newRow("image id without hyphens") << "{{img:6F9619FF8B86D011B42D00C04FC964FF}}" << LineKind::Text;
        // Has the same 36 characters as the real id with one hyphen moved by a place, so checking
        // the length and the characters used is not enough; the positions count.
        QTest::newRow("image id with misplaced hyphens")
            << "{{img:6F9619FF8-B86-D011-B42D-00C04FC964FF}}" << LineKind::Text;
        QTest::newRow("attachment") << "x {{attachment:" + imageId + "}}" << LineKind::Attachment;
        // A prefix at the start of the line is stronger than a marker further on, so the line
        // stays a list item.
        QTest::newRow("bullet holding a marker") << "- {{img:" + imageId + "}}" << LineKind::Bullet;
        QTest::newRow("plain") << "Hello" << LineKind::Text;
        QTest::newRow("empty") << "" << LineKind::Text;
    }
    // The kinds are compared as integers, so a failure prints two numbers: their positions in the
    // name list of kindsText().
    void lineKind()
    {
        QFETCH(QString, line);
        QFETCH(LineKind, kind);
        QCOMPARE(int(NoteBodyFormat::lineKind(line)), int(kind));
    }

    // The prefix that makes a line's kind, its space included: what a line's words begin after.
    void linePrefixLength_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<int>("length");
        QTest::newRow("heading") << "# Title" << 2;
        QTest::newRow("third heading") << "### Title" << 4;
        QTest::newRow("open task") << "- [ ] Buy" << 6;
        QTest::newRow("done task") << "- [X] Buy" << 6;
        // A box that holds anything but a space or an x is no task box. The prefix is then just "-
        // ", and "[a]" belongs to the words.
        QTest::newRow("bullet") << "- [a] item" << 2;
        QTest::newRow("numbered") << "12. item" << 4;
        // Only the outer prefix is measured; the bullet inside the quote is part of its words.
        QTest::newRow("quote of a bullet") << "> - said" << 2;
        // A rule and a fence have kinds of their own but no words behind a prefix, so the length
        // is 0, as for plain text.
        QTest::newRow("rule") << "---" << 0;
        QTest::newRow("fence") << "```cpp" << 0;
        QTest::newRow("text") << "#Title" << 0;
    }
    void linePrefixLength()
    {
        QFETCH(QString, line);
        QFETCH(int, length);
        QCOMPARE(int(NoteBodyFormat::linePrefixLength(line)), length);
    }

    void classifyBody_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("kinds");
        QTest::newRow("pipe table") << "| A | B |\n| --- | --- |\n| 1 | 2 |"
                                    << "Table Table Table";
        QTest::newRow("table then text") << "| A |\ntext"
                                         << "Table Text";
        QTest::newRow("one cell table") << "|x|"
                                        << "Table";
        // A pipe row needs at least one character between its outer pipes: "|x|" is a table, "||"
        // is text.
        QTest::newRow("two pipes") << "||"
                                   << "Text";
        QTest::newRow("one pipe") << "|"
                                  << "Text";
        QTest::newRow("separator alone") << "|---|"
                                         << "Text";
        // A separator row is left out of a table but does not start one: it stays text, and the
        // table begins on the next line.
        QTest::newRow("separator before table") << "|---|\n| a |"
                                                << "Text Table";
        QTest::newRow("indented pipe row") << "  | a | b |  "
                                           << "Table";
        QTest::newRow("tab table") << "a\tb\nc\td"
                                   << "Table Table";
        // A line holding just a tab has no cell text, so it ends the table, and the rows below
        // start another one.
        QTest::newRow("blank tab line ends tab table") << "a\tb\n\t\nc\td"
                                                       << "Table Text Table";
        QTest::newRow("task with tab stays a task") << "- [ ] call\tBob"
                                                    << "OpenTask";
        QTest::newRow("heading with tab") << "# A\tB"
                                          << "Heading1";
        QTest::newRow("bullet with tab") << "- a\tb"
                                         << "Bullet";
        QTest::newRow("task inside tab rows") << "a\tb\n- [x] t\tx\nc\td"
                                              << "Table DoneTask Table";
        // Inline markers outrank a tab too, as prefixes do, so an image line does not turn into a
        // table row.
        QTest::newRow("marker line with tab") << "{{img:" + imageId + "}}\tx"
                                              << "Image";
        // Two lines give one kind, because the metadata line is joined to its task before the
        // lines are sorted. The list is therefore not one entry for each line of the raw body.
        QTest::newRow("metadata line joined") << "- [ ] Pay rent\n@p(high) @due(2025-03-01)"
                                              << "OpenTask";
        QTest::newRow("empty body") << ""
                                    << "Text";
    }
    void classifyBody()
    {
        QFETCH(QString, body);
        QFETCH(QString, kinds);
        QCOMPARE(kindsText(NoteBodyFormat::classifyBody(body)), kinds);
    }

    void tabTableRowsAreReadAsPipeRows()
    {
        // The block ends at "end", which has no tab. Cell text goes over untouched: the cell " d"
        // keeps its space, hence the two spaces in "|  d |".
        const QStringList lines = {"a\tb", "c\t d", "end"};
        const BodyBlock block = blockAt(lines, 0);
        QCOMPARE(int(block.kind), int(LineKind::Table));
        QCOMPARE(block.lineCount, 2);
        QCOMPARE(block.tableRows, QStringList({"| a | b |", "| c |  d |"}));
    }

    void pipeTableLeavesSeparatorRowsOut()
    {
        const QStringList lines = {"| A | B |", "|:--|--:|", "| 1 | 2 |", "| --- | --- |", "| 3 | 4 |", "x"};
        const BodyBlock block = blockAt(lines, 0);
        // lineCount counts the source lines, separators included, so it is 5 while tableRows holds
        // 3. The separators are dropped wherever they stand, not just below the header.
        QCOMPARE(block.lineCount, 5);
        QCOMPARE(block.tableRows, QStringList({"| A | B |", "| 1 | 2 |", "| 3 | 4 |"}));
    }

    void rejoinTaskMetadataLines_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("expected");
        QTest::newRow("joined") << "- [ ] Pay rent\n@p(high) @due(2025-03-01)"
                                << "- [ ] Pay rent @p(high) @due(2025-03-01)";
        // The metadata line is trimmed at both ends and put behind the task with a single space.
        QTest::newRow("trimmed and joined") << "- [x] a\n  @due(2025-01-01)  "
                                            << "- [x] a @due(2025-01-01)";
        // One line is joined for each task. The second metadata line stays, since the line above
        // it is by then used up.
        QTest::newRow("only the upper of two") << "- [ ] a\n@p(high)\n@due(2025-01-01)"
                                               << "- [ ] a @p(high)\n@due(2025-01-01)";
        QTest::newRow("not below a task") << "text\n@p(high)"
                                          << "text\n@p(high)";
        // A single word beside the markers makes the line ordinary text, which must not be pulled
        // into the task's title.
        QTest::newRow("not only markers") << "- [ ] a\n@p(high) soon"
                                          << "- [ ] a\n@p(high) soon";
        QTest::newRow("single line") << "@p(high)"
                                     << "@p(high)";
        // The task line may be indented here, and its indentation is kept.
        QTest::newRow("indented task line") << "  - [ ] a\n@p(low)"
                                            << "  - [ ] a @p(low)";
    }
    void rejoinTaskMetadataLines()
    {
        QFETCH(QString, body);
        QFETCH(QString, expected);
        QCOMPARE(NoteBodyFormat::rejoinTaskMetadataLines(body), expected);
    }

    void taskMetadata_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("priority");
        QTest::addColumn<std::optional<QString>>("dueDate");
        QTest::newRow("both") << "Pay rent @p(high) @due(2025-03-01)"
                              << "Pay rent"
                              << "high" << std::optional<QString>("2025-03-01");
        QTest::newRow("date first") << "Done @due(2025-03-01) @p(low)"
                                    << "Done"
                                    << "low" << std::optional<QString>("2025-03-01");
        // A marker that does not match exactly is not dropped but stays in the title, so nothing
        // the user typed gets lost; the priority falls back to "none".
        QTest::newRow("priority is case-sensitive") << "Call @p(High)"
                                                    << "Call @p(High)"
                                                    << "none" << std::optional<QString>();
        QTest::newRow("date needs two digits") << "Call @due(2025-3-1)"
                                               << "Call @due(2025-3-1)"
                                               << "none" << std::optional<QString>();
        QTest::newRow("no title") << "@p(high)"
                                  << ""
                                  << "high" << std::optional<QString>();
        // The first marker of each kind sets the value and is cut out; later ones stay as title
        // text. The spaces on both sides of a cut remain, which explains the double spaces in the
        // expected title.
        QTest::newRow("first marker of each kind") << "a @p(low) b @p(high) @due(2025-01-01) @due(2025-02-02)"
                                                   << "a  b @p(high)  @due(2025-02-02)"
                                                   << "low" << std::optional<QString>("2025-01-01");
        // The date is handed on in the digits it was written in, not converted.
        QTest::newRow("date in other digits") << QString::fromUtf8("x @due(٢٠٢٥-٠١-٠٢)") << "x"
                                              << "none" << std::optional<QString>(QString::fromUtf8("٢٠٢٥-٠١-٠٢"));
        QTest::newRow("marker in a code span is title text") << "a `@p(high)` @p(low)"
                                                             << "a `@p(high)`"
                                                             << "low" << std::optional<QString>();
        // The link "[t](@p(high)" ends at the first closing parenthesis, so the marker in it
        // belongs to the link target and is left alone. The next marker stands outside and sets
        // the priority.
        QTest::newRow("marker in a link found after code") << "[?](`x`[t](@p(high)@p(low)"
                                                           << "[?](`x`[t](@p(high)"
                                                           << "low" << std::optional<QString>();
        // Escaped brackets make no link: a date after "\[t\](" is the task's, as after a link whose text holds
        // an escaped bracket.
        QTest::newRow("marker after escaped brackets") << "a [2 \\](5](https://e.org/o) dec\\[t\\]( @due(2026-05-15)"
                                                       << "a [2 \\](5](https://e.org/o) dec\\[t\\]("
                                                       << "none" << std::optional<QString>("2026-05-15");
        // The escaped parenthesis does not end the link, so its target runs on past the marker,
        // which therefore stays in the title.
        QTest::newRow("marker after an escaped parenthesis") << "[a](x \\) b @p(high))"
                                                             << "[a](x \\) b @p(high))"
                                                             << "none" << std::optional<QString>();
        // The marker is removed although its value is the same as having no marker.
        QTest::newRow("none priority") << "x @p(none)"
                                       << "x"
                                       << "none" << std::optional<QString>();
    }
    void taskMetadata()
    {
        QFETCH(QString, text);
        QFETCH(QString, title);
        QFETCH(QString, priority);
        QFETCH(std::optional<QString>, dueDate);
        const TaskLineMetadata task = TaskLineMetadata::parse(text);
        QCOMPARE(task.title, title);
        QCOMPARE(task.priority, priority);
        QCOMPARE(task.dueDate, dueDate);
    }

    void taskMetadataTrimSets()
    {
        // A newline is not in this set, so it stops the trimming at the front and protects the
        // space behind it, while the tab and the space at the end go. The wider set removes all of
        // them.
        QCOMPARE(TaskLineMetadata::parse("\n Buy\t ", TrimSet::SpacesAndTabs).title, QStringLiteral("\n Buy"));
        QCOMPARE(TaskLineMetadata::parse("\n Buy\t ", TrimSet::WhitespaceAndNewlines).title, QStringLiteral("Buy"));
    }

    void taskLine_data()
    {
        QTest::addColumn<bool>("checked");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("priority");
        QTest::addColumn<std::optional<QString>>("dueDate");
        QTest::addColumn<QString>("line");
        QTest::newRow("plain") << false << "Buy milk"
                               << "none" << std::optional<QString>() << "- [ ] Buy milk";
        QTest::newRow("priority before date")
            << true << "Done"
            << "low" << std::optional<QString>("2025-03-01") << "- [x] Done @p(low) @due(2025-03-01)";
        // The prefix ends in a space and the marker brings its own, so an empty title leaves two
        // spaces. Read back, the title is empty again.
        QTest::newRow("no title") << false << ""
                                  << "high" << std::optional<QString>() << "- [ ]  @p(high)";
        // Both "none" as priority and "__none__" as date mean that there is nothing to write, so
        // neither leaves a marker in the line.
        QTest::newRow("none date") << false << "x"
                                   << "none" << std::optional<QString>("__none__") << "- [ ] x";
    }
    void taskLine()
    {
        QFETCH(bool, checked);
        QFETCH(QString, title);
        QFETCH(QString, priority);
        QFETCH(std::optional<QString>, dueDate);
        QFETCH(QString, line);
        QCOMPARE(NoteBodyFormat::taskLine(checked, title, priority, dueDate), line);
    }

    void separatorRows_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("separator");
        QTest::newRow("dashes") << "| --- | --- |" << true;
        QTest::newRow("alignment") << "|:--|--:|" << true;
        QTest::newRow("indented") << "  |---|  " << true;
        // Colons alone do not make a separator; at least one dash is needed. Spaces may stand
        // inside the row, a tab may not, and the row must end in a pipe.
        QTest::newRow("no dash") << "| : |" << false;
        QTest::newRow("text inside") << "| -a- |" << false;
        QTest::newRow("tab inside") << "|-\t-|" << false;
        QTest::newRow("not closed") << "| --- " << false;
    }
    void separatorRows()
    {
        QFETCH(QString, line);
        QFETCH(bool, separator);
        QCOMPARE(NoteBodyFormat::isTableSeparatorRow(line), separator);
    }

    void tableCells_data()
    {
        QTest::addColumn<QString>("row");
        QTest::addColumn<QStringList>("cells");
        QTest::newRow("two") << "| A | B |" << QStringList{"A", "B"};
        QTest::newRow("empty last cell") << "| Name | |" << QStringList{"Name", ""};
        QTest::newRow("one") << "|x|" << QStringList{"x"};
        QTest::newRow("inner empty") << "| a || b |" << QStringList{"a", "", "b"};
        // Without a closing pipe the text after the last one is still a cell, so a half-typed row
        // loses nothing.
        QTest::newRow("trailing text") << "| a | b" << QStringList{"a", "b"};
        QTest::newRow("tabs trimmed") << "|\ta\t|" << QStringList{"a"};
        QTest::newRow("escaped pipe") << "| a \\| b | c |" << QStringList{"a | b", "c"};
        QTest::newRow("two escaped pipes in a cell") << "|a\\|b\\|c|d|" << QStringList{"a|b|c", "d"};
        // The row holds two backslashes and a pipe: the second backslash escapes the pipe, the
        // first stays as text. That leaves one cell, not two.
        QTest::newRow("backslash before an escaped pipe") << "| \\\\| x |" << QStringList{"\\| x"};
        // An escaped pipe does not open the row. Cells begin after the first real pipe, so the
        // text before it is dropped.
        QTest::newRow("escaped pipe before the first") << "\\|a|b|" << QStringList{"b"};
        QTest::newRow("escaped pipe ending the row") << "| a \\|" << QStringList{"a |"};
        // The backslash before the dashes is the one tableRow() writes to keep such a row from
        // reading as a separator, and it is taken off again here.
        QTest::newRow("escaped dashes") << "| \\--- | \\--- |" << QStringList{"---", "---"};
    }
    void tableCells()
    {
        QFETCH(QString, row);
        QFETCH(QStringList, cells);
        QCOMPARE(NoteBodyFormat::tableCells(row), cells);
    }

    void pipeRowsCountCharactersNotUnits()
    {
        // The emoji takes two UTF-16 units but is one character. The counts below go by what a
        // reader sees: a letter with a combining accent is one, and so is an emoji with its skin
        // tone, which takes four units.
        QVERIFY(isPipeRow(QString::fromUtf8("|👍|")));
        QVERIFY(!isPipeRow(QStringLiteral("||")));
        QCOMPARE(characterCount(QString::fromUtf8("e\u0301x")), 2);
        QCOMPARE(characterCount(QString::fromUtf8("👍🏽")), 1);
    }

    void markers()
    {
        // The id ends at the first pipe; later pipes belong to the title. A title must not be
        // empty, as the last check of this group shows.
        const auto video = findVideoMarker(u"See {{youtube:abc_1-2|Demo | Part 2}} later");
        QVERIFY(video);
        QCOMPARE(video->marker, QStringLiteral("{{youtube:abc_1-2|Demo | Part 2}}"));
        QCOMPARE(video->videoId, QStringLiteral("abc_1-2"));
        QCOMPARE(video->title, QStringLiteral("Demo | Part 2"));
        QVERIFY(!findVideoMarker(u"{{youtube:abc|}}"));

        // The marker is given back as it is spelled in the text, so it can be found there again,
        // while the parsed id equals the upper-case one.
        const auto image = findImageMarker(QString("x{{img:" + imageId.toLower() + "}}y"));
        QVERIFY(image);
        QCOMPARE(image->marker, "{{img:" + imageId.toLower() + "}}");
        QCOMPARE(image->id, QUuid::fromString(imageId));
        QVERIFY(!findImageMarker(u"{{img:1234}} later"));
        // Written ids are upper case and without the braces that QUuid::toString() adds by
        // default, whatever case the id was read from.
        QCOMPARE(NoteBodyFormat::imageMarker(QUuid::fromString(imageId.toLower())), "{{img:" + imageId + "}}");
        QCOMPARE(NoteBodyFormat::attachmentMarker(QUuid::fromString(imageId)), "{{attachment:" + imageId + "}}");
        QCOMPARE(NoteBodyFormat::videoMarker("abc", "T"), QStringLiteral("{{youtube:abc|T}}"));
    }

    void strictUuids()
    {
        QVERIFY(parseStrictUuid(imageId));
        QVERIFY(parseStrictUuid(imageId.toLower()));
        // QUuid::fromString() would accept the braces; the strict form takes the 36 bare
        // characters only.
        QVERIFY(!parseStrictUuid("{" + imageId + "}"));
        QVERIFY(!parseStrictUuid(imageId.left(35)));
        // Replaces the first hyphen, at index 8, so the length stays right and only the layout is
        // broken.
        QVERIFY(!parseStrictUuid(QString(imageId).replace(8, 1, "x")));
        // The all-zero id is well formed and must be accepted, so success is told by whether there
        // is a result, not by isNull() on it.
        QVERIFY(parseStrictUuid(u"00000000-0000-0000-0000-000000000000"));
    }

    void normalFormConstructs()
    {
        QCOMPARE(tableRow({"a", "", "c"}), QStringLiteral("| a |  | c |"));
        // Pipes inside a cell get a backslash, the form tableCells() reads back, so text holding
        // pipes does not split into more cells.
        QCOMPARE(tableRow({"a|b|", "|"}), QStringLiteral("| a\\|b\\| | \\| |"));
        // A row of dashes would read as a separator row: its cells are escaped.
        QCOMPARE(tableRow({"---", "", ":-:"}), QStringLiteral("| \\--- |  | \\:-: |"));
        QCOMPARE(tableSeparator(2), QStringLiteral("| --- | --- |"));
        QCOMPARE(tableSeparator(1), QStringLiteral("| --- |"));
    }
};

// Runs the tests with a QCoreApplication, without a GUI, as the format functions work on text
// alone. The .moc include after it is needed because a class with Q_OBJECT is defined in a source
// file.
QTEST_GUILESS_MAIN(TestNoteBodyFormat)
#include "tst_notebodyformat.moc"
