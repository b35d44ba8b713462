/*
 * Binds the cancel-arm activity to ActivityCmd, which does the work.
 */
#include "app/commands/CancelArmingCmd.h"

CancelArmingCmd::CancelArmingCmd(PageManager* manager, secpanel::Activity* activity, QObject* parent)
    : ActivityCmd(manager, false, "CancelArmingCmd", activity, parent)
{
}
