#include "app/commands/WakeCmd.h"

namespace {

} // namespace

const CommandDescriptor WakeCmd::descriptor = {
    QT_TRANSLATE_NOOP("WakeCmd", "Waking Partition"),
    QT_TRANSLATE_NOOP("WakeCmd", "Failed to Wake Partition"),
    NoResultMessages,
};

WakeCmd::WakeCmd(PageManager* manager, secpanel::Activity* activity, QObject* parent)
    : ActivityCmd(manager, false, "WakeCmd", &descriptor, activity, parent)
{
}
