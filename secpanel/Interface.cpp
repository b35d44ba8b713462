/*
 * Constructs the abstract keypad interface and calls registerMetaTypes for each instance.
 */
#include "secpanel/Interface.h"

#include "secpanel/SecpanelMetaTypes.h"

namespace secpanel {

Interface::Interface(QObject* parent)
    : QObject(parent)
{
    registerMetaTypes();
}

} // namespace secpanel

#include "moc_Interface.cpp"
