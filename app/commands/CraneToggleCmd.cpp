/*
 * Sends a crane toggle through the current partition's user functions; the answer 2 or 3 ends the
 * command as a success, any other as a failure.
 */
#include "app/commands/CraneToggleCmd.h"

#include "app/framework/PageManager.h"
#include "secpanel/CurPartition.h"
#include "secpanel/UserFunctions.h"

CraneToggleCmd::CraneToggleCmd(PageManager* manager, QObject* parent)
    : GeneralCmd(manager, false, "CraneToggleCmd", parent)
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
    // The code's own message replaces the success text that succeed would otherwise show.
    if (code == 2 || code == 3) {
        showResultMessage(code);
        succeed(false, true);
        return;
    }
    showResult(code);
    onFail();
}
