#include "app/commands/WakeCmd.h"

WakeCmd::WakeCmd(PageManager* manager, secpanel::Activity* activity, QObject* parent)
    : ActivityCmd(manager, false, "WakeCmd", activity, parent)
{
}
