#pragma once

#include "kivo/PacketDevice.h"

#include <QByteArray>
#include <QList>

namespace kivo {

// A PacketDevice whose received packets wait in a first-in first-out queue:
// subclasses append to m_received and emit readyRead(); reading takes the
// oldest packet whole.
class PacketQueueDevice : public PacketDevice
{
    Q_OBJECT

public:
    using PacketDevice::PacketDevice;

    // Copies at most maxSize bytes of the oldest packet and drops it; returns
    // its full size, -1 when none is queued.
    qint64 readPacket(char* data, qint64 maxSize) override;
    qint64 nextPacketSize() override;
    bool packetAvailable() override;

protected:
    QList<QByteArray> m_received;
};

} // namespace kivo
