/*
 * Carries the panel's messages over a packet device, one message per packet: an optional code
 * record, a command word and, for most commands, a sequence byte. Requests that expect an answer
 * are queued and sent one at a time under the reply timer; a Command Response matched by sequence,
 * a Command Error matched by command word, a timeout or a reset of the lower device completes the
 * head and lets the next out. Every other incoming message goes on through received.
 */
#include "tools/panelsim/PanelProtocol.h"

#include "kivo/Message.h"
#include "kivo/PacketDevice.h"
#include "kivo/SilenceTimer.h"
#include "tools/panelsim/MessageDescriber.h"
#include "tools/panelsim/PanelsimLog.h"
#include "tools/panelsim/SimTiming.h"


namespace panelsim {

namespace {

// Big-endian: bytes 0x06 0x00 give 0x0600; the caller keeps index + 1 in range.
quint16 wordAt(const QByteArray& bytes, int index)
{
    return static_cast<quint16>((static_cast<quint8>(bytes.at(index)) << 8) | static_cast<quint8>(bytes.at(index + 1)));
}

// Command word, sequence byte when the receiver is to answer, fields: the
// same layout as the keypad's messages.
QByteArray encode(quint16 command, bool withSeq, quint8 seq, const QByteArray& data)
{
    kivo::Application::Message message(command, withSeq);
    message.appSeq = seq;
    message.data = data;
    return message.encode();
}

} // namespace

PanelProtocol::PanelProtocol(kivo::PacketDevice* lower, QObject* parent)
    : QObject(parent)
    , m_lower(lower)
    , m_replyTimer(new kivo::SilenceTimer(QStringLiteral("replyTimer"), timing::ReplyTimeoutMs, this))
{
    qRegisterMetaType<panelsim::PanelProtocol::Incoming>("panelsim::PanelProtocol::Incoming");
    connect(m_replyTimer, &kivo::SilenceTimer::timeout, this, &PanelProtocol::timeout);
    connect(m_lower, &kivo::PacketDevice::readyRead, this, &PanelProtocol::readPackets);
    // When the lower device has a protocolReset signal, a reset fails every queued request through
    // flush.
    if (m_lower->metaObject()->indexOfSignal("protocolReset(bool)") >= 0)
        connect(m_lower, SIGNAL(protocolReset(bool)), this, SLOT(flush()));
}

PanelProtocol::~PanelProtocol() = default;

// parse reads no sequence byte after these commands.
bool PanelProtocol::carriesSequence(quint16 command)
{
    switch (command) {
    case 0x0600:   // Poll
    case 0x060C:   // buffer sizes
    case 0x0F01:   // key press
    case 0x0301:   // authorise update
    case CommandError:
    case CommandResponse:
        return false;
    default:
        return true;
    }
}

bool PanelProtocol::parse(const QByteArray& message, Incoming* incoming)
{
    int at = 0;
    *incoming = Incoming();
    // The record's count byte says how many bytes follow, and a command word must still fit: with
    // count 4 the message needs 3 + 4 + 2 = 9 bytes and the command starts at offset 7.
    if (message.size() >= 3 && wordAt(message, 0) == CodeRecord) {
        const int count = static_cast<quint8>(message.at(2));
        if (message.size() < 3 + count + 2)
            return false;
        incoming->hasCodeRecord = true;
        incoming->codeRecord = message.mid(3, count);
        at = 3 + count;
    }
    if (message.size() < at + 2)
        return false;
    incoming->command = wordAt(message, at);
    at += 2;
    incoming->hasSeq = carriesSequence(incoming->command);
    if (incoming->hasSeq) {
        if (message.size() < at + 1)
            return false;
        incoming->seq = static_cast<quint8>(message.at(at));
        ++at;
    }
    incoming->data = message.mid(at);
    return true;
}

void PanelProtocol::setReplyTimeout(int ms)
{
    m_replyTimer->setInterval(ms);
}

int PanelProtocol::replyTimeout() const
{
    return m_replyTimer->interval();
}

void PanelProtocol::write(const QByteArray& message)
{
    m_lower->writePacket(message.constData(), message.size());
}

void PanelProtocol::send(quint16 command, const QByteArray& data)
{
    emit traffic(MessageDescriber::describeToKeypad(command, false, 0, data));
    write(encode(command, false, 0, data));
}

void PanelProtocol::respond(quint8 seq, quint8 code)
{
    m_lastResponse = code;
    QByteArray data;
    data.append(static_cast<char>(seq));
    data.append(static_cast<char>(code));
    send(CommandResponse, data);
}

void PanelProtocol::refuse(quint16 command, quint8 code)
{
    QByteArray data;
    data.append(static_cast<char>(command >> 8));
    data.append(static_cast<char>(command & 0xFF));
    data.append(static_cast<char>(code));
    send(CommandError, data);
}

void PanelProtocol::request(quint16 command, const QByteArray& data, const Completion& done)
{
    // Only a request into an empty queue goes out at once; later ones wait until complete removes
    // the head.
    m_pending.append({command, m_nextSeq++, data, done});
    if (m_pending.size() == 1)
        transmit(m_pending.first());
}

void PanelProtocol::transmit(const Pending& request)
{
    emit traffic(MessageDescriber::describeToKeypad(request.command, true, request.seq, request.data));
    m_replyTimer->start();
    write(encode(request.command, true, request.seq, request.data));
}

void PanelProtocol::complete(int result)
{
    if (m_pending.isEmpty())
        return;
    m_replyTimer->stop();
    const Pending head = m_pending.takeFirst();
    if (head.done)
        head.done(result);
    // The callback may already have sent the next request through request(), which starts the
    // timer, so an active timer keeps it from going out twice.
    if (!m_pending.isEmpty() && !m_replyTimer->isActive())
        transmit(m_pending.first());
}

void PanelProtocol::timeout()
{
    if (m_pending.isEmpty())
        return;
    qCWarning(lcPanelsim, "no answer to our %04X in time", m_pending.first().command);
    // -2 marks a timeout; answers give 0-255, Command Errors 256 and up, flush -3.
    complete(-2);
}

void PanelProtocol::flush()
{
    // The keypad forgot our requests with the reset; they fail without
    // going out again.
    m_replyTimer->stop();
    // Copied and cleared before any callback runs, so a callback issuing a new request starts a
    // fresh queue and sends it.
    const QList<Pending> pending = m_pending;
    m_pending.clear();
    for (const Pending& request : pending)
        if (request.done)
            request.done(-3);
}

void PanelProtocol::readPackets()
{
    while (m_lower->packetAvailable()) {
        const qint64 size = m_lower->nextPacketSize();
        // A negative size reads into an empty buffer.
        QByteArray packet(static_cast<int>(qMax<qint64>(size, 0)), Qt::Uninitialized);
        m_lower->readPacket(packet.data(), packet.size());

        Incoming message;
        if (!parse(packet, &message)) {
            emit traffic(QStringLiteral("K>P malformed message of %1 bytes dropped").arg(packet.size()));
            // A packet holding a command word is refused under that word; one starting with a code
            // record is only dropped.
            if (packet.size() >= 2 && wordAt(packet, 0) != CodeRecord)
                refuse(wordAt(packet, 0), 1);
            continue;
        }
        emit traffic(MessageDescriber::describeFromKeypad(message));
        if (message.command == CommandError || message.command == CommandResponse)
            handleProtocolResponse(message);
        else
            emit received(message);
    }
}

void PanelProtocol::handleProtocolResponse(const Incoming& message)
{
    const QByteArray& data = message.data;
    if (message.command == CommandError) {
        if (data.size() < 3) {
            qCWarning(lcPanelsim, "short Command Error dropped");
            return;
        }
        // An error naming another command is ignored; 256 is added so its code cannot be taken for
        // a response code.
        if (!m_pending.isEmpty() && wordAt(data, 0) == m_pending.first().command)
            complete(256 + static_cast<quint8>(data.at(2)));
        return;
    }
    if (data.size() < 2) {
        qCWarning(lcPanelsim, "short Command Response dropped");
        return;
    }
    if (m_pending.isEmpty() || static_cast<quint8>(data.at(0)) != m_pending.first().seq) {
        qCWarning(lcPanelsim, "Command Response for sequence %u, which we are not waiting for",
                  static_cast<quint8>(data.at(0)));
        return;
    }
    complete(static_cast<quint8>(data.at(1)));
}

} // namespace panelsim
