/*
 * Records packets written by the layer above and queues injected ones, with switches to refuse
 * writes or simulate link resets.
 */
#include "tests/support/FakePacketDevice.h"

#include "tests/support/PanelMessage.h"

void FakePacketDevice::inject(const QByteArray& packet)
{
    m_received.append(packet);
    emit readyRead();
}

quint8 FakePacketDevice::lastSequence(int prefixSize) const
{
    return PanelMessage::sequenceOf(lastWritten(), prefixSize);
}

qint64 FakePacketDevice::writePacket(const char* data, qint64 size)
{
    ++writeAttempts;
    // A refusal still counts in writeAttempts but leaves written unchanged.
    if (refuseWrites) {
        if (resetOnRefusal)
            emit protocolReset(true);
        return -1;
    }
    written.append(QByteArray(data, static_cast<int>(size)));
    return size;
}

void FakePacketDevice::resetLink()
{
    ++resetLinkCount;
    emit protocolReset(true);
}
