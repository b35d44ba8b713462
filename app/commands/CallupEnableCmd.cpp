/*
 * Makes the user call-up a RequestCmd on the current partition's user functions, passing the
 * entered code along.
 */
#include "app/commands/CallupEnableCmd.h"

#include "app/framework/PageManager.h"
#include "secpanel/CurPartition.h"
#include "secpanel/UserFunctions.h"

CallupEnableCmd::CallupEnableCmd(PageManager* manager, QObject* parent)
    : RequestCmd(manager, false, "CallupEnableCmd",
                 [manager](const QString& code, QObject* receiver, const char* slot) {
                     secpanel::UserFunctions* functions = manager->curPartition()->userFunctions();
                     // Unlike the other RequestCmd lambdas here, this one forwards the code, as
                     // the last argument.
                     return functions && functions->userCallup(receiver, slot, code);
                 },
                 parent)
{
}
