#pragma once

#include "secpanel/KivoActivity.h"
#include "secpanel/KivoPartition.h"

namespace secpanel {

// Arming of a partition. Partition::arm stores the mode and the target
// partition here; enter sends them, also a repeated enter after the panel
// asked for a code.
class KivoPartition::KivoArm : public KivoActivity
{
public:
    explicit KivoArm(KivoPartition* partition);

    bool enter(const QString& code, QObject* receiver, const char* slot) override;

    // target 0 arms the owning partition.
    void setArming(int mode, int target);

private:
    int m_mode = 1;
    int m_target = 0;
};

} // namespace secpanel
