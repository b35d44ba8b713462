#include "app/commands/LateToOpenToggleCmd.h"

#include "app/framework/PageManager.h"
#include "secpanel/CurPartition.h"
#include "secpanel/UserFunctions.h"

namespace {

const ResultMessage kLateToOpenToggleCmdResults[] = {
    {1, QT_TRANSLATE_NOOP("LateToOpenToggleCmd", "Late to Open Enabled")},
    {2, QT_TRANSLATE_NOOP("LateToOpenToggleCmd", "Late to Open Disabled")},
    {0, nullptr},
};

} // namespace

const CommandDescriptor LateToOpenToggleCmd::descriptor = {
    QT_TRANSLATE_NOOP("LateToOpenToggleCmd", "Changing Late To Open"),
    QT_TRANSLATE_NOOP("LateToOpenToggleCmd", "Failed to Change Late To Open"),
    kLateToOpenToggleCmdResults,
};

LateToOpenToggleCmd::LateToOpenToggleCmd(PageManager* manager, QObject* parent)
    : GeneralCmd(manager, false, "LateToOpenToggleCmd", &descriptor, parent)
{
}

bool LateToOpenToggleCmd::fn(const QString&)
{
    secpanel::UserFunctions* functions = m_pageManager->curPartition()->userFunctions();
    return functions && requestResult([functions](QObject* receiver, const char* slot) {
        return functions->toggleLateToOpen(receiver, slot);
    });
}

void LateToOpenToggleCmd::resultFeedback(int code)
{
    if (code == 1)
        successFeedback();
    else if (code == 2)
        failureFeedback(code);
    else
        GeneralCmd::resultFeedback(code);
}
