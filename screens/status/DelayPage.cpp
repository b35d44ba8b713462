#include "screens/status/DelayPage.h"

#include "app/PageManager.h"
#include "app/PageTitle.h"

DelayPage::DelayPage(PageManager* manager, QWidget* parent)
    : CodePage(manager, parent)
{
    setObjectName(QStringLiteral("DelayPage"));
    m_title->setText(tr("Delay"));
}

void DelayPage::setup()
{
}

void DelayPage::onEnter()
{
    m_onPage = true;
    m_manager->setDelayPageMode(true);
}

void DelayPage::onExit()
{
    m_onPage = false;
    m_manager->setDelayPageMode(false);
    emit delayPageOnExitCheckInBlank();
    emit InAlarmCheckInBlank(false);
}
