/*
 * User functions entry as an activity command reporting code type 1, as user bypass does.
 */
#include "app/commands/EnterUserFuncsCmd.h"

EnterUserFuncsCmd::EnterUserFuncsCmd(PageManager* manager, secpanel::Activity* activity, QObject* parent)
    : ActivityCmd(manager, false, "EnterUserFuncsCmd", activity, parent)
{
}

int EnterUserFuncsCmd::codeType() const
{
    return 1;
}
