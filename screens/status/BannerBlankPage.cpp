#include "screens/status/BannerBlankPage.h"

#include "app/framework/PageTitle.h"

BannerBlankPage::BannerBlankPage(PageManager* manager, QWidget* parent)
    : QDialog(parent, Qt::FramelessWindowHint)
    , m_manager(manager)
    , m_title(new PageTitle(tr(""), this))
{
    setObjectName(QStringLiteral("BannerBlankPageClass"));
    resize(800, 480);
}

