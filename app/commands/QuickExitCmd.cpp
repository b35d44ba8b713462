#include "app/commands/QuickExitCmd.h"

#include "app/framework/PageManager.h"
#include "secpanel/CurPartition.h"

namespace {

const ResultMessage kQuickExitCmdResults[] = {
    {1, QT_TRANSLATE_NOOP("QuickExitCmd", "Cannot Perform Quick Exit")},
    {0, nullptr},
};

} // namespace

const CommandDescriptor QuickExitCmd::descriptor = {
    QT_TRANSLATE_NOOP("QuickExitCmd", "Performing Quick Exit"),
    QT_TRANSLATE_NOOP("QuickExitCmd", "Quick Exit Failed"),
    kQuickExitCmdResults,
};

QuickExitCmd::QuickExitCmd(PageManager* manager, QObject* parent)
    : GeneralCmd(manager, false, "QuickExitCmd", &descriptor, parent)
{
}

bool QuickExitCmd::fn(const QString&)
{
    return requestResult([this](QObject* receiver, const char* slot) {
        return m_pageManager->curPartition()->quickExit(receiver, slot);
    });
}
