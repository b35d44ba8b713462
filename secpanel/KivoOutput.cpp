/*
 * Ties an output to the kivo protocol: its label lives in the panel's label store, keyed by
 * partition and output number, and activation goes through the module-control set. Setting a label
 * updates the store and announces it before writing to the panel.
 */
#include "secpanel/KivoOutput.h"

#include "kivo/ModuleControlSet.h"
#include "secpanel/KivoLabels.h"
#include "secpanel/KivoPanel.h"
#include "secpanel/KivoPartition.h"
#include "secpanel/SecpanelLog.h"

namespace secpanel {

KivoOutput::KivoOutput(int number, KivoPartition* partition)
    : Output(number, partition, partition)
    , m_activate(new KivoOutputActivate(number, partition))
    , m_partition(partition)
{
    // Restoring the store's defaults changes the text without updateLabel, so the stored label is
    // announced here again.
    connect(partition->kivoPanel()->labels(), &KivoLabels::defaulted, this, &KivoOutput::labelDefaulted);
}

Activity* KivoOutput::activate()
{
    return m_activate;
}

QString KivoOutput::label() const
{
    return m_partition->kivoPanel()->labels()->outputLabel(m_partition->number(), number);
}

int KivoOutput::labelId() const
{
    // Example: output 3 of partition 2, which has 4 outputs, gives 120 + 4 + 2 = 126.
    return KivoLabels::FirstOutputLabelId + (m_partition->number() - 1) * m_partition->outputs().size()
           + (number - 1);
}

bool KivoOutput::setLabel(const QString& text, QObject* receiver, const char* slot)
{
    // The local copy changes even when the panel write is not sent.
    updateLabel(text);
    return m_partition->panel()->writeLabel(labelId(), text, receiver, slot);
}

void KivoOutput::updateLabel(QString label)
{
    qCDebug(lcSecpanel, "KivoZone: got output %d label '%s'", number, qPrintable(label));
    m_partition->kivoPanel()->labels()->setOutputLabel(m_partition->number(), number, label);
    emit labelChanged(label);
}

void KivoOutput::labelDefaulted()
{
    emit labelChanged(label());
}

KivoOutput::KivoOutputActivate::KivoOutputActivate(int output, KivoPartition* partition)
    : KivoActivity(partition, partition)
    , m_output(output)
{
}

bool KivoOutput::KivoOutputActivate::enter(const QString& code, QObject* receiver, const char* slot)
{
    return requestEnter(receiver, slot, [&] {
        return application()->moduleControlSet->activateOutput(partitionNumber(), m_output, 0, code, this,
                                                               SLOT(handleEnter(int)));
    });
}

} // namespace secpanel

#include "moc_KivoOutput.cpp"
