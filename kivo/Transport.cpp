#include "kivo/Transport.h"

#include "kivo/KivoLog.h"
#include "kivo/KivoTiming.h"
#include "kivo/SilenceTimer.h"

namespace kivo {

namespace {

constexpr quint16 OpenSession = 0x060A;

} // namespace

Transport::Transport(PacketDevice* lower, QObject* parent)
    : PacketQueueDevice(parent)
    , m_lower(lower)
    , m_resendTimer(new SilenceTimer(QStringLiteral("resendTimer"), timing::ResendMs, this))
{
    connect(m_resendTimer, &SilenceTimer::timeout, this, &Transport::sendMessage);
    connect(m_lower, &PacketDevice::readyRead, this, &Transport::recvMessage);
}

void Transport::setResendInterval(int ms)
{
    m_resendTimer->setInterval(ms);
}

bool Transport::resendPending() const
{
    return m_resendTimer->isActive();
}

int Transport::resendInterval() const
{
    return m_resendTimer->interval();
}

qint64 Transport::writePacket(const char* data, qint64 size)
{
    m_sendQueue.append(QByteArray(data, static_cast<int>(size)));
    if (m_sendQueue.size() == 1 && !sendMessage())
        return -1;
    return size;
}

void Transport::resetLink()
{
    m_lower->resetLink();
    resetState(true);
}

bool Transport::sendMessage()
{
    if (m_sendQueue.isEmpty())
        return false;

    if (m_sendCount++ == MaxSends) {
        qCWarning(lcKivo, "Kivo Transport: Discarding unACK'd packet");
        m_sendCount = 0;
        m_sendQueue.removeFirst();
        m_advance = true;
        m_received.append(QByteArray());
        deliver();
        return false;
    }

    if (m_advance) {
        m_txSeq = nextSeq(m_txSeq);
        m_advance = false;
    }

    QByteArray packet;
    packet.reserve(m_sendQueue.first().size() + 2);
    packet.append(static_cast<char>(m_txSeq));
    packet.append(static_cast<char>(m_rxSeq));
    packet.append(m_sendQueue.first());
    if (m_lower->writePacket(packet.constData(), packet.size()) == packet.size()) {
        m_resendTimer->start();
        m_sent = true;
        return true;
    }

    qCWarning(lcKivo, "Kivo Transport: message could not be sent, resetting");
    resetState(true);
    return false;
}

void Transport::deliver()
{
    m_sent = false;
    emit readyRead();
    // A packet sent while the layer above handled the delivery carried the
    // acknowledgement already.
    if (m_sent)
        return;
    if (!m_sendQueue.isEmpty() && m_advance)
        sendMessage();
    else
        sendAck();
}

void Transport::sendAck()
{
    const char ack[2] = {static_cast<char>(m_txSeq), static_cast<char>(m_rxSeq)};
    if (m_lower->writePacket(ack, 2) != 2)
        qCWarning(lcKivo, "Kivo Transport: failed to send ACK");
}

void Transport::resetState(bool local)
{
    m_txSeq = 0;
    m_rxSeq = 0;
    m_advance = !local;
    m_awaitingPeer = local;
    m_sendCount = 0;
    m_sendQueue.clear();
    m_peerResetPacket.clear();
    qCDebug(lcKivo, "Kivo Transport: reset");
    emit protocolReset(local);
}

void Transport::recvMessage()
{
    while (m_lower->packetAvailable()) {
        const qint64 n = m_lower->nextPacketSize();
        if (n < 2) {
            qCWarning(lcKivo, "Invalid size %lld for a transport message", n);
            char discard[2];
            m_lower->readPacket(discard, 0);
            continue;
        }
        QByteArray packet(static_cast<int>(n), Qt::Uninitialized);
        if (m_lower->readPacket(packet.data(), n) < n) {
            qCWarning(lcKivo, "Kivo Transport: failed to read message");
            continue;
        }

        const quint8 seq = static_cast<quint8>(packet.at(0));
        const quint8 ack = static_cast<quint8>(packet.at(1));
        acknowledge(ack);

        if (n == 2) {
            if (seq == m_rxSeq) {
                // Sends the next message, or resends the head at once when
                // the acknowledgement did not match it.
                if (!m_sendQueue.isEmpty())
                    sendMessage();
            } else if (m_awaitingPeer) {
                qCDebug(lcKivo, "Kivo Transport: dropped a packet sent before the reset");
            } else {
                qCWarning(lcKivo, "Lost remote data, resetting");
                resetState(true);
            }
        } else if (seq != 0) {
            receiveData(packet, seq);
        } else {
            receiveReset(packet, ack);
        }
    }
}

void Transport::acknowledge(quint8 ack)
{
    if (ack != m_txSeq)
        return;
    m_awaitingPeer = false;
    m_advance = true;
    m_resendTimer->stop();
    // Only a head that went out under txSeq can be acknowledged by it: a head
    // that has not been sent yet would otherwise be lost when the peer
    // repeats an old acknowledgement.
    if (!m_sendQueue.isEmpty() && m_sendCount > 0) {
        m_sendCount = 0;
        m_sendQueue.removeFirst();
    }
}

void Transport::receiveData(const QByteArray& packet, quint8 seq)
{
    if (m_awaitingPeer) {
        // The bare ACK tells a peer that has not heard of the reset yet that
        // our numbers start again (it resets on the mismatch); while our own
        // first packet is on its way, that packet tells it.
        qCDebug(lcKivo, "Kivo Transport: dropped a packet sent before the reset");
        if (m_sendQueue.isEmpty())
            sendAck();
    } else if (seq == m_rxSeq) {
        qCDebug(lcKivo, "Kivo Transport: detected a retransmit");
        if (m_sendQueue.isEmpty())
            sendAck();
    } else if (seq == nextSeq(m_rxSeq)) {
        m_rxSeq = seq;
        m_peerResetPacket.clear();
        m_received.append(packet.mid(2));
        deliver();
    } else {
        qCWarning(lcKivo, "Kivo Transport: remote sequence out of sync, resetting");
        resetState(true);
    }
}

void Transport::receiveReset(const QByteArray& packet, quint8 ack)
{
    if (m_rxSeq == 0 && !m_peerResetPacket.isEmpty() && packet == m_peerResetPacket) {
        // Resetting again would flush what was queued since and hand the
        // same message up twice.
        qCDebug(lcKivo, "Kivo Transport: detected a retransmit");
        if (m_sendQueue.isEmpty())
            sendAck();
        return;
    }

    qCDebug(lcKivo, "Remote side reset protocol");
    resetState(false);
    m_peerResetPacket = packet;

    if (packet.size() >= 4 && ack == 0) {
        const quint16 command = static_cast<quint16>((static_cast<quint8>(packet.at(2)) << 8)
                                                     | static_cast<quint8>(packet.at(3)));
        if (command == OpenSession) {
            // The peer restarts and opens a session in one go: acknowledge
            // it here; the session layer is told through protocolReset().
            if (m_sendQueue.isEmpty())
                sendAck();
            qCDebug(lcKivo, "-------ST sent %04X, with zero seq number for local and remote=== request to initiate session",
                    command);
            return;
        }
    }
    m_received.append(packet.mid(2));
    deliver();
}

} // namespace kivo
