/*
 * Switches the keypad to m_partition through the panel, passing any entered code. Success plays no
 * tone and ends through succeed(false, false), with no message and the popup left open.
 */
#include "app/commands/PartitionSwitchCmd.h"

#include "app/framework/PageManager.h"
#include "secpanel/Panel.h"

PartitionSwitchCmd::PartitionSwitchCmd(PageManager* manager, int partition, QObject* parent)
    : GeneralCmd(manager, false, "PartitionSwitchCmd", parent)
    , m_partition(partition)
{
}

void PartitionSwitchCmd::successFeedback()
{
}

void PartitionSwitchCmd::onSuccess()
{
    succeed(false, false);
}

bool PartitionSwitchCmd::fn(const QString& code)
{
    return requestResult([&](QObject* receiver, const char* slot) {
        return m_pageManager->panel()->switchPartition(m_partition, receiver, slot, code);
    });
}
