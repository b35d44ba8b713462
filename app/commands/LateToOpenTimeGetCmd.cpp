/*
 * Reads the late-to-open times from the current partition's user functions. The reply slot emits
 * them through lateToOpenTimes and then succeeds; any other result goes through the generic result
 * handling.
 */
#include "app/commands/LateToOpenTimeGetCmd.h"

#include "app/framework/PageManager.h"
#include "kivo/Application.h"
#include "secpanel/CurPartition.h"
#include "secpanel/UserFunctions.h"

LateToOpenTimeGetCmd::LateToOpenTimeGetCmd(PageManager* manager, QObject* parent)
    : GeneralCmd(manager, false, "LateToOpenTimeGetCmd", parent)
{
}

bool LateToOpenTimeGetCmd::fn(const QString&)
{
    secpanel::UserFunctions* functions = m_pageManager->curPartition()->userFunctions();
    // Without a user functions object, fn returns false, so the request counts as refused at once.
    // requestReply drops any reply to an earlier attempt.
    return functions
           && requestReply([this](int result, const QVector<QTime>& times) { lateToOpenResult(result, times); },
                           [&](QObject* receiver, const char* slot) {
                               return functions->getLateToOpenTimes(receiver, slot);
                           });
}

void LateToOpenTimeGetCmd::lateToOpenResult(int result, const QVector<QTime>& times)
{
    if (result != kivo::Application::ResultOk) {
        genericResult(result);
        return;
    }
    emit lateToOpenTimes(times);
    onSuccess();
}
