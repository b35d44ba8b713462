/*
 * Installer programming entry as an activity command reporting code type 2, where the user-level
 * entries report 1.
 */
#include "app/commands/EnterInstallerFuncsCmd.h"

EnterInstallerFuncsCmd::EnterInstallerFuncsCmd(PageManager* manager, secpanel::Activity* activity, QObject* parent)
    : ActivityCmd(manager, false, "EnterInstallerFuncsCmd", activity, parent)
{
}

int EnterInstallerFuncsCmd::codeType() const
{
    return 2;
}
