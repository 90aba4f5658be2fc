#include "BodyFixedPoint.h"
#include "EditorTestSupport.h"
#include "RealWorldMarkdown.h"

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
