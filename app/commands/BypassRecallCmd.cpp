/*
 * Sends the same bypassGroup request as BypassGroupCmd, differing only in name, so its texts come
 * from its own rows.
 */
#include "app/commands/BypassRecallCmd.h"

#include "app/framework/PageManager.h"
#include "secpanel/CurPartition.h"
#include "secpanel/UserBypass.h"

BypassRecallCmd::BypassRecallCmd(PageManager* manager, int action, int value, QObject* parent)
    : RequestCmd(manager, false, "BypassRecallCmd",
                 [manager, action, value](const QString&, QObject* receiver, const char* slot) {
                     // The user bypass is looked up when the request goes out; none there fails
                     // the request.
                     secpanel::UserBypass* bypass = manager->curPartition()->userBypass();
                     return bypass && bypass->bypassGroup(action, value, receiver, slot);
                 },
                 parent)
{
}
