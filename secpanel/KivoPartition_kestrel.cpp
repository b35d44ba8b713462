/*
 * Builds a kestrel partition by passing number, outputs and panel unchanged to the kivo partition.
 */
#include "secpanel/KivoPartition_kestrel.h"

namespace secpanel {

KivoPartition_kestrel::KivoPartition_kestrel(int number, int outputs, Panel* panel)
    : KivoPartition(number, outputs, panel)
{
}

} // namespace secpanel

#include "moc_KivoPartition_kestrel.cpp"
