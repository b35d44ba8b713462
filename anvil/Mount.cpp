/*
 * Mounts the UBI volume /dev/ubi0_0 as ubifs on /mnt, both mapped through RootPath, and logs each
 * line the mount tool prints.
 */
#include "anvil/Mount.h"

#include "anvil/AnvilLog.h"
#include "platform/RootPath.h"

void Mount::start()
{
    run("Starting mount", QStringLiteral("mount"),
        {QStringLiteral("-t"), QStringLiteral("ubifs"), RootPath::map(QStringLiteral("/dev/ubi0_0")),
         RootPath::map(QStringLiteral("/mnt"))});
}

void Mount::handleLine(const QByteArray& line)
{
    qCDebug(lcAnvil, "%s", line.constData());
}
