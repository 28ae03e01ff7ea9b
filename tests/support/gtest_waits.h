// QTest's waiting checks for gtest tests. QTest's own QTRY_ macros report a timeout to QTest's
// log only and return from the test, which gtest then counts as passed; these report it to
// gtest as a failure and return likewise.
#pragma once

#include <gtest/gtest.h>

#include <QTest>

#undef QTRY_VERIFY_WITH_TIMEOUT
#undef QTRY_VERIFY
#undef QTRY_COMPARE_WITH_TIMEOUT
#undef QTRY_COMPARE

#define QTRY_VERIFY_WITH_TIMEOUT(expr, timeout)                                  \
    do {                                                                         \
        if (!QTest::qWaitFor([&]() -> bool { return bool(expr); }, timeout)) {   \
            ADD_FAILURE() << "Still false after " << (timeout) << " ms: " #expr; \
            return;                                                              \
        }                                                                        \
    } while (false)
#define QTRY_VERIFY(expr) QTRY_VERIFY_WITH_TIMEOUT(expr, 5000)

#define QTRY_COMPARE_WITH_TIMEOUT(actual, expected, timeout)                                   \
    do {                                                                                       \
        if (!QTest::qWaitFor([&]() -> bool { return (actual) == (expected); }, timeout)) {     \
            EXPECT_TRUE((actual) == (expected))                                                \
                << "Still different after " << (timeout) << " ms: " #actual " and " #expected; \
            return;                                                                            \
        }                                                                                      \
    } while (false)
#define QTRY_COMPARE(actual, expected) QTRY_COMPARE_WITH_TIMEOUT(actual, expected, 5000)
