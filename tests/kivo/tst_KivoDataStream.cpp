/*
 * Checks the Kivo wire encoding by writing values through KivoDataStream into a byte array and
 * reading the expected bytes back. It covers length-prefixed variable numbers, big-endian
 * fixed-width fields, packed hex digits, UTF-16 text, packed date-times, times of day and bit
 * sets. The data-driven cases pair a value with its exact bytes, and most check both directions.
 * The truncated cases check that readers keep whatever arrived and set ReadPastEnd instead of
 * returning nothing.
 */
#include "kivo/KivoDataStream.h"
#include "tests/support/Hex.h"
#include "tests/support/TestRegistry.h"

#include <QtTest>

using Stream = kivo::Application::KivoDataStream;

namespace {

// Runs a write callback on a fresh write-only stream over an empty array and returns everything it
// produced, so each case compares the whole output, count bytes included.
template <typename Write>
QByteArray written(Write write)
{
    QByteArray bytes;
    Stream out(&bytes, QIODevice::WriteOnly);
    write(out);
    return bytes;
}

} // namespace

class TestKivoDataStream : public QObject
{
    Q_OBJECT

private slots:
    void varNumbers_data();
    void varNumbers();
    void varNumberOrEmptyWritesZeroAsLoneCount();
    void varNumberCountAboveFourConsumesOnlyCount();
    void truncatedVarNumberReadsPastEnd();
    void fixedWidthFieldsAreBigEndian();
    void hexStrings_data();
    void hexStrings();
    void truncatedHexStringKeepsWhatArrivedWithoutReservingCount();
    void utf16Strings();
    void truncatedUtf16StringKeepsWhatArrived();
    void packedDateTime_data();
    void packedDateTime();
    void packedDateTimeOutOfRangeIsInvalid();
    void timeOfDay_data();
    void timeOfDay();
    void writeBitSet_data();
    void writeBitSet();
    void readBitSet_data();
    void readBitSet();
};

void TestKivoDataStream::varNumbers_data()
{
    QTest::addColumn<quint32>("value");
    QTest::addColumn<QByteArray>("bytes");
    // A variable number is a count byte followed by that many big-endian value bytes, using the
    // fewest bytes that hold the value: 255 fits in one (01 FF), 256 needs two (02 01 00), and 300
    // is 0x012C, so 02 01 2C. Zero still takes one value byte.
    QTest::newRow("0") << quint32(0) << hex("01 00");
    QTest::newRow("5") << quint32(5) << hex("01 05");
    QTest::newRow("255") << quint32(255) << hex("01 FF");
    QTest::newRow("256") << quint32(256) << hex("02 01 00");
    QTest::newRow("300") << quint32(300) << hex("02 01 2C");
    QTest::newRow("600") << quint32(600) << hex("02 02 58");
    QTest::newRow("65535") << quint32(65535) << hex("02 FF FF");
    QTest::newRow("65536") << quint32(65536) << hex("03 01 00 00");
    QTest::newRow("70000") << quint32(70000) << hex("03 01 11 70");
    QTest::newRow("16777216") << quint32(16777216) << hex("04 01 00 00 00");
    QTest::newRow("all 32 bits") << quint32(0xFFFFFFFF) << hex("04 FF FF FF FF");
}

void TestKivoDataStream::varNumbers()
{
    QFETCH(quint32, value);
    QFETCH(QByteArray, bytes);
    QCOMPARE(written([&](Stream& out) { out.writeVarNumber(value); }), bytes);
    // The trailing AA proves the reader consumes exactly the count plus the value bytes and stops
    // there.
    Stream in(bytes + hex("AA"));
    QCOMPARE(static_cast<quint32>(in.readVarNumber()), value);
    quint8 next = 0;
    in >> next;
    QCOMPARE(next, quint8(0xAA));
}

void TestKivoDataStream::varNumberOrEmptyWritesZeroAsLoneCount()
{
    // Unlike writeVarNumber, which writes 0 as 01 00, this writes zero as a bare count of 0, and
    // the reader turns that empty number back into 0 with status Ok.
    QCOMPARE(written([](Stream& out) { out.writeVarNumberOrEmpty(0); }), hex("00"));
    QCOMPARE(written([](Stream& out) { out.writeVarNumberOrEmpty(300); }), hex("02 01 2C"));
    Stream in(hex("00"));
    QCOMPARE(in.readVarNumber(), 0);
    QCOMPARE(in.status(), QDataStream::Ok);
}

void TestKivoDataStream::varNumberCountAboveFourConsumesOnlyCount()
{
    // Count 5 is over the four-byte limit, so the reader warns, returns 0 and stays right after
    // the count byte; the next byte read is therefore 01.
    Stream in(hex("05 01 02"));
    QTest::ignoreMessage(QtWarningMsg, "Kivo Application: variable numbers larger than 4 bytes not supported");
    QCOMPARE(in.readVarNumber(), 0);
    quint8 next = 0;
    in >> next;
    QCOMPARE(next, quint8(0x01));
}

void TestKivoDataStream::truncatedVarNumberReadsPastEnd()
{
    // Count 3 with only two bytes present: 0x01 and 0x02 are still shifted in and the missing byte
    // reads as 0, giving 0x010200, with the stream marked ReadPastEnd.
    Stream in(hex("03 01 02"));
    QCOMPARE(in.readVarNumber(), 0x0102 << 8);
    QCOMPARE(in.status(), QDataStream::ReadPastEnd);
}

void TestKivoDataStream::fixedWidthFieldsAreBigEndian()
{
    // The plain operators use the same big-endian order as the variable number bytes.
    QCOMPARE(written([](Stream& out) { out << quint8(1) << quint16(0x0203) << quint32(0x04050607); }),
             hex("01 0203 04050607"));
}

void TestKivoDataStream::hexStrings_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("readBack");
    // Two digits pack into one byte, high digit first. Reading back always gives lower case. An
    // odd trailing digit becomes the low nibble of a final byte, so 5 is written as 05 and read
    // back as "05". A non-digit packs as 0.
    QTest::newRow("lower case") << "abcd" << hex("AB CD") << "abcd";
    QTest::newRow("upper case") << "ABCD" << hex("AB CD") << "abcd";
    QTest::newRow("four digits") << "1234" << hex("12 34") << "1234";
    QTest::newRow("odd: last digit alone") << "12345" << hex("12 34 05") << "123405";
    QTest::newRow("not a digit counts as 0") << "1x" << hex("10") << "10";
    QTest::newRow("empty") << "" << QByteArray() << "";
}

void TestKivoDataStream::hexStrings()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, readBack);
    QCOMPARE(written([&](Stream& out) { out.writeHexString(text); }), bytes);
    Stream in(bytes);
    QCOMPARE(in.readHexString(bytes.size()), readBack);
}

void TestKivoDataStream::truncatedHexStringKeepsWhatArrivedWithoutReservingCount()
{
    // A count of a gigabyte from the panel must not be reserved up front.
    Stream in(hex("12 34 05"));
    QCOMPARE(in.readHexString(1 << 30), QString("123405"));
    QCOMPARE(in.status(), QDataStream::ReadPastEnd);

    Stream exact(hex("AB CD"));
    QCOMPARE(exact.readHexString(2), QString("abcd"));
    QCOMPARE(exact.status(), QDataStream::Ok);
}

void TestKivoDataStream::utf16Strings()
{
    const QString text = QString::fromUtf8("Zo\xC3\xAB \xE2\x82\xAC");   // "Zoë €"
    // Big-endian UTF-16 with one unit per character, since ë and € both lie in the basic plane.
    const QByteArray bytes = hex("005A 006F 00EB 0020 20AC");
    QCOMPARE(written([&](Stream& out) { out.writeUtf16String(text); }), bytes);
    Stream in(bytes);
    // The read count is in code units, not bytes: five units span ten bytes.
    QCOMPARE(in.readUtf16String(5), text);
}

void TestKivoDataStream::truncatedUtf16StringKeepsWhatArrived()
{
    // Four units are asked for but only two and a half arrived: the two whole units are kept, the
    // odd trailing byte is dropped, and the status is ReadPastEnd.
    Stream in(hex("0041 0042 00"));
    QCOMPARE(in.readUtf16String(4), QString("AB"));
    QCOMPARE(in.status(), QDataStream::ReadPastEnd);
}

void TestKivoDataStream::packedDateTime_data()
{
    QTest::addColumn<QDateTime>("dateTime");
    QTest::addColumn<QByteArray>("bytes");
    // The vectors pack, from the top bit: hour in 5 bits, minute 6, second 6, year minus 2000 in
    // 6, month 4, day 5. So 13:45:30 on 2024-03-15 is 01101 101101 011110 011000 0011 01111,
    // giving 6D AF 30 6F, and 2000-01-01 midnight leaves only month 1 and day 1, giving 00 00 00
    // 21.
    QTest::newRow("2024-03-15 13:45:30") << QDateTime(QDate(2024, 3, 15), QTime(13, 45, 30)) << hex("6D AF 30 6F");
    QTest::newRow("2000-01-01 00:00:00") << QDateTime(QDate(2000, 1, 1), QTime(0, 0, 0)) << hex("00 00 00 21");
    QTest::newRow("2063-12-31 23:59:59")
        << QDateTime(QDate(2063, 12, 31), QTime(23, 59, 59)) << hex("BF 7D FF 9F");
}

void TestKivoDataStream::packedDateTime()
{
    QFETCH(QDateTime, dateTime);
    QFETCH(QByteArray, bytes);
    QCOMPARE(written([&](Stream& out) { out.writePackedDateTime(dateTime); }).toHex(' '), bytes.toHex(' '));
    Stream in(bytes);
    const QDateTime read = in.readPackedDateTime();
    QCOMPARE(read, dateTime);
    // The reader yields local time, so it compares exactly with the rows' local QDateTime values.
    QCOMPARE(read.timeSpec(), Qt::LocalTime);
}

void TestKivoDataStream::packedDateTimeOutOfRangeIsInvalid()
{
    // Year 2064 keeps only its low six bits.
    QCOMPARE(written([](Stream& out) { out.writePackedDateTime(QDateTime(QDate(2064, 1, 1), QTime(0, 0))); }),
             hex("00 00 00 21"));
    // In the layout above, 20 in the last byte is month 1 with day 0; F8 fills the hour field with
    // 31; 07 80 puts 111100, which is 60, in the minute field.
    Stream badDay(hex("00 00 00 20"));   // day 0
    QVERIFY(!badDay.readPackedDateTime().isValid());
    // Hour 31 of a valid date: invalid, not midnight.
    Stream badHour(hex("F8 00 00 21"));
    QVERIFY(!badHour.readPackedDateTime().isValid());
    Stream badMinute(hex("07 80 00 21"));   // minute 60
    QVERIFY(!badMinute.readPackedDateTime().isValid());
}

void TestKivoDataStream::timeOfDay_data()
{
    QTest::addColumn<QTime>("time");
    QTest::addColumn<QByteArray>("bytes");
    // Only hour and minute are written, one byte each, so the 59 seconds are lost: 13 is 0D and 45
    // is 2D. An invalid time writes 63 in both bytes.
    QTest::newRow("13:45") << QTime(13, 45, 59) << hex("0D 2D");
    QTest::newRow("midnight") << QTime(0, 0) << hex("00 00");
    QTest::newRow("invalid") << QTime() << hex("63 63");
}

void TestKivoDataStream::timeOfDay()
{
    QFETCH(QTime, time);
    QFETCH(QByteArray, bytes);
    QCOMPARE(written([&](Stream& out) { out.writeTime(time); }), bytes);
}

void TestKivoDataStream::writeBitSet_data()
{
    QTest::addColumn<QList<int>>("numbers");
    QTest::addColumn<bool>("withCount");
    QTest::addColumn<QByteArray>("bytes");
    // Number n sets bit n-1, counting from bit 0 of the first byte written: 1 and 8 fill bits 0
    // and 7 of one byte (81), 9 is bit 0 of a second byte (00 01), and 17 in the no-count row
    // lands in a third byte. The count byte gives how many bit bytes follow, and with no count an
    // empty set writes nothing.
    QTest::newRow("{1, 8}") << QList<int>{1, 8} << true << hex("01 81");
    QTest::newRow("{9}") << QList<int>{9} << true << hex("02 00 01");
    QTest::newRow("{1, 10}") << QList<int>{1, 10} << true << hex("02 01 02");
    QTest::newRow("empty") << QList<int>{} << true << hex("00");
    QTest::newRow("empty, no count") << QList<int>{} << false << QByteArray();
    QTest::newRow("{16, 17}, no count") << QList<int>{16, 17} << false << hex("00 80 01");
    QTest::newRow("0 counts as 1") << QList<int>{0} << true << hex("01 01");
}

void TestKivoDataStream::writeBitSet()
{
    QFETCH(QList<int>, numbers);
    QFETCH(bool, withCount);
    QFETCH(QByteArray, bytes);
    const QSet<int> set(numbers.begin(), numbers.end());
    QCOMPARE(written([&](Stream& out) { out.writeBitSet(set, withCount); }), bytes);
}

void TestKivoDataStream::readBitSet_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QList<int>>("numbers");
    // The reader takes the last byte as numbers 1 to 8 and each earlier byte as the next higher
    // group, so 00 01 reads as {1} and 01 02 as {2, 9}.
    QTest::newRow("01 81") << hex("01 81") << QList<int>{1, 8};
    QTest::newRow("02 00 01: first byte is the high group") << hex("02 00 01") << QList<int>{1};
    QTest::newRow("02 01 02: what the writer made of {1, 10}") << hex("02 01 02") << QList<int>{2, 9};
    QTest::newRow("00") << hex("00") << QList<int>{};
}

void TestKivoDataStream::readBitSet()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QList<int>, numbers);
    Stream in(bytes);
    QCOMPARE(in.readBitSet(), QSet<int>(numbers.begin(), numbers.end()));
    QCOMPARE(in.status(), QDataStream::Ok);
}

KEYPAD_TEST_GUILESS_MAIN(TestKivoDataStream)
#include "tst_KivoDataStream.moc"
