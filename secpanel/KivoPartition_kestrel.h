#pragma once

#include "secpanel/KivoPartition.h"

namespace secpanel {

// A partition of this keypad model; it behaves as the kivo partition.
class KivoPartition_kestrel : public KivoPartition
{
    Q_OBJECT

public:
    // panel must be a KivoPanel.
    KivoPartition_kestrel(int number, int outputs, Panel* panel);
};

} // namespace secpanel
