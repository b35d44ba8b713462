/*
 * Wraps the given activity in an ActivityCmd that needs no code up front.
 */
#include "app/commands/LocalPGMCmd.h"

LocalPGMCmd::LocalPGMCmd(PageManager* manager, secpanel::Activity* activity, QObject* parent)
    : ActivityCmd(manager, false, "LocalPGMCmd", activity, parent)
{
}
