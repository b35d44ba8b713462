#include "tools/panelsim/PanelSimulator.h"

#include "kivo/KivoDataStream.h"
#include "tools/panelsim/DataRequests.h"
#include "tools/panelsim/LabelWrites.h"
#include "tools/panelsim/ModeRequests.h"
#include "tools/panelsim/NoticeEncoder.h"
#include "tools/panelsim/PanelLink.h"
#include "tools/panelsim/PanelSession.h"
#include "tools/panelsim/PanelTransport.h"
#include "tools/panelsim/SimTiming.h"
#include "tools/panelsim/UserRequests.h"
#include "tools/panelsim/StatusEncoder.h"
#include "tools/panelsim/SystemMessages.h"
#include "tools/panelsim/UserFunctionRequests.h"
#include "tools/panelsim/WireFormat.h"

#include <QDateTime>
#include <QTimer>

#include <utility>

namespace panelsim {

namespace {

using Stream = kivo::Application::KivoDataStream;

// Label broadcasts are split into messages of about this size.
constexpr int BroadcastChunk = 200;

// A keypad keeps the labels of users 1 to 95; it asks for the others when
// it shows them.
constexpr int KeptUserLabels = 95;

// Activity type of the force-enrol notice: state 0 the keypad may ask to be
// enrolled, 1 it may not.
constexpr int ForceEnrolActivity = 2;
constexpr int ProximityActivity = 3;

// The general activity that locks (state 0) and unlocks (1) a global
// keypad, and the user activity by which the keypad asks to be unlocked.
constexpr int GlobalKeypadActivity = 21;
constexpr quint8 UnlockGlobalKeypad = 24;

quint8 group(quint16 command)
{
    return static_cast<quint8>((command >> 8) & 0xBF);
}

} // namespace

PanelSimulator::PanelSimulator(const PanelModel& model, QObject* parent)
    : QObject(parent)
    , m_model(model)
    , m_exitDelayMs(model.exitDelaySeconds * 1000)
    , m_enrolTimer(new QTimer(this))
    , m_systemTestTimer(new QTimer(this))
    , m_outputMs(model.outputSeconds * 1000)
    , m_pollMs(model.pollSeconds * 1000)
    , m_announceMs(timing::AnnounceMs)
    , m_replyTimeoutMs(timing::ReplyTimeoutMs)
    , m_guardMs(timing::HandshakeGuardMs)
    , m_resendMs(timing::ResendMs)
{
    m_enrolTimer->setSingleShot(true);
    m_enrolTimer->setInterval(timing::EnrolDelayMs);
    connect(m_enrolTimer, &QTimer::timeout, this, &PanelSimulator::finishEnrolment);
    m_systemTestTimer->setSingleShot(true);
    m_systemTestTimer->setInterval(timing::SystemTestMs);
    connect(m_systemTestTimer, &QTimer::timeout, this, &PanelSimulator::endSystemTest);
}

PanelSimulator::~PanelSimulator() = default;

bool PanelSimulator::listen(const QHostAddress& address, quint16 port, QString* error)
{
    m_link = new PanelLink(this);
    connect(m_link, &PanelLink::faultInjected, this, &PanelSimulator::traffic);
    if (!m_link->bind(address, port)) {
        if (error)
            *error = m_link->errorString();
        return false;
    }
    m_link->setSilence(m_model.silentMs);
    m_transport = new PanelTransport(m_link, this);
    m_transport->setResendInterval(m_resendMs);
    attach(m_transport);
    connect(m_transport, &PanelTransport::packetGivenUp, m_session, &PanelSession::packetGivenUp);
    connect(m_transport, &PanelTransport::packetAcknowledged, m_session, &PanelSession::packetAcknowledged);
    return true;
}

void PanelSimulator::setPeer(const QHostAddress& address, quint16 port)
{
    if (m_link)
        m_link->setPeer(address, port);
}

void PanelSimulator::setFaults(const FaultInjector::Rates& rates, quint32 seed)
{
    if (m_link)
        m_link->setFaults(rates, seed);
}

void PanelSimulator::attach(kivo::PacketDevice* transport)
{
    m_protocol = new PanelProtocol(transport, this);
    m_protocol->setReplyTimeout(m_replyTimeoutMs);
    m_session = new PanelSession(m_protocol, this);
    m_session->setPollInterval(m_pollMs);
    m_session->setAnnounceInterval(m_announceMs);
    m_session->setHandshakeGuard(m_guardMs);
    m_session->setAccessCodes(m_model.panelAccessCode, m_model.keypadAccessCode);
    connect(m_protocol, &PanelProtocol::traffic, this, &PanelSimulator::traffic);
    connect(m_protocol, &PanelProtocol::received, this, &PanelSimulator::received);
    connect(m_session, &PanelSession::note, this, &PanelSimulator::traffic);
    connect(m_session, &PanelSession::connected, this, &PanelSimulator::sessionConnected);
    connect(m_session, &PanelSession::disconnected, this, &PanelSimulator::disconnected);
    // After the protocol's flush, so our failed requests are dropped first.
    if (transport->metaObject()->indexOfSignal("protocolReset(bool)") >= 0)
        connect(transport, SIGNAL(protocolReset(bool)), m_session, SLOT(transportReset(bool)));
}

void PanelSimulator::start()
{
    if (!m_session)
        return;
    // A panel still starting up announces nothing.
    const int silent = m_link ? m_link->silenceLeft() : 0;
    if (silent > 0)
        QTimer::singleShot(silent, m_session, &PanelSession::start);
    else
        m_session->start();
}

bool PanelSimulator::isConnected() const
{
    return m_session && m_session->isConnected();
}

void PanelSimulator::setExitDelay(int ms)
{
    m_exitDelayMs = ms;
}

void PanelSimulator::setEnrolDelay(int ms)
{
    m_enrolTimer->setInterval(ms);
}

void PanelSimulator::setSystemTestDuration(int ms)
{
    m_systemTestTimer->setInterval(ms);
}

void PanelSimulator::sendFirmwareStatus(int status)
{
    if (m_protocol)
        m_protocol->send(0x0306, QByteArray(1, char(status)));
}

void PanelSimulator::refuseNextEnrolment()
{
    m_refuseEnrolment = true;
}

void PanelSimulator::setPollInterval(int ms)
{
    m_pollMs = ms;
    if (m_session)
        m_session->setPollInterval(ms);
}

void PanelSimulator::setAnnounceInterval(int ms)
{
    m_announceMs = ms;
    if (m_session)
        m_session->setAnnounceInterval(ms);
}

void PanelSimulator::setReplyTimeout(int ms)
{
    m_replyTimeoutMs = ms;
    if (m_protocol)
        m_protocol->setReplyTimeout(ms);
}

void PanelSimulator::setHandshakeGuard(int ms)
{
    m_guardMs = ms;
    if (m_session)
        m_session->setHandshakeGuard(ms);
}

void PanelSimulator::startRemoteReset(const QString& code, const QString& reply)
{
    m_model.remoteResetCode = code;
    m_model.remoteResetReply = reply;
    if (isConnected())
        m_protocol->send(0x0242, UserFunctionRequests::remoteResetRequired(code));
}

void PanelSimulator::setResendInterval(int ms)
{
    m_resendMs = ms;
    if (m_transport)
        m_transport->setResendInterval(ms);
}

void PanelSimulator::received(const Incoming& message)
{
    QList<int> modes;
    QList<bool> steps;
    for (const PanelModel::Partition& partition : qAsConst(m_model.partitions)) {
        modes.append(partition.mode);
        steps.append(partition.userStep);
    }
    m_protocol->clearLastResponse();
    handle(message);
    if (message.hasSeq)
        m_record.requestTaken(message, modes, steps, m_model, m_protocol->lastResponse());
}

void PanelSimulator::handle(const Incoming& message)
{
    // A mode's work outside that mode, before its entry or after its
    // lead-out, is refused: the panel is the only gate.
    if (message.hasSeq && !ModeRequests::inItsMode(m_model, message)) {
        m_protocol->respond(message.seq, PanelModel::NotInMode);
        emit requestHandled(message.command, message.seq);
        return;
    }
    switch (group(message.command)) {
    case 0x01:
        if (message.command == 0x01A2)
            UserFunctionRequests::singleEvent(m_protocol, m_model, message);
        else if (message.hasSeq)
            m_protocol->respond(message.seq, PanelModel::NotAvailable);
        break;
    case 0x06:
        if (message.command == 0x0615)
            enrol(message);
        else
            m_session->handle(message);
        break;
    case 0x07:
        configuration(message);
        break;
    case 0x08:
        if (message.command == PanelProtocol::CommandRequest)
            DataRequests::commandRequest(m_protocol, m_model, message);
        else
            m_protocol->respond(message.seq, PanelModel::NotAvailable);
        break;
    case 0x09:
        control(message);
        break;
    case 0x0F:
        virtualKeypad(message);
        break;
    default:
        // Logging, access level and updates are not modelled;
        // what awaits an answer is told so, the rest needs none.
        if (message.hasSeq)
            m_protocol->respond(message.seq, PanelModel::NotAvailable);
        break;
    }
    if (message.hasSeq)
        emit requestHandled(message.command, message.seq);
}

void PanelSimulator::sessionConnected()
{
    // A new session opens no view: the keypad gives its code again.
    m_model.viewOpen = false;
    // The options below tell the keypad its partition again; a global
    // keypad is global again, whatever switch it made.
    m_record.keypadTold(m_model.keypadPartition);
    if (m_model.globalKeypad)
        m_record.keypadPlaced(m_model.keypadPartition);
    m_record.sessionOpened();
    const QDateTime now = m_model.now();
    // The keypad's options, its partition among them, before or after the
    // capabilities, as the panel file says: a panel may send them either way.
    const QByteArray options = NoticeEncoder::configBroadcast(
        m_model, NoticeEncoder::OptionsSection, NoticeEncoder::FireKeyOption, NoticeEncoder::KeypadPartitionOption);
    if (!m_model.optionsAfterCapabilities)
        m_protocol->send(0x0771, options);
    if (m_model.temperaturesFirst)
        pushTemperatures();
    m_protocol->send(0x0613, StatusEncoder::capabilities(m_model));
    if (m_model.optionsAfterCapabilities)
        m_protocol->send(0x0771, options);
    m_protocol->send(0x0236, NoticeEncoder::byteValue(m_model.codeLength));
    m_protocol->send(0x0234, NoticeEncoder::byteValue(m_model.enrolled ? 1 : 0));
    if (!m_model.enrolled)
        m_protocol->send(0x0235, NoticeEncoder::activity(ForceEnrolActivity, m_model.forceEnroll ? 0 : 1));
    pushLabels();
    if (!m_model.temperaturesFirst)
        pushTemperatures();
    m_protocol->send(0x0220, NoticeEncoder::timeBroadcast(now));
    // A global keypad learns it is one before the status arrives; a new
    // session finds it global again, any other keypad on its own partition.
    m_model.keypadOnPartition = 0;
    if (m_model.globalKeypad)
        announceGlobalKeypad();
    pushPartitionStatus();
    for (const PanelModel::Partition& partition : m_model.partitions) {
        m_protocol->send(0x023F, NoticeEncoder::partitionFlag(partition.number, !m_model.troubles.isEmpty()));
        m_protocol->send(0x023C, NoticeEncoder::partitionFlag(partition.number, partition.alarmMemory));
    }
    if (!m_model.troubles.isEmpty())
        m_protocol->send(0x0823, StatusEncoder::troubleChanges(m_model));
    if (!m_model.banner.isEmpty())
        sendBanner();
    if (!m_model.remoteResetCode.isEmpty())
        m_protocol->send(0x0242, UserFunctionRequests::remoteResetRequired(m_model.remoteResetCode));
    // A panel may assign its keypad to another partition at any time.
    if (m_model.laterKeypadPartition > 0) {
        const int later = m_model.laterKeypadPartition;
        QTimer::singleShot(m_model.laterKeypadPartitionMs, m_session, [this, later] {
            if (isConnected())
                setKeypadPartition(later);
        });
    }
    // A zone may trip at any time while the keypad is in use.
    for (const PanelModel::Zone& zone : qAsConst(m_model.zones)) {
        if (zone.alarmAfterMs < 0)
            continue;
        const int number = zone.number;
        QTimer::singleShot(zone.alarmAfterMs, m_session, [this, number] {
            if (isConnected() && !m_model.zone(number)->alarm)
                setZoneStatus(number, true, true);
        });
    }
    emit connected();
}

void PanelSimulator::pushLabels()
{
    // One record per item; each stands alone, so they are packed into
    // messages that do not grow long.
    QList<QByteArray> records;
    for (int n = 1; n <= m_model.partitions.size(); ++n)
        records.append(NoticeEncoder::configBroadcast(m_model, NoticeEncoder::PartitionLabels, n, n));
    for (int n = 1; n <= m_model.zones.size(); ++n)
        records.append(NoticeEncoder::configBroadcast(m_model, NoticeEncoder::ZoneLabels, n, n));
    for (const PanelModel::Partition& partition : m_model.partitions) {
        for (auto it = partition.outputLabels.constBegin(); it != partition.outputLabels.constEnd(); ++it) {
            const int item = PanelModel::outputLabelItem(partition.number, it.key());
            records.append(NoticeEncoder::configBroadcast(m_model, NoticeEncoder::OutputLabels, item, item));
        }
    }
    // The labels of the users a keypad keeps (those above 95 it asks for
    // one at a time), then the fire, CO, failed-to-arm and alarm-while-armed
    // labels.
    for (const PanelModel::User& user : qAsConst(m_model.users)) {
        if (user.number <= KeptUserLabels)
            records.append(NoticeEncoder::configBroadcast(m_model, NoticeEncoder::UserLabels, user.number, user.number));
    }
    for (int section : {NoticeEncoder::FireLabel, NoticeEncoder::CoLabel, NoticeEncoder::FailedToArmLabel,
                        NoticeEncoder::AlarmWhileArmedLabel}) {
        const QByteArray record = NoticeEncoder::configBroadcast(m_model, section, 1, 1);
        if (!record.isEmpty())
            records.append(record);
    }
    // The function keys' functions. The keypad's options (the emergency
    // keys, the clock mode, acknowledging all troubles, the temperature
    // display, whether codes show, the keypad's partition) went first.
    if (!m_model.functionKeys.isEmpty())
        records.append(NoticeEncoder::configBroadcast(m_model, NoticeEncoder::FunctionKeys, m_model.functionKeys.firstKey(),
                                                      m_model.functionKeys.lastKey()));
    QByteArray message;
    for (const QByteArray& record : records) {
        if (!message.isEmpty() && message.size() + record.size() > BroadcastChunk) {
            m_protocol->send(0x0771, message);
            message.clear();
        }
        message.append(record);
    }
    if (!message.isEmpty())
        m_protocol->send(0x0771, message);
}

void PanelSimulator::pushTemperatures()
{
    if (m_model.indoorTemperature)
        m_protocol->send(0x0221, NoticeEncoder::temperature(false, m_model.temperatureUnit, 1,
                                                            *m_model.indoorTemperature));
    if (m_model.outdoorTemperature)
        m_protocol->send(0x0221, NoticeEncoder::temperature(true, m_model.temperatureUnit, 1,
                                                            *m_model.outdoorTemperature));
}

void PanelSimulator::pushPartitionStatus(const QList<int>& changed)
{
    // Every partition at once, unless the panel file has the panel push the
    // partitions that changed alone: a push naming one partition makes the
    // keypad show that partition (and leaves a global keypad's mode, so a
    // global keypad gets the form that names none while it works as one).
    if (m_model.pushChangedAlone && !changed.isEmpty() && !m_model.keypadGlobalNow())
        m_protocol->send(0x0812, StatusEncoder::partitionBlock(m_model, changed));
    else
        m_protocol->send(0x0812, StatusEncoder::pushedPartitionBlock(m_model));
    m_record.followAlarm(m_model);
}

bool PanelSimulator::setKeypadPartition(int partition)
{
    if (!m_model.partition(partition))
        return false;
    m_model.keypadPartition = partition;
    if (isConnected()) {
        m_record.keypadTold(partition);
        m_record.followAlarm(m_model);
        m_protocol->send(0x0771, NoticeEncoder::configBroadcast(m_model, NoticeEncoder::OptionsSection,
                                                                NoticeEncoder::KeypadPartitionOption,
                                                                NoticeEncoder::KeypadPartitionOption));
    }
    return true;
}

void PanelSimulator::announceGlobalKeypad()
{
    m_protocol->send(0x0242, NoticeEncoder::generalActivity(0, GlobalKeypadActivity,
                                                            m_model.keypadUnlocked ? 1 : 0));
}

void PanelSimulator::lockGlobalKeypad()
{
    if (!m_model.globalKeypad)
        return;
    m_model.keypadUnlocked = false;
    m_model.keypadOnPartition = 0;
    announceGlobalKeypad();
}

void PanelSimulator::control(const Incoming& message)
{
    switch (message.command) {
    case 0x0900:
        arm(message);
        break;
    case 0x0901:
        disarm(message);
        break;
    case 0x0912:
        userActivity(message);
        break;
    case 0x0917:
        doorChime(message);
        break;
    case 0x0908:
        emergencyAlarm(message);
        break;
    case 0x09A0:
        switchPartition(message);
        break;
    case 0x0902:
        activateOutput(message);
        break;
    case 0x0916:
        partitionMode(message);
        break;
    case 0x0905:
    case 0x0906:
    case 0x0907:
        userFunctionControl(message);
        break;
    default:
        m_protocol->respond(message.seq, PanelModel::NotAvailable);
        break;
    }
}

void PanelSimulator::arm(const Incoming& message)
{
    Stream in(message.data);
    const int partition = in.readVarNumber();
    quint8 mode = 0;
    in >> mode;
    if (!WireFormat::readOk(in)) {
        m_protocol->refuse(message.command, 1);
        return;
    }
    const PanelModel::Verdict verdict = m_model.checkArm(partition, mode, WireFormat::readRest(in));
    m_protocol->respond(message.seq, static_cast<quint8>(verdict.result));
    if (verdict.result != PanelModel::Ok || verdict.partitions.isEmpty())
        return;
    for (int p : verdict.partitions)
        startArming(p, mode, verdict.user);
    pushPartitionStatus();
}

void PanelSimulator::startArming(int partition, quint8 mode, int user)
{
    // An arming ends the pre-alert that announced it.
    if (std::exchange(m_model.partition(partition)->preAlert, false))
        m_protocol->send(0x0233, NoticeEncoder::armingPreAlert(partition, PanelModel::armingTypeFor(mode), false, 0));
    m_model.startArming(partition, mode);
    m_protocol->send(0x0232, NoticeEncoder::arming(partition, PanelModel::armingTypeFor(mode), true, user));
    if (m_exitDelayMs > 0) {
        m_protocol->send(0x0230, NoticeEncoder::exitDelay(partition, true, (m_exitDelayMs + 999) / 1000));
        exitTimer(partition)->start(m_exitDelayMs);
    } else {
        m_model.finishExitDelay(partition);
    }
}

bool PanelSimulator::armElsewhere(int partition, quint8 mode)
{
    const PanelModel::Partition* p = m_model.partition(partition);
    if (!p || p->isArmed() || !m_protocol)
        return false;
    constexpr int MasterUser = 40;
    startArming(partition, mode, MasterUser);
    pushPartitionStatus({partition});
    return true;
}

bool PanelSimulator::disarmElsewhere(int partition)
{
    const PanelModel::Partition* p = m_model.partition(partition);
    // A disarm also ends an alarm standing on a disarmed partition.
    if (!p || !(p->isArmed() || p->alarm) || !m_protocol)
        return false;
    stopArming(partition);
    pushPartitionStatus({partition});
    return true;
}

bool PanelSimulator::emergencyElsewhere(int partition, int kind)
{
    if (!m_protocol || m_model.raiseEmergency(partition, kind) != PanelModel::Ok)
        return false;
    pushPartitionStatus({partition});
    return true;
}

bool PanelSimulator::exitDelayRunning(int partition) const
{
    const QTimer* timer = m_exitTimers.value(partition);
    return timer && timer->isActive();
}

QTimer* PanelSimulator::exitTimer(int partition)
{
    QTimer*& timer = m_exitTimers[partition];
    if (!timer) {
        timer = new QTimer(this);
        timer->setSingleShot(true);
        connect(timer, &QTimer::timeout, this, [this, partition] { finishExitDelay(partition); });
    }
    return timer;
}

void PanelSimulator::finishExitDelay(int partition)
{
    const PanelModel::Partition* p = m_model.partition(partition);
    if (!p || !p->exitDelay)
        return;
    m_model.finishExitDelay(partition);
    m_protocol->send(0x0230, NoticeEncoder::exitDelay(partition, false, 0));
    pushPartitionStatus({partition});
}

void PanelSimulator::stopArming(int partition)
{
    const PanelModel::Partition* p = m_model.partition(partition);
    if (!p)
        return;
    if (QTimer* timer = m_exitTimers.value(partition))
        timer->stop();
    const bool delayRunning = p->exitDelay;
    const bool entryDelay = p->entryDelay;
    const bool hadAlarm = p->alarm;
    m_model.disarm(partition);
    if (delayRunning)
        m_protocol->send(0x0230, NoticeEncoder::exitDelay(partition, false, 0));
    if (entryDelay)
        m_protocol->send(0x0231, NoticeEncoder::entryDelay(partition, 0, 0));
    if (hadAlarm) {
        m_protocol->send(0x023C, NoticeEncoder::partitionFlag(partition, true));
        // The alarm memory itself, so the keypad can show it without asking.
        m_protocol->send(0x0815, StatusEncoder::alarmMemory(m_model, partition));
    }
}

void PanelSimulator::disarm(const Incoming& message)
{
    Stream in(message.data);
    const int partition = in.readVarNumber();
    if (!WireFormat::readOk(in)) {
        m_protocol->refuse(message.command, 1);
        return;
    }
    const PanelModel::Verdict verdict = m_model.checkDisarm(partition, WireFormat::readRest(in));
    m_protocol->respond(message.seq, static_cast<quint8>(verdict.result));
    if (verdict.result != PanelModel::Ok)
        return;
    for (int p : verdict.partitions)
        stopArming(p);
    pushPartitionStatus(verdict.partitions);
}

void PanelSimulator::userActivity(const Incoming& message)
{
    Stream in(message.data);
    const int partition = in.readVarNumber();
    quint8 type = 0;
    in >> type;
    if (!WireFormat::readOk(in)) {
        m_protocol->refuse(message.command, 1);
        return;
    }
    if (partition != 0 && !m_model.partition(partition)) {
        m_protocol->respond(message.seq, PanelModel::InvalidPartition);
        return;
    }
    if (type == UserFunctionRequests::RemoteResetActivity) {
        UserFunctionRequests::remoteResetReply(m_protocol, m_model, message, WireFormat::readRest(in));
        return;
    }
    if (type == UnlockGlobalKeypad && m_model.globalKeypad) {
        // Unlocked, and told so with every partition's status, before the
        // request is accepted: the keypad shows its global page on the
        // notice, and what it does on the acceptance (the options menu asks
        // for the status and shows the partition page over the global page)
        // then finds it global, with no status push crossing its request.
        m_model.keypadUnlocked = true;
        m_model.keypadOnPartition = 0;
        announceGlobalKeypad();
        pushPartitionStatus();
        m_protocol->respond(message.seq, PanelModel::Ok);
        return;
    }
    constexpr quint8 CancelUserActivity = 3;
    if (type == CancelUserActivity && refusesEnd(partition)) {
        m_protocol->respond(message.seq, PanelModel::Busy);
        return;
    }
    m_protocol->respond(message.seq, PanelModel::Ok);
    if (type == CancelUserActivity) {
        m_model.viewOpen = false;
        // Ends the partition's current activity: in access-code programming
        // the open step of a user first, else the mode, as leaving it does.
        // In normal mode it changes nothing.
        QList<int> ended;
        for (PanelModel::Partition& p : m_model.partitions) {
            if (partition != 0 && p.number != partition)
                continue;
            if (std::exchange(p.userStep, false))
                continue;
            if (leaveMode(&p))
                ended.append(p.number);
        }
        if (!ended.isEmpty())
            pushPartitionStatus(ended);
        return;
    }
    constexpr quint8 AckTroubles = 7;
    constexpr quint8 ClearBanner = 16;
    if (type == AckTroubles) {
        ++m_model.troubleAcknowledgements;
        return;
    }
    if (type == ClearBanner) {
        postBanner({});
        return;
    }
    constexpr quint8 CancelArming = 2;
    if (type != CancelArming)
        return;   // keep-alive, wake and the rest change nothing here
    bool cancelled = false;
    for (const PanelModel::Partition& p : m_model.partitions) {
        if ((partition == 0 || p.number == partition) && p.exitDelay) {
            stopArming(p.number);
            cancelled = true;
        }
    }
    if (cancelled)
        pushPartitionStatus();
}

void PanelSimulator::emergencyAlarm(const Incoming& message)
{
    Stream in(message.data);
    const int partition = in.readVarNumber();
    quint8 kind = 0;
    in >> kind;
    if (!WireFormat::readOk(in)) {
        m_protocol->refuse(message.command, 1);
        return;
    }
    const int result = m_model.raiseEmergency(partition, kind);
    m_protocol->respond(message.seq, static_cast<quint8>(result));
    // The partition is in alarm, its bell sounding, as after a burglary.
    if (result == PanelModel::Ok)
        pushPartitionStatus();
}

void PanelSimulator::switchPartition(const Incoming& message)
{
    Stream in(message.data);
    const int partition = in.readVarNumber();
    if (!WireFormat::readOk(in)) {
        m_protocol->refuse(message.command, 1);
        return;
    }
    const int result = m_model.checkSwitch(partition, WireFormat::readRest(in));
    m_protocol->respond(message.seq, static_cast<quint8>(result));
    if (result != PanelModel::Ok || partition == 0)
        return;
    // A global keypad leaves its global mode and works as that partition's
    // keypad until it is unlocked or locked again.
    m_model.keypadOnPartition = partition;
    m_record.keypadPlaced(partition);
    if (m_model.globalKeypad)
        m_model.keypadUnlocked = false;
    m_protocol->send(0x02A0, NoticeEncoder::partitionSwitched(partition));
    // Then, with the panel file's statusAnswer = asked, the status of that
    // partition alone. A panel that answers every read with every partition
    // pushes only as its statusPush says: every partition, or nothing (no
    // partition's state changed).
    if (!m_model.answerEveryPartition)
        m_protocol->send(0x0812, StatusEncoder::partitionBlock(m_model, {partition}));
    else if (!m_model.pushChangedAlone)
        pushPartitionStatus();
}

void PanelSimulator::doorChime(const Incoming& message)
{
    Stream in(message.data);
    quint8 action = 0;
    in >> action;
    const QList<int> partitions = WireFormat::readRequestBitSet(in);
    if (!WireFormat::readOk(in)) {
        m_protocol->refuse(message.command, 1);
        return;
    }
    for (int p : partitions) {
        if (!m_model.partition(p)) {
            m_protocol->respond(message.seq, PanelModel::InvalidPartition);
            return;
        }
    }
    m_protocol->respond(message.seq, PanelModel::Ok);
    for (int p : partitions) {
        bool& chime = m_model.partition(p)->chime;
        chime = action == 0 ? false : action == 1 ? true : !chime;   // 2: toggle
    }
    if (!partitions.isEmpty())
        pushPartitionStatus(partitions);
}

void PanelSimulator::enrol(const Incoming& message)
{
    Stream in(message.data);
    constexpr int Keypad = 32;
    if (in.readVarNumber() != Keypad || !WireFormat::readOk(in)) {
        m_protocol->respond(message.seq, PanelModel::NotAvailable);
        return;
    }
    // As a panel does: taken at once, the outcome follows.
    m_protocol->respond(message.seq, PanelModel::UnderWay);
    m_enrolTimer->start();
}

void PanelSimulator::finishEnrolment()
{
    if (m_refuseEnrolment) {
        m_refuseEnrolment = false;
        m_protocol->send(0x0234, NoticeEncoder::byteValue(0));
        return;
    }
    m_model.enrolled = true;
    m_protocol->send(0x0234, NoticeEncoder::byteValue(1));
}

void PanelSimulator::configuration(const Incoming& message)
{
    switch (message.command) {
    case 0x0704:
        enterMode(message);
        return;
    case 0x0701:
        exitMode(message);
        return;
    case 0x074A:
        bypassZone(message);
        return;
    case 0x0742:
        lateToOpenControl(message);
        return;
    case 0x0741: {
        // A date and time the panel takes also ends its loss-of-clock trouble.
        Stream in(message.data);
        const bool taken = in.readPackedDateTime().isValid() && WireFormat::readOk(in);
        UserFunctionRequests::configuration(m_protocol, m_model, message);
        if (taken)
            clockWritten();
        return;
    }
    case 0x0731:   // the user functions' date and time, schedules and phone numbers
    case 0x0733:
    case 0x0743:
    case 0x0739:
    case 0x0749:
    case 0x0734:
    case 0x0744:
        UserFunctionRequests::configuration(m_protocol, m_model, message);
        return;
    case 0x0722:   // labels are kept; other configuration writes (options) are taken, not kept
        LabelWrites::apply(m_model, message.data);
        m_protocol->respond(message.seq, PanelModel::Ok);
        return;
    case 0x074F:
        m_protocol->respond(message.seq, PanelModel::Ok);
        return;
    default:
        if (!UserRequests::handle(m_protocol, m_model, message)
            && !DataRequests::configurationRead(m_protocol, m_model, message)) {
            m_protocol->respond(message.seq, PanelModel::NotAvailable);
            return;
        }
        // A step inside a step is the same step: one cancel ends it.
        if (UserRequests::opensStep(message)) {
            for (PanelModel::Partition& p : m_model.partitions)
                p.userStep = p.userStep || p.mode == ModeRequests::AccessCodesMode;
        }
        return;
    }
}

void PanelSimulator::enterMode(const Incoming& message)
{
    Stream in(message.data);
    const int partition = in.readVarNumber();
    quint8 mode = 0;
    quint8 codeLength = 0;
    in >> mode >> codeLength;
    QByteArray rest = WireFormat::readRest(in);
    if (!WireFormat::readOk(in) || rest.isEmpty()) {
        m_protocol->refuse(message.command, 1);
        return;
    }
    rest.chop(1);   // the flag byte after the code
    // One mode at a time on a partition: the running one keeps it until its
    // lead-out.
    const int target = partition == 0 ? 1 : partition;
    if (m_model.partition(target) && m_model.partition(target)->mode >= 0) {
        m_protocol->respond(message.seq, PanelModel::Busy);
        return;
    }
    const PanelModel::Verdict verdict = ModeRequests::checkEntry(m_model, partition, mode, rest);
    m_protocol->respond(message.seq, static_cast<quint8>(verdict.result));
    if (verdict.result != PanelModel::Ok)
        return;
    m_model.partition(target)->mode = mode;
    m_protocol->send(0x0702, NoticeEncoder::modeAnnouncement(target, true, verdict.user, mode, m_model.now()));
    // Entering its bypass mode a panel reports the partition's zone bypass
    // status (the keypad's code page closes on it), unless it sends it only
    // when asked.
    if (mode == ModeRequests::UserBypassMode && !m_model.bypassReportAsked)
        m_protocol->send(0x0813, StatusEncoder::zoneBypassStatus(m_model, target));
    // The partition is busy while the mode runs.
    pushPartitionStatus({target});
}

bool PanelSimulator::refusesEnd(int partition)
{
    if (!m_refuseEnd || !m_record.openOn(partition))
        return false;
    m_refuseEnd = false;
    return true;
}

void PanelSimulator::exitMode(const Incoming& message)
{
    Stream in(message.data);
    const int partition = in.readVarNumber();
    if (!WireFormat::readOk(in)) {
        m_protocol->refuse(message.command, 1);
        return;
    }
    PanelModel::Partition* p = m_model.partition(partition == 0 ? 1 : partition);
    if (!p) {
        m_protocol->respond(message.seq, PanelModel::InvalidPartition);
        return;
    }
    if (refusesEnd(p->number)) {
        m_protocol->respond(message.seq, PanelModel::Busy);
        return;
    }
    m_protocol->respond(message.seq, PanelModel::Ok);
    if (leaveMode(p))
        pushPartitionStatus({p->number});
}

void PanelSimulator::restart(int silentMs)
{
    emit traffic(QStringLiteral("panel: restarted, silent for %1 ms").arg(silentMs));
    // A panel starting afresh holds no mode, view or code request open.
    for (PanelModel::Partition& partition : m_model.partitions) {
        partition.mode = -1;
        partition.userStep = false;
        partition.userWalkTest = false;
    }
    m_model.viewOpen = false;
    m_model.keypadOnPartition = 0;
    m_record.restarted();
    if (m_link)
        m_link->setSilence(silentMs);
    if (m_transport)
        m_transport->resetLink();
}

bool PanelSimulator::endMode(int partition, bool leadOut)
{
    PanelModel::Partition* p = m_model.partition(partition);
    if (!p || !m_protocol || !leaveMode(p, leadOut))
        return false;
    m_record.modeEndedByThePanel(partition);
    pushPartitionStatus({partition});
    return true;
}

bool PanelSimulator::leaveMode(PanelModel::Partition* p, bool leadOut)
{
    if (p->mode < 0)
        return false;
    if (leadOut)
        m_protocol->send(0x0702, NoticeEncoder::modeAnnouncement(p->number, false, 0, p->mode, m_model.now()));
    p->mode = -1;
    p->userStep = false;
    // A user walk test ends with the user functions it was started from.
    if (p->userWalkTest) {
        p->userWalkTest = false;
        m_protocol->send(0x023A, ModeRequests::testNotice(p->number, ModeRequests::UserWalkTestType, false));
    }
    return true;
}

void PanelSimulator::partitionMode(const Incoming& message)
{
    Stream in(message.data);
    const int partition = in.readVarNumber();
    quint8 mode = 0;
    quint8 flag = 0;
    in >> mode >> flag;
    if (!WireFormat::readOk(in)) {
        m_protocol->refuse(message.command, 1);
        return;
    }
    PanelModel::Partition* p = m_model.partition(partition == 0 ? 1 : partition);
    if (!p) {
        m_protocol->respond(message.seq, PanelModel::InvalidPartition);
        return;
    }
    switch (mode) {
    case ModeRequests::SystemTestPartitionMode:
        m_protocol->respond(message.seq, PanelModel::Ok);
        m_systemTestPartition = p->number;
        m_protocol->send(0x023A, ModeRequests::testNotice(p->number, ModeRequests::SystemTestType, true));
        m_systemTestTimer->start();
        return;
    case ModeRequests::UserWalkTestPartitionMode:
        m_protocol->respond(message.seq, PanelModel::Ok);
        p->userWalkTest = true;
        m_protocol->send(0x023A, ModeRequests::testNotice(p->number, ModeRequests::UserWalkTestType, true));
        return;
    default:
        m_protocol->respond(message.seq, PanelModel::NotAvailable);
        return;
    }
}

void PanelSimulator::endSystemTest()
{
    if (m_protocol)
        m_protocol->send(0x023A,
                         ModeRequests::testNotice(m_systemTestPartition, ModeRequests::SystemTestType, false));
}

void PanelSimulator::userFunctionControl(const Incoming& message)
{
    switch (message.command) {
    case 0x0905:   // remote service: the code, if any, is not checked
        m_protocol->respond(message.seq, static_cast<quint8>(ModeRequests::remoteService(m_model)));
        return;
    case 0x0906:   // user call-up: the call is not modelled
        m_protocol->respond(message.seq, PanelModel::Ok);
        return;
    default: {     // 0x0907 auto-arm control: action, partitions
        Stream in(message.data);
        quint8 action = 0;
        in >> action;
        const QList<int> partitions = WireFormat::readRequestBitSet(in);
        if (!WireFormat::readOk(in)) {
            m_protocol->refuse(message.command, 1);
            return;
        }
        m_protocol->respond(message.seq, static_cast<quint8>(ModeRequests::autoArm(m_model, action, partitions)));
        return;
    }
    }
}

void PanelSimulator::lateToOpenControl(const Incoming& message)
{
    Stream in(message.data);
    quint8 action = 0;
    in >> action;
    // The partitions as a bitmap to the end of the message, without a count.
    const QList<int> partitions = WireFormat::bitNumbers(WireFormat::readRest(in));
    if (!WireFormat::readOk(in)) {
        m_protocol->refuse(message.command, 1);
        return;
    }
    m_protocol->respond(message.seq, static_cast<quint8>(ModeRequests::lateToOpen(m_model, action, partitions)));
}

void PanelSimulator::bypassZone(const Incoming& message)
{
    Stream in(message.data);
    const int partition = in.readVarNumber();
    const int zone = in.readVarNumber();
    quint8 bypass = 0;
    in >> bypass;
    PanelModel::Zone* z = m_model.zone(zone);
    if (!WireFormat::readOk(in)) {
        m_protocol->refuse(message.command, 1);
        return;
    }
    if (!z || (partition != 0 && z->partition != partition)) {
        m_protocol->respond(message.seq, PanelModel::InvalidPartition);
        return;
    }
    m_protocol->respond(message.seq, PanelModel::Ok);
    if (z->bypassed != (bypass != 0)) {
        z->bypassed = bypass != 0;
        pushPartitionStatus();
    }
}

void PanelSimulator::virtualKeypad(const Incoming& message)
{
    Stream in(message.data);
    QList<VirtualKeypadMenu::Message> screen;
    switch (message.command) {
    case 0x0F00: {   // on (2) or off (0)
        in.readVarNumber();
        in.readVarNumber();
        quint8 state = 0;
        in >> state;
        if (!WireFormat::readOk(in)) {
            m_protocol->refuse(message.command, 1);
            return;
        }
        m_protocol->respond(message.seq, PanelModel::Ok);
        screen = m_keypadMenu.enable(state != 0);
        break;
    }
    case 0x0F01: {   // a key; no answer
        quint8 ignored = 0;
        quint8 key = 0;
        in >> ignored;
        in.readVarNumber();
        in >> key;
        if (!WireFormat::readOk(in))
            return;
        screen = m_keypadMenu.keyPress(key);
        break;
    }
    default:
        if (message.hasSeq)
            m_protocol->respond(message.seq, PanelModel::NotAvailable);
        return;
    }
    for (const VirtualKeypadMenu::Message& out : qAsConst(screen))
        m_protocol->send(out.command, out.data);
}

void PanelSimulator::activateOutput(const Incoming& message)
{
    Stream in(message.data);
    const int partition = in.readVarNumber();
    const int output = in.readVarNumber();
    quint8 state = 0;
    in >> state;
    if (!WireFormat::readOk(in)) {
        m_protocol->refuse(message.command, 1);
        return;
    }
    const int result = m_model.checkOutput(partition, output, WireFormat::readRest(in));
    m_protocol->respond(message.seq, static_cast<quint8>(result));
    if (result != PanelModel::Ok)
        return;
    // A command output pulses: on now, reported off when its time is up.
    const int target = partition == 0 ? m_model.keypadPartition : partition;
    m_protocol->send(0x0244, NoticeEncoder::outputActivation(target, output, true));
    QTimer*& timer = m_outputTimers[qMakePair(target, output)];
    if (!timer) {
        timer = new QTimer(this);
        timer->setSingleShot(true);
        connect(timer, &QTimer::timeout, this, [this, target, output] {
            m_protocol->send(0x0244, NoticeEncoder::outputActivation(target, output, false));
        });
    }
    timer->start(m_outputMs);
}

void PanelSimulator::clockWritten()
{
    if (!SystemMessages::clearLossOfClock(m_model))
        return;
    m_model.troubleDevices.remove(SystemMessages::LossOfClock);
    m_protocol->send(0x0823, SystemMessages::troubleCleared(SystemMessages::LossOfClock));
    if (m_model.troubles.isEmpty()) {
        for (const PanelModel::Partition& partition : m_model.partitions)
            m_protocol->send(0x023F, NoticeEncoder::partitionFlag(partition.number, false));
    }
}

void PanelSimulator::postBanner(const QList<PanelModel::BannerLine>& lines)
{
    m_model.banner = lines.mid(0, PanelModel::MaxBannerLines);
    if (isConnected())
        sendBanner();
}

void PanelSimulator::sendBanner()
{
    if (m_model.banner.isEmpty()) {
        m_protocol->send(0x0245, SystemMessages::bannerClear());
        return;
    }
    // One message a line; the last one publishes the banner.
    for (int i = 0; i < m_model.banner.size(); ++i)
        m_protocol->send(0x0245, SystemMessages::bannerLine(i + 1, m_model.banner.at(i), i + 1 == m_model.banner.size()));
}

void PanelSimulator::sendZoneTroubleDetails(quint32 flags)
{
    if (isConnected())
        m_protocol->send(0x0247, SystemMessages::zoneTroubleDetails(flags));
}

void PanelSimulator::sendBellSilenced(bool fire, bool silenced)
{
    if (isConnected())
        m_protocol->send(0x0242, SystemMessages::bellSilenced(fire, silenced));
}

bool PanelSimulator::sendEntryDelay(int partition, int status, int seconds)
{
    PanelModel::Partition* p = m_model.partition(partition);
    if (!p || !p->isArmed() || !m_protocol)
        return false;
    p->entryDelay = status != 0;
    m_protocol->send(0x0231, NoticeEncoder::entryDelay(partition, status, seconds));
    pushPartitionStatus({partition});
    return true;
}

bool PanelSimulator::sendArmingPreAlert(int partition, bool active, int seconds)
{
    PanelModel::Partition* p = m_model.partition(partition);
    if (!p || p->isArmed() || !m_protocol)
        return false;
    constexpr int AutoArmMode = 2;   // an auto-arm arms away
    p->preAlert = active;
    m_protocol->send(0x0233, NoticeEncoder::armingPreAlert(partition, PanelModel::armingTypeFor(AutoArmMode), active,
                                                           seconds));
    pushPartitionStatus({partition});
    return true;
}

bool PanelSimulator::setZoneStatus(int zone, bool open, bool alarm)
{
    PanelModel::Zone* z = m_model.zone(zone);
    if (!z)
        return false;
    z->open = open;
    z->alarm = alarm;
    PanelModel::Partition* partition = m_model.partition(z->partition);
    if (partition) {
        bool anyAlarm = partition->emergencyAlarm;
        for (int n : m_model.zonesOf(partition->number))
            anyAlarm = anyAlarm || m_model.zone(n)->alarm;
        partition->alarm = anyAlarm;
    }
    if (m_protocol) {
        m_protocol->send(0x0811, StatusEncoder::zoneStatus(m_model, zone, 1));
        pushPartitionStatus({z->partition});
    }
    return true;
}

} // namespace panelsim

namespace panelsim {

bool PanelSimulator::presentTag(int status)
{
    if (m_model.proxEnrolUser == 0)
        return false;
    m_model.proxPresented = status;
    m_protocol->send(0x0235, NoticeEncoder::activity(ProximityActivity, status));
    return true;
}

} // namespace panelsim
