/*
 * Makes the access-code write a RequestCmd whose lambda holds the user and code by value, and
 * silences both feedback tones.
 */
#include "app/commands/AccessCodeSetCmd.h"

#include "app/framework/PageManager.h"
#include "secpanel/AccessCodes.h"
#include "secpanel/CurPartition.h"

AccessCodeSetCmd::AccessCodeSetCmd(PageManager* manager, int user, const QString& code, QObject* parent)
    : RequestCmd(manager, false, "AccessCodeSetCmd",
                 [manager, user, code](const QString&, QObject* receiver, const char* slot) {
                     // The partition's access codes are looked up when the request goes out, not
                     // at construction; none there fails the request.
                     secpanel::AccessCodes* codes = manager->curPartition()->accessCodes();
                     return codes && codes->setAccessCodes(user, {code}, receiver, slot);
                 },
                 parent)
{
}

void AccessCodeSetCmd::successFeedback()
{
}

void AccessCodeSetCmd::failureFeedback(int)
{
}
