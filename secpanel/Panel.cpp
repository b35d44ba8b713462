/*
 * The base constructor registers the meta types; by default no activity names a partition.
 */
#include "secpanel/Panel.h"

#include "secpanel/SecpanelMetaTypes.h"

namespace secpanel {

Panel::Panel(QObject* parent)
    : QObject(parent)
{
    registerMetaTypes();
}

Partition* Panel::activityPartition() const
{
    return nullptr;
}

} // namespace secpanel

#include "moc_Panel.cpp"
