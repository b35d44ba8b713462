#include "app/commands/LateToOpenTimeGetCmd.h"

#include "app/framework/PageManager.h"
#include "secpanel/CurPartition.h"
#include "secpanel/UserFunctions.h"

const CommandDescriptor LateToOpenTimeGetCmd::descriptor = {
    QT_TRANSLATE_NOOP("LateToOpenTimeGetCmd", "Retrieving Late to Open Times"),
    QT_TRANSLATE_NOOP("LateToOpenTimeGetCmd", "Failed to Get Late to Open Times"),
    NoResultMessages,
};

LateToOpenTimeGetCmd::LateToOpenTimeGetCmd(PageManager* manager, QObject* parent)
    : GeneralCmd(manager, false, "LateToOpenTimeGetCmd", &descriptor, parent)
{
}

bool LateToOpenTimeGetCmd::fn(const QString&)
{
    secpanel::UserFunctions* functions = m_pageManager->curPartition()->userFunctions();
    return functions
           && requestReply([this](int result, const QVector<QTime>& times) { lateToOpenResult(result, times); },
                           [&](QObject* receiver, const char* slot) {
                               return functions->getLateToOpenTimes(receiver, slot);
                           });
}

void LateToOpenTimeGetCmd::lateToOpenResult(int result, const QVector<QTime>& times)
{
    if (result != 0) {
        genericResult(result);
        return;
    }
    emit lateToOpenTimes(times);
    onSuccess();
}
