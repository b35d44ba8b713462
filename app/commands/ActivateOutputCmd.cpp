#include "app/commands/ActivateOutputCmd.h"

namespace {

const ResultMessage kActivateOutputCmdResults[] = {
    {1, QT_TRANSLATE_NOOP("ActivateOutputCmd", "Output not Defined")},
    {0, nullptr},
};

} // namespace

const CommandDescriptor ActivateOutputCmd::descriptor = {
    QT_TRANSLATE_NOOP("ActivateOutputCmd", "Command Output in Progress"),
    QT_TRANSLATE_NOOP("ActivateOutputCmd", "Output Failed"),
    kActivateOutputCmdResults,
};

ActivateOutputCmd::ActivateOutputCmd(PageManager* manager, secpanel::Activity* activity, QObject* parent)
    : ActivityCmd(manager, false, "ActivateOutputCmd", &descriptor, activity, parent)
{
}
