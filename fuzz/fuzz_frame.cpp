// The frame parser fed arbitrary line bytes. The input is the byte stream;
// it reaches the data link in reads of random sizes (chosen from a hash of
// the input), and the packets must be the same as those of a decoder fed one
// byte at a time. Every packet found must survive a round trip through the
// encoders.

#include "fuzz/FuzzEnvironment.h"
#include "kivo/DataLink.h"
#include "kivo/FrameCodec.h"
#include "kivo/FrameDecoder.h"
#include "tests/support/FakeByteDevice.h"

#include <QList>

using FuzzEnvironment::check;

namespace {

QList<QByteArray> decodeAtOnce(const QByteArray& line)
{
    kivo::FrameDecoder decoder;
    QList<QByteArray> packets;
    for (const char byte : line) {
        if (decoder.push(byte))
            packets.append(decoder.takePacket());
        check(decoder.bufferSize() <= kivo::FrameDecoder::MaxBufferSize, "frame buffer over its bound");
    }
    return packets;
}

void checkRoundTrip(const QByteArray& packet)
{
    check(packet.size() <= kivo::FrameCodec::MaxPacketSize, "packet larger than a frame can carry");
    const QByteArray frame = kivo::FrameCodec::escapeFrame(kivo::FrameCodec::frameBody(packet));
    check(kivo::FrameCodec::frame(packet.constData(), packet.size()) == frame,
          "one-pass encoder differs from body and escaping");
    check(frame.count(kivo::FrameCodec::StartFlag) == 1 && frame.count(kivo::FrameCodec::EndFlag) == 1,
          "flag byte inside an encoded frame");
    const QList<QByteArray> again = decodeAtOnce(frame);
    check(again.size() == 1 && again.first() == packet, "encoded packet does not decode to itself");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray line(reinterpret_cast<const char*>(data), static_cast<int>(size));
    FuzzEnvironment::Rng rng = FuzzEnvironment::Rng::fromBytes(data, size);

    FakeByteDevice device;   // the serial line
    kivo::DataLink link(&device, nullptr);
    QList<QByteArray> packets;
    QObject::connect(&link, &kivo::PacketDevice::readyRead, [&] {
        while (link.packetAvailable()) {
            const qint64 n = link.nextPacketSize();
            QByteArray packet(static_cast<int>(n), Qt::Uninitialized);
            check(link.readPacket(packet.data(), n) == n, "readPacket size differs from nextPacketSize");
            packets.append(packet);
        }
    });

    int pos = 0;
    while (pos < line.size()) {
        // Mostly short reads, as a serial port delivers them, now and then
        // a long one.
        const int n = 1 + (rng.below(8) == 0 ? rng.below(512) : rng.below(16));
        device.feed(line.mid(pos, n));
        pos += n;
    }

    check(packets == decodeAtOnce(line), "packets depend on how the bytes were split into reads");
    for (const QByteArray& packet : packets)
        checkRoundTrip(packet);
    return 0;
}
