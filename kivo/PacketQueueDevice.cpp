/*
 * Implements the read side of the packet queue. Each read removes the oldest packet and copies as
 * much as fits. The size and availability queries look at the queue head without removing
 * anything.
 */
#include "kivo/PacketQueueDevice.h"

#include <cstring>

namespace kivo {

qint64 PacketQueueDevice::readPacket(char* data, qint64 maxSize)
{
    if (m_received.isEmpty())
        return -1;
    const QByteArray packet = m_received.takeFirst();
    const qint64 n = qBound<qint64>(0, maxSize, packet.size());
    if (n > 0)
        std::memcpy(data, packet.constData(), static_cast<size_t>(n));
    return packet.size();
}

qint64 PacketQueueDevice::nextPacketSize()
{
    return m_received.isEmpty() ? -1 : m_received.first().size();
}

bool PacketQueueDevice::packetAvailable()
{
    return !m_received.isEmpty();
}

} // namespace kivo
