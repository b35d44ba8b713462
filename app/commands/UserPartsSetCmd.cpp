/*
 * Builds a request command that writes the partition set given at creation for one user, through
 * the current partition's access codes.
 */
#include "app/commands/UserPartsSetCmd.h"

#include "app/framework/PageManager.h"
#include "secpanel/AccessCodes.h"
#include "secpanel/CurPartition.h"

UserPartsSetCmd::UserPartsSetCmd(PageManager* manager, int user, const QSet<int>& partitions, QObject* parent)
    : RequestCmd(manager, false, "UserPartsSetCmd",
                 [manager, user, partitions](const QString&, QObject* receiver, const char* slot) {
                     secpanel::AccessCodes* codes = manager->curPartition()->accessCodes();
                     // The set is wrapped in a one-element list: one set for the single user
                     // starting at user.
                     return codes && codes->setUserPartitions(user, {partitions}, receiver, slot);
                 },
                 parent)
{
}

