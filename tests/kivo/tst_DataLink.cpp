/*
 * Checks the framing layer that wraps each packet as start flag 7E, a length field, the packet, a
 * two-byte CRC and end flag 7F, with 7D escapes. Each test wires a DataLink to a FakeByteDevice or
 * a UDP socket. It then either writes packets and compares the bytes the device took, or feeds
 * wire bytes in and reads the queued packets back through packetAvailable, nextPacketSize and
 * readPacket. Broken frames are expected to be dropped with a warning whose text the tests match,
 * so changing a message breaks them. The worked-frame rows are shared by the encoding and decoding
 * tests.
 */
#include "kivo/DataLink.h"
#include "kivo/FrameCodec.h"
#include "kivo/FrameDecoder.h"
#include "kivo/UDPSocket.h"
#include "tests/support/FakeByteDevice.h"
#include "tests/support/Hex.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempRoot.h"
#include "tests/support/TestRegistry.h"

#include <QNetworkDatagram>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QUdpSocket>
#include <QtTest>

class TestDataLink : public QObject
{
    Q_OBJECT

private slots:
    void crcKnownAnswers_data();
    void crcKnownAnswers();
    void crcTableEntries();
    void hexDumpIsLowerCaseWithSpaces();

    void workedFrames_data();
    void encodesWorkedFrames();
    void encodesWorkedFrames_data() { workedFrames_data(); }
    void decodesWorkedFrames();
    void decodesWorkedFrames_data() { workedFrames_data(); }

    void receiver_data();
    void receiver();
    void frameSplitAcrossReadsIsDeliveredOnce();
    void overlongFrameIsDroppedAndNextFrameDelivered();
    void largestFrameIsAcceptedAndLargerPacketRefused();
    void readPacketWithSmallBufferCopiesPartAndDropsPacket();
    void resetLinkDropsPartialFrameOnly();
    void refusedByteSkipsRestButPutsEndFlag();
    void tracesShowOnlyPacketHeader();
    void framesKeepTheirOrderWhenAReaderWaitsInsideItsHandler();

    void udpSendsOneFramePerDatagram();
    void udpFrameSplitAcrossDatagramsIsDeliveredOnce();
};

void TestDataLink::crcKnownAnswers_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<quint16>("crc");
    // The CRC starts from 0xFFFF, as the empty row shows. The frame rows cover the length byte
    // plus the packet: 06 05 03 06 00 gives 0x933A, the two CRC bytes of the plain worked frame
    // below.
    QTest::newRow("check string") << QByteArray("123456789") << quint16(0x29B1);
    QTest::newRow("no bytes") << QByteArray() << quint16(0xFFFF);
    QTest::newRow("frame 05 03 06 00") << hex("0605030600") << quint16(0x933A);
    QTest::newRow("frame 7E 03 06 00") << hex("067E030600") << quint16(0xCF50);
    QTest::newRow("frame 00 03 06 00") << hex("0600030600") << quint16(0x2F7F);
}

void TestDataLink::crcKnownAnswers()
{
    QFETCH(QByteArray, data);
    QFETCH(quint16, crc);
    QCOMPARE(kivo::DataLink::crc16(data), crc);
}

void TestDataLink::crcTableEntries()
{
    // The table must be built before crcTableEntry is read; entry 1 holding 0x1021 is the
    // generator the table is built from.
    kivo::DataLink::initCrcTable();
    QCOMPARE(kivo::FrameCodec::crcTableEntry(0), quint16(0x0000));
    QCOMPARE(kivo::FrameCodec::crcTableEntry(1), quint16(0x1021));
    QCOMPARE(kivo::FrameCodec::crcTableEntry(255), quint16(0x1EF0));
}

void TestDataLink::hexDumpIsLowerCaseWithSpaces()
{
    // Every byte, the last one too, is followed by a space, so two bytes give six characters.
    QCOMPARE(kivo::DataLink::hexDump(hex("0AFF")), QByteArray("0a ff "));
    QCOMPARE(kivo::DataLink::hexDump(QByteArray()), QByteArray());
}

void TestDataLink::workedFrames_data()
{
    QTest::addColumn<QByteArray>("packet");
    QTest::addColumn<QByteArray>("wire");
    // Traced on the plain row: 7E, length 06 for four packet bytes plus two CRC bytes, the packet,
    // CRC 93 3A high byte first, then 7F. Any 7E, 7F or 7D after the start flag becomes 7D
    // followed by the byte minus 0x7D: 7E gives 7D 01, 7F gives 7D 02, 7D gives 7D 00.
    QTest::newRow("plain") << hex("05030600") << hex("7E 06 05 03 06 00 93 3A 7F");
    QTest::newRow("start flag in packet") << hex("7E030600") << hex("7E 06 7D 01 03 06 00 CF 50 7F");
    QTest::newRow("end flag in CRC") << hex("00030600") << hex("7E 06 00 03 06 00 2F 7D 02 7F");
    QTest::newRow("empty packet") << QByteArray() << hex("7E 02 C1 B2 7F");
    // 125 bytes give length 127 = 0x7F, which is escaped like any end flag; 126 bytes give 128,
    // which takes the two-byte form with the top bit set: 80 80.
    QTest::newRow("125 bytes: length 7F escaped")
        << QByteArray(125, '\0') << hex("7E 7D 02") + QByteArray(125, '\0') + hex("48 25 7F");
    QTest::newRow("126 bytes: two-byte length 80 80")
        << QByteArray(126, '\0') << hex("7E 80 80") + QByteArray(126, '\0') + hex("A2 3D 7F");
    QTest::newRow("escape byte and high bytes") << hex("7D80FF") << hex("7E 05 7D 00 80 FF A7 B4 7F");
}

void TestDataLink::encodesWorkedFrames()
{
    QFETCH(QByteArray, packet);
    QFETCH(QByteArray, wire);
    FakeByteDevice device;
    kivo::DataLink link(&device, nullptr);
    QCOMPARE(link.writePacket(packet.constData(), packet.size()), qint64(packet.size()));
    // Comparing hex text instead of raw bytes makes a failure print both frames readably.
    QCOMPARE(device.written.toHex(' '), wire.toHex(' '));
}

void TestDataLink::decodesWorkedFrames()
{
    QFETCH(QByteArray, packet);
    QFETCH(QByteArray, wire);
    FakeByteDevice device;
    kivo::DataLink link(&device, nullptr);
    // One complete frame must raise readyRead exactly once.
    QSignalSpy readyRead(&link, &kivo::PacketDevice::readyRead);
    device.feed(wire);
    QCOMPARE(readyRead.count(), 1);
    QVERIFY(link.packetAvailable());
    QCOMPARE(link.nextPacketSize(), qint64(packet.size()));
    // The buffer is one byte larger than the packet and pre-filled, so the return value must be
    // the packet size, not the buffer size.
    QByteArray out(packet.size() + 1, 'x');
    QCOMPARE(link.readPacket(out.data(), out.size()), qint64(packet.size()));
    QCOMPARE(out.left(packet.size()), packet);
    QVERIFY(!link.packetAvailable());
    // With the queue empty both calls report -1, which keeps the empty-packet row distinct, since
    // 0 is a valid packet size.
    QCOMPARE(link.readPacket(out.data(), out.size()), qint64(-1));
    QCOMPARE(link.nextPacketSize(), qint64(-1));
}

void TestDataLink::receiver_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QList<QByteArray>>("packets");
    QTest::addColumn<QString>("warning");   // expected warning pattern, empty for none

    const QByteArray good = hex("7E 06 05 03 06 00 93 3A 7F");
    const QList<QByteArray> one{hex("05030600")};
    // Bytes outside a frame, a stray end flag included, are skipped without any warning.
    QTest::newRow("garbage and end flag before the frame")
        << hex("01 02 7F 41") + good << one << QString();
    // A second start flag inside a frame throws the partial frame away and begins a new one.
    QTest::newRow("lone start flag, then a good frame")
        << hex("7E 41 42") + good << one << "previous message not complete when starting next message";
    // The 7E after the escape byte is discarded and the frame goes on, so the rest still decodes.
    QTest::newRow("escape before a start flag: flag dropped, frame continues")
        << hex("7E 06 7D 7E 05 03 06 00 93 3A 7F") << one << "invalid character following KIVO_NON_FRAME";
    QTest::newRow("bad CRC") << hex("7E 06 05 03 06 00 93 3B 7F") << QList<QByteArray>()
                             << "calculated CRC 933A does not match expected CRC 933B";
    // The CRC fits the bytes, so only the length check rejects it: six bytes follow the length
    // byte, four of packet and two of CRC.
    QTest::newRow("length field wrong, CRC right") << hex("7E 07 05 03 06 00 39 6B 7F") << QList<QByteArray>()
                                                   << "message length 6 does not match expected length 7";
    QTest::newRow("frame of one byte") << hex("7E 06 7F") << QList<QByteArray>() << "message size 1 is too short";
    QTest::newRow("frame of no bytes") << hex("7E 7F") << QList<QByteArray>() << "message size 0 is too short";
    // 80 starts a two-byte length field; the last two bytes, 03 00, are read as the CRC and that
    // check is the one reported.
    QTest::newRow("three bytes with a two-byte length field")
        << hex("7E 80 03 00 7F") << QList<QByteArray>() << "calculated CRC 7078 does not match expected CRC 0300";
    QTest::newRow("two frames in one read") << good + hex("7E 02 C1 B2 7F")
                                            << QList<QByteArray>{hex("05030600"), QByteArray()} << QString();
    // A rejected frame does not disturb the good frames on either side of it.
    QTest::newRow("bad frame between good ones")
        << good + hex("7E 06 05 03 06 00 00 00 7F") + good << QList<QByteArray>{hex("05030600"), hex("05030600")}
        << "calculated CRC 933A does not match expected CRC 0000";
}

void TestDataLink::receiver()
{
    QFETCH(QByteArray, input);
    QFETCH(QList<QByteArray>, packets);
    QFETCH(QString, warning);

    FakeByteDevice device;
    kivo::DataLink link(&device, nullptr);
    if (!warning.isEmpty())
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Kivo DataLink: " + QRegularExpression::escape(warning)));
    device.feed(input);

    QList<QByteArray> received;
    while (link.packetAvailable()) {
        // Sized from nextPacketSize, so each read copies its whole packet.
        QByteArray out(static_cast<int>(link.nextPacketSize()), '\0');
        link.readPacket(out.data(), out.size());
        received.append(out);
    }
    QCOMPARE(received, packets);
}

void TestDataLink::frameSplitAcrossReadsIsDeliveredOnce()
{
    FakeByteDevice device;
    kivo::DataLink link(&device, nullptr);
    QSignalSpy readyRead(&link, &kivo::PacketDevice::readyRead);
    // Split inside the escape pair too.
    for (const char byte : hex("7E 06 7D 01 03 06 00 CF 50 7F"))
        device.feed(QByteArray(1, byte));
    // Fed one byte at a time, the split escape pair included, the frame still raises readyRead
    // once.
    QCOMPARE(readyRead.count(), 1);
    QByteArray out(4, '\0');
    QCOMPARE(link.readPacket(out.data(), 4), qint64(4));
    QCOMPARE(out, hex("7E030600"));
    QVERIFY(!link.packetAvailable());
}

void TestDataLink::overlongFrameIsDroppedAndNextFrameDelivered()
{
    // Decoder level: the buffer never grows past the largest describable frame.
    kivo::FrameDecoder decoder;
    // The limit in the warning, 32769, equals two length bytes plus the largest packet of 32765
    // bytes plus two CRC bytes.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Kivo DataLink: frame longer than 32769 bytes dropped"));
    decoder.push(kivo::FrameCodec::StartFlag);
    int largest = 0;
    for (int i = 0; i < 40000; ++i) {
        // No push completes a packet; after the drop the decoder leaves frame state and the
        // remaining bytes count as outside a frame.
        QVERIFY(!decoder.push('A'));
        largest = qMax(largest, decoder.bufferSize());
    }
    // The buffer must reach the limit exactly before the drop and never pass it.
    QCOMPARE(largest, kivo::FrameDecoder::MaxBufferSize);
    QVERIFY(!decoder.inFrame());
    QCOMPARE(decoder.bufferSize(), 0);

    // Link level: one warning, then the good frame arrives; the junk does not
    // count as an unfinished frame.
    FakeByteDevice device;
    kivo::DataLink link(&device, nullptr);
    QSignalSpy readyRead(&link, &kivo::PacketDevice::readyRead);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Kivo DataLink: frame longer than"));
    // Only one warning is expected: the trailing 'A' bytes lie outside any frame, so the next
    // start flag raises no unfinished-frame warning.
    device.feed(hex("7E") + QByteArray(40000, 'A') + hex("7E 06 05 03 06 00 93 3A 7F"));
    QCOMPARE(readyRead.count(), 1);
    QByteArray out(4, '\0');
    link.readPacket(out.data(), 4);
    QCOMPARE(out, hex("05030600"));
}

void TestDataLink::largestFrameIsAcceptedAndLargerPacketRefused()
{
    FakeByteDevice device;
    kivo::DataLink link(&device, nullptr);
    const QByteArray largest(kivo::FrameCodec::MaxPacketSize, 'a');
    QCOMPARE(link.writePacket(largest.constData(), largest.size()), qint64(largest.size()));
    // Length 32765 + 2 = 32767 = 0x7FFF, written in two-byte form as FF FF.
    QCOMPARE(device.written.left(3), hex("7E FF FF"));

    // The largest frame is looped back to show it also decodes.
    device.feed(device.takeWritten());
    QCOMPARE(link.nextPacketSize(), qint64(largest.size()));

    const QByteArray tooLong(kivo::FrameCodec::MaxPacketSize + 1, 'a');
    QTest::ignoreMessage(QtWarningMsg, "Kivo DataLink: packet of 32766 bytes does not fit in a frame");
    QCOMPARE(link.writePacket(tooLong.constData(), tooLong.size()), qint64(-1));
    // A refused packet does not even put a start flag on the wire.
    QVERIFY(device.written.isEmpty());
}

void TestDataLink::readPacketWithSmallBufferCopiesPartAndDropsPacket()
{
    FakeByteDevice device;
    kivo::DataLink link(&device, nullptr);
    device.feed(hex("7E 06 05 03 06 00 93 3A 7F"));
    QByteArray out(2, '\0');
    // readPacket returns the full packet size, 4, while copying only the 2 bytes that fit; the
    // rest of the packet is lost.
    QCOMPARE(link.readPacket(out.data(), 2), qint64(4));
    QCOMPARE(out, hex("0503"));
    QVERIFY(!link.packetAvailable());
}

void TestDataLink::resetLinkDropsPartialFrameOnly()
{
    FakeByteDevice device;
    kivo::DataLink link(&device, nullptr);
    device.feed(hex("7E 02 C1 B2 7F 7E 06 05"));
    // resetLink clears the partial 06 05 but keeps the finished empty packet and, as the next feed
    // shows, the in-frame state.
    link.resetLink();
    QVERIFY(link.packetAvailable());   // queued packets stay
    // Still in the frame, with an empty buffer: the rest is a frame of its own.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Kivo DataLink: calculated CRC"));
    // Decoded as a frame of its own, 03 06 00 93 3A fails its CRC, so no second packet is queued.
    device.feed(hex("03 06 00 93 3A 7F"));
    QCOMPARE(link.nextPacketSize(), qint64(0));
    char byte;
    link.readPacket(&byte, 1);
    QVERIFY(!link.packetAvailable());
}

void TestDataLink::refusedByteSkipsRestButPutsEndFlag()
{
    FakeByteDevice device;
    kivo::DataLink link(&device, nullptr);
    // The device takes three bytes, 7E 06 05, and refuses the fourth.
    device.refuseAfter = 3;
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Kivo DataLink: Failed to write data to the stream: "));
    const QByteArray packet = hex("05030600");
    QCOMPARE(link.writePacket(packet.constData(), packet.size()), qint64(-1));
    // The remaining packet and CRC bytes are skipped but the end flag still goes out, so the
    // receiver sees this frame end here.
    QCOMPARE(device.written.toHex(' '), hex("7E 06 05 7F").toHex(' '));
}

void TestDataLink::tracesShowOnlyPacketHeader()
{
    FakeByteDevice device;
    kivo::DataLink link(&device, nullptr);
    LogCapture log;
    // A configuration write with an access-code record in front.
    const QByteArray packet = hex("05 03 07 03 04 12 34 56 78");
    link.writePacket(packet.constData(), packet.size());
    device.feed(device.takeWritten());
    // A trace shows the first four packet bytes and the total size, so the record after them stays
    // out of the log in both directions.
    QCOMPARE(log.lines(), QStringList({" << iMX [TX]: 05 03 07 03 (9 bytes)",
                                       " >> iMX [RX]: 05 03 07 03 (9 bytes)"}));
}

// A page that waits for the panel's answer runs a local event loop inside
// the handler of a packet, and the line is read on meanwhile: the bytes
// that follow the packet in the same read must still come before them.
void TestDataLink::framesKeepTheirOrderWhenAReaderWaitsInsideItsHandler()
{
    const auto frame = [](const QByteArray& packet) { return kivo::FrameCodec::frame(packet.constData(), packet.size()); };
    const QByteArray one = frame(hex("0101"));
    const QByteArray two = frame(hex("0202"));
    const QByteArray three = frame(hex("0303"));
    FakeByteDevice device;
    kivo::DataLink link(&device, nullptr);
    QList<QByteArray> packets;
    connect(&link, &kivo::PacketDevice::readyRead, this, [&] {
        while (link.packetAvailable()) {
            QByteArray packet(int(link.nextPacketSize()), '\0');
            link.readPacket(packet.data(), packet.size());
            packets.append(packet);
            if (packets.size() == 1)
                device.feed(two.mid(3) + three);
        }
    });
    // This first read holds frame one and the first three bytes of frame two. The handler then
    // feeds the rest of two and all of three from inside itself.
    device.feed(one + two.left(3));
    QCOMPARE(packets, (QList<QByteArray>{hex("0101"), hex("0202"), hex("0303")}));
}

void TestDataLink::udpSendsOneFramePerDatagram()
{
    TempRoot root;
    QUdpSocket peer;
    QVERIFY(peer.bind(QHostAddress(QHostAddress::LocalHost), 0));
    // Local port 0 lets the system choose a port; the split test sends to it through boundPort.
    kivo::UDPSocket udp(nullptr, QHostAddress::LocalHost, 0, QHostAddress::LocalHost, peer.localPort());
    kivo::DataLink link(&udp, nullptr);

    const QByteArray first = hex("05030600");
    const QByteArray second = hex("7E030600");
    QCOMPARE(link.writePacket(first.constData(), first.size()), qint64(4));
    QCOMPARE(link.writePacket(second.constData(), second.size()), qint64(4));
    // QTRY_VERIFY runs the event loop until the datagram arrives or the timeout passes.
    QTRY_VERIFY(peer.hasPendingDatagrams());
    // Each writePacket arrives as its own datagram holding exactly one complete frame.
    QCOMPARE(peer.receiveDatagram().data(), hex("7E 06 05 03 06 00 93 3A 7F"));
    QTRY_VERIFY(peer.hasPendingDatagrams());
    QCOMPARE(peer.receiveDatagram().data(), hex("7E 06 7D 01 03 06 00 CF 50 7F"));
}

void TestDataLink::udpFrameSplitAcrossDatagramsIsDeliveredOnce()
{
    TempRoot root;
    QUdpSocket peer;
    QVERIFY(peer.bind(QHostAddress(QHostAddress::LocalHost), 0));
    kivo::UDPSocket udp(nullptr, QHostAddress::LocalHost, 0, QHostAddress::LocalHost, peer.localPort());
    kivo::DataLink link(&udp, nullptr);
    QSignalSpy readyRead(&link, &kivo::PacketDevice::readyRead);

    // The frame is cut inside its packet, so the link must keep decoder state from one datagram to
    // the next.
    peer.writeDatagram(hex("7E 06 05 03"), QHostAddress::LocalHost, udp.boundPort());
    peer.writeDatagram(hex("06 00 93 3A 7F"), QHostAddress::LocalHost, udp.boundPort());
    QTRY_COMPARE(readyRead.count(), 1);
    QByteArray out(4, '\0');
    QCOMPARE(link.readPacket(out.data(), 4), qint64(4));
    QCOMPARE(out, hex("05030600"));
}

KEYPAD_TEST_GUILESS_MAIN(TestDataLink)
#include "tst_DataLink.moc"
