#pragma once

#include <QDeadlineTimer>
#include <QSignalSpy>
#include <QTest>
#include <algorithm>

// A test waits for the work it watches, never for a time of its own: a machine busy with other work makes that
// work take longer without making it wrong, and a time that was enough on a quiet machine fails it there. What
// ends a wait whose work never ends is the test's limit: its seconds of processor time, and on the clock four
// times that (tests/CMakeLists.txt), which QUILLET_TEST_WAIT_SECONDS tells the test. Every wait ends shortly
// before that limit, so that a test whose work never ends still says which wait it was.
//
// Every test program includes this header first (tests/CMakeLists.txt): Qt Test's QTRY_ macros, which wait 5 s
// or the time written beside them, wait until done here.
namespace TestWaits {

// The test's limit on the clock, counted from its start; a test started by hand waits an hour.
inline const QDeadlineTimer TestLimit = [] {
    bool told = false;
    const int seconds = qEnvironmentVariableIntValue("QUILLET_TEST_WAIT_SECONDS", &told);
    // What the test has left to tell which wait failed, before the clock's limit ends it.
    constexpr qint64 ToReportMs = 15000;
    return QDeadlineTimer(told && seconds > 0 ? qint64(seconds) * 1000 - ToReportMs : 3600 * 1000);
}();
inline const QDeadlineTimer &limit()
{
    return TestLimit;
}

// Milliseconds left until the test's limit: for the waits of Qt and of the fixtures that take a time.
inline int untilDoneMs()
{
    return int(std::max<qint64>(limit().remainingTime(), 0));
}

// Waits until done() holds, on the events of the main thread.
template<typename Done> [[nodiscard]] bool until(Done done)
{
    return QTest::qWaitFor(done, untilDoneMs());
}

// Waits until the spy catches another signal, as QSignalSpy::wait does.
[[nodiscard]] inline bool another(QSignalSpy &spy)
{
    const qsizetype before = spy.size();
    return until([&spy, before] { return spy.size() > before; });
}

// How often a QTRY looks again.
constexpr int StepMs = 50;

} // namespace TestWaits

// Looks until expr holds, the test has failed meanwhile, or its limit is near. Not wrapped: the checks follow.
#define QUILLET_TRY_UNTIL_DONE(expr)                                                                                   \
    if (!(expr))                                                                                                       \
        QTest::qWait(0);                                                                                               \
    while (!(expr) && !(QTest::runningTest() && QTest::currentTestFailed()) && !TestWaits::limit().hasExpired())       \
        QTest::qWait(TestWaits::StepMs);

#undef QTRY_VERIFY_WITH_TIMEOUT
#undef QTRY_VERIFY
#undef QTRY_VERIFY2_WITH_TIMEOUT
#undef QTRY_VERIFY2
#undef QTRY_COMPARE_WITH_TIMEOUT
#undef QTRY_COMPARE
// The time written beside a wait is not its bound: the test's limit is.
#define QTRY_VERIFY_WITH_TIMEOUT(expr, timeout)                                                                        \
    do {                                                                                                               \
        static_cast<void>(timeout);                                                                                    \
        QUILLET_TRY_UNTIL_DONE(expr)                                                                                   \
        QVERIFY(expr);                                                                                                 \
    } while (false)
#define QTRY_VERIFY(expr) QTRY_VERIFY_WITH_TIMEOUT(expr, 0)
#define QTRY_VERIFY2_WITH_TIMEOUT(expr, messageExpression, timeout)                                                    \
    do {                                                                                                               \
        static_cast<void>(timeout);                                                                                    \
        QUILLET_TRY_UNTIL_DONE(expr)                                                                                   \
        QVERIFY2(expr, messageExpression);                                                                             \
    } while (false)
#define QTRY_VERIFY2(expr, messageExpression) QTRY_VERIFY2_WITH_TIMEOUT(expr, messageExpression, 0)
#define QTRY_COMPARE_WITH_TIMEOUT(expr, expected, timeout)                                                             \
    do {                                                                                                               \
        static_cast<void>(timeout);                                                                                    \
        QUILLET_TRY_UNTIL_DONE((expr) == (expected))                                                                   \
        QCOMPARE(expr, expected);                                                                                      \
    } while (false)
#define QTRY_COMPARE(expr, expected) QTRY_COMPARE_WITH_TIMEOUT(expr, expected, 0)
