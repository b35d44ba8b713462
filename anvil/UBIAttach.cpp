/*
 * Runs "ubiattach" on the board's UBI control device for MTD device 1, and logs each line of its
 * output at debug level.
 */
#include "anvil/UBIAttach.h"

#include "anvil/AnvilLog.h"
#include "platform/RootPath.h"

void UBIAttach::start()
{
    run("Starting ubiattach", QStringLiteral("ubiattach"),
        {RootPath::map(QStringLiteral("/dev/ubi_ctrl")), QStringLiteral("-m"), QStringLiteral("1")});
}

void UBIAttach::handleLine(const QByteArray& line)
{
    qCDebug(lcAnvil, "%s", line.constData());
}
