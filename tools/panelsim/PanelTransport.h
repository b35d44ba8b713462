#pragma once

#include "kivo/PacketQueueDevice.h"

#include <QByteArray>
#include <QList>

namespace kivo {
class SilenceTimer;
}

namespace panelsim {

// The panel's side of the acknowledged packet service. Same packets as the
// keypad's transport: [sequence][acknowledgement][message], a two-byte packet
// is a bare acknowledgement, sequence numbers run 1-255 and 0 announces a
// restart; one packet in flight, resent until acknowledged and given up after
// MaxSends sends (a resend due while this program was held waits its interval
// again, as the keypad's does). Where the panel differs:
// - a packet with sequence 0 (the keypad restarted) is always delivered, an
//   Open Session included, so the keypad's Open Session after its reset can
//   be answered; the same packet repeated is a retransmission;
// - a bare acknowledgement announcing the keypad's next packet (one we have
//   not received yet) does not reset: the keypad resends that packet;
// - a packet that acknowledges ours while another waits sends the next one
//   at once, and our answer to a packet carries the acknowledgement (a bare
//   acknowledgement only when nothing waits).
class PanelTransport : public kivo::PacketQueueDevice
{
    Q_OBJECT

public:
    static constexpr int MaxSends = 4;

    PanelTransport(kivo::PacketDevice* lower, QObject* parent);

    qint64 writePacket(const char* data, qint64 size) override;
    // Local reset: the next packet carries sequence 0.
    void resetLink() override;

    void setResendInterval(int ms);
    int resendInterval() const;
    int queuedPackets() const { return m_sendQueue.size(); }

    static quint8 nextSeq(quint8 seq) { return seq == 255 ? 1 : static_cast<quint8>(seq + 1); }

signals:
    // Every reset, before anything else happens; local is true when this
    // side reset.
    void protocolReset(bool local);
    // The head went unacknowledged MaxSends times and was dropped.
    void packetGivenUp();
    // The keypad acknowledged a packet of ours.
    void packetAcknowledged();

private slots:
    void sendHead();
    void receive();

private:
    void resetState(bool local);
    void sendAck();
    void deliver(const QByteArray& message);
    bool acknowledge(quint8 ack);

    kivo::PacketDevice* m_lower;
    QList<QByteArray> m_sendQueue;
    QByteArray m_restartPacket;   // the keypad's last accepted packet with sequence 0
    quint8 m_txSeq = 0;
    quint8 m_rxSeq = 0;
    kivo::SilenceTimer* m_resendTimer;
    int m_sendCount = 0;
    bool m_advance = false;
    bool m_sent = false;
};

} // namespace panelsim
