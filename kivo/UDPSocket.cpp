#include "kivo/UDPSocket.h"

#include "kivo/KivoLog.h"
#include "kivo/KivoTiming.h"
#include "platform/RootPath.h"

#include <QElapsedTimer>
#include <QSettings>
#include <QTimer>
#include <QUdpSocket>

#ifdef Q_OS_LINUX
#include <linux/filter.h>
#include <sys/socket.h>
#endif

const QString UDPIniFile = QStringLiteral("/usr/lib/panel/udp.ini");

namespace kivo {

namespace {

// The largest UDP payload.
constexpr int MaxDatagramBytes = 65535;

// Has the kernel keep only the remote's datagrams for the socket, so that a
// flood of another sender neither costs the keypad a read nor fills the
// socket's queue, where the panel's frames would find no room. A socket
// filter sees the datagram from its UDP header on; the IPv4 header lies
// before it. False where no such filter can be set.
bool keepOnlyFrom(QUdpSocket* socket, const QHostAddress& address, quint16 port)
{
#ifdef Q_OS_LINUX
    bool ipv4 = false;
    const quint32 ip = address.toIPv4Address(&ipv4);
    if (!ipv4 || socket->socketDescriptor() < 0)
        return false;
    sock_filter code[] = {
        BPF_STMT(BPF_LD | BPF_H | BPF_ABS, 0), // the UDP source port
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, port, 0, 3),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, static_cast<__u32>(SKF_NET_OFF + 12)), // the IPv4 source address
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, ip, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, 0xFFFFFFFFu),
        BPF_STMT(BPF_RET | BPF_K, 0),
    };
    const sock_fprog program{static_cast<unsigned short>(sizeof code / sizeof code[0]), code};
    return ::setsockopt(int(socket->socketDescriptor()), SOL_SOCKET, SO_ATTACH_FILTER, &program, sizeof program) == 0;
#else
    Q_UNUSED(socket);
    Q_UNUSED(address);
    Q_UNUSED(port);
    return false;
#endif
}

} // namespace

UDPSocket::UDPSocket(QObject* parent, const QHostAddress& localAddress, quint16 localPort,
                     const QHostAddress& remoteAddress, quint16 remotePort)
    : QIODevice(parent)
    , m_localAddress(localAddress)
    , m_localPort(localPort)
    , m_remoteAddress(remoteAddress)
    , m_remotePort(remotePort)
{
    QSettings ini(RootPath::map(UDPIniFile), QSettings::IniFormat);
    m_localAddress = QHostAddress(ini.value("localAddress", m_localAddress.toString()).toString());
    m_localPort = static_cast<quint16>(ini.value("localPort", m_localPort).toUInt());
    m_remoteAddress = QHostAddress(ini.value("remoteAddress", m_remoteAddress.toString()).toString());
    m_remotePort = static_cast<quint16>(ini.value("remotePort", m_remotePort).toUInt());

    qCDebug(lcKivo, "\n--->>>Using UDP simulation for KIVO: \nLocal Addr. %s:%i\nRemote Addr. %s:%i",
            qPrintable(m_localAddress.toString()), m_localPort,
            qPrintable(m_remoteAddress.toString()), m_remotePort);

    m_socket = new QUdpSocket(this);
    if (!m_socket->bind(m_localAddress, m_localPort))
        qCWarning(lcKivo, "Kivo UDPSocket: bind to %s:%u failed: %s",
                  qPrintable(m_localAddress.toString()), m_localPort,
                  qPrintable(m_socket->errorString()));
    else if (!keepOnlyFrom(m_socket, m_remoteAddress, m_remotePort))
        qCWarning(lcKivo, "Kivo UDPSocket: datagrams of other senders than %s:%u are dropped after reading them",
                  qPrintable(m_remoteAddress.toString()), m_remotePort);
    connect(m_socket, &QUdpSocket::readyRead, this, &UDPSocket::readPendingData);

    m_datagram.resize(MaxDatagramBytes);
    m_dropLog = new QTimer(this);
    m_dropLog->setSingleShot(true);
    m_dropLog->setInterval(timing::DroppedDatagramLogMs);
    connect(m_dropLog, &QTimer::timeout, this, &UDPSocket::logDropped);
}

void UDPSocket::setDropLogInterval(int ms)
{
    m_dropLog->setInterval(ms);
}

quint16 UDPSocket::boundPort() const
{
    return m_socket->localPort();
}

void UDPSocket::readPendingData()
{
    // The socket's queue is drained, so that the kernel has room for the
    // panel's frames while another sender floods it, but for a bounded time:
    // Qt signals readyRead again while datagrams wait once one was read, so
    // the rest of a flood is read at the next wake-up, after the events
    // queued meanwhile (the panel's frames among them).
    // A wake-up may find the queue empty: a local event loop run since the
    // poll that saw it readable may have drained it. One read is made all
    // the same, as QUdpSocket signals readyRead again only after a read:
    // without it the socket would stay deaf for good.
    QElapsedTimer reading;
    reading.start();
    do {
        QHostAddress sender;
        quint16 senderPort = 0;
        const qint64 size = m_socket->readDatagram(m_datagram.data(), m_datagram.size(), &sender, &senderPort);
        if (size < 0)
            break;
        if (senderPort != m_remotePort || !sender.isEqual(m_remoteAddress, QHostAddress::TolerantConversion)) {
            // Logged one by one only while no period is running.
            if (m_dropLog->isActive()) {
                ++m_dropped;
            } else {
                qCWarning(lcKivo, "Kivo UDPSocket: dropped datagram from %s:%d (expected %s:%u)",
                          qPrintable(sender.toString()), senderPort, qPrintable(m_remoteAddress.toString()),
                          m_remotePort);
                m_dropLog->start();
            }
            continue;
        }
        if (size > 0)
            m_arrived.append(QByteArray(m_datagram.constData(), int(size)));
    } while (m_socket->hasPendingDatagrams() && reading.nsecsElapsed() < ReadBudgetNs);
    // Handed on from the event loop, not from within QUdpSocket's readyRead:
    // it signals no readyRead while its own is being handled, and a reader
    // may wait for the panel's answer in a local event loop inside its
    // handler (a page leaving its panel mode). The answer is read meanwhile.
    if (!m_arrived.isEmpty())
        QMetaObject::invokeMethod(this, &UDPSocket::deliverArrived, Qt::QueuedConnection);
}

void UDPSocket::deliverArrived()
{
    // One readyRead a datagram; a wait inside a handler may deliver the
    // later ones itself, and a call that finds none left does nothing.
    while (!m_arrived.isEmpty()) {
        m_receiveBuffer.append(m_arrived.takeFirst());
        emit readyRead();
    }
}

void UDPSocket::logDropped()
{
    if (m_dropped == 0)
        return;
    qCWarning(lcKivo, "Kivo UDPSocket: dropped %d more datagrams from other senders in %d ms (expected %s:%u)",
              m_dropped, m_dropLog->interval(), qPrintable(m_remoteAddress.toString()), m_remotePort);
    m_dropped = 0;
    // Counted on while they keep coming.
    m_dropLog->start();
}

qint64 UDPSocket::bytesAvailable() const
{
    return m_receiveBuffer.size() + QIODevice::bytesAvailable();
}

qint64 UDPSocket::readData(char* data, qint64 maxSize)
{
    if (m_receiveBuffer.isEmpty())
        return 0;
    const int n = static_cast<int>(qMin<qint64>(maxSize, m_receiveBuffer.size()));
    memcpy(data, m_receiveBuffer.constData(), static_cast<size_t>(n));
    m_receiveBuffer.remove(0, n);
    return n;
}

qint64 UDPSocket::readChunk(QByteArray& out)
{
    out = m_receiveBuffer;
    m_receiveBuffer.clear();
    return out.size();
}

qint64 UDPSocket::sendDatagram(const QByteArray& bytes)
{
    return m_socket->writeDatagram(bytes, m_remoteAddress, m_remotePort);
}

qint64 UDPSocket::writeData(const char* data, qint64 size)
{
    return sendDatagram(QByteArray(data, static_cast<int>(size)));
}

} // namespace kivo
