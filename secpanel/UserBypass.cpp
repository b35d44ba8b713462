/*
 * Defines the UserBypass constructor, which only passes the parent to Activity.
 */
#include "secpanel/UserBypass.h"

namespace secpanel {

UserBypass::UserBypass(QObject* parent)
    : Activity(parent)
{
}

} // namespace secpanel

#include "moc_UserBypass.cpp"
