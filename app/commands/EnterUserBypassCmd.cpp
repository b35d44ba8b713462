#include "app/commands/EnterUserBypassCmd.h"

const CommandDescriptor EnterUserBypassCmd::descriptor = {
    QT_TRANSLATE_NOOP("EnterUserBypassCmd", "Entering Bypass Mode"),
    QT_TRANSLATE_NOOP("EnterUserBypassCmd", "Failed to Enter Bypass Mode"),
    NoResultMessages,
};

EnterUserBypassCmd::EnterUserBypassCmd(PageManager* manager, secpanel::Activity* activity, QObject* parent)
    : ActivityCmd(manager, false, "EnterUserBypassCmd", &descriptor, activity, parent)
{
}

int EnterUserBypassCmd::codeType() const
{
    return 1;
}
