/*
 * Sends one user activity of a partition through requestEnter. Once the panel takes a cancel, the
 * panel is told through cancelTaken.
 */
#include "secpanel/KivoUserActivity.h"

#include "kivo/ModuleControlSet.h"
#include "secpanel/KivoPanel.h"

namespace secpanel {

KivoPartition::KivoUserActivity::KivoUserActivity(UserActivityType type, KivoPartition* partition)
    : KivoActivity(partition, partition)
    , m_type(type)
{
}

bool KivoPartition::KivoUserActivity::enter(const QString& code, QObject* receiver, const char* slot)
{
    // requestEnter gets the sending step as a lambda. Every branch answers to handleEnter, and any
    // type other than a codeless cancel sends its type with the code.
    return requestEnter(receiver, slot, [&] {
        // A cancel goes once while one of its partition is on its way.
        if (m_type == CancelUserActivityActivity && code.isEmpty())
            return partition()->kivoPanel()->sendEnd(this, partitionNumber(), false, this, SLOT(handleEnter(int)));
        return application()->moduleControlSet->userActivity(partitionNumber(), m_type, this,
                                                             SLOT(handleEnter(int)), code);
    });
}

void KivoPartition::KivoUserActivity::reset()
{
    // Only a cancel reports to the panel; every type then resets as a plain activity.
    if (m_type == CancelUserActivityActivity)
        partition()->kivoPanel()->cancelTaken(partitionNumber());
    KivoActivity::reset();
}

} // namespace secpanel
