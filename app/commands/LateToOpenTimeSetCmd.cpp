/*
 * The command is a RequestCmd whose stored lambda looks up the user functions when the request is
 * sent and passes the captured times.
 */
#include "app/commands/LateToOpenTimeSetCmd.h"

#include "app/framework/PageManager.h"
#include "secpanel/CurPartition.h"
#include "secpanel/UserFunctions.h"

LateToOpenTimeSetCmd::LateToOpenTimeSetCmd(PageManager* manager, const QVector<QTime>& times, QObject* parent)
    : RequestCmd(manager, false, "LateToOpenTimeSetCmd",
                 [manager, times](const QString&, QObject* receiver, const char* slot) {
                     secpanel::UserFunctions* functions = manager->curPartition()->userFunctions();
                     // With no user functions the lambda returns false, so the request counts as
                     // refused.
                     return functions && functions->setLateToOpenTimes(times, receiver, slot);
                 },
                 parent)
{
}
