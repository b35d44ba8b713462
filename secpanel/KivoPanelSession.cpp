// The session with the panel: connection attempts, enrolment and the
// partition switch.

#include "secpanel/KivoPanel.h"

#include "kivo/Application.h"
#include "kivo/Callback.h"
#include "kivo/ConnectionSet.h"
#include "kivo/ModuleStatusSet.h"
#include "secpanel/KivoInterface.h"
#include "secpanel/SecpanelLog.h"

#include <QSet>
#include <QTimer>

namespace secpanel {

namespace {

// Panel::busLumenStatus values for the link itself.
constexpr int LinkUp = 0;
constexpr int LinkDown = 1;

} // namespace

// Connection attempts: one after the retry delay from start and after every
// failure or loss; one after the guard delay when an attempt ends neither way.

void KivoPanel::startConnectTimer(bool guard)
{
    m_connectGuarding = guard;
    m_connectTimer->start(guard ? m_connectGuardMs : m_connectRetryMs);
}

void KivoPanel::doConnect()
{
    if (m_connectHeld) {
        m_connectWaiting = true;
        return;
    }
    startConnectTimer(true);
    if (!m_app->connectionSet->connectSession()) {
        qCWarning(lcSecpanel, "KivoPanel: Failed to start connect");
        disconnected();
    }
}

void KivoPanel::doConnected()
{
    m_connectTimer->stop();
    // A new session without a loss noticed ends the old one all the same.
    endSessionEntries();
    sendOwedEnds();
    if (!m_linkUp) {
        m_linkUp = true;
        emit busLumenStatus(LinkUp);
    }
    m_interface->refresh();
}

void KivoPanel::disconnected()
{
    // The switch's read of a lost session gets no answer any more.
    m_switchRead = nullptr;
    endSessionEntries();
    if (m_linkUp) {
        qCWarning(lcSecpanel, "Failed to connect");
        m_linkUp = false;
        emit busLumenStatus(LinkDown);
    }
    startConnectTimer(false);
}

void KivoPanel::lumenPollRestored()
{
    qCDebug(lcSecpanel, "\n #################  KivoPanel: lumenPollRestored.  ################# \n");
    emit Panel::lumenPollRestored();
}

void KivoPanel::setConnectRetry(int ms)
{
    m_connectRetryMs = ms;
    if (m_connectTimer->isActive() && !m_connectGuarding)
        startConnectTimer(false);
}

int KivoPanel::connectRetry() const
{
    return m_connectRetryMs;
}

void KivoPanel::setConnectGuard(int ms)
{
    m_connectGuardMs = ms;
    if (m_connectTimer->isActive() && m_connectGuarding)
        startConnectTimer(true);
}

int KivoPanel::pendingConnectDelay() const
{
    return m_connectTimer->isActive() ? m_connectTimer->interval() : -1;
}

int KivoPanel::connectGuard() const
{
    return m_connectGuardMs;
}

void KivoPanel::holdConnect(bool hold)
{
    m_connectHeld = hold;
    if (!hold && m_connectWaiting) {
        m_connectWaiting = false;
        m_connectTimer->start(0);
    }
}

// Status reads and enrolment

void KivoPanel::readPartitionStatus(int number)
{
    m_app->moduleStatusSet->requestPartitionStatus({number}, nullptr, nullptr);
}

void KivoPanel::setEnrolled(bool isEnrolled)
{
    m_enrolled = isEnrolled;
    if (isEnrolled) {
        for (int number = 1; number <= m_partitions.size(); ++number)
            readPartitionStatus(number);
        requestZoneStatus(nullptr, nullptr);
    }
    emit enrolled(isEnrolled);
}

// Partition switch: the global status request, then the panel's
// notification, or the guard.

void KivoPanel::getGbPartStatus()
{
    QSet<int> all;
    for (int number = 1; number <= m_partitions.size(); ++number)
        all.insert(number);
    // Its answer is told apart from any other status by its receiver.
    const QObject* asked = nullptr;
    const bool queued = kivo::Callback::request(
        this, [this](int) { m_switchRead = nullptr; },
        [&](QObject* receiver, const char* slot) {
            asked = receiver;
            return m_app->moduleStatusSet->requestPartitionStatus(all, receiver, slot);
        });
    m_switchRead = queued ? asked : nullptr;
    m_switchPending = true;
    m_firstSwitchReply = true;
    m_switchTimer->start();
}

void KivoPanel::partitionSwitched(int partition)
{
    if (!partitionOf(partition, false, "partition switch"))
        return;
    m_switchTimer->stop();
    readPartitionStatus(partition);
    m_switchPending = false;
    // The panel's confirmation moves the keypad, whatever partitions the
    // answer to the read above names.
    standOn(partition - 1);
    emit partitionHasChanged(partition);
}

void KivoPanel::partitionSwitchTimeOut()
{
    qCDebug(lcSecpanel, "Missed notification for partition switching!");
    m_switchPending = false;
}

void KivoPanel::setPartitionSwitchGuard(int ms)
{
    m_switchTimer->setInterval(ms);
}

bool KivoPanel::partitionSwitchPending() const
{
    return m_switchTimer->isActive();
}

int KivoPanel::partitionSwitchGuard() const
{
    return m_switchTimer->interval();
}

} // namespace secpanel
