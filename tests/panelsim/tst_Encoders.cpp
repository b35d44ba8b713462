/*
 * Checks the simulator's StatusEncoder and NoticeEncoder byte for byte against fixed expected
 * payloads. A helper builds a PanelModel whose partitions and zones are numbered from 1, with
 * every zone in one partition; each data function adjusts flags on that model. Trouble rows store
 * the raw trouble list with a command and parameter, and troubleMessages runs the matching
 * encoder; the other rows call the encoder at once and store its bytes beside the expected ones,
 * so statusMessages and notifications only compare. An empty expected QByteArray means the encoder
 * produces nothing for that input.
 */
#include "tests/support/Hex.h"
#include "tests/support/TestRegistry.h"
#include "tools/panelsim/NoticeEncoder.h"
#include "tools/panelsim/StatusEncoder.h"

#include <QtTest>

using panelsim::NoticeEncoder;
using panelsim::PanelModel;
using panelsim::StatusEncoder;

namespace {

// partitions partitions, zones zones all in partition zonePartition.
PanelModel panel(int partitions, int zones, int zonePartition = 1)
{
    // Zone n sits at index n-1, which is why rows reach zone 3 through zones[2].
    PanelModel model;
    for (int n = 1; n <= partitions; ++n) {
        PanelModel::Partition partition;
        partition.number = n;
        // Labels run "P1", "P2" and so on; the partition label rows read them back.
        partition.label = QStringLiteral("P%1").arg(n);
        model.partitions.append(partition);
    }
    for (int n = 1; n <= zones; ++n) {
        PanelModel::Zone zone;
        zone.number = n;
        zone.partition = zonePartition;
        model.zones.append(zone);
    }
    return model;
}

} // namespace

// The panel's messages against the keypad's reading of them: each row is a
// worked example of the keypad's parsers, built here from the panel's side.
class TestEncoders : public QObject
{
    Q_OBJECT

private slots:
    void troubleMessages_data();
    void troubleMessages();
    void statusMessages_data();
    void statusMessages();
    void notifications_data();
    void notifications();
};

void TestEncoders::troubleMessages_data()
{
    QTest::addColumn<QList<int>>("troubles");
    QTest::addColumn<int>("command");
    QTest::addColumn<int>("parameter");
    QTest::addColumn<QByteArray>("bytes");

    // Each row lists the model's troubles as plain ints, the command that picks the encoder, its
    // parameter, and the exact payload.
    QTest::newRow("0814 AC and group 0 bit 7") << QList<int>{33, 63} << 0x0814 << 0 << hex("81 00 00 00 00 00");
    QTest::newRow("0814 bytes 4 and 5") << QList<int>{0x20001, 0x30001, 0x50003} << 0x0814 << 0
                                        << hex("00 00 00 00 06 10");
    QTest::newRow("0821 groups 0 and 6") << QList<int>{33, 0xF10084, 0xF10086, 0xF10035, 0xF10081} << 0x0821 << 0x41
                                         << hex("01 41 01 0F");
    QTest::newRow("0821 group 4") << QList<int>{0x20001, 0x30001} << 0x0821 << 0x10 << hex("01 10 06");
    QTest::newRow("0821 a group without troubles") << QList<int>{} << 0x0821 << 0x02 << hex("01 02 00");
    QTest::newRow("0822 whole list") << QList<int>{33, 132} << 0x0822 << 32 << hex("01 00 02 01 21 01 84");
    QTest::newRow("0822 device type 28") << QList<int>{0x1C0086} << 0x0822 << 32 << hex("01 1C 01 01 86");
    QTest::newRow("0814 a member sets its group's bit") << QList<int>{140} << 0x0814 << 0 << hex("01 00 00 00 00 00");
    // The whole list names the groups with troubles, and what belongs to none.
    QTest::newRow("0822 whole list with device troubles") << QList<int>{132, 0x140084, 0x1C0084, 0x1C0086} << 0x0822
                                                          << 32 << hex("01 00 01 01 84 01 1C 02 01 84 01 86");
    QTest::newRow("0822 whole list: groups of members") << QList<int>{48, 0x20002, 0x1C0081} << 0x0822 << 32
                                                        << hex("01 00 03 01 02 01 21 01 81");
    // A group's number asks for its members.
    QTest::newRow("0822 members of group 132") << QList<int>{132, 0x140084, 0x1C0084, 0x1C0086} << 0x0822 << 132
                                               << hex("01 00 01 01 84 01 14 01 01 84");
    QTest::newRow("0822 members of group 33") << QList<int>{48, 140, 0x1C0081} << 0x0822 << 33
                                              << hex("01 00 02 01 30 01 8C");
    QTest::newRow("0822 members of group 129") << QList<int>{48, 0x1C0081, 0x100081} << 0x0822 << 129
                                               << hex("01 10 01 01 81 01 1C 01 01 81");
    // An empty expected payload: the encoder writes nothing when the parameter is not a group, or
    // when there are no troubles at all.
    QTest::newRow("0822 a number that is no group") << QList<int>{48} << 0x0822 << 48 << QByteArray();
    QTest::newRow("0822 none") << QList<int>{} << 0x0822 << 32 << QByteArray();
}

void TestEncoders::troubleMessages()
{
    QFETCH(QList<int>, troubles);
    QFETCH(int, command);
    QFETCH(int, parameter);
    QFETCH(QByteArray, bytes);

    // One partition and no zones, since the trouble encoders read only model.troubles.
    PanelModel model = panel(1, 0);
    model.troubles = troubles;
    // 0x0814 takes no parameter, 0x0821 takes the group parameter, and any other command, here
    // only 0x0822, goes to troubleList with the parameter.
    if (command == 0x0814)
        QCOMPARE(StatusEncoder::systemTroubles(model), bytes);
    else if (command == 0x0821)
        QCOMPARE(StatusEncoder::groupedTroubles(model, parameter), bytes);
    else
        QCOMPARE(StatusEncoder::troubleList(model, parameter), bytes);
}

void TestEncoders::statusMessages_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArray>("expected");

    {
        PanelModel model = panel(3, 0);
        // Partitions 1 and 3 chime, one bit each from bit 0: 0x01 | 0x04 gives the expected 0x05.
        model.partitions[0].chime = true;
        model.partitions[2].chime = true;
        QTest::newRow("0819 chime of partitions 1 and 3") << StatusEncoder::doorChime(model) << hex("05");
    }
    {
        PanelModel model = panel(2, 3, 2);
        // Zones 1 and 3 bypassed give 0x05 by the same bit-per-zone rule; every zone is in
        // partition 2, so the partition 1 row ends in 00.
        model.zones[0].bypassed = true;
        model.zones[2].bypassed = true;
        QTest::newRow("0813 partition 2") << StatusEncoder::zoneBypassStatus(model, 2) << hex("01 02 05 07");
        QTest::newRow("0813 all zones") << StatusEncoder::zoneBypassStatus(model, 0) << hex("01 00 05");
        QTest::newRow("0813 partition without zones") << StatusEncoder::zoneBypassStatus(model, 1) << hex("01 01 05 00");
        QTest::newRow("0820 zone 3") << StatusEncoder::singleZoneBypass(model, 3) << hex("01 03 01");
        QTest::newRow("0820 zone 2") << StatusEncoder::singleZoneBypass(model, 2) << hex("01 02 00");
    }
    {
        PanelModel model = panel(1, 8);
        // Zone 3 in memory shows as 0x04 in the 0815 row, zone 4 in alarm as 04 in the 0840 rows.
        model.zones[2].alarmMemory = true;
        model.zones[3].alarm = true;
        QTest::newRow("0815 zone 3 in memory") << StatusEncoder::alarmMemory(model, 1) << hex("01 01 00 04");
        QTest::newRow("0840 zone 4 in alarm") << StatusEncoder::zoneAlarms(model, 1) << hex("01 01 00 01 04 01 01");
        QTest::newRow("0840 all partitions") << StatusEncoder::zoneAlarms(model, 0) << hex("00 00 01 04 01 01");
        QTest::newRow("0811 zones 2-5") << StatusEncoder::zoneStatus(model, 2, 4) << hex("01 02 01 04 01 00 40 20 00");
        // All eight zones are in partition 1, so its assignment byte is 0xFF.
        QTest::newRow("0770 zones 1-8") << NoticeEncoder::zoneAssignment(model, 1) << hex("01 01 FF");
    }
    {
        PanelModel model = panel(2, 9);
        // Zone 9 alone in partition 2: its assignment reads 00 for zones 1-8, then 01.
        model.zones[8].partition = 2;
        model.zones[0].open = true;
        // Only partition 2 gets arm bits, from armBitsFor(1); partition 1 stays disarmed with zone
        // 1 open.
        model.partitions[1].armBits = PanelModel::armBitsFor(1);
        QTest::newRow("0812 not ready, stay armed") << StatusEncoder::partitionBlock(model, {1, 2})
                                                    << hex("01 03 03 08 00 00 03 00 00");
        QTest::newRow("0812 one partition") << StatusEncoder::partitionBlock(model, {2}) << hex("01 02 03 03 00 00");
        QTest::newRow("0812 none") << StatusEncoder::partitionBlock(model, {}) << hex("00");
        // Byte 3 bit 1: the fire alarm, beside the alarm and bell of byte 2.
        model.partitions[0].alarm = true;
        model.partitions[0].fireAlarm = true;
        QTest::newRow("0812 fire alarm") << StatusEncoder::partitionBlock(model, {1}) << hex("01 01 03 08 41 02");
        QTest::newRow("0770 zone 9") << NoticeEncoder::zoneAssignment(model, 2) << hex("01 02 00 01");
        QTest::newRow("0613") << StatusEncoder::capabilities(model) << hex("01 09 01 20 01 02 01 00 01 00 01 00");
    }
    {
        PanelModel model = panel(2, 8);
        // Zone 8 moves to partition 2. Partition 1 holds zone 3 (0x04) and the fire memory (01);
        // partition 2 holds zone 8 (0x80) and the CO memory (02); asking for 0 merges both into 03
        // and 0x84.
        model.zones[7].partition = 2;
        model.zones[2].alarmMemory = true;
        model.zones[7].alarmMemory = true;
        model.partitions[0].fireAlarmMemory = true;
        model.partitions[1].coAlarmMemory = true;
        QTest::newRow("0815 fire and zone 3") << StatusEncoder::alarmMemory(model, 1) << hex("01 01 01 04");
        QTest::newRow("0815 CO and zone 8") << StatusEncoder::alarmMemory(model, 2) << hex("01 02 02 80");
        QTest::newRow("0815 every partition") << StatusEncoder::alarmMemory(model, 0) << hex("01 00 03 84");
    }
    {
        PanelModel model = panel(1, 0);
        // troubleDevices maps a trouble to the devices concerned: devices 1 and 3 give the 0x05 of
        // the first 0817 row. Trouble 132 has no device entry and 0x1C0086 is not in the list, so
        // those two rows carry only the two header bytes.
        model.troubles = {132, 0x1C0084, 0x10002};
        model.troubleDevices.insert(0x1C0084, {1, 3});
        model.troubleDevices.insert(0x10002, {3, 12});
        QTest::newRow("0817 devices 1 and 3") << StatusEncoder::troubleDetail(model, 0x1C, 0x84) << hex("1C 84 05");
        QTest::newRow("0817 no devices") << StatusEncoder::troubleDetail(model, 0x00, 0x84) << hex("00 84");
        QTest::newRow("0817 no such trouble") << StatusEncoder::troubleDetail(model, 0x1C, 0x86) << hex("1C 86");
        // Per device concerned, module 0 for the panel itself.
        QTest::newRow("0823 every trouble") << StatusEncoder::troubleChanges(model)
                                            << hex("0100 0184 0100 01"
                                                   "011C 0184 0101 01 011C 0184 0103 01"
                                                   "0101 0102 0103 01 0101 0102 010C 01");
    }
}

void TestEncoders::statusMessages()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, expected);
    QCOMPARE(bytes, expected);
}

void TestEncoders::notifications_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArray>("expected");

    // A fixed time keeps the encoded time bytes the same on every run; both 0702 rows reuse it.
    const QDateTime time(QDate(2024, 3, 15), QTime(13, 45, 30));
    QTest::newRow("0220 time") << NoticeEncoder::timeBroadcast(time) << hex("6D AF 30 6F");
    // The delay length 30 shows up as 0x1E, the last byte.
    QTest::newRow("0230 exit delay on") << NoticeEncoder::exitDelay(2, true, 30) << hex("01 02 81 01 1E");
    QTest::newRow("0230 exit delay off") << NoticeEncoder::exitDelay(2, false, 0) << hex("01 02 00 01 00");
    QTest::newRow("0232 away armed by user 1") << NoticeEncoder::arming(1, 2, true, 1) << hex("01 01 02 01 01 01");
    QTest::newRow("0702 lead-in") << NoticeEncoder::modeAnnouncement(1, true, 3, 2, time) << hex("01 01 00 01 03 00 02 6D AF 30 6F");
    QTest::newRow("0702 lead-out") << NoticeEncoder::modeAnnouncement(1, false, 0, 2, time) << hex("01 01 01 01 00 00 02 6D AF 30 6F");

    PanelModel model = panel(2, 1);
    model.zones[0].label = QStringLiteral("AB");
    // Label "AB" goes out two bytes per character, as 0041 and 0042.
    QTest::newRow("0771 zone label") << NoticeEncoder::configBroadcast(model, NoticeEncoder::ZoneLabels, 1, 5)
                                     << hex("01 D1 01 01 01 01 01 04 0041 0042");
    // Partition 2's label "P2" encodes the same way, as 0050 and 0032.
    QTest::newRow("0771 partition labels") << NoticeEncoder::configBroadcast(model, NoticeEncoder::PartitionLabels, 2, 2)
                                           << hex("01 D3 01 02 01 02 01 04 0050 0032");
    // Zone labels asked from zone 2 up find only zone 1 in the model, so nothing is encoded.
    QTest::newRow("0771 nothing in range") << NoticeEncoder::configBroadcast(model, NoticeEncoder::ZoneLabels, 2, 5)
                                           << QByteArray();
    QTest::newRow("4738 partitions of users 1-2") << NoticeEncoder::userPartitions(model, 1, 2) << hex("01 01 01 02 01 00 00");
}

void TestEncoders::notifications()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, expected);
    QCOMPARE(bytes, expected);
}

KEYPAD_TEST_GUILESS_MAIN(TestEncoders)
#include "tst_Encoders.moc"
