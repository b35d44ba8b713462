/*
 * Builds a request command that asks the current partition for a quick exit each time it sends;
 * the entered code is not passed on.
 */
#include "app/commands/QuickExitCmd.h"

#include "app/framework/PageManager.h"
#include "secpanel/CurPartition.h"

QuickExitCmd::QuickExitCmd(PageManager* manager, QObject* parent)
    : RequestCmd(manager, false, "QuickExitCmd",
                 [manager](const QString&, QObject* receiver, const char* slot) {
                     return manager->curPartition()->quickExit(receiver, slot);
                 },
                 parent)
{
}
