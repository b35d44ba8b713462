#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QLoggingCategory>
#include <QObject>
#include <QString>

class QUdpSocket;

namespace kivo {

class CountedWarning;

// A UDP socket that exchanges datagrams with one peer: both ends of the
// development link (the keypad's and the simulated panel's) read through
// it. A datagram of any other sender is dropped: where the kernel can be
// told to (an IPv4 peer, on Linux) before the socket sees it; otherwise
// after reading it, the first logged, the rest counted in one line a
// period. So that a flood of them cannot hold up the event loop (and with
// it the peer's datagrams), each wake-up reads for a bounded time.
class PeerSocket : public QObject
{
    Q_OBJECT

public:
    using Category = const QLoggingCategory& (*)();

    // The lines it logs go to category, each starting with prefix.
    PeerSocket(Category category, const char* prefix, QObject* parent = nullptr);

    // Binds address:port (port 0: a free one) and nothing else: where that
    // fails, the socket stays unbound and sends nothing (sending from an
    // unbound socket would bind it to every interface).
    bool bind(const QHostAddress& address, quint16 port);
    bool isBound() const;
    // 0 while unbound.
    quint16 boundPort() const;
    QHostAddress boundAddress() const;
    QString errorString() const;

    void setPeer(const QHostAddress& address, quint16 port);
    QHostAddress peerAddress() const { return m_peerAddress; }
    quint16 peerPort() const { return m_peerPort; }

    // Sends one datagram to the peer; -1 while unbound.
    qint64 send(const QByteArray& datagram);

    // How long a wake-up reads datagrams at most.
    static constexpr qint64 ReadBudgetNs = 4 * 1000 * 1000;
    // The period of the line that counts dropped datagrams.
    void setDropLogInterval(int ms);

signals:
    // The peer's datagrams read at one wake-up, oldest first; empty ones
    // are left out.
    void received(const QList<QByteArray>& datagrams);

private:
    void readPending();
    void keepOnlyPeer();

    Category m_category;
    QByteArray m_prefix;
    QUdpSocket* m_socket;
    QHostAddress m_peerAddress;
    quint16 m_peerPort = 0;
    // Where each datagram is read to: one of any size fits.
    QByteArray m_datagram;
    CountedWarning* m_dropped;
};

} // namespace kivo
