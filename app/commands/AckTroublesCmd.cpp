/*
 * Binds the acknowledge activity to ActivityCmd, which does the work.
 */
#include "app/commands/AckTroublesCmd.h"

AckTroublesCmd::AckTroublesCmd(PageManager* manager, secpanel::Activity* activity, QObject* parent)
    : ActivityCmd(manager, false, "AckTroublesCmd", activity, parent)
{
}
