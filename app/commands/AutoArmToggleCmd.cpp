/*
 * Sends one auto-arm toggle to the current partition's user functions and plays no result tone.
 */
#include "app/commands/AutoArmToggleCmd.h"

#include "app/framework/PageManager.h"
#include "secpanel/CurPartition.h"
#include "secpanel/UserFunctions.h"

AutoArmToggleCmd::AutoArmToggleCmd(PageManager* manager, QObject* parent)
    : GeneralCmd(manager, false, "AutoArmToggleCmd", parent)
{
}

bool AutoArmToggleCmd::fn(const QString&)
{
    secpanel::UserFunctions* functions = m_pageManager->curPartition()->userFunctions();
    // The entered code is not used; without user functions the command fails before any request.
    return functions && requestResult([functions](QObject* receiver, const char* slot) {
        return functions->toggleAutoArm(receiver, slot);
    });
}

void AutoArmToggleCmd::resultFeedback(int)
{
}
