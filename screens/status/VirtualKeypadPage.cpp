#include "screens/status/VirtualKeypadPage.h"

#include "app/framework/PageManager.h"
#include "app/framework/PageTitle.h"

VirtualKeypadPage::VirtualKeypadPage(PageManager* manager, QWidget* parent)
    : Page(manager, parent, false)
    , m_title(new PageTitle(tr("Keypad Mode"), this))
{
    setObjectName(QStringLiteral("VirtualKeypadPageClass"));
}

void VirtualKeypadPage::retranslate()
{
    m_title->setText(tr("Keypad Mode"));
}

void VirtualKeypadPage::onEnter()
{
    emit inVKMode(true);
}

void VirtualKeypadPage::onExit()
{
    emit inVKMode(false);
}

void VirtualKeypadPage::vkShowBackButton(bool show)
{
    m_backVisible = show;
}
