/*
 * Carries framed packets between the simulated panel and a keypad over UDP through a PeerSocket,
 * exposing them as a packet queue device. Incoming datagrams pass the start-up silence and outage
 * checks, then the optional fault injector, and their bytes are fed one at a time to a frame
 * decoder whose completed packets are queued with readyRead. Outgoing packets are framed; during
 * an outage they are dropped and counted, otherwise they pass through the to-keypad injector and
 * are sent. Until setFaults is called both injectors are null and frames pass unchanged.
 */
#include "tools/panelsim/PanelLink.h"

#include "kivo/CountedWarning.h"
#include "kivo/FrameCodec.h"
#include "kivo/KivoTiming.h"
#include "kivo/PeerSocket.h"
#include "tools/panelsim/PanelsimLog.h"

namespace panelsim {

PanelLink::PanelLink(QObject* parent)
    : PacketQueueDevice(parent)
    , m_socket(new kivo::PeerSocket(lcPanelsim, "", this))
    , m_badFrames(new kivo::CountedWarning(&kivo::FrameDecoder::summarizeBadFrames, kivo::timing::BadFrameLogMs, this))
{
    // The decoder reports bad frames through m_badFrames, whose log interval
    // setBadFrameLogInterval changes.
    m_decoder.setWarnings(m_badFrames);
    connect(m_socket, &kivo::PeerSocket::received, this, &PanelLink::readDatagrams);
}

PanelLink::~PanelLink() = default;

bool PanelLink::bind(const QHostAddress& address, quint16 port)
{
    return m_socket->bind(address, port);
}

QString PanelLink::errorString() const
{
    return m_socket->errorString();
}

quint16 PanelLink::boundPort() const
{
    return m_socket->boundPort();
}

QHostAddress PanelLink::boundAddress() const
{
    return m_socket->boundAddress();
}

void PanelLink::setPeer(const QHostAddress& address, quint16 port)
{
    m_socket->setPeer(address, port);
}

QHostAddress PanelLink::peerAddress() const
{
    return m_socket->peerAddress();
}

quint16 PanelLink::peerPort() const
{
    return m_socket->peerPort();
}

void PanelLink::setDropLogInterval(int ms)
{
    m_socket->setDropLogInterval(ms);
}

void PanelLink::setBadFrameLogInterval(int ms)
{
    m_badFrames->setInterval(ms);
}

void PanelLink::setFaults(const FaultInjector::Rates& rates, quint32 seed)
{
    m_toKeypad = std::make_unique<FaultInjector>(rates, seed);
    // The from-keypad seed is XORed with a fixed constant, so one seed still gives the two
    // directions distinct injectors.
    m_fromKeypad = std::make_unique<FaultInjector>(rates, seed ^ 0x9E3779B9u);
}

const FaultInjector* PanelLink::faults(Direction direction) const
{
    return direction == ToKeypad ? m_toKeypad.get() : m_fromKeypad.get();
}

QList<QByteArray> PanelLink::injectFaults(Direction direction, const QByteArray& frame)
{
    FaultInjector* injector = direction == ToKeypad ? m_toKeypad.get() : m_fromKeypad.get();
    if (!injector)
        return {frame};
    FaultInjector::Fault fault = FaultInjector::Fault::None;
    // fault tells which fault, if any, was applied; only a real fault emits a message.
    const QList<QByteArray> frames = injector->apply(frame, &fault);
    if (fault != FaultInjector::Fault::None)
        emit faultInjected(QStringLiteral("fault: %1 a frame %2")
                               .arg(QLatin1String(FaultInjector::name(fault)),
                                    direction == ToKeypad ? QStringLiteral("to the keypad")
                                                          : QStringLiteral("from the keypad")));
    return frames;
}

void PanelLink::readDatagrams(const QList<QByteArray>& datagrams)
{
    for (const QByteArray& datagram : datagrams) {
        // A panel still starting up reads nothing.
        if (!m_silence.hasExpired())
            continue;
        // Datagrams that arrive during an outage are counted, not decoded.
        if (outageRunning()) {
            ++m_lostFromKeypad;
            continue;
        }
        const QList<QByteArray> copies = injectFaults(FromKeypad, datagram);
        for (const QByteArray& bytes : copies)
            parse(bytes);
    }
}

void PanelLink::parse(const QByteArray& bytes)
{
    // The decoder keeps a partial frame between calls, so a frame split over two datagrams still
    // completes; resetLink drops that partial state.
    for (const char byte : bytes) {
        if (m_decoder.push(byte)) {
            m_received.append(m_decoder.takePacket());
            emit readyRead();
        }
    }
}

void PanelLink::setSilence(int ms)
{
    m_silence.setRemainingTime(ms);
}

int PanelLink::silenceLeft() const
{
    return int(m_silence.remainingTime());
}

void PanelLink::setOutage(int ms)
{
    m_outage.setRemainingTime(ms);
    m_lostToKeypad = 0;
    m_lostFromKeypad = 0;
    emit faultInjected(QStringLiteral("fault: the link is down both ways for %1 ms").arg(ms));
}

qint64 PanelLink::writePacket(const char* data, qint64 size)
{
    // An oversize or negative size returns -1 before any framing.
    if (size < 0 || size > kivo::FrameCodec::MaxPacketSize) {
        qCWarning(lcPanelsim, "a packet of %lld bytes does not fit in a frame", size);
        return -1;
    }
    const QByteArray frame = kivo::FrameCodec::frame(data, static_cast<int>(size));
    // Like a serial line, UDP does not say whether the keypad got it; the
    // transport's acknowledgements do.
    if (outageRunning()) {
        // During an outage the packet is counted as lost yet reported as written.
        ++m_lostToKeypad;
        return size;
    }
    const QList<QByteArray> frames = injectFaults(ToKeypad, frame);
    for (const QByteArray& bytes : frames)
        m_socket->send(bytes);
    return size;
}

void PanelLink::resetLink()
{
    m_decoder.clearBuffer();
}

} // namespace panelsim
