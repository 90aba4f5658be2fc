#pragma once

// A test main for programs that use Qt Multimedia's sound: its PulseAudio engine is a global whose teardown at
// exit races its own main-loop thread (Qt 6.4: libpulse aborts now and then after every case has passed). The
// test's own objects are gone by then; the process ends without the libraries' global destructors, after the
// leak check they would have preceded.

#include <QCoreApplication>
#include <QTest>
#include <cstdio>
#include <cstdlib>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QUILLET_LEAK_CHECK 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define QUILLET_LEAK_CHECK 1
#endif
#ifdef QUILLET_LEAK_CHECK
#include <sanitizer/lsan_interface.h>
#endif

[[noreturn]] inline void endWithoutGlobalTeardown(int result)
{
#ifdef QUILLET_LEAK_CHECK
    __lsan_do_leak_check();
#endif
    std::fflush(nullptr);
    std::_Exit(result);
}

#define QUILLET_GUILESS_MAIN_WITHOUT_GLOBAL_TEARDOWN(TestObject)                                                       \
    int main(int argc, char *argv[])                                                                                   \
    {                                                                                                                  \
        int result = 0;                                                                                                \
        {                                                                                                              \
            QCoreApplication app(argc, argv);                                                                          \
            TestObject test;                                                                                           \
            QTEST_SET_MAIN_SOURCE_PATH                                                                                 \
            result = QTest::qExec(&test, argc, argv);                                                                  \
        }                                                                                                              \
        endWithoutGlobalTeardown(result);                                                                              \
    }
