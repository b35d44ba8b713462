/*
 * Keeps the enabled flag and, at install, logs the blanking interval from the settings, or 0 when
 * there are none.
 */
#include "devices/ScreenSaver.h"

#include "app/Settings.h"
#include "devices/DevicesLog.h"

bool ScreenSaver::s_enabled = false;

void ScreenSaver::install()
{
    const int interval = Settings::instance() ? Settings::instance()->blanking() : 0;
    qCDebug(lcDevices, "Initial screen saver interval is %d ms", interval);
}

void ScreenSaver::setEnabled(bool on)
{
    s_enabled = on;
}
