// Cost of the frame format: frames random packets of realistic sizes
// (encode, escaping, CRC) and parses the wire bytes again, checking that
// every packet comes back. Measure instructions per wire byte with
//   valgrind --tool=callgrind --toggle-collect='*encodeAndParse*' kivo_bench --bytes 1000000
// Usage: kivo_bench [--bytes N] [--seed S]

#include "kivo/FrameCodec.h"
#include "kivo/FrameDecoder.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QVector>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

struct Totals
{
    qint64 frames = 0;
    qint64 payloadBytes = 0;
    qint64 wireBytes = 0;
    qint64 mismatches = 0;
};

// Mostly short messages (acknowledgements, commands, status), some longer
// ones (labels, configuration blocks), a few of several hundred bytes.
int packetSize(quint32 r)
{
    const quint32 kind = r % 100;
    if (kind < 60)
        return 2 + static_cast<int>((r >> 8) % 23);
    if (kind < 95)
        return 25 + static_cast<int>((r >> 8) % 104);
    return 129 + static_cast<int>((r >> 8) % 512);
}

QVector<QByteArray> makePackets(qint64 bytes, quint32 seed)
{
    quint32 state = seed ? seed : 1;
    auto next = [&state] {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    };
    QVector<QByteArray> packets;
    qint64 total = 0;
    while (total < bytes) {
        QByteArray packet(packetSize(next()), Qt::Uninitialized);
        for (char& byte : packet)
            byte = static_cast<char>(next() >> 24);
        total += packet.size();
        packets.append(packet);
    }
    return packets;
}

// The measured work: every packet framed and the wire bytes parsed back.
Q_NEVER_INLINE Totals encodeAndParse(const QVector<QByteArray>& packets)
{
    Totals totals;
    kivo::FrameDecoder decoder;
    for (const QByteArray& packet : packets) {
        const QByteArray wire = kivo::FrameCodec::frame(packet.constData(), packet.size());
        // As the data link reads: the decoder takes what it can of a read
        // and stops after each completed frame.
        bool found = false;
        const char* data = wire.constData();
        int left = wire.size();
        while (left > 0) {
            bool completed = false;
            const int used = decoder.push(data, left, completed);
            data += used;
            left -= used;
            if (completed)
                found = decoder.takePacket() == packet;
        }
        ++totals.frames;
        totals.payloadBytes += packet.size();
        totals.wireBytes += wire.size();
        if (!found)
            ++totals.mismatches;
    }
    return totals;
}

[[noreturn]] void usage()
{
    std::fprintf(stderr, "usage: kivo_bench [--bytes N] [--seed S]\n");
    std::exit(2);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Traces are formatted only when enabled; the keypad runs with them off.
    QLoggingCategory::setFilterRules("kivo.debug=false");

    qint64 bytes = 1000000;
    quint32 seed = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--bytes") == 0 && i + 1 < argc)
            bytes = std::strtoll(argv[++i], nullptr, 10);
        else if (std::strcmp(argv[i], "--seed") == 0 && i + 1 < argc)
            seed = static_cast<quint32>(std::strtoul(argv[++i], nullptr, 10));
        else
            usage();
    }
    if (bytes <= 0)
        usage();

    const QVector<QByteArray> packets = makePackets(bytes, seed);
    QElapsedTimer timer;
    timer.start();
    const Totals totals = encodeAndParse(packets);
    const qint64 ns = qMax<qint64>(timer.nsecsElapsed(), 1);

    std::printf("frames %lld, payload bytes %lld, wire bytes %lld, %.1f MB/s of wire bytes\n",
                totals.frames, totals.payloadBytes, totals.wireBytes, totals.wireBytes * 1e3 / ns);
    if (totals.mismatches) {
        std::fprintf(stderr, "%lld packets did not come back\n", totals.mismatches);
        return 1;
    }
    return 0;
}
