/*
 * An activity command under its own name; it sends on the activity its creator gives.
 */
#include "app/commands/UnlockGlobalKeypadCmd.h"

UnlockGlobalKeypadCmd::UnlockGlobalKeypadCmd(PageManager* manager, secpanel::Activity* activity, QObject* parent)
    : ActivityCmd(manager, false, "UnlockGlobalKeypadCmd", activity, parent)
{
}
