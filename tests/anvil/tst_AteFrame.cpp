/*
 * Checks the test-station frame text in two layers: AteFrame::encode and AteFrame::parse on whole
 * texts, and AteFrameBuffer, which joins reads from the line into whole frames. Each data-driven
 * runner fetches its row's columns and compares results row by row. In the example texts the start
 * marker 7E is followed by a four-character length field, a four-character type, a two-character
 * header sum, the data, a four-character checksum and the end marker 7F. The length counts the
 * characters after the length field up to the end marker, so a frame with no data has length 10.
 */
#include "anvil/AteFrame.h"
#include "anvil/AteFrameBuffer.h"
#include "tests/support/TestRegistry.h"

#include <QtTest>

// The frame text itself: writer, checks and the joining of reads.
class TestAteFrame : public QObject
{
    Q_OBJECT

private slots:
    void writerExamples_data();
    void writerExamples();
    void parse_data();
    void parse();
    void writerOutputFailsOwnChecksumWhenHeaderHasLetters();
    void readsJoinIntoFrames_data();
    void readsJoinIntoFrames();
    void keptTextIsTakenWhole();
};

void TestAteFrame::writerExamples_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QByteArray>("text");

    // Ack carries no data, so its length field 000A is 10: four type characters, two header-sum
    // characters and four checksum characters.
    QTest::newRow("Ack") << int(AteFrameType::Ack) << QByteArray() << QByteArray("7E000A00043102957F\r\n");
    QTest::newRow("Nak") << int(AteFrameType::Nak) << QByteArray() << QByteArray("7E000A00053202977F\r\n");
    QTest::newRow("NA") << int(AteFrameType::NA) << QByteArray() << QByteArray("7E000A00033002937F\r\n");
    QTest::newRow("Ready") << int(AteFrameType::Ready) << QByteArray() << QByteArray("7E000A99995102B77F\r\n");
    // Two data characters raise the length field to 000C, which is 12.
    QTest::newRow("FlashComplete 01") << int(AteFrameType::FlashComplete) << QByteArray("01")
                                      << QByteArray("7E000C70523D0103357F\r\n");
}

void TestAteFrame::writerExamples()
{
    QFETCH(int, type);
    QFETCH(QByteArray, data);
    QFETCH(QByteArray, text);
    QCOMPARE(AteFrame::encode(AteFrameType(type), data), text);
}

void TestAteFrame::parse_data()
{
    QTest::addColumn<QByteArray>("text");
    // validate false stands for the tool's -n option, as the rows named with -n below show.
    QTest::addColumn<bool>("validate");
    QTest::addColumn<int>("check");
    QTest::addColumn<int>("type");
    QTest::addColumn<QByteArray>("data");

    QTest::newRow("FlashQuery, lower case, lower-case sums")
        << QByteArray("7e000a70535c02f47f") << true << int(AteFrame::Valid) << 0x7053 << QByteArray();
    QTest::newRow("FlashQuery, upper case, upper-case sums")
        << QByteArray("7E000A70531C02907F") << true << int(AteFrame::Valid) << 0x7053 << QByteArray();
    QTest::newRow("header sum is not checked")
        << QByteArray("7E000A705300027C7F") << true << int(AteFrame::Valid) << 0x7053 << QByteArray();
    QTest::newRow("data between header and checksum")
        << QByteArray("7E000C70521D0102F37F") << true << int(AteFrame::Valid) << 0x7052 << QByteArray("01");
    QTest::newRow("empty") << QByteArray() << true << int(AteFrame::Empty) << 0 << QByteArray();
    QTest::newRow("17 characters, even with -n")
        << QByteArray("7E000A70531C0297F") << false << int(AteFrame::Malformed) << 0 << QByteArray();
    QTest::newRow("no start marker")
        << QByteArray("7D000A70531C02907F") << true << int(AteFrame::Malformed) << 0 << QByteArray();
    QTest::newRow("no end marker")
        << QByteArray("7E000A70531C02907E") << true << int(AteFrame::Malformed) << 0 << QByteArray();
    // 000C asks for 12 characters after the length field, but only 10 are there; the type is still
    // read and reported with WrongLength.
    QTest::newRow("length field 000C on 18 characters")
        << QByteArray("7E000C70531E02927F") << true << int(AteFrame::WrongLength) << 0x7053 << QByteArray();
    QTest::newRow("checksum one off")
        << QByteArray("7E000A70531C02917F") << true << int(AteFrame::WrongChecksum) << 0x7053 << QByteArray();
    // A length field that does not read as a number counts as a wrong length, not as a malformed
    // text, and the type is still read.
    QTest::newRow("length field that is no number")
        << QByteArray("7E00XA70531C02907F") << true << int(AteFrame::WrongLength) << 0x7053 << QByteArray();
    QTest::newRow("-n: wrong length reaches the handler without data")
        << QByteArray("7E000C70531E02927F") << false << int(AteFrame::Valid) << 0x7053 << QByteArray();
    QTest::newRow("-n: wrong checksum is accepted")
        << QByteArray("7E000C7052000100007F") << false << int(AteFrame::Valid) << 0x7052 << QByteArray("01");
}

void TestAteFrame::parse()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, validate);
    QFETCH(int, check);
    QFETCH(int, type);
    QFETCH(QByteArray, data);

    const AteFrame frame = AteFrame::parse(text, validate);
    QCOMPARE(int(frame.check), check);
    // Empty and Malformed texts yield no type, so only the check result is compared.
    if (check == AteFrame::Empty || check == AteFrame::Malformed)
        return;
    QCOMPARE(int(frame.type), type);
    // Data is compared only for valid frames; a frame that fails a check keeps its type, but its
    // data is not compared.
    if (check == AteFrame::Valid)
        QCOMPARE(frame.data, data);
}

void TestAteFrame::writerOutputFailsOwnChecksumWhenHeaderHasLetters()
{
    // The writer sums its header in lower case and sends it in upper case;
    // the reader sums what it receives. The station expects exactly that.
    const QByteArray ack = AteFrame::encode(AteFrameType::Ack).trimmed();
    const AteFrame parsed = AteFrame::parse(ack, true);
    // 0x0295 and 0x0275 differ by 0x20, the gap between the character codes of a and A, from the
    // one letter in the header's length field 000A.
    QCOMPARE(int(parsed.check), int(AteFrame::WrongChecksum));
    QCOMPARE(parsed.sum, quint16(0x0275));
    QCOMPARE(parsed.checksum, quint16(0x0295));

    // Without hexadecimal letters in the header and its sum both agree.
    const QByteArray reply = AteFrame::encode(AteFrameType::TsCoords, "012345").trimmed();
    // Length 0010 is 16, which is 10 plus six data characters, and type 7031 has no letters, so
    // the lower-case and upper-case sums are equal.
    QVERIFY(reply.startsWith("7E0010703108"));
    QCOMPARE(int(AteFrame::parse(reply, true).check), int(AteFrame::Valid));
}

void TestAteFrame::readsJoinIntoFrames_data()
{
    QTest::addColumn<QList<QByteArray>>("reads");
    QTest::addColumn<QList<QByteArray>>("frames");   // after each read; empty: none yet

    const QByteArray query = "7E000A70531C02907F";
    using L = QList<QByteArray>;
    QTest::newRow("whole frame with line end") << L{query + "\r\n"} << L{query};
    QTest::newRow("split in two") << L{"7E000A7053", "1C02907F\r\n"} << L{"", query};
    // White space before the 7E start is dropped, even when it comes in a read of its own.
    QTest::newRow("split in three, white space before")
        << L{"\r\n  7", "E000A70531C0", "2907F"} << L{"", "", query};
    QTest::newRow("white space only") << L{" \t\r\n"} << L{""};
    QTest::newRow("text that is no frame start is handed on at once")
        << L{"hello", query} << L{"hello", query};
    // The line end hands on the 18 characters even though they end in 7G; judging the end marker
    // is left to AteFrame::parse.
    QTest::newRow("line end completes a frame without end marker")
        << L{"7E000A70531C", "02907G\r\n"} << L{"", "7E000A70531C02907G"};
    // With no line end the held text grows until a read ends in 7F, and both reads are handed on
    // as one text of 22 characters.
    QTest::newRow("without line end it waits for more")
        << L{"7E000A70531C02907G", "7E7F"} << L{"", "7E000A70531C02907G7E7F"};
    QTest::newRow("short text ending in the end marker is handed on")
        << L{"7E7F"} << L{"7E7F"};
    // 7F is also a hexadecimal byte: a read that ends in it before the
    // length the frame gives is no end marker.
    QTest::newRow("split after data ending in 7F")
        << L{"7E000E61431F007F", "03737F"} << L{"", "7E000E61431F007F03737F"};
    // These 20 characters end in 7F but are still short of 22, so the buffer waits for the real
    // end marker.
    QTest::newRow("split after a checksum ending in 7F")
        << L{"7E000E61431F00CF037F", "7F"} << L{"", "7E000E61431F00CF037F7F"};
    // Only white space before a frame start is dropped; a blank inside the frame stays in the
    // data.
    QTest::newRow("blank at the split stays in the data")
        << L{"7E000E70411DAT ", "X039F7F"} << L{"", "7E000E70411DAT X039F7F"};
    // Everything from the NUL on is discarded: the 10 characters before it are handed on, and
    // nothing is left pending.
    QTest::newRow("NUL cuts the frame")
        << L{QByteArray("7E000A7053\0" "1C02907F", 19)} << L{"7E000A7053"};
    // 1002 characters are held; the next 30 characters take the text past the buffer's limit, and
    // all 1032 are handed on as one text.
    QTest::newRow("never-ending text is handed on at the limit")
        << L{"7E" + QByteArray(1000, '0'), QByteArray(30, '0')}
        << L{"", "7E" + QByteArray(1030, '0')};
}

void TestAteFrame::readsJoinIntoFrames()
{
    QFETCH(QList<QByteArray>, reads);
    QFETCH(QList<QByteArray>, frames);

    AteFrameBuffer buffer;
    for (int i = 0; i < reads.size(); ++i)
        QCOMPARE(buffer.add(reads.at(i)), frames.at(i));
    // No row may leave text behind in the buffer.
    QVERIFY(!buffer.hasPending());
}

void TestAteFrame::keptTextIsTakenWhole()
{
    AteFrameBuffer buffer;
    QCOMPARE(buffer.take(), QByteArray());
    // The leading blank is dropped; the text has a damaged end marker and no line end, so it is
    // held.
    QCOMPARE(buffer.add(" 7E000A70531C02908F"), QByteArray());
    // The NUL cuts this read: "12 " joins the held text, and " 34" after the NUL is dropped.
    QCOMPARE(buffer.add(QByteArray("12 \0 34", 7)), QByteArray());
    QVERIFY(buffer.hasPending());
    // take hands over the held text as it stands, with no check and no line end needed, and leaves
    // the buffer empty.
    QCOMPARE(buffer.take(), QByteArray("7E000A70531C02908F12 "));
    QVERIFY(!buffer.hasPending());
    // Nothing held from before comes ahead of the next frame.
    QCOMPARE(buffer.add("7E000A70531C02907F"), QByteArray("7E000A70531C02907F"));
}

KEYPAD_TEST_GUILESS_MAIN(TestAteFrame)
#include "tst_AteFrame.moc"
