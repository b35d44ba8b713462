/*
 * Implements each session state's reactions to session events. The base class gives the defaults:
 * a disconnect goes to Off, a reset goes to SendOpen when local and to WaitOpen otherwise, a
 * failed send or failed completion goes to Err, and a remote close goes to WaitOpen. Each subclass
 * overrides only where it differs. Every transition goes through ConnectionSet::setState, which
 * runs the old state's exit and then the new state's enter. Most messages go out from enter: Open
 * Session in SendOpen and WaitAccess, Request Access in SendAccess and WaitConnect, and Close
 * Session in Closing.
 */
#include "kivo/ConnectionStates.h"

#include "kivo/KivoLog.h"

namespace kivo {

// Defaults --------------------------------------------------------------

bool ConnectionSet::CnxnState::onConnect()
{
    // Succeeding without a transition means states that do not override this keep their handshake
    // or session running.
    return true;
}

bool ConnectionSet::CnxnState::onDisconnect()
{
    m_set->setState(Off);
    return true;
}

void ConnectionSet::CnxnState::onReset(bool local)
{
    // For example, a local reset in WaitConnect enters SendOpen, whose enter sends Open Session
    // again, while a remote reset waits for the panel's Open Session.
    m_set->setState(local ? SendOpen : WaitOpen);
}

bool ConnectionSet::CnxnState::onListen()
{
    return true;
}

bool ConnectionSet::CnxnState::acceptsOpen()
{
    // Off, Err and Closing keep this default and so refuse the panel's Open Session.
    return false;
}

void ConnectionSet::CnxnState::onOpenReceived()
{
}

bool ConnectionSet::CnxnState::acceptsAccess()
{
    // Off, Err, WaitOpen, SendOpen and Closing keep this default and so refuse the panel's Request
    // Access.
    return false;
}

void ConnectionSet::CnxnState::onAccessReceived()
{
}

void ConnectionSet::CnxnState::onSendFailed()
{
    m_set->setState(Err);
}

void ConnectionSet::CnxnState::onRemoteClosed()
{
    m_set->setState(WaitOpen);
}

void ConnectionSet::CnxnState::onMsgComplete(bool ok)
{
    // A successful completion is ignored here, because only WaitConnect and Closing advance on
    // one.
    if (!ok)
        m_set->setState(Err);
}

void ConnectionSet::CnxnState::enter()
{
}

void ConnectionSet::CnxnState::exit()
{
}

// Off: no session; waits for connectSession or listenSession -------------

bool ConnectionSet::CnxnOff::onConnect()
{
    m_set->setState(SendOpen);
    return true;
}

void ConnectionSet::CnxnOff::onReset(bool local)
{
    // With no session there is nothing to restart, so a reset is ignored; Err inherits this.
    Q_UNUSED(local);
}

bool ConnectionSet::CnxnOff::onListen()
{
    m_set->setState(WaitOpen);
    return true;
}

void ConnectionSet::CnxnOff::onRemoteClosed()
{
}

// Err: as Off, after telling the panel model --------------------------------

void ConnectionSet::CnxnErr::enter()
{
    // Err inherits every Off handler, so after this signal it waits for connectSession or
    // listenSession exactly as Off does.
    qCDebug(lcKivo, "Kivo ConnectionSet: Connect Error");
    emit m_set->connectError();
}

// WaitOpen: waiting for the panel's Open Session ---------------------------

bool ConnectionSet::CnxnWaitOpen::onConnect()
{
    m_set->setState(SendOpen);
    return true;
}

bool ConnectionSet::CnxnWaitOpen::acceptsOpen()
{
    return true;
}

void ConnectionSet::CnxnWaitOpen::onOpenReceived()
{
    m_set->setState(WaitAccess);
}

// SendOpen: our Open Session is out; waiting for the panel's ---------------

bool ConnectionSet::CnxnSendOpen::onListen()
{
    // listenSession is refused while our own Open Session is out.
    return false;
}

bool ConnectionSet::CnxnSendOpen::acceptsOpen()
{
    return true;
}

void ConnectionSet::CnxnSendOpen::onOpenReceived()
{
    m_set->setState(SendAccess);
}

void ConnectionSet::CnxnSendOpen::enter()
{
    // A write failure raises the send-failed event, which moves this state to Err.
    m_set->sendOpenSession();
}

// WaitAccess: answered the panel's Open Session with ours; waiting for its
// Request Access ------------------------------------------------------------

bool ConnectionSet::CnxnWaitAccess::acceptsOpen()
{
    return true;
}

void ConnectionSet::CnxnWaitAccess::onOpenReceived()
{
    // A repeated Open Session re-enters this state, and its enter answers with Open Session again.
    m_set->setState(WaitAccess);
}

bool ConnectionSet::CnxnWaitAccess::acceptsAccess()
{
    return true;
}

void ConnectionSet::CnxnWaitAccess::onAccessReceived()
{
    m_set->setState(WaitConnect);
}

void ConnectionSet::CnxnWaitAccess::enter()
{
    m_set->sendOpenSession();
}

// SendAccess: our Request Access is out; the panel's completes the session --

bool ConnectionSet::CnxnSendAccess::acceptsOpen()
{
    return true;
}

void ConnectionSet::CnxnSendAccess::onOpenReceived()
{
    m_set->setState(WaitAccess);
}

bool ConnectionSet::CnxnSendAccess::acceptsAccess()
{
    return true;
}

void ConnectionSet::CnxnSendAccess::onAccessReceived()
{
    // Our Request Access went out on entry, so the panel's accepted one completes the session
    // without waiting for our completion.
    m_set->setState(Connected);
}

void ConnectionSet::CnxnSendAccess::enter()
{
    m_set->sendRequestAccess();
}

// WaitConnect: answered the panel's Request Access with ours; its acceptance
// completes the session -----------------------------------------------------

bool ConnectionSet::CnxnWaitConnect::acceptsOpen()
{
    return true;
}

void ConnectionSet::CnxnWaitConnect::onOpenReceived()
{
    m_set->setState(WaitAccess);
}

bool ConnectionSet::CnxnWaitConnect::acceptsAccess()
{
    return true;
}

void ConnectionSet::CnxnWaitConnect::onAccessReceived()
{
    // Re-entering sends our Request Access again.
    m_set->setState(WaitConnect);
}

void ConnectionSet::CnxnWaitConnect::onMsgComplete(bool ok)
{
    // Result 0 of our Request Access connects, and any other result goes to Err.
    m_set->setState(ok ? Connected : Err);
}

void ConnectionSet::CnxnWaitConnect::enter()
{
    m_set->sendRequestAccess();
}

// Connected: polling, and watching the panel's polls -------------------------

bool ConnectionSet::CnxnConnected::onDisconnect()
{
    // A connected session is closed through Close Session instead of the default jump to Off.
    m_set->setState(Closing);
    return true;
}

bool ConnectionSet::CnxnConnected::acceptsOpen()
{
    return true;
}

void ConnectionSet::CnxnConnected::onOpenReceived()
{
    // The handshake restarts: Connected's exit stops the timers and emits disconnected before
    // WaitAccess answers.
    m_set->setState(WaitAccess);
}

bool ConnectionSet::CnxnConnected::acceptsAccess()
{
    return true;
}

void ConnectionSet::CnxnConnected::onAccessReceived()
{
    m_set->setState(WaitConnect);
}

void ConnectionSet::CnxnConnected::enter()
{
    m_set->startTimers();
    qCDebug(lcKivo, "Kivo ConnectionSet: Connected");
    emit m_set->connected();
}

void ConnectionSet::CnxnConnected::exit()
{
    m_set->stopTimers();
    qCDebug(lcKivo, "Kivo ConnectionSet: Disconnected");
    emit m_set->disconnected();
}

// Closing: our Close Session is out -------------------------------------------

bool ConnectionSet::CnxnClosing::onConnect()
{
    return false;
}

bool ConnectionSet::CnxnClosing::onListen()
{
    return false;
}

// The completion of our Close Session decides where Closing goes, not the panel's close.
void ConnectionSet::CnxnClosing::onRemoteClosed()
{
}

void ConnectionSet::CnxnClosing::onMsgComplete(bool ok)
{
    m_set->setState(ok ? Off : Err);
}

void ConnectionSet::CnxnClosing::enter()
{
    m_set->sendCloseSession();
}

} // namespace kivo
