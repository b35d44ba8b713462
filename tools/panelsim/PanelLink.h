#pragma once

#include "kivo/FrameDecoder.h"
#include "kivo/PacketQueueDevice.h"
#include "tools/panelsim/FaultInjector.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QHostAddress>
#include <QList>

#include <memory>

namespace kivo {
class CountedWarning;
class PeerSocket;
} // namespace kivo

namespace panelsim {

// The panel's end of the UDP simulation link: one frame per datagram, framed
// and checked as on the serial line, to and from one peer (the keypad). It
// reads as the keypad does (kivo::PeerSocket): datagrams from any other
// sender are dropped, and bad frames are counted in one line a period.
// Faults can be injected into each direction separately.
class PanelLink : public kivo::PacketQueueDevice
{
    Q_OBJECT

public:
    enum Direction { ToKeypad, FromKeypad };

    explicit PanelLink(QObject* parent = nullptr);
    ~PanelLink() override;

    // Port 0 picks a free port; boundPort() tells which.
    bool bind(const QHostAddress& address, quint16 port);
    QString errorString() const;
    quint16 boundPort() const;
    QHostAddress boundAddress() const;

    void setPeer(const QHostAddress& address, quint16 port);
    QHostAddress peerAddress() const;
    quint16 peerPort() const;

    // The periods of the lines that count dropped datagrams and bad frames.
    void setDropLogInterval(int ms);
    void setBadFrameLogInterval(int ms);

    // Faults for both directions; each direction draws from its own
    // generator, derived from seed.
    void setFaults(const FaultInjector::Rates& rates, quint32 seed);
    const FaultInjector* faults(Direction direction) const;

    // For ms from now the link reads nothing: what the keypad sends then is
    // lost, as to a panel still starting up.
    void setSilence(int ms);
    // What is left of it, in ms; 0 once it is over.
    int silenceLeft() const;
    // For ms from now every datagram is lost, both ways, as on a cable
    // pulled out; the counts say how many each way the last outage took.
    void setOutage(int ms);
    bool outageRunning() const { return !m_outage.hasExpired(); }
    int lostToKeypad() const { return m_lostToKeypad; }
    int lostFromKeypad() const { return m_lostFromKeypad; }

    qint64 writePacket(const char* data, qint64 size) override;
    void resetLink() override;

signals:
    // A fault was injected; the text says which and in which direction.
    void faultInjected(const QString& description);

private slots:
    void readDatagrams(const QList<QByteArray>& datagrams);

private:
    QList<QByteArray> injectFaults(Direction direction, const QByteArray& frame);
    void parse(const QByteArray& bytes);

    kivo::PeerSocket* m_socket;
    kivo::FrameDecoder m_decoder;
    kivo::CountedWarning* m_badFrames;
    QDeadlineTimer m_silence{0};
    QDeadlineTimer m_outage{0};
    int m_lostToKeypad = 0;
    int m_lostFromKeypad = 0;
    std::unique_ptr<FaultInjector> m_toKeypad;
    std::unique_ptr<FaultInjector> m_fromKeypad;
};

} // namespace panelsim
