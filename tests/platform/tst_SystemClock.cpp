#include "platform/SystemClock.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempRoot.h"

#include <QDateTime>
#include <QtTest>

class TestSystemClock : public QObject
{
    Q_OBJECT

private slots:
    void hostRunLeavesTheMachineClockAlone();
    void setterReceivesTheSecondsUntilReset();
};

void TestSystemClock::hostRunLeavesTheMachineClockAlone()
{
    TempRoot root;
    LogCapture log(QStringLiteral("platform.debug=true"));
    // Asks for the time it is anyway, so even a fault here could not move
    // the clock.
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    QVERIFY(!SystemClock::set(now));
    QCOMPARE(log.matching(QStringLiteral("Clock left alone under KEYPAD_ROOT (asked for %1)").arg(now)).size(), 1);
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

    SystemClock::setSetter({});
    QVERIFY(!SystemClock::set(1700000001));
    QCOMPARE(recorded.size(), 1);
}

QTEST_GUILESS_MAIN(TestSystemClock)
#include "tst_SystemClock.moc"
