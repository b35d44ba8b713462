/*
 * Drives TestProto, the test-station endpoint, through a TestStation pseudo-terminal linked as
 * /dev/ttySP0 under a private TempRoot. TestProtoRig builds the root, then the station and its
 * link, and only then the endpoint. It reads replies up to an Echo marker, so a request's output
 * is exactly what the tool sends before the marker's reply. SignalLog gathers the signals the
 * endpoint emits, and describe turns them into name(arguments) for comparison with the data
 * tables. Further slots cover the idle exit, the frame quiet time, a station that stops reading or
 * hangs up, lines that are no terminal, and the SD-card path taken from SDMon; LineRescue keeps a
 * blocked test from hanging, and threadCpuMs measures its thread's cost.
 */
#include "anvil/AteFrameType.h"
#include "anvil/TestProto.h"
#include "devices/SDMon.h"
#include "tests/support/FileBytes.h"
#include "tests/support/LogCapture.h"
#include "tests/support/MetaTypeCheck.h"
#include "tests/support/NotAFile.h"
#include "tests/support/SignalLog.h"
#include "tests/support/TempRoot.h"
#include "tests/support/TestRegistry.h"
#include "tests/support/TestStation.h"
#include "tests/support/Slowness.h"

#include <QDir>
#include <QTimer>
#include <QtTest>

#include <fcntl.h>
#include <poll.h>
#include <time.h>
#include <unistd.h>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace {

// The endpoint on a private root whose "/dev/ttySP0" is the station's line.
struct TestProtoRig
{
    explicit TestProtoRig(const QStringList& arguments = {})
    {
        // The link must exist before the endpoint is built, because the constructor opens the
        // line. Without a pseudo-terminal no test here can run, so the program stops.
        if (!station.isOpen() || !station.linkAsLine(root))
            qFatal("no pseudo-terminal for the test station");
        proto.reset(new TestProto(arguments));
    }

    // The timer is found by its object name; the result is null if the endpoint has no such child.
    QTimer* idleTimer() const { return proto->findChild<QTimer*>("idleTimer"); }

    // Every frame the tool sends until it answers a marker Echo, as
    // "TYPE:data"; so a request that gets no reply shows as an empty list.
    QStringList repliesUntilMark()
    {
        QStringList replies;
        // The marker goes out after whatever the test sent. If it cannot be delivered, that is
        // reported as a reply, so the comparison fails visibly.
        if (!station.deliverFrame(quint16(AteFrameType::Echo), "MARK"))
            return replies << "(marker not read)";
        // Replies come back in request order, so every frame before the Echo reply (type 6003) to
        // the marker belongs to the earlier requests.
        for (;;) {
            const QByteArray frame = station.nextFrame();
            // An empty frame from the station means no further frame came, so the marker was never
            // answered.
            if (frame.isEmpty()) {
                replies << "(no answer to the marker)";
                return replies;
            }
            const QString reply = describe(frame);
            if (reply == "6003:MARK")
                return replies;
            replies << reply;
        }
    }

    static QString describe(const QByteArray& frame)
    {
        // The type is written as four upper-case hex digits, followed by the data: an Ack with no
        // data reads 0004:.
        return QString::number(TestStation::typeOf(frame), 16).toUpper().rightJustified(4, '0')
            + ':' + QString::fromLatin1(TestStation::dataOf(frame));
    }

    TempRoot root;
    TestStation station;
    // Declared last, the endpoint is destroyed first, before the station and the root it uses.
    std::unique_ptr<TestProto> proto;
};

// Reads the station's end of the line from a thread of its own once afterMs
// have passed, so that a test whose thread waits on the line ends (and
// fails) instead of hanging.
class LineRescue
{
public:
    // The thread starts here and may run at once; m_thread is declared last, so the mutex and
    // flags it uses are already constructed.
    LineRescue(int stationEnd, int afterMs)
        : m_thread([this, stationEnd, afterMs] { run(stationEnd, afterMs); })
    {
    }
    ~LineRescue() { stop(); }

    // Whether the line had to be read for this thread to go on.
    bool stop()
    {
        {
            // m_done is set under the lock, so run's wait predicate and loop both see it; the
            // thread is then woken and joined.
            std::lock_guard<std::mutex> lock(m_mutex);
            m_done = true;
        }
        m_changed.notify_all();
        if (m_thread.joinable())
            m_thread.join();
        return m_rescued;
    }

private:
    void run(int stationEnd, int afterMs)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        // wait_for returns true when stop arrived within afterMs: nothing was blocked, and the
        // line is left unread.
        if (m_changed.wait_for(lock, std::chrono::milliseconds(afterMs), [this] { return m_done; }))
            return;
        m_rescued = true;
        // The lock is released around each poll and read so that stop can set m_done. Each round
        // polls for up to 10 ms and reads at most 4096 bytes.
        while (!m_done) {
            lock.unlock();
            pollfd line = {stationEnd, POLLIN, 0};
            char chunk[4096];
            // A line that polls ready but reads nothing or fails, as after a hang-up, would wake
            // poll again at once; the 10 ms sleep keeps the loop from spinning.
            if (::poll(&line, 1, 10) > 0 && ::read(stationEnd, chunk, sizeof chunk) <= 0)
                ::usleep(10000);
            lock.lock();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_done = false;
    bool m_rescued = false;
    std::thread m_thread;
};

qint64 threadCpuMs()
{
    timespec now;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    // This is CPU time of the calling thread only, in milliseconds: 1 s and 250000000 ns give
    // 1250.
    return qint64(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

QStringList describe(const QList<SignalLog::Emission>& emissions)
{
    QStringList result;
    for (const SignalLog::Emission& emission : emissions) {
        QStringList arguments;
        for (const QVariant& argument : emission.arguments)
            arguments << argument.toString();
        // The signal's signature up to its parenthesis gives the name. A readSdCard emission with
        // 10 and 5 becomes readSdCard(10,5), and an empty string argument leaves a gap, as in
        // flashStart(false,).
        const QByteArray name = emission.signal.left(emission.signal.indexOf('('));
        result << QString::fromLatin1(name) + '(' + arguments.join(',') + ')';
    }
    return result;
}

} // namespace

// The endpoint over a pseudo-terminal: requests, checks, replies, the
// inactivity exit.
class TestTestProto : public QObject
{
    Q_OBJECT

private slots:
    void signalArgumentsCrossQueuedConnections();
    void requests_data();
    void requests();
    void frameChecks_data();
    void frameChecks();
    void writerExamplesOnTheLine_data();
    void writerExamplesOnTheLine();
    void replyLayouts();
    void versionReply_data();
    void versionReply();
    void dataFrameOfAnActionGoesOutBeforeTheReply();
    void splitFrameIsHandledOnce();
    void damagedEndMarkerIsAnsweredWhenTheLineIsQuiet();
    void wellShapedFramesRestartTheIdleTimerLonger();
    void idleExitSwitchesSdPowerOffAndEnds();
    void idleExitWaitsWhileHeld();
    void missingLineLeavesTheToolSilent();
    void lineThatIsNoTerminalIsNotUsed_data();
    void lineThatIsNoTerminalIsNotUsed();
    void stationThatStopsReadingHoldsNothingUp();
    void hungUpLineCostsNothingUntilItComesBack();
    void sdCardMountPathFollowsTheMonitor();
};

void TestTestProto::signalArgumentsCrossQueuedConnections()
{
    // Every signal argument type must work across queued connections, so the list of types that do
    // not must be empty.
    QCOMPARE(unregisteredSignalArguments(&TestProto::staticMetaObject), QStringList());
}

void TestTestProto::requests_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QByteArray>("data");
    // The frames the tool sends before the marker's reply, written as TYPE:data.
    QTest::addColumn<QStringList>("replies");
    // The endpoint's signals, written as name(arguments) by describe.
    QTest::addColumn<QStringList>("emissions");

    const QStringList ack{"0004:"};
    const QStringList nak{"0005:"};
    const QStringList na{"0003:"};
    const QStringList none;
    using S = QStringList;

    // In most rows a wrong data length gets Nak (0005) and an unknown sub-function or value gets
    // NA (0003); SetCalibrate with four characters is the exception. Requests answered by a
    // handler, such as GetVersion and FlashQuery, send no Ack.
    QTest::newRow("TestExit") << 0x6001 << QByteArray() << ack << S{"testExit()"};
    QTest::newRow("TestExit with data") << 0x6001 << QByteArray("00") << nak << none;
    QTest::newRow("Echo") << 0x6002 << QByteArray("AB cd") << S{"6003:AB cd"} << none;
    QTest::newRow("Echo empty: no Ack") << 0x6002 << QByteArray() << S{"6003:"} << none;
    QTest::newRow("GetVersion") << 0x603C << QByteArray("01") << none << S{"getVersion()"};
    QTest::newRow("GetVersion 02") << 0x603C << QByteArray("02") << na << none;
    QTest::newRow("GetVersion 0100") << 0x603C << QByteArray("0100") << nak << none;
    // The level is read as hex, so 12 gives 18; a level that is no number gives 0.
    QTest::newRow("SetBacklight 00 level") << 0x6143 << QByteArray("0012") << ack << S{"setBacklight(18)"};
    QTest::newRow("SetBacklight 00 no number") << 0x6143 << QByteArray("00zz") << ack << S{"setBacklight(0)"};
    QTest::newRow("SetBacklight bias on") << 0x6143 << QByteArray("0101") << ack << S{"setBiasPower(1)"};
    QTest::newRow("SetBacklight bias off") << 0x6143 << QByteArray("0100") << ack << S{"setBiasPower(0)"};
    QTest::newRow("SetBacklight bias 80") << 0x6143 << QByteArray("0180") << na << none;
    QTest::newRow("SetBacklight sub-function 02") << 0x6143 << QByteArray("0200") << na << none;
    QTest::newRow("SetBacklight 3 characters") << 0x6143 << QByteArray("001") << nak << none;
    // The second byte, 0F, is the value passed on: 15.
    QTest::newRow("SetLeds") << 0x6144 << QByteArray("000F0123456789") << ack << S{"setLeds(15)"};
    QTest::newRow("SetLeds 12 characters") << 0x6144 << QByteArray("000F01234567") << nak << none;
    QTest::newRow("SetLeds 01") << 0x6144 << QByteArray("010F0123456789") << na << none;
    // Sub-function 00 turns the buzzer off whatever value follows; 80 passes its value on, and FF
    // is 255.
    QTest::newRow("SetBuzzer 00 is off") << 0x6147 << QByteArray("0012") << ack << S{"setBuzzer(0)"};
    QTest::newRow("SetBuzzer 80 FF") << 0x6147 << QByteArray("80FF") << ack << S{"setBuzzer(255)"};
    QTest::newRow("SetBuzzer 40") << 0x6147 << QByteArray("4000") << na << none;
    QTest::newRow("SetBuzzer 2 characters") << 0x6147 << QByteArray("80") << nak << none;
    // 0A and 05 are read as hex: 10 and 5.
    QTest::newRow("ReadSdCard") << 0x6161 << QByteArray("010A05") << none << S{"readSdCard(10,5)"};
    QTest::newRow("ReadSdCard 02") << 0x6161 << QByteArray("020A05") << na << none;
    QTest::newRow("ReadSdCard 01") << 0x6161 << QByteArray("01") << nak << none;
    QTest::newRow("SetLCDTestPattern off") << 0x7000 << QByteArray() << ack << S{"setLCDTestPattern()"};
    QTest::newRow("SetLCDTestPattern name: widget answers") << 0x7000 << QByteArray("bars.png") << none
                                                             << S{"setLCDTestPattern(bars.png)"};
    QTest::newRow("SetHomeLed") << 0x7010 << QByteArray("FF") << ack << S{"setHomeLed(255)"};
    QTest::newRow("SetHomeLed 1 character") << 0x7010 << QByteArray("5") << nak << none;
    QTest::newRow("SetCalibrate 01") << 0x7020 << QByteArray("01") << ack << S{"setCalibrate(true)"};
    // Not only 01 counts as true: AB does too.
    QTest::newRow("SetCalibrate AB") << 0x7020 << QByteArray("AB") << ack << S{"setCalibrate(true)"};
    QTest::newRow("SetCalibrate 00") << 0x7020 << QByteArray("00") << ack << S{"setCalibrate(false)"};
    QTest::newRow("SetCalibrate 4 characters is NA") << 0x7020 << QByteArray("0001") << na << none;
    QTest::newRow("TsTestEnable 11") << 0x7030 << QByteArray("11") << ack << S{"tsTestEnable(true)"};
    QTest::newRow("TsTestEnable 00") << 0x7030 << QByteArray("00") << ack << S{"tsTestEnable(false)"};
    QTest::newRow("TsTestEnable 4 characters is Nak") << 0x7030 << QByteArray("0001") << nak << none;
    QTest::newRow("PassthroughEnable 01") << 0x7040 << QByteArray("01") << ack << S{"passthroughEnable(true)"};
    QTest::newRow("PassthroughEnable 00") << 0x7040 << QByteArray("00") << ack << S{"passthroughEnable(false)"};
    QTest::newRow("PassthroughEnable 1 character") << 0x7040 << QByteArray("1") << nak << none;
    QTest::newRow("Passthrough") << 0x7041 << QByteArray("AT+V?") << ack << S{"passthrough(AT+V?)"};
    QTest::newRow("FlashStart") << 0x7050 << QByteArray() << ack << S{"flashStart(false,)"};
    QTest::newRow("FlashStart with a folder") << 0x7050 << QByteArray("1.33") << ack
                                              << S{"flashStart(false,1.33)"};
    QTest::newRow("FlashQuery") << 0x7053 << QByteArray() << none << S{"flashQuery()"};
    QTest::newRow("FlashQuery with data") << 0x7053 << QByteArray("00") << nak << none;
    QTest::newRow("MountStart") << 0x7060 << QByteArray() << ack << S{"mountStart()"};
    QTest::newRow("MountStart with data") << 0x7060 << QByteArray("01") << nak << none;
    QTest::newRow("ButtonRequest") << 0x7070 << QByteArray() << none << S{"buttonRequest()"};
    QTest::newRow("ButtonRequest with data") << 0x7070 << QByteArray("00") << nak << none;
    QTest::newRow("ReadVoltage") << 0x7080 << QByteArray() << none << S{"readVoltage()"};
    QTest::newRow("ReadVoltage with data") << 0x7080 << QByteArray("00") << nak << none;
    // Reply types are not requests, so one sent to the tool gets NA, as an unknown type does.
    QTest::newRow("a reply type sent to the tool") << 0x0004 << QByteArray() << na << none;
    QTest::newRow("unknown type") << 0x1234 << QByteArray("00") << na << none;
}

void TestTestProto::requests()
{
    QFETCH(int, type);
    QFETCH(QByteArray, data);
    QFETCH(QStringList, replies);
    QFETCH(QStringList, emissions);

    // A fresh rig for each row, so no earlier frame or state can change the replies.
    TestProtoRig rig;
    SignalLog log(rig.proto.get());
    QVERIFY(rig.station.deliverFrame(quint16(type), data));
    QCOMPARE(rig.repliesUntilMark(), replies);
    QCOMPARE(describe(log.emissions), emissions);
}

void TestTestProto::frameChecks_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QStringList>("replies");
    QTest::addColumn<QStringList>("emissions");
    QTest::addColumn<QString>("logLine");

    const QStringList nak{"0005:"};
    const QStringList query{"flashQuery()"};
    using S = QStringList;
    // A text shorter than its length field says is complete with its line
    // end; without one it waits for the line to go quiet.

    QTest::newRow("FlashQuery in lower case") << S{} << QByteArray("7e000a70535c02f47f\r\n") << S{} << query << "";
    QTest::newRow("FlashQuery in upper case") << S{} << QByteArray("7E000A70531C02907F") << S{} << query << "";
    // The line end completes these 17 characters, one short of a frame.
    QTest::newRow("17 characters") << S{} << QByteArray("7E000A70531C0297F\r\n") << nak << S{} << "Invalid message";
    QTest::newRow("bad start marker") << S{} << QByteArray("8E000A70531C02907F") << nak << S{} << "Invalid message";
    QTest::newRow("bad end marker") << S{} << QByteArray("7E000A70531C02907G\r\n") << nak << S{} << "Invalid message";
    QTest::newRow("length 000C on 18 characters")
        << S{} << QByteArray("7E000C70531E02927F\r\n") << nak << S{} << "Invalid length, should be 10";
    // The checksum is one off, and the log line names the right one, 0290.
    QTest::newRow("checksum wrong")
        << S{} << QByteArray("7E000A70531C02917F") << nak << S{} << "checksum does not match, it should be 0290";
    // Cut at the NUL, 18 characters remain and end in 7F, so they are taken as a frame. 18 less
    // the two markers and the four-character length field is 10, which does not match the length
    // field.
    QTest::newRow("NUL inside shortens the frame")
        << S{} << TestStation::frame(0x6002, QByteArray("12347F\0" "567", 10)) << nak << S{}
        << "Invalid length, should be 10";
    QTest::newRow("-n: wrong length reaches the handler")
        << S{"anvil", "-n"} << QByteArray("7E000C70531E02927F\r\n") << S{} << query << "";
    QTest::newRow("-n: wrong checksum reaches the handler")
        << S{"anvil", "-n"} << QByteArray("7E000A70530002007F") << S{} << query << "";
    // Fourteen characters are too short to read as a frame, even with the checks off.
    QTest::newRow("-n does not excuse a short frame")
        << S{"anvil", "-n"} << QByteArray("7E000A7053007F\r\n") << nak << S{} << "Invalid message";
}

void TestTestProto::frameChecks()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, text);
    QFETCH(QStringList, replies);
    QFETCH(QStringList, emissions);
    QFETCH(QString, logLine);

    // The capture starts before the rig, so the endpoint's start-up lines are included.
    LogCapture capture("anvil.debug=true");
    TestProtoRig rig(arguments);
    SignalLog log(rig.proto.get());
    QVERIFY(rig.station.deliver(text));
    QCOMPARE(rig.repliesUntilMark(), replies);
    QCOMPARE(describe(log.emissions), emissions);
    if (!logLine.isEmpty())
        QVERIFY2(capture.lines().contains(logLine), qPrintable(capture.lines().join(" | ")));
}

void TestTestProto::writerExamplesOnTheLine_data()
{
    QTest::addColumn<QByteArray>("slot");
    QTest::addColumn<QByteArray>("text");

    QTest::newRow("Ack") << QByteArray("sendAck") << QByteArray("7E000A00043102957F");
    QTest::newRow("Nak") << QByteArray("sendNak") << QByteArray("7E000A00053202977F");
    QTest::newRow("NA") << QByteArray("sendNA") << QByteArray("7E000A00033002937F");
    QTest::newRow("Ready") << QByteArray("sendReady") << QByteArray("7E000A99995102B77F");
}

void TestTestProto::writerExamplesOnTheLine()
{
    QFETCH(QByteArray, slot);
    QFETCH(QByteArray, text);

    TestProtoRig rig;
    // The reply slots are called by name through the meta-object system.
    QVERIFY(QMetaObject::invokeMethod(rig.proto.get(), slot.constData()));
    QCOMPARE(rig.station.nextFrame(), text);
    rig.proto->flashComplete(true);
    // A data frame follows as the same text as the FlashComplete 01 example of the frame writer.
    QCOMPARE(rig.station.nextFrame(), QByteArray("7E000C70523D0103357F"));
    // Nothing half-sent is left on the line after either frame.
    QCOMPARE(rig.station.partial(), QByteArray());
}

void TestTestProto::replyLayouts()
{
    TestProtoRig rig;
    TestProto& proto = *rig.proto;
    // Worked layouts: tsCoords pads 12 and 345 to three digits each. calibrateResult writes the
    // index as two hex digits (10 is 0A) and each coordinate as five decimal digits. flashStatus
    // gives both values in hex (50 is 32, 100 is 64). sendVoltage right-justifies to eight
    // characters with zeros and keeps only the first eight.
    const struct
    {
        std::function<void()> send;
        QString reply;
    } cases[] = {
        {[&] { proto.tsCoords(QPoint(12, 345)); }, "7031:012345"},
        {[&] { proto.calibrateResult(4, QPoint(123, 4567)); }, "7021:040012304567"},
        {[&] { proto.calibrateResult(10, QPoint(65535, 0)); }, "7021:0A6553500000"},
        {[&] { proto.calibrateFinished(true); }, "7022:01"},
        {[&] { proto.calibrateFinished(false); }, "7022:00"},
        {[&] { proto.passthroughReply("OK 1"); }, "7042:OK 1"},
        {[&] { proto.flashStatus(2, 50); }, "7051:0232"},
        {[&] { proto.flashStatus(3, 100); }, "7051:0364"},
        {[&] { proto.flashComplete(false); }, "7052:00"},
        {[&] { proto.mountComplete(true); }, "7061:01"},
        {[&] { proto.mountComplete(false); }, "7061:00"},
        {[&] { proto.sendButtons(3); }, "7071:03"},
        {[&] { proto.sendVoltage("12.5"); }, "7081:000012.5"},
        {[&] { proto.sendVoltage(""); }, "7081:00000000"},
        {[&] { proto.sendVoltage("123456789"); }, "7081:12345678"},
        {[&] { proto.sendReadSdCardResp("010A0501" + QString(20, '0')); }, "6162:010A0501" + QString(20, '0')},
    };
    for (const auto& c : cases) {
        // Cases go out one at a time, each checked before the next is sent.
        c.send();
        QCOMPARE(TestProtoRig::describe(rig.station.nextFrame()), c.reply);
    }
}

void TestTestProto::versionReply_data()
{
    QTest::addColumn<QString>("version");
    QTest::addColumn<QByteArray>("data");

    // The data is 34 characters: four hex digits of version numbers, the version text cut or
    // padded to 14 characters and upper-cased, then 16 zeros.
    const QByteArray zeros(16, '0');
    // An eight-digit prefix and a blank are skipped when reading the numbers, so 1.33 gives 01 and
    // 21 (33); the text still keeps its first 14 characters.
    QTest::newRow("date prefix") << "20240131 1.33.00" << "0121" + QByteArray("20240131 1.33.") + zeros;
    QTest::newRow("plain") << "1.33.00" << "0121" + QByteArray("1.33.00       ") + zeros;
    QTest::newRow("no dot, upper-cased") << "beta" << "0000" + QByteArray("BETA          ") + zeros;
    QTest::newRow("part that is no number") << "2.7b" << "0200" + QByteArray("2.7B          ") + zeros;
    // Each number keeps only its low 8 bits: 300 is 0x12C and goes out as 2C.
    QTest::newRow("low 8 bits") << "300.1" << "2C01" + QByteArray("300.1         ") + zeros;
    // With only seven digits there is no prefix to skip, so the first part, 1234567 1, is no
    // number and gives 00, and the second part gives 02.
    QTest::newRow("seven digits are no date") << "1234567 1.2" << "0002" + QByteArray("1234567 1.2   ") + zeros;
}

void TestTestProto::versionReply()
{
    QFETCH(QString, version);
    QFETCH(QByteArray, data);

    TestProtoRig rig;
    rig.proto->sendVersion(version);
    const QByteArray frame = rig.station.nextFrame();
    QCOMPARE(TestStation::typeOf(frame), quint16(0x603D));
    QCOMPARE(TestStation::dataOf(frame), data);
    QCOMPARE(data.size(), 34);
}

void TestTestProto::dataFrameOfAnActionGoesOutBeforeTheReply()
{
    TestProtoRig rig;
    // The handler answers inside the signal, so its data frame is written before the request's
    // Ack.
    connect(rig.proto.get(), &TestProto::mountStart, rig.proto.get(), [&] { rig.proto->mountComplete(true); });
    QVERIFY(rig.station.deliverFrame(0x7060));
    QCOMPARE(rig.repliesUntilMark(), (QStringList{"7061:01", "0004:"}));
}

void TestTestProto::splitFrameIsHandledOnce()
{
    TestProtoRig rig;
    // However slow the machine, the parts arrive within the quiet time.
    rig.proto->setFrameQuietTime(60000);
    QSignalSpy exits(rig.proto.get(), &TestProto::testExit);
    const QByteArray frame = TestStation::frame(0x6001);
    // The frame arrives in parts of 7 characters, 6 characters and the rest, the last with its
    // line end.
    QVERIFY(rig.station.deliver(frame.left(7)));
    QVERIFY(rig.station.deliver(frame.mid(7, 6)));
    QVERIFY(rig.station.deliver(frame.mid(13) + "\r\n"));
    QCOMPARE(rig.repliesUntilMark(), QStringList{"0004:"});
    // One Ack and one exit show the parts were handled as one frame, not as separate texts.
    QCOMPARE(exits.count(), 1);
}

void TestTestProto::damagedEndMarkerIsAnsweredWhenTheLineIsQuiet()
{
    LogCapture capture("anvil.debug=true");
    TestProtoRig rig;
    SignalLog log(rig.proto.get());
    // A FlashQuery whose end marker was damaged on the line ("8F"): held
    // while the line may still bring more, however slow the machine, then
    // answered once the line has been quiet for the tool's time.
    rig.proto->setFrameQuietTime(60000);
    QVERIFY(rig.station.deliver("7E000A70531C02908F"));
    // With the long quiet time the text is still held, and no reply has gone out.
    QVERIFY(rig.proto->holdsPartialFrame());
    // Shortening the quiet time lets the held text be judged; nextFrame waits for the resulting
    // Nak.
    rig.proto->setFrameQuietTime(50);
    QCOMPARE(TestProtoRig::describe(rig.station.nextFrame()), QString("0005:"));
    QVERIFY(!rig.proto->holdsPartialFrame());
    QVERIFY(capture.lines().contains("Invalid message"));

    // The next frame stands on its own.
    QVERIFY(rig.station.deliverFrame(0x7053));
    QCOMPARE(rig.repliesUntilMark(), QStringList());
    QCOMPARE(describe(log.emissions), QStringList{"flashQuery()"});
}

void TestTestProto::wellShapedFramesRestartTheIdleTimerLonger()
{
    TestProtoRig rig;
    // The shorter interval applies first; after a frame of the right shape, the longer one.
    rig.proto->setIdleIntervals(100000, 200000);
    QCOMPARE(rig.idleTimer()->interval(), 100000);

    // White space is no frame, a malformed text no sign of the station.
    QVERIFY(rig.station.deliver("   \r\n"));
    QVERIFY(rig.station.deliver("7E7F"));
    QCOMPARE(rig.station.nextFrame(), QByteArray("7E000A00053202977F"));
    // The Nak for 7E7F came without lengthening the interval.
    QCOMPARE(rig.idleTimer()->interval(), 100000);

    QVERIFY(rig.station.deliver("7E000A70531C02917F"));   // wrong checksum, right shape
    QCOMPARE(rig.station.nextFrame(), QByteArray("7E000A00053202977F"));
    // A frame of the right shape counts even though it fails its checksum.
    QCOMPARE(rig.idleTimer()->interval(), 200000);
    QVERIFY(rig.idleTimer()->isActive());
}

void TestTestProto::idleExitSwitchesSdPowerOffAndEnds()
{
    LogCapture capture("anvil.debug=true");
    TempRoot root;
    // The power file is created empty. The endpoint writes 1 to it when built and 0 on its idle
    // exit.
    const QString power = root.file("/sys/class/gpio/sd_power/value");
    QFile(power).open(QIODevice::WriteOnly);
    TestProto proto({});
    QFile file(power);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("1"));
    file.close();

    QSignalSpy exits(&proto, &TestProto::testExit);
    // Intervals of 10 ms bring the idle exit well within the wait.
    proto.setIdleIntervals(10, 10);
    QVERIFY(exits.wait(testWait(2000)));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("0"));
    QVERIFY(capture.lines().contains("\n************ ATE TEST Quit due to time out ************\n"));
    QVERIFY(capture.lines().contains("In ATE Mode --->, SD card Detection Disabled"));
}

void TestTestProto::idleExitWaitsWhileHeld()
{
    TestProtoRig rig;
    QSignalSpy exits(rig.proto.get(), &TestProto::testExit);
    QSignalSpy timeouts(rig.idleTimer(), &QTimer::timeout);
    rig.proto->setExitHeld(true);
    rig.proto->setIdleIntervals(5, 5);
    // At least three timeouts pass while the exit is held, and none ends the tool.
    QTRY_VERIFY(timeouts.count() >= 3);
    QCOMPARE(exits.count(), 0);
    rig.proto->setExitHeld(false);
    // Once released, a later timeout ends the tool.
    QVERIFY(exits.wait(testWait(2000)));
}

void TestTestProto::missingLineLeavesTheToolSilent()
{
    LogCapture capture("anvil.debug=true");
    TempRoot root;
    TestProto proto({"anvil", "-n"});
    // No line exists under the empty root, so opening fails and is logged. Sending then only logs,
    // and the idle exit still ends the tool.
    QVERIFY(!capture.matching("Failed to open ").isEmpty());
    proto.sendAck();
    QVERIFY(capture.lines().contains("\n!!!!!!!!!! stream_pointer NULL !!!!!!!!!!!!!!\n"));
    QSignalSpy exits(&proto, &TestProto::testExit);
    proto.setIdleIntervals(10, 10);
    QVERIFY(exits.wait(testWait(2000)));
}

void TestTestProto::lineThatIsNoTerminalIsNotUsed_data()
{
    QTest::addColumn<int>("kind");   // a NotAFile kind, or -1: a plain file holding an Echo frame
    QTest::newRow("plain file") << -1;
    QTest::newRow(NotAFile::name(NotAFile::Fifo)) << int(NotAFile::Fifo);
    QTest::newRow(NotAFile::name(NotAFile::DeviceLink)) << int(NotAFile::DeviceLink);
}

// A FIFO handed the tool its own replies to answer, a plain file or a device
// an end or bytes for ever: each kept it busy answering itself. Not used, as
// a missing line, with one line.
void TestTestProto::lineThatIsNoTerminalIsNotUsed()
{
    QFETCH(int, kind);
    TempRoot root;
    const QString line = root.file("/dev/ttySP0");
    std::unique_ptr<NotAFile> planted;
    if (kind >= 0) {
        planted.reset(new NotAFile(NotAFile::Kind(kind), line));
        QVERIFY(planted->isValid());
    } else {
        // A plain file holding a whole Echo frame, which would make the tool answer if it were
        // read as a line.
        QVERIFY(FileBytes::write(line, TestStation::frame(quint16(AteFrameType::Echo), "ECHO")));
    }
    LogCapture capture("anvil.debug=true");
    TestProto proto({"anvil"});
    proto.sendAck();
    // Twenty turns of the event loop give any read notifier the chance to fire.
    for (int turn = 0; turn < 20; ++turn)
        QCoreApplication::processEvents();
    QCOMPARE(capture.matching("Test station line"),
             QStringList("Test station line " + line + " is not a terminal; not used"));
    // The line is not taken into use: no Got_newsocket line is logged.
    QCOMPARE(capture.matching("Got_newsocket").size(), 0);
}

void TestTestProto::stationThatStopsReadingHoldsNothingUp()
{
    TestProtoRig rig;
    // An answered marker shows the line works before the station stops reading.
    QCOMPARE(rig.repliesUntilMark(), QStringList());
    rig.station.setReading(false);
    LogCapture log("anvil.debug=false");
    // Many times what the line and the tool hold.
    const int frames = 1000;
    const QByteArray data(200, 'D');
    {
        // If the tool blocks on a full line, the rescue reads the line after three seconds (scaled
        // by testWait) so the loop can finish, and stop then reports that it had to.
        LineRescue rescue(rig.station.stationDescriptor(), testWait(3000));
        for (int i = 0; i < frames; ++i)
            rig.proto->sendFrame(AteFrameType::EchoReply, data);
        QVERIFY2(!rescue.stop(), "the tool waited for the station to read");
    }

    // Requests are still carried out, and timers fire.
    QSignalSpy backlight(rig.proto.get(), &TestProto::setBacklight);
    QVERIFY(rig.station.deliverFrame(0x6143, "0012"));
    // The backlight request is still carried out while replies are being dropped.
    QCOMPARE(backlight.count(), 1);
    bool fired = false;
    QTimer::singleShot(1, [&fired] { fired = true; });
    QTRY_VERIFY(fired);
    QCOMPARE(log.lines(), QStringList("Test station does not read: replies dropped until it does"));

    // What was kept comes whole and in order once the station reads again.
    rig.station.setReading(true);
    const QStringList replies = rig.repliesUntilMark();
    // More than one reply and fewer than the 1000 sent come back: part was kept and the rest
    // dropped.
    QVERIFY2(replies.size() > 1 && replies.size() < frames, qPrintable(QString::number(replies.size())));
    // The Ack of the request last, when the line had room for it by then.
    for (int i = 0; i < replies.size(); ++i) {
        // Every kept reply must be a whole Echo reply with the full data, in order; only the last
        // may be the backlight request's Ack.
        if (i < replies.size() - 1 || replies.at(i) != "0004:")
            QVERIFY2(replies.at(i) == "6003:" + data,
                     qPrintable(QString("reply %1 of %2 is %3; after it: %4")
                                    .arg(i + 1)
                                    .arg(replies.size())
                                    .arg(replies.at(i).left(24), replies.mid(i + 1).join(", ").left(300))));
    }
    QCOMPARE(log.lines().size(), 2);
    // The dropped count is all frames sent (1000 Echo replies plus the Ack) less those that came
    // back: if 40 came back, 961 were dropped.
    QCOMPARE(log.lines().last(),
             QString("Test station reads again; %1 replies were dropped").arg(frames + 1 - replies.size()));
}

void TestTestProto::hungUpLineCostsNothingUntilItComesBack()
{
    TestProtoRig rig;
    // The tool looks for the line every 20 ms, and the log line below names that interval.
    rig.proto->setLineCheckInterval(20);
    QCOMPARE(rig.repliesUntilMark(), QStringList());
    LogCapture log("anvil.debug=false");
    // The link goes first: the line's number may be another test's soon.
    const QString line = rig.root.path() + "/dev/ttySP0";
    QVERIFY(QFile::remove(line));
    rig.station.hangUp();

    // The tool's thread runs its event loop, nearly idle.
    const int windowMs = 500;
    const qint64 before = threadCpuMs();
    // Over 500 ms the tool's thread, which is this one, may use less than 100 ms of CPU time.
    QTest::qWait(windowMs);
    const qint64 used = threadCpuMs() - before;
    QVERIFY2(used < windowMs / 5, qPrintable(QString::number(used)));
    QCOMPARE(log.lines(), QStringList("Test station line " + line + " hung up; looking for it every 20 ms"));

    // A station on the line again.
    TestStation again;
    QVERIFY(again.isOpen());
    QVERIFY(again.linkAsLine(rig.root));
    // The periodic check finds the new link and logs that the line is back.
    QTRY_COMPARE_WITH_TIMEOUT(log.lines().size(), 2, testWait(5000));
    QCOMPARE(log.lines().last(), "Test station line " + line + " is back");
    // The new station's frames are answered.
    QVERIFY(again.deliverFrame(0x6002, "BACK"));
    QCOMPARE(TestProtoRig::describe(again.nextFrame()), QString("6003:BACK"));
}

void TestTestProto::sdCardMountPathFollowsTheMonitor()
{
    TempRoot root;
    QDir().mkpath(root.path() + "/tmp");
    QDir().mkpath(root.path() + "/media/sda1");
    TestProto proto({});

    // A mount announced through the monitor's FIFO.
    const QByteArray fifo = QFile::encodeName(root.path() + "/tmp/sdstat");
    int fd = -1;
    // The FIFO takes a writer once the monitor has it open for reading.
    QTRY_VERIFY((fd = ::open(fifo.constData(), O_WRONLY | O_NONBLOCK)) >= 0);
    // One line for the monitor: a # followed by the mount point.
    const QByteArray line = "#/media/sda1\n";
    QCOMPARE(::write(fd, line.constData(), size_t(line.size())), ssize_t(line.size()));
    ::close(fd);
    // The path is set once the monitor has read the line.
    QTRY_COMPARE(proto.sdCardMountPath(), QString("/media/sda1"));

    // A second card replaces the directory; removing either card forgets it.
    SDMon* monitor = proto.findChild<SDMon*>();
    QVERIFY(monitor);
    // The monitor's signals are emitted directly here, as the monitor itself would emit them.
    emit monitor->dirAdded("/media/sdb1");
    QCOMPARE(proto.sdCardMountPath(), QString("/media/sdb1"));
    // Removing sda1, which is not the current sdb1, still clears the path.
    emit monitor->dirRemoved("/media/sda1");
    QCOMPARE(proto.sdCardMountPath(), QString());
}

KEYPAD_TEST_GUILESS_MAIN(TestTestProto)
#include "tst_TestProto.moc"
