#include "app/commands/ExitModeCmd.h"

#include "app/framework/AppLog.h"
#include "kivo/Application.h"
#include "secpanel/Activity.h"

ExitModeCmd::ExitModeCmd(PageManager* manager, secpanel::Activity* activity, QObject* parent)
    : GeneralCmd(manager, false, "ExitModeCmd", parent)
    , m_activity(activity)
{
    m_endsOpen = true;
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
        return requestReply([this](int result) { genericResult(outcome(result)); },
                            [this](QObject* receiver, const char* slot) { return m_activity->exit(receiver, slot); });
    }
    qCDebug(lcApp, "Activity already inactive");
    genericResult(kivo::Application::ResultOk);
    return true;
}

int ExitModeCmd::outcome(int result) const
{
    if (result == kivo::Application::ResultOk || !m_activity)
        return result;
    // The panel is not in the mode: it ended it before the exit reached it.
    if (result == kivo::Application::ResultInvalidMode)
        m_activity->setState(secpanel::Activity::Idle);
    // Refused once the mode has ended (its lead-out or the partition's
    // status came first): the mode is over, which is all that was asked.
    if (m_activity->state == secpanel::Activity::Idle) {
        qCDebug(lcApp, "Exit answered %d: the mode had ended already", result);
        return kivo::Application::ResultOk;
    }
    return result;
}
