#include "app/commands/ExitModeCmd.h"

#include "app/framework/AppLog.h"
#include "kivo/Application.h"
#include "secpanel/Activity.h"

ExitModeCmd::ExitModeCmd(PageManager* manager, secpanel::Activity* activity, QObject* parent)
    : GeneralCmd(manager, false, "ExitModeCmd", parent)
    , m_activity(activity)
{
}

void ExitModeCmd::successFeedback()
{
}

bool ExitModeCmd::fn(const QString&)
{
    if (!m_activity)
        return false;
    if (m_activity->state != secpanel::Activity::Idle) {
        qCDebug(lcApp, "Activity is active. Running current activity exit()");
        return requestResult([this](QObject* receiver, const char* slot) {
            return m_activity->exit(receiver, slot);
        });
    }
    qCDebug(lcApp, "Activity already inactive");
    genericResult(kivo::Application::ResultOk);
    return true;
}
