#pragma once

#include <QObject>

namespace kivo {

// Packet interface shared by the data link and the transport: whole packets
// in, whole packets out, oldest first.
class PacketDevice : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // Takes the oldest packet, copies at most maxSize bytes of it and returns
    // its full size; -1 when none is queued.
    virtual qint64 readPacket(char* data, qint64 maxSize) = 0;
    // Sends one packet; the size on success, -1 on failure.
    virtual qint64 writePacket(const char* data, qint64 size) = 0;
    virtual qint64 nextPacketSize() = 0;
    virtual bool packetAvailable() = 0;
    // Drops partial state.
    virtual void resetLink() = 0;

signals:
    void readyRead();
};

} // namespace kivo
