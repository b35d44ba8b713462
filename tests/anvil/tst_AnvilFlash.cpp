/*
 * Drives the anvil widget through a test station, with shell scripts in place of the flash, attach
 * and mount tools, found first on PATH inside a temporary root. FlashRig builds that setup. Each
 * test writes the scripts' output and exit files, starts the widget, sends request frames with
 * reply() and reads later frames with next(). Every script appends to one shared log file, so the
 * tests can check which tools ran, with which arguments and working directory, and in what order.
 * The flash tests cover choosing the directory, tool failures and overlapping requests; the mount
 * tests cover attach and mount results and repeated requests.
 */
#include "anvil/Mount.h"
#include "anvil/RootFS.h"
#include "anvil/UBIAttach.h"
#include "platform/PointerCalibration.h"
#include "tests/anvil/AnvilRig.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestRegistry.h"

#include <QDir>
#include <QProgressBar>

namespace {

// Stand-ins for the flash and mount tools, first on PATH. Each logs its
// name, arguments and working directory, prints <name>.out, waits for a
// line on its input when <name>.wait exists, and ends as <name>.exit says
// (a code, or "crash").
const char kFakeTool[] = R"sh(#!/bin/sh
name=$(basename "$0")
echo "$name $* cwd=$(pwd)" >> "$FAKE_DIR/log"
[ -f "$FAKE_DIR/$name.out" ] && cat "$FAKE_DIR/$name.out"
[ -f "$FAKE_DIR/$name.wait" ] && read line
code=$(cat "$FAKE_DIR/$name.exit" 2>/dev/null || echo 0)
[ "$code" = crash ] && kill -SEGV $$
exit $code
)sh";

// The attach tool as the board has it: a second attach of the attached
// device fails.
const char kAttachOnce[] = R"sh(#!/bin/sh
echo "ubiattach $* cwd=$(pwd)" >> "$FAKE_DIR/log"
[ -f "$FAKE_DIR/attached" ] && { echo "ubiattach: error!: already attached"; exit 1; }
touch "$FAKE_DIR/attached"
)sh";

// Joins times copies of line; a zero or negative count gives an empty array.
QByteArray repeat(const QByteArray& line, int times)
{
    QByteArray text;
    for (int i = 0; i < times; ++i)
        text += line;
    return text;
}

// A complete run of the root file-system tool, CR LF line ends.
QByteArray rootFsOutput(bool flashingDone = true)
{
    // The scan and flash lines reach 100 %, while the format line stops at 40 %.
    QByteArray text = "libscan: scanning eraseblock 10 -- 50 % complete\r\n"
                      "libscan: scanning eraseblock 20 -- 100 % complete\r\n"
                      "ubiformat: flashing eraseblock 3 -- 50 % complete\r\n";
    // Without these lines the output ends at flashing 50 %, which queryAndSecondStartDuringFlash
    // reads back as the m_progFlash value while the tool waits.
    if (flashingDone)
        text += "ubiformat: flashing eraseblock 6 -- 100 % complete\r\n"
                "ubiformat: formatting eraseblock 9 -- 40 % complete\r\n";
    return text;
}

// Extends Rig with the tool scripts, the PATH change and helpers that read the tool log and the
// widget's label and bars.
struct FlashRig : Rig
{
    FlashRig()
    {
        tools = root.file("/tools");
        QDir().mkpath(tools);
        // Every tool gets the same script, so tools differ only through the .out, .exit and .wait
        // files named after them.
        for (const char* tool : {"kobs-ng", "ubiformat", "ubiattach", "mount"}) {
            const QString path = tools + "/" + tool;
            writeFile(path, kFakeTool);
            // The shell runs a script from PATH only if the script has owner execute permission.
            QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        // The scripts read FAKE_DIR to find their control files and the shared log.
        qputenv("FAKE_DIR", QFile::encodeName(tools));
        oldPath = qgetenv("PATH");
        // Putting the directory first makes these scripts win over any real tool of the same name;
        // the destructor restores the old PATH.
        qputenv("PATH", QFile::encodeName(tools) + ":" + oldPath);
        // fullFlashCompletes expects kobs-ng to run with this directory as its working directory.
        QDir().mkpath(root.file("/root"));
        // By default kobs-ng prints sixty erase lines and exits 0, so the boot stage passes unless
        // a test overrides it.
        setTool("kobs-ng", repeat("mtd: erasing block\r\n", 60));
    }
    ~FlashRig() { qputenv("PATH", oldPath); }

    // An exit value of "crash" makes the script kill itself with SIGSEGV instead of exiting.
    void setTool(const QString& name, const QByteArray& output, const QByteArray& exit = "0")
    {
        writeFile(tools + "/" + name + ".out", output);
        writeFile(tools + "/" + name + ".exit", exit);
    }
    void startAnvil()
    {
        start();
        startupFrames();
        // Set after start so that a mount request proceeds at once; mountStartWhileMounting sets
        // it again afterwards.
        widget->setMountDelay(0);
    }
    // Gives one entry per tool run, in run order; the empty piece after the final newline is
    // dropped.
    QStringList log() const { return QString::fromLocal8Bit(readFile(tools + "/log")).split('\n', Qt::SkipEmptyParts); }
    // The next frame, as "TYPE:data". The tools are shell scripts: under
    // emulation two of them take seconds.
    QString next(int timeoutMs = 20000)
    {
        const QByteArray frame = station.nextFrame(timeoutMs);
        if (frame.isEmpty())
            return "(none)";
        // The type is written as four upper-case hex digits, so type 0x7052 with data "01" gives
        // "7052:01".
        return QString::number(TestStation::typeOf(frame), 16).toUpper().rightJustified(4, '0') + ':'
            + QString::fromLatin1(TestStation::dataOf(frame));
    }
    QString label() const { return widget->findChild<QLabel*>("m_lblStatus")->text(); }
    int bar(const char* name) const { return widget->findChild<QProgressBar*>(name)->value(); }

    QString tools;
    QByteArray oldPath;
};

} // namespace

class TestAnvilFlash : public QObject
{
    Q_OBJECT

private slots:
    void fullFlashCompletes();
    void firmwareDirectory_data();
    void firmwareDirectory();
    void failures_data();
    void failures();
    void toolEndingEarlyStillCompletes();
    void queryAndSecondStartDuringFlash();
    void mount_data();
    void mount();
    void mountedOnceOnly();
    void mountStartWhileMounting_data();
    void mountStartWhileMounting();
};

// Expects an Ack, one result frame with 01, all four bars at 100, exactly two logged tools and,
// once idle, the answer "0003:" to 0x7053.
void TestAnvilFlash::fullFlashCompletes()
{
    FlashRig rig;
    QDir().mkpath(rig.root.file("/boot/fw-1"));
    rig.setTool("ubiformat", rootFsOutput());
    rig.startAnvil();

    QCOMPARE(rig.reply(0x7050, "fw-1"), QString("0004:"));
    QCOMPARE(rig.next(), QString("7052:01"));
    QCOMPARE(rig.label(), QString("Complete!"));
    for (const char* bar : {"m_progBoot", "m_progScan", "m_progFlash", "m_progFormat"})
        QCOMPARE(rig.bar(bar), 100);

    // ubiformat runs in the test's working directory, unlike kobs-ng, which runs in /root under
    // the temporary root.
    const QString dir = rig.root.file("/boot/fw-1");
    QCOMPARE(rig.log(), (QStringList{
        "kobs-ng -v " + dir + "/imx28_ivt_linux.sb cwd=" + rig.root.file("/root"),
        "ubiformat " + rig.root.file("/dev/mtd1") + " -y -f " + dir + "/gannetrootfs.ubi cwd=" + QDir::currentPath(),
    }));
    QCOMPARE(rig.reply(0x7053), QString("0003:"));
}

// With no name the last subdirectory is used, and the plain file c-1.33-file is passed over.
// "1.33" matches both directories and takes the later one. A name that matches nothing is resolved
// against the working directory.
void TestAnvilFlash::firmwareDirectory_data()
{
    QTest::addColumn<QByteArray>("requested");
    QTest::addColumn<QString>("used");   // "@" is the root, "." the working directory

    QTest::newRow("none: last subdirectory") << QByteArray() << "@/boot/b-1.33-rc";
    QTest::newRow("wildcard: last match") << QByteArray("1.33") << "@/boot/b-1.33-rc";
    QTest::newRow("exact entry") << QByteArray("a-1.33") << "@/boot/a-1.33";
    QTest::newRow("absolute") << QByteArray("/opt/fw") << "@/opt/fw";
    QTest::newRow("no match: made absolute") << QByteArray("-rf") << "./-rf";
}

void TestAnvilFlash::firmwareDirectory()
{
    QFETCH(QByteArray, requested);
    QFETCH(QString, used);

    FlashRig rig;
    for (const char* dir : {"/boot/a-1.33", "/boot/b-1.33-rc"})
        QDir().mkpath(rig.root.file(dir));
    writeFile(rig.root.file("/boot/c-1.33-file"), "");
    // kobs-ng fails at once, so the run ends after one tool and the log shows only the directory
    // it was given.
    rig.setTool("kobs-ng", "", "1");
    rig.startAnvil();

    QCOMPARE(rig.reply(0x7050, requested), QString("0004:"));
    QCOMPARE(rig.next(), QString("7052:00"));
    // Replaces the marker, so "@/boot/a-1.33" becomes the root path followed by "/boot/a-1.33".
    used.replace(0, 1, used.startsWith('@') ? rig.root.path() : QDir::currentPath());
    QCOMPARE(rig.log(), QStringList("kobs-ng -v " + used + "/imx28_ivt_linux.sb cwd=" + rig.root.file("/root")));
}

void TestAnvilFlash::failures_data()
{
    QTest::addColumn<QByteArray>("kobsExit");
    QTest::addColumn<QByteArray>("ubiformatExit");
    QTest::addColumn<QStringList>("frames");
    QTest::addColumn<QString>("label");
    // toolsRun is the number of log lines, which is one per tool started.
    QTest::addColumn<int>("toolsRun");

    // A kobs-ng failure stops the run before ubiformat starts, so only one tool is logged.
    QTest::newRow("boot stream error: root fs never starts")
        << QByteArray("3") << QByteArray("0") << QStringList{"7052:00"} << "Failed: Finished with Error" << 1;
    QTest::newRow("root fs error") << QByteArray("0") << QByteArray("1") << QStringList{"7052:00"}
                                   << "Failed: Finished with Error" << 2;
    QTest::newRow("root fs crash: reported twice") << QByteArray("0") << QByteArray("crash")
                                                   << QStringList{"7052:00", "7052:00"} << "Failed: Crashed" << 2;
}

void TestAnvilFlash::failures()
{
    QFETCH(QByteArray, kobsExit);
    QFETCH(QByteArray, ubiformatExit);
    QFETCH(QStringList, frames);
    QFETCH(QString, label);
    QFETCH(int, toolsRun);

    FlashRig rig;
    rig.setTool("kobs-ng", "mtd: erasing 1\n", kobsExit);
    rig.setTool("ubiformat", rootFsOutput(), ubiformatExit);
    rig.startAnvil();
    QCOMPARE(rig.reply(0x7050), QString("0004:"));
    for (const QString& frame : frames)
        QCOMPARE(rig.next(), frame);
    // The short wait shows that no frame follows the expected ones.
    QCOMPARE(rig.next(300), QString("(none)"));
    QCOMPARE(rig.label(), label);
    QCOMPARE(rig.log().size(), toolsRun);
    // Idle again: a new flash may start.
    QCOMPARE(rig.reply(0x7053), QString("0003:"));
}

// The tool prints only the scan line and exits 0, yet the run still reports 01 and then goes idle.
void TestAnvilFlash::toolEndingEarlyStillCompletes()
{
    FlashRig rig;
    rig.setTool("ubiformat", "libscan: scanning eraseblock 20 -- 100 % complete\r\n");
    rig.startAnvil();
    QCOMPARE(rig.reply(0x7050), QString("0004:"));
    QCOMPARE(rig.next(), QString("7052:01"));
    QCOMPARE(rig.label(), QString("Complete!"));
    QCOMPARE(rig.reply(0x7053), QString("0003:"));
}

void TestAnvilFlash::queryAndSecondStartDuringFlash()
{
    FlashRig rig;
    // ubiformat prints up to flashing 50 % and then blocks on its .wait file until a line reaches
    // its input.
    rig.setTool("ubiformat", rootFsOutput(false));
    writeFile(rig.tools + "/ubiformat.wait", "");
    rig.startAnvil();
    LogCapture log("anvil.debug=true");

    QCOMPARE(rig.reply(0x7050), QString("0004:"));
    QTRY_COMPARE(rig.bar("m_progFlash"), 50);
    // During a flash the query gets a progress frame rather than the idle answer.
    QCOMPARE(rig.reply(0x7053), QString("7051:0232"));
    QCOMPARE(rig.label(), QString("Flashing..."));

    // A second start is acknowledged but only logged; it starts no tool.
    QCOMPARE(rig.reply(0x7050, "other"), QString("0004:"));
    QCOMPARE(log.matching("Flash already in progress").size(), 1);

    // Writing a line to the blocked script lets its read return, so it exits 0 and the flash
    // finishes.
    rig.widget->findChild<RootFS*>()->process()->write("go\n");
    QCOMPARE(rig.next(), QString("7052:01"));
    // Still two tools: the refused start added nothing to the log.
    QCOMPARE(rig.log().size(), 2);
}

void TestAnvilFlash::mount_data()
{
    QTest::addColumn<QByteArray>("attachExit");
    QTest::addColumn<QByteArray>("mountExit");
    QTest::addColumn<bool>("etcPresent");
    QTest::addColumn<QString>("reply");
    QTest::addColumn<int>("toolsRun");

    QTest::newRow("mounted") << QByteArray("0") << QByteArray("0") << true << "7061:01" << 2;
    // With no /mnt/etc the result is 00 even though both tools succeed.
    QTest::newRow("nothing mounted") << QByteArray("0") << QByteArray("0") << false << "7061:00" << 2;
    // When attach fails, mount never runs, so one tool is logged.
    QTest::newRow("attach fails") << QByteArray("1") << QByteArray("0") << true << "7061:00" << 1;
    QTest::newRow("mount fails") << QByteArray("0") << QByteArray("32") << true << "7061:00" << 2;
}

void TestAnvilFlash::mount()
{
    QFETCH(QByteArray, attachExit);
    QFETCH(QByteArray, mountExit);
    QFETCH(bool, etcPresent);
    QFETCH(QString, reply);
    QFETCH(int, toolsRun);

    FlashRig rig;
    rig.setTool("ubiattach", "attached\n", attachExit);
    rig.setTool("mount", "", mountExit);
    if (etcPresent)
        QDir().mkpath(rig.root.file("/mnt/etc"));
    // Cleared so that the final checks see only what a successful mount sets.
    qunsetenv("POINTERCAL_FILE");
    qunsetenv("TSLIB_CALIBFILE");
    rig.startAnvil();

    QCOMPARE(rig.reply(0x7060), QString("0004:"));
    QCOMPARE(rig.next(), reply);
    const QStringList log = rig.log();
    QCOMPARE(log.size(), toolsRun);
    QVERIFY(log.at(0).startsWith("ubiattach " + rig.root.file("/dev/ubi_ctrl") + " -m 1 "));
    if (toolsRun > 1)
        QVERIFY(log.at(1).startsWith("mount -t ubifs " + rig.root.file("/dev/ubi0_0") + " " + rig.root.file("/mnt") + " "));
    // The board path, which the pointer calibration maps under the root.
    QCOMPARE(qgetenv("POINTERCAL_FILE"), reply.endsWith("01") ? QByteArray("/mnt/etc/pointercal") : QByteArray());
    // Without a successful mount the file falls back to /etc/pointercal under the root.
    QCOMPARE(PointerCalibration::calibrationFile(),
             rig.root.file(reply.endsWith("01") ? "/mnt/etc/pointercal" : "/etc/pointercal"));
}

// After one mount a second request is only acknowledged; no tool runs and no result frame follows.
void TestAnvilFlash::mountedOnceOnly()
{
    FlashRig rig;
    QDir().mkpath(rig.root.file("/mnt/etc"));
    writeFile(rig.root.file("/mnt/usr/lib/panel/version"), "9.9\n");
    rig.startAnvil();
    QCOMPARE(rig.reply(0x7060), QString("0004:"));
    QCOMPARE(rig.next(), QString("7061:01"));

    // Mounted: the Ack alone, and the version now comes from the NAND.
    QCOMPARE(rig.reply(0x7060), QString("0004:"));
    QCOMPARE(rig.next(300), QString("(none)"));
    QCOMPARE(rig.log().size(), 2);
    // The version request with "01" is answered with a 603D frame once /mnt holds the version
    // file.
    QVERIFY(rig.reply(0x603C, "01").startsWith("603D:"));
}

void TestAnvilFlash::mountStartWhileMounting_data()
{
    QTest::addColumn<bool>("whileMountRuns");   // else in the mount delay
    QTest::newRow("in the mount delay") << false;
    QTest::newRow("while mount runs") << true;
}

void TestAnvilFlash::mountStartWhileMounting()
{
    QFETCH(bool, whileMountRuns);

    FlashRig rig;
    // With this attach script a second attach would fail, so a repeated attach would change the
    // result.
    writeFile(rig.tools + "/ubiattach", kAttachOnce);
    if (whileMountRuns)
        writeFile(rig.tools + "/mount.wait", "");
    QDir().mkpath(rig.root.file("/mnt/etc"));
    rig.startAnvil();
    // A 60000 ms delay holds the mount step after attach, so the second request arrives inside the
    // delay.
    rig.widget->setMountDelay(whileMountRuns ? 0 : 60000);

    QCOMPARE(rig.reply(0x7060), QString("0004:"));
    const QString running = whileMountRuns ? "mount" : "ubiattach";
    // Waits until the expected tool is the latest one in the log.
    QTRY_VERIFY(rig.log().size() == (whileMountRuns ? 2 : 1) && rig.log().last().startsWith(running));
    // The attach process has ended before the second request is sent.
    QTRY_COMPARE(rig.widget->findChild<UBIAttach*>()->process()->state(), QProcess::NotRunning);

    // The second request is acknowledged and changes nothing.
    QCOMPARE(rig.reply(0x7060), QString("0004:"));
    QCOMPARE(rig.next(300), QString("(none)"));
    if (whileMountRuns)
        rig.widget->findChild<Mount*>()->process()->write("go\n");
    else
        rig.widget->setMountDelay(0);
    // A single result frame and two log entries show that the second request started neither tool
    // again.
    QCOMPARE(rig.next(), QString("7061:01"));
    QCOMPARE(rig.next(300), QString("(none)"));
    const QStringList log = rig.log();
    QCOMPARE(log.size(), 2);
    QVERIFY(log.at(0).startsWith("ubiattach "));
    QVERIFY(log.at(1).startsWith("mount "));
}

KEYPAD_TEST_MAIN(TestAnvilFlash)
#include "tst_AnvilFlash.moc"
