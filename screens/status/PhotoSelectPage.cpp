#include "screens/status/PhotoSelectPage.h"

#include "app/framework/PageManager.h"
#include "app/framework/PageTitle.h"

PhotoSelectPage::PhotoSelectPage(PageManager* manager, QWidget* parent)
    : Page(manager, parent, true)
    , m_title(new PageTitle(tr("Select Photos"), this))
{
    setObjectName(QStringLiteral("PhotoSelectPageClass"));
}

void PhotoSelectPage::retranslate()
{
    m_title->setText(tr("Select Photos"));
}

void PhotoSelectPage::setMode(int mode)
{
    m_mode = mode;
}

void PhotoSelectPage::showPage()
{
    m_manager->showPage(this);
}
