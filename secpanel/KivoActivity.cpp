#include "secpanel/KivoActivity.h"

#include "kivo/Application.h"
#include "kivo/Callback.h"
#include "kivo/ModuleControlSet.h"
#include "secpanel/KivoPanel.h"
#include "secpanel/KivoPartition.h"
#include "secpanel/SecpanelLog.h"

namespace secpanel {

KivoActivity::KivoActivity(KivoPartition* partition, QObject* parent)
    : Activity(parent)
    , m_partition(partition)
{
    connect(partition, &Partition::busyChanged, this, &KivoActivity::followBusy);
}

bool KivoActivity::wantsCode(int result)
{
    return result == kivo::Application::ResultInvalidCode || result == kivo::Application::ResultCodeRequired;
}

bool KivoActivity::wantsCredentials(int result)
{
    return wantsCode(result) || result == kivo::Application::ResultTagOrCodeRequired
        || result == kivo::Application::ResultTagRequired;
}

kivo::Application* KivoActivity::application() const
{
    return m_partition->kivoPanel()->application();
}

int KivoActivity::partitionNumber() const
{
    return m_partition->number();
}

bool KivoActivity::exit(QObject* receiver, const char* slot)
{
    // One end per request: a second exit hears the answer to the first.
    if (m_ending)
        return requestExit(receiver, slot, [] { return true; });
    // The request stays in the record until the panel answers its end; it
    // is no longer the activity the keypad's presses belong to, so the code
    // page sees its requester end it.
    const bool open = state != Idle;
    KivoPanel* panel = m_partition->kivoPanel();
    if (open && panel->currentActivityObject() == this)
        panel->setCurrentActivity(nullptr);
    m_ending = true;
    const bool sent = requestExit(receiver, slot, [&] {
        return kivo::Callback::request(
            this,
            [this, open](int result) {
                m_ending = false;
                if (result == kivo::Application::ResultOk) {
                    // Taken, it is a cancel like any other: the panel ended
                    // everything open on the partition with it.
                    m_partition->kivoPanel()->cancelTaken(partitionNumber());
                    if (state != Idle)
                        setState(Idle);
                } else if (!kivo::Application::answered(result)) {
                    // The panel keeps a request waiting for a code across a
                    // lost session: an end that did not reach it is owed to
                    // the next session.
                    if (open && state != Idle)
                        endUnsent();
                } else if (open && state != Idle) {
                    // Refused: the request stays open at the panel, as a
                    // mode whose end is refused stays entered.
                    qCDebug(lcSecpanel, "KivoActivity: the panel refused the end of partition %d's request (%d)",
                            partitionNumber(), result);
                    m_endRefused = true;
                    // Current again: keep-alives name it.
                    setState(state);
                }
                deliverExitResult(result);
            },
            [&](QObject* callback, const char* callbackSlot) {
                return m_partition->kivoPanel()->sendEnd(this, partitionNumber(), false, callback, callbackSlot);
            });
    });
    if (!sent) {
        m_ending = false;
        if (open)
            endUnsent();
    }
    return sent;
}

void KivoActivity::endUnsent()
{
    setState(Idle);
    m_partition->kivoPanel()->oweEnd(this);
}

void KivoActivity::reopenRefused()
{
    setState(Pending);
    m_endRefused = true;
}

void KivoActivity::followBusy(bool busy)
{
    // The panel ended the request whose end it had refused.
    if (!busy && m_endRefused)
        setState(Idle);
}

void KivoActivity::keepAlive()
{
    application()->moduleControlSet->userActivity(partitionNumber(), KeepAliveActivity, nullptr, nullptr, QString());
}

void KivoActivity::setState(int s)
{
    if (s == Idle)
        m_endRefused = false;
    m_partition->kivoPanel()->setCurrentActivity(s != Idle ? this : nullptr);
    Activity::setState(s);
    m_partition->kivoPanel()->activityStateChanged(this);
}

void KivoActivity::reset()
{
    setState(Idle);
}

void KivoActivity::handleEnter(int result)
{
    // The panel answered a new request of this activity: whatever it asks
    // now has a caller again.
    m_endRefused = false;
    // A request waiting for its code that the panel refused for good (not
    // ready, for one) is over there, as one taken is. Busy, or an error
    // that is no answer to it, leaves it waiting.
    const bool refused = kivo::Application::refused(result) && result != kivo::Application::ResultBusy;
    if (wantsCredentials(result))
        setState(Pending);
    else if (result == 0)
        reset();
    else if (refused && state == Pending)
        setState(Idle);
    // Answered, it holds a move only as what it is now.
    m_partition->kivoPanel()->requestOnItsWay(this, false);
    deliverEnterResult(result);
}

} // namespace secpanel

#include "moc_KivoActivity.cpp"
