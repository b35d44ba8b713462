#include "app/commands/LocalPGMCmd.h"

const CommandDescriptor LocalPGMCmd::descriptor = {
    QT_TRANSLATE_NOOP("LocalPGMCmd", "Sending local PGM command"),
    QT_TRANSLATE_NOOP("LocalPGMCmd", "Failed to send local PGM command"),
    NoResultMessages,
};

LocalPGMCmd::LocalPGMCmd(PageManager* manager, secpanel::Activity* activity, QObject* parent)
    : ActivityCmd(manager, false, "LocalPGMCmd", &descriptor, activity, parent)
{
}
