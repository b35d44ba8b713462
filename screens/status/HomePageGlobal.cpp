#include "screens/status/HomePageGlobal.h"

#include "app/framework/PageTitle.h"

HomePageGlobal::HomePageGlobal(PageManager* manager, QWidget* parent)
    : Page(manager, parent, true)
    , m_title(new PageTitle(tr("All Partitions"), this))
{
    setObjectName(QStringLiteral("HomePageGlobalClass"));
}

void HomePageGlobal::retranslate()
{
    m_title->setText(tr("All Partitions"));
}

void HomePageGlobal::onEnter()
{
    emit onEnterHomePageGlobal();
}

void HomePageGlobal::setup()
{
}

void HomePageGlobal::setNavButtons(const QVector<NavItem>& items)
{
    m_navItems = items;
}

void HomePageGlobal::resetButtons()
{
}
