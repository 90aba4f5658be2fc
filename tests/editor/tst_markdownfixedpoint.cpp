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

    QString body()
    {
        QStringList lines;
        const int count = 1 + pick(8);
        for (int i = 0; i < count; ++i)
            lines.append(block());
        return lines.join(u'\n');
    }

private:
    int pick(int n) { return int(m_random.bounded(n)); }
    template<typename T> const T &oneOf(const QList<T> &list) { return list[pick(int(list.size()))]; }

    QString word()
    {
        static const QStringList words = {"tea", "note", "plan", "Ana", "x1", "deck", "ops", "año", "z"};
        return oneOf(words);
    }

    QString special()
    {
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
        switch (pick(14)) {
        case 0: return "**" + word() + ' ' + word() + "**";
        case 1: return '*' + word() + '*';
        case 2: return "~~" + word() + "~~";
        case 3: return '`' + word() + special() + word() + '`';
        case 4: return "``" + word() + '`' + word() + "``";
        case 5: return '[' + word() + "](https://e.org/" + word() + ')';
        case 6: return "[`" + word() + "`](https://e.org/c" + word() + ')';
        case 7: return "**use `" + word() + "` " + word() + "**";
        case 8: return "[![" + word() + "](i" + word() + ".svg)](l" + word() + ')';
        case 9: return special();
        case 10: return special() + word() + special();
        default: return word();
        }
    }

    QString inlineText()
    {
        QString text = inlinePiece();
        const int more = pick(4);
        for (int i = 0; i < more; ++i)
            text += (pick(3) ? QStringLiteral(" ") : QString()) + inlinePiece();
        return text;
    }

    QString cell()
    {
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
        const bool tabs = pick(3) == 0;
        for (int r = 0; r < rows; ++r) {
            QStringList cells;
            for (int c = 0; c < columns; ++c)
                cells.append(cell());
            lines.append(tabs ? cells.join(u'\t') : "| " + cells.join(" | ") + " |");
            if (r == 0 && !tabs && pick(2)) {
                const QString first = QStringList({"---", ":--", "--:", ":-:"})[pick(4)];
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
        if (pick(2))
            line += " @due(2025-0" + QString::number(1 + pick(9)) + "-1" + QString::number(pick(10)) + ')';
        if (pick(3) == 0)
            line += " @p(high)";
        return line;
    }

    QString block()
    {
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
    void initTestCase() { EditorTestSupport::useHome(m_home); }

    void generatedBodiesReachAFixedPoint()
    {
        BodyMaker maker(20261212);
        for (int i = 0; i < 3000; ++i) {
            const QString body = maker.body();
            const QString failure = BodyFixedPoint::failure(body);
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
        const QList<std::pair<const char *, const char *>> digests = {
            {"readme-small", "73b0f03ed0b90b6453a65782d408a97179f9e99ad6f8e69ba5698450ffc5a113"},
            {"readme", "a97bbc36598b5b8d22406dfc86f4224211eaf62370a440ae8190838b36bfe3f8"},
            {"readme-large", "fa89fb6df0519c85daf14bc44899c12695e6735e5ab3f24e3bcb4e31c6db01a7"},
            {"changelog", "94e7355b49e9236bbe502b63ea068bb75aad4b8ce99898d9f6246ad23a50a612"},
            {"changelog-long", "d417294ce1008b2468f7612e963e2850d937a71b116925e88f7b50f07349f530"},
            {"changelog-huge", "340287e44f7ea3b94bb033a54162cd67fed59826d98b8aa28850caae1fc6beef"},
            {"changelog-release-tool", "f13c201b5b846d8b8fad38e3f80dd56588ed608ae5e69f64be96344e2026bd86"},
            {"changelog-release-tool-long", "88585a7193210f07afb4d3b81dfcb76b23145c03288852cdffb57edaed4751ed"},
            {"api-page", "063e132d1a76805b036af0a375485751c67c6b42791cd7ef0d268cf798041148"},
            {"api-http", "eb28fb4ff5519a334922b4eb7ee50dc8befc183ac29cc37ac2a29b85f2583071"},
            {"api-stream-long", "d4763976f650d02ab8d5f8dfc6fbc844c0bf305d4ae89c68f52e8bc5d34285e3"},
            {"manual", "734b1e45369a3edf480c244ae6a75fe0035573cc09bf098f0b9f3d25dbf82f01"},
            {"manual-long", "702e5f26c1c4416e98078f418598d5980cecf1a582125ce28f4ee75d7f6eb600"},
            {"awesome-list", "42598aa01189b5ce2f60cc6a13d72de9b9a1de06efc218527a48c6f7465dec71"},
            {"image-page", "750a8539aae9ab526aa1a20dd1c492db6b14c19c34d802fb31649ceba936d23a"},
            {"wide-tables", "a11a90a86136fa296890087ed6159bc27cb42069c4b63fd8fc2b21d1c4b8d263"},
            {"html-readme", "ed9ce28beefdc3c38a9c6a04af93cd884bef1f5f8fae6e386fad258593b03856"},
            {"code-listing", "698877b7cf2ee53b5fb4bbc943dad36e0ce4bddaab9bbab8caf860384789a4e4"},
            {"meeting-notes", "cedcaea57bc5518744147af6e48563501843a6ec1220ee752d0988c88cbe58b5"},
        };
        QCOMPARE(digests.size(), RealWorldMarkdown::documents().size());
        for (const auto &[name, digest] : digests)
            QTest::newRow(name) << QString::fromLatin1(name) << QByteArray(digest);
    }
    void realWorldShapedDocumentsAreWrittenAsBefore()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, digest);
        const QList<RealWorldMarkdown::Document> &documents = RealWorldMarkdown::documents();
        const auto document = std::find_if(documents.cbegin(), documents.cend(),
                                           [&](const RealWorldMarkdown::Document &each) { return each.name == name; });
        QVERIFY(document != documents.cend());
        const QByteArray written = NotesMarkdownWriter::normalForm(document->text).toUtf8();
        const QByteArray writtenDigest = QCryptographicHash::hash(written, QCryptographicHash::Sha256).toHex();
        if (writtenDigest != digest) {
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
        for (const QString &file : corpus.entryList(QDir::Files, QDir::Name))
            QTest::newRow(qPrintable(file)) << corpus.filePath(file);
    }
    void fuzzCorpusReachesAFixedPoint()
    {
        QFETCH(QString, file);
        QFile input(file);
        QVERIFY(input.open(QIODevice::ReadOnly));
        const QString failure = BodyFixedPoint::failure(QString::fromUtf8(input.readAll()));
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }

private:
    QTemporaryDir m_home;
};

QTEST_MAIN(TestMarkdownFixedPoint)
#include "tst_markdownfixedpoint.moc"
