#include "screens/programming/OptionsPage.h"

#include "app/framework/PageManager.h"
#include "screens/status/ScreensLog.h"

OptionsPage::OptionsPage(PageManager* manager, QWidget* parent)
    : ButtonPage(manager, parent)
{
    setObjectName(QStringLiteral("OptionsPageClass"));
    retranslate();
}

void OptionsPage::setup()
{
}

void OptionsPage::onEnter()
{
    ButtonPage::onEnter();
    m_manager->setHomeTimeout(PageTimeoutMs);
}

void OptionsPage::setupPartStatusPage()
{
    if (Page* page = m_manager->partStatusPage())
        page->setup();
}

void OptionsPage::retranslate()
{
    setTitle(tr("Options"));
}

void OptionsPage::updateChimeButton(bool)
{
}

void OptionsPage::requestForAccessCodes()
{
    // The user-programming command comes with the full menu.
    qCDebug(lcScreens, "User programming requested");
}

void OptionsPage::requestForPartitionStatus(OptionsPage::FUNCTIONS_SRC source, int index)
{
    m_source = source;
    if (source == FromPartitionKey)
        m_partitionIndex = index;
    qCDebug(lcScreens, "Partition status requested from source %d", int(source));
}

void OptionsPage::requestForUserFunctions(OptionsPage::FUNCTIONS_SRC source)
{
    m_source = source;
    qCDebug(lcScreens, "User functions requested from source %d", int(source));
}
