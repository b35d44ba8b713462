#pragma once

#include <QtTest>

// Each test folder builds one program holding all its test classes; each
// class still runs in a process of its own, named by the first argument:
//
//     tst_secpanel RequestResults -v2
//
// A test source tst_<Name>.cpp ends with KEYPAD_TEST_MAIN(Class) (a
// QApplication), KEYPAD_TEST_GUILESS_MAIN(Class) (a QCoreApplication) or
// KEYPAD_TEST_APPLESS_MAIN(Class) (none) where a single-test program would
// have QTest's QTEST_MAIN, QTEST_GUILESS_MAIN or QTEST_APPLESS_MAIN: the
// class is registered under <Name>, and the program's main (TestMain.cpp)
// runs it as QTest's main would, with the remaining arguments.
class TestRegistry
{
public:
    using Run = int (*)(int argc, char* argv[]);

    // Registers the test of the source file tst_<Name>.cpp under <Name>.
    static bool add(const char* sourceFile, Run run);
    // Runs the test named by argv[1], given argv[0] and argv[2...].
    static int exec(int argc, char* argv[]);
};

#define KEYPAD_TEST_REGISTER(TestObject)                                        \
    [[maybe_unused]] static const bool keypadTestRegistered_##TestObject =     \
        TestRegistry::add(__FILE__, keypadTestRun_##TestObject);

// QTEST_MAIN_IMPL is QTEST_MAIN's body (a QApplication with the attributes
// QTest sets); the other two follow QTEST_GUILESS_MAIN and QTEST_APPLESS_MAIN.
#define KEYPAD_TEST_MAIN(TestObject)                                            \
    static int keypadTestRun_##TestObject(int argc, char* argv[])               \
    {                                                                           \
        QTEST_MAIN_IMPL(TestObject)                                             \
    }                                                                           \
    KEYPAD_TEST_REGISTER(TestObject)

#define KEYPAD_TEST_GUILESS_MAIN(TestObject)                                    \
    static int keypadTestRun_##TestObject(int argc, char* argv[])               \
    {                                                                           \
        TESTLIB_SELFCOVERAGE_START(#TestObject)                                 \
        QT_PREPEND_NAMESPACE(QTest::Internal::callInitMain)<TestObject>();      \
        QCoreApplication app(argc, argv);                                       \
        app.setAttribute(Qt::AA_Use96Dpi, true);                                \
        TestObject tc;                                                          \
        QTEST_SET_MAIN_SOURCE_PATH                                              \
        return QTest::qExec(&tc, argc, argv);                                   \
    }                                                                           \
    KEYPAD_TEST_REGISTER(TestObject)

#define KEYPAD_TEST_APPLESS_MAIN(TestObject)                                    \
    static int keypadTestRun_##TestObject(int argc, char* argv[])               \
    {                                                                           \
        TESTLIB_SELFCOVERAGE_START(TestObject)                                  \
        TestObject tc;                                                          \
        QTEST_SET_MAIN_SOURCE_PATH                                              \
        return QTest::qExec(&tc, argc, argv);                                   \
    }                                                                           \
    KEYPAD_TEST_REGISTER(TestObject)
