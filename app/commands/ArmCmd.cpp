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
    // the panel is not answering, not only that the request failed; a
    // refused tag is told like any refusal.
    m_failureAlwaysTold = true;
}

bool ArmCmd::fn(const QString& code)
{
    secpanel::Activity* activity = m_pageManager->curPartition()->arm(m_mode, m_partition);
    m_activity = activity;
    m_codeGiven = !code.isEmpty();
    return activity && requestResult([&](QObject* receiver, const char* slot) {
        return activity->enter(code, receiver, slot);
    });
}

void ArmCmd::genericResult(int code)
{
    // A refusal (1) gets the failure tone and text like any failure: a
    // person who sees nothing happen may walk away from a house not armed.
    GeneralCmd::genericResult(code);
    if (code != 1)
        return;
    // Then a normal keypad goes home, and a global keypad's code page gives
    // way to the global page.
    if (!m_pageManager->panel()->isGlobalKeypad())
        m_pageManager->goHome(false);
    else if (codePageShows())
        m_pageManager->funcKeyExitCodePage();
}

void ArmCmd::onComplete(bool success)
{
    // A command that never ran entered nothing and sends nothing now; nor
    // does one whose request is over at the panel (its code taken, or
    // refused before a code was asked): only a request the model still
    // holds open gets its one end. The end names the partition
    // the arming was asked on, wherever the keypad stands now.
    if (started() && !m_pageManager->panel()->isGlobalKeypad()) {
        secpanel::Activity* activity = m_activity;
        if (!activity)
            activity = m_pageManager->curPartition()->arm(m_mode, m_partition);
        if (activity && activity->state != secpanel::Activity::Idle)
            activity->exit(nullptr, nullptr);
    }
    // The panel took the code: its prompt is over. An arming of a partition
    // already arming or armed changes no state that would take the code
    // page away, so on a normal keypad it goes here.
    if (success && m_codeGiven && !m_pageManager->panel()->isGlobalKeypad())
        closeShownCodePage();
    qCDebug(lcApp, "[fn] -- %s", "virtual void ArmCmd::onComplete(bool)");
    emit complete(success);
}
