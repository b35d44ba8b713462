/*
 * Checks AlarmDecoder's static decoding functions on hand-built payloads, comparing each returned
 * structure field by field. In every row a partition leads the data, with partition 0 written as a
 * lone 00 byte. Records cut short or left over are expected to be dropped, or to leave the result
 * not ok. BoolMap and IntMap give the map types names so that they can serve as test-data columns.
 */
#include "kivo/AlarmDecoder.h"
#include "tests/support/Hex.h"
#include "tests/support/TestRegistry.h"

#include <QtTest>

using kivo::AlarmDecoder;

namespace {

using BoolMap = QMap<int, bool>;
using IntMap = QMap<int, int>;

} // namespace

class TestAlarmDecoder : public QObject
{
    Q_OBJECT

private slots:
    void alarmMemoryListsFireCoTypesThenZones();
    void zoneAlarmsMapZonesAndReportActiveTypes_data();
    void zoneAlarmsMapZonesAndReportActiveTypes();
    void miscAlarmsPairKeysWithValues();
    void zoneBypassStatus_data();
    void zoneBypassStatus();
};

void TestAlarmDecoder::alarmMemoryListsFireCoTypesThenZones()
{
    // Value-initialised, so only the two types set below are true.
    AlarmDecoder::AlarmTypes types{};
    types[2] = true;
    types[28] = true;
    AlarmDecoder::AlarmMemory memory = AlarmDecoder::decodeAlarmMemory(hex("0103 03 04 81"), types);
    QCOMPARE(memory.partition, 3);
    // Entries 3 and 5 come first, the passed types 2 and 28 next and the entries above 256 last;
    // zoneBytes records that zone bytes followed the partition.
    QCOMPARE(memory.list, (QVector<int>{3, 5, 2, 28, 258, 264, 271}));
    QVERIFY(memory.zoneBytes);

    // A partition with nothing after it, and no types set, gives an empty list and no zone bytes.
    memory = AlarmDecoder::decodeAlarmMemory(hex("0101 00"), AlarmDecoder::AlarmTypes{});
    QVERIFY(memory.list.isEmpty());
    QVERIFY(!memory.zoneBytes);

    // Empty data still returns a structure, with partition 0 and an empty list.
    memory = AlarmDecoder::decodeAlarmMemory(QByteArray(), AlarmDecoder::AlarmTypes{});
    QCOMPARE(memory.partition, 0);
    QVERIFY(memory.list.isEmpty());
}

void TestAlarmDecoder::zoneAlarmsMapZonesAndReportActiveTypes_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<IntMap>("alarms");
    QTest::addColumn<QList<int>>("activeTypes");
    // Each zone record is a zone number, an alarm type and a state; alarms maps the zone to type
    // times 256 plus state, so zone 3, type 2, state 1 gives 0x0201. Type 29 (0x1D) is not marked
    // active even with state 1.
    QTest::newRow("type 29 is no alarm type") << hex("0101 0100 0103 02 01 0104 1D 01")
                                              << IntMap{{3, 0x0201}, {4, 0x1D01}} << QList<int>{2};
    QTest::newRow("state 0 sets no type") << hex("0101 0100 0103 02 00 0104 05 00")
                                          << IntMap{{3, 0x0200}, {4, 0x0500}} << QList<int>{};
    QTest::newRow("type 0 and state 2 set no type") << hex("0101 00 0103 00 01 0104 05 02")
                                                    << IntMap{{3, 0x0001}, {4, 0x0502}} << QList<int>{};
    // When zone 3 appears twice the later record wins in alarms, yet both types it named stay
    // active.
    QTest::newRow("later record for a zone replaces the earlier")
        << hex("0101 0100 0103 02 01 0103 1C 01") << IntMap{{3, 0x1C01}} << QList<int>{2, 28};
    // The trailing record lacks its state byte and is left out entirely.
    QTest::newRow("record cut short dropped") << hex("0101 0100 0103 02 01 0104 05")
                                              << IntMap{{3, 0x0201}} << QList<int>{2};
}

void TestAlarmDecoder::zoneAlarmsMapZonesAndReportActiveTypes()
{
    QFETCH(QByteArray, data);
    QFETCH(IntMap, alarms);
    QFETCH(QList<int>, activeTypes);
    const AlarmDecoder::ZoneAlarms decoded = AlarmDecoder::decodeZoneAlarms(data);
    QCOMPARE(decoded.partition, 1);
    QCOMPARE(decoded.alarms, alarms);
    QList<int> active;
    // Collects the indices set in activeTypes, in ascending order, so that they can be compared
    // with the row's list.
    for (int type = 0; type < static_cast<int>(decoded.activeTypes.size()); ++type) {
        if (decoded.activeTypes[type])
            active << type;
    }
    QCOMPARE(active, activeTypes);
}

void TestAlarmDecoder::miscAlarmsPairKeysWithValues()
{
    // The bytes after the partition pair up as key and value, so 0x10 and 0xFF give 16 and 255;
    // the lone trailing 0x11 is dropped.
    AlarmDecoder::Alarms alarms = AlarmDecoder::decodeMiscAlarms(hex("0101 10FF 11"));
    QCOMPARE(alarms.partition, 1);
    QCOMPARE(alarms.alarms, (IntMap{{16, 255}}));

    alarms = AlarmDecoder::decodeMiscAlarms(hex("00 0102 0304"));
    QCOMPARE(alarms.partition, 0);
    QCOMPARE(alarms.alarms, (IntMap{{1, 2}, {3, 4}}));
}

void TestAlarmDecoder::zoneBypassStatus_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("partition");
    QTest::addColumn<BoolMap>("bypassed");
    BoolMap allEight{{1, true}, {2, false}, {3, true}};
    for (int zone = 4; zone <= 8; ++zone)
        allEight.insert(zone, false);
    // Only zones named by the mask appear in bypassed, each with its bypass bit.
    QTest::newRow("partition 2: bypass 05, mask 07") << hex("0102 05 07") << true << 2
                                                     << BoolMap{{1, true}, {2, false}, {3, true}};
    // With partition 0 a single byte covers all eight zones, and each of them appears in the map.
    QTest::newRow("partition 0: every zone named") << hex("00 05") << true << 0 << allEight;
    QTest::newRow("partition 1, second byte pair") << hex("0101 0080 0180") << true << 1
                                                   << BoolMap{{1, false}, {16, true}};
    QTest::newRow("partition 1, nothing after it") << hex("0101") << true << 1 << BoolMap{};
    // Three bytes after partition 2 cannot form whole pairs, so ok is false.
    QTest::newRow("partition 2, three bytes") << hex("0102 050700") << false << 2 << BoolMap{};
    // The length byte 02 asks for two partition bytes but only one follows.
    QTest::newRow("partition cut short") << hex("02 01") << false << 0 << BoolMap{};
}

void TestAlarmDecoder::zoneBypassStatus()
{
    QFETCH(QByteArray, data);
    QFETCH(bool, ok);
    QFETCH(int, partition);
    QFETCH(BoolMap, bypassed);
    const AlarmDecoder::ZoneBypass decoded = AlarmDecoder::decodeZoneBypassStatus(data);
    QCOMPARE(decoded.ok, ok);
    // When decoding fails, the other fields are not checked.
    if (!ok)
        return;
    QCOMPARE(decoded.partition, partition);
    QCOMPARE(decoded.bypassed, bypassed);
}

KEYPAD_TEST_GUILESS_MAIN(TestAlarmDecoder)
#include "tst_AlarmDecoder.moc"
