/*
 * Implements the panel's end of a stop-and-wait packet link over the lower packet device. Messages
 * from the layer above wait in m_sendQueue. Only the head is on the wire, framed as
 * [m_txSeq][m_rxSeq][message], and the resend timer sends it again until acknowledge() removes it
 * or sendHead() drops it. receive() drains the lower device and sorts each packet into a restart,
 * a bare acknowledgement, a repeat, the next packet or a sequence break. deliver() hands payloads
 * up and then acknowledges them, either through a reply written during readyRead, the queue head
 * or a bare acknowledgement. resetState() clears the sequences, queue, restart copy and timer for
 * both local and remote resets.
 */
#include "tools/panelsim/PanelTransport.h"

#include "kivo/SilenceTimer.h"
#include "tools/panelsim/PanelsimLog.h"
#include "tools/panelsim/SimTiming.h"

namespace panelsim {

PanelTransport::PanelTransport(kivo::PacketDevice* lower, QObject* parent)
    : PacketQueueDevice(parent)
    , m_lower(lower)
    , m_resendTimer(new kivo::SilenceTimer(QStringLiteral("resendTimer"), timing::ResendMs, this))
{
    // Each expiry resends the head with the same sequence and counts it, so a packet goes out four
    // times and is dropped at the fifth expiry.
    connect(m_resendTimer, &kivo::SilenceTimer::timeout, this, &PanelTransport::sendHead);
    connect(m_lower, &PacketDevice::readyRead, this, &PanelTransport::receive);
}

void PanelTransport::setResendInterval(int ms)
{
    m_resendTimer->setInterval(ms);
}

int PanelTransport::resendInterval() const
{
    return m_resendTimer->interval();
}

qint64 PanelTransport::writePacket(const char* data, qint64 size)
{
    m_sendQueue.append(QByteArray(data, static_cast<int>(size)));
    // Only a write into an empty queue sends at once; later packets wait until the head is
    // acknowledged or given up.
    if (m_sendQueue.size() == 1)
        sendHead();
    return size;
}

void PanelTransport::resetLink()
{
    m_lower->resetLink();
    // A local reset leaves m_advance false, so the next packet goes out with sequence 0 and
    // announces the restart.
    resetState(true);
}

void PanelTransport::sendHead()
{
    // Resetting m_sendCount ends the loop after one drop, and m_advance gives the next packet a
    // fresh sequence.
    while (!m_sendQueue.isEmpty() && m_sendCount == MaxSends) {
        qCWarning(lcPanelsim, "transport gave up a packet after %d sends", MaxSends);
        m_sendQueue.removeFirst();
        m_sendCount = 0;
        m_advance = true;
        emit packetGivenUp();
    }
    if (m_sendQueue.isEmpty())
        return;

    // Only the first send of a packet advances the sequence. For example, 255 becomes 1, so 0
    // stays reserved for restarts.
    if (m_advance) {
        m_txSeq = nextSeq(m_txSeq);
        m_advance = false;
    }
    ++m_sendCount;
    QByteArray packet;
    packet.reserve(m_sendQueue.first().size() + 2);
    packet.append(static_cast<char>(m_txSeq));
    // The second byte acknowledges the keypad's last accepted packet, so every data packet also
    // acknowledges.
    packet.append(static_cast<char>(m_rxSeq));
    packet.append(m_sendQueue.first());
    m_lower->writePacket(packet.constData(), packet.size());
    m_resendTimer->start();
    // This tells deliver() that the layer above answered while handling readyRead.
    m_sent = true;
}

void PanelTransport::sendAck()
{
    // A bare acknowledgement repeats the current m_txSeq unchanged, because nextSeq is applied
    // only by sendHead().
    const char ack[2] = {static_cast<char>(m_txSeq), static_cast<char>(m_rxSeq)};
    m_lower->writePacket(ack, 2);
}

void PanelTransport::resetState(bool local)
{
    m_txSeq = 0;
    m_rxSeq = 0;
    // After our own reset the next packet says so with sequence 0; after the
    // keypad's, it continues with 1.
    m_advance = !local;
    m_sendCount = 0;
    m_sendQueue.clear();
    m_restartPacket.clear();
    m_resendTimer->stop();
    // The signal is emitted with the state already cleared, so anything a handler writes starts a
    // fresh queue.
    emit protocolReset(local);
}

bool PanelTransport::acknowledge(quint8 ack)
{
    // Only an acknowledgement of the packet in flight counts. After one is taken m_sendCount is 0,
    // so a duplicate returns false.
    if (ack != m_txSeq || m_sendCount == 0)
        return false;
    m_advance = true;
    m_resendTimer->stop();
    m_sendCount = 0;
    if (!m_sendQueue.isEmpty())
        m_sendQueue.removeFirst();
    emit packetAcknowledged();
    return true;
}

void PanelTransport::deliver(const QByteArray& message)
{
    m_received.append(message);
    // The flag is cleared first, so only writes made in reaction to this readyRead count as the
    // reply.
    m_sent = false;
    emit readyRead();
    // What the layer above sent in reaction carried the acknowledgement.
    if (m_sent)
        return;
    // A waiting head carries m_rxSeq, so it acknowledges the message as well.
    if (!m_sendQueue.isEmpty())
        sendHead();
    else
        sendAck();
}

void PanelTransport::receive()
{
    while (m_lower->packetAvailable()) {
        const qint64 n = m_lower->nextPacketSize();
        // The packet is read even when too short, so it is consumed from the lower device, and
        // qMax keeps a negative size from reaching the constructor.
        QByteArray packet(static_cast<int>(qMax<qint64>(n, 0)), Qt::Uninitialized);
        m_lower->readPacket(packet.data(), packet.size());
        if (n < 2) {
            qCWarning(lcPanelsim, "transport packet of %lld bytes dropped", n);
            continue;
        }

        const quint8 seq = static_cast<quint8>(packet.at(0));
        const quint8 ack = static_cast<quint8>(packet.at(1));

        // Only a data packet with sequence 0 is a restart. A two-byte packet with sequence 0 takes
        // the ordinary path.
        if (n > 2 && seq == 0) {
            // m_rxSeq still 0 means nothing newer has been accepted. An identical copy, down to
            // its acknowledgement byte, is a retransmission.
            if (m_rxSeq == 0 && packet == m_restartPacket) {
                // Our answer to its restart packet was lost, so the keypad
                // sends it again: the same packet, not a second restart.
                qCDebug(lcPanelsim, "the keypad repeated its restart packet");
                if (m_sendQueue.isEmpty())
                    sendAck();
                else
                    sendHead();
                continue;
            }
            // The keypad restarted: start over and take its packet as the
            // first one. Acknowledgements of our old packets mean nothing now.
            qCDebug(lcPanelsim, "the keypad reset the transport");
            // The reset is remote, so our next packet advances to sequence 1. The restart packet's
            // acknowledgement byte is never checked.
            resetState(false);
            m_restartPacket = packet;
            deliver(packet.mid(2));
            continue;
        }

        // Every packet other than a restart has its acknowledgement byte checked, whether it is
        // bare or carries data.
        const bool acknowledged = acknowledge(ack);
        if (n == 2) {
            // For example, with m_rxSeq 7 a bare packet with sequence 8 only announces a packet we
            // will still receive. When nothing was acknowledged, sendHead resends the head and
            // counts the send.
            if (seq == m_rxSeq || seq == nextSeq(m_rxSeq)) {
                // Sends the next packet, or resends the head at once when
                // the acknowledgement did not match it.
                if (!m_sendQueue.isEmpty())
                    sendHead();
            } else {
                qCWarning(lcPanelsim, "the keypad's sequence %u is lost (ours %u), resetting",
                          seq, m_rxSeq);
                // A local reset also discards every queued packet.
                resetState(true);
            }
        } else if (seq == m_rxSeq) {
            qCDebug(lcPanelsim, "the keypad repeated packet %u", seq);
            // When the repeat did not acknowledge our head, nothing is sent now and the resend
            // timer retries it later.
            if (m_sendQueue.isEmpty())
                sendAck();
            else if (acknowledged)
                sendHead();
        } else if (seq == nextSeq(m_rxSeq)) {
            m_rxSeq = seq;
            // After a newer packet is accepted, any later sequence-0 packet counts as a new
            // restart.
            m_restartPacket.clear();
            deliver(packet.mid(2));
        } else {
            qCWarning(lcPanelsim, "the keypad's sequence %u follows %u, resetting", seq, m_rxSeq);
            // For example, m_rxSeq 7 followed by a data packet with sequence 10.
            resetState(true);
        }
    }
}

} // namespace panelsim
