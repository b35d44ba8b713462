#pragma once

#include "kivo/PacketQueueDevice.h"

#include <QByteArray>
#include <QList>

// A packet device below the layer under test, standing in for the transport
// under kivo::Application (Application(PacketDevice*, parent)) or for the
// data link under kivo::Transport.
//
// - written: every packet the layer above wrote, oldest first;
//   writeAttempts counts every writePacket() call, refused ones too.
// - inject(packet): what the panel sends; queued and readyRead() emitted at
//   once (an empty packet is the transport's "gave a packet up").
// - refuseWrites: writePacket() returns -1 and records nothing; with
//   resetOnRefusal it first emits protocolReset(true) as a transport does.
// - protocolReset(bool): same signature as the transport's signal, so
//   Application connects its flush and the connection set to it; emit it
//   with emitProtocolReset(). resetLink() counts and emits protocolReset(true)
//   like a transport's local reset.
class FakePacketDevice : public kivo::PacketQueueDevice
{
    Q_OBJECT

public:
    using kivo::PacketQueueDevice::PacketQueueDevice;

    void inject(const QByteArray& packet);
    void emitProtocolReset(bool local) { emit protocolReset(local); }

    QByteArray lastWritten() const { return written.isEmpty() ? QByteArray() : written.last(); }
    // Sequence byte of the last written request (after prefixSize bytes of
    // prefix and the command word).
    quint8 lastSequence(int prefixSize = 0) const;

    qint64 writePacket(const char* data, qint64 size) override;
    void resetLink() override;

    QList<QByteArray> written;
    int writeAttempts = 0;
    bool refuseWrites = false;
    bool resetOnRefusal = false;
    int resetLinkCount = 0;

signals:
    void protocolReset(bool local);
};
