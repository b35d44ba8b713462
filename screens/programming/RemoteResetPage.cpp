#include "screens/programming/RemoteResetPage.h"

#include "app/framework/PageTitle.h"

RemoteResetPage::RemoteResetPage(PageManager* manager, QWidget* parent)
    : Page(manager, parent, true)
    , m_title(new PageTitle(tr("Remote Reset"), this))
{
    setObjectName(QStringLiteral("RemoteResetPageClass"));
}

void RemoteResetPage::retranslate()
{
    m_title->setText(tr("Remote Reset"));
}

void RemoteResetPage::setResetCode(const QString& code)
{
    m_resetCode = code;
}
