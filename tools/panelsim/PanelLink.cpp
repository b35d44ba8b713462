#include "tools/panelsim/PanelLink.h"

#include "kivo/FrameCodec.h"
#include "tools/panelsim/PanelsimLog.h"

#include <QNetworkDatagram>
#include <QUdpSocket>

namespace panelsim {

namespace {

// The largest UDP payload.
constexpr qint64 MaxDatagramBytes = 65535;

} // namespace

PanelLink::PanelLink(QObject* parent)
    : PacketQueueDevice(parent)
    , m_socket(new QUdpSocket(this))
{
    connect(m_socket, &QUdpSocket::readyRead, this, &PanelLink::readDatagrams);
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
    return m_socket->localPort();
}

QHostAddress PanelLink::boundAddress() const
{
    return m_socket->localAddress();
}

void PanelLink::setPeer(const QHostAddress& address, quint16 port)
{
    m_peerAddress = address;
    m_peerPort = port;
}

void PanelLink::setFaults(const FaultInjector::Rates& rates, quint32 seed)
{
    m_toKeypad = std::make_unique<FaultInjector>(rates, seed);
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
    const QList<QByteArray> frames = injector->apply(frame, &fault);
    if (fault != FaultInjector::Fault::None)
        emit faultInjected(QStringLiteral("fault: %1 a frame %2")
                               .arg(QLatin1String(FaultInjector::name(fault)),
                                    direction == ToKeypad ? QStringLiteral("to the keypad")
                                                          : QStringLiteral("from the keypad")));
    return frames;
}

void PanelLink::readDatagrams()
{
    // One read even when nothing waits (a local event loop may have drained
    // the socket since the wake-up): QUdpSocket signals readyRead again only
    // after a read, and without one the panel would stay deaf for good. The
    // size is given, as receiveDatagram() without one reads nothing then.
    do {
        const QNetworkDatagram datagram = m_socket->receiveDatagram(MaxDatagramBytes);
        if (!datagram.isValid())
            return;
        if (datagram.senderPort() != m_peerPort
            || !datagram.senderAddress().isEqual(m_peerAddress, QHostAddress::TolerantConversion)) {
            qCWarning(lcPanelsim, "dropped a datagram from %s:%d (the keypad is %s:%u)",
                      qPrintable(datagram.senderAddress().toString()), datagram.senderPort(),
                      qPrintable(m_peerAddress.toString()), m_peerPort);
            continue;
        }
        if (!m_silence.hasExpired())
            continue;
        const QList<QByteArray> copies = injectFaults(FromKeypad, datagram.data());
        for (const QByteArray& bytes : copies)
            parse(bytes);
    } while (m_socket->hasPendingDatagrams());
}

void PanelLink::parse(const QByteArray& bytes)
{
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

qint64 PanelLink::writePacket(const char* data, qint64 size)
{
    if (size < 0 || size > kivo::FrameCodec::MaxPacketSize) {
        qCWarning(lcPanelsim, "a packet of %lld bytes does not fit in a frame", size);
        return -1;
    }
    const QByteArray frame = kivo::FrameCodec::frame(data, static_cast<int>(size));
    // Like a serial line, UDP does not say whether the keypad got it; the
    // transport's acknowledgements do.
    const QList<QByteArray> frames = injectFaults(ToKeypad, frame);
    for (const QByteArray& bytes : frames)
        m_socket->writeDatagram(bytes, m_peerAddress, m_peerPort);
    return size;
}

void PanelLink::resetLink()
{
    m_decoder.clearBuffer();
}

} // namespace panelsim
