/*
 * Sets the system clock from a panel time, turning invalid times away before SystemClock sees
 * them.
 */
#include "app/framework/KeypadClock.h"

#include "app/framework/AppLog.h"
#include "platform/SystemClock.h"

#include <QDateTime>

bool KeypadClock::setSystemTime(const QDateTime& time)
{
    qCDebug(lcApp, "Time: %s", qPrintable(time.toString()));
    if (!time.isValid()) {
        qCWarning(lcApp, "Invalid panel time: the clock is left as it is");
        return false;
    }
    // Any part of a second is dropped.
    return SystemClock::set(time.toSecsSinceEpoch());
}
