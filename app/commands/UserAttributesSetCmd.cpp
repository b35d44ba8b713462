/*
 * Builds a request command that writes one attribute set for the user given at creation, through
 * the current partition's access codes.
 */
#include "app/commands/UserAttributesSetCmd.h"

#include "app/framework/PageManager.h"
#include "secpanel/AccessCodes.h"
#include "secpanel/CurPartition.h"

UserAttributesSetCmd::UserAttributesSetCmd(PageManager* manager, int user, const QSet<int>& attributes, QObject* parent)
    : RequestCmd(manager, false, "UserAttributesSetCmd",
                 [manager, user, attributes](const QString&, QObject* receiver, const char* slot) {
                     secpanel::AccessCodes* codes = manager->curPartition()->accessCodes();
                     // The set is wrapped in a one-element list: one set for the single user
                     // starting at user.
                     return codes && codes->setUserAttributes(user, {attributes}, receiver, slot);
                 },
                 parent)
{
}

