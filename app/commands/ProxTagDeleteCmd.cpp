/*
 * Builds a request command that, on each send, looks up the current partition's access codes and
 * asks them to delete the tag of the user given at creation. With no access codes, the send fails.
 */
#include "app/commands/ProxTagDeleteCmd.h"

#include "app/framework/PageManager.h"
#include "secpanel/AccessCodes.h"
#include "secpanel/CurPartition.h"

ProxTagDeleteCmd::ProxTagDeleteCmd(PageManager* manager, int user, QObject* parent)
    : RequestCmd(manager, false, "ProxTagDeleteCmd",
                 [manager, user](const QString&, QObject* receiver, const char* slot) {
                     secpanel::AccessCodes* codes = manager->curPartition()->accessCodes();
                     return codes && codes->deleteProxTag(user, receiver, slot);
                 },
                 parent)
{
}

