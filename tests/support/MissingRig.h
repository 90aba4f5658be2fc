#pragma once

#include <QtGlobal>
#include <QtTest/QTest>

// What a test needs of the machine (an X server, the sound server, a tool) and does not find: under CI (a
// non-empty CI, as CI systems set it and .ci/run does), where every rig is set up, the test fails; elsewhere (CI
// unset or empty: the test command on a desktop) it is skipped, saying what is missing. audio-rig.sh reads CI the
// same way. Used in a test function or in initTestCase/init, where QFAIL and QSKIP may return.
#define QUILLET_REQUIRE_RIG(present, what)                                                                             \
    do {                                                                                                               \
        if (!(present)) {                                                                                              \
            if (!qEnvironmentVariableIsEmpty("CI"))                                                                    \
                QFAIL(what);                                                                                           \
            QSKIP(what);                                                                                               \
        }                                                                                                              \
    } while (false)
