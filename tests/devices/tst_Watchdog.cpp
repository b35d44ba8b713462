/*
 * Tests Watchdog inside a temporary root. With an ordinary file at /dev/watchdog, construction
 * opens it and kicks once, and setKickInterval then adds one space per interval. With no device,
 * construction warns and nothing is ever written.
 */
#include "devices/Watchdog.h"
#include "tests/support/TempRoot.h"
#include "tests/support/TestRegistry.h"
#include "tests/support/Slowness.h"

#include <QtTest>

class TestWatchdog : public QObject
{
    Q_OBJECT

private slots:
    void kicksAtOnceAndThenOnEveryInterval();
    void missingDeviceWarnsOnceAndNeverKicks();
};

void TestWatchdog::kicksAtOnceAndThenOnEveryInterval()
{
    TempRoot root;
    const QString device = root.file("/dev/watchdog");
    QFile create(device);
    QVERIFY(create.open(QIODevice::WriteOnly));
    create.close();

    // A plain file takes no watchdog ioctls: each is warned about, and the
    // kicks go on regardless.
    QTest::ignoreMessage(QtWarningMsg, "Failed to set the watchdog timeout");
    QTest::ignoreMessage(QtWarningMsg, "Failed to get the watchdog timeout");
    Watchdog watchdog;
    QVERIFY(watchdog.isOpen());
    // One byte straight after construction: the first kick comes before any interval is set.
    QCOMPARE(QFileInfo(device).size(), 1);

    watchdog.setKickInterval(5);
    // Three bytes or more means the 5 ms timer has added at least two kicks.
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(device).size() >= 3, testWait(1000));
    QFile written(device);
    QVERIFY(written.open(QIODevice::ReadOnly));
    const QByteArray kicks = written.readAll();
    // Every kick is a single space.
    QCOMPARE(kicks, QByteArray(kicks.size(), ' '));
}

void TestWatchdog::missingDeviceWarnsOnceAndNeverKicks()
{
    TempRoot root;
    QTest::ignoreMessage(QtWarningMsg, "Failed to open the watchdog timer!");
    Watchdog watchdog;
    QVERIFY(!watchdog.isOpen());
    watchdog.setKickInterval(1);
    // processEvents gives an interval timer the chance to fire had one been started; the root must
    // stay empty.
    QCoreApplication::processEvents();
    QVERIFY(root.files().isEmpty());
}

KEYPAD_TEST_GUILESS_MAIN(TestWatchdog)
#include "tst_Watchdog.moc"
