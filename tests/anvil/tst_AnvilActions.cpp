#include "devices/SDMon.h"
#include "tests/anvil/AnvilRig.h"
#include "tests/support/LogCapture.h"
#include "tests/support/NotAFile.h"
#include "tests/support/TestRegistry.h"

#include <QDir>
#include <QElapsedTimer>

#include <sys/types.h>

namespace {

// The widget started on a root holding the board files the actions write.
struct ActionRig : Rig
{
    ActionRig()
    {
        for (const char* led : {"ready", "armed", "trouble", "ac", "home", "buzzer"})
            writeFile(root.file(QString("/sys/class/leds/%1/brightness").arg(led)), "");
        writeFile(root.file("/sys/class/backlight/mxs-bl/brightness"), "");
        start();
        startupFrames();
    }

    QByteArray board(const QString& path) const { return readFile(root.file(path)); }

    void mountCard(const QString& dir)
    {
        QDir().mkpath(root.file(dir));
        emit widget->findChild<SDMon*>()->dirAdded(dir);
    }
};

// The data of a ReadSdCardResp reply, or the reply as it came.
QString sdReply(ActionRig& rig, const QByteArray& request = "010A05")
{
    const QString reply = rig.reply(0x6161, request);
    return reply.startsWith("6162:") ? reply.mid(5) : reply;
}

} // namespace

class TestAnvilActions : public QObject
{
    Q_OBJECT

private slots:
    void sysfsWrites_data();
    void sysfsWrites();
    void ledMaskLeavesHomeAndBuzzer();
    void biasPowerExportsThenDrives_data();
    void biasPowerExportsThenDrives();
    void voltage_data();
    void voltage();
    void versionOrSilence();
    void boardFileThatIsNotAFileHoldsNothingUp_data();
    void boardFileThatIsNotAFileHoldsNothingUp();
    void passthroughOnlyWhenEnabled();
    void sdCardStatuses_data();
    void sdCardStatuses();
    void sdCardPassRewritesTheFile();
    void sdCardNeverFollowsALink();
    void sdCardRemovedReportsNotMounted();
    void touchTestReportsPresses();
};

void TestAnvilActions::sysfsWrites_data()
{
    QTest::addColumn<quint16>("type");
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("written");

    const QString home = "/sys/class/leds/home/brightness";
    const QString buzzer = "/sys/class/leds/buzzer/brightness";
    QTest::newRow("home LED 0") << quint16(0x7010) << QByteArray("00") << home << QByteArray("0");
    QTest::newRow("home LED 1 rounds up") << quint16(0x7010) << QByteArray("01") << home << QByteArray("3");
    QTest::newRow("home LED 50") << quint16(0x7010) << QByteArray("32") << home << QByteArray("127");
    QTest::newRow("home LED 100") << quint16(0x7010) << QByteArray("64") << home << QByteArray("255");
    QTest::newRow("home LED 255 not limited") << quint16(0x7010) << QByteArray("FF") << home << QByteArray("650");
    QTest::newRow("buzzer halves") << quint16(0x6147) << QByteArray("80C8") << buzzer << QByteArray("100");
    QTest::newRow("buzzer 1 gives 0") << quint16(0x6147) << QByteArray("8001") << buzzer << QByteArray("0");
    QTest::newRow("buzzer off") << quint16(0x6147) << QByteArray("0055") << buzzer << QByteArray("0");
    QTest::newRow("backlight decimal") << quint16(0x6143) << QByteArray("00C8")
                                       << "/sys/class/backlight/mxs-bl/brightness" << QByteArray("200");
    QTest::newRow("LEDs 0F") << quint16(0x6144) << QByteArray("000F0000000000")
                             << "/sys/class/leds/ac/brightness" << QByteArray("255");
    QTest::newRow("LEDs 07: ac off") << quint16(0x6144) << QByteArray("00070000000000")
                                     << "/sys/class/leds/ac/brightness" << QByteArray("0");
    QTest::newRow("LEDs 02: armed") << quint16(0x6144) << QByteArray("00020000000000")
                                    << "/sys/class/leds/armed/brightness" << QByteArray("255");
    QTest::newRow("LEDs 02: ready off") << quint16(0x6144) << QByteArray("00020000000000")
                                        << "/sys/class/leds/ready/brightness" << QByteArray("0");
}

void TestAnvilActions::sysfsWrites()
{
    QFETCH(quint16, type);
    QFETCH(QByteArray, data);
    QFETCH(QString, file);
    QFETCH(QByteArray, written);

    ActionRig rig;
    // Only what the request writes: the start-up switched the LEDs on.
    writeFile(rig.root.file(file), "");
    QCOMPARE(rig.reply(type, data), QString("0004:"));
    QCOMPARE(rig.board(file), written);
}

void TestAnvilActions::ledMaskLeavesHomeAndBuzzer()
{
    ActionRig rig;
    writeFile(rig.root.file("/sys/class/leds/home/brightness"), "7");
    QCOMPARE(rig.reply(0x6144, "00FF0000000000"), QString("0004:"));
    for (const char* led : {"ready", "armed", "trouble", "ac"})
        QCOMPARE(rig.board(QString("/sys/class/leds/%1/brightness").arg(led)), QByteArray("255"));
    QCOMPARE(rig.board("/sys/class/leds/home/brightness"), QByteArray("7"));
    QCOMPARE(rig.board("/sys/class/leds/buzzer/brightness"), QByteArray());
}

void TestAnvilActions::biasPowerExportsThenDrives_data()
{
    QTest::addColumn<bool>("exported");
    QTest::addColumn<QByteArray>("level");
    QTest::addColumn<QByteArray>("exported62");
    QTest::addColumn<QByteArray>("value");

    QTest::newRow("not exported, on") << false << QByteArray("0101") << QByteArray("62") << QByteArray("1");
    QTest::newRow("exported, off") << true << QByteArray("0100") << QByteArray() << QByteArray("0");
}

void TestAnvilActions::biasPowerExportsThenDrives()
{
    QFETCH(bool, exported);
    QFETCH(QByteArray, level);
    QFETCH(QByteArray, exported62);
    QFETCH(QByteArray, value);

    ActionRig rig;
    writeFile(rig.root.file("/sys/class/gpio/export"), "");
    QDir().mkpath(rig.root.file("/sys/class/gpio/gpio62"));
    if (exported)
        writeFile(rig.root.file("/sys/class/gpio/gpio62/value"), "");
    QCOMPARE(rig.reply(0x6143, level), QString("0004:"));
    QCOMPARE(rig.board("/sys/class/gpio/export"), exported62);
    QCOMPARE(rig.board("/sys/class/gpio/gpio62/active_low"), QByteArray("0"));
    QCOMPARE(rig.board("/sys/class/gpio/gpio62/direction"), QByteArray("out"));
    QCOMPARE(rig.board("/sys/class/gpio/gpio62/value"), value);
}

void TestAnvilActions::voltage_data()
{
    QTest::addColumn<QByteArray>("content");   // empty: no file
    QTest::addColumn<QString>("reply");
    QTest::addColumn<qint64>("size");          // of the file, when larger than content
    QTest::newRow("trimmed, padded") << QByteArray(" 12345\n") << "7081:00012345" << qint64(0);
    QTest::newRow("no file: zeros") << QByteArray() << "7081:00000000" << qint64(0);
    // Made huge (sparse past its line): only the line is read.
    QTest::newRow("3 GiB, the line first") << QByteArray("12345\n") << "7081:00012345" << NotAFile::HugeBytes;
}

void TestAnvilActions::voltage()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, reply);
    QFETCH(qint64, size);

    ActionRig rig;
    const QString path = rig.root.file("/sys/class/power_supply/marlow/voltage_now");
    if (!content.isEmpty())
        writeFile(path, content);
    if (size > 0)
        QVERIFY(QFile::resize(path, size));
    QCOMPARE(rig.reply(0x7080), reply);
}

void TestAnvilActions::versionOrSilence()
{
    ActionRig rig;
    // No version file: no frame at all; the next request's answer comes next.
    QVERIFY(rig.station.deliverFrame(0x603C, "01"));
    QCOMPARE(rig.reply(0x7080), QString("7081:00000000"));

    writeFile(rig.root.file("/usr/lib/panel/version"), QByteArray("1.2\n\0junk", 10));
    // Nothing from the NUL on, and no line end in the frame.
    const QString reply = rig.reply(0x603C, "01");
    QCOMPARE(reply, "603D:01021.2" + QString(11, QLatin1Char(' ')) + QString(16, QLatin1Char('0')));

    // A file made huge (sparse here): its first line is still the version,
    // and the rest is never read (a 1 GiB one took 1 GB and seconds). Where
    // files are opened with 32-bit offsets (the board), one of 2 GiB or more
    // does not open at all and answers as no file does: the largest that
    // opens there.
    const qint64 huge = sizeof(off_t) >= 8 ? qint64(4) << 30 : (qint64(2) << 30) - 1;
    QVERIFY(QFile::resize(rig.root.file("/usr/lib/panel/version"), huge));
    QCOMPARE(rig.reply(0x603C, "01"), reply);
}

void TestAnvilActions::boardFileThatIsNotAFileHoldsNothingUp_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<NotAFile::Kind>("kind");
    for (const char* file : {"/sys/class/power_supply/marlow/voltage_now", "/usr/lib/panel/version"}) {
        for (const NotAFile::Kind kind : {NotAFile::Fifo, NotAFile::Directory, NotAFile::DanglingLink})
            QTest::addRow("%s, %s", file, NotAFile::name(kind)) << QString(file) << kind;
    }
}

// Answered as without the file, at once, with one line naming it: the tool
// runs on the test's thread, which a FIFO would hold until it is let go.
void TestAnvilActions::boardFileThatIsNotAFileHoldsNothingUp()
{
    QFETCH(QString, file);
    QFETCH(NotAFile::Kind, kind);
    ActionRig rig;
    const NotAFile planted(kind, rig.root.file(file), 3000);
    QVERIFY(planted.isValid());
    LogCapture log(QStringLiteral("anvil.debug=true"));
    QElapsedTimer took;
    took.start();
    if (file.endsWith("version"))
        QVERIFY(rig.station.deliverFrame(0x603C, "01"));
    QCOMPARE(rig.reply(0x7080), QString("7081:00000000"));
    QVERIFY2(took.elapsed() < planted.releaseAfterMs() / 2, qPrintable(QString::number(took.elapsed())));
    QCOMPARE(log.matching(rig.root.file(file)).size(), 1);
    QVERIFY(NotAFile::isAt(kind, rig.root.file(file)));
}

void TestAnvilActions::passthroughOnlyWhenEnabled()
{
    ActionRig rig;
    // Off: acknowledged, and the Ack is the first thing on the line.
    QCOMPARE(rig.reply(0x7041, "AT"), QString("0004:"));

    // On: the text goes out on the shared line, with its line end, before the Ack.
    QCOMPARE(rig.reply(0x7040, "01"), QString("0004:"));
    QVERIFY(rig.station.deliverFrame(0x7041, "AT"));
    QCOMPARE(rig.station.nextFrame(), QByteArray("AT"));
    QCOMPARE(rig.station.nextFrame(), ack);
}

void TestAnvilActions::sdCardStatuses_data()
{
    QTest::addColumn<QString>("card");          // empty: none mounted
    QTest::addColumn<bool>("oldFileStuck");     // an old test file that cannot be deleted
    QTest::addColumn<bool>("probeTaken");       // "tmp.txt" already there, a link out
    QTest::addColumn<QString>("reply");

    const QString zeros(20, '0');
    QTest::newRow("no card") << QString() << false << false << "010A0501" + zeros;
    QTest::newRow("old file stuck, card writable") << "/media/sda1" << true << false << "010A0503" + zeros;
    QTest::newRow("old file stuck, probe refused") << "/media/sda1" << true << true << "010A0502" + zeros;
}

void TestAnvilActions::sdCardStatuses()
{
    QFETCH(QString, card);
    QFETCH(bool, oldFileStuck);
    QFETCH(bool, probeTaken);
    QFETCH(QString, reply);

    ActionRig rig;
    const QString outside = rig.root.file("/etc/precious");
    writeFile(outside, "keep");
    if (!card.isEmpty()) {
        rig.mountCard(card);
        const QString dir = rig.root.file(card);
        // A directory of the test file's name cannot be deleted as a file.
        if (oldFileStuck)
            QVERIFY(QDir().mkpath(dir + "/ateTestFileOnSdCard.txt/x"));
        if (probeTaken)
            QVERIFY(QFile::link(outside, dir + "/tmp.txt"));
    }
    QCOMPARE(sdReply(rig), reply);
    QCOMPARE(readFile(outside), QByteArray("keep"));
    if (probeTaken)
        QVERIFY(QFileInfo(rig.root.file(card + "/tmp.txt")).isSymLink());
}

void TestAnvilActions::sdCardPassRewritesTheFile()
{
    ActionRig rig;
    rig.mountCard("/media/sda1");
    const QString testFile = rig.root.file("/media/sda1/ateTestFileOnSdCard.txt");
    writeFile(testFile, "old");

    const QString reply = sdReply(rig);
    QCOMPARE(reply.left(8), QString("010A0500"));
    QCOMPARE(reply.size(), 28);
    // The values on the card, one per line, are the ones reported.
    const QByteArray lines = readFile(testFile);
    QCOMPARE(lines.count('\n'), 10);
    QCOMPARE(QString::fromLatin1(lines).remove('\n'), reply.mid(8));
    QVERIFY(!QFile::exists(rig.root.file("/media/sda1/tmp.txt")));
}

void TestAnvilActions::sdCardNeverFollowsALink()
{
    ActionRig rig;
    rig.mountCard("/media/sda1");
    const QString outside = rig.root.file("/etc/precious");
    writeFile(outside, "keep");
    QVERIFY(QFile::link(outside, rig.root.file("/media/sda1/ateTestFileOnSdCard.txt")));

    // The link is removed as the old test file; the target is untouched.
    QCOMPARE(sdReply(rig).left(8), QString("010A0500"));
    QCOMPARE(readFile(outside), QByteArray("keep"));
    QVERIFY(!QFileInfo(rig.root.file("/media/sda1/ateTestFileOnSdCard.txt")).isSymLink());
}

void TestAnvilActions::sdCardRemovedReportsNotMounted()
{
    ActionRig rig;
    rig.mountCard("/media/sda1");
    rig.mountCard("/media/sdb1");
    emit rig.widget->findChild<SDMon*>()->dirRemoved("/media/sda1");
    QCOMPARE(sdReply(rig), "010A0501" + QString(20, '0'));
}

void TestAnvilActions::touchTestReportsPresses()
{
    ActionRig rig;
    QCOMPARE(rig.reply(0x7030, "01"), QString("0004:"));
    QTest::mouseClick(rig.widget.get(), Qt::LeftButton, {}, QPoint(12, 345));
    const QByteArray frame = rig.station.nextFrame();
    QCOMPARE(TestStation::typeOf(frame), quint16(0x7031));
    QCOMPARE(TestStation::dataOf(frame), QByteArray("012345"));

    QCOMPARE(rig.reply(0x7030, "00"), QString("0004:"));
    QTest::mouseClick(rig.widget.get(), Qt::LeftButton, {}, QPoint(12, 345));
    QCOMPARE(rig.station.nextFrame(200), QByteArray());
}

KEYPAD_TEST_MAIN(TestAnvilActions)
#include "tst_AnvilActions.moc"
