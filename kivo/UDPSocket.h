#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QIODevice>
#include <QList>
#include <QString>

// Path of the link-choice file (INI format): whether to use the UDP link and
// its addresses. Resolved through RootPath before use.
extern const QString UDPIniFile;

namespace kivo {

class PeerSocket;

// Stands in for the serial line when the keypad talks to a panel simulator:
// one datagram per frame, to and from a fixed remote address and port (see
// PeerSocket for what becomes of other senders' datagrams). A link-choice
// file that is not a regular file or cannot be read, a value in it that can
// never work (an address that is not an IP address, addresses of two
// families, an IPv6 scope naming no interface, a remote address no panel
// answers from: unspecified, multicast or a broadcast one; a port 0 or
// above 65535), or a local port another program holds, leaves the link
// closed with a line that says so: nothing is sent or received then.
class UDPSocket : public QIODevice
{
    Q_OBJECT

public:
    // The link-choice file's path for the settings library: empty (so
    // nothing is read or written) when something other than a regular file
    // stands under its name, or one that cannot be read, which a line
    // names; the library would block on a FIFO, and take an unreadable
    // file for an empty one.
    static QString linkChoiceFile();

    UDPSocket(QObject* parent, const QHostAddress& localAddress, quint16 localPort,
              const QHostAddress& remoteAddress, quint16 remotePort);

    QHostAddress localAddress() const { return m_localAddress; }
    quint16 localPort() const { return m_localPort; }
    QHostAddress remoteAddress() const { return m_remoteAddress; }
    quint16 remotePort() const { return m_remotePort; }
    // Port actually bound (differs from localPort() when that was 0); 0
    // while the link is closed.
    quint16 boundPort() const;

    // Moves every received byte not yet taken into out and returns the count.
    qint64 readChunk(QByteArray& out);
    // Sends bytes as one datagram to the remote address and port; -1 while
    // the link is closed.
    qint64 sendDatagram(const QByteArray& bytes);

    qint64 bytesAvailable() const override;
    bool isSequential() const override { return true; }

    // The period of the line that counts dropped datagrams.
    void setDropLogInterval(int ms);

private slots:
    void takeArrived(const QList<QByteArray>& datagrams);
    void deliverArrived();

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char* data, qint64 size) override;

private:
    PeerSocket* m_socket = nullptr;
    QHostAddress m_localAddress;
    quint16 m_localPort;
    QHostAddress m_remoteAddress;
    quint16 m_remotePort;
    QByteArray m_receiveBuffer;
    // Datagrams read from the socket and not yet handed on, oldest first.
    QList<QByteArray> m_arrived;
};

} // namespace kivo
