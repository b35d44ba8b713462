/*
 * Drives the Anvil program through a test rig and checks what it does on its serial line, its LED
 * and buzzer files, its input device and its widget. Each test builds a fresh `Rig`, prepares
 * files under `rig.root` before calling `start()`, and only then checks what came back. The order
 * matters because the program reads those files and opens the input FIFO during start-up.
 * `startupFrames()` gives the frames sent at start-up, and `reply()` sends one request code,
 * optionally with an argument, and returns the answer as text. Some tests also save screenshots
 * into the current directory.
 */
#include "tests/anvil/AnvilRig.h"
#include "tests/anvil/InputRecord.h"
#include "tests/devices/PhotoTree.h"
#include "tests/support/LogCapture.h"
#include "tests/support/StuckFifo.h"
#include "tests/support/TestRegistry.h"

#include <QDir>
#include <QElapsedTimer>

#include <fcntl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <memory>

class TestAnvil : public QObject
{
    Q_OBJECT

private slots:
    void startupAnswersPatternThenReady_data();
    void startupAnswersPatternThenReady();
    void ledsOnAtStartBuzzerLeftAlone();
    void homeKeyHeldSoundsTheBuzzer();
    void buttonRequestReportsKeyAndTamper_data();
    void buttonRequestReportsKeyAndTamper();
    void testPatternLookup_data();
    void testPatternLookup();
    void checkRowsNeedMoreThan400Pixels_data();
    void checkRowsNeedMoreThan400Pixels();
    void lineRateFromCommandLine_data();
    void lineRateFromCommandLine();
};

void TestAnvil::startupAnswersPatternThenReady_data()
{
    QTest::addColumn<bool>("imagePresent");
    QTest::addColumn<QByteArray>("answer");
    // A present start-up image must be answered with `ack`; a missing one with `nak`. In both
    // cases `ready` follows.
    QTest::newRow("start-up image present") << true << ack;
    QTest::newRow("start-up image missing") << false << nak;
}

void TestAnvil::startupAnswersPatternThenReady()
{
    QFETCH(bool, imagePresent);
    QFETCH(QByteArray, answer);

    Rig rig;
    if (imagePresent)
        writeImage(rig.root.file("/home/default/varden.png"), QSize(800, 480));
    rig.start();
    // Exactly two frames: the pattern answer first, then `ready`. A label for the pattern exists
    // only when the image was found.
    QCOMPARE(rig.startupFrames(), (QByteArrayList{answer, ready}));
    QCOMPARE(rig.patternLabel() != nullptr, imagePresent);

    rig.widget->show();
    QVERIFY(QTest::qWaitForWindowExposed(rig.widget.get()));
    // The screenshot name depends on the row, so the two rows do not overwrite each other's
    // picture.
    rig.widget->grab().save(QDir::currentPath() + (imagePresent ? "/anvil-startup-pattern.png"
                                                                : "/anvil-startup-form.png"));
}

void TestAnvil::ledsOnAtStartBuzzerLeftAlone()
{
    Rig rig;
    // Each LED file starts at "7", so every expected value below must have been written by the
    // program itself.
    for (const char* led : {"ready", "armed", "home", "buzzer"})
        writeFile(rig.root.file(QString("/sys/class/leds/%1/brightness").arg(led)), "7");
    rig.start();
    QCOMPARE(readFile(rig.root.file("/sys/class/leds/ready/brightness")), QByteArray("255"));
    QCOMPARE(readFile(rig.root.file("/sys/class/leds/armed/brightness")), QByteArray("255"));
    QCOMPARE(readFile(rig.root.file("/sys/class/leds/home/brightness")), QByteArray("255"));
    // Opened for the key beep (which empties it), never switched on.
    QCOMPARE(readFile(rig.root.file("/sys/class/leds/buzzer/brightness")), QByteArray());
}

void TestAnvil::homeKeyHeldSoundsTheBuzzer()
{
    Rig rig;
    const QString buzzer = rig.root.file("/sys/class/leds/buzzer/brightness");
    writeFile(buzzer, "");
    const QByteArray input = QFile::encodeName(rig.root.file("/dev/input/event0"));
    // A FIFO stands in for the input device so the test can feed it records. It must exist before
    // `start()` so the program can open it.
    QCOMPARE(::mkfifo(input.constData(), 0600), 0);
    rig.start();
    // Waiting for `ready` lets the program open the FIFO for reading first.
    QCOMPARE(rig.startupFrames().at(1), ready);

    // On a FIFO, a non-blocking open for writing fails when no reader has it open, so a valid
    // descriptor confirms the program is listening.
    const int writer = ::open(input.constData(), O_WRONLY | O_NONBLOCK);
    QVERIFY(writer >= 0);
    // Both records have type 1 and code 102 and differ only in value: 1 for press, 0 for release.
    const QByteArray press = inputRecord(1, 102, 1);
    const QByteArray release = inputRecord(1, 102, 0);
    QCOMPARE(::write(writer, press.constData(), press.size()), ssize_t(press.size()));
    // The press is read asynchronously, so the check retries until the buzzer file shows "185".
    QTRY_COMPARE(readFile(buzzer), QByteArray("185"));
    // While the key is held, the 0x7070 request reports "01"; after release it reports "00".
    QCOMPARE(rig.reply(0x7070), QString("7071:01"));
    QCOMPARE(::write(writer, release.constData(), release.size()), ssize_t(release.size()));
    // The buzzer file keeps every write since it was emptied, so release appends "0" to the "185"
    // from the press, giving "1850".
    QTRY_COMPARE(readFile(buzzer), QByteArray("1850"));
    QCOMPARE(rig.reply(0x7070), QString("7071:00"));
    ::close(writer);
}

void TestAnvil::buttonRequestReportsKeyAndTamper_data()
{
    QTest::addColumn<QByteArray>("revision");      // empty: no revision file
    QTest::addColumn<QByteArray>("tamperValue");   // empty: GPIO missing
    QTest::addColumn<QString>("state");

    // A tamper value of "0" reports "02", while "1" or a missing GPIO file reports "00". Revision
    // "3" or no revision file reads the switch; revision "4" ignores it.
    QTest::newRow("tamper active") << QByteArray() << QByteArray("0\n") << "7071:02";
    QTest::newRow("tamper quiet") << QByteArray() << QByteArray("1\n") << "7071:00";
    QTest::newRow("tamper GPIO missing") << QByteArray() << QByteArray() << "7071:00";
    QTest::newRow("rev 3 reads the tamper switch") << QByteArray("3\n") << QByteArray("0\n") << "7071:02";
    QTest::newRow("rev 4 does not") << QByteArray("4\n") << QByteArray("0\n") << "7071:00";
}

void TestAnvil::buttonRequestReportsKeyAndTamper()
{
    QFETCH(QByteArray, revision);
    QFETCH(QByteArray, tamperValue);
    QFETCH(QString, state);

    Rig rig;
    if (!revision.isEmpty())
        writeFile(rig.root.file("/sys/board_revision/heron_revision"), revision);
    if (!tamperValue.isEmpty())
        writeFile(rig.root.file("/sys/class/gpio/gpio17/value"), tamperValue);
    rig.start();
    QCOMPARE(rig.startupFrames().at(1), ready);
    QCOMPARE(rig.reply(0x7070), state);
    // The same request sent with the argument "00" is answered with "0005:", the Nak reply.
    QCOMPARE(rig.reply(0x7070, "00"), QString("0005:"));
}

void TestAnvil::testPatternLookup_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QString>("reply");
    QTest::addColumn<int>("shownWidth");   // 0: no pattern shown

    // The name "bars" matches both a-bars.png and b-bars.png, and the one last by name wins, so
    // the shown width is 30.
    QTest::newRow("wildcard match, last by name") << QByteArray("bars") << "0004:" << 30;
    QTest::newRow("exact entry") << QByteArray("a-bars.png") << "0004:" << 20;
    QTest::newRow("absolute path") << QByteArray("/home/default/a-bars.png") << "0004:" << 20;
    // On any Nak the 40-pixel start-up pattern stays on screen.
    QTest::newRow("missing: Nak, start-up pattern stays") << QByteArray("grey") << "0005:" << 40;
    QTest::newRow("FIFO: Nak at once, start-up pattern stays") << QByteArray("stuck.png") << "0005:" << 40;
    QTest::newRow("JPEG declaring 60000 x 60000: Nak at once, start-up pattern stays") << QByteArray("huge.jpg")
                                                                                        << "0005:" << 40;
    QTest::newRow("JPEG of 2000 x 1500: Nak, start-up pattern stays") << QByteArray("big.jpg") << "0005:" << 40;
    // An empty name removes the pattern label and still gets "0004:".
    QTest::newRow("empty name: removed, acknowledged") << QByteArray() << "0004:" << 0;
}

void TestAnvil::testPatternLookup()
{
    QFETCH(QByteArray, name);
    QFETCH(QString, reply);
    QFETCH(int, shownWidth);

    Rig rig;
    // Sizes 40, 20 and 30 differ so the shown pixmap's width tells which file was loaded.
    writeImage(rig.root.file("/home/default/varden.png"), QSize(40, 40));
    writeImage(rig.root.file("/home/default/a-bars.png"), QSize(20, 20));
    writeImage(rig.root.file("/home/default/b-bars.png"), QSize(30, 30));
    // `stuck.png` is a FIFO that a reader would wait on until the helper releases it.
    StuckFifo fifo(rig.root.file("/home/default/stuck.png"));
    QVERIFY(fifo.isValid());
    // `huge.jpg` only declares a 60000 x 60000 size; `big.jpg` is a real 2000 x 1500 picture.
    QVERIFY(FileBytes::write(rig.root.file("/home/default/huge.jpg"), PhotoTree::declaring(60000, 60000)));
    QVERIFY(FileBytes::write(rig.root.file("/home/default/big.jpg"), PhotoTree::picture(2000, 1500)));
    rig.start();
    QCOMPARE(rig.startupFrames(), (QByteArrayList{ack, ready}));

    QElapsedTimer clock;
    clock.start();
    QCOMPARE(rig.reply(0x7000, name), reply);
    // Finishing in under half the FIFO's release time shows the lookup did not wait on the FIFO,
    // or on decoding the huge JPEG.
    QVERIFY2(clock.elapsed() < fifo.releaseAfterMs() / 2, qPrintable(QString::number(clock.elapsed())));
    if (shownWidth == 0) {
        QCOMPARE(rig.patternLabel(), nullptr);
        return;
    }
    QVERIFY(rig.patternLabel());
    QCOMPARE(rig.patternLabel()->pixmap(Qt::ReturnByValue).width(), shownWidth);
    // A shown pattern label must cover the whole widget.
    QCOMPARE(rig.patternLabel()->geometry(), rig.widget->rect());
}

void TestAnvil::checkRowsNeedMoreThan400Pixels_data()
{
    QTest::addColumn<int>("height");
    QTest::addColumn<bool>("shown");
    QTest::newRow("400") << 400 << false;
    QTest::newRow("401") << 401 << true;
    QTest::newRow("480") << 480 << true;
}

void TestAnvil::checkRowsNeedMoreThan400Pixels()
{
    QFETCH(int, height);
    QFETCH(bool, shown);

    Rig rig;
    rig.start();
    rig.widget->show();
    QVERIFY(QTest::qWaitForWindowExposed(rig.widget.get()));
    // Resizing to 300 first makes the next resize a real change, even when `height` equals the
    // current height.
    rig.widget->resize(800, 300);
    rig.widget->resize(800, height);
    // The boundary is exclusive: at 400 rows both check widgets are hidden, and at 401 they are
    // shown.
    QCOMPARE(!rig.widget->findChild<QWidget*>("m_topChk")->isHidden(), shown);
    QCOMPARE(!rig.widget->findChild<QWidget*>("m_bottomChk")->isHidden(), shown);
}

void TestAnvil::lineRateFromCommandLine_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<uint>("speed");
    QTest::addColumn<QString>("logLine");

    // Valid rates are applied and logged. An invalid value, numeric or not, falls back to 115200
    // with a log line. A trailing `-b` with no value, or no `-b` at all, gives 115200 with no log
    // line.
    QTest::newRow("-b 9600") << QStringList{"anvil", "-b", "9600"} << uint(B9600) << "Using baud rate 9600";
    QTest::newRow("-b 57600 after -n") << QStringList{"anvil", "-n", "-b", "57600"} << uint(B57600)
                                       << "Using baud rate 57600";
    QTest::newRow("-b 4800") << QStringList{"anvil", "-b", "4800"} << uint(B115200)
                             << "Invalid Petrel baud rate specified, defaulting to 115200";
    QTest::newRow("-b word") << QStringList{"anvil", "-b", "fast"} << uint(B115200)
                             << "Invalid Petrel baud rate specified, defaulting to 115200";
    QTest::newRow("-b last") << QStringList{"anvil", "-b"} << uint(B115200) << "";
    QTest::newRow("no -b") << QStringList{"anvil"} << uint(B115200) << "";
}

void TestAnvil::lineRateFromCommandLine()
{
    QFETCH(QStringList, arguments);
    QFETCH(uint, speed);
    QFETCH(QString, logLine);

    // Enables the `anvil.debug` category so the baud-rate messages reach the capture.
    LogCapture capture("anvil.debug=true");
    Rig rig;
    termios tio;
    QCOMPARE(tcgetattr(rig.station.lineDescriptor(), &tio), 0);
    // The line is first set to 1200, a rate no row expects, so every result proves the program set
    // the speed itself.
    cfsetspeed(&tio, B1200);
    QCOMPARE(tcsetattr(rig.station.lineDescriptor(), TCSANOW, &tio), 0);

    rig.start(arguments);
    QCOMPARE(tcgetattr(rig.station.lineDescriptor(), &tio), 0);
    // Only the output speed is compared; `cfsetspeed` set input and output together before
    // start-up.
    QCOMPARE(uint(cfgetospeed(&tio)), speed);
    if (logLine.isEmpty())
        QVERIFY(capture.matching("baud rate").isEmpty());
    else
        QVERIFY2(capture.lines().contains(logLine), qPrintable(capture.lines().join(" | ")));
}

KEYPAD_TEST_MAIN(TestAnvil)
#include "tst_anvil.moc"
