/*
 * Reads the auto-arm schedule from the current partition's user functions. fn() starts the read
 * through requestReply; the reply goes to autoArmResult(), which emits autoArmTimes and calls
 * onSuccess(), or passes a failure on to genericResult().
 */
#include "app/commands/AutoArmTimeGetCmd.h"

#include "app/framework/PageManager.h"
#include "secpanel/CurPartition.h"
#include "secpanel/UserFunctions.h"

AutoArmTimeGetCmd::AutoArmTimeGetCmd(PageManager* manager, QObject* parent)
    : GeneralCmd(manager, false, "AutoArmTimeGetCmd", parent)
{
}

bool AutoArmTimeGetCmd::fn(const QString&)
{
    secpanel::UserFunctions* functions = m_pageManager->curPartition()->userFunctions();
    // Without a user-functions object the command fails before any request.
    return functions
           && requestReply([this](int result, const QVector<QTime>& times) { autoArmResult(result, times); },
                           [&](QObject* receiver, const char* slot) {
                               return functions->getAutoArmTimes(receiver, slot);
                           });
}

void AutoArmTimeGetCmd::autoArmResult(int result, const QVector<QTime>& times)
{
    // Only 0 counts as success here; any other result gets the shared handling and nothing is
    // emitted.
    if (result != 0) {
        genericResult(result);
        return;
    }
    // A read that worked is not worth a tone: the page it fills shows.
    emit autoArmTimes(times);
    onSuccess();
}
