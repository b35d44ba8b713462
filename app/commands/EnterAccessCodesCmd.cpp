/*
 * Access-code entry as an activity command reporting code type 1, as user functions do.
 */
#include "app/commands/EnterAccessCodesCmd.h"

EnterAccessCodesCmd::EnterAccessCodesCmd(PageManager* manager, secpanel::Activity* activity, QObject* parent)
    : ActivityCmd(manager, false, "EnterAccessCodesCmd", activity, parent)
{
}

int EnterAccessCodesCmd::codeType() const
{
    return 1;
}
