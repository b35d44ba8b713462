#include "app/commands/ArmCmd.h"

#include "app/framework/AppLog.h"
#include "app/framework/PageManager.h"
#include "secpanel/Activity.h"
#include "secpanel/CurPartition.h"
#include "secpanel/Panel.h"

ArmCmd::ArmCmd(PageManager* manager, int mode, int partition, QObject* parent)
    : GeneralCmd(manager, false, "ArmCmd", parent)
    , m_mode(mode)
    , m_partition(partition)
{
}

bool ArmCmd::fn(const QString& code)
{
    secpanel::Activity* activity = m_pageManager->curPartition()->arm(m_mode, m_partition);
    return activity && requestResult([&](QObject* receiver, const char* slot) {
        return activity->enter(code, receiver, slot);
    });
}

void ArmCmd::genericResult(int code)
{
    if (code != 1) {
        GeneralCmd::genericResult(code);
        return;
    }
    onFail();
    if (!m_pageManager->panel()->isGlobalKeypad())
        m_pageManager->goHome(false);
}

void ArmCmd::onComplete(bool success)
{
    // A command that never ran entered nothing and sends nothing now.
    if (started() && !m_pageManager->panel()->isGlobalKeypad()) {
        if (secpanel::Activity* activity = m_pageManager->curPartition()->arm(m_mode, m_partition))
            activity->exit(nullptr, nullptr);
    }
    qCDebug(lcApp, "[fn] -- %s", "virtual void ArmCmd::onComplete(bool)");
    emit complete(success);
}
