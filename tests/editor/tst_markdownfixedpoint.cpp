/*
 * Sends Markdown bodies from three sources (random ones, documents shaped like real ones, and the
 * files of a fuzz corpus) through BodyFixedPoint::failure, which gives an empty string for a body
 * that passes. The random bodies are put together from the top down, from blocks to inline pieces
 * to single words, and each choice is drawn from one seeded generator. A further test pins the
 * writer's exact output by digest, since an output can be stable and still differ from what was
 * written before. The tests with a _data function get one row per document or file, so a failure
 * names its input.
 */
#include "BodyFixedPoint.h"
#include "EditorTestSupport.h"
#include "RealWorldMarkdown.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Random bodies made of every construct of the body format, with the pieces
// that used to change on every save: code spans holding marks, fences with
// tabs, links in headings, tasks and quotes, nested emphasis, tables with
// escaped pipes, private-use and object characters.
class BodyMaker
{
public:
    explicit BodyMaker(quint32 seed) : m_random(seed) {}

    // Joins one to eight blocks with single newlines and no blank line of its own between them, so
    // that neighbours touch: a task can follow a fence that was never closed, or a paragraph the
    // last row of a table. A block may itself be several lines or an empty one.
    QString body()
    {
        QStringList lines;
        const int count = 1 + pick(8);
        for (int i = 0; i < count; ++i)
            lines.append(block());
        return lines.join(u'\n');
    }

private:
    // Gives a number from 0 to n - 1, so n must be above zero. Each draw moves the generator on,
    // so a pick added, removed or reordered in any of the methods here changes the bodies made
    // after it.
    int pick(int n) { return int(m_random.bounded(n)); }
    // The result is a reference into the list, which must not be empty and must outlive the use;
    // the callers pass static lists and copy the string out.
    template<typename T> const T &oneOf(const QList<T> &list) { return list[pick(int(list.size()))]; }

    QString word()
    {
        static const QStringList words = {"tea", "note", "plan", "Ana", "x1", "deck", "ops", "año", "z"};
        return oneOf(words);
    }

    QString special()
    {
        // Besides the marks of the format, this holds characters that QTextDocument uses for
        // itself: U+2029 separates paragraphs and the object replacement character stands for an
        // inline object. In a body they are plain text and must not be taken for either.
        static const QStringList specials = {"*",
                                             "**",
                                             "`",
                                             "~~",
                                             "[",
                                             "]",
                                             "(",
                                             ")",
                                             "|",
                                             "\\|",
                                             "│",
                                             "\t",
                                             "\r",
                                             "@p(low)",
                                             "@due(2025-01-02)",
                                             QString(QChar(0xE00D)),
                                             QString(QChar(0xE029)),
                                             QString(QChar(0xEDD0)),
                                             QString(QChar(0xEDD1)),
                                             QString(QChar(0x2029)),
                                             QString(QChar::ObjectReplacementCharacter)};
        return oneOf(specials);
    }

    QString inlinePiece()
    {
        // Eleven of the fourteen numbers build markup or special characters; 11, 12 and 13 fall to
        // the default, so about one piece in five is a bare word.
        switch (pick(14)) {
        case 0: return "**" + word() + ' ' + word() + "**";
        case 1: return '*' + word() + '*';
        case 2: return "~~" + word() + "~~";
        case 3: return '`' + word() + special() + word() + '`';
        // The double backticks let the span hold a single one: ``tea`plan`` is one span with the
        // text tea`plan.
        case 4: return "``" + word() + '`' + word() + "``";
        case 5: return '[' + word() + "](https://e.org/" + word() + ')';
        case 6: return "[`" + word() + "`](https://e.org/c" + word() + ')';
        case 7: return "**use `" + word() + "` " + word() + "**";
        case 8: return "[![" + word() + "](i" + word() + ".svg)](l" + word() + ')';
        case 9: return special();
        // Marks on both sides of a word may or may not pair, as in **note** or [note~~, so this
        // yields both real emphasis and stray marks.
        case 10: return special() + word() + special();
        default: return word();
        }
    }

    QString inlineText()
    {
        QString text = inlinePiece();
        const int more = pick(4);
        // One draw in three leaves out the space, so pieces touch and their marks run together:
        // *tea* and *plan* become *tea**plan*, where it is no longer plain which stars belong
        // together.
        for (int i = 0; i < more; ++i)
            text += (pick(3) ? QStringLiteral(" ") : QString()) + inlinePiece();
        return text;
    }

    QString cell()
    {
        // Apart from words, a cell can be a lone dash, which resembles a separator row, an escaped
        // pipe, which must not split the cell, the │ that shown tables draw between columns, or
        // nothing at all.
        switch (pick(6)) {
        case 0: return "-";
        case 1: return word() + "\\|" + word();
        case 2: return word() + "│" + word();
        case 3: return QString();
        default: return word();
        }
    }

    QString table()
    {
        const int columns = 1 + pick(3);
        const int rows = 1 + pick(3);
        QStringList lines;
        // A third of the tables are separated by tabs. With one column there is no tab to join
        // with, so such a table comes out as bare lines of cell text.
        const bool tabs = pick(3) == 0;
        for (int r = 0; r < rows; ++r) {
            QStringList cells;
            for (int c = 0; c < columns; ++c)
                cells.append(cell());
            lines.append(tabs ? cells.join(u'\t') : "| " + cells.join(" | ") + " |");
            // Only half of the pipe tables get a separator row, always straight after the first
            // row, so tables without one are covered as well.
            if (r == 0 && !tabs && pick(2)) {
                const QString first = QStringList({"---", ":--", "--:", ":-:"})[pick(4)];
                // The first column carries the alignment mark and the others plain dashes. With
                // three columns and ":--" the row is "| :-- | --- | --- |"; with one column
                // repeated(0) adds nothing and it is "| :-- |".
                lines.append("| " + first + QString(" | ---").repeated(columns - 1) + " |");
            }
        }
        return lines.join(u'\n');
    }

    QString fence()
    {
        QStringList lines = {"```" + (pick(2) ? QStringLiteral("sh") : QString())};
        const int count = pick(4);
        for (int i = 0; i < count; ++i) {
            // Lines that would be a task, a table, a picture, bold text or a priority outside the
            // fence. Inside it they are code and have to come back as they are, the tab included.
            static const QStringList raw = {"a\tb",
                                            "- [ ] x",
                                            "| a | b |",
                                            "<!-- TRANSCRIPTIONS -->",
                                            "{{img:6F9619FF-8B86-D011-B42D-00C04FC964FF}}",
                                            "a │ b",
                                            "**x**",
                                            "@p(high)"};
            lines.append(oneOf(raw));
        }
        // One fence in four stays open, so the blocks that body() puts after it follow a fence
        // without an end.
        if (pick(4))
            lines.append("```");
        return lines.join(u'\n');
    }

    QString task()
    {
        QString line = pick(2) ? QStringLiteral("- [ ] ") : QStringLiteral("- [x] ");
        line += inlineText();
        if (pick(2))
            line += " @p(" + QStringList({"high", "medium", "low"})[pick(3)] + ')';
        // The month runs from 01 to 09 and the day from 10 to 19, as in 2025-03-17, so the date is
        // a real one whatever is drawn.
        if (pick(2))
            line += " @due(2025-0" + QString::number(1 + pick(9)) + "-1" + QString::number(pick(10)) + ')';
        // May put a second priority on the line, after the due date too, as in "@p(low)
        // @due(2025-03-17) @p(high)": the tags then repeat and stand out of their usual order.
        if (pick(3) == 0)
            line += " @p(high)";
        return line;
    }

    QString block()
    {
        // Sixteen equal chances: tasks hold two of them and plain inline text the last four, 12 to
        // 15.
        switch (pick(16)) {
        case 0: return QString(1 + pick(3), u'#') + ' ' + inlineText();
        case 1:
        case 2: return task();
        case 3: return "- " + inlineText();
        case 4: return QString::number(1 + pick(20)) + ". " + inlineText();
        case 5: return "> " + inlineText();
        case 6: return pick(2) ? QStringLiteral("---") : QStringLiteral("***");
        case 7: return table();
        case 8: return fence();
        // This line and the next kind look like what the editor shows, not what a body normally
        // holds: │ is the line between the columns of a shown table and • the bullet of a shown
        // list item. Typed in a body they are text to keep.
        case 9: return word() + " │ " + word();
        case 10: return "• " + inlineText();
        case 11: return QString();
        default: return inlineText();
        }
    }

    QRandomGenerator m_random;
};

} // namespace

// For every body, the body the editor first writes back is written back
// unchanged and keeps every word and link address.
class TestMarkdownFixedPoint : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs before the tests, so that whatever they look up under the home folder is found in the
    // temporary one.
    void initTestCase() { EditorTestSupport::useHome(m_home); }

    void generatedBodiesReachAFixedPoint()
    {
        // The seed is fixed, so a build makes the same 3000 bodies on each run and the number in a
        // failure message leads back to the same body.
        BodyMaker maker(20261212);
        for (int i = 0; i < 3000; ++i) {
            const QString body = maker.body();
            const QString failure = BodyFixedPoint::failure(body);
            // QFAIL leaves the function, so the first body that fails ends the run. The
            // two-argument arg() fills in the body and the failure in one pass, which keeps a % in
            // the one from being read as a place for the other.
            if (!failure.isEmpty())
                QFAIL(qPrintable(QStringLiteral("body %1 (%2): %3").arg(i).arg(body, failure)));
        }
    }

    // READMEs, changelogs with nested lists and links, API pages with code and
    // tables: the documents the writer's speed is measured on.
    void realWorldShapedDocumentsReachAFixedPoint_data()
    {
        QTest::addColumn<QString>("body");
        for (const RealWorldMarkdown::Document &document : RealWorldMarkdown::documents())
            QTest::newRow(qPrintable(document.name)) << document.text;
    }
    void realWorldShapedDocumentsReachAFixedPoint()
    {
        QFETCH(QString, body);
        const QString failure = BodyFixedPoint::failure(body);
        QVERIFY2(failure.isEmpty(), qPrintable(failure.left(2000)));
    }

    // The writer writes these documents byte for byte as it always has: the
    // SHA-256 of what it first writes back for each. A change that is meant
    // to change the output updates the digest; the output is then left in the
    // temporary folder, to compare with what the writer wrote before.
    void realWorldShapedDocumentsAreWrittenAsBefore_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("digest");
        // The digests are lower-case hex, because they are compared as bytes with the result of
        // toHex(), which writes lower case.
        const QList<std::pair<const char *, const char *>> digests = {
            {"readme-small", "3a1e2a4832df41046e99a0fc8a56142cbac8270a0e00505dd8fcfe5eb77459fc"},
            {"readme", "885a8c9b7c5ecfda1193fc3a509436bd4a6c6193fedbc42f121712103cbbb580"},
            {"readme-large", "4c8d1af5227ceb6782bd43b31e0716ae8478e6e24cfcab9a58eea515db124965"},
            {"changelog", "97940c87f24821d1caa6222c840f06ae0aa3f8110c8f0e8b4643a5cc6f3e3723"},
            {"changelog-long", "cda1a21fa86da269d1051ebb174b7c8b14cb155b3c1e8b21ec13f978f1162ecf"},
            {"changelog-huge", "78d14fc0d19700aab1e0c7ac22b475ffd087623a2c2f65e08c03cf8932a39fd4"},
            {"changelog-release-tool", "950c1a8fe8bea3250065d496cad15f946512b2dc155fae3fbde80376167e0e09"},
            {"changelog-release-tool-long", "e7340ab57db82025e5a2c9876ffb5f724f8ef20aa7ef9aa24955ffb13946e424"},
            {"api-page", "62aefb7e800ae59fef109e7bd9c7caeb4b2ee22b1be2a4fa4465cb48fb301f16"},
            {"api-http", "01e2cef7e65a1a52774d62b31d1b778855a49762bfd5c9c530bbef9b4055f6a5"},
            {"api-stream-long", "8692f9a1d818a9b05675367a90d1cfc2dc00fe014fa2100e2ce3e0ae1f8a2b43"},
            {"api-reference", "42f2e71e6425ce3a30ce41450bef876793c73d3ef0028fb7493dd1a6779df855"},
            {"api-reference-long", "5e2ed5c4c110db57f05693d59aede88b0c65a3edd361b242a5fc5f032cecf552"},
            {"release-notes", "cd4ba4d673874c1fda0c8ba6d69a76e65de89582bfd167d2073709f64f8e9162"},
            {"release-notes-long", "fa15830f29f98425c84b4353ad34fcaf560c5501e89c89e4359fb854b5c3e93f"},
            {"manual", "f29d4eeb4e17898aae0f0e16758dad398247e6c6f83cfc226d489cee70392c91"},
            {"manual-long", "accfb00627eb475b4af6959c0a8a102d4002e1a4e07b0b4ec07f9aba3c14a582"},
            {"awesome-list", "fad1a460a7375357f3064c8c7780e617834521c031c0e271c82881a7c8c944c3"},
            {"image-page", "b8b464e318d2a9c6edd3998730e8bc3bd4f6777d9961d7c08e006f65d8ea3672"},
            {"wide-tables", "ac654f1c64e248531e3bec1a2c0adb59e04749332acb44c70fffc102043165fd"},
            {"html-readme", "793dac12e76f86dd796ebb08157acd700c97c5c6130b49bf2b5e720a7eff203d"},
            {"code-listing", "657dc9d0bd8ade550f51c8dd78aaa0949dd2bde6a1f288b4eca52bb7897a9f29"},
            {"meeting-notes", "7dc74c644d1dbfae2c2b7dbdd3523d04dd51184981e9e2b1d79d63790a108cf7"},
        };
        // A document added without a digest fails here, and a digest whose document is gone or
        // renamed fails at the lookup by name below.
        QCOMPARE(digests.size(), RealWorldMarkdown::documents().size());
        for (const auto &[name, digest] : digests)
            QTest::newRow(name) << QString::fromLatin1(name) << QByteArray(digest);
    }
    void realWorldShapedDocumentsAreWrittenAsBefore()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, digest);
        // Bound once, so that both ends of the search and the iterator it returns belong to the
        // same list.
        const QList<RealWorldMarkdown::Document> &documents = RealWorldMarkdown::documents();
        const auto document = std::find_if(documents.cbegin(), documents.cend(),
                                           [&](const RealWorldMarkdown::Document &each) { return each.name == name; });
        QVERIFY(document != documents.cend());
        // The digest is taken over the UTF-8 bytes, so a change in white space or line ends counts
        // as much as one in the words.
        const QByteArray written = NotesMarkdownWriter::normalForm(document->text).toUtf8();
        const QByteArray writtenDigest = QCryptographicHash::hash(written, QCryptographicHash::Sha256).toHex();
        if (writtenDigest != digest) {
            // Written to the system's temporary folder and not to m_home, which is deleted when
            // the test object goes; the file has to outlast the run to be compared. A later
            // failure for the same name overwrites it.
            QFile output(QDir::temp().filePath("quillet-written-" + name + ".md"));
            if (output.open(QIODevice::WriteOnly))
                output.write(written);
            QFAIL(qPrintable(QStringLiteral("written with digest %1, left in %2")
                                 .arg(QString::fromLatin1(writtenDigest), output.fileName())));
        }
    }

    void fuzzCorpusReachesAFixedPoint_data()
    {
        QTest::addColumn<QString>("file");
        const QDir corpus(QStringLiteral(QUILLET_FUZZ_CORPUS));
        // Sorted by name, so the rows come in the same order whatever order the file system lists
        // them in.
        for (const QString &file : corpus.entryList(QDir::Files, QDir::Name))
            QTest::newRow(qPrintable(file)) << corpus.filePath(file);
    }
    void fuzzCorpusReachesAFixedPoint()
    {
        QFETCH(QString, file);
        QFile input(file);
        QVERIFY(input.open(QIODevice::ReadOnly));
        // fromUtf8() puts replacement characters where bytes are not valid UTF-8, so a corpus file
        // of arbitrary bytes still gives a body to test.
        const QString failure = BodyFixedPoint::failure(QString::fromUtf8(input.readAll()));
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }

private:
    QTemporaryDir m_home;
};

// The class is declared in a .cpp file, so its moc output has to be included below for Q_OBJECT
// and the test slots to work.
QTEST_MAIN(TestMarkdownFixedPoint)
#include "tst_markdownfixedpoint.moc"
