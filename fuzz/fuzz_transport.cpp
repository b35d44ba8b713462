// The transport receiving arbitrary packets from the peer, interleaved with
// messages from the layer above, expiries of its retransmission timer, link
// resets and a lower device that refuses writes. The input is a list of
// operations, each an opcode byte and its operands.

#include "fuzz/FuzzEnvironment.h"
#include "kivo/Transport.h"
#include "tests/support/FakePacketDevice.h"

#include <QList>
#include <QTimer>

using FuzzEnvironment::check;

namespace {

enum Op : quint8 {
    PeerPacket,       // length byte, bytes
    PeerAck,          // seq, ack: a bare acknowledgement
    PeerData,         // seq, ack, length byte, bytes
    Write,            // length byte, bytes: the layer above sends
    ResendTimer,      // the retransmission timer expires (when running)
    ResetLink,
    ToggleRefusal,
    OpCount
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzEnvironment::Input in(data, size);
    FakePacketDevice lower;   // the data link below the transport
    kivo::Transport transport(&lower, nullptr);
    QTimer* resendTimer = transport.findChild<QTimer*>();
    check(resendTimer, "no retransmission timer");
    // Only this harness fires the timer.
    transport.setResendInterval(1 << 30);

    int delivered = 0;
    QObject::connect(&transport, &kivo::PacketDevice::readyRead, [&] {
        while (transport.packetAvailable()) {
            const qint64 n = transport.nextPacketSize();
            QByteArray packet(static_cast<int>(n), Qt::Uninitialized);
            check(transport.readPacket(packet.data(), n) == n, "readPacket size differs from nextPacketSize");
            ++delivered;
            // Now and then the layer above answers at once, as a command set
            // does, so the answer carries the acknowledgement.
            if (!packet.isEmpty() && (packet.at(0) & 1))
                transport.writePacket(packet.constData(), packet.size());
        }
    });

    int ops = 0;
    while (!in.atEnd() && ops++ < 4096) {
        switch (in.byte() % OpCount) {
        case PeerPacket:
            lower.inject(in.bytes(in.byte()));
            break;
        case PeerAck:
            lower.inject(in.bytes(2).leftJustified(2, '\0'));
            break;
        case PeerData: {
            QByteArray packet = in.bytes(2).leftJustified(2, '\0');
            packet.append(in.bytes(1 + in.byte()));
            lower.inject(packet);
            break;
        }
        case Write: {
            const QByteArray message = in.bytes(1 + in.byte());
            transport.writePacket(message.constData(), message.size());
            break;
        }
        case ResendTimer:
            if (resendTimer->isActive()) {
                resendTimer->stop();
                check(QMetaObject::invokeMethod(&transport, "sendMessage"), "no sendMessage() slot");
            }
            break;
        case ResetLink:
            transport.resetLink();
            break;
        case ToggleRefusal:
            lower.refuseWrites = !lower.refuseWrites;
            break;
        }
        for (const QByteArray& packet : lower.written)
            check(packet.size() >= 2, "transport wrote a packet without its two header bytes");
        lower.written.clear();
        check(!lower.packetAvailable(), "transport left a packet unread on the link");
        check(!transport.packetAvailable(), "a delivered packet was not announced");
    }
    return 0;
}
