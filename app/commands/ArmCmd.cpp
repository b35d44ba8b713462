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
    // After a link loss the keypad has not noticed yet, the user must know
    // the panel is not answering, not only that the request failed.
    m_timeoutIsNoAnswer = true;
}

bool ArmCmd::fn(const QString& code)
{
    secpanel::Activity* activity = m_pageManager->curPartition()->arm(m_mode, m_partition);
    m_activity = activity;
    return activity && requestResult([&](QObject* receiver, const char* slot) {
        return activity->enter(code, receiver, slot);
    });
}

void ArmCmd::genericResult(int code)
{
    const bool global = m_pageManager->panel()->isGlobalKeypad();
    if (code != 1) {
        GeneralCmd::genericResult(code);
        return;
    }
    if (!global) {
        onFail();
        m_pageManager->goHome(false);
        return;
    }
    // A global keypad arms all its partitions at once, and a person who
    // sees nothing happen may walk away from a house not armed: the refusal
    // is told, and the code page gives way to the global page.
    GeneralCmd::genericResult(code);
    if (m_pageManager->currentPageName() == QLatin1String("CodePageClass"))
        m_pageManager->funcKeyExitCodePage();
}

void ArmCmd::onComplete(bool success)
{
    // A command that never ran entered nothing and sends nothing now.
    // The end names the partition the arming was asked on, wherever the
    // keypad stands now.
    if (started() && !m_pageManager->panel()->isGlobalKeypad()) {
        secpanel::Activity* activity = m_activity;
        if (!activity)
            activity = m_pageManager->curPartition()->arm(m_mode, m_partition);
        if (activity)
            activity->exit(nullptr, nullptr);
    }
    qCDebug(lcApp, "[fn] -- %s", "virtual void ArmCmd::onComplete(bool)");
    emit complete(success);
}
