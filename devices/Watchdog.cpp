/*
 * Opens the watchdog device once, asks the driver for a time-out of TimeoutSeconds, and then
 * writes one byte to the device on a repeating timer in the owner's thread. The kicks therefore
 * stop whenever that thread's event loop stops. When the device cannot be opened, no timer is
 * created and no kick is ever sent.
 */
#include "devices/Watchdog.h"

#include "devices/DevicesLog.h"
#include "devices/DevicesTiming.h"
#include "platform/RegularFile.h"
#include "platform/RootPath.h"

#include <QTimer>

#include <linux/watchdog.h>
#include <sys/ioctl.h>

Watchdog::Watchdog(QObject* parent)
    : QObject(parent)
    , m_device(RootPath::map(QString::fromLatin1(Device)))
{
    // Never created, and never waited on: a kick that cannot be written now
    // is not written.
    if (!RegularFile::openDevice(m_device, m_device.fileName(),
                                 QIODevice::ReadWrite | QIODevice::ExistingOnly | QIODevice::Unbuffered)) {
        qCWarning(lcDevices, "Failed to open the watchdog timer!");
        return;
    }
    int timeout = TimeoutSeconds;
    if (::ioctl(m_device.handle(), WDIOC_SETTIMEOUT, &timeout) != 0)
        qCWarning(lcDevices, "Failed to set the watchdog timeout");
    // WDIOC_SETTIMEOUT can leave the driver with a different time-out, so the value in force is
    // read back and logged.
    if (::ioctl(m_device.handle(), WDIOC_GETTIMEOUT, &timeout) != 0)
        qCWarning(lcDevices, "Failed to get the watchdog timeout");
    else
        qCDebug(lcDevices, "Watchdog timeout is %d seconds", timeout);

    m_timer = new QTimer(this);
    connect(m_timer, &QTimer::timeout, this, &Watchdog::kickDog);
    m_timer->start(devices::timing::WatchdogKickMs);
    // Kicks at once, so the first time-out counts from construction rather than from the first
    // timer tick.
    kickDog();
}

void Watchdog::setKickInterval(int ms)
{
    // m_timer exists only when the device opened, so without the device a new interval is ignored.
    if (m_timer)
        m_timer->start(ms);
}

void Watchdog::kickDog()
{
    m_device.write(" ", 1);
    m_device.flush();
}
