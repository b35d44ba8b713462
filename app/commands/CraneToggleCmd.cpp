#include "app/commands/CraneToggleCmd.h"

#include "app/framework/PageManager.h"
#include "secpanel/CurPartition.h"
#include "secpanel/UserFunctions.h"

namespace {

const ResultMessage kCraneToggleCmdResults[] = {
    {1, QT_TRANSLATE_NOOP("CraneToggleCmd", "User Cannot Enable Crane")},
    {2, QT_TRANSLATE_NOOP("CraneToggleCmd", "Crane Enabled")},
    {3, QT_TRANSLATE_NOOP("CraneToggleCmd", "Crane Disabled")},
    {0, nullptr},
};

} // namespace

const CommandDescriptor CraneToggleCmd::descriptor = {
    QT_TRANSLATE_NOOP("CraneToggleCmd", "Toggling Crane"),
    QT_TRANSLATE_NOOP("CraneToggleCmd", "Failed to Activate Crane"),
    kCraneToggleCmdResults,
};

CraneToggleCmd::CraneToggleCmd(PageManager* manager, QObject* parent)
    : GeneralCmd(manager, false, "CraneToggleCmd", &descriptor, parent)
{
}

bool CraneToggleCmd::fn(const QString& code)
{
    secpanel::UserFunctions* functions = m_pageManager->curPartition()->userFunctions();
    return functions && requestResult([&](QObject* receiver, const char* slot) {
        return functions->toggleCrane(receiver, slot, code);
    });
}

void CraneToggleCmd::genericResult(int code)
{
    if (code == 2 || code == 3) {
        showResultMessage(code);
        succeed(false, true);
        return;
    }
    showResult(code);
    onFail();
}
