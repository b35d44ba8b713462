/*
 * Holds Partition's shared tables and static helpers: the state names marked for translation,
 * their translated copies refilled on demand, and the tests for armed states and statuses.
 */
#include "secpanel/Partition.h"

#include "secpanel/SecpanelMetaTypes.h"

namespace secpanel {

const char* const Partition::s_stateRef[StateCount] = {
    QT_TRANSLATE_NOOP("secpanel::Partition", "Armed"),
    QT_TRANSLATE_NOOP("secpanel::Partition", "Stay Armed"),
    QT_TRANSLATE_NOOP("secpanel::Partition", "Away Armed"),
    QT_TRANSLATE_NOOP("secpanel::Partition", "Night Armed"),
    QT_TRANSLATE_NOOP("secpanel::Partition", "Armed, No Delay"),
    QT_TRANSLATE_NOOP("secpanel::Partition", "Stay Armed, No Delay"),
    QT_TRANSLATE_NOOP("secpanel::Partition", "Away Armed, No Delay"),
    QT_TRANSLATE_NOOP("secpanel::Partition", "Night Armed, No Delay"),
    QT_TRANSLATE_NOOP("secpanel::Partition", "Ready to Arm"),
    QT_TRANSLATE_NOOP("secpanel::Partition", "Ready to Force Arm"),
    QT_TRANSLATE_NOOP("secpanel::Partition", "Not Ready"),
    QT_TRANSLATE_NOOP("secpanel::Partition", "Walk Test"),
};

// Empty until retranslateStateNames runs, so stateName returns empty strings before then.
QString Partition::s_stateNames[StateCount];

Partition::Partition(QObject* parent)
    : QObject(parent)
{
    registerMetaTypes();
}

void Partition::retranslateStateNames()
{
    for (int i = 0; i < StateCount; ++i)
        s_stateNames[i] = tr(s_stateRef[i]);
}

QString Partition::stateName(PartitionState state)
{
    const int index = int(state);
    // A state of -1 or 12 gives index 0, the name of Armed.
    return s_stateNames[index >= 0 && index < StateCount ? index : 0];
}

bool Partition::isArmedState(int state)
{
    // This depends on the enum order, which puts the eight armed states first.
    return state >= Armed && state <= NightArmedNoDelay;
}

bool Partition::isArmedStatus(const Status& status)
{
    // Entry delay (2) and arming in progress (4) do not count: armState 10 with delayState 1 is
    // armed, but with delayState 2 it is not.
    return isArmedState(status.armState) || status.delayState == 1 || status.delayState == 3;
}

} // namespace secpanel

#include "moc_Partition.cpp"
