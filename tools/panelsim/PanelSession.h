#pragma once

#include "tools/panelsim/PanelProtocol.h"

#include <QObject>

class QTimer;

namespace panelsim {

// The panel's side of the session. Both sides open (Open Session) and then
// ask for access (Request Access), each answering the other's with a Command
// Response. The session stands once our Request Access was accepted and the
// keypad's arrived. Either side may begin: the keypad's Open Session is
// always accepted (and starts a new handshake unless it joins one we began),
// and while no session stands we send our own Open Session every announce
// interval. While the session stands we poll; a transport reset, a Close
// Session or two packets in a row given up end it.
class PanelSession : public QObject
{
    Q_OBJECT

public:
    PanelSession(PanelProtocol* protocol, QObject* parent = nullptr);

    // Begins announcing: an Open Session now and every announce interval
    // while no session stands (an interval of 0 only waits for the keypad).
    void start();
    // A session message (group 0x06) from the keypad.
    void handle(const PanelProtocol::Incoming& message);

    bool isConnected() const { return m_connected; }
    // A poll of the keypad is due.
    bool pollPending() const;
    // No handshake running and no session.
    bool isIdle() const;

    // Our Request Access code, and the code the keypad's must carry (empty:
    // any is accepted). Four bytes each.
    void setAccessCodes(const QByteArray& panelCode, const QByteArray& keypadCode);

    void setPollInterval(int ms);
    int pollInterval() const;
    void setAnnounceInterval(int ms);
    void setHandshakeGuard(int ms);

public slots:
    void transportReset(bool local);
    void packetGivenUp();
    void packetAcknowledged();

signals:
    void connected();
    void disconnected();
    // Readable lines about the session ("session: ...").
    void note(const QString& line);

private slots:
    void announce();
    void poll();
    void handshakeExpired();

private:
    // Forgets the handshake's steps; completions of its requests are ignored from then on.
    void clearHandshake();
    void beginHandshake();
    void endSession(const QString& why, bool announceLater);
    void sendOpenSession();
    void sendRequestAccess();
    // One of our handshake requests: accepted sets *accepted and moves the
    // handshake on, any other answer ends it.
    void requestStep(quint16 command, const QByteArray& data, const char* name, bool* accepted);
    void advance();
    void checkConnected();
    void scheduleAnnounce();
    bool keypadCodeMatches(const QByteArray& data) const;

    PanelProtocol* m_protocol;
    QTimer* m_pollTimer;
    QTimer* m_announceTimer;
    QTimer* m_guardTimer;
    int m_announceMs;
    bool m_started = false;
    bool m_connected = false;
    // Handshake steps; clearHandshake() resets them and bumps the generation.
    int m_generation = 0;
    bool m_openSent = false;
    bool m_openAccepted = false;
    bool m_keypadOpened = false;
    bool m_accessSent = false;
    bool m_accessAccepted = false;
    bool m_keypadAccess = false;
    int m_giveUps = 0;
    QByteArray m_panelCode = QByteArray(4, '\0');
    QByteArray m_keypadCode;
};

} // namespace panelsim
