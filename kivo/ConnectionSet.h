#pragma once

#include "kivo/Application.h"

#include <QObject>
#include <QString>

#include <array>
#include <memory>

class QTimer;

namespace kivo {

class SessionAttempt;
class SilenceTimer;

// Command set of group 0x06: the session with the panel.
//
// Session states (kivo/ConnectionStates.h) decide what every session event
// does; this class sends and answers the session messages, turns the panel's
// messages, the completions of its own messages and transport resets into
// those events, polls the panel while connected and restarts the session
// when the panel stops polling. It also reports the panel's capabilities,
// status and software version, pushed or asked for through the module-status
// set's Command Request.
//
// Both sides prove themselves with a four-byte access code in Request
// Access; the codes come from kivo/AccessCodeSettings.h.
class ConnectionSet : public QObject, public virtual Application::ICommandSet
{
    Q_OBJECT
    Q_INTERFACES(kivo::Application::ICommandSet)

public:
    static constexpr quint8 Group = 0x06;

    static constexpr quint16 Poll = 0x0600;
    static constexpr quint16 OpenSession = 0x060A;
    static constexpr quint16 CloseSession = 0x060B;
    static constexpr quint16 BufferSizes = 0x060C;
    static constexpr quint16 SoftwareVersion = 0x060D;
    static constexpr quint16 RequestAccess = 0x060E;
    static constexpr quint16 Capabilities = 0x0613;
    static constexpr quint16 PanelStatus = 0x0614;
    static constexpr quint16 Enrolment = 0x0615;

    // Command Response code that refuses a panel command.
    static constexpr quint8 Refused = 0x10;

    // Indexes of the session states.
    enum StateIndex {
        Off = 0,
        Err = 1,
        WaitOpen = 2,
        SendOpen = 3,
        WaitAccess = 4,
        SendAccess = 5,
        WaitConnect = 6,
        Connected = 7,
        Closing = 8,
    };
    Q_ENUM(StateIndex)
    static constexpr int StateCount = 9;

    class CnxnState;   // kivo/ConnectionStates.h
    class CnxnOff;
    class CnxnErr;
    class CnxnWaitOpen;
    class CnxnSendOpen;
    class CnxnWaitAccess;
    class CnxnSendAccess;
    class CnxnWaitConnect;
    class CnxnConnected;
    class CnxnClosing;

    explicit ConnectionSet(Application* parent);
    ~ConnectionSet() override;

    // Starts a session as the opening side: back to Off, transport reset,
    // then the state's connect event (from Off: Open Session goes out).
    bool connectSession();
    // Starts a session as the waiting side (no transport reset).
    bool listenSession();
    bool disconnectSession();

    // Enrolment request: type as a variable number, then bytes as they are.
    virtual bool send0615(int type, const QByteArray& bytes, QObject* receiver, const char* slot);
    void handleCommand(quint16 command, const QByteArray& data) override;
    quint16 handleResponse(const Application::Message& message, Application::CommandResponse result,
                           quint16 command, const QByteArray& data) override;
    // Request Access carries an access code.
    bool carriesCode(quint16 command) const override;

    // Data requests through the module-status set's Command Request.
    bool requestCaps(QObject* receiver, const char* slot);
    bool requestPanelStatus(QObject* receiver, const char* slot);
    bool requestSoftwareVersion();

    // Called for every packet the transport gave up; every second one
    // emits connectError(). The state does not change.
    bool countTransportTimeout();

    // Leaves the current state (exit) and enters the state of index (enter),
    // also when it is the current one.
    void setState(int index);
    int stateIndex() const { return m_stateIndex; }
    CnxnState* currentState() const { return m_current; }

    // The panel's software version as "01.02.03.04", from its last 0x060D.
    QString softwareVersion() const { return m_softwareVersion; }

    void setPollInterval(int ms);
    int pollInterval() const;
    void setSessionResetInterval(int ms);
    int sessionResetInterval() const;
    void setLumenPollInterval(int ms);
    int lumenPollInterval() const;

signals:
    void connected();
    void disconnected();
    void connectError();
    void lumenRestored();
    void caps(quint32 zones, quint32 users, quint32 partitions, quint32 fobs, quint32 prox, quint32 outputs);
    void panelStatus(int status, quint16 pid);

public slots:
    // Transport reset (protocolReset(bool)) or the session-reset timer.
    void reset(bool local);
    void reset();
    void poll();
    void lumenPoll();

private slots:
    // Callback of Open Session, Request Access and Close Session.
    void msgComplete(int rsp);

private:
    // Senders used by the states.
    bool sendOpenSession();
    bool sendRequestAccess();
    bool sendCloseSession();
    // Queues message guarded, its completion going to the current attempt;
    // a message that cannot be written raises the current state's
    // send-failed event.
    bool sendSessionMessage(Application::Message& message);
    // The answer to the panel's buffer sizes.
    bool sendBufferSizes();

    // Queues a message of this set whose failed write the state machine
    // handles itself (send-failed, Poll failed). A failed write resets the
    // transport inside the call; that reset must not restart the handshake,
    // or a link that refuses every write would send Open Session again and
    // again without end.
    bool queueGuarded(Application::Message& message);

    // Starts a new attempt: completions of messages sent before are dropped.
    void newAttempt();

    void startTimers();
    void stopTimers();
    // A new handshake or no session: the next unchecked panel code is
    // reported again.
    void sessionRestarted() { m_panelUncheckedLogged = false; }

    void handleOpenSession(quint16 command, const QByteArray& data);
    void handleRequestAccess(quint16 command, const QByteArray& data);
    void handleBufferSizes(quint16 command, const QByteArray& data);
    // Parse and report; false when the layout does not add up.
    bool parseSoftwareVersion(const QByteArray& data);
    bool parseCaps(const QByteArray& data);
    bool parsePanelStatus(const QByteArray& data);
    bool parseData(quint16 command, const QByteArray& data);
    void refuseMalformed(quint16 command);
    // Whether the panel's access code may be accepted; logs a mismatch or
    // that no expected code is set.
    bool panelCodeAccepted(const QByteArray& code);

    Application* m_application;
    int m_stateIndex = Off;
    QTimer* m_pollTimer;
    // The panel's polls: a stall of the program's own is not their absence.
    SilenceTimer* m_resetTimer;
    QTimer* m_lumenPollTimer;
    QString m_softwareVersion;
    CnxnState* m_current = nullptr;
    std::array<std::unique_ptr<CnxnState>, StateCount> m_states;
    int m_transportTimeouts = 0;
    bool m_guardedSend = false;
    bool m_panelUncheckedLogged = false;
    SessionAttempt* m_attempt = nullptr;
};

} // namespace kivo
