#include "secpanel/KivoActivity.h"

#include "kivo/Application.h"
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
    setState(Idle);
    return application()->moduleControlSet->userActivity(partitionNumber(), EndActivity, receiver, slot,
                                                         QString());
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
