/*
 * Constructs the abstract access-code activity; its operations are pure virtual.
 */
#include "secpanel/AccessCodes.h"

namespace secpanel {

AccessCodes::AccessCodes(QObject* parent)
    : Activity(parent)
{
}

} // namespace secpanel

#include "moc_AccessCodes.cpp"
