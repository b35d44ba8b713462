// The factory tool's test-station endpoint over arbitrary reads of its line:
// the frame buffer that joins reads into frames, the quiet time that hands
// a held partial frame on, the frame checks and every request handler with
// the replies it builds. The line is /dev/null below a private KEYPAD_ROOT,
// so replies are written whole and go nowhere.
//
// The input: a flags byte (bit 0 set: validation off, as "-n"), then steps:
// a byte n below F0 is one read of the next n + 1 bytes (fewer at the end of
// the input); F0 and above, the line goes quiet.
//
// Invariants: once the line has gone quiet no partial frame is held; every
// number a request hands to the tool's actions is what its two hexadecimal
// digits can say.

#include "anvil/TestProto.h"
#include "fuzz/FuzzEnvironment.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <memory>

using FuzzEnvironment::check;

namespace {

constexpr quint8 QuietStep = 0xF0;

bool byteValue(uint value)
{
    return value <= 0xFF;
}

// One endpoint per validation setting for the whole run: each starts an
// SD-card monitor thread. Every input ends with a quiet line, so nothing
// carries over to the next.
TestProto& endpoint(bool validate)
{
    static QTemporaryDir root;
    static std::unique_ptr<TestProto> endpoints[2];
    std::unique_ptr<TestProto>& proto = endpoints[validate ? 1 : 0];
    if (!proto) {
        QDir().mkpath(root.filePath(QStringLiteral("dev")));
        QFile::link(QStringLiteral("/dev/null"), root.filePath(QStringLiteral("dev/ttySP0")));
        qputenv("KEYPAD_ROOT", QFile::encodeName(root.path()));
        proto.reset(new TestProto(validate ? QStringList{QStringLiteral("anvil")}
                                           : QStringList{QStringLiteral("anvil"), QStringLiteral("-n")}));
        TestProto* p = proto.get();
        QObject::connect(p, &TestProto::setBacklight, [](uint v) { check(byteValue(v), "backlight level"); });
        QObject::connect(p, &TestProto::setBiasPower, [](uint v) { check(v <= 1, "bias power level"); });
        QObject::connect(p, &TestProto::setLeds, [](uint v) { check(byteValue(v), "LED mask"); });
        QObject::connect(p, &TestProto::setBuzzer, [](uint v) { check(byteValue(v), "buzzer level"); });
        QObject::connect(p, &TestProto::setHomeLed, [](uint v) { check(byteValue(v), "home LED level"); });
        QObject::connect(p, &TestProto::readSdCard, [](int timeout, int port) {
            check(byteValue(uint(timeout)) && byteValue(uint(port)), "SD card test arguments");
        });
    }
    return *proto;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzEnvironment::Input in(data, size);
    TestProto& proto = endpoint(!(in.byte() & 1));
    while (!in.atEnd()) {
        const quint8 step = in.byte();
        if (step >= QuietStep) {
            proto.lineQuiet();
            check(!proto.holdsPartialFrame(), "a partial frame is held after the line went quiet");
            continue;
        }
        proto.receive(in.bytes(size_t(step) + 1));
    }
    proto.lineQuiet();
    check(!proto.holdsPartialFrame(), "a partial frame is held after the line went quiet");
    FuzzEnvironment::processEvents();
    return 0;
}
