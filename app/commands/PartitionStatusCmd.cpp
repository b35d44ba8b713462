#include "app/commands/PartitionStatusCmd.h"

#include "app/framework/PageManager.h"
#include "secpanel/Panel.h"

const CommandDescriptor PartitionStatusCmd::descriptor = {
    QT_TRANSLATE_NOOP("PartitionStatusCmd", "Request Global Partition Status"),
    QT_TRANSLATE_NOOP("PartitionStatusCmd", "Request Global Partition Status failure"),
    NoResultMessages,
};

PartitionStatusCmd::PartitionStatusCmd(PageManager* manager, QObject* parent)
    : GeneralCmd(manager, false, "PartitionStatusCmd", &descriptor, parent)
{
}

bool PartitionStatusCmd::fn(const QString&)
{
    // The status arrives as the panel's own traffic; nothing to wait for.
    m_pageManager->panel()->getGbPartStatus();
    genericResult(0);
    return true;
}

void PartitionStatusCmd::successFeedback()
{
}
