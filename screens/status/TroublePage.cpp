#include "screens/status/TroublePage.h"

#include "app/commands/AckTroublesCmd.h"
#include "app/commands/ReadDeviceTroublesCmd.h"
#include "app/commands/ReadSubTroublesCmd.h"
#include "app/commands/ReadTimeTrbCmd.h"
#include "app/commands/RefreshTroublesCmd.h"
#include "app/framework/PageManager.h"
#include "app/framework/Settings.h"
#include "screens/status/ScreensLog.h"
#include "screens/status/StatusTiming.h"
#include "screens/status/TroubleDevicesPage.h"
#include "secpanel/CurPartition.h"
#include "secpanel/DeviceTrouble.h"
#include "secpanel/LabelLayout.h"
#include "secpanel/Panel.h"
#include "secpanel/SubTrouble.h"
#include "secpanel/Trouble.h"
#include "secpanel/Troubles.h"
#include "secpanel/Zone.h"

#include <QEventLoop>
#include <QTimer>

namespace {

bool isActive(const secpanel::Activity* activity)
{
    return activity && activity->state != secpanel::Activity::Idle;
}

// A trouble that leads somewhere: its sub-troubles, its devices or the clock.
bool leadsOn(secpanel::Trouble* trouble)
{
    return trouble->subTrouble() || trouble->deviceTrouble() || trouble->lossOfTimeTrouble();
}

} // namespace

// Two-line trouble texts in the small font.
TroublePage::TroublePage(PageManager* manager, QWidget* parent)
    : ButtonPage(manager, parent, QStringLiteral("LargeButton { font: 15px; }"))
    , m_devicesPage(new TroubleDevicesPage(manager, this))
    , m_zoneDetailWaitMs(ZoneDetailWaitMs)
{
    setObjectName(QStringLiteral("TroublePage"));
    showDisabledItemsAsInformation();
    retranslate();
    if (Settings* settings = Settings::instance())
        connect(settings, &Settings::ackTroublesChanged, this, &TroublePage::ackTroublesCtrl);
    connect(manager->panel(), &secpanel::Panel::zoneTrblExtraInfoNotification, this,
            &TroublePage::processZoneTrblExtraInfoNotification);
}

void TroublePage::retranslate()
{
    setTitle(tr("Troubles"));
}

secpanel::Troubles* TroublePage::troubles() const
{
    return m_manager->curPartition()->troubles();
}

void TroublePage::onEnter()
{
    m_manager->setCodePageMode(true);
    m_trbStack.clear();
    // A visit ended on a sub-level without Back (the history cut to home)
    // left that level's title.
    retranslate();
    showTroubles(false);
    // Going home ends the troubles mode, as BACK does (onExit).
    m_manager->setHomeTimeout(TroublesPageMs);
}

void TroublePage::onExit()
{
    // Leaving ends the troubles view, also from a group's troubles: BACK
    // climbs to the main list first, but a page that clears the history
    // (the alarm page) takes this one away from any level.
    m_trbStack.clear();
    if (isActive(troubles())) {
        exitActivity(troubles());
        m_manager->back();
    }
    m_manager->setHomeTimeout(-1);
    m_manager->setCodePageMode(false);
}

bool TroublePage::onBack(bool)
{
    if (!isActive(troubles()))
        return false;
    // The Home key goes home from a group's troubles too; leaving ends the
    // view (onExit).
    if (m_manager->homeKeyGoing())
        m_trbStack.clear();
    if (m_trbStack.isEmpty()) {
        retranslate();
        return false;
    }
    qCDebug(lcScreens, "back to last trouble enu");
    m_trbStack.removeLast();
    showTroubles(true);
    retranslate();
    // Going home from a sub-level climbs one level: the time runs again
    // from the main list, so it goes on home.
    m_manager->setHomeTimeout(TroublesPageMs);
    return true;
}

void TroublePage::ackTroublesCtrl(bool on)
{
    m_ackAllTroublesCtrl = on;
    qCDebug(lcScreens, "---m_ackAllTroublesCtrl is update to-%s", on ? "TRUE" : "FALSE");
}

void TroublePage::processZoneTrblExtraInfoNotification(quint32 flags)
{
    qCDebug(lcScreens, "----------------------------------------------------zoneTrblExtraInfo=%x", flags);
    m_zoneExtraInfo = TroubleNames::zoneDetails(flags);
}

QVector<secpanel::Trouble*> TroublePage::levelTroubles() const
{
    if (m_trbStack.isEmpty()) {
        const secpanel::Troubles* list = troubles();
        return list ? list->troubles : QVector<secpanel::Trouble*>();
    }
    QVector<secpanel::Trouble*> level;
    for (const QPointer<secpanel::Trouble>& trouble : m_trbStack.last()) {
        if (trouble)
            level.append(trouble);
    }
    return level;
}

void TroublePage::showTroubles(bool refresh)
{
    qCDebug(lcScreens, "[fn] - %s", "void TroublePage::showTroubles(bool)");
    if (!m_trbStack.isEmpty()) {
        showList(levelTroubles(), false);
        return;
    }
    if (!refresh) {
        showMainTroubles();
        return;
    }
    // The list the model holds stands even when the panel could not be read.
    auto* command = new RefreshTroublesCmd(m_manager, troubles(), this);
    connect(command, &GeneralCmd::complete, command, &QObject::deleteLater);
    connect(command, &GeneralCmd::complete, this, &TroublePage::showMainTroubles);
    command->execute();
}

void TroublePage::showMainTroubles()
{
    const secpanel::Troubles* list = troubles();
    showList(list ? list->troubles : QVector<secpanel::Trouble*>(), true);
}

void TroublePage::showList(const QVector<secpanel::Trouble*>& list, bool mainLevel)
{
    const TroubleNames& names = TroubleNames::instance();
    m_ackShown = false;
    m_trbCount = 0;
    QList<ButtonDef> items;
    for (secpanel::Trouble* trouble : list) {
        ButtonDef item;
        item.text = names.text(trouble->code);
        item.disabled = !leadsOn(trouble);
        items.append(item);
        ++m_trbCount;
    }
    if (mainLevel && m_ackAllTroublesCtrl) {
        ButtonDef ack;
        ack.text = tr("Press to acknowledge troubles");
        items.append(ack);
        m_ackShown = true;
    }
    buildButtons(items);
}

void TroublePage::btnClicked(int id)
{
    ++m_taps;
    const int position = m_first + id;
    if (m_ackShown && position == m_trbCount) {
        auto* command = new AckTroublesCmd(m_manager, m_manager->curPartition()->ackTroubles(), this);
        connect(command, &GeneralCmd::complete, command, &QObject::deleteLater);
        command->execute();
        return;
    }

    const QVector<secpanel::Trouble*> list = levelTroubles();
    if (position < 0 || position >= list.size()) {
        qCWarning(lcScreens, "Attempt to access an invalid trouble");
        return;
    }
    secpanel::Trouble* trouble = list.at(position);

    if (secpanel::SubTrouble* group = trouble->subTrouble()) {
        if (!group->subTroubles().isEmpty()) {
            trbClicked(trouble);
            return;
        }
        auto* command = new ReadSubTroublesCmd(m_manager, trouble, this);
        connect(command, &GeneralCmd::complete, command, &QObject::deleteLater);
        connect(command, &GeneralCmd::succeeded, this, [this, command] { gotSubTrb(command->trouble()); });
        command->execute();
    } else if (secpanel::DeviceTrouble* devices = trouble->deviceTrouble()) {
        if (!devices->devices().isEmpty()) {
            showDevices(trouble);
            return;
        }
        auto* command = new ReadDeviceTroublesCmd(m_manager, trouble, this);
        connect(command, &GeneralCmd::complete, command, &QObject::deleteLater);
        connect(command, &GeneralCmd::succeeded, this, [this, command] { gotDevTrb(command->trouble()); });
        command->execute();
    } else if (trouble->lossOfTimeTrouble()) {
        readTime(trouble);
    }
}

void TroublePage::readTime(secpanel::Trouble* trouble)
{
    auto* command = new ReadTimeTrbCmd(m_manager, trouble, this);
    // The date page writes the time it shows through the same trouble.
    emit lossOfTimeTrouble(trouble->lossOfTimeTrouble());
    connect(m_manager->panel(), &secpanel::Panel::proxSwiped, command, &GeneralCmd::proxSwiped);
    connect(command, &GeneralCmd::complete, command, &QObject::deleteLater);
    connect(command, &GeneralCmd::complete, this, &TroublePage::showTimePage, Qt::QueuedConnection);
    command->execute();
}

void TroublePage::showTimePage(bool ok)
{
    if (!ok) {
        close();
        return;
    }
    if (m_dateTimePage)
        m_manager->showPage(m_dateTimePage, false);
    else
        qCWarning(lcScreens, "TroublePage: no date and time page to set the clock on");
}

void TroublePage::gotSubTrb(secpanel::Trouble* trouble)
{
    if (trouble)
        trbClicked(trouble);
}

void TroublePage::gotDevTrb(secpanel::Trouble* trouble)
{
    if (trouble)
        showDevices(trouble);
}

void TroublePage::trbClicked(secpanel::Trouble* trouble)
{
    secpanel::SubTrouble* group = trouble->subTrouble();
    if (!group)
        return;
    TroubleList level;
    for (secpanel::Trouble* sub : group->subTroubles())
        level.append(sub);
    m_trbStack.append(level);
    showTroubles(true);
    setTitle(TroubleNames::instance().text(trouble->code));
}

QString TroublePage::zoneText(int zone) const
{
    const QVector<secpanel::Zone*>& zones = m_manager->panel()->m_zones;
    // The panel names zones it may not have told the keypad of: such a
    // zone is shown by its number rather than looked up past the list.
    if (zone < 1 || zone > zones.size() || !zones.at(zone - 1)) {
        qCWarning(lcScreens, "TroublePage: zone %d of a zone trouble is not one of the panel's %d zones", zone,
                  int(zones.size()));
        return QString::number(zone);
    }
    return secpanel::LabelLayout::oneLine(zones.at(zone - 1)->label());
}

void TroublePage::showDevices(secpanel::Trouble* trouble)
{
    const QPointer<secpanel::Trouble> target(trouble);
    const TroubleNames& names = TroubleNames::instance();
    QStringList texts;
    if (TroubleNames::deviceType(trouble->code) == TroubleNames::ZoneDevice) {
        // The panel's zone trouble detail report may follow the devices.
        const quint64 tap = m_taps;
        QEventLoop wait;
        QTimer::singleShot(m_zoneDetailWaitMs, &wait, &QEventLoop::quit);
        wait.exec();
        // The wait runs the keypad's other handlers: going home or a later
        // tap, whose own page then stays as it was opened.
        if (!target || !m_manager->isInHistory(this)) {
            qCDebug(lcScreens, "TroublePage: left while waiting for the zone details");
            return;
        }
        if (m_taps != tap) {
            qCDebug(lcScreens, "TroublePage: another trouble tapped while waiting for the zone details");
            return;
        }
        for (const int detail : m_zoneExtraInfo) {
            if (detail)
                texts.append(names.text(detail));
        }
        for (const int zone : target->deviceTrouble()->devices())
            texts.append(zoneText(zone));
    } else {
        for (const int device : trouble->deviceTrouble()->devices())
            texts.append(QString::number(device));
    }
    m_devicesPage->setTitle(names.text(target->code));
    m_devicesPage->setDevices(texts);
    m_manager->showPage(m_devicesPage, false);
}

void TroublePage::exitTroublePage()
{
    if (!isActive(troubles()))
        return;
    exitActivity(troubles());
    m_manager->goHome(false);
}
