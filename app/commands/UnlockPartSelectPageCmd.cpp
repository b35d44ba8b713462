#include "app/commands/UnlockPartSelectPageCmd.h"

const CommandDescriptor UnlockPartSelectPageCmd::descriptor = {
    QT_TRANSLATE_NOOP("UnlockPartSelectPageCmd", ""),
    QT_TRANSLATE_NOOP("UnlockPartSelectPageCmd", ""),
    NoResultMessages,
};

UnlockPartSelectPageCmd::UnlockPartSelectPageCmd(PageManager* manager, secpanel::Activity* activity, QObject* parent)
    : ActivityCmd(manager, false, "UnlockPartSelectPageCmd", &descriptor, activity, parent)
{
}
