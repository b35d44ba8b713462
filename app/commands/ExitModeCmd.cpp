#include "app/commands/ExitModeCmd.h"

#include "app/framework/AppLog.h"
#include "secpanel/Activity.h"

const CommandDescriptor ExitModeCmd::descriptor = {
    QT_TRANSLATE_NOOP("ExitModeCmd", "Exiting"),
    QT_TRANSLATE_NOOP("ExitModeCmd", "Failed to Exit Mode"),
    NoResultMessages,
};

ExitModeCmd::ExitModeCmd(PageManager* manager, secpanel::Activity* activity, QObject* parent)
    : GeneralCmd(manager, false, "ExitModeCmd", &descriptor, parent)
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
    genericResult(0);
    return true;
}
