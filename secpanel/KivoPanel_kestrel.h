#pragma once

#include "secpanel/KivoPanel.h"

namespace secpanel {

// The panel object of this keypad model: the kivo panel whose partitions
// are of this keypad model too. Everything else is inherited.
class KivoPanel_kestrel : public KivoPanel
{
    Q_OBJECT

public:
    KivoPanel_kestrel(kivo::Application* app, QObject* parent);

    // A KivoPartition_kestrel. The system partition, built by the base
    // constructor before this override applies, stays a KivoPartition.
    Partition* createPartition(int number, int outputs) override;
};

} // namespace secpanel
