/*
 * Tests the static TroubleDecoder decoders against byte strings. System troubles read one raw byte
 * per group. Grouped troubles read a length-prefixed mask, then one byte per selected group.
 * Trouble lists, details and notifications read length-prefixed types, numbers and counts. Each
 * code comes from the group and bit table that code(group, k) exposes. Each decoder sets complete
 * to false where its data end early, and missing values read as 0.
 */
#include "kivo/TroubleDecoder.h"
#include "tests/support/Hex.h"
#include "tests/support/TestRegistry.h"

#include <QtTest>

using kivo::TroubleDecoder;

class TestTroubleDecoder : public QObject
{
    Q_OBJECT

private slots:
    void everyGroupBitGivesItsCode_data();
    void everyGroupBitGivesItsCode();
    void systemTroubles_data();
    void systemTroubles();
    void groupedTroubles_data();
    void groupedTroubles();
    void troubleList_data();
    void troubleList();
    void troubleDetailListsDevicesAscending();
    void notificationsAreReadToTheEnd_data();
    void notificationsAreReadToTheEnd();
};

void TestTroubleDecoder::everyGroupBitGivesItsCode_data()
{
    QTest::addColumn<int>("group");
    QTest::addColumn<QList<int>>("codes");   // bit 0 to 7; 0 for none
    // Entry k is the code for bit k of that group. A 0 entry is a bit that names no code.
    QTest::newRow("group 0") << 0 << QList<int>{33, 132, 59, 34, 2, 1, 3, 63};
    QTest::newRow("group 1") << 1 << QList<int>{134, 48, 32, 129, 128, 53, 0x140080, 0x140084};
    QTest::newRow("group 2") << 2
                             << QList<int>{0x1C0084, 0x1C0086, 0x1C0050, 0x1C0055, 0x1C0060, 0x1C0006, 0x1C0080,
                                           0x1C0040};
    QTest::newRow("group 3") << 3 << QList<int>{0x10002, 0x20002, 0x30002, 0x60002, 0x10004, 0x20004, 0x30004, 0};
    QTest::newRow("group 4") << 4 << QList<int>{0x10001, 0x20001, 0x30001, 0x60001, 0, 0, 0, 0};
    QTest::newRow("group 5") << 5 << QList<int>{0x10003, 0x40003, 0x20003, 0x30003, 0x50003, 0x60003, 0, 0};
    QTest::newRow("group 6") << 6 << QList<int>{0xF10084, 0xF10086, 0xF10035, 0xF10081, 0, 0, 0, 0};
}

void TestTroubleDecoder::everyGroupBitGivesItsCode()
{
    QFETCH(int, group);
    QFETCH(QList<int>, codes);
    for (int k = 0; k < 8; ++k) {
        // One bit of one group, as a grouped trouble message.
        QByteArray data = hex("01");
        data.append(char(1 << group));
        data.append(char(1 << k));
        const TroubleDecoder::Grouped grouped = TroubleDecoder::decodeGroupedTroubles(data);
        QVERIFY(grouped.complete);
        const QSet<int> expected = codes.at(k) != 0 ? QSet<int>{codes.at(k)} : QSet<int>{};
        QVERIFY2(grouped.troubles == expected, qPrintable(QStringLiteral("bit %1").arg(k)));
        // types holds the group's mask bit even where the bit names no code.
        QCOMPARE(grouped.types, QSet<int>{1 << group});
        // The decoder and code() must agree bit for bit, including 0 for unnamed bits.
        QCOMPARE(TroubleDecoder::code(group, k), codes.at(k));
    }
}

void TestTroubleDecoder::systemTroubles_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QSet<int>>("troubles");
    // 0x81 is byte 0 with bits 0 and 7 set, giving group 0's codes 33 and 63.
    QTest::newRow("0x81") << hex("81") << QSet<int>{33, 63};
    // Byte 4 is 06 (bits 1 and 2) and gives only 0x20001, from bit 1. Byte 5 is 30 (bits 4 and 5)
    // and gives only 0x50003, from bit 4.
    QTest::newRow("bytes 4 and 5 give their lowest named bit only")
        << hex("00000000 06 30") << QSet<int>{0x20001, 0x50003};
    QTest::newRow("byte 4 bits 4-7 name nothing") << hex("00000000 F0") << QSet<int>{};
    QTest::newRow("byte 3 gives every bit, bit 7 names nothing") << hex("000000 FF")
        << QSet<int>{0x10002, 0x20002, 0x30002, 0x60002, 0x10004, 0x20004, 0x30004};
    // Only the first six bytes, groups 0 to 5, are read.
    QTest::newRow("bytes beyond the sixth ignored") << hex("00 00 00 00 00 00 FF") << QSet<int>{};
    QTest::newRow("empty") << QByteArray() << QSet<int>{};
}

void TestTroubleDecoder::systemTroubles()
{
    QFETCH(QByteArray, data);
    QFETCH(QSet<int>, troubles);
    QCOMPARE(TroubleDecoder::decodeSystemTroubles(data), troubles);
}

void TestTroubleDecoder::groupedTroubles_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<bool>("complete");
    QTest::addColumn<QSet<int>>("troubles");
    QTest::addColumn<QSet<int>>("types");
    // 01 is the mask's length and 41 selects groups 0 and 6. Byte 01 gives group 0 bit 0 (33),
    // byte 0F gives group 6 bits 0 to 3, and types holds 1 and 64.
    QTest::newRow("mask 0x41") << hex("0141 01 0F") << true
                               << QSet<int>{33, 0xF10084, 0xF10086, 0xF10035, 0xF10081} << QSet<int>{1, 64};
    // Unlike in system troubles, a grouped byte gives every named bit: 06 yields both 0x20001 and
    // 0x30001.
    QTest::newRow("mask 0x10: every named bit of group 4") << hex("0110 06") << true
                                                           << QSet<int>{0x20001, 0x30001} << QSet<int>{16};
    // Mask bit 7 selects no group: no byte is read for it, and 128 does not enter types.
    QTest::newRow("mask bit 7 reads no byte") << hex("0181 01") << true << QSet<int>{33} << QSet<int>{1};
    QTest::newRow("bytes after the last group ignored") << hex("0101 01 FF") << true << QSet<int>{33}
                                                        << QSet<int>{1};
    // Group 6 is selected but its byte is missing. The byte reads as 0, types still holds 64, and
    // complete is false.
    QTest::newRow("group byte missing reads as 0") << hex("0141 01") << false << QSet<int>{33} << QSet<int>{1, 64};
    QTest::newRow("no mask") << QByteArray() << false << QSet<int>{} << QSet<int>{};
    // A five-byte mask reads as 0, so no group is read and complete is false.
    QTest::newRow("mask of five bytes reads as 0 and ends")
        << hex("05 0000000041 01 0F") << false << QSet<int>{} << QSet<int>{};
}

void TestTroubleDecoder::groupedTroubles()
{
    QFETCH(QByteArray, data);
    QFETCH(bool, complete);
    QFETCH(QSet<int>, troubles);
    QFETCH(QSet<int>, types);
    const TroubleDecoder::Grouped grouped = TroubleDecoder::decodeGroupedTroubles(data);
    QCOMPARE(grouped.complete, complete);
    QCOMPARE(grouped.troubles, troubles);
    QCOMPARE(grouped.types, types);
}

void TestTroubleDecoder::troubleList_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<int>("lastNumber");
    QTest::addColumn<bool>("complete");
    QTest::addColumn<QSet<int>>("troubles");
    QTest::addColumn<QSet<int>>("types");
    // Every field is length-prefixed: 01 00 is device type 0, 02 the count, 01 21 and 01 84 the
    // numbers. With lastNumber 32 the type-0 codes carry 0x20000000. With 33 they come as the
    // plain numbers 33 and 132.
    QTest::newRow("whole list: system troubles flagged") << hex("0100 02 0121 0184") << 32 << true
                                                         << QSet<int>{0x20000021, 0x20000084} << QSet<int>{1};
    QTest::newRow("sub-troubles: not flagged") << hex("0100 02 0121 0184") << 33 << true << QSet<int>{33, 132}
                                               << QSet<int>{1};
    // Type 0x1C gives 0x1C0086 without the added 0x20000000, whatever lastNumber is.
    QTest::newRow("device type 28 never flagged") << hex("011C 01 0186") << 32 << true << QSet<int>{0x1C0086}
                                                  << QSet<int>{1};
    // Records follow one another, type in the upper half and number in the lower: 1C with one
    // number, then 02 with two, giving 0x1C0086, 0x20001 and 0x20002.
    QTest::newRow("two records") << hex("011C 01 0186 0102 02 0101 0102") << 0 << true
                                 << QSet<int>{0x1C0086, 0x20001, 0x20002} << QSet<int>{1};
    // Type 0x2000 does not fit a byte. Its record is skipped, the next one is still read, and
    // complete stays true.
    QTest::newRow("device type beyond a byte: dropped, not a group trouble")
        << hex("022000 01 0101 011C 01 0186") << 0 << true << QSet<int>{0x1C0086} << QSet<int>{1};
    QTest::newRow("number beyond 16 bits: dropped") << hex("0101 02 03010002 0102") << 0 << true
                                                    << QSet<int>{0x10002} << QSet<int>{1};
    QTest::newRow("record without troubles") << hex("0105 00") << 0 << true << QSet<int>{} << QSet<int>{1};
    QTest::newRow("no data") << QByteArray() << 32 << true << QSet<int>{} << QSet<int>{};
    // A missing number reads as 0; the count is not trusted beyond the data.
    QTest::newRow("count beyond the data: code of number 0")
        << hex("0100 03 0121 0184") << 32 << false << QSet<int>{0x20000021, 0x20000084, 0x20000000} << QSet<int>{1};
    // Count 255 with nothing after it yields the single code 0x1C0000, then reading stops.
    QTest::newRow("count 255 on an empty rest") << hex("011C FF") << 0 << false << QSet<int>{0x1C0000}
                                                << QSet<int>{1};
    // 02 announces two bytes but only 01 follows, so the number reads as 0, giving 0x1C0000.
    QTest::newRow("number cut short reads as 0, not as its first byte")
        << hex("011C 01 02 01") << 0 << false << QSet<int>{0x1C0000} << QSet<int>{1};
    QTest::newRow("count byte missing") << hex("0100") << 32 << false << QSet<int>{} << QSet<int>{1};
    QTest::newRow("second device type cut short")
        << hex("011C 01 0186 02") << 0 << false << QSet<int>{0x1C0086} << QSet<int>{1};
    // A five-byte type ends the list with no code, though types already holds 1.
    QTest::newRow("device type of five bytes ends the list")
        << hex("05 000000001C 01 0186") << 32 << false << QSet<int>{} << QSet<int>{1};
    // The number's 05 prefix yields 0x1C0000 and ends the reading, so the following record for
    // 0x1C0084 is never read.
    QTest::newRow("number of five bytes ends the list")
        << hex("011C 01 05 0000000086 011C 01 0184") << 0 << false << QSet<int>{0x1C0000} << QSet<int>{1};
}

void TestTroubleDecoder::troubleList()
{
    QFETCH(QByteArray, data);
    QFETCH(int, lastNumber);
    QFETCH(bool, complete);
    QFETCH(QSet<int>, troubles);
    QFETCH(QSet<int>, types);
    const TroubleDecoder::Grouped list = TroubleDecoder::decodeTroubleList(data, lastNumber);
    QCOMPARE(list.complete, complete);
    QCOMPARE(list.troubles, troubles);
    QCOMPARE(list.types, types);
}

void TestTroubleDecoder::troubleDetailListsDevicesAscending()
{
    // Two bytes give the trouble as type << 16 | number, here 0x1C0084. Bit k of each later byte j
    // names device 8j+k+1, so 05 gives devices 1 and 3.
    TroubleDecoder::Detail detail = TroubleDecoder::decodeTroubleDetail(hex("1C8405"));
    QCOMPARE(detail.trouble, 0x1C0084);
    QCOMPARE(detail.devices, (QVector<int>{1, 3}));

    detail = TroubleDecoder::decodeTroubleDetail(hex("0102 80 01"));
    QCOMPARE(detail.trouble, 0x10002);
    // 80 sets bit 7 of the first device byte (device 8), and 01 sets bit 0 of the second (device
    // 9).
    QCOMPARE(detail.devices, (QVector<int>{8, 9}));

    detail = TroubleDecoder::decodeTroubleDetail(QByteArray());
    QCOMPARE(detail.trouble, 0);
    QVERIFY(detail.devices.isEmpty());
}

void TestTroubleDecoder::notificationsAreReadToTheEnd_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<bool>("complete");
    QTest::addColumn<QStringList>("records");   // trouble/module/status
    // A record is type, number, module and a status byte: 01 1C and 01 84 give 0x1C0084, 01 03
    // gives module 3, and the status is 01. In the second record the type 00 has no bytes and
    // reads as 0, and 02 0100 gives module 256.
    QTest::newRow("two records") << hex("011C 0184 0103 01 00 0121 020100 00") << true
                                 << QStringList{"1c0084/3/1", "21/256/0"};
    QTest::newRow("no data") << QByteArray() << true << QStringList{};
    QTest::newRow("status missing reads as 0") << hex("011C 0184 0103") << false << QStringList{"1c0084/3/0"};
    // After a full record, a lone 00 starts a second record whose missing fields all read as 0.
    QTest::newRow("a byte more starts a record of zeros") << hex("011C 0184 0103 01 00") << false
                                                         << QStringList{"1c0084/3/1", "0/0/0"};
    QTest::newRow("number of five bytes ends the reading")
        << hex("011C 05 0000000084 0103 01") << false << QStringList{"1c0000/0/0"};
}

void TestTroubleDecoder::notificationsAreReadToTheEnd()
{
    QFETCH(QByteArray, data);
    QFETCH(bool, complete);
    QFETCH(QStringList, records);
    const auto result = TroubleDecoder::decodeTroubleDetailNotification(data);
    QCOMPARE(result.complete, complete);
    QStringList decoded;
    for (const TroubleDecoder::Notification& record : result.records)
        decoded << QStringLiteral("%1/%2/%3").arg(record.trouble, 0, 16).arg(record.moduleNumber).arg(record.status);
    QCOMPARE(decoded, records);
}

KEYPAD_TEST_GUILESS_MAIN(TestTroubleDecoder)
#include "tst_TroubleDecoder.moc"
