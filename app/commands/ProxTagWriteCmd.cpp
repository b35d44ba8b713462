/*
 * Builds a request command that, on each send, looks up the current partition's access codes and
 * asks them to enrol a tag for the user given at creation. With no access codes, the send fails.
 */
#include "app/commands/ProxTagWriteCmd.h"

#include "app/framework/PageManager.h"
#include "secpanel/AccessCodes.h"
#include "secpanel/CurPartition.h"

ProxTagWriteCmd::ProxTagWriteCmd(PageManager* manager, int user, QObject* parent)
    : RequestCmd(manager, false, "ProxTagWriteCmd",
                 [manager, user](const QString&, QObject* receiver, const char* slot) {
                     secpanel::AccessCodes* codes = manager->curPartition()->accessCodes();
                     return codes && codes->enrollProxTag(user, receiver, slot);
                 },
                 parent)
{
}

