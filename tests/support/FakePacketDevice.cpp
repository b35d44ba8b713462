#include "tests/support/FakePacketDevice.h"

#include "tests/support/PanelMessage.h"

#include <cstring>

void FakePacketDevice::inject(const QByteArray& packet)
{
    m_incoming.append(packet);
    emit readyRead();
}

quint8 FakePacketDevice::lastSequence(int prefixSize) const
{
    return PanelMessage::sequenceOf(lastWritten(), prefixSize);
}

qint64 FakePacketDevice::readPacket(char* data, qint64 maxSize)
{
    if (m_incoming.isEmpty())
        return -1;
    const QByteArray packet = m_incoming.takeFirst();
    const qint64 n = qBound<qint64>(0, maxSize, packet.size());
    if (n > 0)
        std::memcpy(data, packet.constData(), static_cast<size_t>(n));
    return packet.size();
}

qint64 FakePacketDevice::writePacket(const char* data, qint64 size)
{
    if (refuseWrites) {
        if (resetOnRefusal)
            emit protocolReset(true);
        return -1;
    }
    written.append(QByteArray(data, static_cast<int>(size)));
    return size;
}

qint64 FakePacketDevice::nextPacketSize()
{
    return m_incoming.isEmpty() ? -1 : m_incoming.first().size();
}

bool FakePacketDevice::packetAvailable()
{
    return !m_incoming.isEmpty();
}

void FakePacketDevice::resetLink()
{
    ++resetLinkCount;
    emit protocolReset(true);
}
