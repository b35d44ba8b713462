/*
 * Builds an output: it stores the number and partition and registers the secpanel meta types.
 */
#include "secpanel/Output.h"

#include "secpanel/SecpanelMetaTypes.h"

namespace secpanel {

Output::Output(int number, Partition* partition, QObject* parent)
    : QObject(parent)
    , number(number)
    , partition(partition)
{
    registerMetaTypes();
}

} // namespace secpanel

#include "moc_Output.cpp"
