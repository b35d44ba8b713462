#include "screens/status/ZoneStatusPage.h"

#include "app/framework/PageManager.h"
#include "screens/status/ScreensLog.h"
#include "screens/status/ZoneStatus.h"
#include "secpanel/CurPartition.h"
#include "secpanel/UserBypass.h"
#include "secpanel/Zone.h"
#include "ui_ZoneStatusPage.h"

namespace {

// The mode number of user bypass in the panel's lead-out.
constexpr int UserBypassMode = 3;

} // namespace

ZoneStatusPage::ZoneStatusPage(PageManager* manager, QWidget* parent)
    : Page(manager, parent, true)
    , m_ui(new Ui::ZoneStatusPageClass)
{
    m_ui->setupUi(this);
    setObjectName(QStringLiteral("ZoneStatusPageClass"));
    connectBeeps();
    m_rows = {m_ui->m_zone1, m_ui->m_zone2, m_ui->m_zone3, m_ui->m_zone4};
    retranslate();
    connect(m_ui->m_title, &TitleBar::back, this, [this] { m_manager->back(); });
    for (ZoneStatus* row : qAsConst(m_rows))
        row->setPageManager(m_manager);
    connect(m_ui->m_btnUp, &QAbstractButton::clicked, this, &ZoneStatusPage::up);
    connect(m_ui->m_btnDown, &QAbstractButton::clicked, this, &ZoneStatusPage::down);
    refresh();
}

ZoneStatusPage::~ZoneStatusPage()
{
    delete m_ui;
}

void ZoneStatusPage::retranslate()
{
    m_ui->m_title->setTitle(tr("ZONE STATUS"));
    m_ui->m_title->retranslateBackButton();
    for (ZoneStatus* row : qAsConst(m_rows))
        row->retranslate();
}

void ZoneStatusPage::setup()
{
    updateZones();
    secpanel::CurPartition* partition = m_manager->curPartition();
    connect(partition, &secpanel::Partition::zoneAssignmentChanged, this, &ZoneStatusPage::updateZones);
    connect(partition, &secpanel::Partition::leadOutChanged, this, &ZoneStatusPage::handleLeadOut);
    // The bypass mode is an object of the partition itself, not of the
    // proxy: the page is set up before the panel reports its partitions,
    // when the current partition is a stand-in that is deleted once they
    // arrive. So the page moves to the mode of each partition that becomes
    // current, and the buttons show that mode's state from then on.
    connect(partition, &secpanel::CurPartition::partitionChanged, this, &ZoneStatusPage::followBypass);
    followBypass();
}

void ZoneStatusPage::followBypass()
{
    disconnect(m_bypassExited);
    disconnect(m_bypassEntered);
    m_bypass = m_manager->curPartition()->userBypass();
    if (m_bypass) {
        m_bypassExited = connect(m_bypass, &secpanel::Activity::exited, this, &ZoneStatusPage::exitedBypass);
        m_bypassEntered = connect(m_bypass, &secpanel::Activity::entered, this, [this] { m_bypassOpen = true; });
    }
    const bool entered = m_bypass && m_bypass->state == secpanel::Activity::Entered;
    m_bypassOpen = entered;
    for (ZoneStatus* row : qAsConst(m_rows)) {
        row->connectBypassActivity(m_bypass);
        row->setBypassVisible(entered);
    }
}

void ZoneStatusPage::refresh()
{
    if (m_zones.isEmpty()) {
        for (ZoneStatus* row : qAsConst(m_rows))
            row->hide();
        m_ui->m_btnDown->setEnabled(false);
        m_ui->m_btnUp->setEnabled(false);
        return;
    }

    // Two passes: the zones the order puts first, then every other one, so
    // each zone is listed once.
    QVector<secpanel::Zone*> shown;
    QVector<bool> taken(m_zones.size(), false);
    for (int i = 0; i < m_zones.size(); ++i) {
        const secpanel::Zone* zone = m_zones.at(i);
        if (m_order == 0 || ((m_order & OpenFirst) && zone->open) || ((m_order & AlarmFirst) && zone->alarm)) {
            shown.append(m_zones.at(i));
            taken[i] = true;
        }
    }
    if (m_order != 0) {
        for (int i = 0; i < m_zones.size(); ++i) {
            if (!taken.at(i))
                shown.append(m_zones.at(i));
        }
    }

    const int n = shown.size();
    const int step = m_rows.size();
    m_first = (qMin(m_first, n) / step) * step;
    m_ui->m_btnDown->setEnabled(m_first + step < n);
    if (m_first <= 0) {
        m_first = 0;
        m_ui->m_btnUp->setEnabled(false);
    } else {
        m_ui->m_btnUp->setEnabled(true);
    }
    for (int j = 0; j < step; ++j) {
        ZoneStatus* row = m_rows.at(j);
        if (m_first + j < n) {
            row->setZone(shown.at(m_first + j));
            row->show();
        } else {
            row->hide();
        }
    }
}

void ZoneStatusPage::up()
{
    m_first -= Step;
    refresh();
}

void ZoneStatusPage::down()
{
    m_first += Step;
    refresh();
}

void ZoneStatusPage::checkZones()
{
    int state = 0;
    for (const secpanel::Zone* zone : qAsConst(m_zones)) {
        if (zone->alarm) {
            state = 2;
            break;
        }
        if (zone->open)
            state = 1;
    }
    if (state != m_lastState) {
        m_lastState = state;
        emit zonesStatusChanged(state);
    }
    refresh();
}

void ZoneStatusPage::updateZones()
{
    for (const QMetaObject::Connection& connection : qAsConst(m_zoneConnections))
        disconnect(connection);
    m_zoneConnections.clear();
    m_zones = m_manager->curPartition()->zones();
    for (secpanel::Zone* zone : qAsConst(m_zones)) {
        m_zoneConnections.append(connect(zone, &secpanel::Zone::openChanged, this, &ZoneStatusPage::checkZones));
        m_zoneConnections.append(connect(zone, &secpanel::Zone::alarmChanged, this, &ZoneStatusPage::checkZones));
    }
    m_first = 0;
    refresh();
    emit partUpdateZoneDone();
}

void ZoneStatusPage::onEnter()
{
    m_first = 0;
    enteredBypass();
    m_manager->setHomeTimeout(PageTimeoutMs);
    m_leadOut = false;
}

void ZoneStatusPage::onExit()
{
    m_manager->setHomeTimeout(-1);
    // Cleared away by an alarm or a delay, the mode ends here; after the
    // panel's lead-out it has ended already.
    if (!m_leadOut)
        endModeLeftBehind(m_manager->curPartition()->userBypass());
}

void ZoneStatusPage::enteredBypass()
{
    qCDebug(lcScreens, "Enteredbypass!");
    m_order = OpenFirst | AlarmFirst;
    m_first = 0;
    refresh();
}

void ZoneStatusPage::exitedBypass()
{
    m_order = OpenFirst | AlarmFirst;
    m_first = 0;
    const bool wasOpen = m_bypassOpen;
    m_bypassOpen = false;
    // The page's own end (BACK) closes it once its result is in; an end
    // from the panel's side (the busy flag, a time-out) closes it here,
    // also after the panel refused the page's end.
    if (wasOpen && !exitActivityBusy)
        closeAfterPanelEnd();
}

void ZoneStatusPage::closeAfterPanelEnd()
{
    // On the virtual keypad the panel's own menus run the bypass mode; the
    // page is not the one to close then.
    if (m_manager->vkMode() || !m_manager->isInHistory(this))
        return;
    m_leadOut = true;
    m_manager->pageClosed(this);
}

void ZoneStatusPage::handleLeadOut(int mode)
{
    qCDebug(lcScreens, "[fn] -- %s: %d", "void ZoneStatusPage::handleLeadOut(int)", 120);
    if (mode == UserBypassMode)
        closeAfterPanelEnd();
}

bool ZoneStatusPage::onBack(bool)
{
    secpanel::UserBypass* bypass = m_manager->curPartition()->userBypass();
    qCDebug(lcScreens, "[fn] - %s", "virtual bool ZoneStatusPage::onBack(bool)");
    qCDebug(lcScreens, "UserBypass ===== %s", bypass && bypass->state ? "true" : "false");
    if (m_leadOut) {
        // The panel has left the mode already.
        return false;
    }
    return exitActivity(bypass);
}
