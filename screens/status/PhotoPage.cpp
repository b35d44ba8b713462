#include "screens/status/PhotoPage.h"

#include "app/framework/PageManager.h"
#include "app/framework/PageTitle.h"

PhotoPage::PhotoPage(PageManager* manager, QWidget* parent)
    : Page(manager, parent, true)
    , m_title(new PageTitle(tr("Photos"), this))
{
    setObjectName(QStringLiteral("PhotoPageClass"));
}

void PhotoPage::retranslate()
{
    m_title->setText(tr("Photos"));
}

