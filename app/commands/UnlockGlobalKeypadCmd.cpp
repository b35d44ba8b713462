#include "app/commands/UnlockGlobalKeypadCmd.h"

const CommandDescriptor UnlockGlobalKeypadCmd::descriptor = {
    QT_TRANSLATE_NOOP("UnlockGlobalKeypadCmd", ""),
    QT_TRANSLATE_NOOP("UnlockGlobalKeypadCmd", ""),
    NoResultMessages,
};

UnlockGlobalKeypadCmd::UnlockGlobalKeypadCmd(PageManager* manager, secpanel::Activity* activity, QObject* parent)
    : ActivityCmd(manager, false, "UnlockGlobalKeypadCmd", &descriptor, activity, parent)
{
}
