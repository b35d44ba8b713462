#include "app/commands/CancelArmingCmd.h"

const CommandDescriptor CancelArmingCmd::descriptor = {
    QT_TRANSLATE_NOOP("CancelArmingCmd", "Cancelling"),
    QT_TRANSLATE_NOOP("CancelArmingCmd", "Failed to Cancel Arming"),
    NoResultMessages,
};

CancelArmingCmd::CancelArmingCmd(PageManager* manager, secpanel::Activity* activity, QObject* parent)
    : ActivityCmd(manager, false, "CancelArmingCmd", &descriptor, activity, parent)
{
}
