/*
 * Defines the Troubles constructor, which only passes the parent to Activity.
 */
#include "secpanel/Troubles.h"

namespace secpanel {

Troubles::Troubles(QObject* parent)
    : Activity(parent)
{
}

} // namespace secpanel

#include "moc_Troubles.cpp"
