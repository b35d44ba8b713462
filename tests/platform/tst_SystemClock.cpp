/*
 * Tests SystemClock::set, which takes seconds since the epoch and returns whether the clock was
 * set. Under a TempRoot, set is expected to refuse and to log that it left the clock alone, so no
 * test run moves the host's clock. A time that does not fit time_t is refused earlier, with its
 * own message. A setter installed with setSetter receives the seconds instead and its result
 * becomes set's result, until an empty setter removes it.
 */
#include "platform/SystemClock.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempRoot.h"
#include "tests/support/TestRegistry.h"

#include <QDateTime>
#include <QtTest>

#include <ctime>

class TestSystemClock : public QObject
{
    Q_OBJECT

private slots:
    void hostRunLeavesTheMachineClockAlone();
    void timesPast2038OnlyWithA64BitTime_data();
    void timesPast2038OnlyWithA64BitTime();
    void setterReceivesTheSecondsUntilReset();
};

void TestSystemClock::hostRunLeavesTheMachineClockAlone()
{
    TempRoot root;
    // The rule turns on the platform category's debug messages, which every expectation in these
    // tests reads back.
    LogCapture log(QStringLiteral("platform.debug=true"));
    // Asks for the time it is anyway, so even a fault here could not move
    // the clock.
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    QVERIFY(!SystemClock::set(now));
    QCOMPARE(log.matching(QStringLiteral("Clock left alone under KEYPAD_ROOT (asked for %1)").arg(now)).size(), 1);
}

void TestSystemClock::timesPast2038OnlyWithA64BitTime_data()
{
    QTest::addColumn<QDateTime>("time");
    QTest::addColumn<bool>("inRange");

    const bool wide = sizeof(time_t) > 4;
    QTest::newRow("last second of a 32-bit time_t")
        << QDateTime(QDate(2038, 1, 19), QTime(3, 14, 7), Qt::UTC) << true;
    QTest::newRow("one second later") << QDateTime(QDate(2038, 1, 19), QTime(3, 14, 8), Qt::UTC) << wide;
    QTest::newRow("the panel's last year") << QDateTime(QDate(2063, 12, 31), QTime(23, 59, 59), Qt::UTC) << wide;
    QTest::newRow("before the epoch") << QDateTime(QDate(1969, 12, 31), QTime(23, 59, 59), Qt::UTC) << false;
}

// On the board (32-bit time_t) a later time must be refused, not wrapped
// round to 1901; on x86-64 it goes on to the host guard like any other.
void TestSystemClock::timesPast2038OnlyWithA64BitTime()
{
    QFETCH(QDateTime, time);
    QFETCH(bool, inRange);

    TempRoot root;
    LogCapture log(QStringLiteral("platform.debug=true"));
    const qint64 seconds = time.toSecsSinceEpoch();
    QVERIFY(!SystemClock::set(seconds));
    // Exactly one of the two messages is expected, because an out-of-range time is refused before
    // it can reach the host guard.
    QCOMPARE(log.matching(QStringLiteral("Clock time %1 out of range").arg(seconds)).size(), inRange ? 0 : 1);
    QCOMPARE(log.matching(QStringLiteral("Clock left alone under KEYPAD_ROOT")).size(), inRange ? 1 : 0);
}

void TestSystemClock::setterReceivesTheSecondsUntilReset()
{
    TempRoot root;
    QList<qint64> recorded;
    SystemClock::setSetter([&recorded](qint64 seconds) {
        recorded << seconds;
        return true;
    });
    QVERIFY(SystemClock::set(1700000000));
    QCOMPARE(recorded, QList<qint64>{1700000000});

    // With an empty setter, set fails and the lambda is not called again, so recorded keeps its
    // one entry.
    SystemClock::setSetter({});
    QVERIFY(!SystemClock::set(1700000001));
    QCOMPARE(recorded.size(), 1);
}

KEYPAD_TEST_GUILESS_MAIN(TestSystemClock)
#include "tst_SystemClock.moc"
