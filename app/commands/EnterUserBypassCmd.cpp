/*
 * User bypass entry as an activity command reporting code type 1, as access codes do.
 */
#include "app/commands/EnterUserBypassCmd.h"

EnterUserBypassCmd::EnterUserBypassCmd(PageManager* manager, secpanel::Activity* activity, QObject* parent)
    : ActivityCmd(manager, false, "EnterUserBypassCmd", activity, parent)
{
}

int EnterUserBypassCmd::codeType() const
{
    return 1;
}
