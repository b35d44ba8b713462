/*
 * Deletes a user by overwriting its access code through the current partition's access codes.
 */
#include "app/commands/DeleteUserCmd.h"

#include "app/framework/PageManager.h"
#include "secpanel/AccessCodes.h"
#include "secpanel/CurPartition.h"
#include "secpanel/Panel.h"

DeleteUserCmd::DeleteUserCmd(PageManager* manager, int user, QObject* parent)
    : RequestCmd(manager, false, "DeleteUserCmd",
                 [manager, user](const QString&, QObject* receiver, const char* slot) {
                     secpanel::AccessCodes* codes = manager->curPartition()->accessCodes();
                     // The code is m_codeLength copies of 'a' (length 4 gives "aaaa"); without an
                     // access-codes object nothing is written and false is returned.
                     return codes && codes->setAccessCodes(user, {QString(manager->panel()->m_codeLength, QLatin1Char('a'))}, receiver, slot);
                 },
                 parent)
{
}

