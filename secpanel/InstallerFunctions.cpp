/*
 * Constructs the abstract installer activity; subclasses implement its requests.
 */
#include "secpanel/InstallerFunctions.h"

namespace secpanel {

InstallerFunctions::InstallerFunctions(QObject* parent)
    : Activity(parent)
{
}

} // namespace secpanel

#include "moc_InstallerFunctions.cpp"
