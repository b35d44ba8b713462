#include "tests/support/FakePacketDevice.h"
#include "tests/support/Hex.h"
#include "tests/support/TestRegistry.h"
#include "tools/panelsim/PanelTransport.h"

#include <QSignalSpy>
#include <QtTest>

using panelsim::PanelTransport;

namespace {

// The layer above: records what arrives and, when told, answers each
// message at once as the panel's application layer does.
class Above : public QObject
{
public:
    Above(PanelTransport* transport, bool answer)
        : m_transport(transport)
    {
        connect(transport, &PanelTransport::readyRead, this, [this, answer] {
            while (m_transport->packetAvailable()) {
                QByteArray message(static_cast<int>(m_transport->nextPacketSize()), '\0');
                m_transport->readPacket(message.data(), message.size());
                received.append(message);
                if (answer)
                    m_transport->writePacket("\x05\x02\x07\x00", 4);
            }
        });
    }

    QList<QByteArray> received;

private:
    PanelTransport* m_transport;
};

} // namespace

// The panel's transport under test over a fake data link.
class TestPanelTransport : public QObject
{
    Q_OBJECT

private slots:
    void firstPacketCarriesSequenceZero();
    void keypadRestartPacketWithOpenSessionIsDelivered();
    void repeatedRestartPacketIsNotDeliveredAgain();
    void repeatedPacketIsNotDeliveredTwice();
    void answerCarriesTheAcknowledgement();
    void acknowledgementSendsTheNextPacketAtOnce();
    void resendsFourTimesThenGivesUp();
    void resendDueWhileHeldWaitsForTheUnreadAck();
    void bareAckAnnouncingAMissedPacketDoesNotReset();
    void packetOutOfOrderResetsAndNextPacketSaysSo();
};

void TestPanelTransport::firstPacketCarriesSequenceZero()
{
    FakePacketDevice link;
    PanelTransport transport(&link, nullptr);
    transport.writePacket("\x06\x00", 2);
    QCOMPARE(link.written, QList<QByteArray>{hex("00 00 0600")});
}

void TestPanelTransport::keypadRestartPacketWithOpenSessionIsDelivered()
{
    FakePacketDevice link;
    PanelTransport transport(&link, nullptr);
    Above above(&transport, true);
    QSignalSpy resets(&transport, &PanelTransport::protocolReset);

    // The keypad's transport swallows this packet when the panel sends it;
    // the panel must deliver it to answer the keypad's Open Session.
    link.inject(hex("00 00 060A 07 81 0000 0200 0208 FFFF FFFF 0001 00"));
    QCOMPARE(resets.count(), 1);
    QCOMPARE(resets.first().first().toBool(), false);
    QCOMPARE(above.received, QList<QByteArray>{hex("060A 07 81 0000 0200 0208 FFFF FFFF 0001 00")});
    // The answer goes out as packet 1, acknowledging packet 0.
    QCOMPARE(link.written, QList<QByteArray>{hex("01 00 0502 0700")});
}

void TestPanelTransport::repeatedRestartPacketIsNotDeliveredAgain()
{
    FakePacketDevice link;
    PanelTransport transport(&link, nullptr);
    transport.setResendInterval(60000);
    Above above(&transport, true);
    const QByteArray restart = hex("00 00 060A 07 81 0000 0200 0208 FFFF FFFF 0001 00");
    link.inject(restart);
    link.written.clear();

    // Our answer was lost: the keypad sends its packet again.
    link.inject(restart);
    QCOMPARE(above.received.size(), 1);
    QCOMPARE(link.written, QList<QByteArray>{hex("01 00 0502 0700")});
}

void TestPanelTransport::repeatedPacketIsNotDeliveredTwice()
{
    FakePacketDevice link;
    PanelTransport transport(&link, nullptr);
    Above above(&transport, false);
    link.inject(hex("00 00 0600"));
    link.inject(hex("01 00 0600"));
    link.written.clear();
    link.inject(hex("01 00 0600"));
    QCOMPARE(above.received.size(), 2);
    QCOMPARE(link.written, QList<QByteArray>{hex("00 01")});   // bare acknowledgement, nothing waits
}

void TestPanelTransport::answerCarriesTheAcknowledgement()
{
    FakePacketDevice link;
    PanelTransport transport(&link, nullptr);
    Above above(&transport, true);
    link.inject(hex("00 00 0800 03 0811 0101 0110"));
    link.inject(hex("01 01 0800 04 0811 0101 0110"));
    // No bare acknowledgement: each answer acknowledges its request.
    QCOMPARE(link.written, (QList<QByteArray>{hex("01 00 0502 0700"), hex("02 01 0502 0700")}));
}

void TestPanelTransport::acknowledgementSendsTheNextPacketAtOnce()
{
    FakePacketDevice link;
    PanelTransport transport(&link, nullptr);
    transport.setResendInterval(60000);
    transport.writePacket("\x06\x13\x01\x10", 4);
    transport.writePacket("\x02\x36\x04", 3);
    QCOMPARE(link.written.size(), 1);
    QCOMPARE(transport.queuedPackets(), 2);
    link.inject(hex("00 00"));   // bare acknowledgement of our packet 0
    QCOMPARE(link.written, (QList<QByteArray>{hex("00 00 0613 0110"), hex("01 00 0236 04")}));
    QCOMPARE(transport.queuedPackets(), 1);
}

void TestPanelTransport::resendsFourTimesThenGivesUp()
{
    FakePacketDevice link;
    PanelTransport transport(&link, nullptr);
    transport.setResendInterval(10);
    QSignalSpy givenUp(&transport, &PanelTransport::packetGivenUp);
    transport.writePacket("\x06\x00", 2);
    transport.writePacket("\x06\x00", 2);
    // The second packet may give up as well before the check runs.
    QTRY_VERIFY(givenUp.count() >= 1);
    const QByteArray once = hex("00 00 0600");
    QCOMPARE(link.written.mid(0, 4), (QList<QByteArray>{once, once, once, once}));
    // The next packet follows with the next sequence number.
    QTRY_VERIFY(link.written.size() >= 5);
    QCOMPARE(link.written.at(4), hex("01 00 0600"));
}

// Held past the interval again and again, the simulator neither resends nor
// gives up: the keypad's acknowledgement may wait unread.
void TestPanelTransport::resendDueWhileHeldWaitsForTheUnreadAck()
{
    FakePacketDevice link;
    PanelTransport transport(&link, nullptr);
    transport.setResendInterval(100);
    QSignalSpy givenUp(&transport, &PanelTransport::packetGivenUp);
    transport.writePacket("\x06\x00", 2);
    for (int hold = 0; hold < 2 * PanelTransport::MaxSends; ++hold) {
        QThread::msleep(300);
        QTest::qWait(20);
    }
    QCOMPARE(link.written, QList<QByteArray>{hex("00 00 0600")});
    QCOMPARE(givenUp.count(), 0);
    QSignalSpy acknowledged(&transport, &PanelTransport::packetAcknowledged);
    link.inject(hex("00 00"));
    QCOMPARE(acknowledged.count(), 1);
}

void TestPanelTransport::bareAckAnnouncingAMissedPacketDoesNotReset()
{
    FakePacketDevice link;
    PanelTransport transport(&link, nullptr);
    transport.setResendInterval(60000);
    Above above(&transport, false);
    QSignalSpy resets(&transport, &PanelTransport::protocolReset);
    link.inject(hex("00 00 0600"));
    transport.writePacket("\x06\x00", 2);
    link.written.clear();
    // The keypad sent packet 1, which got lost, and acknowledges ours.
    link.inject(hex("01 01"));
    QCOMPARE(resets.count(), 1);   // only the restart of the first packet
    link.inject(hex("01 01 0600"));
    QCOMPARE(above.received.size(), 2);
}

void TestPanelTransport::packetOutOfOrderResetsAndNextPacketSaysSo()
{
    FakePacketDevice link;
    PanelTransport transport(&link, nullptr);
    Above above(&transport, false);
    QSignalSpy resets(&transport, &PanelTransport::protocolReset);
    link.inject(hex("00 00 0600"));
    link.inject(hex("05 00 0600"));
    QCOMPARE(resets.count(), 2);
    QCOMPARE(resets.last().first().toBool(), true);
    QCOMPARE(above.received.size(), 1);
    link.written.clear();
    transport.writePacket("\x06\x00", 2);
    QCOMPARE(link.written, QList<QByteArray>{hex("00 00 0600")});
}

KEYPAD_TEST_GUILESS_MAIN(TestPanelTransport)
#include "tst_PanelTransport.moc"
