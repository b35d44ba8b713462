/*
 * Sends the stored arming mode and target through the module-control set. The request is marked as
 * on its way at the panel only when it went out; handleEnter clears that mark when the answer
 * arrives.
 */
#include "secpanel/KivoArm.h"

#include "kivo/ModuleControlSet.h"

namespace secpanel {

KivoPartition::KivoArm::KivoArm(KivoPartition* partition)
    : KivoActivity(partition, partition)
{
}

void KivoPartition::KivoArm::setArming(int mode, int target)
{
    m_mode = mode;
    m_target = target;
}

bool KivoPartition::KivoArm::enter(const QString& code, QObject* receiver, const char* slot)
{
    return requestEnter(receiver, slot, [&] {
        const bool sent = application()->moduleControlSet->armPartition(
            m_target != 0 ? m_target : partitionNumber(), m_mode, code, this, SLOT(handleEnter(int)));
        if (sent)
            partition()->kivoPanel()->requestOnItsWay(this, true);
        return sent;
    });
}

} // namespace secpanel
