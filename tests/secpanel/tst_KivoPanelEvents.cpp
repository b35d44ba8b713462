/*
 * Drives the panel model with wire messages and application-set signals, then checks the signals,
 * stored values and warnings that come out. For each test function, init() builds a fresh PanelRig
 * and ModelLog. followModel() sets up an eight-zone, four-partition panel and attaches the signal
 * logs only afterwards, so no setup emission is ever recorded. Data-driven tests inject one
 * message or broadcast per row and compare ModelLog::lines() with an expected list, while
 * QTest::ignoreMessage both silences and requires each listed warning. The partition-status tests
 * emit several replies into one log without clearing it, so their partStatusReady counts are
 * cumulative.
 */
#include "kivo/ConfigurationSet.h"
#include "kivo/ConnectionSet.h"
#include "kivo/ModuleStatusSet.h"
#include "secpanel/KivoPartition.h"
#include "secpanel/Output.h"
#include "secpanel/Zone.h"
#include "tests/secpanel/PanelRig.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestRegistry.h"

#include <QtTest>

#include <climits>
#include <memory>
#include <vector>

using secpanel::KivoPartition;
using secpanel::Panel;
using secpanel::Partition;

namespace {

using Lines = QStringList;
using Items = QVector<QByteArray>;
using Status = Partition::Status;
using StatusMap = QMap<int, Status>;

// Renders a map as "{key:value, ...}" with both sides cast to int, the form the expected lines
// use; for a QMap the entries come in ascending key order, so {2:9, 1:7} prints as {1:7, 2:9}.
template <typename Map>
QString describeMap(const Map& map)
{
    QStringList entries;
    for (auto it = map.constBegin(); it != map.constEnd(); ++it)
        entries << QString("%1:%2").arg(int(it.key())).arg(int(it.value()));
    return "{" + entries.join(", ") + "}";
}

// Turns one recorded signal argument into the text of an expected line, trying the types these
// tests meet before falling back to describe().
QString text(const QVariant& value)
{
    const int type = value.userType();
    // A QVariant holding a QVariant is unwrapped recursively, so the inner value is printed rather
    // than its wrapper.
    if (type == QMetaType::QVariant)
        return text(value.value<QVariant>());
    // A quint8 is printed as its decimal value.
    if (type == QMetaType::UChar)
        return QString::number(value.value<quint8>());
    if (type == QMetaType::QDateTime)
        return value.toDateTime().toString(Qt::ISODate);
    // Byte arrays are read as Latin-1, so the display text row shows its letters as HI.
    if (type == QMetaType::QByteArray)
        return QString::fromLatin1(value.toByteArray());
    // A partition pointer becomes "partition N" from its number, or "none" when null, so
    // currentPartitionChanged lines name the partition the keypad moved to.
    if (type == qMetaTypeId<Partition*>()) {
        const Partition* partition = value.value<Partition*>();
        return partition ? QString("partition %1").arg(partition->number()) : QString("none");
    }
    // Function key maps and int maps go through describeMap, giving the {position:key} form.
    if (type == qMetaTypeId<Panel::FunctionKeyMap>())
        return describeMap(value.value<Panel::FunctionKeyMap>());
    if (type == qMetaTypeId<QMap<int, int>>())
        return describeMap(value.value<QMap<int, int>>());
    return describe(value);
}

// Records the signals of the model objects a test follows; lines() gives
// "name signal(arguments)" per emission, object by object in the order
// they were added. A signal the model connects to another of its signals
// (currentPartitionChanged to curPartChanged) is seen after the one it
// raises.
class ModelLog
{
public:
    // Name and log are appended side by side, and lines() pairs them by index, so both containers
    // must always grow together; the SignalLog is created here, so earlier emissions are not seen.
    void follow(const QString& name, QObject* object)
    {
        m_names << name;
        m_logs.push_back(std::make_unique<SignalLog>(object));
    }

    QStringList lines() const
    {
        QStringList all;
        // Because output goes log by log, an expected list groups lines by followed object rather
        // than by emission time: p2 lines come before p2o1 and z4 lines.
        for (size_t i = 0; i < m_logs.size(); ++i) {
            for (const SignalLog::Emission& emission : m_logs.at(i)->emissions) {
                QStringList arguments;
                for (const QVariant& argument : emission.arguments)
                    arguments << text(argument);
                // Only the signal's name is kept, cut at its '(': "stateChanged(int)" becomes
                // "stateChanged", and the argument values are appended from the recording instead.
                const QByteArray signal = emission.signal.left(emission.signal.indexOf('('));
                all << QString("%1 %2(%3)").arg(m_names.at(int(i)), QString::fromLatin1(signal),
                                                arguments.join(", "));
            }
        }
        return all;
    }

    // Forgets the recorded emissions but keeps following every object, so a test can set up state
    // and then compare only what follows.
    void clear()
    {
        for (const auto& log : m_logs)
            log->emissions.clear();
    }

private:
    // Display names, index-aligned with m_logs.
    QStringList m_names;
    // One signal log per followed object, owned here and destroyed with the ModelLog.
    std::vector<std::unique_ptr<SignalLog>> m_logs;
};

// A variable-length number as the panel writes it: its byte count, then
// the bytes, most significant first.
QByteArray number(quint32 value)
{
    // Worked example: 0x1234 prepends 0x34, then 0x12, and stops, giving 02 12 34. The do-while
    // makes zero a single byte, 01 00, so a number is never empty. A quint32 needs at most four
    // bytes, so the count fits a char.
    QByteArray bytes;
    do {
        bytes.prepend(char(value & 0xFF));
        value >>= 8;
    } while (value != 0);
    return char(bytes.size()) + bytes;
}

// Builds a status with only armState set; every other field keeps its default-constructed value.
Status armed(int state)
{
    Status status;
    status.armState = state;
    return status;
}

// Lists isValid() for each partition in the panel's own order, so index 0 is partition 1.
QList<bool> validFlags(const PanelRig& rig)
{
    QList<bool> flags;
    for (const Partition* partition : rig.panel.m_partitions)
        flags << partition->isValid();
    return flags;
}


// Every panel event the model follows: panel messages go in on the wire,
// the model's changes and signals come out.
class TestKivoPanelEvents : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls init() before and cleanup() after every test function, and for data-driven ones
    // around each row, so no rig or log state carries over.
    void init();
    void cleanup();

    // Each *_data function fills the table that its namesake then runs once per row.
    void panelMessagesAreFolded_data();
    void panelMessagesAreFolded();
    void activityCodes_data();
    void activityCodes();
    void unlockOnAGlobalKeypadOnlyNotifies();
    void singleValuesAreStored();
    void lumenPollRestored();

    void singleStatusLeavesTheCurrentPartition();
    void globalKeypadReplyClearsMissingPartitions();
    void switchRepliesAreCompleteWhenAsLargeAsTheFirst();
    void switchReplyForOnePartitionMovesThere();
    void statusOfUnknownPartitionsIsDropped();
    void panelFromFewerPartitionsThanTheBitmap();

    void configBroadcasts_data();
    void configBroadcasts();
    void languageFallsBackToZero();
    void configBroadcastFromThePanel();

private:
    // Builds the standard panel and attaches the logs; most tests call it first, after init().
    void followModel();

    // Created in init() and deleted in cleanup(); valid only while a test function runs.
    PanelRig* rig = nullptr;
    ModelLog* log = nullptr;
};

} // namespace

void TestKivoPanelEvents::init()
{
    rig = new PanelRig;
    log = new ModelLog;
}

void TestKivoPanelEvents::cleanup()
{
    // The log is deleted first, while the objects its signal logs follow still exist in the rig.
    delete log;
    delete rig;
}

void TestKivoPanelEvents::followModel()
{
    // Eight zones, four partitions of two outputs; the keypad, told it has
    // no partition of its own (option 84 = 0), stands on partition 1.
    rig->caps(8, 4, 4, 2);
    // This configuration record is applied before any log is attached, so the option changes it
    // causes appear in no expected line.
    rig->lower.inject(PanelMessage::command(0x0771, "0121 0154 0154 0101 00"));
    // The flush also happens before the first follow(), so nothing it sets off is logged either.
    rig->flush();
    // The order of these follow() calls fixes the order of groups in every expected list: panel,
    // p1, p2, p2o1, z3, z4.
    log->follow("panel", &rig->panel);
    log->follow("p1", rig->partition(1));
    log->follow("p2", rig->partition(2));
    log->follow("p2o1", rig->partition(2)->outputs().first());
    // m_zones is zero-based: index 2 is zone 3 and index 3 is zone 4.
    log->follow("z3", rig->panel.m_zones.at(2));
    log->follow("z4", rig->panel.m_zones.at(3));
}

void TestKivoPanelEvents::panelMessagesAreFolded_data()
{
    // Columns: the command number, the raw payload, the expected log lines, and the one warning
    // the row must produce (empty when none).
    QTest::addColumn<quint16>("command");
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<Lines>("expected");
    QTest::addColumn<QString>("dropped");   // the warning of dropped input

    // fromHex skips characters that are not hex digits, so the spaces in payload strings only
    // group the bytes for reading.
    auto row = [](const char* name, quint16 command, const char* payload, const Lines& expected,
                  const QString& dropped = QString()) {
        QTest::newRow(name) << command << QByteArray::fromHex(payload) << expected << dropped;
    };
    // Builds the dropped-input warning; the count 4 is fixed because followModel() gives the panel
    // four partitions.
    auto droppedFor = [](const char* event, int partition) {
        return QString("KivoPanel: %1 for partition %2 dropped, the panel has 4").arg(event).arg(partition);
    };

    // Partitions by number: 1..4 only, or 0 for the first where the panel
    // means the whole system.
    row("arming notification, partition 2: away armed", 0x0232, "0102 02 01 0105", {"p2 stateChanged(2)"});
    // An out-of-range partition produces no signal at all, only the warning checked through the
    // dropped column.
    row("arming notification, partition 9", 0x0232, "0109 02 01 0105", {},
        droppedFor("arming notification", 9));
    row("arming notification, partition 0", 0x0232, "0100 02 01 0105", {},
        droppedFor("arming notification", 0));
    row("exit delay, audible and urgent", 0x0230, "0102 85 011E",
        {"p2 delayChanged(state 1 delay 30 level 2 urgent)"});
    row("exit delay, partition 5", 0x0230, "0105 85 011E", {}, droppedFor("exit delay", 5));
    row("entry delay, status 2", 0x0231, "0101 02 010F", {"p1 delayChanged(state 2 delay 15 level 3)"});
    row("entry delay, partition 0", 0x0231, "0100 02 010F", {}, droppedFor("entry delay", 0));
    row("arming pre-alert", 0x0233, "0102 01 01 0105", {"p2 delayChanged(state 4 delay 5 level 1)"});
    row("arming pre-alert, partition 5", 0x0233, "0105 01 01 0105", {}, droppedFor("arming pre-alert", 5));
    row("troubles, partition 0 is the first", 0x023F, "0100 01", {"p1 troublesChanged(true)"});
    row("troubles, partition 2", 0x023F, "0102 01", {"p2 troublesChanged(true)"});
    row("troubles, partition 5", 0x023F, "0105 01", {}, droppedFor("trouble status", 5));
    row("alarm in memory, partition 0 is the first", 0x023C, "0100 01", {"p1 alarmMemoryChanged(true)"});
    row("alarm in memory, partition 5", 0x023C, "0105 01", {}, droppedFor("alarm in memory", 5));
    // One row can both emit and warn: the part of the input that falls within the panel's
    // partitions is applied, and the rest is reported.
    row("output activation, partitions 2 and 6", 0x0244, "01 22 0101 01",
        {"p2 outputActivationChanged(true)", "p2o1 activated()"}, droppedFor("output activation", 6));
    row("chime broadcast, partition 2", 0x0223, "01 02 07", {"p2 doorChime(7)"});
    row("chime broadcast, partition 5", 0x0223, "01 10 07", {}, droppedFor("chime broadcast", 5));
    row("mode lead-in, partition 0 is the first", 0x0702, "0100 00 0105 02 01 6DAF306F",
        {"p1 leadInChanged(1)"});
    row("mode lead-out, partition 2", 0x0702, "0102 02 0128 00 03 6DAF306F", {"p2 leadOutChanged(3)"});
    row("mode, partition 5", 0x0702, "0105 00 0105 02 01 6DAF306F", {}, droppedFor("mode change", 5));
    row("zone assignment, partition 2", 0x0770, "0102 0C", {"p2 zoneAssignmentChanged()"});
    row("zone assignment, partition 0", 0x0770, "0100 0C", {}, droppedFor("zone assignment", 0));
    row("zone bypass status, partition 2", 0x0813, "0102 04 0C",
        {"p2 zoneAssignmentChanged()", "p2 bypassEntered()", "z4 bypassableChanged(false)"});
    // With no byte after the status, the same three signals come out as in the row for partition
    // 2.
    row("zone bypass status, partition 0 is the first", 0x0813, "0100 04",
        {"p1 zoneAssignmentChanged()", "p1 bypassEntered()", "z4 bypassableChanged(false)"});
    row("zone bypass status, partition 5", 0x0813, "0105 04 0C", {}, droppedFor("zone bypass status", 5));
    // The door chime bitmap covers eight partitions whatever the panel has.
    row("door chime status", 0x0819, "95", {"p1 chimeChanged(true)"});
    row("partition status of the current partition", 0x0812, "01 01 01 03",
        {"p1 stateChanged(1)", "p1 ready()"});
    row("partition status of another partition leaves the keypad where it stands", 0x0812, "01 02 01 03",
        {"p2 stateChanged(1)", "p2 ready()"});

    // Zones: consecutive from the first number, within the panel's zones.
    row("zone status from zone 3", 0x0811, "0103 0102 02 01FF 20FF",
        {"z3 openChanged(true)", "z4 alarmChanged(true)"});
    // Zones beyond the eighth are cut off: only zone 3 changes, and the warning names the first
    // zone past the end.
    row("zone status past the last zone", 0x0811, "0103 0107 02 01FF 00FF 00FF 00FF 00FF 00FF 01FF",
        {"z3 openChanged(true)"}, "KivoPanel: zone status from zone 9 on dropped, the panel has 8");
    // Zone 0 is rejected as a start, and nothing from the message is applied.
    row("zone status from zone 0", 0x0811, "0100 0104 02 00FF 00FF 00FF 01FF", {},
        "KivoPanel: zone status from zone 0 dropped");

    // The panel as a whole.
    row("AC failed", 0x0823, "0100 0184 0100 01", {"panel acTrblStatusChanged(false)"});
    row("AC restored", 0x0823, "0100 0184 0100 00", {"panel acTrblStatusChanged(true)"});
    // These three rows each differ from "AC failed" in one field and produce nothing, so each of
    // those fields selects the AC trouble.
    row("AC trouble of module 1 ignored", 0x0823, "0100 0184 0101 01", {});
    row("AC trouble of another device type ignored", 0x0823, "011C 0184 0100 01", {});
    row("other trouble ignored", 0x0823, "0100 0121 0100 01", {});
    row("alarm memory updated", 0x0815, "0101 01 04", {"panel alarmMemoryUpdated()"});
    row("bus state", 0x0816, "1C02", {"panel busLumenStatus(2)"});
    row("zone alarms", 0x0840, "0101 0100 0103 02 01", {"panel zoneAlarms(1, {3:513})"});
    row("zone alarms of a partition the panel lacks", 0x0840, "0105 0100 0103 02 01", {},
        "KivoPanel: zone alarms for partition 5 dropped, the panel has 4");
    // A zone past the last is skipped with a warning, while the earlier entry in the same message
    // still arrives.
    row("zone alarms past the last zone", 0x0840, "0101 0100 0109 02 01 0103 02 01", {"panel zoneAlarms(1, {3:513})"},
        "KivoPanel: zone alarm of zone 9 dropped, the panel has 8");
    row("temperature", 0x0221, "01 0102 FFF6", {"panel inOutTemperature(-10, 1, 2)"});
    row("enrolment status", 0x0234, "01", {"panel enrolled(true)"});
    row("code length 6", 0x0236, "06", {"panel codeLengthChanged(6)"});
    // A value equal to the stored code length, which this row shows to be 4 after setup, emits
    // nothing; 0 is ignored as well.
    row("code length unchanged", 0x0236, "04", {});
    row("code length 0", 0x0236, "00", {});
    row("time broadcast", 0x0220, "6DAF306F", {"panel dateTimeUpdate(2024-03-15T13:45:30)"});
    row("buzzer", 0x0237, "03", {"panel tone(3)"});
    row("extended buzzer", 0x0246, "0101 05 0100", {"panel buzzerToneExtended(5)"});
    row("partition switched moves the keypad there", 0x02A0, "0103",
        {"panel curPartChanged()", "panel currentPartitionChanged(partition 3)", "panel partitionHasChanged(3)"});
    row("partition switched to one the panel lacks", 0x02A0, "0105", {},
        "KivoPanel: partition switch for partition 5 dropped, the panel has 4");
    row("partition switched to partition 0", 0x02A0, "0100", {},
        "KivoPanel: partition switch for partition 0 dropped, the panel has 4");
    row("system test on", 0x023A, "0101 01 01", {"panel systemTest(true)"});
    row("walk test off", 0x023A, "0101 02 00", {"panel genericWalkTest(false)"});
    row("installer walk test, any status but 0", 0x023A, "0101 03 05", {"panel installerWalkTest(true)"});
    row("user walk test", 0x023A, "0101 04 01", {"panel userWalkTest(true)"});
    row("test type 5 ignored", 0x023A, "0101 05 01", {});
    row("zone trouble extra information", 0x0247, "0412345678",
        {"panel zoneTrblExtraInfoNotification(305419896)"});
    row("firmware update status", 0x0306, "02", {"panel firmwareUpdateStatus(2)"});
    row("command error", 0x0501, "0912 04", {"panel commandError(4)"});
    row("LED status", 0x0F04, "0100 0100 01 02", {"panel ledStatus(2, 1)"});
    row("display text", 0x0F02, "0100 0100 0100 01 00 02 00 4849", {"panel lcdUpdate(0, 1, 0, HI)"});
    row("display cursor", 0x0F03, "0100 0100 02 01 0F", {"panel lcdCursorUpdate(2, 1, 15)"});
    row("page change data", 0x0242, "0101 010A 0103 0104", {"panel pageChangeDataNotification(3, 4)"});
    row("fire bell silenced", 0x0242, "0101 0116 0101 0100", {"panel fireAlarmDataNotification(1)"});
    row("CO bell silenced", 0x0242, "0101 0117 0100 0100", {"panel coAlarmDataNotification(0)"});
    row("remote reset with its code", 0x0242, "0101 010F 0101 02 1234",
        {"panel remoteResetNotification(1, 1234)"});
    // Without a code the second argument is an empty string, hence the trailing ", ".
    row("remote reset off", 0x0242, "0101 010F 0102", {"panel remoteResetNotification(2, )"});
    row("remote reset state 3 ignored", 0x0242, "0101 010F 0103", {});
    // This is the same command as the activity notifications: type 3 state 0 gives proxSwiped(0),
    // while activityCodes shows that type 3 with state 0xA7 emits nothing.
    row("proximity tag accepted", 0x0235, "0103 0100", {"panel proxSwiped(0)"});
}

// Runs one row. The expected warning is registered before the message goes in, because
// ignoreMessage only matches later output and fails the row if the warning never arrives.
void TestKivoPanelEvents::panelMessagesAreFolded()
{
    QFETCH(quint16, command);
    QFETCH(QByteArray, payload);
    QFETCH(Lines, expected);
    QFETCH(QString, dropped);
    followModel();
    if (!dropped.isEmpty())
        QTest::ignoreMessage(QtWarningMsg, dropped.toLatin1().constData());
    // No flush follows, so the expected signals must already have been emitted when inject()
    // returns.
    rig->lower.inject(PanelMessage::command(command) + payload);
    QCOMPARE(log->lines(), expected);
}

void TestKivoPanelEvents::activityCodes_data()
{
    // Columns: the activity type and state, the expected panel signals, and a debug text that must
    // appear exactly once (empty when none is checked).
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("state");
    QTest::addColumn<Lines>("expected");
    QTest::addColumn<QString>("debug");

    auto row = [](int type, int state, const Lines& expected, const char* debug = "") {
        QTest::addRow("type %d state %d", type, state) << type << state << expected << QString(debug);
    };
    const QString general = "partition-based General Activity Notification: ";
    row(1, 0, {"panel powerSaveStatusChanged(true)"});
    row(1, 1, {"panel powerSaveStatusChanged(false)"});
    // A state a type does not list, such as type 1 state 2, emits nothing.
    row(1, 2, {});
    row(2, 0, {"panel forceEnroll(true)"}, "KivoPanel: force enroll enabled");
    row(2, 1, {"panel forceEnroll(false)"}, "KivoPanel: force enroll disabled");
    row(3, 0xA7, {});
    row(4, 0, {"panel labelBroadcast(true)"}, "KivoPanel: label broadcast start");
    row(4, 1, {"panel labelBroadcast(false)"}, "KivoPanel: label broadcast end");
    row(5, 0, {"panel communicationsCancelled()"});
    row(5, 1, {"panel partFailedToArm()"});
    row(6, 0, {});
    row(12, 0, {"panel userActivityLeadIn()"}, "Non-configuration mode: LEAD IN");
    row(12, 1, {"panel userActivityLeadout()"}, "Non-configuration mode: LEAD OUT");
    row(13, 0, {"panel systemLockedout(true)"});
    row(13, 1, {"panel systemLockedout(false)"});
    // For types 14, 16 and 18 the argument is true for state 1 and false for state 0, the reverse
    // of types 1 and 13.
    row(14, 0, {"panel accessCodeReqNotification(false)"}, "AccessCodeReq");
    row(14, 1, {"panel accessCodeReqNotification(true)"}, "AccessCodeNotReq");
    row(16, 0, {"panel interactiveServiceNotification(false)"}, "InteractiveServiceEntered");
    row(16, 1, {"panel interactiveServiceNotification(true)"}, "InteractiveServiceExited");
    row(18, 0, {"panel engineersResetNotification(false)"}, "EngineersResetDisabled");
    row(18, 1, {"panel engineersResetNotification(true)"}, "EngineersResetEnabled");
    // The expected value carries the type in the upper 16 bits and the state in the lower: 19 ×
    // 65536 = 1245184, plus states 0 to 3.
    row(19, 0, {"panel systemWarningNotification(1245184)"}, "SystemWarningLowTemperatureWarningActive");
    row(19, 1, {"panel systemWarningNotification(1245185)"}, "SystemWarningLowTemperatureWarningInactive");
    row(19, 2, {"panel systemWarningNotification(1245186)"}, "SystemWarningHighTemperatureWarningActive");
    row(19, 3, {"panel systemWarningNotification(1245187)"}, "SystemWarningHighTemperatureWarningInactive");
    row(19, 4, {});
    // Either state makes the keypad a global one.
    row(21, 0, {"panel unlockGlobalKeypadNotification(false)", "panel isGlobalKeypad(true)"},
        "UlockGlobalKeypadDisabled");
    row(21, 1, {"panel unlockGlobalKeypadNotification(true)", "panel isGlobalKeypad(true)"},
        "UlockGlobalKeypadEnabled");
    row(21, 2, {});
    // An unknown type emits nothing; on the wire 0x1234 takes a two-byte number, 02 12 34.
    row(0x1234, 0, {});
}

void TestKivoPanelEvents::activityCodes()
{
    QFETCH(int, type);
    QFETCH(int, state);
    QFETCH(Lines, expected);
    QFETCH(QString, debug);
    followModel();
    // Created before the injection, so the handling's debug output falls inside the capture.
    LogCapture capture("secpanel.debug=true");
    // Type and state each go through number(), so 0xA7 is sent as 01 A7 and 0x1234 as 02 12 34.
    rig->lower.inject(PanelMessage::command(0x0235) + number(quint32(type)) + number(quint32(state)));
    QCOMPARE(log->lines(), expected);
    if (!debug.isEmpty())
        QCOMPARE(capture.matching(debug).size(), 1);
    // Force enroll is also stored: state 0 must leave m_forceEnroll true, and state 1 false.
    if (type == 2)
        QCOMPARE(rig->panel.m_forceEnroll, state == 0);
}

void TestKivoPanelEvents::unlockOnAGlobalKeypadOnlyNotifies()
{
    followModel();
    emit rig->app.moduleStatusSet->isGlobalKeypad(true);
    // This is type 21 state 1 on a keypad that is already global. The isGlobalKeypad line in the
    // result comes from the direct emit above, and the message adds only the unlock notification,
    // unlike the type 21 rows of activityCodes.
    rig->lower.inject(PanelMessage::command(0x0235, "0115 0101"));
    QCOMPARE(log->lines(), (Lines{"panel isGlobalKeypad(true)", "panel unlockGlobalKeypadNotification(true)"}));
    QVERIFY(rig->panel.isGlobalKeypad());
}

void TestKivoPanelEvents::singleValuesAreStored()
{
    followModel();
    rig->lower.inject(PanelMessage::command(0x0816, "1C02"));
    rig->lower.inject(PanelMessage::command(0x0306, "03"));
    rig->lower.inject(PanelMessage::command(0x0501, "0912 09"));
    rig->lower.inject(PanelMessage::command(0x0236, "06"));
    // Besides their signals, these messages leave their values in panel fields, checked directly
    // here.
    QCOMPARE(rig->panel.m_busStatus, 2);
    QCOMPARE(rig->panel.m_firmwareUpdateStatus, 3);
    QCOMPARE(rig->panel.m_commandError, 9);
    QCOMPARE(rig->panel.m_codeLength, 6);
}

// No followModel() here: the relay from the connection set is checked on a freshly built panel
// with its own spy.
void TestKivoPanelEvents::lumenPollRestored()
{
    QSignalSpy restored(&rig->panel, &Panel::lumenPollRestored);
    LogCapture capture("secpanel.debug=true");
    emit rig->app.connectionSet->lumenRestored();
    QCOMPARE(restored.count(), 1);
    QCOMPARE(capture.matching("KivoPanel: lumenPollRestored.").size(), 1);
}

void TestKivoPanelEvents::singleStatusLeavesTheCurrentPartition()
{
    followModel();
    // No switch pending: one entry for partition 3 updates it and moves
    // nothing.
    emit rig->app.moduleStatusSet->partitionStatus({{3, armed(8)}});
    // m_currentIndex is zero-based; 0 is partition 1, where followModel() put the keypad.
    QCOMPARE(rig->panel.m_currentIndex, 0);
    // Filtering on "panel " keeps only panel-level lines, so partition signals from the update do
    // not count.
    QVERIFY(log->lines().filter("panel ").isEmpty());
    QCOMPARE(validFlags(*rig), (QList<bool>{false, false, true, false}));
    // A single entry with no switch pending sends no request.
    QVERIFY(rig->sent().isEmpty());

    // Two entries without a switch: nothing moves, nothing is ready.
    emit rig->app.moduleStatusSet->partitionStatus({{1, armed(8)}, {2, armed(8)}});
    QCOMPARE(rig->panel.m_currentIndex, 0);
    QVERIFY(log->lines().filter("partStatusReady").isEmpty());
    // Partition 3 is still valid from the first emission, because no flags are cleared without a
    // pending switch.
    QCOMPARE(validFlags(*rig), (QList<bool>{true, true, true, false}));
}

void TestKivoPanelEvents::globalKeypadReplyClearsMissingPartitions()
{
    followModel();
    // The keypad moves to partition 3 first, then the log is cleared so only the global-keypad
    // handling is compared.
    rig->lower.inject(PanelMessage::command(0x02A0, "0103"));
    rig->flush();
    log->clear();
    // Every partition is marked valid so that any clearing shows in the flags afterwards.
    for (Partition* partition : rig->panel.m_partitions)
        qobject_cast<KivoPartition*>(partition)->setValid(true);
    emit rig->app.moduleStatusSet->isGlobalKeypad(true);
    emit rig->app.moduleStatusSet->partitionStatus({{1, armed(8)}, {3, armed(8)}});
    // Partitions 2 and 4, missing from the reply, are cleared because the keypad is global.
    QCOMPARE(validFlags(*rig), (QList<bool>{true, false, true, false}));
    QCOMPARE(log->lines().filter("panel "),
             (Lines{"panel isGlobalKeypad(true)", "panel partStatusReady()", "panel curPartChanged()",
                    "panel currentPartitionChanged(partition 1)"}));
    // The keypad went back from partition 3 to index 0, as the currentPartitionChanged(partition
    // 1) line announces.
    QCOMPARE(rig->panel.m_currentIndex, 0);

    // A global keypad stays on the first partition, also for one entry.
    emit rig->app.moduleStatusSet->partitionStatus({{4, armed(8)}});
    QCOMPARE(rig->panel.m_currentIndex, 0);
    // A single entry still clears the rest: only partition 4 stays valid.
    QCOMPARE(validFlags(*rig), (QList<bool>{false, false, false, true}));
    // The log was not cleared after the first reply, so the count of 2 is one ready signal per
    // reply.
    QCOMPARE(log->lines().filter("partStatusReady").size(), 2);
}

void TestKivoPanelEvents::switchRepliesAreCompleteWhenAsLargeAsTheFirst()
{
    followModel();
    // Starts the switch read, and the request's bytes are checked against the expected frame.
    rig->panel.getGbPartStatus();
    QCOMPARE(rig->lastSent(), hexText("0800 0812 01 0F"));

    // The first reply sets the size: complete, the missing partition 4 is
    // not valid.
    emit rig->app.moduleStatusSet->partitionStatus({{1, armed(8)}, {2, armed(8)}, {3, armed(8)}});
    QCOMPARE(validFlags(*rig), (QList<bool>{true, true, true, false}));
    // partStatusReady counts add up over this whole test, since the log is never cleared.
    QCOMPARE(log->lines().filter("partStatusReady").size(), 1);

    // Smaller: incomplete, no flags cleared.
    emit rig->app.moduleStatusSet->partitionStatus({{1, armed(8)}, {3, armed(8)}});
    QCOMPARE(validFlags(*rig), (QList<bool>{true, true, true, false}));
    QCOMPARE(log->lines().filter("partStatusReady").size(), 1);

    // As large again: the gaps before, between and after are not valid.
    emit rig->app.moduleStatusSet->partitionStatus({{2, armed(8)}, {4, armed(8)}, {5, armed(8)}});
    // One of the three entries is partition 5, which the four-partition panel lacks. It still
    // counts toward the size, so this reply is complete and partitions 1 and 3 are cleared.
    QCOMPARE(validFlags(*rig), (QList<bool>{false, true, false, true}));
    QCOMPARE(log->lines().filter("partStatusReady").size(), 2);
    // Replies naming several partitions never move the keypad from index 0.
    QCOMPARE(rig->panel.m_currentIndex, 0);
}

void TestKivoPanelEvents::switchReplyForOnePartitionMovesThere()
{
    followModel();
    LogCapture capture("secpanel.debug=true");
    // Starts the switch whose read the injected 0x0812 message then answers.
    rig->panel.getGbPartStatus();
    // The answer to the switch's read (it waits for it) names partition 3
    // alone.
    rig->lower.inject(PanelMessage::command(0x0812, "01 04 01 08"));
    QCOMPARE(validFlags(*rig), (QList<bool>{false, false, true, false}));
    QCOMPARE(log->lines().filter("panel "),
             (Lines{"panel partStatusReady()", "panel curPartChanged()",
                    "panel currentPartitionChanged(partition 3)"}));
    // The debug line gives zero-based indices: old 0 is partition 1 and new 2 is partition 3.
    QCOMPARE(capture
                 .matching("KivoPanel::partitionStatus(). Partition changed[exceptional case user with single "
                           "part]. old: 0, new: 2")
                 .size(),
             1);
}

void TestKivoPanelEvents::statusOfUnknownPartitionsIsDropped()
{
    followModel();
    LogCapture capture("secpanel.debug=true");
    // Partitions 0, 9 and then -3 are all outside 1..4. Each entry is dropped on its own, which is
    // why two emissions give three debug lines.
    emit rig->app.moduleStatusSet->partitionStatus({{0, armed(1)}, {9, armed(1)}});
    emit rig->app.moduleStatusSet->partitionStatus({{-3, armed(1)}});
    // Dropped entries emit nothing on any followed object and leave the keypad where it was.
    QVERIFY(log->lines().isEmpty());
    QCOMPARE(rig->panel.m_currentIndex, 0);
    QCOMPARE(capture.matching("KivoPanel: status of partition").size(), 3);
}

void TestKivoPanelEvents::panelFromFewerPartitionsThanTheBitmap()
{
    // A panel with two partitions; the status block lists all eight.
    rig->caps(8, 4, 2, 0);
    rig->flush();
    // The debug category is turned off here, so what reaches this capture is warnings and above.
    LogCapture warnings("secpanel.debug=false");
    rig->lower.inject(PanelMessage::command(0x0812, "01 00 01 03 03 03 03 03 03 03 03"));
    // Partitions 1 and 2 take their arm state from the block; the other six entries have no
    // partition to go to.
    QCOMPARE(rig->partition(1)->status().armState, 1);
    QCOMPARE(rig->partition(2)->status().armState, 1);
    // Partitions 3 to 8 of the block are no bad input: no warning.
    QCOMPARE(warnings.lines().filter("KivoPanel"), QStringList());
}

void TestKivoPanelEvents::configBroadcasts_data()
{
    // Columns: the configuration section and first id, the raw items, the expected panel lines,
    // and the warnings each row must produce.
    QTest::addColumn<int>("section");
    QTest::addColumn<int>("offset");
    QTest::addColumn<Items>("items");
    QTest::addColumn<Lines>("expected");
    QTest::addColumn<QStringList>("warnings");

    const QByteArray none;
    auto bytes = [](const char* hex) { return QByteArray::fromHex(hex); };
    const QString sizeWarning = "Warning: Data size doesn't match data. Expected size: 1, Got size: 2!!";

    // Items map to consecutive ids from the offset, so item 0 goes to option 25 and item 1 to
    // option 26. Option 25 is a flag, so 05 becomes 1, while 26 keeps its byte 2.
    QTest::newRow("33 at 25: option 25 as a flag, 26 as a byte")
        << 33 << 25 << Items{bytes("05"), bytes("02")}
        << Lines{"panel optionChanged(25, 1)", "panel optionChanged(26, 2)"} << QStringList();
    // A partition the panel lacks: the keypad stays where it is.
    QTest::newRow("33: option 84 keeps its byte") << 33 << 84 << Items{bytes("05")}
                                                  << Lines{"panel optionChanged(84, 5)"} << QStringList();
    // These items equal what options 1 to 3 already hold, so no change is announced.
    QTest::newRow("33: an unchanged option says nothing")
        << 33 << 1 << Items{bytes("07"), bytes("01"), bytes("01")} << Lines{} << QStringList();
    // The empty first item leaves option 25 unchanged; configBroadcasts checks that it reads 0.
    QTest::newRow("33: an empty item is skipped, the ids still advance")
        << 33 << 25 << Items{none, bytes("02")} << Lines{"panel optionChanged(26, 2)"} << QStringList();
    // Ids 4 and 5 name no option, so nothing is stored or announced.
    QTest::newRow("33: options that do not exist") << 33 << 4 << Items{bytes("01"), bytes("01")} << Lines{}
                                                   << QStringList();
    // The second id would be INT_MAX + 1; the row expects neither item to announce anything.
    QTest::newRow("33: ids past the int limit") << 33 << INT_MAX << Items{bytes("01"), bytes("01")} << Lines{}
                                                << QStringList();
    QTest::newRow("35: the language") << 35 << 0 << Items{bytes("07")} << Lines{"panel languageHasChanged(7)"}
                                      << QStringList();
    // Items of other sizes are passed over and the last one-byte item wins: 05, then 09, giving 9.
    QTest::newRow("35: the last one-byte item") << 35 << 0 << Items{bytes("05"), bytes("0708"), bytes("09")}
                                                << Lines{"panel languageHasChanged(9)"} << QStringList();
    // With no one-byte item the language becomes 0; since it is already 0, nothing is announced.
    QTest::newRow("35: no one-byte item, still 0") << 35 << 0 << Items{bytes("0102")} << Lines{}
                                                   << QStringList();
    // Function keys take positions from the offset, but the two-byte item is skipped with the size
    // warning and takes no position, so 07 goes to 1 and 09 to 2.
    QTest::newRow("32 at 1: [7], [x y], [9]")
        << 32 << 1 << Items{bytes("07"), bytes("0102"), bytes("09")}
        << Lines{"panel functionKeyChanged({1:7, 2:9})"} << QStringList{sizeWarning};
    QTest::newRow("32 without items: the map is announced anyway")
        << 32 << 0 << Items{} << Lines{"panel functionKeyChanged({})"} << QStringList();
    // Position 255 is the last one accepted; the second item would land on 256. The warning counts
    // keys from 1 and gives that position.
    QTest::newRow("32: positions past 255 are dropped")
        << 32 << 255 << Items{bytes("01"), bytes("02")} << Lines{"panel functionKeyChanged({255:1})"}
        << QStringList{"KivoPanel: function key 2 at position 256 dropped"};
    // From offset -1 the first item's position is -1 and it is dropped; the second lands on 0,
    // which is accepted.
    QTest::newRow("32: negative positions are dropped")
        << 32 << -1 << Items{bytes("01"), bytes("02")} << Lines{"panel functionKeyChanged({0:2})"}
        << QStringList{"KivoPanel: function key 1 at position -1 dropped"};
    // Sections 34 and 208 are not handled: no signal and no warning.
    QTest::newRow("34 ignored") << 34 << 0 << Items{bytes("01")} << Lines{} << QStringList();
    QTest::newRow("208 ignored") << 208 << 1 << Items{bytes("0041")} << Lines{} << QStringList();
}

void TestKivoPanelEvents::configBroadcasts()
{
    QFETCH(int, section);
    QFETCH(int, offset);
    QFETCH(Items, items);
    QFETCH(Lines, expected);
    QFETCH(QStringList, warnings);
    followModel();
    // Warnings are registered before the broadcast, because ignoreMessage only matches output that
    // comes after it.
    for (const QString& warning : warnings)
        QTest::ignoreMessage(QtWarningMsg, warning.toLatin1().constData());
    // The broadcast comes straight from the configuration set, without a wire message.
    emit rig->app.configurationSet->configBroadcast(section, offset, items);
    QCOMPARE(log->lines(), expected);
    if (section == 33 && offset == 25) {
        // Option 25 reads 1 from a nonzero item, and 0 in the row whose first item is empty.
        QCOMPARE(rig->panel.getOption(25), QVariant(items.first().isEmpty() ? 0 : 1));
        QCOMPARE(rig->panel.getOption(26), QVariant(2));
    }
    // Nothing is written back; a partition the panel does not have leaves
    // the keypad on the first, with nothing to read again.
    if (section == 33 && offset == 84)
        QCOMPARE(rig->panel.getOption(84), QVariant(5));
    QVERIFY(rig->lower.written.isEmpty());
}

void TestKivoPanelEvents::languageFallsBackToZero()
{
    followModel();
    // The language is first set to 7, so that falling back to 0 is a change and gets announced.
    emit rig->app.configurationSet->configBroadcast(35, 0, Items{QByteArray::fromHex("07")});
    // The item of two bytes names no language: skipped, and said so.
    QTest::ignoreMessage(QtWarningMsg, "KivoPanel: language item of 2 bytes skipped");
    // A broadcast whose only item has two bytes sets the language to 0.
    emit rig->app.configurationSet->configBroadcast(35, 0, Items{QByteArray::fromHex("0708")});
    QCOMPARE(log->lines(), (Lines{"panel languageHasChanged(7)", "panel languageHasChanged(0)"}));
}

void TestKivoPanelEvents::configBroadcastFromThePanel()
{
    followModel();
    // Options 25-26, function keys 1-2, the language: three records.
    rig->lower.inject(PanelMessage::command(0x0771, "0121 0119 011A 0101 05 02"
                                                    "0120 0101 0102 0101 07 09"
                                                    "0123 0100 0100 0101 04"));
    // The records yield the same lines as the direct broadcast rows for sections 33, 32 and 35, in
    // record order.
    QCOMPARE(log->lines(), (Lines{"panel optionChanged(25, 1)", "panel optionChanged(26, 2)",
                                  "panel functionKeyChanged({1:7, 2:9})", "panel languageHasChanged(4)"}));
}

// The moc include that follows is needed because the Q_OBJECT class is defined in this .cpp file.
KEYPAD_TEST_GUILESS_MAIN(TestKivoPanelEvents)
#include "tst_KivoPanelEvents.moc"
