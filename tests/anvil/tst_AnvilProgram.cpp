/*
 * Runs the built anvil program as a separate process on a temporary root linked to a test station,
 * and checks the frames it sends, how it handles TestExit and what it writes to standard error.
 * The first frame differs depending on whether the start-up image exists. A TestExit with data is
 * refused and the program keeps running, while a bare TestExit ends it with exit code 0. A second
 * test plants something that is not a regular file at the calibration path and checks that the
 * program still starts and exits, and logs that it ignored that path.
 */
#include "tests/support/BuiltPrograms.h"
#include "tests/support/NotAFile.h"
#include "tests/support/TempRoot.h"
#include "tests/support/TestRegistry.h"
#include "tests/support/TestStation.h"
#include "tests/support/Slowness.h"

#include <QImage>
#include <QProcess>
#include <QtTest>

// The factory tool as a process, on a private root whose "/dev/ttySP0" is
// the station's line.
class TestAnvilProgram : public QObject
{
    Q_OBJECT

private slots:
    void announcesItselfAndEndsOnTestExit_data();
    void announcesItselfAndEndsOnTestExit();
    void calibrationFileThatIsNotAFileHoldsNothingUp_data();
    void calibrationFileThatIsNotAFileHoldsNothingUp();
};

void TestAnvilProgram::announcesItselfAndEndsOnTestExit_data()
{
    QTest::addColumn<bool>("imagePresent");
    QTest::addColumn<QByteArray>("answer");
    // The frame for a present image is the same one that later answers the bare TestExit; the one
    // for a missing image is the same one sent when the TestExit with data is refused.
    QTest::newRow("start-up image present") << true << QByteArray("7E000A00043102957F");
    QTest::newRow("start-up image missing") << false << QByteArray("7E000A00053202977F");
}

void TestAnvilProgram::announcesItselfAndEndsOnTestExit()
{
    QFETCH(bool, imagePresent);
    QFETCH(QByteArray, answer);

    TempRoot root;
    TestStation station;
    QVERIFY(station.isOpen());
    QVERIFY(station.linkAsLine(root));
    if (imagePresent) {
        // An 80 by 48 blue PNG is saved at the path the program looks for.
        QImage image(80, 48, QImage::Format_RGB32);
        image.fill(Qt::blue);
        QVERIFY(image.save(root.file("/home/default/varden.png"), "PNG"));
    }

    QProcess process;
    process.setProcessEnvironment(programEnvironment(root.path()));
    process.start(programPath("anvil"), QStringList());
    QVERIFY(process.waitForStarted());
    // testWait scales the 10000 ms timeout.
    QCOMPARE(station.nextFrame(testWait(10000)), answer);
    QCOMPARE(station.nextFrame(testWait(10000)), QByteArray("7E000A99995102B77F"));

    // TestExit with data is refused and the tool goes on.
    QVERIFY(station.send(TestStation::frame(0x6001, "00")));
    QCOMPARE(station.nextFrame(testWait(10000)), QByteArray("7E000A00053202977F"));
    QCOMPARE(process.state(), QProcess::Running);

    // A CR LF after the frame is still accepted as a TestExit.
    QVERIFY(station.send(TestStation::frame(0x6001) + "\r\n"));
    QCOMPARE(station.nextFrame(testWait(10000)), QByteArray("7E000A00043102957F"));
    // It may have ended already while the Ack was awaited.
    QVERIFY(process.state() == QProcess::NotRunning || process.waitForFinished(10000));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 0);

    // No message handler: the diagnostics reach standard error.
    const QByteArray log = process.readAllStandardError();
    QVERIFY2(log.contains("In ATE Mode --->, ATE 15 sec Timer started:"), log.constData());
    QVERIFY2(log.contains("Got_newsocket: 7E000A60011402797F"), log.constData());
}

void TestAnvilProgram::calibrationFileThatIsNotAFileHoldsNothingUp_data()
{
    // Each row gives a different kind of object that is not a regular file.
    NotAFile::addRows();
}

void TestAnvilProgram::calibrationFileThatIsNotAFileHoldsNothingUp()
{
    QFETCH(NotAFile::Kind, kind);
    TempRoot root;
    TestStation station;
    QVERIFY(station.isOpen());
    QVERIFY(station.linkAsLine(root));
    // A tool that waits on the FIFO is never let go while the test waits.
    const NotAFile planted(kind, root.file("/etc/pointercal"), 120000);
    QVERIFY(planted.isValid());

    QProcess process;
    process.setProcessEnvironment(programEnvironment(root.path()));
    process.start(programPath("anvil"), QStringList());
    QVERIFY(process.waitForStarted());
    // The start-up announcement (no start-up image here), then TestExit.
    QCOMPARE(station.nextFrame(testWait(10000)), QByteArray("7E000A00053202977F"));
    QCOMPARE(station.nextFrame(testWait(10000)), QByteArray("7E000A99995102B77F"));
    QVERIFY(station.send(TestStation::frame(0x6001) + "\r\n"));
    QCOMPARE(station.nextFrame(testWait(10000)), QByteArray("7E000A00043102957F"));
    QVERIFY(process.state() == QProcess::NotRunning || process.waitForFinished(10000));
    // Ending with code 0 shows that the planted object did not block start-up or exit.
    QCOMPARE(process.exitCode(), 0);
    const QByteArray log = process.readAllStandardError();
    QVERIFY2(log.contains("Pointer calibration file " + QFile::encodeName(root.path())
                          + "/etc/pointercal is not a regular file; ignored"),
             log.constData());
    // The program leaves the planted object in place, still of the same kind.
    QVERIFY(NotAFile::isAt(kind, root.path() + "/etc/pointercal"));
}

KEYPAD_TEST_GUILESS_MAIN(TestAnvilProgram)
#include "tst_AnvilProgram.moc"
