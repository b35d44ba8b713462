/*
 * Tests a serial port device that speaks QIODevice over either a FakePlatPort or a pseudo-terminal
 * opened by its name. On the write side, write() offers bytes to the line at once, buffers
 * whatever the line does not take, up to 256 bytes, and the onWrite slot drains that buffer in
 * order; a failed write closes the port. On the read side, the onRead slot fills a read buffer of
 * 256 bytes and stops reading while it is full. Several tests call onWrite and onRead through
 * invokeMethod instead of waiting for the line to become ready.
 */
#include "kivo/QtSerialPort.h"
#include "tests/support/FakePlatPort.h"
#include "tests/support/Pty.h"
#include "tests/support/TestRegistry.h"
#include "tests/support/Slowness.h"

#include <QSignalSpy>
#include <QtTest>

#include <unistd.h>

class TestQtSerialPort : public QObject
{
    Q_OBJECT

private slots:
    void writeBuffering_data();
    void writeBuffering();
    void bufferedBytesDrainInOrder();
    void blockedLineBuffersAndStaysOpen();
    void directWriteErrorCloses();
    void drainErrorClosesAndKeepsBytes();
    void openModes();
    void failedOpenStaysClosed();
    void readDataOnEmptyBuffer();
    void readErrorClosesAndStillSignals();
    void fullReadBufferPausesReading();
    void readsOnWhileAReaderWaitsInsideItsHandler();
};

void TestQtSerialPort::writeBuffering_data()
{
    // alreadyWaiting bytes are written first while the line takes nothing, so they sit in the
    // buffer before the write under test; lineTakes is how many bytes the fake accepts per write
    // call.
    QTest::addColumn<int>("alreadyWaiting");
    QTest::addColumn<int>("lineTakes");     // -1 all
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("expectedResult");
    QTest::addColumn<int>("expectedBuffered");
    QTest::addColumn<int>("expectedWriteCalls");

    QTest::newRow("taken whole") << 0 << -1 << 300 << 300 << 0 << 1;
    QTest::newRow("partly taken, rest buffered") << 0 << 100 << 300 << 300 << 200 << 1;
    // The 100 waiting bytes leave 156 of the 256 free, so 156 of the 300 are accepted and the
    // buffer is full; the second write is not tried on the line because bytes already wait, hence
    // one write call.
    QTest::newRow("queue behind waiting bytes") << 100 << 0 << 300 << 156 << 256 << 1;
    // A full buffer accepts nothing and returns 0 rather than -1, and the port stays open.
    QTest::newRow("full buffer refuses a byte") << 256 << 0 << 1 << 0 << 256 << 1;
    QTest::newRow("line takes nothing, 300 bytes") << 0 << 0 << 300 << 256 << 256 << 1;
}

void TestQtSerialPort::writeBuffering()
{
    QFETCH(int, alreadyWaiting);
    QFETCH(int, lineTakes);
    QFETCH(int, size);
    QFETCH(int, expectedResult);
    QFETCH(int, expectedBuffered);
    QFETCH(int, expectedWriteCalls);

    auto* fake = new FakePlatPort;
    kivo::QtSerialPort port(fake, "fake");
    QVERIFY(port.open(QIODevice::ReadWrite));

    if (alreadyWaiting > 0) {
        fake->acceptPerWrite = 0;
        QCOMPARE(port.write(QByteArray(alreadyWaiting, 'w')), qint64(alreadyWaiting));
    }
    fake->acceptPerWrite = lineTakes;
    QCOMPARE(port.write(QByteArray(size, 'x')), qint64(expectedResult));
    QCOMPARE(port.bytesToWrite(), qint64(expectedBuffered));
    // writeCalls counts calls into the fake, so it shows whether write() went to the line or only
    // to the buffer.
    QCOMPARE(fake->writeCalls, expectedWriteCalls);
    QVERIFY(port.isOpen());
}

void TestQtSerialPort::bufferedBytesDrainInOrder()
{
    auto* fake = new FakePlatPort;
    kivo::QtSerialPort port(fake, "fake");
    QVERIFY(port.open(QIODevice::ReadWrite));

    fake->acceptPerWrite = 2;
    QCOMPARE(port.write("abcdef"), qint64(6));
    QCOMPARE(port.write("gh"), qint64(2));      // not tried on the line: bytes wait
    QCOMPARE(fake->written, QByteArray("ab"));

    // Each drain takes from the front of the buffer, at most acceptPerWrite bytes per call: "cd"
    // now, then "efgh" once the line takes everything.
    QMetaObject::invokeMethod(&port, "onWrite");
    QCOMPARE(fake->written, QByteArray("abcd"));
    fake->acceptPerWrite = -1;
    QMetaObject::invokeMethod(&port, "onWrite");
    QCOMPARE(fake->written, QByteArray("abcdefgh"));
    QCOMPARE(port.bytesToWrite(), qint64(0));
}

void TestQtSerialPort::blockedLineBuffersAndStaysOpen()
{
    // A line that would block takes 0 bytes; that is not an error.
    auto* fake = new FakePlatPort;
    kivo::QtSerialPort port(fake, "fake");
    QVERIFY(port.open(QIODevice::ReadWrite));
    fake->acceptPerWrite = 0;
    QCOMPARE(port.write("0123456789"), qint64(10));
    QCOMPARE(port.bytesToWrite(), qint64(10));
    // A drain on a line that takes nothing leaves all 10 bytes buffered and is not treated as an
    // error.
    QMetaObject::invokeMethod(&port, "onWrite");
    QVERIFY(port.isOpen());
    QCOMPARE(port.bytesToWrite(), qint64(10));
}

void TestQtSerialPort::directWriteErrorCloses()
{
    auto* fake = new FakePlatPort;
    kivo::QtSerialPort port(fake, "fake");
    QVERIFY(port.open(QIODevice::ReadWrite));
    fake->failWrite = true;
    // A failed direct write returns -1 and closes both the port and the fake under it.
    QCOMPARE(port.write("abc"), qint64(-1));
    QVERIFY(!port.isOpen());
    QVERIFY(!fake->isOpen());
}

void TestQtSerialPort::drainErrorClosesAndKeepsBytes()
{
    auto* fake = new FakePlatPort;
    kivo::QtSerialPort port(fake, "fake");
    QVERIFY(port.open(QIODevice::ReadWrite));
    fake->acceptPerWrite = 0;
    QCOMPARE(port.write("abc"), qint64(3));
    fake->failWrite = true;
    // A failed drain closes the port, yet the 3 bytes stay counted by bytesToWrite.
    QMetaObject::invokeMethod(&port, "onWrite");
    QVERIFY(!port.isOpen());
    QCOMPARE(port.bytesToWrite(), qint64(3));
}

void TestQtSerialPort::openModes()
{
    auto* fake = new FakePlatPort;
    kivo::QtSerialPort port(fake, "fake");
    QVERIFY(!port.open(QIODevice::NotOpen));
    QVERIFY(!port.isOpen());

    QVERIFY(port.open(QIODevice::ReadOnly));
    // On a port already open, opening with NotOpen succeeds and keeps the ReadOnly mode.
    QVERIFY(port.open(QIODevice::NotOpen));
    QCOMPARE(port.openMode(), QIODevice::ReadOnly);

    // A second open only reopens the QIODevice layer with the new mode.
    fake->failOpen = true;
    QVERIFY(port.open(QIODevice::ReadWrite));
    QCOMPARE(port.openMode(), QIODevice::ReadWrite);

    port.close();
    QVERIFY(!port.isOpen());
    QVERIFY(!fake->isOpen());
    // A closed port refuses writes with -1.
    QCOMPARE(port.write("x"), qint64(-1));
}

void TestQtSerialPort::failedOpenStaysClosed()
{
    kivo::QtSerialPort port("/nonexistent/ttySP0");
    QVERIFY(!port.open(QIODevice::ReadWrite));
    QVERIFY(!port.isOpen());
}

void TestQtSerialPort::readDataOnEmptyBuffer()
{
    auto* fake = new FakePlatPort;
    kivo::QtSerialPort port(fake, "fake");
    QVERIFY(port.open(QIODevice::ReadWrite));
    char byte;
    // An open port with nothing read returns 0, not -1, and reports atEnd.
    QCOMPARE(port.read(&byte, 1), qint64(0));
    QVERIFY(port.atEnd());

    fake->toRead = "ab\ncd";
    // onRead moves the fake's bytes into the read buffer, where readLine finds the first line.
    QMetaObject::invokeMethod(&port, "onRead");
    QCOMPARE(port.bytesAvailable(), qint64(5));
    QVERIFY(port.canReadLine());
    QCOMPARE(port.readLine(), QByteArray("ab\n"));
}

void TestQtSerialPort::readErrorClosesAndStillSignals()
{
    auto* fake = new FakePlatPort;
    kivo::QtSerialPort port(fake, "fake");
    QVERIFY(port.open(QIODevice::ReadWrite));
    QSignalSpy readyRead(&port, &QIODevice::readyRead);
    fake->failRead = true;
    // A failed read closes the port but still emits readyRead once, so a reader hears of it; reads
    // then return -1.
    QMetaObject::invokeMethod(&port, "onRead");
    QVERIFY(!port.isOpen());
    QCOMPARE(readyRead.count(), 1);
    char byte;
    QCOMPARE(port.read(&byte, 1), qint64(-1));
}

void TestQtSerialPort::fullReadBufferPausesReading()
{
    Pty pty;
    QVERIFY(pty.isOpen());
    const int master = pty.master();

    kivo::QtSerialPort port(pty.lineName());
    port.baudRate = 115200;
    QVERIFY(port.open(QIODevice::ReadWrite));

    const QByteArray sent(300, 'z');
    QCOMPARE(::write(master, sent.constData(), sent.size()), ssize_t(sent.size()));

    // The buffer fills to 256 and the rest waits in the tty.
    QTRY_COMPARE(port.bytesAvailable(), qint64(256));
    // Waiting a little longer shows no further bytes are taken while the buffer is full.
    QTest::qWait(20);
    QCOMPARE(port.bytesAvailable(), qint64(256));

    // Taking bytes resumes reading.
    QCOMPARE(port.read(100).size(), 100);
    // Reading 100 leaves 156 buffered; reading resumes and takes the 44 left in the tty, giving
    // 200.
    QTRY_COMPARE(port.bytesAvailable(), qint64(200));

    port.close();
}

// A page that waits for the panel's answer does so in a local event loop,
// inside the handler of the message that sent it there: the line must be
// read on meanwhile, or the wait runs into its time-out.
void TestQtSerialPort::readsOnWhileAReaderWaitsInsideItsHandler()
{
    Pty pty;
    QVERIFY(pty.isOpen());
    const int master = pty.master();
    kivo::QtSerialPort port(pty.lineName());
    port.baudRate = 115200;
    QVERIFY(port.open(QIODevice::ReadWrite));

    QByteArray received;
    bool answeredWhileWaiting = false;
    // The handler gathers each readyRead's bytes; only when exactly "request" has arrived does it
    // write the answer and wait in a nested event loop.
    connect(&port, &QIODevice::readyRead, this, [&] {
        received += port.readAll();
        if (received != "request")
            return;
        // QSignalSpy::wait runs a local event loop, as the page's wait does.
        QSignalSpy more(&port, &QIODevice::readyRead);
        QCOMPARE(::write(master, "answer", 6), ssize_t(6));
        // The nested wait ends when readyRead fires again, which calls this same handler
        // re-entrantly while the outer call has not returned.
        more.wait(testWait(5000));
        // This holds only if the re-entrant call appended "answer" before the wait ended.
        answeredWhileWaiting = received.endsWith("answer");
    });

    QCOMPARE(::write(master, "request", 7), ssize_t(7));
    QTRY_COMPARE(received, QByteArray("requestanswer"));
    QVERIFY(answeredWhileWaiting);
    port.close();
}

KEYPAD_TEST_GUILESS_MAIN(TestQtSerialPort)
#include "tst_QtSerialPort.moc"
