/*
 * Tests PartitionStatusDecoder by feeding it hand-built byte records and blocks and checking the
 * decoded fields. Each data-driven slot pairs a *_data table with a test function that fetches its
 * columns, and rows that expect a Qt warning register it before decoding. Three levels are
 * covered: a single partition record, a partition status block made of count, bitmap and length
 * bytes, and the global status that adds a time prefix and a zone alarm byte.
 */
#include "kivo/PartitionStatusDecoder.h"
#include "tests/support/Hex.h"
#include "tests/support/TestRegistry.h"

#include <QtTest>

using kivo::PartitionStatusDecoder;
using PartitionStatus = kivo::ModuleStatusSet::PartitionStatus;

namespace {

// The record's fields in declared order, for comparison.
QVariantList fields(const PartitionStatus& s)
{
    // QVariantList comparison goes element by element, so this order must match the column comment
    // in flagBytesSetTheirFields_data.
    return {s.armState, s.delayState, s.alarm, s.troubles, s.bypasses, s.busy, s.alarmMemory, s.chime,
            s.bell, s.buzzer, s.firePreAlert, s.alarmType, s.fireAlarm, s.coAlarm, s.keypadBlanking,
            s.keypadPreBlanking, s.ready, s.byte3Bit4};
}

} // namespace

class TestPartitionStatusDecoder : public QObject
{
    Q_OBJECT

private slots:
    void armStateFromFirstByte_data();
    void armStateFromFirstByte();
    void flagBytesSetTheirFields_data();
    void flagBytesSetTheirFields();
    void blocks_data();
    void blocks();
    void globalStatusReadsTimeBlockAndZoneAlarms();
};

// The rows expect bit 0 to mean armed. When armed, bits 1-3 pick stay, away or night with the
// highest winning, and bit 4 adds 4 for no delay, e.g. 0x13 is bits 0, 1 and 4, giving 1 + 4 = 5.
// When disarmed, bits 1-4 give 8-11 with the highest winning. With no deciding bit the result is 0
// or 10 plus a warning.
void TestPartitionStatusDecoder::armStateFromFirstByte_data()
{
    QTest::addColumn<int>("byte1");
    QTest::addColumn<int>("armState");
    QTest::addColumn<int>("delayState");
    QTest::addColumn<QString>("warning");
    const QString armedUnknown = "Kivo ModuleStatusSet: arm state unknown";
    const QString disarmedUnknown = "Kivo ModuleStatusSet: unarmed status unknown";
    QTest::newRow("armed, no deciding bit") << 0x01 << 0 << 0 << armedUnknown;
    QTest::newRow("stay armed") << 0x03 << 1 << 0 << QString();
    QTest::newRow("away armed") << 0x05 << 2 << 0 << QString();
    QTest::newRow("night armed") << 0x09 << 3 << 0 << QString();
    QTest::newRow("highest bit decides: night over away and stay") << 0x0F << 3 << 0 << QString();
    QTest::newRow("armed, no delay") << 0x11 << 4 << 0 << QString();
    QTest::newRow("stay armed, no delay") << 0x13 << 5 << 0 << QString();
    QTest::newRow("away armed, no delay") << 0x15 << 6 << 0 << QString();
    QTest::newRow("night armed, no delay") << 0x19 << 7 << 0 << QString();
    QTest::newRow("ready to arm") << 0x02 << 8 << 0 << QString();
    QTest::newRow("ready to force arm") << 0x04 << 9 << 0 << QString();
    QTest::newRow("not ready") << 0x08 << 10 << 0 << QString();
    QTest::newRow("walk test over the rest") << 0x1E << 11 << 0 << QString();
    QTest::newRow("disarmed, no deciding bit") << 0x20 << 10 << 0 << disarmedUnknown;
    QTest::newRow("disarmed: delay bits ignored") << 0xE2 << 8 << 0 << QString();
    // Only when armed do the delay bits count: bit 5 gives exit delay 1, bit 6 entry delay 2, and
    // bit 7 quick exit 3, which beats the other two.
    QTest::newRow("armed, exit delay (0x21)") << 0x21 << 0 << 1 << armedUnknown;
    QTest::newRow("away armed, entry delay") << 0x45 << 2 << 2 << QString();
    QTest::newRow("quick exit over entry and exit delay") << 0xE3 << 1 << 3 << QString();
}

void TestPartitionStatusDecoder::armStateFromFirstByte()
{
    QFETCH(int, byte1);
    QFETCH(int, armState);
    QFETCH(int, delayState);
    QFETCH(QString, warning);
    // QtTest fails the row if an ignored message never arrives, so these rows also check that the
    // warning is emitted; it must be registered before the decode call.
    if (!warning.isEmpty())
        QTest::ignoreMessage(QtWarningMsg, qPrintable(warning));
    // A one-byte record leaves every byte 2 and byte 3 field at its default.
    const PartitionStatus status = PartitionStatusDecoder::decodeRecord(QByteArray(1, char(byte1)));
    QCOMPARE(status.armState, armState);
    QCOMPARE(status.delayState, delayState);
}

void TestPartitionStatusDecoder::flagBytesSetTheirFields_data()
{
    QTest::addColumn<QByteArray>("record");
    QTest::addColumn<QVariantList>("expected");
    // armState, delayState, alarm, troubles, bypasses, busy, alarmMemory, chime, bell, buzzer,
    // firePreAlert, alarmType, fireAlarm, coAlarm, keypadBlanking, keypadPreBlanking, ready, byte3Bit4
    const bool f = false;
    const bool t = true;
    // With byte 3 absent, alarmType is 0, while a present but zero byte 3 gives 256.
    QTest::newRow("one byte: no flags, no alarm type")
        << hex("03") << QVariantList{1, 0, f, f, f, f, f, f, f, f, f, 0, f, f, f, f, f, f};
    // Byte 2 maps bits 0-3 to alarm, troubles, bypasses and busy, and bits 4-7 to alarmMemory,
    // chime, bell and buzzer.
    QTest::newRow("byte 2 bits 0-3")
        << hex("020F") << QVariantList{8, 0, t, t, t, t, f, f, f, f, f, 0, f, f, f, f, f, f};
    QTest::newRow("byte 2 bits 4-7")
        << hex("02F0") << QVariantList{8, 0, f, f, f, f, t, t, t, t, f, 0, f, f, f, f, f, f};
    QTest::newRow("byte 3 empty: alarm type 256")
        << hex("0200 00") << QVariantList{8, 0, f, f, f, f, f, f, f, f, f, 256, f, f, f, f, f, f};
    // 0x0B sets bits 0, 1 and 3, which are fire pre-alert, fire alarm and keypad blanking; the
    // fire alarm makes alarmType 3.
    QTest::newRow("byte 3 fire pre-alert, fire alarm, blanking")
        << hex("0200 0B") << QVariantList{8, 0, f, f, f, f, f, f, f, f, t, 3, t, f, t, f, f, f};
    // 0xB4 sets bits 2, 4, 5 and 7: the CO alarm gives alarmType 5, bit 4 goes to byte3Bit4, bit 7
    // to pre-blanking, and bit 5 sets nothing.
    QTest::newRow("byte 3 CO alarm, bit 4, pre-blanking, bit 5 ignored")
        << hex("0200 B4") << QVariantList{8, 0, f, f, f, f, f, f, f, f, f, 5, f, t, f, t, f, t};
    QTest::newRow("fire wins over CO")
        << hex("0200 06") << QVariantList{8, 0, f, f, f, f, f, f, f, f, f, 3, t, t, f, f, f, f};
    // 0x23 is stay armed with exit delay; byte 3 bit 6 sets ready and turns delayState 1 into 4.
    QTest::newRow("byte 3 bit 6: arming in progress over exit delay")
        << hex("2300 40") << QVariantList{1, 4, f, f, f, f, f, f, f, f, f, 256, f, f, f, f, t, f};
}

void TestPartitionStatusDecoder::flagBytesSetTheirFields()
{
    QFETCH(QByteArray, record);
    QFETCH(QVariantList, expected);
    QCOMPARE(fields(PartitionStatusDecoder::decodeRecord(record)), expected);
}

// The rows lay out a block as a count of bitmap bytes, then one bitmap byte whose bit n-1 selects
// partition n (0 selects all eight and clears bitmapGiven), then a length byte and records. A
// length stays in force for the following partitions until one is 0, after which the next
// partition reads a new length, so "01 00 01 ..." reads eight one-byte records.
void TestPartitionStatusDecoder::blocks_data()
{
    QTest::addColumn<QByteArray>("block");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<bool>("bitmapGiven");
    QTest::addColumn<QList<int>>("partitions");
    QTest::addColumn<QList<int>>("armStates");
    QTest::newRow("partition 1, length 1, stay armed") << hex("01 01 01 03") << true << true << QList<int>{1}
                                                       << QList<int>{1};
    // The shared length 2 covers both partitions: partition 1's record starts with 0 and gets no
    // entry, and partition 2's 02 05 gives 8.
    QTest::newRow("byte 1 of 0 gives no entry") << hex("01 03 02 0000 0205") << true << true << QList<int>{2}
                                                << QList<int>{8};
    QTest::newRow("bitmap 0 is all eight") << hex("01 00 01 02 02 02 02 04 04 04 08") << true << false
                                           << QList<int>{1, 2, 3, 4, 5, 6, 7, 8}
                                           << QList<int>{8, 8, 8, 8, 9, 9, 9, 10};
    QTest::newRow("length 0: no record, next partition reads a length")
        << hex("01 05 00 01 04") << true << true << QList<int>{3} << QList<int>{9};
    // Only the first three bytes of each five-byte record are decoded; the other two are stepped
    // over.
    QTest::newRow("length above 3: rest skipped") << hex("01 06 05 0300000000 0500000000") << true << true
                                                  << QList<int>{2, 3} << QList<int>{1, 2};
    // With a count of 0, the bitmap byte is still consumed and selects nothing.
    QTest::newRow("count 0: nothing decoded") << hex("00 07") << true << true << QList<int>{} << QList<int>{};
    QTest::newRow("count 0, bitmap 0") << hex("00 00") << true << false << QList<int>{} << QList<int>{};
    // All eight partitions need a record, so a single one fails the block; decoding that 0x21
    // record also emits the arm-state warning.
    QTest::newRow("cut short: all eight, one record") << hex("01 00 03 210000") << false << false << QList<int>{}
                                                      << QList<int>{};
    QTest::newRow("cut short in the length byte") << hex("01 01") << false << true << QList<int>{} << QList<int>{};
    QTest::newRow("byte left over") << hex("01 01 01 03 00") << false << true << QList<int>{} << QList<int>{};
    QTest::newRow("empty") << QByteArray() << false << false << QList<int>{} << QList<int>{};
    QTest::newRow("two bitmap bytes not supported") << hex("02 01 01 01 03") << false << true << QList<int>{}
                                                    << QList<int>{};
}

void TestPartitionStatusDecoder::blocks()
{
    QFETCH(QByteArray, block);
    QFETCH(bool, ok);
    QFETCH(bool, bitmapGiven);
    QFETCH(QList<int>, partitions);
    QFETCH(QList<int>, armStates);
    // Only the two-bitmap-byte row starts with a count of 2.
    if (block.startsWith(char(2)))
        QTest::ignoreMessage(QtWarningMsg, "Kivo ModuleStatusSet: partition bitmap of 2 bytes not supported");
    // This row fails, yet it still decodes one record before running out, so its warning is
    // matched by tag.
    if (QByteArray(QTest::currentDataTag()).startsWith("cut short: all eight"))
        QTest::ignoreMessage(QtWarningMsg, "Kivo ModuleStatusSet: arm state unknown");

    const PartitionStatusDecoder::Block decoded = PartitionStatusDecoder::decodePartitionStatus(block);
    QCOMPARE(decoded.ok, ok);
    QCOMPARE(decoded.bitmapGiven, bitmapGiven);
    // For failing rows, only ok and bitmapGiven are checked.
    if (!ok)
        return;
    QCOMPARE(decoded.status.keys(), partitions);
    QCOMPARE(decoded.chime.keys(), partitions);
    QList<int> states;
    // The arm states are collected in the same iteration order that keys() returned above, so both
    // lists line up per partition.
    for (const PartitionStatus& status : decoded.status)
        states << status.armState;
    QCOMPARE(states, armStates);
}

void TestPartitionStatusDecoder::globalStatusReadsTimeBlockAndZoneAlarms()
{
    // The block sits between four time bytes and one trailing zone byte: count 1, bitmap for
    // partition 2, length 2, record 03 25. The byte 0x25 sets alarm, bypasses and chime.
    const auto global = PartitionStatusDecoder::decodeGlobalStatus(hex("6DAF306F 01 02 02 0325 01"));
    QVERIFY(global.ok);
    QVERIFY(global.bitmapGiven);
    QCOMPARE(global.time, QDateTime(QDate(2024, 3, 15), QTime(13, 45, 30)));
    QCOMPARE(global.status.keys(), QList<int>{2});
    QVERIFY(global.status.value(2).chime);
    QVERIFY(global.status.value(2).alarm);
    // The zone byte 01 expands to eight flags, with bit 0 as the first entry.
    QCOMPARE(global.zoneAlarms, (QVector<bool>{true, false, false, false, false, false, false, false}));

    // With no zone byte after the block, zoneAlarms stays empty and ok is still true.
    const auto bare = PartitionStatusDecoder::decodeGlobalStatus(hex("6DAF306F 00 00"));
    QVERIFY(bare.ok);
    QVERIFY(bare.status.isEmpty());
    QVERIFY(bare.zoneAlarms.isEmpty());

    // Bitmap 03 asks for partitions 1 and 2 at length 1, but only one record follows, so decoding
    // fails.
    QVERIFY(!PartitionStatusDecoder::decodeGlobalStatus(hex("6DAF306F 01 03 01 03")).ok);
}

KEYPAD_TEST_GUILESS_MAIN(TestPartitionStatusDecoder)
#include "tst_PartitionStatusDecoder.moc"
