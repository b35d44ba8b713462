/*
 * Writes one phone number through a RequestCmd. Its lambda captures the entry and the digits by
 * value and looks up the user functions only when the request is sent.
 */
#include "app/commands/PhoneNumberSetCmd.h"

#include "app/framework/PageManager.h"
#include "secpanel/CurPartition.h"
#include "secpanel/UserFunctions.h"

PhoneNumberSetCmd::PhoneNumberSetCmd(PageManager* manager, int number, const QString& digits, QObject* parent)
    : RequestCmd(manager, false, "PhoneNumberSetCmd",
                 [manager, number, digits](const QString&, QObject* receiver, const char* slot) {
                     secpanel::UserFunctions* functions = manager->curPartition()->userFunctions();
                     return functions && functions->setPhoneNumber(number, digits, receiver, slot);
                 },
                 parent)
{
}
