/*
 * Creates the watchdog as a child; filter() returns false for every key.
 */
#include "devices/Buttons.h"

#include "devices/Watchdog.h"

Buttons::Buttons(QObject* parent)
    : QObject(parent)
    , m_watchdog(new Watchdog(this))
{
}

bool Buttons::filter(int, int, int, bool, bool)
{
    return false;
}
