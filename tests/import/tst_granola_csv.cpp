#include "import/GranolaCsv.h"
#include "import/StrictUtf8.h"
#include "platform/locale/Translations.h"

#include <QFile>
#include <QTest>
#include <QTimeZone>

using Notes = QList<GranolaCsvNote>;

namespace {

QString dataFile(const char *name)
{
    return QStringLiteral(QUILLET_IMPORT_TEST_DATA "/") + QLatin1String(name);
}

Date utc(int day, int hour, int minute)
{
    return Date::fromDateTime(QDateTime(QDate(2024, 3, day), QTime(hour, minute), QTimeZone::utc()));
}

GranolaCsvNote note(const QString &title, const QString &summary, const QString &transcript = {},
                    std::optional<Date> date = std::nullopt)
{
    return {title, summary, transcript, date};
}

} // namespace

class TestGranolaCsv : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        qputenv("TZ", "UTC");
        tzset();
        QVERIFY(Translations::install(QLocale(QStringLiteral("en_US"))));
    }

    void readsExports_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QStringList>("header"); // the first row as split
        QTest::addColumn<Notes>("notes");
        QTest::addColumn<QString>("error");

        const QStringList standard{"Title", "Summary", "Transcript", "Date"};
        QTest::newRow("quoted commas, line breaks and doubled quotes")
            << dataFile("quoted.csv") << standard
            << Notes{note("Plan, v2", "Line one\nLine two", "He said \"hi\" twice", utc(5, 14, 30))} << QString();
        const Notes alphaBeta{note("Alpha", "one\r\ntwo"), note("Beta", "three")};
        QTest::newRow("CRLF, blank lines before the header and at the end")
            << dataFile("crlf.csv") << QStringList{"Title", "Summary"} << alphaBeta << QString();
        QTest::newRow("LF reads the same")
            << dataFile("lf.csv") << QStringList{"Title", "Summary"} << alphaBeta << QString();
        QTest::newRow("exact names win over earlier partial ones")
            << dataFile("exact.csv") << QStringList{"Meeting Notes", "Note Title", "Title", "Summary", "Created At"}
            << Notes{note("Kickoff", "Agreed", {}, utc(5, 14, 30))} << QString();
        QTest::newRow("fallbacks: one column as title and summary, local date")
            << dataFile("fallback.csv") << QStringList{"Note Title", "Meeting Notes", "Created At"}
            << Notes{note("Standup", "Standup", {}, utc(5, 14, 30))} << QString();
        QTest::newRow("short rows get defaults; no title and no summary is dropped")
            << dataFile("short.csv") << standard
            << Notes{note("Only title", {}), note("Untitled", "Has summary"), note("Full", "Body", "Said things")}
            << QString();
        QTest::newRow("a leading BOM is dropped")
            << dataFile("bom.csv") << QStringList{"Title", "Summary"} << Notes{note("Alpha", "one")} << QString();
        QTest::newRow("an unclosed quote swallows the rest")
            << dataFile("unclosed.csv") << QStringList{"Title", "Summary"} << Notes{note("Alpha", "open\nBeta,two\n")}
            << QString();
        QTest::newRow("date forms") << dataFile("dates.csv") << QStringList{"Title", "Date"}
                                    << Notes{note("Zulu", {}, {}, utc(5, 14, 30)),
                                             note("Offset", {}, {}, utc(5, 14, 30)),
                                             note("Local", {}, {}, utc(5, 14, 30)), note("Slashes", {}),
                                             note("Fraction", {})}
                                    << QString();
        QTest::newRow("only a header") << dataFile("header-only.csv") << QStringList{"Title", "Summary", "Transcript"}
                                       << Notes{} << QString();
        QTest::newRow("Latin-1 bytes are a reading error")
            << dataFile("latin1.csv") << QStringList() << Notes{} << QStringLiteral("The file is not UTF-8 text.");
        QTest::newRow("a missing file") << dataFile("missing.csv") << QStringList() << Notes{}
                                        << QStringLiteral("The file could not be read: ");
    }

    void readsExports()
    {
        QFETCH(QString, file);
        QFETCH(QStringList, header);
        QFETCH(Notes, notes);
        QFETCH(QString, error);

        const GranolaCsv::Result result = GranolaCsv::readFile(file);
        if (!error.isEmpty()) {
            QVERIFY2(result.error.startsWith(error), qPrintable(result.error));
            QVERIFY(result.notes.isEmpty());
            return;
        }
        QCOMPARE(result.error, QString());
        QCOMPARE(result.notes.size(), notes.size());
        for (qsizetype i = 0; i < notes.size(); ++i) {
            QCOMPARE(result.notes[i].title, notes[i].title);
            QCOMPARE(result.notes[i].summary, notes[i].summary);
            QCOMPARE(result.notes[i].transcript, notes[i].transcript);
            QCOMPARE(result.notes[i].date.has_value(), notes[i].date.has_value());
            if (notes[i].date)
                QCOMPARE(result.notes[i].date->timeIntervalSince1970(), notes[i].date->timeIntervalSince1970());
        }
        QFile bytes(file);
        QVERIFY(bytes.open(QIODevice::ReadOnly));
        const QList<QStringList> rows = GranolaCsv::parseRows(*StrictUtf8::decode(bytes.readAll()));
        QCOMPARE(rows.constFirst(), header);
    }

    void refusesAFileOverTheCapBeforeReadingIt()
    {
        QTemporaryDir dir;
        QFile big(dir.filePath(QStringLiteral("big.csv")));
        QVERIFY(big.open(QIODevice::WriteOnly));
        QVERIFY(big.resize(GranolaCsv::kMaxFileBytes + 1)); // sparse: nothing is written
        big.close();
        QCOMPARE(GranolaCsv::readFile(big.fileName()).error,
                 QStringLiteral("The file is larger than 256 MB and was not read."));
    }
};

QTEST_GUILESS_MAIN(TestGranolaCsv)
#include "tst_granola_csv.moc"
