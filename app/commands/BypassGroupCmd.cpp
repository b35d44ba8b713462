#include "app/commands/BypassGroupCmd.h"

#include "app/framework/PageManager.h"
#include "secpanel/CurPartition.h"
#include "secpanel/UserBypass.h"

namespace {

const ResultMessage kBypassGroupCmdResults[] = {
    {0, QT_TRANSLATE_NOOP("BypassGroupCmd", "Bypass Group Zones Bypassed")},
    {3, QT_TRANSLATE_NOOP("BypassGroupCmd", "Cannot Bypass Group")},
    {0, nullptr},
};

} // namespace

const CommandDescriptor BypassGroupCmd::descriptor = {
    QT_TRANSLATE_NOOP("BypassGroupCmd", "Sending Bypass Group Command"),
    QT_TRANSLATE_NOOP("BypassGroupCmd", "Failed to Send Bypass Group Command"),
    kBypassGroupCmdResults,
};

BypassGroupCmd::BypassGroupCmd(PageManager* manager, int action, int value, QObject* parent)
    : GeneralCmd(manager, false, "BypassGroupCmd", &descriptor, parent)
    , m_action(action)
    , m_value(value)
{
}

bool BypassGroupCmd::fn(const QString&)
{
    secpanel::UserBypass* bypass = m_pageManager->curPartition()->userBypass();
    return bypass && requestResult([&](QObject* receiver, const char* slot) {
        return bypass->bypassGroup(m_action, m_value, receiver, slot);
    });
}
