#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QIODevice>
#include <QList>
#include <QString>

class QTimer;
class QUdpSocket;

// Path of the link-choice file (INI format): whether to use the UDP link and
// its addresses. Resolved through RootPath before use.
extern const QString UDPIniFile;

namespace kivo {

// Stands in for the serial line when the keypad talks to a panel simulator:
// one datagram per frame, to and from a fixed remote address and port. A
// datagram of any other sender is dropped; so that a flood of them cannot
// hold up the event loop (and with it the panel's own frames), each wake-up
// reads datagrams for a bounded time, and the drops are logged once, then
// counted in one line a period.
class UDPSocket : public QIODevice
{
    Q_OBJECT

public:
    UDPSocket(QObject* parent, const QHostAddress& localAddress, quint16 localPort,
              const QHostAddress& remoteAddress, quint16 remotePort);

    QHostAddress localAddress() const { return m_localAddress; }
    quint16 localPort() const { return m_localPort; }
    QHostAddress remoteAddress() const { return m_remoteAddress; }
    quint16 remotePort() const { return m_remotePort; }
    // Port actually bound (differs from localPort() when that was 0).
    quint16 boundPort() const;

    // Moves every received byte not yet taken into out and returns the count.
    qint64 readChunk(QByteArray& out);
    // Sends bytes as one datagram to the remote address and port.
    qint64 sendDatagram(const QByteArray& bytes);

    qint64 bytesAvailable() const override;
    bool isSequential() const override { return true; }

    // How long a wake-up reads datagrams at most.
    static constexpr qint64 ReadBudgetNs = 4 * 1000 * 1000;
    // The period of the line that counts dropped datagrams.
    void setDropLogInterval(int ms);

public slots:
    void readPendingData();

private slots:
    void deliverArrived();
    void logDropped();

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char* data, qint64 size) override;

private:
    QUdpSocket* m_socket = nullptr;
    QHostAddress m_localAddress;
    quint16 m_localPort;
    QHostAddress m_remoteAddress;
    quint16 m_remotePort;
    QByteArray m_receiveBuffer;
    // Datagrams read from the socket and not yet handed on, oldest first.
    QList<QByteArray> m_arrived;
    // Where each datagram is read to: one of any size fits.
    QByteArray m_datagram;
    // Runs while drops are being counted instead of logged one by one.
    QTimer* m_dropLog = nullptr;
    int m_dropped = 0;
};

} // namespace kivo
