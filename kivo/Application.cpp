/*
 * Runs the application layer of the panel protocol over a packet device: it registers one command
 * set per group, sends messages, and routes every packet received either to the queue of waiting
 * requests or to the set of its group. Requests that await a reply sit in m_queue, and only the
 * head is on the wire. The head is completed by a Command Response, a Command Error, its awaited
 * reply command, the reply timer or a transport reset. completeMessage hands that result to the
 * set, then sends the next head. m_completing and m_firstWrite track re-entry from set handlers
 * and from failed writes.
 */
#include "kivo/Application.h"

#include "kivo/AccessLevelSet.h"
#include "kivo/ConfigurationSet.h"
#include "kivo/ConnectionSet.h"
#include "kivo/DataLink.h"
#include "kivo/FirmwareUpdate.h"
#include "kivo/KivoDataStream.h"
#include "kivo/KivoLog.h"
#include "kivo/KivoTiming.h"
#include "kivo/LoggingSet.h"
#include "kivo/Message.h"
#include "kivo/ModuleControlSet.h"
#include "kivo/ModuleStatusSet.h"
#include "kivo/NotificationSet.h"
#include "kivo/SilenceTimer.h"
#include "kivo/Transport.h"
#include "kivo/UDPSocket.h"
#include "kivo/VirtualKeypadSet.h"

#include <QTimer>

#include <utility>

namespace kivo {

namespace {

const char kReadMessageFn[] = "void kivo::Application::readMessage()";
const char kProtocolResetSignal[] = "protocolReset(bool)";

// The group of Command Error 0x0501 and of Command Response 0x0502: groupOf gives (0x05 & 0xBF) =
// 0x05.
constexpr quint8 ProtocolResponseGroup = 0x05;

// Connects lower's protocolReset(bool), when it has one (a transport does).
void connectProtocolReset(PacketDevice* lower, QObject* receiver, const char* slot)
{
    // Checked at run time because a lower device may lack the signal; a string connect to a
    // missing signal would only print a warning.
    if (lower->metaObject()->indexOfSignal(kProtocolResetSignal) < 0)
        return;
    QObject::connect(lower, SIGNAL(protocolReset(bool)), receiver, slot);
}

} // namespace

Application::Application(UDPSocket* device, QObject* parent)
    : QObject(parent)
{
    // The data link and the transport are both children of this object, so they are destroyed with
    // it; the device itself is not.
    auto* link = new DataLink(device, this);
    setup(new Transport(link, this));
}

Application::Application(QIODevice* device, QObject* parent)
    : QObject(parent)
{
    auto* link = new DataLink(device, this);
    setup(new Transport(link, this));
}

Application::Application(PacketDevice* lower, QObject* parent)
    : QObject(parent)
{
    setup(lower);
}

Application::~Application()
{
    qDeleteAll(m_queue);
}

void Application::setup(PacketDevice* lower)
{
    m_lower = lower;
    m_nextSeq = 0;
    connect(m_lower, &PacketDevice::readyRead, this, &Application::readMessage);
    // Before the connection set's, so a reset flushes the queue first.
    connectProtocolReset(m_lower, this, SLOT(protocolReset(bool)));
    registerCommandSets();

    m_replyTimer = new SilenceTimer(QStringLiteral("replyTimer"), timing::ReplyTimeoutMs, this);
    connect(m_replyTimer, &SilenceTimer::timeout, this, &Application::timeout);

    m_resetTimer = new QTimer(this);
    m_resetTimer->setSingleShot(true);
    m_resetTimer->setInterval(timing::ProtocolResetMs);
    connect(m_resetTimer, &QTimer::timeout, this, &Application::resetProtocol);
}

template <typename Set>
void Application::registerSet(Set*& pointer, quint8 group)
{
    // When the sets are registered again, the old set is deleted first; on the first call the
    // pointer is null and nothing is deleted. insert then replaces the map entry.
    delete pointer;
    pointer = new Set(this);
    m_sets.insert(group, pointer);
}

void Application::registerCommandSets()
{
    registerSet(connectionSet, ConnectionSet::Group);
    // Made after setup's own connection to protocolReset, so a reset flushes the queue before the
    // connection set resets; Qt calls slots in the order they were connected.
    connectProtocolReset(m_lower, connectionSet, SLOT(reset(bool)));
    registerSet(loggingSet, LoggingSet::Group);
    registerSet(notificationSet, NotificationSet::Group);
    registerSet(moduleStatusSet, ModuleStatusSet::Group);
    registerSet(moduleControlSet, ModuleControlSet::Group);
    registerSet(configurationSet, ConfigurationSet::Group);
    registerSet(virtualKeypadSet, VirtualKeypadSet::Group);
    registerSet(accessLevelSet, AccessLevelSet::Group);
    registerSet(firmwareUpdate, FirmwareUpdate::Group);
}

void Application::setReplyTimeout(int ms)
{
    m_replyTimer->setInterval(ms);
}

int Application::replyTimeout() const
{
    return m_replyTimer->interval();
}

void Application::setResetTimeout(int ms)
{
    m_resetTimer->setInterval(ms);
}

int Application::resetTimeout() const
{
    return m_resetTimer->interval();
}

void Application::startResetTimer()
{
    m_resetTimer->start();
}

void Application::stopResetTimer()
{
    m_resetTimer->stop();
}

bool Application::replyTimerActive() const
{
    return m_replyTimer->isActive();
}

bool Application::resetTimerActive() const
{
    return m_resetTimer->isActive();
}

bool Application::heldBack(const Message& message) const
{
    // Nothing is held back unless a session is required, a connection set exists and it is not
    // Connected.
    if (!m_sessionRequired || !connectionSet || connectionSet->stateIndex() == ConnectionSet::Connected)
        return false;
    switch (message.command) {
    case CommandError:
    case CommandResponseCommand:
    case ConnectionSet::Poll:
    case ConnectionSet::OpenSession:
    case ConnectionSet::CloseSession:
    case ConnectionSet::BufferSizes:
    case ConnectionSet::RequestAccess:
        return false;
    default:
        return true;
    }
}

void Application::failHeldBack(const Message& message)
{
    qCWarning(lcKivo, "Kivo Application: %04X not sent, no session stands", message.command);
    // The failure goes to the set of the message's group as ResultPanelNotResponsive with reply
    // command 0; a group without a set only gets the warning.
    if (ICommandSet* set = m_sets.value(groupOf(message.command)))
        set->handleResponse(message, ResultPanelNotResponsive, 0, QByteArray());
}

bool Application::queueMessage(Message& message)
{
    if (heldBack(message)) {
        // A held-back message that awaits no reply is refused at once and never calls back.
        if (!message.queued) {
            qCWarning(lcKivo, "Kivo Application: %04X not sent, no session stands", message.command);
            return false;
        }
        // Failed from the event loop, as every request completes.
        QMetaObject::invokeMethod(
            this, [this, held = message] { failHeldBack(held); }, Qt::QueuedConnection);
        return true;
    }
    if (!message.queued)
        return transmit(message);

    // m_nextSeq is 8 bits and wraps, so the request after sequence 255 gets sequence 0.
    message.appSeq = m_nextSeq++;
    ++m_requestsQueued;
    auto* record = new Message(message);
    m_queue.append(record);
    // Behind the head, or queued from a set's response handler: it goes out
    // when the completion in progress hands over the head.
    if (m_queue.size() > 1 || m_completing)
        return true;

    // Alone: written now. If the write fails, the request is withdrawn and
    // its requester told so by the false alone; the transport reset that the
    // failed write causes must not complete it as well.
    Message* const outer = std::exchange(m_firstWrite, record);
    const bool written = transmit(*record);
    // protocolReset, through withdraw, clears m_firstWrite when the failed write resets the
    // transport.
    const bool withdrawn = m_firstWrite == nullptr;
    m_firstWrite = outer;
    if (written)
        return true;
    // The write failed but no reset removed the record, so it is withdrawn here.
    if (!withdrawn)
        withdraw(record);
    return false;
}

void Application::withdraw(Message* record)
{
    if (m_firstWrite == record)
        m_firstWrite = nullptr;
    // The record may already be gone; nothing more is done then.
    if (!m_queue.removeOne(record))
        return;
    qCDebug(lcKivo, "Kivo Application: %04X could not be written, withdrawn", record->command);
    delete record;
    // Stops the timer that transmit started for this record.
    m_replyTimer->stop();
}

bool Application::transmit(const Message& message)
{
    // Everything taken from message before the write: a failed write resets
    // the transport, whose flush deletes the queued record.
    const QByteArray bytes = message.encode();
    // Only a message that awaits a reply starts the reply timer; each new head restarts it.
    if (message.queued)
        m_replyTimer->start();
    // Success only when the whole packet was written; a partial write counts as a failure.
    return m_lower->writePacket(bytes.constData(), bytes.size()) == bytes.size();
}

bool Application::sendCommandError(quint16 command, quint8 code)
{
    Message message(CommandError, false);
    KivoDataStream out(&message.data, QIODevice::WriteOnly);
    // The data is the refused command word followed by the code byte. The message is not queued
    // and is never held back, so it is written at once.
    out << command << code;
    return queueMessage(message);
}

bool Application::sendCommandResponse(quint8 sequence, quint8 code)
{
    Message message(CommandResponseCommand, false);
    KivoDataStream out(&message.data, QIODevice::WriteOnly);
    out << sequence << code;
    return queueMessage(message);
}

bool Application::dispatchResponse(const Message& message, CommandResponse result, quint16 command,
                                   const QByteArray& data)
{
    ICommandSet* set = m_sets.value(groupOf(command));
    if (!set) {
        qCWarning(lcKivo, "Kivo Application: no set registered to handle reply to %04X", command);
        return false;
    }
    // A set that returns a reply command to keep waiting counts as true here.
    return set->handleResponse(message, result, command, data) != 0;
}

void Application::resetProtocol()
{
    m_lower->resetLink();
}

bool Application::carriesCode(quint16 command) const
{
    const ICommandSet* set = m_sets.value(groupOf(command));
    return set && set->carriesCode(command);
}

void Application::readMessage()
{
    // Drains every packet that is ready, since one readyRead may cover several.
    while (m_lower->packetAvailable()) {
        const qint64 size = m_lower->nextPacketSize();
        // A negative size is clamped to 0 and gives an empty buffer.
        QByteArray packet(static_cast<int>(qMax<qint64>(size, 0)), Qt::Uninitialized);
        // A short read drops this packet only; the loop goes on to the next one.
        if (m_lower->readPacket(packet.data(), packet.size()) < size) {
            qCWarning(lcKivo, "Kivo Application: failed to read packet");
            continue;
        }
        // An empty packet is how the transport reports a packet it gave up on; the connection set
        // counts it.
        if (packet.isEmpty()) {
            // The transport gave a packet up.
            qCWarning(lcKivo, "Kivo Application: timeout from transport");
            if (connectionSet)
                connectionSet->countTransportTimeout();
            continue;
        }
        handleMessage(packet);
    }
}

void Application::handleMessage(const QByteArray& packet)
{
    quint16 command = 0;
    {
        KivoDataStream in(packet);
        in >> command;
    }
    // The dump is built only for a trace that is on.
    qCDebug(lcKivo, "%s: %d --> STM Sent: %s", kReadMessageFn, 105,
            (carriesCode(command) ? Message::maskedDump(command, packet.size()) : DataLink::hexDump(packet))
                .constData());

    const QByteArray data = packet.mid(2);
    const quint8 group = groupOf(command);
    if (group == ProtocolResponseGroup) {
        handleProtocolResponse(command, data);
        return;
    }

    // replyCommand 0 means the head awaits no reply command, so a command 0 received from the
    // panel can never complete it.
    if (!m_queue.isEmpty() && m_queue.first()->replyCommand != 0
        && command == m_queue.first()->replyCommand) {
        completeMessage(0, command, data);
    } else if (command & ReplyBit) {
        qCWarning(lcKivo, "Kivo Application: Received a reply to a request that wasn't sent");
    } else if (ICommandSet* set = m_sets.value(group)) {
        set->handleCommand(command, data);
    } else {
        qCWarning(lcKivo, "Kivo Application: no set registered to handle command 0x%04X", command);
    }
}

void Application::handleProtocolResponse(quint16 command, const QByteArray& data)
{
    KivoDataStream in(data);
    // The group is already 0x05, so the low byte tells the two apart; 0x0501 & 0xFF gives 0x01.
    switch (command & 0xFF) {
    case CommandError & 0xFF: {
        quint16 refused = 0;
        quint8 code = 0;
        in >> refused >> code;
        if (in.status() != QDataStream::Ok) {
            qCWarning(lcKivo, "Kivo Application: truncated response %04X dropped", command);
            return;
        }
        // Only a refusal naming the head's command completes it, for example code 4 gives 260.
        // resp_error is emitted in either case.
        if (!m_queue.isEmpty() && m_queue.first()->command == refused)
            completeMessage(256 + code, 0, QByteArray());
        qCDebug(lcKivo, "%s: Command error 0x%02X", kReadMessageFn, code);
        emit resp_error(code);
        return;
    }
    case CommandResponseCommand & 0xFF: {
        quint8 sequence = 0;
        quint8 code = 0;
        in >> sequence >> code;
        if (in.status() != QDataStream::Ok) {
            qCWarning(lcKivo, "Kivo Application: truncated response %04X dropped", command);
            return;
        }
        // The response must carry the head's sequence byte; a stale or foreign one leaves the head
        // waiting.
        if (m_queue.isEmpty() || m_queue.first()->appSeq != sequence) {
            qCWarning(lcKivo, "Kivo Application: Received a response to an unexpected sequence");
            return;
        }
        // An accepted request that awaits a reply command waits for it.
        if (code == 0 && m_queue.first()->replyCommand != 0)
            return;
        completeMessage(code, 0, QByteArray());
        return;
    }
    default:
        qCWarning(lcKivo, "Kivo Application: Unexpected response type %u", command & 0xFFu);
        return;
    }
}

Application::Message Application::takeHead()
{
    // The queue must not be empty; every caller checks this first.
    Message* head = m_queue.takeFirst();
    const Message message = *head;
    delete head;
    return message;
}

void Application::completeMessage(CommandResponse result, quint16 command, const QByteArray& data,
                                  bool sendNext)
{
    const Message message = takeHead();
    m_replyTimer->stop();
    qCDebug(lcKivo, "Kivo Application queue is size %d after pop", m_queue.size());

    ICommandSet* set = m_sets.value(groupOf(message.command));
    if (!set) {
        qCWarning(lcKivo, "Kivo Application: no set registered to handle reply to %04X", message.command);
    } else {
        // The flag is saved and restored so nested completions keep the outer value; while it is
        // set, queueMessage only appends.
        const bool wasCompleting = m_completing;
        m_completing = true;
        const quint16 awaited = set->handleResponse(message, result, command, data);
        m_completing = wasCompleting;
        // A flush ignores a request to keep waiting; the queue must empty.
        if (awaited != 0 && sendNext) {
            auto* requeued = new Message(message);
            requeued->replyCommand = awaited;
            m_queue.prepend(requeued);
            qCDebug(lcKivo, "Kivo Application queue is size %d after re-push", m_queue.size());
            m_replyTimer->start();
            return;
        }
    }

    // A flush stops here: nothing is failed or sent.
    if (!sendNext)
        return;
    // Waiting requests of a session that has ended fail rather than go out
    // with none standing.
    while (!m_queue.isEmpty() && heldBack(*m_queue.first())) {
        const Message waiting = takeHead();
        const bool wasCompleting = m_completing;
        m_completing = true;
        failHeldBack(waiting);
        m_completing = wasCompleting;
    }
    // The write result is ignored here; a failed write resets the transport, whose protocolReset
    // flushes the queue.
    if (!m_queue.isEmpty())
        transmit(*m_queue.first());
}

void Application::timeout()
{
    qCWarning(lcKivo, "Kivo Application: timed out waiting for reply");
    // The head completes with -2 and the next request is sent.
    if (!m_queue.isEmpty())
        completeMessage(ResultTimedOut, 0, QByteArray());
}

void Application::protocolReset(bool local)
{
    Q_UNUSED(local);
    // The write of a new request failed and reset the transport: its request
    // returns false instead.
    if (m_firstWrite)
        withdraw(m_firstWrite);
    // Every waiting request fails without reaching the link: after a reset
    // the requester was told it failed, so it must not arrive later.
    while (!m_queue.isEmpty())
        completeMessage(ResultReset, 0, QByteArray(), false);
}

} // namespace kivo
