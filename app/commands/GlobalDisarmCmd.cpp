/*
 * Disarms every partition: DisarmCmd's disarm hook is overridden to send the disarm request with
 * the global flag set.
 */
#include "app/commands/GlobalDisarmCmd.h"

#include "app/framework/AppLog.h"

GlobalDisarmCmd::GlobalDisarmCmd(PageManager* manager, QObject* parent)
    : DisarmCmd(manager, parent)
{
}

bool GlobalDisarmCmd::disarm(const QString& code)
{
    qCDebug(lcApp, "<<<--->>>(GlobalDisarmCmd) %s", "virtual bool GlobalDisarmCmd::disarm(const QString&)");
    return sendDisarm(code, true);
}
