#include "screens/status/PartStatusPage.h"

#include "screens/status/ScreensLog.h"

PartStatusPage::PartStatusPage(PageManager* manager, QWidget* parent)
    : ButtonPage(manager, parent)
{
    setObjectName(QStringLiteral("PartStatusPageClass"));
    retranslate();
}

void PartStatusPage::setup()
{
}

void PartStatusPage::retranslate()
{
    setTitle(tr("Partition Status"));
}

void PartStatusPage::selectPart(int index)
{
    // The partition-switch command comes with the full page.
    qCDebug(lcScreens, "Partition %d selected", index + 1);
}
