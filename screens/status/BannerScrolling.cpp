#include "screens/status/BannerScrolling.h"

#include "app/framework/PageManager.h"
#include "app/framework/PageTitle.h"

BannerScrolling::BannerScrolling(PageManager* manager, QWidget* parent)
    : Page(manager, parent, true)
    , m_title(new PageTitle(tr("Banner"), this))
{
    setObjectName(QStringLiteral("BannerScrollingClass"));
}

void BannerScrolling::retranslate()
{
    m_title->setText(tr("Banner"));
}

void BannerScrolling::onEnter()
{
    m_manager->setHomeTimeout(PageTimeoutMs);
}

void BannerScrolling::setBanner(const secpanel::Banner& banner)
{
    m_lines = banner.lines();
}

void BannerScrolling::clearBanner()
{
    m_lines.clear();
}
