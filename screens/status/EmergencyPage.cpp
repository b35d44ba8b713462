#include "screens/status/EmergencyPage.h"

#include "app/framework/PageManager.h"
#include "app/framework/PageTitle.h"

EmergencyPage::EmergencyPage(PageManager* manager, QWidget* parent)
    : Page(manager, parent, false)
    , m_title(new PageTitle(tr("Emergency"), this))
{
    setObjectName(QStringLiteral("EmergencyPageClass"));
}

void EmergencyPage::retranslate()
{
    m_title->setText(tr("Emergency"));
}

void EmergencyPage::onEnter()
{
    m_manager->setHomeTimeout(PageTimeoutMs);
    m_manager->setEmergencyMode(true);
}

void EmergencyPage::onExit()
{
    m_manager->setEmergencyMode(false);
}
