// A search worked out off the main thread while note text arrives: its
// answer must be the plain search's, cover exactly the texts handed over, and
// give way to a later search and to a text that changes meanwhile.

#include "notelist/BackgroundSearch.h"
#include "search/TextFolding.h"

#include <QSignalSpy>
#include <QTest>

class TestBackgroundSearch : public QObject
{
    Q_OBJECT

private:
    // The texts' owner, which keeps them while they are searched.
    std::vector<QByteArray> titles;
    std::vector<CompactText> contents;

    // Texts enough to be split between threads, a few long enough to be
    // kept compressed; every seventh holds "needle", after its plain start.
    std::vector<BackgroundSearch::Texts> texts(int count)
    {
        titles.clear();
        contents.clear();
        for (int i = 0; i < count; ++i) {
            QString content = QStringLiteral("filler words %1 ").arg(i).repeated(i % 50 == 0 ? 400 : 3);
            if (i % 7 == 0)
                content += QStringLiteral("a NEEDLE here");
            titles.push_back(TextFolding::fold(QStringLiteral("title %1").arg(i)));
            contents.push_back(CompactText::compress(TextFolding::fold(content)));
        }
        std::vector<BackgroundSearch::Texts> all;
        for (int i = 0; i < count; ++i)
            all.push_back({i * 2, QByteArrayView(titles[size_t(i)]), contents[size_t(i)].view()});
        return all;
    }

private Q_SLOTS:
    void answersWhatAPlainSearchFinds()
    {
        BackgroundSearch search;
        QSignalSpy answered(&search, &BackgroundSearch::answered);
        const std::vector<BackgroundSearch::Texts> given = texts(6000);
        search.start(SearchNeedle(QStringLiteral("needle")), given);
        QVERIFY(search.isWorkingOn("needle"));
        QTRY_COMPARE(answered.size(), 1);
        QCOMPARE(search.answeredNeedle(), QByteArray("needle"));
        for (const BackgroundSearch::Texts &t : given) {
            QVERIFY(search.covers(t.slot));
            QCOMPARE(search.holds(t.slot), (t.slot / 2) % 7 == 0);
            QVERIFY(!search.covers(t.slot + 1));
        }
    }

    void aLaterSearchTakesOver()
    {
        BackgroundSearch search;
        QSignalSpy answered(&search, &BackgroundSearch::answered);
        const std::vector<BackgroundSearch::Texts> given = texts(6000);
        search.start(SearchNeedle(QStringLiteral("needle")), given);
        search.start(SearchNeedle(QStringLiteral("title 12")), given);
        QVERIFY(!search.isWorkingOn("needle"));
        // The later search's answer comes last: whatever the earlier one told came before it.
        QTRY_COMPARE(search.answeredNeedle(), QByteArray("title 12"));
        QCOMPARE(answered.size(), 1);
        QCOMPARE(search.answeredNeedle(), QByteArray("title 12"));
        QVERIFY(search.holds(24) && search.holds(240) && !search.holds(26));
    }

    void aTextChangedMeanwhileIsNotCovered()
    {
        BackgroundSearch search;
        QSignalSpy answered(&search, &BackgroundSearch::answered);
        search.start(SearchNeedle(QStringLiteral("needle")), texts(6000));
        search.forget(14);
        QTRY_COMPARE(answered.size(), 1);
        QVERIFY(!search.covers(14));
        QVERIFY(search.covers(16));
        search.forget(16);
        QVERIFY(!search.covers(16));
    }
};

QTEST_GUILESS_MAIN(TestBackgroundSearch)
#include "tst_background_search.moc"
