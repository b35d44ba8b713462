/*
 * Checks ConfigurationSet's zone-bypass, zone-assignment and partition-assignment handling against
 * the simulated panel link from ProtocolRig. Requests are compared byte for byte with what ends up
 * in lower->written. Panel replies and unsolicited messages are fed in with lower->inject. Replies
 * reach the recorder, whose results() and describe() expose the callback values, and unsolicited
 * messages are caught with a QSignalSpy. init and cleanup build and tear down the rig around every
 * test function.
 */
#include "kivo/Application.h"
#include "kivo/ConfigurationSet.h"
#include "tests/support/ConfigurationRecorder.h"
#include "tests/support/ConfigurationRequests.h"
#include "tests/support/Hex.h"
#include "tests/support/PanelMessage.h"
#include "tests/support/ProtocolRig.h"
#include "tests/support/TestRegistry.h"

#include <QSignalSpy>
#include <QtTest>

using kivo::Application;
using kivo::ConfigurationSet;

namespace {

// "partition;{zones}" per zoneAssignment signal.
QStringList assignments(const QSignalSpy& spy)
{
    QStringList list;
    // Argument 0 is the partition and argument 1 the zone set, so a signal for partition 1 with
    // zones 1 and 8 becomes "1;{1,8}".
    for (const QList<QVariant>& arguments : spy)
        list.append(arguments.at(0).toString() + QLatin1Char(';')
                    + ConfigurationRecorder::describe(arguments.at(1)));
    return list;
}

} // namespace

// Zone bypass, zone assignments and partition assignments.
class TestConfigurationSetBypass : public QObject, private ProtocolRig<ConfigurationRecorder>
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void requestsSendKnownBytes_data();
    void requestsSendKnownBytes();
    void bypassRepliesBecomeMaps_data();
    void bypassRepliesBecomeMaps();
    void bypassZonesCompletesWithItsResult();
    void panelZoneAssignmentIsSignalled_data();
    void panelZoneAssignmentIsSignalled();
    void panelPartitionAssignmentIsSignalled_data();
    void panelPartitionAssignmentIsSignalled();
    void requestedZoneAssignmentIsSignalledThenCalledBack();
    void refusedZoneAssignmentEmitsNothing();

private:
    ConfigurationSet* set() const { return app->configurationSet; }
};

void TestConfigurationSetBypass::init()
{
    setUpRig(WithSlotNameGuard);
}

void TestConfigurationSetBypass::cleanup()
{
    tearDownRig();
}

void TestConfigurationSetBypass::requestsSendKnownBytes_data()
{
    QTest::addColumn<Send>("send");
    QTest::addColumn<QByteArray>("message");
    // Each row pairs a Send callable, which issues one request with the recorder as receiver, with
    // the hex of the single message that request must write.
    auto row = [](const char* name, const char* message, Send send) {
        QTest::newRow(name) << send << hex(message);
    };
    // The byte after the command code is the request's sequence number, 00 for the first request
    // of a test. The argument 2 goes out as 01 02: a length byte, then the value.
    row("readZoneBypasses", "0735 00 0102", [](ConfigurationSet* s, QObject* r) {
        return s->readZoneBypasses(2, r, bypassesSlot);
    });
    // Partition 0 is written as the lone byte 00 and zone 12 as 01 0C, followed by the flag byte
    // 01.
    row("bypassZone: no partition", "074A 00 00 010C 01", [](ConfigurationSet* s, QObject* r) {
        return s->bypassZone(0, 12, 1, r, resultSlot);
    });
    row("bypassZone: partition 2, unbypass", "074A 00 0102 010C 00", [](ConfigurationSet* s, QObject* r) {
        return s->bypassZone(2, 12, 0, r, resultSlot);
    });
    // The group number is a plain byte (05), while the partition keeps the length-prefixed form,
    // 00 for none.
    row("bypassGroup: no partition", "074B 00 05 00 01", [](ConfigurationSet* s, QObject* r) {
        return s->bypassGroup(5, 0, 1, r, resultSlot);
    });
    row("bypassGroup: partition 3", "074B 00 01 0103 02", [](ConfigurationSet* s, QObject* r) {
        return s->bypassGroup(1, 3, 2, r, resultSlot);
    });
    // After partition 01 01 and flag 01 the zones become a bitmask. Zone 1 is bit 0 of the first
    // byte and zone 9 is bit 0 of the second, giving 01 01.
    row("bypassZones: {1, 9}", "0745 00 0101 01 0101", [](ConfigurationSet* s, QObject* r) {
        return s->bypassZones(1, 1, {1, 9}, r, resultSlot);
    });
    // An empty zone set adds no mask bytes at all, so the message ends at the flag.
    row("bypassZones: no zones", "0745 00 0101 00", [](ConfigurationSet* s, QObject* r) {
        return s->bypassZones(1, 0, {}, r, resultSlot);
    });
    // The zone assignment is asked for through command 0800, which carries the wanted command 0770
    // and partition 01 01.
    row("requestZoneAssignment: Command Request", "0800 00 0770 0101", [](ConfigurationSet* s, QObject* r) {
        return s->requestZoneAssignment(1, r, assignmentSlot);
    });
}

void TestConfigurationSetBypass::requestsSendKnownBytes()
{
    QFETCH(Send, send);
    QFETCH(QByteArray, message);
    QVERIFY(send(set(), recorder));
    QCOMPARE(lower->written, QList<QByteArray>{message});
}

void TestConfigurationSetBypass::bypassRepliesBecomeMaps_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("map");
    // Leading number 0 (byte 00) means no mask. The state byte 05 has bits 0 and 2 set, so zones 1
    // and 3 read 1 and the other six of its eight zones read 0.
    QTest::newRow("no mask: every bit") << hex("00 05") << 0 << "{1:1, 2:0, 3:1, 4:0, 5:0, 6:0, 7:0, 8:0}";
    // With leading number 1 (01 01) the remaining bytes split into a state half and a mask half.
    // Mask 03 keeps only zones 1 and 2, whose states in 05 are 1 and 0.
    QTest::newRow("mask 03 over 05") << hex("0101 05 03") << 0 << "{1:1, 2:0}";
    // With three bytes left the halves are one byte each, and the trailing FF is ignored.
    QTest::newRow("odd last byte not read") << hex("0101 05 03 FF") << 0 << "{1:1, 2:0}";
    // States 00 80 with mask 01 81: the mask picks zone 1 from the first byte and zones 9 and 16
    // (bits 0 and 7) from the second, and only bit 7 of 80 is set.
    QTest::newRow("two bytes with mask") << hex("0101 0080 0181") << 0 << "{1:0, 9:0, 16:1}";
    QTest::newRow("no bits") << hex("00") << 0 << "{}";
    // A length byte of 2 with only one byte after it fails the reply, so the callback gets -1 and
    // an empty map.
    QTest::newRow("truncated count") << hex("02 01") << -1 << "{}";
    // A number announced as five bytes long is refused the same way, with the same warning.
    QTest::newRow("mask number of five bytes") << hex("05 0000000001 05 03") << -1 << "{}";
}

void TestConfigurationSetBypass::bypassRepliesBecomeMaps()
{
    QFETCH(QByteArray, body);
    QFETCH(int, result);
    QFETCH(QString, map);
    QVERIFY(set()->readZoneBypasses(1, recorder, bypassesSlot));
    // ignoreMessage only covers messages logged after it, so it is set up before the reply is
    // injected.
    if (result != 0)
        QTest::ignoreMessage(QtWarningMsg, "Kivo ConfigurationSet: reply 4735 too short, dropped");
    // The body is appended to the 4735 command built by PanelMessage::command.
    lower->inject(PanelMessage::command(0x4735) + body);
    QVERIFY(recorder->waitFor(1));
    QCOMPARE(recorder->results(), QList<int>{result});
    QCOMPARE(recorder->describe(0), map);
}

void TestConfigurationSetBypass::bypassZonesCompletesWithItsResult()
{
    // Two identical requests go out in turn. The first is answered with sequence 0 and code 0, the
    // second with sequence 1 and code 0x11, and each callback receives its own response's code.
    QVERIFY(set()->bypassZones(1, 1, {3}, recorder, resultSlot));
    lower->inject(PanelMessage::commandResponse(0, 0));
    QVERIFY(set()->bypassZones(1, 1, {3}, recorder, resultSlot));
    lower->inject(PanelMessage::commandResponse(1, 0x11));
    // No request is left queued once both responses have arrived, even before the callbacks are
    // awaited.
    QCOMPARE(app->queueSize(), 0);
    QVERIFY(recorder->waitFor(2));
    QCOMPARE(recorder->results(), (QList<int>{0, 0x11}));
}

void TestConfigurationSetBypass::panelZoneAssignmentIsSignalled_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("assignment");
    // Partition 01 01 is followed by a zone bitmask: 81 sets bits 0 and 7, which are zones 1 and
    // 8.
    QTest::newRow("partition 1, byte 81") << hex("0101 81") << "1;{1,8}";
    // Zones in the second byte start at 9, so 03 there gives zones 9 and 10.
    QTest::newRow("two bytes") << hex("0102 00 03") << "2;{9,10}";
    QTest::newRow("no zones") << hex("0103") << "3;{}";
    // An empty or cut-off body still yields exactly one signal, with partition 0 and no zones.
    QTest::newRow("empty: partition 0") << QByteArray() << "0;{}";
    QTest::newRow("truncated partition number") << hex("01") << "0;{}";
}

void TestConfigurationSetBypass::panelZoneAssignmentIsSignalled()
{
    QFETCH(QByteArray, body);
    QFETCH(QString, assignment);
    QSignalSpy spy(set(), &ConfigurationSet::zoneAssignment);
    // The unprompted 0770 must raise exactly one zoneAssignment signal, as the one-entry list
    // comparison demands.
    lower->inject(PanelMessage::command(0x0770) + body);
    QCOMPARE(assignments(spy), QStringList{assignment});
    QVERIFY(lower->written.isEmpty());   // no answer to the panel
}

void TestConfigurationSetBypass::panelPartitionAssignmentIsSignalled_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("partitions");
    // The first body byte is skipped and the rest is a partition bitmask, so 03 gives partitions 1
    // and 2.
    QTest::newRow("bytes 00 03") << hex("00 03") << "{1,2}";
    // 80 sets bit 7 of the first mask byte (partition 8) and 01 sets bit 0 of the second
    // (partition 9).
    QTest::newRow("first byte unused") << hex("FF 80 01") << "{8,9}";
    // A body of one byte leaves no mask, yet the signal still fires once, with an empty set.
    QTest::newRow("one byte only") << hex("07") << "{}";
    QTest::newRow("empty") << QByteArray() << "{}";
}

void TestConfigurationSetBypass::panelPartitionAssignmentIsSignalled()
{
    QFETCH(QByteArray, body);
    QFETCH(QString, partitions);
    QSignalSpy spy(set(), &ConfigurationSet::partitionAssignment);
    lower->inject(PanelMessage::command(0x0772) + body);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(ConfigurationRecorder::describe(spy.first().first()), partitions);
    QVERIFY(lower->written.isEmpty());
}

void TestConfigurationSetBypass::requestedZoneAssignmentIsSignalledThenCalledBack()
{
    QSignalSpy spy(set(), &ConfigurationSet::zoneAssignment);
    int signalsAtCallback = -1;
    // Records how many zoneAssignment signals had fired when the callback ran, to show that the
    // signal comes first.
    connect(recorder, &CallbackRecorder::called, this, [&] { signalsAtCallback = spy.count(); });

    QVERIFY(set()->requestZoneAssignment(1, recorder, assignmentSlot));
    // The Command Response to sequence 0 arrives first. Then the 0770 data for partition 1 with
    // zones 1 and 8 is injected.
    lower->inject(PanelMessage::commandResponse(0, 0));
    lower->inject(PanelMessage::command(0x0770, "0101 81"));
    // Once the 0770 has arrived the request is no longer queued.
    QCOMPARE(app->queueSize(), 0);
    QCOMPARE(assignments(spy), QStringList{"1;{1,8}"});
    QVERIFY(recorder->waitFor(1));
    QCOMPARE(recorder->results(), QList<int>{0});
    // The callback gets result 0 and the same partition and zones as the signal, described as "1;
    // {1,8}".
    QCOMPARE(recorder->describe(0), QString("1; {1,8}"));
    QCOMPARE(signalsAtCallback, 1);
}

void TestConfigurationSetBypass::refusedZoneAssignmentEmitsNothing()
{
    QSignalSpy spy(set(), &ConfigurationSet::zoneAssignment);
    QVERIFY(set()->requestZoneAssignment(1, recorder, assignmentSlot));
    // The panel rejects command 0800 with error code 5. The callback gets 261 with partition -1
    // and no zones, and zoneAssignment is never emitted.
    lower->inject(PanelMessage::commandError(0x0800, 5));
    QVERIFY(recorder->waitFor(1));
    QCOMPARE(recorder->results(), QList<int>{261});
    QCOMPARE(recorder->describe(0), QString("-1; {}"));
    QCOMPARE(spy.count(), 0);
}

KEYPAD_TEST_GUILESS_MAIN(TestConfigurationSetBypass)
#include "tst_ConfigurationSetBypass.moc"
