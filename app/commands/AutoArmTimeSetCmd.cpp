/*
 * Makes the auto-arm schedule write a RequestCmd whose lambda holds a copy of the times.
 */
#include "app/commands/AutoArmTimeSetCmd.h"

#include "app/framework/PageManager.h"
#include "secpanel/CurPartition.h"
#include "secpanel/UserFunctions.h"

AutoArmTimeSetCmd::AutoArmTimeSetCmd(PageManager* manager, const QVector<QTime>& times, QObject* parent)
    : RequestCmd(manager, false, "AutoArmTimeSetCmd",
                 [manager, times](const QString&, QObject* receiver, const char* slot) {
                     // The user functions are looked up when the request goes out; a partition
                     // without them fails it.
                     secpanel::UserFunctions* functions = manager->curPartition()->userFunctions();
                     return functions && functions->setAutoArmTimes(times, receiver, slot);
                 },
                 parent)
{
}
