/*
 * Defines the UserFunctions constructor, which only passes the parent to Activity.
 */
#include "secpanel/UserFunctions.h"

namespace secpanel {

UserFunctions::UserFunctions(QObject* parent)
    : Activity(parent)
{
}

} // namespace secpanel

#include "moc_UserFunctions.cpp"
