#include "secpanel/KivoActivity.h"

#include "kivo/Application.h"
#include "kivo/Callback.h"
#include "kivo/ModuleControlSet.h"
#include "secpanel/KivoPanel.h"
#include "secpanel/KivoPartition.h"

namespace secpanel {

KivoActivity::KivoActivity(KivoPartition* partition, QObject* parent)
    : Activity(parent)
    , m_partition(partition)
{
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
    // The panel keeps a request waiting for a code across a lost session:
    // an end of it that does not reach the panel (no session stands, or
    // none answered it) is owed to the next session.
    const bool open = state != Idle;
    setState(Idle);
    const bool sent = requestExit(receiver, slot, [&] {
        return kivo::Callback::request(
            this,
            [this, open](int result) {
                // Taken, it is a cancel like any other: the panel ended
                // everything open on the partition with it.
                if (result == kivo::Application::ResultOk)
                    m_partition->kivoPanel()->cancelTaken(partitionNumber());
                else if (open && !kivo::Application::answered(result))
                    m_partition->kivoPanel()->oweEnd(this);
                deliverExitResult(result);
            },
            [&](QObject* callback, const char* callbackSlot) {
                return m_partition->kivoPanel()->sendEnd(this, partitionNumber(), false, callback, callbackSlot);
            });
    });
    if (!sent && open)
        m_partition->kivoPanel()->oweEnd(this);
    return sent;
}

void KivoActivity::keepAlive()
{
    application()->moduleControlSet->userActivity(partitionNumber(), KeepAliveActivity, nullptr, nullptr, QString());
}

void KivoActivity::setState(int s)
{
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
    if (wantsCredentials(result))
        setState(Pending);
    else if (result == 0)
        reset();
    deliverEnterResult(result);
}

} // namespace secpanel

#include "moc_KivoActivity.cpp"
