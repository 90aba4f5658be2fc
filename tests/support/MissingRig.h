#pragma once

#include <QtGlobal>
#include <QtTest/QTest>

// What a test needs of the machine (an X server, the sound server, a tool) and does not find: under CI, where
// every rig is set up, the test fails; elsewhere (the test command on a desktop) it is skipped, saying what is
// missing. Used in a test function or in initTestCase/init, where QFAIL and QSKIP may return.
#define QUILLET_REQUIRE_RIG(present, what)                                                                             \
    do {                                                                                                               \
        if (!(present)) {                                                                                              \
            if (qEnvironmentVariableIsSet("CI"))                                                                       \
                QFAIL(what);                                                                                           \
            QSKIP(what);                                                                                               \
        }                                                                                                              \
    } while (false)
