/*
 * Runs the session with the panel as a state machine of nine state objects built once, with
 * exactly one current at a time. Public calls, timer ticks, message completions, send failures and
 * the panel's own commands are all passed to the current state, which decides what comes next and
 * moves through setState. Open, access and close messages report to the SessionAttempt made for
 * the current attempt, so completions from an earlier attempt never reach the states. The poll
 * timer sends Poll, each Poll from the panel restarts the reset timer, and if that timer runs out
 * reset() is called. Open Session and Request Access from the panel are answered from the current
 * state and the stored panel code, and unknown or unreadable commands get an error back.
 */
#include "kivo/ConnectionSet.h"

#include "kivo/AccessCodeSettings.h"
#include "kivo/ConnectionStates.h"
#include "kivo/FieldReader.h"
#include "kivo/KivoDataStream.h"
#include "kivo/KivoLog.h"
#include "kivo/KivoTiming.h"
#include "kivo/Message.h"
#include "kivo/ModuleStatusSet.h"
#include "kivo/SessionAttempt.h"
#include "kivo/SilenceTimer.h"

#include <QDateTime>
#include <QTimer>

namespace kivo {

namespace {

// The keypad's session parameters in Open Session and buffer sizes.
constexpr quint8 SessionType = 0x81;
constexpr quint16 SessionId = 0x0000;
constexpr quint16 SoftwareVersionWord = 0x0200;
constexpr quint16 ProtocolVersion = 0x0208;
// The same 0xFFFF is sent for both TX and RX, in Open Session and in Buffer Sizes.
constexpr quint16 BufferSize = 0xFFFF;

// The timer is owned by parent and is not started here.
QTimer* makeTimer(QObject* parent, const char* name, int ms)
{
    auto* timer = new QTimer(parent);
    timer->setObjectName(QString::fromLatin1(name));
    timer->setInterval(ms);
    return timer;
}

// A dump that shows how many bytes there were, not what they were.
QByteArray maskedBytes(int count)
{
    // Three bytes log as "** ** ** ", so the count shows but the code does not.
    return QByteArray("** ").repeated(count);
}

} // namespace

// The timers are created but not started; startTimers does that. A first attempt is made at once
// so that sendSessionMessage always has a receiver.
ConnectionSet::ConnectionSet(Application* parent)
    : QObject(parent)
    , m_application(parent)
    , m_pollTimer(makeTimer(this, "pollTimer", timing::PollMs))
    , m_resetTimer(new SilenceTimer(QStringLiteral("sessionResetTimer"), timing::SessionResetMs, this))
    , m_lumenPollTimer(makeTimer(this, "lumenPollTimer", timing::LumenPollMs))
{
    connect(m_pollTimer, &QTimer::timeout, this, &ConnectionSet::poll);
    // Repeating, so reset fires again every interval for as long as the panel stays silent.
    m_resetTimer->setSingleShot(false);
    connect(m_resetTimer, &SilenceTimer::timeout, this, QOverload<>::of(&ConnectionSet::reset));
    connect(m_lumenPollTimer, &QTimer::timeout, this, &ConnectionSet::lumenPoll);

    m_states[Off] = std::make_unique<CnxnOff>(this);
    m_states[Err] = std::make_unique<CnxnErr>(this);
    m_states[WaitOpen] = std::make_unique<CnxnWaitOpen>(this);
    m_states[SendOpen] = std::make_unique<CnxnSendOpen>(this);
    m_states[WaitAccess] = std::make_unique<CnxnWaitAccess>(this);
    m_states[SendAccess] = std::make_unique<CnxnSendAccess>(this);
    m_states[WaitConnect] = std::make_unique<CnxnWaitConnect>(this);
    m_states[Connected] = std::make_unique<CnxnConnected>(this);
    m_states[Closing] = std::make_unique<CnxnClosing>(this);
    // The set starts in Off without enter() being called on it.
    m_current = m_states[Off].get();
    newAttempt();
}

ConnectionSet::~ConnectionSet() = default;

void ConnectionSet::setPollInterval(int ms)
{
    m_pollTimer->setInterval(ms);
}

int ConnectionSet::pollInterval() const
{
    return m_pollTimer->interval();
}

void ConnectionSet::setSessionResetInterval(int ms)
{
    m_resetTimer->setInterval(ms);
}

int ConnectionSet::sessionResetInterval() const
{
    return m_resetTimer->interval();
}

void ConnectionSet::setLumenPollInterval(int ms)
{
    m_lumenPollTimer->setInterval(ms);
}

int ConnectionSet::lumenPollInterval() const
{
    return m_lumenPollTimer->interval();
}

// Indexes out of range are ignored. The old state's exit runs before the new state's enter, and
// sessionRestarted runs between them for Off, Err, WaitOpen and SendOpen. Setting the current
// state again still runs exit and enter.
void ConnectionSet::setState(int index)
{
    if (index < 0 || index >= StateCount)
        return;
    m_current->exit();
    m_stateIndex = index;
    m_current = m_states[static_cast<size_t>(index)].get();
    if (index == Off || index == Err || index == WaitOpen || index == SendOpen)
        sessionRestarted();
    m_current->enter();
}

// The order matters: Off first, then the protocol reset while Off, then a fresh attempt, and only
// then the state's onConnect.
bool ConnectionSet::connectSession()
{
    if (m_stateIndex != Off)
        setState(Off);
    // Flushes the application queue; the reset reaches this set while Off.
    m_application->resetProtocol();
    // The flushed session messages report -3 later; they belong to the
    // attempt before and must not fail this one.
    newAttempt();
    m_resetTimer->stop();
    return m_current->onConnect();
}

// Works like connectSession but without the protocol reset, and hands over to the state's
// onListen.
bool ConnectionSet::listenSession()
{
    if (m_stateIndex != Off)
        setState(Off);
    newAttempt();
    m_resetTimer->stop();
    return m_current->onListen();
}

void ConnectionSet::newAttempt()
{
    // Deleting the receiver also discards completions already posted to it.
    delete m_attempt;
    // Parented to this set, and its completed signal is the only path to msgComplete.
    m_attempt = new SessionAttempt(this);
    connect(m_attempt, &SessionAttempt::completed, this, &ConnectionSet::msgComplete);
}

bool ConnectionSet::disconnectSession()
{
    return m_current->onDisconnect();
}

// While this set's own queueMessage call is running, a reset is ignored, because the failing send
// decides the state. Every other reset goes to the current state.
void ConnectionSet::reset(bool local)
{
    qCDebug(lcKivo, "---------------------- KIVO ConnectionSet::reset");
    if (m_guardedSend) {
        // This set's own write failed and reset the transport: the failed
        // send decides the state (send-failed or Poll failed -> Err).
        qCDebug(lcKivo, "Kivo ConnectionSet: reset by a failed send of the session, left to that send");
        return;
    }
    m_current->onReset(local);
}

// The overload the reset timer calls, which counts as a local reset.
void ConnectionSet::reset()
{
    reset(true);
}

// The earlier flag is saved and put back, so a nested guarded send does not clear it early. The
// flag is up only during the synchronous queueMessage call.
bool ConnectionSet::queueGuarded(Application::Message& message)
{
    const bool wasGuarded = m_guardedSend;
    m_guardedSend = true;
    const bool queued = m_application->queueMessage(message);
    m_guardedSend = wasGuarded;
    return queued;
}

// A failed queue moves straight to Err. Any reset raised by that failed send was ignored because
// the send was guarded.
void ConnectionSet::poll()
{
    Application::Message message(Poll, false);
    if (!queueGuarded(message)) {
        qCWarning(lcKivo, "Kivo ConnectionSet: Poll failed");
        setState(Err);
    }
}

// Runs poll between the application's reset-timer start and stop, then emits lumenRestored whether
// or not the poll was queued.
void ConnectionSet::lumenPoll()
{
    m_application->startResetTimer();
    poll();
    m_application->stopResetTimer();
    emit lumenRestored();
}

// Only a result of 0 counts as success. Every other value, a flush included, reaches the state as
// a failure.
void ConnectionSet::msgComplete(int rsp)
{
    qCDebug(lcKivo, "Kivo ConnectionSet: Message Complete (%d)", rsp);
    m_current->onMsgComplete(rsp == 0);
}

void ConnectionSet::startTimers()
{
    m_pollTimer->start();
    m_resetTimer->start();
}

void ConnectionSet::stopTimers()
{
    m_pollTimer->stop();
    m_resetTimer->stop();
}

// Senders -----------------------------------------------------------------

bool ConnectionSet::sendOpenSession()
{
    qCDebug(lcKivo, "Kivo ConnectionSet: Sending open session");
    // The fields go out in this fixed order: session type, id, software version word, protocol
    // version, TX and RX buffer sizes, then the two constant fields.
    Application::Message message(OpenSession, true);
    {
        Application::KivoDataStream out(&message.data, QIODevice::WriteOnly);
        out << SessionType << SessionId << SoftwareVersionWord << ProtocolVersion << BufferSize << BufferSize
            << quint16(0x0001) << quint8(0x00);
    }
    return sendSessionMessage(message);
}

// The body is the keypad code's length as one byte, followed by its raw bytes.
bool ConnectionSet::sendRequestAccess()
{
    qCDebug(lcKivo, "Kivo ConnectionSet: Sending Request Access");
    Application::Message message(RequestAccess, true);
    message.carriesCode = true;
    const QByteArray code = AccessCodeSettings::keypadCode();
    {
        Application::KivoDataStream out(&message.data, QIODevice::WriteOnly);
        out << static_cast<quint8>(code.size());
        out.writeRawData(code.constData(), code.size());
    }
    return sendSessionMessage(message);
}

bool ConnectionSet::sendCloseSession()
{
    Application::Message message(CloseSession, true);
    return sendSessionMessage(message);
}

// The completion goes to the current attempt's complete(int), then through its completed signal to
// msgComplete and on to the state. If queueing fails, the state hears of it through onSendFailed.
bool ConnectionSet::sendSessionMessage(Application::Message& message)
{
    message.setCallback(m_attempt, SLOT(complete(int)));
    if (queueGuarded(message))
        return true;
    m_current->onSendFailed();
    return false;
}

// Unguarded and without a callback: the panel's Buffer Sizes is answered with the set's own sizes.
bool ConnectionSet::sendBufferSizes()
{
    Application::Message message(BufferSizes, false);
    Application::KivoDataStream out(&message.data, QIODevice::WriteOnly);
    out << BufferSize << BufferSize;
    return m_application->queueMessage(message);
}

// The type goes out as a var number, followed by the bytes as they are, and the completion goes to
// the caller's slot.
bool ConnectionSet::send0615(int type, const QByteArray& bytes, QObject* receiver, const char* slot)
{
    Application::Message message(Enrolment, true);
    message.setCallback(receiver, slot);
    {
        Application::KivoDataStream out(&message.data, QIODevice::WriteOnly);
        out.writeVarNumber(static_cast<quint32>(type));
        out.writeRawData(bytes.constData(), bytes.size());
    }
    return m_application->queueMessage(message);
}

bool ConnectionSet::requestCaps(QObject* receiver, const char* slot)
{
    return m_application->moduleStatusSet->sendCommandRequest(Capabilities, receiver, slot, QByteArray(), QString());
}

bool ConnectionSet::requestPanelStatus(QObject* receiver, const char* slot)
{
    return m_application->moduleStatusSet->sendCommandRequest(PanelStatus, receiver, slot, QByteArray(), QString());
}

bool ConnectionSet::requestSoftwareVersion()
{
    // Sent with no receiver; the answer is only parsed, which sets m_softwareVersion.
    return m_application->moduleStatusSet->sendCommandRequest(SoftwareVersion, nullptr, nullptr, QByteArray(),
                                                              QString());
}

// Every second call emits connectError and clears the count: the 1st call is silent, the 2nd
// emits, the 3rd is silent again. The result is always true.
bool ConnectionSet::countTransportTimeout()
{
    if (++m_transportTimeouts >= 2) {
        m_transportTimeouts = 0;
        emit connectError();
    }
    return true;
}

bool ConnectionSet::carriesCode(quint16 command) const
{
    return command == RequestAccess;
}

// Panel commands ----------------------------------------------------------

void ConnectionSet::handleCommand(quint16 command, const QByteArray& data)
{
    // A Poll from the panel restarts the reset timer, so only silence lets reset fire. Version,
    // capability and status commands are parsed like replies.
    switch (command) {
    case Poll:
        m_resetTimer->start();
        qCDebug(lcKivo, "+++++ST-Poll-Cmd Rx at:%s", qPrintable(QDateTime::currentDateTime().toString()));
        return;
    case OpenSession:
        handleOpenSession(command, data);
        return;
    case CloseSession:
        qCDebug(lcKivo, "Kivo ConnectionSet: Remote side terminated communications");
        m_current->onRemoteClosed();
        return;
    case BufferSizes:
        handleBufferSizes(command, data);
        return;
    case RequestAccess:
        handleRequestAccess(command, data);
        return;
    case SoftwareVersion:
    case Capabilities:
    case PanelStatus:
        if (!parseData(command, data))
            refuseMalformed(command);
        return;
    default:
        qCWarning(lcKivo, "Kivo ConnectSet: received unexpected command");
        m_application->sendCommandError(command, Application::ErrorUnknownCommand);
        return;
    }
}

void ConnectionSet::refuseMalformed(quint16 command)
{
    qCWarning(lcKivo, "Kivo ConnectionSet: malformed command %04X dropped", command);
    m_application->sendCommandError(command, Application::ErrorMalformed);
}

// All seven fields must be present. The first byte is the sequence that the response echoes.
// Whether the open is accepted depends only on the current state.
void ConnectionSet::handleOpenSession(quint16 command, const QByteArray& data)
{
    Application::KivoDataStream in(data);
    quint8 sequence = 0;
    quint8 type = 0;
    quint16 id = 0;
    quint16 swVer = 0;
    quint16 pVer = 0;
    quint16 tx = 0;
    quint16 rx = 0;
    in >> sequence >> type >> id >> swVer >> pVer >> tx >> rx;
    if (in.status() != QDataStream::Ok) {
        refuseMalformed(command);
        return;
    }
    qCDebug(lcKivo, "Kivo ConnectionSet: Got open -- type: %02X, ID: %04X, swVer: %04X, pVer: %04X, TX: %u, RX: %u",
            type, id, swVer, pVer, tx, rx);
    if (m_current->acceptsOpen()) {
        // The response is queued before the state reacts.
        m_application->sendCommandResponse(sequence, 0);
        m_current->onOpenReceived();
    } else {
        m_application->sendCommandResponse(sequence, Refused);
        qCDebug(lcKivo, "Kivo ConnectionSet: Remote request to open session ignored");
    }
}

// The body is the sequence, a length byte, then that many code bytes from offset 2. Example: 5
// bytes with length 4 leaves 3, which is less than 4, so the command is malformed. The state is
// checked before the code, and either check can refuse with Refused.
void ConnectionSet::handleRequestAccess(quint16 command, const QByteArray& data)
{
    Application::KivoDataStream in(data);
    quint8 sequence = 0;
    quint8 length = 0;
    in >> sequence >> length;
    if (in.status() != QDataStream::Ok || data.size() - 2 < length) {
        refuseMalformed(command);
        return;
    }
    const QByteArray code = data.mid(2, length);
    qCDebug(lcKivo, "Kivo ConnectionSet: received request access: %s", maskedBytes(code.size()).constData());
    if (!m_current->acceptsAccess()) {
        m_application->sendCommandResponse(sequence, Refused);
        qCWarning(lcKivo, "Kivo ConnectionSet: ignoring request access");
        return;
    }
    if (!panelCodeAccepted(code)) {
        m_application->sendCommandResponse(sequence, Refused);
        return;
    }
    // A match is acknowledged first, and only then is the state told.
    m_application->sendCommandResponse(sequence, 0);
    m_current->onAccessReceived();
}

// An unreadable code setting refuses the panel. An absent one accepts any code and logs that once
// for the life of this set. Otherwise the codes must match by sameCode.
bool ConnectionSet::panelCodeAccepted(const QByteArray& code)
{
    QByteArray expected;
    const AccessCodeSettings::Read read = AccessCodeSettings::expectedPanelCode(&expected);
    // A code file that is there but could not be read may set a code: its
    // line says no panel is accepted.
    if (read == AccessCodeSettings::Unknown)
        return false;
    if (read == AccessCodeSettings::Absent) {
        if (!m_panelUncheckedLogged) {
            qCInfo(lcKivo, "Kivo ConnectionSet: no %s set, the panel's access code is not checked",
                   qPrintable(AccessCodeSettings::PanelCodeKey));
            m_panelUncheckedLogged = true;
        }
        return true;
    }
    if (AccessCodeSettings::sameCode(code, expected))
        return true;
    qCWarning(lcKivo, "Kivo ConnectionSet: panel access code does not match, request access refused");
    return false;
}

void ConnectionSet::handleBufferSizes(quint16 command, const QByteArray& data)
{
    Application::KivoDataStream in(data);
    quint16 tx = 0;
    quint16 rx = 0;
    in >> tx >> rx;
    if (in.status() != QDataStream::Ok) {
        refuseMalformed(command);
        return;
    }
    // The remote sizes are only logged; the answer always carries this set's own 0xFFFF pair.
    qCDebug(lcKivo, "Kivo ConnectionSet: remote buffers -- TX: %u, RX: %u", tx, rx);
    sendBufferSizes();
}

bool ConnectionSet::parseData(quint16 command, const QByteArray& data)
{
    switch (command) {
    case SoftwareVersion:
        return parseSoftwareVersion(data);
    case Capabilities:
        return parseCaps(data);
    case PanelStatus:
        return parsePanelStatus(data);
    default:
        // Commands with nothing to parse count as read.
        return true;
    }
}

bool ConnectionSet::parseSoftwareVersion(const QByteArray& data)
{
    Application::KivoDataStream in(data);
    const QString digits = in.readHexString(4);
    const QString pVer = in.readHexString(2);
    quint16 pid = 0;
    quint8 m = 0;
    quint8 c = 0;
    quint8 a = 0;
    in >> pid >> m >> c >> a;
    if (in.status() != QDataStream::Ok)
        return false;
    m_softwareVersion = digits.mid(0, 2) + '.' + digits.mid(2, 2) + '.' + digits.mid(4, 2) + '.' + digits.mid(6, 2);
    qCDebug(lcKivo, "Kivo ConnectionSet: software version -- %s, pVer: %s, PID: %04X, M: %u, C: %u, A: %u",
            qPrintable(m_softwareVersion), qPrintable(pVer), pid, m, c, a);
    return true;
}

bool ConnectionSet::parseCaps(const QByteArray& data)
{
    // Six var numbers in a row, in the order the log and the caps signal give them. Nothing is
    // emitted unless all six are read.
    FieldReader in(data);
    quint32 values[6] = {};
    for (quint32& value : values)
        value = static_cast<quint32>(in.varNumber());
    if (!in.ok())
        return false;
    qCDebug(lcKivo, "Kivo ConnectionSet: got caps -- Zones: %u, Users: %u, Partitions: %u, FOBs: %u, Prox: %u, Outputs: %u",
            values[0], values[1], values[2], values[3], values[4], values[5]);
    emit caps(values[0], values[1], values[2], values[3], values[4], values[5]);
    return true;
}

bool ConnectionSet::parsePanelStatus(const QByteArray& data)
{
    // A status byte followed by a 16-bit id. The signal goes out only when both are read.
    Application::KivoDataStream in(data);
    quint8 status = 0;
    quint16 pid = 0;
    in >> status >> pid;
    if (in.status() != QDataStream::Ok)
        return false;
    qCDebug(lcKivo, "Kivo ConnectionSet: got status for %04X -- %02X", pid, status);
    emit panelStatus(status, pid);
    return true;
}

// Completions -------------------------------------------------------------

quint16 ConnectionSet::handleResponse(const Application::Message& message, Application::CommandResponse result,
                                      quint16 command, const QByteArray& data)
{
    // Every path returns 0. A failure is passed on as it came, and only a result other than the
    // reset flush is logged.
    if (result != 0) {
        // The flush of a transport reset is no refusal by the panel.
        if (result != Application::ResultReset)
            qCWarning(lcKivo, "Kivo ConnectionSet: command failed");
        message.invokeCallback(result);
        return 0;
    }
    if (message.command == CloseSession) {
        // Off before the callback, whose ok then changes nothing.
        setState(Off);
    } else if (!parseData(command, data)) {
        // The reply arrived but cannot be read: a failure, not a success.
        qCWarning(lcKivo, "Kivo ConnectionSet: malformed reply %04X dropped", command);
        // -1 is the value the caller gets for a reply that arrived but could not be read.
        message.invokeCallback(-1);
        return 0;
    }
    message.invokeCallback(0);
    return 0;
}

} // namespace kivo
