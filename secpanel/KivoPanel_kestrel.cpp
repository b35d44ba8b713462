/*
 * Supplies the kestrel panel, which differs from the kivo panel only in creating its partitions as
 * KivoPartition_kestrel objects.
 */
#include "secpanel/KivoPanel_kestrel.h"

#include "secpanel/KivoPartition_kestrel.h"

namespace secpanel {

KivoPanel_kestrel::KivoPanel_kestrel(kivo::Application* app, QObject* parent)
    : KivoPanel(app, parent)
{
}

Partition* KivoPanel_kestrel::createPartition(int number, int outputs)
{
    return new KivoPartition_kestrel(number, outputs, this);
}

} // namespace secpanel

#include "moc_KivoPanel_kestrel.cpp"
