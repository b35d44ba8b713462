#pragma once

#include "kivo/PacketQueueDevice.h"

#include <QByteArray>
#include <QList>

namespace kivo {

class SilenceTimer;

// Ordered, acknowledged packet service on the data link. Each packet starts
// with the sender's sequence number (1-255 in turn, 0 after a reset) and the
// last sequence number accepted from the peer; a packet of just those two
// bytes is a bare acknowledgement. One packet is in flight at a time, resent
// every ResendMs and given up after four sends (an empty packet is then
// delivered upward). A resend due while this program was held waits its
// interval again: the acknowledgement may be waiting unread. Loss of sync resets both counters and emits
// protocolReset().
class Transport : public PacketQueueDevice
{
    Q_OBJECT

public:
    static constexpr int MaxSends = 4;

    Transport(PacketDevice* lower, QObject* parent);

    // Queues the message; the first of an empty queue goes out at once.
    qint64 writePacket(const char* data, qint64 size) override;
    // Resets the lower device and then this side (a local reset).
    void resetLink() override;

    void setResendInterval(int ms);
    int resendInterval() const;
    // The packet in flight will be sent again unless acknowledged first.
    bool resendPending() const;

    static quint8 nextSeq(quint8 seq) { return seq == 255 ? 1 : static_cast<quint8>(seq + 1); }

signals:
    // Emitted by every reset before anything else happens; local is true
    // when this side decided to reset.
    void protocolReset(bool local);

private slots:
    bool sendMessage();
    void recvMessage();

private:
    void resetState(bool local);
    void sendAck();
    void deliver();
    void acknowledge(quint8 ack);
    void receiveData(const QByteArray& packet, quint8 seq);
    void receiveReset(const QByteArray& packet, quint8 ack);

    PacketDevice* m_lower;
    QList<QByteArray> m_sendQueue;
    quint8 m_txSeq = 0;
    quint8 m_rxSeq = 0;
    SilenceTimer* m_resendTimer;
    int m_sendCount = 0;
    bool m_advance = false;
    bool m_sent = false;
    // After a local reset, until the peer acknowledges our sequence number 0
    // or resets itself: packets it sent before it learned of our reset (their
    // acknowledgement is not 0) are dropped. Taking them as out of sync would
    // reset again, and again for each of them still on the line, failing
    // what was queued since; taking one that happens to carry the next
    // number would deliver a message of the old exchange.
    bool m_awaitingPeer = false;
    // The last packet with sequence number 0 taken from the peer, kept until
    // a later one is accepted: the same packet again is its retransmission
    // (our acknowledgement was lost), not another reset.
    QByteArray m_peerResetPacket;
};

} // namespace kivo
