/*
 * Runs the panel's half of the session handshake over PanelProtocol. handle() answers the keypad's
 * session requests, and sendOpenSession() and sendRequestAccess() send ours through requestStep(),
 * whose completions set the accepted flags and call advance(). advance() sends our Request Access
 * at the right moment, and checkConnected() declares the session once both Request Access
 * exchanges are done. Three timers drive it: announce retries Open Session while idle, the guard
 * ends a stalled handshake, and poll runs while connected. endSession() clears the handshake,
 * bumping the generation so late completions are dropped, and may schedule the next announce.
 */
#include "tools/panelsim/PanelSession.h"

#include "kivo/AccessCodeSettings.h"
#include "kivo/KivoDataStream.h"
#include "tools/panelsim/SimTiming.h"

#include <QTimer>

namespace panelsim {

namespace {

constexpr quint16 Poll = 0x0600;
constexpr quint16 OpenSession = 0x060A;
constexpr quint16 CloseSession = 0x060B;
constexpr quint16 BufferSizes = 0x060C;
constexpr quint16 RequestAccess = 0x060E;

constexpr quint8 Accept = 0x00;
constexpr quint8 Refuse = 0x10;

// Turns a Completion result into text, e.g. 257 gives "Command Error 1" and 0 gives "Command
// Response 0".
QString resultText(int result)
{
    if (result == -2)
        return QStringLiteral("no answer in time");
    if (result == -3)
        return QStringLiteral("transport reset");
    if (result >= 256)
        return QStringLiteral("Command Error %1").arg(result - 256);
    return QStringLiteral("Command Response %1").arg(result);
}

} // namespace

PanelSession::PanelSession(PanelProtocol* protocol, QObject* parent)
    : QObject(parent)
    , m_protocol(protocol)
    , m_pollTimer(new QTimer(this))
    , m_announceTimer(new QTimer(this))
    , m_guardTimer(new QTimer(this))
    , m_announceMs(timing::AnnounceMs)
{
    m_pollTimer->setInterval(timing::PollMs);
    connect(m_pollTimer, &QTimer::timeout, this, &PanelSession::poll);
    m_announceTimer->setSingleShot(true);
    connect(m_announceTimer, &QTimer::timeout, this, &PanelSession::announce);
    m_guardTimer->setSingleShot(true);
    m_guardTimer->setInterval(timing::HandshakeGuardMs);
    connect(m_guardTimer, &QTimer::timeout, this, &PanelSession::handshakeExpired);
}

void PanelSession::setAccessCodes(const QByteArray& panelCode, const QByteArray& keypadCode)
{
    m_panelCode = panelCode;
    m_keypadCode = keypadCode;
}

bool PanelSession::pollPending() const
{
    return m_pollTimer->isActive();
}

void PanelSession::setPollInterval(int ms)
{
    m_pollTimer->setInterval(ms);
}

int PanelSession::pollInterval() const
{
    return m_pollTimer->interval();
}

void PanelSession::setAnnounceInterval(int ms)
{
    m_announceMs = ms;
}

void PanelSession::setHandshakeGuard(int ms)
{
    m_guardTimer->setInterval(ms);
}

bool PanelSession::isIdle() const
{
    return !m_connected && !m_openSent && !m_keypadOpened;
}

void PanelSession::start()
{
    m_started = true;
    // With an announce interval of 0, scheduleAnnounce() never arms the timer either, so only the
    // keypad's Open Session can begin a handshake.
    if (m_announceMs > 0)
        announce();
    else
        emit note(QStringLiteral("session: waiting for the keypad to open a session"));
}

void PanelSession::scheduleAnnounce()
{
    if (m_started && m_announceMs > 0)
        m_announceTimer->start(m_announceMs);
}

void PanelSession::announce()
{
    // The announce timer can fire after the keypad has begun a handshake; announcing then would
    // wipe that handshake's progress.
    if (!isIdle())
        return;
    emit note(QStringLiteral("session: opening a session"));
    beginHandshake();
    sendOpenSession();
}

void PanelSession::clearHandshake()
{
    // Completions captured under the old generation now see a mismatch in requestStep() and
    // return, so an answer to an abandoned request cannot set a flag of the new handshake.
    ++m_generation;
    m_openSent = m_openAccepted = m_keypadOpened = false;
    m_accessSent = m_accessAccepted = m_keypadAccess = false;
}

void PanelSession::beginHandshake()
{
    clearHandshake();
    m_guardTimer->start();
}

void PanelSession::endSession(const QString& why, bool announceLater)
{
    // Read before the reset so that disconnected() is emitted only for a session that stood, not
    // for a handshake that failed.
    const bool wasConnected = m_connected;
    clearHandshake();
    m_connected = false;
    m_giveUps = 0;
    m_pollTimer->stop();
    m_guardTimer->stop();
    emit note(QStringLiteral("session: %1").arg(why));
    if (wasConnected)
        emit disconnected();
    if (announceLater)
        scheduleAnnounce();
}

void PanelSession::sendOpenSession()
{
    m_openSent = true;
    QByteArray data;
    {
        kivo::Application::KivoDataStream out(&data, QIODevice::WriteOnly);
        // type, ID, software version, protocol version, TX and RX buffer sizes
        out << quint8(0x01) << quint16(0x0000) << quint16(0x0100) << quint16(0x0208) << quint16(0xFFFF)
            << quint16(0xFFFF);
    }
    requestStep(OpenSession, data, "Open Session", &m_openAccepted);
}

void PanelSession::sendRequestAccess()
{
    m_accessSent = true;
    QByteArray data;
    data.append(static_cast<char>(m_panelCode.size()));
    data.append(m_panelCode);
    requestStep(RequestAccess, data, "Request Access", &m_accessAccepted);
}

void PanelSession::requestStep(quint16 command, const QByteArray& data, const char* name, bool* accepted)
{
    const int generation = m_generation;
    m_protocol->request(command, data, [this, generation, name, accepted](int result) {
        // A reset (-3) ends the session through transportReset().
        if (generation != m_generation || result == -3)
            return;
        // Any other result ends the session and schedules the next announce: a refusing response
        // code, 256 plus an error code, or -2 for no answer in time.
        if (result != 0) {
            endSession(QStringLiteral("the keypad did not take our %1 (%2)").arg(QLatin1String(name), resultText(result)),
                       true);
            return;
        }
        *accepted = true;
        advance();
    });
}

void PanelSession::advance()
{
    // Our Request Access follows our accepted Open Session once the keypad
    // has opened too; its own Request Access shows that it has, should its
    // Open Session have gone to an earlier handshake.
    if (m_openAccepted && (m_keypadOpened || m_keypadAccess) && !m_accessSent)
        sendRequestAccess();
    // Runs after every step, because the last condition met may be either our accepted Request
    // Access or the keypad's own.
    checkConnected();
}

void PanelSession::checkConnected()
{
    // Both Request Access exchanges must be done; the m_connected check makes repeated calls emit
    // connected() only once.
    if (m_connected || !m_accessAccepted || !m_keypadAccess)
        return;
    m_connected = true;
    m_giveUps = 0;
    m_guardTimer->stop();
    m_announceTimer->stop();
    m_pollTimer->start();
    emit note(QStringLiteral("session: connected"));
    emit connected();
}

void PanelSession::handle(const PanelProtocol::Incoming& message)
{
    switch (message.command) {
    case OpenSession:
        m_protocol->respond(message.seq, Accept);
        // Ends the session without an announce, because the branch below starts a new handshake
        // straight away.
        if (m_connected)
            endSession(QStringLiteral("the keypad opens a new session"), false);
        // Joins the handshake we began while the keypad had not opened yet;
        // anything else starts over, with our own Open Session.
        if (m_openSent && !m_keypadOpened && !m_connected) {
            m_keypadOpened = true;
            advance();
        } else {
            beginHandshake();
            m_keypadOpened = true;
            sendOpenSession();
        }
        break;
    case RequestAccess:
        if (isIdle()) {
            // Neither a handshake nor a session: the keypad must open first.
            m_protocol->respond(message.seq, Refuse);
            break;
        }
        if (!keypadCodeMatches(message.data)) {
            m_protocol->respond(message.seq, Refuse);
            emit note(QStringLiteral("session: the keypad's access code does not match, refused"));
            break;
        }
        m_protocol->respond(message.seq, Accept);
        m_keypadAccess = true;
        advance();
        break;
    case CloseSession:
        m_protocol->respond(message.seq, Accept);
        endSession(QStringLiteral("the keypad closed the session"), true);
        break;
    case Poll:
    case BufferSizes:
        break;
    default:
        if (message.hasSeq)
            m_protocol->respond(message.seq, 23);   // not available
        break;
    }
}

bool PanelSession::keypadCodeMatches(const QByteArray& data) const
{
    // An empty expected code accepts any Request Access, even one without the count byte.
    if (m_keypadCode.isEmpty())
        return true;
    // A count byte, then the code.
    const QByteArray received = data.mid(1);
    // The count must equal the number of bytes after it. A count of 4 followed by four bytes
    // passes, while a count of 5 followed by four bytes fails even when the code itself matches.
    const bool counted = !data.isEmpty() && static_cast<quint8>(data.at(0)) == received.size();
    return kivo::AccessCodeSettings::sameCode(received, m_keypadCode) && counted;
}

void PanelSession::poll()
{
    m_protocol->send(Poll);
}

void PanelSession::handshakeExpired()
{
    // The guard is stopped on connecting, so only a handshake still running is ended here.
    if (!m_connected)
        endSession(QStringLiteral("the handshake did not finish in time"), true);
}

void PanelSession::transportReset(bool local)
{
    endSession(local ? QStringLiteral("transport reset by the panel") : QStringLiteral("transport reset by the keypad"),
               true);
}

void PanelSession::packetGivenUp()
{
    // Counts packets given up since the last acknowledgement. Before a session stands the count
    // grows but ends nothing; reaching timing::LostAfterGiveUps while connected ends the session,
    // and endSession() resets the count.
    if (++m_giveUps >= timing::LostAfterGiveUps && m_connected)
        endSession(QStringLiteral("the keypad stopped acknowledging"), true);
}

void PanelSession::packetAcknowledged()
{
    m_giveUps = 0;
}

} // namespace panelsim
