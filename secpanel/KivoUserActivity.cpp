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
    return requestEnter(receiver, slot, [&] {
        return application()->moduleControlSet->userActivity(partitionNumber(), m_type, this,
                                                             SLOT(handleEnter(int)), code);
    });
}

void KivoPartition::KivoUserActivity::reset()
{
    if (m_type == CancelUserActivityActivity) {
        // Only a request of this partition: the cancel named no other.
        Activity* waiting = partition()->kivoPanel()->currentActivityObject();
        if (waiting && waiting != this && waiting->state == Pending
            && waiting->partitionNumber() == partitionNumber())
            waiting->setState(Idle);
    }
    KivoActivity::reset();
}

} // namespace secpanel
