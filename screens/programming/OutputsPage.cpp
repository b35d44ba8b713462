#include "screens/programming/OutputsPage.h"

#include "app/framework/PageManager.h"

OutputsPage::OutputsPage(PageManager* manager, QWidget* parent)
    : ButtonPage(manager, parent)
{
    setObjectName(QStringLiteral("OutputsPageClass"));
    retranslate();
}

void OutputsPage::retranslate()
{
    setTitle(tr("Outputs"));
}

void OutputsPage::outputActivationChanged(bool activated)
{
    m_manager->showAlert(activated ? tr("Output Activated") : tr("Output Deactivated"), 0,
                         ActivationPopupMs, false);
}
