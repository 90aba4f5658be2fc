#pragma once

#include <QCoreApplication>
#include <QTest>
#include <ctime>

// Runs a test class in the Madrid time zone, one hour ahead of UTC in winter,
// so that local midnights and UTC differ as they do for most users.
#define QUILLET_MADRID_TEST_MAIN(TestClass)                                                                            \
    int main(int argc, char **argv)                                                                                    \
    {                                                                                                                  \
        qputenv("TZ", "Europe/Madrid");                                                                                \
        tzset();                                                                                                       \
        QCoreApplication app(argc, argv);                                                                              \
        TestClass test;                                                                                                \
        return QTest::qExec(&test, argc, argv);                                                                        \
    }

// A local moment in Madrid.
inline QDateTime madrid(int year, int month, int day, int hour, int minute = 0, int second = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second));
}
