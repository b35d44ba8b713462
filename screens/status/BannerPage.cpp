#include "screens/status/BannerPage.h"

#include "app/framework/PageTitle.h"

BannerPage::BannerPage(PageManager* manager, QWidget* parent)
    : QDialog(parent, Qt::FramelessWindowHint)
    , m_manager(manager)
    , m_title(new PageTitle(tr("Banner"), this))
{
    setObjectName(QStringLiteral("BannerPageClass"));
    resize(800, 480);
}

void BannerPage::setBanner(const secpanel::Banner& banner)
{
    m_lines = banner.lines();
}

void BannerPage::clearBanner()
{
    m_lines.clear();
}
