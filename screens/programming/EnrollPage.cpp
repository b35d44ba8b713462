#include "screens/programming/EnrollPage.h"

#include "app/framework/PageTitle.h"

EnrollPage::EnrollPage(PageManager* manager, QWidget* parent)
    : Page(manager, parent, true)
    , m_title(new PageTitle(tr("Keypad Enrolment"), this))
{
    setObjectName(QStringLiteral("EnrollPageClass"));
}

void EnrollPage::retranslate()
{
    m_title->setText(tr("Keypad Enrolment"));
}

void EnrollPage::onExit()
{
    emit enrollPageExit();
}
