#include "app/commands/CancelActivityCmd.h"

const CommandDescriptor CancelActivityCmd::descriptor = {
    QT_TRANSLATE_NOOP("CancelActivityCmd", "Sending cancel activity command"),
    QT_TRANSLATE_NOOP("CancelActivityCmd", "Failed to send cancel activity command"),
    NoResultMessages,
};

CancelActivityCmd::CancelActivityCmd(PageManager* manager, secpanel::Activity* activity, QObject* parent)
    : ActivityCmd(manager, false, "CancelActivityCmd", &descriptor, activity, parent)
{
}
