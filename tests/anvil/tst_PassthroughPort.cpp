/*
 * Checks PassthroughPort, a QIODevice on the test-station line that writes and never reads. The
 * port is built either on a line path, against a TestStation pseudo-terminal, or on a FakePlatPort
 * whose open result and bytes accepted per write the tests set. The slots check that incoming
 * bytes stay queued on the line, that bytes the underlying port refuses wait for the next write,
 * and what open does when asked for NotOpen.
 */
#include "anvil/PassthroughPort.h"
#include "tests/support/FakePlatPort.h"
#include "tests/support/TestRegistry.h"
#include "tests/support/TestStation.h"

#include <QSignalSpy>
#include <QtTest>

#include <poll.h>
#include <sys/ioctl.h>

// The pass-through port shares the test-station line and must never read it.
class TestPassthroughPort : public QObject
{
    Q_OBJECT

private slots:
    void neverReadsTheSharedLine();
    void refusedBytesGoOutWithTheNextWrite();
    void notOpenModeOnlyReports();
};

void TestPassthroughPort::neverReadsTheSharedLine()
{
    TestStation station;
    QVERIFY(station.isOpen());
    PassthroughPort port(station.linePath());
    port.baudRate = 115200;
    QVERIFY(port.open(QIODevice::ReadWrite));
    QSignalSpy ready(&port, &QIODevice::readyRead);

    QVERIFY(station.send("OK\r\n"));
    int queued = 0;
    pollfd line = {station.lineDescriptor(), POLLIN, 0};
    // Wait until the OK is on the line, so the check below would see it if a reader had taken it.
    QCOMPARE(::poll(&line, 1, 5000), 1);
    // A read notifier would take the bytes now.
    QCoreApplication::processEvents();
    // All four bytes are still queued on the line, and none reached the port.
    QCOMPARE(::ioctl(station.lineDescriptor(), FIONREAD, &queued), 0);
    QCOMPARE(queued, 4);
    QCOMPARE(ready.count(), 0);
    QCOMPARE(port.bytesAvailable(), qint64(0));

    // Writes go straight to the line.
    QCOMPARE(port.write("AT\r\n"), qint64(4));
    QCOMPARE(station.nextFrame(), QByteArray("AT"));
}

void TestPassthroughPort::refusedBytesGoOutWithTheNextWrite()
{
    auto* fake = new FakePlatPort;
    PassthroughPort port(fake, "fake");
    QVERIFY(port.open(QIODevice::ReadWrite));

    // The fake takes two bytes per write; the port still reports all four as written and holds the
    // other two.
    fake->acceptPerWrite = 2;
    QCOMPARE(port.write("ABCD"), qint64(4));
    QCOMPARE(fake->written, QByteArray("AB"));
    QCOMPARE(port.bytesToWrite(), qint64(2));

    // Nothing sends the rest on its own.
    QCoreApplication::processEvents();
    QCOMPARE(fake->written, QByteArray("AB"));

    // At -1 the fake takes everything it is given: the held CD goes out ahead of EF.
    fake->acceptPerWrite = -1;
    QCOMPARE(port.write("EF"), qint64(2));
    QCOMPARE(fake->written, QByteArray("ABCDEF"));
    QCOMPARE(port.bytesToWrite(), qint64(0));
}

void TestPassthroughPort::notOpenModeOnlyReports()
{
    auto* fake = new FakePlatPort;
    PassthroughPort port(fake, "fake");
    // NotOpen opens nothing. It fails on a closed port and succeeds once the port is open.
    QVERIFY(!port.open(QIODevice::NotOpen));
    QVERIFY(!port.isOpen());
    fake->failOpen = true;
    QVERIFY(!port.open(QIODevice::ReadWrite));
    fake->failOpen = false;
    QVERIFY(port.open(QIODevice::ReadWrite));
    QVERIFY(port.open(QIODevice::NotOpen));
}

KEYPAD_TEST_GUILESS_MAIN(TestPassthroughPort)
#include "tst_PassthroughPort.moc"
