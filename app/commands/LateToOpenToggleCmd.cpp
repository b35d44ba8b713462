/*
 * Toggles late-to-open through the user functions and maps the panel's answers to tones: 1 gives
 * the success tone, 2 the failure tone, and other codes the generic feedback.
 */
#include "app/commands/LateToOpenToggleCmd.h"

#include "app/framework/PageManager.h"
#include "secpanel/CurPartition.h"
#include "secpanel/UserFunctions.h"

LateToOpenToggleCmd::LateToOpenToggleCmd(PageManager* manager, QObject* parent)
    : GeneralCmd(manager, false, "LateToOpenToggleCmd", parent)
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
    // reportResult calls this before it shows the code's message.
    if (code == 1)
        successFeedback();
    else if (code == 2)
        failureFeedback(code);
    else
        GeneralCmd::resultFeedback(code);
}
