#include "screens/status/ZoneStatusPage.h"

#include "app/framework/PageManager.h"
#include "app/framework/PageTitle.h"
#include "secpanel/CurPartition.h"
#include "secpanel/Zone.h"

ZoneStatusPage::ZoneStatusPage(PageManager* manager, QWidget* parent)
    : Page(manager, parent, true)
    , m_title(new PageTitle(tr("Zone Status"), this))
{
    setObjectName(QStringLiteral("ZoneStatusPageClass"));
}

void ZoneStatusPage::retranslate()
{
    m_title->setText(tr("Zone Status"));
}

void ZoneStatusPage::setup()
{
}

void ZoneStatusPage::checkZones()
{
    int state = 0;
    for (const secpanel::Zone* zone : m_manager->curPartition()->zones()) {
        if (zone->alarm) {
            state = 2;
            break;
        }
        if (zone->open)
            state = 1;
    }
    if (state == m_lastState)
        return;
    m_lastState = state;
    emit zonesStatusChanged(state);
}
