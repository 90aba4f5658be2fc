#include "FutureSettled.h"
#include "platform/FutureResult.h"

#include <QPromise>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QtConcurrent>

// Results are always taken from the event loop: a receiver may drop or replace the future it continues,
// also when that future had already finished before it was handed over.
class TestFutureResult : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void finishedFutureReportsFromTheEventLoop()
    {
        QObject receiver;
        QFuture<int> held = QtFuture::makeReadyFuture(7);
        int seen = 0;
        FutureResult::onResult(held, &receiver, [&](int value) {
            held = {}; // releasing the continued future inside the callback must not hang
            seen = value;
        });
        QCOMPARE(seen, 0); // never synchronously
        QTRY_COMPARE(seen, 7);
    }

    void voidFuture()
    {
        QObject receiver;
        bool called = false;
        FutureResult::onResult(QtConcurrent::run([] {}), &receiver, [&] { called = true; });
        QTRY_VERIFY(called);
    }

    void cancelledFutureSaysNothing()
    {
        QObject receiver;
        QPromise<int> promise;
        promise.start();
        bool called = false;
        FutureResult::onResult(promise.future(), &receiver, [&](int) { called = true; });
        promise.future().cancel();
        promise.finish();
        QVERIFY(futureSettled(promise.future()));
        QVERIFY(!called);
    }

    void chainedValuesAndFutures()
    {
        QObject receiver;
        QFuture<QString> text = FutureResult::then(QtFuture::makeReadyFuture(20), &receiver,
                                                   [](int value) { return QString::number(value + 1); });
        QFuture<int> length = FutureResult::then(text, &receiver, [](const QString &value) {
            return QtConcurrent::run([value] { return int(value.size()); });
        });
        QTRY_VERIFY(length.isFinished());
        QCOMPARE(text.result(), QStringLiteral("21"));
        QCOMPARE(length.result(), 2);

        bool ran = false;
        QFuture<void> done = FutureResult::then(QtConcurrent::run([] {}), &receiver, [&] { ran = true; });
        QTRY_VERIFY(done.isFinished());
        QVERIFY(ran);
        QVERIFY(!done.isCanceled());
    }

    void receiverGoneCancelsTheChain()
    {
        auto receiver = std::make_unique<QObject>();
        QPromise<int> promise;
        promise.start();
        bool called = false;
        QFuture<int> chained = FutureResult::then(promise.future(), receiver.get(), [&](int value) {
            called = true;
            return value;
        });
        receiver.reset();
        promise.addResult(1);
        promise.finish();
        QTRY_VERIFY(chained.isFinished());
        QVERIFY(chained.isCanceled());
        QVERIFY(!called);
    }
};

QTEST_GUILESS_MAIN(TestFutureResult)
#include "tst_futureresult.moc"
