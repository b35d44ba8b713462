#include "app/commands/AutoArmToggleCmd.h"

#include "app/framework/PageManager.h"
#include "secpanel/CurPartition.h"
#include "secpanel/UserFunctions.h"

namespace {

const ResultMessage kAutoArmToggleCmdResults[] = {
    {2, QT_TRANSLATE_NOOP("AutoArmToggleCmd", "Auto Arm Enabled")},
    {3, QT_TRANSLATE_NOOP("AutoArmToggleCmd", "Auto Arm Disabled")},
    {0, nullptr},
};

} // namespace

const CommandDescriptor AutoArmToggleCmd::descriptor = {
    QT_TRANSLATE_NOOP("AutoArmToggleCmd", "Changing Auto Arm"),
    QT_TRANSLATE_NOOP("AutoArmToggleCmd", "Failed to Change Auto Arm"),
    kAutoArmToggleCmdResults,
};

AutoArmToggleCmd::AutoArmToggleCmd(PageManager* manager, QObject* parent)
    : GeneralCmd(manager, false, "AutoArmToggleCmd", &descriptor, parent)
{
}

bool AutoArmToggleCmd::fn(const QString&)
{
    secpanel::UserFunctions* functions = m_pageManager->curPartition()->userFunctions();
    return functions && requestResult([functions](QObject* receiver, const char* slot) {
        return functions->toggleAutoArm(receiver, slot);
    });
}

void AutoArmToggleCmd::resultFeedback(int)
{
}
