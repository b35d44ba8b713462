#pragma once

// Compiled into every test (cmake/KeypadTest.cmake): QTest's QTRY waits
// without a timeout wait five seconds on any machine. Every such wait in the
// suite waits for something to happen, so here it grows with the build's and
// machine's slowness as the explicit ones do (testWait()).

#include "tests/support/Slowness.h"

#include <QtTest>

#undef QTRY_VERIFY
#undef QTRY_VERIFY2
#undef QTRY_COMPARE
#define QTRY_VERIFY(expr) QTRY_VERIFY_WITH_TIMEOUT((expr), testWait(5000))
#define QTRY_VERIFY2(expr, messageExpression) QTRY_VERIFY2_WITH_TIMEOUT((expr), (messageExpression), testWait(5000))
#define QTRY_COMPARE(expr, expected) QTRY_COMPARE_WITH_TIMEOUT((expr), expected, testWait(5000))
