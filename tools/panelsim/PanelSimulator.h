#pragma once

#include "tools/panelsim/ActivityRecord.h"
#include "tools/panelsim/FaultInjector.h"
#include "tools/panelsim/PanelModel.h"
#include "tools/panelsim/PanelProtocol.h"
#include "tools/panelsim/VirtualKeypadMenu.h"

#include <QHash>
#include <QHostAddress>
#include <QObject>
#include <QPair>

class QTimer;

namespace kivo {
class PacketDevice;
}

namespace panelsim {

class PanelLink;
class PanelSession;
class PanelTransport;

// A simulated alarm panel on the keypad's link. It keeps the session with
// the keypad (PanelSession), answers every request (the ones it does not
// model with Command Response 23, "not available"), arms and disarms its
// partitions with the exit delay and the notifications of a panel, and once
// the session stands pushes its capabilities and status.
//
// listen() puts it on UDP; attach() on any packet device standing in for
// the transport (tests).
class PanelSimulator : public QObject
{
    Q_OBJECT

public:
    explicit PanelSimulator(const PanelModel& model, QObject* parent = nullptr);
    ~PanelSimulator() override;

    // Binds the UDP link (port 0 picks one) and builds the transport on it.
    bool listen(const QHostAddress& address, quint16 port, QString* error = nullptr);
    void setPeer(const QHostAddress& address, quint16 port);
    void setFaults(const FaultInjector::Rates& rates, quint32 seed);
    // Runs the protocol on transport instead (not owned).
    void attach(kivo::PacketDevice* transport);
    // Starts the session: our first Open Session goes out unless the
    // announce interval is 0.
    void start();

    PanelModel& model() { return m_model; }
    const PanelModel& model() const { return m_model; }
    PanelLink* link() const { return m_link; }
    PanelTransport* transport() const { return m_transport; }
    PanelProtocol* protocol() const { return m_protocol; }
    PanelSession* session() const { return m_session; }
    bool isConnected() const;
    // The exit delay of the partition is counting down.
    bool exitDelayRunning(int partition) const;

    void setExitDelay(int ms);
    int exitDelay() const { return m_exitDelayMs; }
    // From an enrolment request to its outcome.
    void setEnrolDelay(int ms);
    // The next enrolment request fails: its outcome is "not enrolled".
    void refuseNextEnrolment();
    void setPollInterval(int ms);
    void setAnnounceInterval(int ms);
    void setReplyTimeout(int ms);
    void setHandshakeGuard(int ms);
    void setResendInterval(int ms);

    // A global keypad: the panel locks it again (the keypad shows its lock
    // page). Nothing on a panel whose keypad is not global.
    void lockGlobalKeypad();
    // The panel assigns the keypad to another partition (option 84): the
    // option's broadcast, at once while a session stands. False, and
    // nothing sent, for a partition the panel lacks.
    bool setKeypadPartition(int partition);
    // A proximity tag presented while a tag enrolment waits: the proximity
    // activity with that state (0: accepted). False, and nothing sent,
    // without an enrolment.
    bool presentTag(int status);

    // What a panel sends when a zone opens or closes, or goes into or out of
    // alarm: the zone's status and the status of every partition. False for
    // a zone the panel does not have.
    bool setZoneStatus(int zone, bool open, bool alarm);
    // A zone of an armed partition starts the entry delay: the entry delay
    // (0x0231) with status (1 running, 2 and 3 its louder last seconds, 0
    // over) and the seconds left, then the partition's status (entry delay
    // while it runs). A disarm ends it too. False, and nothing sent, for a
    // partition the panel lacks or one that is not armed.
    bool sendEntryDelay(int partition, int status, int seconds);
    // The pre-alert before an auto-arm of a disarmed partition (0x0233,
    // arming type away), active or over, with the seconds left, then the
    // partition's status (arming in progress while it sounds). False, and
    // nothing sent, for a partition the panel lacks or one that is armed.
    bool sendArmingPreAlert(int partition, bool active, int seconds);
    // Another keypad or a remote user arms the partition (mode as in an arm
    // request) or disarms it: the panel sends what it sends for this
    // keypad's own request, the status pushed as the panel file says. False,
    // and nothing sent, for a partition the panel lacks, one that is
    // already armed (arm), or one disarmed and not in alarm (disarm).
    bool armElsewhere(int partition, quint8 mode);
    bool disarmElsewhere(int partition);
    // Another keypad's fire (1), medical (2) or panic (3) key: the partition
    // in alarm until a disarm, its status pushed. False, and nothing sent,
    // for a partition the panel lacks or another kind.
    bool emergencyElsewhere(int partition, int kind);
    // The panel refuses the keypad's next end of an activity it holds open
    // (an exit or a cancel) with result 19 (busy): the activity stays open.
    // An end of a partition with nothing open is answered as ever.
    void refuseNextEnd() { m_refuseEnd = true; }
    // The panel ends the partition's programming mode on its own, as at its
    // time-out: with leadOut the lead-out (0x0702) and the status, its busy
    // bit clear; without, the status alone. False when no mode runs.
    bool endMode(int partition, bool leadOut);
    // The panel restarts: every mode ends without a word, the session drops
    // (the transport starts again from sequence 0) and for silentMs the
    // panel reads nothing, as one starting up; the partitions' states stay.
    void restart(int silentMs);
    // What the keypad holds open at the panel, and its ends and keep-alives
    // that found nothing open.
    ActivityRecord& record() { return m_record; }
    const ActivityRecord& record() const { return m_record; }
    // Posts a banner of up to four lines (kept as the panel's banner, sent
    // at once while a session stands, else when it starts); an empty list
    // clears the banner.
    void postBanner(const QList<PanelModel::BannerLine>& lines);
    // The panel's zone trouble detail report: flag bits 0-5 (gas, heat, CO,
    // freeze, probe disconnected, fire).
    void sendZoneTroubleDetails(quint32 flags);
    // The fire (or CO) bell silenced, or no longer.
    void sendBellSilenced(bool fire, bool silenced);
    // The virtual keypad's display and menu.
    const VirtualKeypadMenu& keypadMenu() const { return m_keypadMenu; }

    // The panel asks for a remote reset: it sends code (4 or 5 digits) and
    // waits for reply, as many digits, in a user activity. Told to the
    // keypad now when the session stands, else when it comes to stand.
    void startRemoteReset(const QString& code, const QString& reply);

    // How long an activated output stays on before it is reported off.
    void setOutputTime(int ms) { m_outputMs = ms; }
    // How long a system test started from the keypad runs.
    void setSystemTestDuration(int ms);
    // The panel reports the state of a firmware update (0x0306), e.g. 4.
    void sendFirmwareStatus(int status);

signals:
    // Every readable line: messages both ways, session events, faults.
    void traffic(const QString& line);
    void connected();
    void disconnected();
    // A keypad request was answered (once per request).
    void requestHandled(quint16 command, quint8 seq);

private slots:
    void received(const panelsim::PanelProtocol::Incoming& message);
    void sessionConnected();

private:
    using Incoming = PanelProtocol::Incoming;

    void handle(const Incoming& message);

    void control(const Incoming& message);
    void configuration(const Incoming& message);
    void arm(const Incoming& message);
    void disarm(const Incoming& message);
    void userActivity(const Incoming& message);
    void emergencyAlarm(const Incoming& message);
    void switchPartition(const Incoming& message);
    void doorChime(const Incoming& message);
    void enterMode(const Incoming& message);
    void exitMode(const Incoming& message);
    // The refusal refuseNextEnd() asked for, taken by an end of partition
    // (0: any) where something is open.
    bool refusesEnd(int partition);
    // The partition's mode ends: the lead-out of its mode (with leadOut),
    // and a user walk test started in it ends too. False, and nothing sent,
    // in normal mode. The caller pushes the status (the busy bit).
    bool leaveMode(PanelModel::Partition* partition, bool leadOut = true);
    void bypassZone(const Incoming& message);
    void enrol(const Incoming& message);
    void finishEnrolment();
    void virtualKeypad(const Incoming& message);
    void activateOutput(const Incoming& message);
    // Set Partition Mode (0x0916): the system test and the user walk test.
    void partitionMode(const Incoming& message);
    void endSystemTest();
    // Remote service, user call-up and auto-arm control (0x0905 to 0x0907).
    void userFunctionControl(const Incoming& message);
    void lateToOpenControl(const Incoming& message);

    // Arms one partition for user: the notices and the exit delay.
    void startArming(int partition, quint8 mode, int user);
    void finishExitDelay(int partition);
    void stopArming(int partition);
    // The indoor and outdoor temperatures the panel file gives (0x0221),
    // once a session: they do not change.
    void pushTemperatures();
    // The status of every partition, or with the panel file's statusPush =
    // changed, of the partitions that changed alone (when given).
    void pushPartitionStatus(const QList<int>& changed = {});
    // The global keypad's lock state as the panel announces it.
    void announceGlobalKeypad();
    void pushLabels();
    void sendBanner();
    // A date and time write: the loss-of-clock trouble clears.
    void clockWritten();
    QTimer* exitTimer(int partition);

    PanelModel m_model;
    ActivityRecord m_record;
    PanelLink* m_link = nullptr;
    PanelTransport* m_transport = nullptr;
    PanelProtocol* m_protocol = nullptr;
    PanelSession* m_session = nullptr;
    QHash<int, QTimer*> m_exitTimers;
    VirtualKeypadMenu m_keypadMenu;
    int m_exitDelayMs;
    QTimer* m_enrolTimer;
    QTimer* m_systemTestTimer;
    int m_systemTestPartition = 0;
    int m_outputMs;
    // The pulse of each output switched on, by partition and output.
    QHash<QPair<int, int>, QTimer*> m_outputTimers;
    bool m_refuseEnrolment = false;
    bool m_refuseEnd = false;
    // Settings given before listen() or attach().
    int m_pollMs;
    int m_announceMs;
    int m_replyTimeoutMs;
    int m_guardMs;
    int m_resendMs;
};

} // namespace panelsim
