/*
 * Builds zones with their number and panel, registering the meta types, and emits
 * bypassableChanged only when the flag actually changes.
 */
#include "secpanel/Zone.h"

#include "secpanel/SecpanelMetaTypes.h"

namespace secpanel {

Zone::Zone(int number, Panel* panel, QObject* parent)
    : QObject(parent)
    , number(number)
    , m_panel(panel)
{
    registerMetaTypes();
}

void Zone::setBypassable(bool value)
{
    if (bypassable == value)
        return;
    bypassable = value;
    emit bypassableChanged(value);
}

} // namespace secpanel

#include "moc_Zone.cpp"
