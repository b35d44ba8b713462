/*
 * Constructs the abstract alarm-memory activity; subclasses supply its cursor.
 */
#include "secpanel/AlarmMemory.h"

namespace secpanel {

AlarmMemory::AlarmMemory(QObject* parent)
    : Activity(parent)
{
}

} // namespace secpanel

#include "moc_AlarmMemory.cpp"
