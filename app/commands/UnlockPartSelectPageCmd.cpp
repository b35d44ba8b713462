/*
 * An activity command under its own name; it sends on the activity its creator gives.
 */
#include "app/commands/UnlockPartSelectPageCmd.h"

UnlockPartSelectPageCmd::UnlockPartSelectPageCmd(PageManager* manager, secpanel::Activity* activity, QObject* parent)
    : ActivityCmd(manager, false, "UnlockPartSelectPageCmd", activity, parent)
{
}
