#include "TestStore.h"
#include "app/SearchTracker.h"
#include "model/Note.h"

#include <QTest>

class TestSearchTracker : public QObject
{
    Q_OBJECT

private:
    struct Report
    {
        int queryLength;
        int resultsCount;
        bool operator==(const Report &) const = default;
    };

    void addNote(const QString &title, const QString &content)
    {
        m_store->context()->insert(new Note(title, content, std::nullopt));
    }
    std::unique_ptr<SearchTracker> makeTracker()
    {
        auto tracker = std::make_unique<SearchTracker>(m_store->context());
        tracker->setSettleDelay(0);
        tracker->setReporter([this](int length, int count) { m_reports.append({length, count}); });
        return tracker;
    }
    // Waits until every check the tracker scheduled has run.
    static bool settled(const SearchTracker &tracker)
    {
        return TestWaits::until([&tracker] { return tracker.pendingChecks() == 0; });
    }

private Q_SLOTS:
    void init()
    {
        m_store = std::make_unique<TestStore>();
        m_reports.clear();
        addNote(QStringLiteral("Budget 2025"), QStringLiteral("numbers"));
        addNote(QStringLiteral("Groceries"), QStringLiteral("buy budget apples"));
        addNote(QStringLiteral("Budget review"), QStringLiteral("the budget again"));
        addNote(QStringLiteral("Holiday 🏖️"), QStringLiteral("beach"));
        addNote(QStringLiteral("Other"), QStringLiteral("nothing"));
    }
    void cleanup() { m_store.reset(); }

    void countsNotesMatchingInTitleOrContentOnce_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<int>("count");
        QTest::newRow("title and content, any case") << "BUDGET" << 3;
        QTest::newRow("content only") << "apples" << 1;
        QTest::newRow("nowhere") << "zebra" << 0;
        QTest::newRow("emoji") << "🏖️" << 1;
    }
    void countsNotesMatchingInTitleOrContentOnce()
    {
        QFETCH(QString, query);
        QFETCH(int, count);
        QCOMPARE(makeTracker()->countMatchingNotes(query), count);
    }

    void aSettledTextIsReportedOnceWithItsLengthInCharacters()
    {
        auto tracker = makeTracker();
        tracker->setSearchText(QStringLiteral("b"));
        tracker->setSearchText(QStringLiteral("bu"));
        tracker->setSearchText(QStringLiteral("budget"));
        QVERIFY(settled(*tracker));
        QCOMPARE(m_reports, (QList<Report>{{6, 3}}));

        m_reports.clear();
        tracker->setSearchText(QStringLiteral("🏖️"));
        QVERIFY(settled(*tracker));
        QCOMPARE(m_reports, (QList<Report>{{1, 1}}));
    }

    void clearingTheFieldReportsNothing()
    {
        auto tracker = makeTracker();
        tracker->setSearchText(QStringLiteral("budget"));
        tracker->setSearchText(QString());
        QVERIFY(settled(*tracker));
        QVERIFY(m_reports.isEmpty());
    }

    void aTextChangedAndChangedBackIsReportedTwice()
    {
        auto tracker = makeTracker();
        tracker->setSearchText(QStringLiteral("budget"));
        tracker->setSearchText(QStringLiteral("budge"));
        tracker->setSearchText(QStringLiteral("budget"));
        QVERIFY(settled(*tracker));
        QCOMPARE(m_reports, (QList<Report>{{6, 3}, {6, 3}}));
    }

    void waitsASecondByDefault() { QCOMPARE(SearchTracker::kSettleDelayMs, 1000); }

private:
    std::unique_ptr<TestStore> m_store;
    QList<Report> m_reports;
};

QTEST_MAIN(TestSearchTracker)
#include "tst_searchtracker.moc"
