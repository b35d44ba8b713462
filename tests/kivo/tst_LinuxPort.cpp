/*
 * Checks LinuxPort's conversion of serial settings into termios fields and open() flags as pure
 * functions. It then opens a pseudo-terminal to show that the settings reach the device and that
 * written bytes arrive on the master side. The failure cases check that a port whose open failed
 * reports handle -1 and answers reads and writes with -1.
 */
#include "kivo/LinuxPort.h"
#include "kivo/QtSerialPort.h"
#include "tests/support/Pty.h"
#include "tests/support/TestRegistry.h"

#include <QtTest>

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

class TestLinuxPort : public QObject
{
    Q_OBJECT

private slots:
    void termiosMapping_data();
    void termiosMapping();
    void rawModeSettings();
    void openFlags_data();
    void openFlags();
    void openMissingDeviceFails();
    void openPtyAppliesSettings();
    void wouldBlockReadsAsZeroBytes();
};

void TestLinuxPort::termiosMapping_data()
{
    QTest::addColumn<int>("baud");
    QTest::addColumn<int>("dataBits");
    QTest::addColumn<int>("parity");
    QTest::addColumn<int>("stopBits");
    QTest::addColumn<uint>("speed");
    QTest::addColumn<uint>("size");
    QTest::addColumn<uint>("parityFlags");
    QTest::addColumn<bool>("twoStop");

    // Rates between table entries round down to the next lower supported speed. Rates above the
    // top map to B4000000 and rates under 50 map to B0. A negative rate behaves as a huge unsigned
    // value and so lands at the top.
    QTest::newRow("115200 8N1") << 115200 << 8 << 0 << 1 << uint(B115200) << uint(CS8) << 0u << false;
    QTest::newRow("between rates rounds down") << 100000 << 8 << 0 << 1 << uint(B57600) << uint(CS8) << 0u << false;
    QTest::newRow("4000000") << 4000000 << 8 << 0 << 1 << uint(B4000000) << uint(CS8) << 0u << false;
    QTest::newRow("above table top") << 5000000 << 8 << 0 << 1 << uint(B4000000) << uint(CS8) << 0u << false;
    QTest::newRow("below 50 is B0") << 40 << 8 << 0 << 1 << uint(B0) << uint(CS8) << 0u << false;
    QTest::newRow("negative rate is huge unsigned") << -1 << 8 << 0 << 1 << uint(B4000000) << uint(CS8) << 0u << false;
    QTest::newRow("50") << 50 << 8 << 0 << 1 << uint(B50) << uint(CS8) << 0u << false;
    // Data bits 5 to 7 select the matching size, and 9 gives CS8 like 8. Parity 1 is even, 2 is
    // odd, and 0 or 3 is none. Stop bits of 0 or 1 give one stop bit, while 2 and -1 (read as huge
    // unsigned) set CSTOPB.
    QTest::newRow("5 bits") << 9600 << 5 << 0 << 1 << uint(B9600) << uint(CS5) << 0u << false;
    QTest::newRow("6 bits") << 9600 << 6 << 0 << 1 << uint(B9600) << uint(CS6) << 0u << false;
    QTest::newRow("7 bits even") << 9600 << 7 << 1 << 1 << uint(B9600) << uint(CS7) << uint(PARENB) << false;
    QTest::newRow("9 bits is CS8, odd") << 9600 << 9 << 2 << 1 << uint(B9600) << uint(CS8) << uint(PARENB | PARODD) << false;
    QTest::newRow("parity 3 is none") << 9600 << 8 << 3 << 1 << uint(B9600) << uint(CS8) << 0u << false;
    QTest::newRow("two stop bits") << 9600 << 8 << 0 << 2 << uint(B9600) << uint(CS8) << 0u << true;
    QTest::newRow("zero stop bits is one") << 9600 << 8 << 0 << 0 << uint(B9600) << uint(CS8) << 0u << false;
    QTest::newRow("negative stop bits is huge unsigned") << 9600 << 8 << 0 << -1 << uint(B9600) << uint(CS8) << 0u << true;
}

void TestLinuxPort::termiosMapping()
{
    QFETCH(int, baud);
    QFETCH(int, dataBits);
    QFETCH(int, parity);
    QFETCH(int, stopBits);
    QFETCH(uint, speed);
    QFETCH(uint, size);
    QFETCH(uint, parityFlags);
    QFETCH(bool, twoStop);

    const termios tio = LinuxPort::buildTermios(baud, dataBits, parity, stopBits);
    QCOMPARE(uint(tio.c_cflag & CBAUD), speed);
    QCOMPARE(uint(tio.c_cflag & CSIZE), size);
    QCOMPARE(uint(tio.c_cflag & (PARENB | PARODD)), parityFlags);
    QCOMPARE(bool(tio.c_cflag & CSTOPB), twoStop);
    // Every row also needs the receiver enabled, modem control lines ignored, and the input speed
    // equal to the output speed.
    QVERIFY(tio.c_cflag & CREAD);
    QVERIFY(tio.c_cflag & CLOCAL);
    QCOMPARE(uint(cfgetispeed(&tio)), speed);
}

void TestLinuxPort::rawModeSettings()
{
    const termios tio = LinuxPort::buildTermios(115200, 8, 0, 1);
    // Raw mode means parity errors are ignored, there is no output processing, and there is no
    // canonical editing or echo. A read returns as soon as one byte is there, with no inter-byte
    // timer, and VINTR is cleared.
    QCOMPARE(uint(tio.c_iflag), uint(IGNPAR));
    QCOMPARE(uint(tio.c_oflag), 0u);
    QCOMPARE(uint(tio.c_lflag), 0u);
    QCOMPARE(int(tio.c_cc[VMIN]), 1);
    QCOMPARE(int(tio.c_cc[VTIME]), 0);
    QCOMPARE(int(tio.c_cc[VINTR]), 0);
}

void TestLinuxPort::openFlags_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("flags");

    // Every mode adds O_NOCTTY and O_NONBLOCK, so the device never becomes the controlling
    // terminal and reads don't block. A mode with no access bit falls back to O_RDONLY.
    const int base = O_NOCTTY | O_NONBLOCK;
    QTest::newRow("read write") << int(QIODevice::ReadWrite) << (base | O_RDWR);
    QTest::newRow("write only") << int(QIODevice::WriteOnly) << (base | O_WRONLY);
    QTest::newRow("read only") << int(QIODevice::ReadOnly) << (base | O_RDONLY);
    QTest::newRow("no access bit") << int(QIODevice::Unbuffered) << (base | O_RDONLY);
    QTest::newRow("append truncate") << int(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Truncate)
                                     << (base | O_WRONLY | O_APPEND | O_TRUNC);
}

void TestLinuxPort::openFlags()
{
    QFETCH(int, mode);
    QFETCH(int, flags);
    QCOMPARE(LinuxPort::openFlags(QIODevice::OpenMode(mode)), flags);
}

void TestLinuxPort::openMissingDeviceFails()
{
    kivo::QtSerialPort settings("/nonexistent/ttySP0");
    LinuxPort port;
    QVERIFY(!port.open(QIODevice::ReadWrite, &settings));
    QVERIFY(!port.isOpen());
    QCOMPARE(port.handle(), -1);
    char byte = 0;
    // A failed open leaves the port closed, so both directions return -1 instead of using a
    // descriptor.
    QCOMPARE(port.read(&byte, 1), qint64(-1));
    QCOMPARE(port.write(&byte, 1), qint64(-1));
}

void TestLinuxPort::openPtyAppliesSettings()
{
    Pty pty;
    QVERIFY(pty.isOpen());
    const int master = pty.master();

    kivo::QtSerialPort settings(pty.lineName());
    settings.baudRate = 115200;
    LinuxPort port;
    QVERIFY(port.open(QIODevice::ReadWrite, &settings));
    QVERIFY(port.isOpen());
    QVERIFY(port.open(QIODevice::ReadWrite, &settings));   // already open: no change

    termios applied;
    // Reading the attributes back from the opened line confirms that open() applied the speed and
    // turned canonical mode and echo off.
    QCOMPARE(tcgetattr(port.handle(), &applied), 0);
    QCOMPARE(uint(cfgetospeed(&applied)), uint(B115200));
    QCOMPARE(uint(applied.c_lflag & (ICANON | ECHO)), 0u);

    QCOMPARE(port.write("hi", 2), qint64(2));
    // The master is made non-blocking so drain() returns at once when nothing has arrived.
    // QTRY_COMPARE calls it repeatedly, adding bytes until "hi" is complete or the wait times out.
    fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
    QByteArray received;
    auto drain = [&] {
        char buffer[16];
        const ssize_t n = ::read(master, buffer, sizeof buffer);
        if (n > 0)
            received.append(buffer, int(n));
        return received;
    };
    QTRY_COMPARE(drain(), QByteArray("hi"));

    port.close();
    QVERIFY(!port.isOpen());
}

void TestLinuxPort::wouldBlockReadsAsZeroBytes()
{
    Pty pty;
    QVERIFY(pty.isOpen());
    kivo::QtSerialPort settings(pty.lineName());
    LinuxPort port;
    QVERIFY(port.open(QIODevice::ReadWrite, &settings));

    // Nothing to read on a non-blocking descriptor: EAGAIN, not an error.
    char byte = 0;
    QCOMPARE(port.read(&byte, 1), qint64(0));
    QVERIFY(port.isOpen());
}

KEYPAD_TEST_GUILESS_MAIN(TestLinuxPort)
#include "tst_LinuxPort.moc"
