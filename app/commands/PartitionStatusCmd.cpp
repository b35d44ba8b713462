#include "app/commands/PartitionStatusCmd.h"

#include "app/framework/PageManager.h"
#include "kivo/Application.h"
#include "secpanel/Panel.h"

PartitionStatusCmd::PartitionStatusCmd(PageManager* manager, QObject* parent)
    : GeneralCmd(manager, false, "PartitionStatusCmd", parent)
{
}

bool PartitionStatusCmd::fn(const QString&)
{
    // The status arrives as the panel's own traffic; nothing to wait for.
    m_pageManager->panel()->getGbPartStatus();
    genericResult(kivo::Application::ResultOk);
    return true;
}

void PartitionStatusCmd::successFeedback()
{
}
