/*
 * Tests a sequenced, acknowledged transport over a fake packet device. Each outgoing packet is a
 * sequence byte, an acknowledgement byte and the message, and `lower.written` records every packet
 * in order. init builds a fresh device and transport before each test and cleanup deletes them, so
 * no sequence state carries from one test to the next. Injected peer packets reach the transport
 * before inject returns. Each test then checks what the transport writes back, what it delivers
 * through readyRead, and when it emits protocolReset.
 */
#include "kivo/Transport.h"
#include "tests/support/FakePacketDevice.h"
#include "tests/support/Hex.h"
#include "tests/support/TestRegistry.h"

#include <QRegularExpression>
#include <QSignalSpy>
#include <QtTest>

namespace {

// Builds a peer packet: byte 0 is the sender's sequence, byte 1 the sequence it acknowledges, then
// the message. With no message it is a bare acknowledgement, so packet(0, 0) gives the two bytes
// 00 00.
QByteArray packet(quint8 seq, quint8 ack, const QByteArray& message = QByteArray())
{
    return QByteArray(1, char(seq)) + char(ack) + message;
}

QByteArray readOne(kivo::Transport& transport)
{
    // The buffer size comes from nextPacketSize, clamped at 0 so a negative size gives an empty
    // read. A given-up packet has size 0, and readPacket is still called so that it is taken off.
    QByteArray out(static_cast<int>(qMax<qint64>(transport.nextPacketSize(), 0)), '\0');
    transport.readPacket(out.data(), out.size());
    return out;
}

// Opaque message bodies: the transport only puts its two header bytes in front of them.
const QByteArray Poll = hex("0600");
const QByteArray OpenSession = hex("060A07810000");

} // namespace

// Transport on a fake data link: `lower.written` is what goes to the line,
// `lower.inject()` is what the panel sends.
class TestTransport : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void firstMessageCarriesSequenceZero();
    void sequenceWrapsFrom255To1();
    void messageWrittenWhileOneInFlightWaitsForAck();
    void resendsFourTimesThenGivesUp();
    void resendDueWhileHeldWaitsForTheUnreadAck();
    void bareAckNotMatchingResendsHeadAtOnce();
    void bareAckWithUnexpectedSequenceResets();
    void deliversInOrderAndAcknowledges();
    void repeatedPacketIsNotDeliveredTwice();
    void repeatedPacketWithAckLeavesNextMessageWaiting();
    void repeatedAckDoesNotDropUnsentMessage();
    void outOfOrderPacketResets();
    void packetsSentBeforeLocalResetAreDroppedUntilPeerFollows();
    void peerResetPacketIsDeliveredAndNextSendTakesOne();
    void peerOpenSessionWithSequenceZero_data();
    void peerOpenSessionWithSequenceZero();
    void repeatedPeerResetPacketIsARetransmit_data();
    void repeatedPeerResetPacketIsARetransmit();
    void replyWrittenDuringDeliveryCarriesAck();
    void lowerRefusingPacketResetsLocally();
    void lowerRefusingAckOnlyWarns();
    void tooShortPacketIsDropped();
    void resetLinkResetsLowerAndSequences();

private:
    // Both are owned by the fixture and rebuilt by init for every test.
    FakePacketDevice* lower = nullptr;
    kivo::Transport* transport = nullptr;
    void write(const QByteArray& message)
    {
        QCOMPARE(transport->writePacket(message.constData(), message.size()), qint64(message.size()));
    }
};

void TestTransport::init()
{
    lower = new FakePacketDevice;
    // The transport is built on lower, so cleanup deletes the transport first.
    transport = new kivo::Transport(lower, nullptr);
    // A short resend interval lets the give-up test reach all four sends quickly. Tests that must
    // see no timer resend raise it to 60000.
    transport->setResendInterval(10);
}

void TestTransport::cleanup()
{
    delete transport;
    delete lower;
}

void TestTransport::firstMessageCarriesSequenceZero()
{
    write(Poll);
    // On a fresh transport the first packet has sequence 0 and acknowledgement 0.
    QCOMPARE(lower->written, QList<QByteArray>{hex("0000 0600")});
    // A peer packet acknowledging 0 takes it off; the next gets 1.
    lower->inject(packet(0, 0));
    write(Poll);
    QCOMPARE(lower->written.last(), hex("0100 0600"));
}

void TestTransport::sequenceWrapsFrom255To1()
{
    QList<quint8> sequences;
    // 258 rounds, each message acknowledged at once so that the next takes a new number. Index 255
    // holds 255 and index 256 holds 1, so 0 is used only by the very first message.
    for (int i = 0; i < 258; ++i) {
        write(Poll);
        // Reads the sequence byte of the packet just written.
        const quint8 seq = static_cast<quint8>(lower->written.last().at(0));
        sequences.append(seq);
        lower->inject(packet(0, seq));
    }
    QCOMPARE(sequences.at(0), quint8(0));
    QCOMPARE(sequences.at(1), quint8(1));
    QCOMPARE(sequences.at(255), quint8(255));
    QCOMPARE(sequences.at(256), quint8(1));
    QCOMPARE(sequences.at(257), quint8(2));
}

void TestTransport::messageWrittenWhileOneInFlightWaitsForAck()
{
    write(Poll);
    write(hex("0601"));
    // Only one packet is in flight: 0601 stays queued until sequence 0 is acknowledged, then goes
    // out with sequence 1.
    QCOMPARE(lower->written.size(), 1);
    lower->inject(packet(0, 0));
    QCOMPARE(lower->written.last(), hex("0100 0601"));
}

void TestTransport::resendsFourTimesThenGivesUp()
{
    // The give-up shows as a readyRead of an empty packet. QTRY waits while the timer drives the
    // resends.
    QSignalSpy readyRead(transport, &kivo::PacketDevice::readyRead);
    QTest::ignoreMessage(QtWarningMsg, "Kivo Transport: Discarding unACK'd packet");
    write(Poll);
    QTRY_COMPARE(readyRead.count(), 1);
    // Four sends of the same packet, then the bare ACK that follows the
    // give-up (nothing else queued).
    QCOMPARE(lower->written, (QList<QByteArray>{hex("00000600"), hex("00000600"), hex("00000600"),
                                                hex("00000600"), hex("0000")}));
    // The empty packet must still be read off like any other.
    QVERIFY(transport->packetAvailable());
    QCOMPARE(transport->nextPacketSize(), qint64(0));
    readOne(*transport);

    // No further resends; the next message takes the next number.
    QVERIFY(!transport->resendPending());
    QCOMPARE(lower->written.size(), 5);
    write(Poll);
    // The given-up number 0 is not reused.
    QCOMPARE(lower->written.last(), hex("0100 0600"));
}

// The program is held past the resend interval again and again (a long
// paint on a loaded machine): the peer's acknowledgement may wait unread,
// so no resend goes out and the packet is not given up.
void TestTransport::resendDueWhileHeldWaitsForTheUnreadAck()
{
    transport->setResendInterval(100);
    QSignalSpy readyRead(transport, &kivo::PacketDevice::readyRead);
    write(Poll);
    // Each round blocks the thread for 300 ms, three resend intervals, then runs events for 20 ms.
    // Over twice MaxSends rounds, a count driven by the timer alone would have resent and given
    // up, yet only the first send may appear.
    for (int hold = 0; hold < 2 * kivo::Transport::MaxSends; ++hold) {
        QThread::msleep(300);
        QTest::qWait(20);
    }
    QCOMPARE(lower->written, QList<QByteArray>{hex("0000 0600")});
    QCOMPARE(readyRead.count(), 0);
    QVERIFY(transport->resendPending());

    // The acknowledgement read at last takes it off; the next gets 1.
    lower->inject(packet(0, 0));
    QVERIFY(!transport->resendPending());
    write(Poll);
    QCOMPARE(lower->written.last(), hex("0100 0600"));
}

void TestTransport::bareAckNotMatchingResendsHeadAtOnce()
{
    // An interval of a minute keeps the timer out of this test, so every resend comes from a
    // mismatched acknowledgement.
    transport->setResendInterval(60000);
    write(Poll);
    // A bare packet acknowledging 9 while 0 is in flight sends the head again at once, making two
    // writes in all.
    lower->inject(packet(0, 9));
    QCOMPARE(lower->written, (QList<QByteArray>{hex("00000600"), hex("00000600")}));
    lower->inject(packet(0, 9));
    lower->inject(packet(0, 9));
    // Two more mismatches bring the count to four sends.
    QCOMPARE(lower->written.size(), 4);
    // That was the fourth send: the next mismatch gives the packet up.
    QSignalSpy readyRead(transport, &kivo::PacketDevice::readyRead);
    QTest::ignoreMessage(QtWarningMsg, "Kivo Transport: Discarding unACK'd packet");
    lower->inject(packet(0, 9));
    QCOMPARE(readyRead.count(), 1);
    QCOMPARE(transport->nextPacketSize(), qint64(0));
}

void TestTransport::bareAckWithUnexpectedSequenceResets()
{
    QSignalSpy reset(transport, &kivo::Transport::protocolReset);
    write(Poll);
    QTest::ignoreMessage(QtWarningMsg, "Lost remote data, resetting");
    // A bare packet with the unexpected sequence 5 resets this side. protocolReset carries true,
    // and the queue is emptied.
    lower->inject(packet(5, 7));
    QCOMPARE(reset.count(), 1);
    QCOMPARE(reset.first().at(0).toBool(), true);
    // The queue was emptied; the next message tells the peer with number 0.
    write(Poll);
    QCOMPARE(lower->written.last(), hex("0000 0600"));
}

void TestTransport::deliversInOrderAndAcknowledges()
{
    QSignalSpy readyRead(transport, &kivo::PacketDevice::readyRead);
    // On a fresh transport the peer's numbering starts at 1. Each delivered packet gets a bare ACK
    // with sequence 0, since nothing was sent, and the peer's number.
    lower->inject(packet(1, 0, Poll));
    lower->inject(packet(2, 0, hex("0614")));
    QCOMPARE(readyRead.count(), 2);
    QCOMPARE(readOne(*transport), Poll);
    QCOMPARE(readOne(*transport), hex("0614"));
    QCOMPARE(lower->written, (QList<QByteArray>{hex("0001"), hex("0002")}));
}

void TestTransport::repeatedPacketIsNotDeliveredTwice()
{
    QSignalSpy readyRead(transport, &kivo::PacketDevice::readyRead);
    lower->inject(packet(1, 0, Poll));
    // The repeat of 1 is acknowledged again but not delivered a second time.
    lower->inject(packet(1, 0, Poll));
    QCOMPARE(readyRead.count(), 1);
    QCOMPARE(lower->written, (QList<QByteArray>{hex("0001"), hex("0001")}));

    // While a message is queued the repeat gets no bare ACK.
    transport->setResendInterval(60000);
    write(hex("0601"));
    // With 0601 in flight, the repeat brings neither a delivery nor a bare ACK. The three writes
    // are the two earlier ACKs and the 0601 packet.
    lower->inject(packet(1, 7, Poll));
    QCOMPARE(readyRead.count(), 1);
    QCOMPARE(lower->written.size(), 3);
}

void TestTransport::repeatedPacketWithAckLeavesNextMessageWaiting()
{
    transport->setResendInterval(60000);
    lower->inject(packet(1, 0, Poll));   // rx 1, bare ACK 00 01
    write(hex("0601"));                   // tx 1
    write(hex("0602"));
    lower->inject(packet(1, 1, Poll));   // repeat: acknowledges 0601
    // 0601 went with sequence 1 because the peer's acknowledgement 0 took number 0. The repeat
    // acknowledges it, yet 0602 is not sent.
    QCOMPARE(lower->written, (QList<QByteArray>{hex("0001"), hex("0101 0601")}));
    // The peer's next packet lets 0602 go, carrying the acknowledgement.
    lower->inject(packet(2, 1, Poll));
    // 0602 goes with sequence 2 and acknowledges the peer's 2.
    QCOMPARE(lower->written.last(), hex("0202 0602"));
}

void TestTransport::repeatedAckDoesNotDropUnsentMessage()
{
    transport->setResendInterval(60000);
    write(hex("0601"));                    // tx 0 in flight
    write(hex("0602"));                    // waits
    lower->inject(packet(1, 9, Poll));     // delivered, acknowledges nothing
    lower->inject(packet(1, 0, Poll));     // repeat acknowledging 0601
    lower->inject(packet(1, 0, Poll));     // again: 0602 was never sent, so it stays
    lower->inject(packet(1, 0));           // the peer's bare ACK lets it go
    // 0602 finally goes with sequence 1, acknowledging the peer's 1.
    QCOMPARE(lower->written.last(), hex("0101 0602"));
}

void TestTransport::outOfOrderPacketResets()
{
    QSignalSpy reset(transport, &kivo::Transport::protocolReset);
    QSignalSpy readyRead(transport, &kivo::PacketDevice::readyRead);
    QTest::ignoreMessage(QtWarningMsg, "Kivo Transport: remote sequence out of sync, resetting");
    // The expected next number is 1. Number 3 skips ahead, so nothing is delivered and this side
    // resets.
    lower->inject(packet(3, 0, Poll));
    QCOMPARE(readyRead.count(), 0);
    QCOMPARE(reset.count(), 1);
    QCOMPARE(reset.first().at(0).toBool(), true);
}

void TestTransport::packetsSentBeforeLocalResetAreDroppedUntilPeerFollows()
{
    transport->setResendInterval(60000);
    write(hex("0601"));
    lower->inject(packet(1, 0, Poll));
    write(hex("0602"));
    lower->inject(packet(2, 1, Poll));   // tx 1, rx 2
    QSignalSpy reset(transport, &kivo::Transport::protocolReset);
    QSignalSpy readyRead(transport, &kivo::PacketDevice::readyRead);
    QTest::ignoreMessage(QtWarningMsg, "Kivo Transport: remote sequence out of sync, resetting");
    // Number 4 skips past the expected 3.
    lower->inject(packet(4, 1, Poll));
    QCOMPARE(reset.count(), 1);
    // Cleared so that the next check sees only what follows the reset.
    lower->written.clear();

    // Still on the line from before: no further reset, nothing delivered,
    // and a bare ACK with our new numbers so the peer finds out.
    lower->inject(packet(3, 1, Poll));
    lower->inject(packet(1, 1, Poll));   // the next number, but of the old exchange
    lower->inject(packet(7, 1));         // bare ACK of the old exchange
    QCOMPARE(reset.count(), 1);
    QCOMPARE(readyRead.count(), 0);
    // The two data packets each get a bare ACK 00 00. The bare ACK of the old exchange gets no
    // answer.
    QCOMPARE(lower->written, (QList<QByteArray>{hex("0000"), hex("0000")}));

    // Our first packet starts again at 0; the peer's answer acknowledging it
    // is delivered, and from then on a wrong number resets again.
    write(hex("0603"));
    QCOMPARE(lower->written.last(), hex("0000 0603"));
    // The peer's (1, 0) acknowledges 0603 at sequence 0. From then on its packets are accepted and
    // delivered again.
    lower->inject(packet(1, 0, Poll));
    QCOMPARE(readyRead.count(), 1);
    QCOMPARE(readOne(*transport), Poll);
    QTest::ignoreMessage(QtWarningMsg, "Kivo Transport: remote sequence out of sync, resetting");
    // Number 5 skips the expected 2.
    lower->inject(packet(5, 0, Poll));
    QCOMPARE(reset.count(), 2);
}

void TestTransport::peerResetPacketIsDeliveredAndNextSendTakesOne()
{
    transport->setResendInterval(60000);
    lower->inject(packet(1, 0, Poll));
    write(hex("0601"));
    QSignalSpy reset(transport, &kivo::Transport::protocolReset);
    QSignalSpy readyRead(transport, &kivo::PacketDevice::readyRead);
    // A peer packet with sequence 0 is a reset by the peer. protocolReset carries false, the
    // packet is still delivered, and the 0601 queued before it is dropped.
    lower->inject(packet(0, 4, Poll));
    QCOMPARE(reset.count(), 1);
    QCOMPARE(reset.first().at(0).toBool(), false);
    QCOMPARE(readyRead.count(), 1);
    QCOMPARE(readOne(*transport), Poll);
    // The queued message was dropped; the bare ACK acknowledges the peer's 0.
    QCOMPARE(lower->written.last(), hex("0000"));
    write(Poll);
    // The next message takes sequence 1, acknowledging the peer's 0.
    QCOMPARE(lower->written.last(), hex("0100 0600"));
}

void TestTransport::peerOpenSessionWithSequenceZero_data()
{
    QTest::addColumn<quint8>("ack");
    QTest::addColumn<bool>("delivered");
    // Both rows reset with false and answer with a single bare ACK 00 00. Only the acknowledgement
    // byte decides whether the message is delivered.
    QTest::newRow("ack 0: acknowledged, not delivered") << quint8(0) << false;
    QTest::newRow("other ack: delivered") << quint8(3) << true;
}

void TestTransport::peerOpenSessionWithSequenceZero()
{
    QFETCH(quint8, ack);
    QFETCH(bool, delivered);
    QSignalSpy reset(transport, &kivo::Transport::protocolReset);
    QSignalSpy readyRead(transport, &kivo::PacketDevice::readyRead);
    lower->inject(packet(0, ack, OpenSession));
    QCOMPARE(reset.count(), 1);
    QCOMPARE(reset.first().at(0).toBool(), false);
    QCOMPARE(readyRead.count(), delivered ? 1 : 0);
    QCOMPARE(lower->written, QList<QByteArray>{hex("0000")});
}

void TestTransport::repeatedPeerResetPacketIsARetransmit_data()
{
    QTest::addColumn<QByteArray>("first");
    QTest::addColumn<QByteArray>("between");   // injected between the two, if not empty
    QTest::addColumn<QByteArray>("second");
    QTest::addColumn<int>("resets");
    QTest::addColumn<int>("deliveries");
    // An unchanged repeat of a sequence-0 packet counts once. A different message, or a repeat
    // after the peer's next packet, counts as a new reset.
    QTest::newRow("same packet: delivered once")
        << packet(0, 4, Poll) << QByteArray() << packet(0, 4, Poll) << 1 << 1;
    QTest::newRow("same open session: one reset")
        << packet(0, 0, OpenSession) << QByteArray() << packet(0, 0, OpenSession) << 1 << 0;
    QTest::newRow("other message: a new reset")
        << packet(0, 4, Poll) << QByteArray() << packet(0, 4, hex("0601")) << 2 << 2;
    QTest::newRow("after the next packet: a new reset")
        << packet(0, 4, Poll) << packet(1, 0, Poll) << packet(0, 4, Poll) << 2 << 3;
}

void TestTransport::repeatedPeerResetPacketIsARetransmit()
{
    QFETCH(QByteArray, first);
    QFETCH(QByteArray, between);
    QFETCH(QByteArray, second);
    QFETCH(int, resets);
    QFETCH(int, deliveries);
    transport->setResendInterval(60000);
    QSignalSpy reset(transport, &kivo::Transport::protocolReset);
    QSignalSpy readyRead(transport, &kivo::PacketDevice::readyRead);

    lower->inject(first);
    write(hex("0601"));   // queued after the reset: a second reset would drop it
    if (!between.isEmpty())
        lower->inject(between);
    lower->inject(second);
    QCOMPARE(reset.count(), resets);
    QCOMPARE(readyRead.count(), deliveries);
    // Where only one reset happened, 0601 must still be the last write, sent with sequence 1 and
    // acknowledgement 0, and never dropped.
    if (resets == 1)
        QCOMPARE(lower->written.last(), hex("0100 0601"));
}

void TestTransport::replyWrittenDuringDeliveryCarriesAck()
{
    // The handler reads the delivered packet and answers from inside readyRead.
    connect(transport, &kivo::PacketDevice::readyRead, this, [this] {
        readOne(*transport);
        write(hex("0502 0700"));
    });
    // Packet 1 gets no separate bare ACK: the reply written during delivery carries
    // acknowledgement 1 with sequence 1.
    lower->inject(packet(1, 0, hex("0614")));
    // The peer's acknowledgement 0 also took the fresh side's number 0.
    QCOMPARE(lower->written, QList<QByteArray>{hex("0101 0502 0700")});
}

void TestTransport::lowerRefusingPacketResetsLocally()
{
    QSignalSpy reset(transport, &kivo::Transport::protocolReset);
    lower->refuseWrites = true;
    QTest::ignoreMessage(QtWarningMsg, "Kivo Transport: message could not be sent, resetting");
    // When lower refuses the packet, writePacket returns -1 and this side resets with true.
    QCOMPARE(transport->writePacket(Poll.constData(), Poll.size()), qint64(-1));
    QCOMPARE(reset.count(), 1);
    QCOMPARE(reset.first().at(0).toBool(), true);
    lower->refuseWrites = false;
    write(Poll);
    // Numbering starts again at 0.
    QCOMPARE(lower->written.last(), hex("0000 0600"));
}

void TestTransport::lowerRefusingAckOnlyWarns()
{
    QSignalSpy reset(transport, &kivo::Transport::protocolReset);
    lower->refuseWrites = true;
    QTest::ignoreMessage(QtWarningMsg, "Kivo Transport: failed to send ACK");
    // A refused bare ACK only warns: there is no reset, and the packet is still delivered.
    lower->inject(packet(1, 0, Poll));
    QCOMPARE(reset.count(), 0);
    QCOMPARE(readOne(*transport), Poll);
}

void TestTransport::tooShortPacketIsDropped()
{
    QSignalSpy readyRead(transport, &kivo::PacketDevice::readyRead);
    QTest::ignoreMessage(QtWarningMsg, "Invalid size 1 for a transport message");
    // One byte is shorter than the two header bytes. It is taken off the lower device and warned
    // about, but neither delivered nor acknowledged.
    lower->inject(hex("01"));
    QVERIFY(!lower->packetAvailable());
    QCOMPARE(readyRead.count(), 0);
    QVERIFY(lower->written.isEmpty());
}

void TestTransport::resetLinkResetsLowerAndSequences()
{
    lower->inject(packet(1, 0, Poll));
    QSignalSpy reset(transport, &kivo::Transport::protocolReset);
    // resetLink resets the lower device once, emits protocolReset(true) and restarts numbering at
    // 0.
    transport->resetLink();
    QCOMPARE(lower->resetLinkCount, 1);
    QCOMPARE(reset.count(), 1);
    QCOMPARE(reset.first().at(0).toBool(), true);
    write(Poll);
    QCOMPARE(lower->written.last(), hex("0000 0600"));
}

KEYPAD_TEST_GUILESS_MAIN(TestTransport)
#include "tst_Transport.moc"
