#include "app/commands/DisarmCmd.h"

#include "app/framework/AppLog.h"
#include "app/framework/PageManager.h"
#include "secpanel/CurPartition.h"
#include "secpanel/Panel.h"

DisarmCmd::DisarmCmd(PageManager* manager, QObject* parent)
    : GeneralCmd(manager, false, "DisarmCmd", parent)
{
    // After a link loss the keypad has not noticed yet, the user must know
    // the panel is not answering, not only that the request failed; a
    // refused tag is told like any refusal.
    m_failureAlwaysTold = true;
}

bool DisarmCmd::fn(const QString& code)
{
    return disarm(code);
}

bool DisarmCmd::disarm(const QString& code)
{
    qCDebug(lcApp, "<<<--->>>(DisarmCmd) %s", "virtual bool DisarmCmd::disarm(const QString&)");
    return sendDisarm(code, false);
}

bool DisarmCmd::sendDisarm(const QString& code, bool global)
{
    return requestResult([&](QObject* receiver, const char* slot) {
        return m_pageManager->curPartition()->disarm(receiver, slot, code, global);
    });
}

void DisarmCmd::onComplete(bool success)
{
    // Failed under the alarm page (its code page cleared by the alarm), the
    // keypad stays on that page.
    if (!m_pageManager->panel()->isGlobalKeypad() && (success || !m_pageManager->alarmPageStands()))
        m_pageManager->goHome(false);
    qCDebug(lcApp, "[fn] -- %s", "virtual void DisarmCmd::onComplete(bool)");
    emit complete(success);
}
