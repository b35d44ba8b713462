/*
 * Runs kobs-ng with the firmware's boot-stream file from the mapped /root directory and turns each
 * "mtd: erasing" line into a percentage of the expected 54 steps.
 */
#include "anvil/BootStream.h"

#include "platform/RootPath.h"

void BootStream::start()
{
    m_count = 0;
    process()->setWorkingDirectory(RootPath::map(QStringLiteral("/root")));
    run("Starting kobs-ng", QStringLiteral("kobs-ng"),
        {QStringLiteral("-v"), m_dir + QStringLiteral("/imx28_ivt_linux.sb")});
}

void BootStream::handleLine(const QByteArray& line)
{
    if (!line.startsWith("mtd: erasing "))
        return;
    // The count is capped, so erase lines beyond the 54th keep reporting 100 rather than more.
    if (m_count < m_expected)
        ++m_count;
    emit status(m_count * 100 / m_expected);
}
