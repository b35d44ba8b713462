/*
 * Makes the bypass-group request a RequestCmd carrying the caller's action and value to the
 * current partition's user bypass.
 */
#include "app/commands/BypassGroupCmd.h"

#include "app/framework/PageManager.h"
#include "secpanel/CurPartition.h"
#include "secpanel/UserBypass.h"

BypassGroupCmd::BypassGroupCmd(PageManager* manager, int action, int value, QObject* parent)
    : RequestCmd(manager, false, "BypassGroupCmd",
                 [manager, action, value](const QString&, QObject* receiver, const char* slot) {
                     // The user bypass is looked up when the request goes out; none there fails
                     // the request.
                     secpanel::UserBypass* bypass = manager->curPartition()->userBypass();
                     return bypass && bypass->bypassGroup(action, value, receiver, slot);
                 },
                 parent)
{
}
