#include "kivo/UDPSocket.h"

#include "kivo/KivoLog.h"
#include "kivo/PeerSocket.h"
#include "platform/RegularFile.h"
#include "platform/RootPath.h"
#include "platform/StoreFile.h"

#include <QNetworkInterface>
#include <QSettings>

#include <cerrno>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

const QString UDPIniFile = QStringLiteral("/usr/lib/panel/udp.ini");

namespace kivo {

namespace {

// A value as the file has it: the library splits one with a comma into a
// list.
QString fileText(const QVariant& value)
{
    return value.type() == QVariant::StringList ? value.toStringList().join(QLatin1String(", ")) : value.toString();
}

// At most this much of a refused value goes into its line.
constexpr int ShownCharacters = 64;

// A refused value quoted for its line; a long one cut, with its length.
QByteArray shown(const QString& text)
{
    if (text.size() <= ShownCharacters)
        return QStringLiteral("\"%1\"").arg(text).toUtf8();
    return QStringLiteral("\"%1...\" (%2 characters)").arg(text.left(ShownCharacters)).arg(text.size()).toUtf8();
}

// Whether the routes take address for a broadcast: 255.255.255.255 or that
// of one of the machine's own networks. A socket may not be aimed at one
// unless it is allowed to broadcast.
bool isBroadcast(const QHostAddress& address)
{
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(9);
    to.sin_addr.s_addr = htonl(address.toIPv4Address());
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    const bool refused = ::connect(fd, reinterpret_cast<const sockaddr*>(&to), sizeof to) != 0 && errno == EACCES;
    ::close(fd);
    return refused;
}

// Why no panel can ever be reached at address (as the local or the remote
// end), empty when one may.
QString whyNoPanel(const QHostAddress& address, bool remote)
{
    if (address.isNull())
        return QStringLiteral("is not an IP address");
    // An IPv6 scope names an interface, or gives its index.
    const QString scope = address.scopeId();
    bool numbered = false;
    const int index = int(scope.toUInt(&numbered));
    if (!scope.isEmpty()
        && (numbered ? QNetworkInterface::interfaceNameFromIndex(index).isEmpty()
                     : QNetworkInterface::interfaceIndexFromName(scope) <= 0))
        return QStringLiteral("has a scope that names no network interface");
    // A panel answers from an address of its own, to one of this
    // machine's: a socket bound to a group or a broadcast address takes
    // only what is sent to that.
    QString what;
    if (remote && (address == QHostAddress(QHostAddress::AnyIPv4) || address == QHostAddress(QHostAddress::AnyIPv6)))
        what = QStringLiteral("is the unspecified address");
    else if (address.isMulticast())
        what = QStringLiteral("is a multicast address");
    else if (address == QHostAddress(QHostAddress::Broadcast))
        what = QStringLiteral("is the broadcast address");
    else if (address.protocol() == QAbstractSocket::IPv4Protocol && isBroadcast(address))
        what = QStringLiteral("is a broadcast address of this machine's networks");
    if (what.isEmpty())
        return QString();
    return what + (remote ? QStringLiteral(", not a panel") : QStringLiteral(", which no panel sends to"));
}

// Reads an address and a port from the link-choice file over the given
// ones. False, with a line naming the key and its value, where either is
// unusable: an address that is not an IP address (a host name is not
// looked up) or that can never reach a panel (see whyNoPanel()), a port
// that is not a number from 1 to 65535. Port 0 is taken only from the
// caller: the system would pick a port the panel does not send to.
bool readEndpoint(const QSettings& ini, const char* addressKey, const char* portKey, QHostAddress& address,
                  quint16& port, bool remote)
{
    const QString addressText = fileText(ini.value(QLatin1String(addressKey), address.toString()));
    address = QHostAddress(addressText);
    const QString refusal = whyNoPanel(address, remote);
    if (!refusal.isEmpty()) {
        qCWarning(lcKivo, "Kivo UDPSocket: %s %s in %s %s: the UDP link stays closed", addressKey,
                  shown(addressText).constData(), qPrintable(UDPIniFile), qPrintable(refusal));
        return false;
    }
    if (!ini.contains(QLatin1String(portKey)))
        return true;
    const QString portText = fileText(ini.value(QLatin1String(portKey)));
    bool ok = false;
    const uint number = portText.toUInt(&ok);
    if (!ok || number > 65535 || number == 0) {
        qCWarning(lcKivo, "Kivo UDPSocket: %s %s in %s is not a port: the UDP link stays closed", portKey,
                  shown(portText).constData(), qPrintable(UDPIniFile));
        return false;
    }
    port = static_cast<quint16>(number);
    return true;
}

} // namespace

UDPSocket::UDPSocket(QObject* parent, const QHostAddress& localAddress, quint16 localPort,
                     const QHostAddress& remoteAddress, quint16 remotePort)
    : QIODevice(parent)
    , m_socket(new PeerSocket(lcKivo, "Kivo UDPSocket: ", this))
    , m_localAddress(localAddress)
    , m_localPort(localPort)
    , m_remoteAddress(remoteAddress)
    , m_remotePort(remotePort)
{
    connect(m_socket, &PeerSocket::received, this, &UDPSocket::takeArrived);

    const QString file = linkChoiceFile();
    if (file.isEmpty())
        return;
    const QSettings ini(file, QSettings::IniFormat);
    if (!readEndpoint(ini, "localAddress", "localPort", m_localAddress, m_localPort, false)
        || !readEndpoint(ini, "remoteAddress", "remotePort", m_remoteAddress, m_remotePort, true))
        return;
    // A socket of one family cannot send to an address of the other.
    if (m_localAddress.protocol() != m_remoteAddress.protocol()) {
        qCWarning(lcKivo, "Kivo UDPSocket: remoteAddress \"%s\" in %s is not of the family of localAddress \"%s\": "
                          "the UDP link stays closed",
                  qPrintable(m_remoteAddress.toString()), qPrintable(UDPIniFile),
                  qPrintable(m_localAddress.toString()));
        return;
    }

    qCDebug(lcKivo, "\n--->>>Using UDP simulation for KIVO: \nLocal Addr. %s:%i\nRemote Addr. %s:%i",
            qPrintable(m_localAddress.toString()), m_localPort,
            qPrintable(m_remoteAddress.toString()), m_remotePort);

    m_socket->setPeer(m_remoteAddress, m_remotePort);
    // Another program on the port would get the panel's frames; the link
    // stays closed rather than taking another port the panel does not send to.
    if (!m_socket->bind(m_localAddress, m_localPort))
        qCWarning(lcKivo, "Kivo UDPSocket: cannot bind %s:%u (%s): the UDP link stays closed until the keypad "
                  "is started again",
                  qPrintable(m_localAddress.toString()), m_localPort, qPrintable(m_socket->errorString()));
}

QString UDPSocket::linkChoiceFile()
{
    const QString path = RootPath::map(UDPIniFile);
    // One that cannot be opened would read as empty, and be rewritten with
    // the serial line's choice.
    const QString refusal = RegularFile::whyNotOpenable(path, StoreFile::MaxBytes);
    if (refusal.isEmpty())
        return path;
    qCWarning(lcKivo, "Kivo UDPSocket: %s %s: not read, the UDP link is not used", qPrintable(UDPIniFile),
              qPrintable(refusal));
    return QString();
}

void UDPSocket::setDropLogInterval(int ms)
{
    m_socket->setDropLogInterval(ms);
}

quint16 UDPSocket::boundPort() const
{
    return m_socket->boundPort();
}

void UDPSocket::takeArrived(const QList<QByteArray>& datagrams)
{
    m_arrived.append(datagrams);
    // Handed on from the event loop, not from within QUdpSocket's readyRead:
    // it signals no readyRead while its own is being handled, and a reader
    // may wait for the panel's answer in a local event loop inside its
    // handler (a page leaving its panel mode). The answer is read meanwhile.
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
    return m_socket->send(bytes);
}

qint64 UDPSocket::writeData(const char* data, qint64 size)
{
    return sendDatagram(QByteArray(data, static_cast<int>(size)));
}

} // namespace kivo
