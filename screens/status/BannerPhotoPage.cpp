#include "screens/status/BannerPhotoPage.h"

#include "app/framework/PageTitle.h"

BannerPhotoPage::BannerPhotoPage(PageManager* manager, QWidget* parent)
    : QDialog(parent, Qt::FramelessWindowHint)
    , m_manager(manager)
    , m_title(new PageTitle(tr("Photos"), this))
{
    setObjectName(QStringLiteral("BannerPhotoPageClass"));
    resize(800, 480);
}

