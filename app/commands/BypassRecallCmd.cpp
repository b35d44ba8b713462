#include "app/commands/BypassRecallCmd.h"

#include "app/framework/PageManager.h"
#include "secpanel/CurPartition.h"
#include "secpanel/UserBypass.h"

namespace {

const ResultMessage kBypassRecallCmdResults[] = {
    {0, QT_TRANSLATE_NOOP("BypassRecallCmd", "Bypsass Recalled Zone Bypassed")},
    {3, QT_TRANSLATE_NOOP("BypassRecallCmd", "Cannot Bypass Recall")},
    {0, nullptr},
};

} // namespace

const CommandDescriptor BypassRecallCmd::descriptor = {
    QT_TRANSLATE_NOOP("BypassRecallCmd", "Sending Bypass Recall Command"),
    QT_TRANSLATE_NOOP("BypassRecallCmd", "Failed to Send Bypass Recall Command"),
    kBypassRecallCmdResults,
};

BypassRecallCmd::BypassRecallCmd(PageManager* manager, int action, int value, QObject* parent)
    : GeneralCmd(manager, false, "BypassRecallCmd", &descriptor, parent)
    , m_action(action)
    , m_value(value)
{
}

bool BypassRecallCmd::fn(const QString&)
{
    secpanel::UserBypass* bypass = m_pageManager->curPartition()->userBypass();
    return bypass && requestResult([&](QObject* receiver, const char* slot) {
        return bypass->bypassGroup(m_action, m_value, receiver, slot);
    });
}
