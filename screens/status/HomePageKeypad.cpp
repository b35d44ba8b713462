#include "screens/status/HomePageKeypad.h"

#include "app/framework/PageManager.h"
#include "app/framework/PageTitle.h"

HomePageKeypad::HomePageKeypad(PageManager* manager, QWidget* parent)
    : Page(manager, parent, true)
    , m_title(new PageTitle(tr("Keypad Locked"), this))
{
    setObjectName(QStringLiteral("HomePageKeypadClass"));
}

void HomePageKeypad::retranslate()
{
    m_title->setText(tr("Keypad Locked"));
}

