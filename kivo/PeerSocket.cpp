#include "kivo/PeerSocket.h"

#include "kivo/CountedWarning.h"
#include "kivo/KivoTiming.h"

#include <QElapsedTimer>
#include <QUdpSocket>

#ifdef Q_OS_LINUX
#include <linux/filter.h>
#include <sys/socket.h>
#endif

namespace kivo {

namespace {

// The largest UDP payload.
constexpr int LargestDatagram = 65535;

// Has the kernel keep only the peer's datagrams for the socket, so that a
// flood of another sender neither costs a read nor fills the socket's
// queue, where the peer's datagrams would find no room. A socket filter
// sees the datagram from its UDP header on; the IPv4 header lies before it.
// False where no such filter can be set.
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

PeerSocket::PeerSocket(Category category, const char* prefix, QObject* parent)
    : QObject(parent)
    , m_category(category)
    , m_prefix(prefix)
    , m_socket(new QUdpSocket(this))
{
    m_datagram.resize(LargestDatagram);
    m_dropped = new CountedWarning(
        [this](int count, int periodMs) {
            qCWarning(m_category, "%sdropped %d more datagrams from other senders in %d ms (expected %s:%u)",
                      m_prefix.constData(), count, periodMs, qPrintable(m_peerAddress.toString()), m_peerPort);
        },
        timing::DroppedDatagramLogMs, this);
    connect(m_socket, &QUdpSocket::readyRead, this, &PeerSocket::readPending);
}

bool PeerSocket::bind(const QHostAddress& address, quint16 port)
{
    if (!m_socket->bind(address, port))
        return false;
    keepOnlyPeer();
    return true;
}

bool PeerSocket::isBound() const
{
    return m_socket->state() == QAbstractSocket::BoundState;
}

quint16 PeerSocket::boundPort() const
{
    return isBound() ? m_socket->localPort() : 0;
}

QHostAddress PeerSocket::boundAddress() const
{
    return m_socket->localAddress();
}

QString PeerSocket::errorString() const
{
    return m_socket->errorString();
}

void PeerSocket::setPeer(const QHostAddress& address, quint16 port)
{
    m_peerAddress = address;
    m_peerPort = port;
    keepOnlyPeer();
}

void PeerSocket::keepOnlyPeer()
{
    if (!isBound() || m_peerAddress.isNull())
        return;
    if (!keepOnlyFrom(m_socket, m_peerAddress, m_peerPort))
        qCWarning(m_category, "%sdatagrams of other senders than %s:%u are dropped after reading them",
                  m_prefix.constData(), qPrintable(m_peerAddress.toString()), m_peerPort);
}

void PeerSocket::setDropLogInterval(int ms)
{
    m_dropped->setInterval(ms);
}

qint64 PeerSocket::send(const QByteArray& datagram)
{
    if (!isBound())
        return -1;
    return m_socket->writeDatagram(datagram, m_peerAddress, m_peerPort);
}

void PeerSocket::readPending()
{
    // The socket's queue is drained, so that the kernel has room for the
    // peer's datagrams while another sender floods it, but for a bounded
    // time: Qt signals readyRead again while datagrams wait once one was
    // read, so the rest of a flood is read at the next wake-up, after the
    // events queued meanwhile (the peer's datagrams among them).
    // A wake-up may find the queue empty: a local event loop run since the
    // poll that saw it readable may have drained it. One read is made all
    // the same, as QUdpSocket signals readyRead again only after a read:
    // without it the socket would stay deaf for good.
    QList<QByteArray> arrived;
    QElapsedTimer reading;
    reading.start();
    do {
        QHostAddress sender;
        quint16 senderPort = 0;
        const qint64 size = m_socket->readDatagram(m_datagram.data(), m_datagram.size(), &sender, &senderPort);
        if (size < 0)
            break;
        if (senderPort != m_peerPort || !sender.isEqual(m_peerAddress, QHostAddress::TolerantConversion)) {
            if (m_dropped->logInFull())
                qCWarning(m_category, "%sdropped datagram from %s:%d (expected %s:%u)", m_prefix.constData(),
                          qPrintable(sender.toString()), senderPort, qPrintable(m_peerAddress.toString()),
                          m_peerPort);
            continue;
        }
        if (size > 0)
            arrived.append(QByteArray(m_datagram.constData(), int(size)));
    } while (m_socket->hasPendingDatagrams() && reading.nsecsElapsed() < ReadBudgetNs);
    if (!arrived.isEmpty())
        emit received(arrived);
}

} // namespace kivo
