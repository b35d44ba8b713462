#include "screens/status/TrbAlrPage.h"

TrbAlrPage::TrbAlrPage(PageManager* manager, QWidget* parent)
    : ButtonPage(manager, parent)
{
    setObjectName(QStringLiteral("TrbAlrPageClass"));
    retranslate();
}

void TrbAlrPage::setup()
{
}

void TrbAlrPage::openAlarmMemory(int)
{
}

void TrbAlrPage::openTroubles()
{
}

void TrbAlrPage::retranslate()
{
    setTitle(tr("Troubles and Alarms"));
}

void TrbAlrPage::updateTrbAlrPage()
{
}

void TrbAlrPage::checkAlarmMemWithIndex(int)
{
}

void TrbAlrPage::globalDisarmInProgress(bool)
{
}
