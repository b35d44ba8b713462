/*
 * Binds the output activity to ActivityCmd, which does the work.
 */
#include "app/commands/ActivateOutputCmd.h"

ActivateOutputCmd::ActivateOutputCmd(PageManager* manager, secpanel::Activity* activity, QObject* parent)
    : ActivityCmd(manager, false, "ActivateOutputCmd", activity, parent)
{
}
