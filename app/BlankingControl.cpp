#include "app/BlankingControl.h"

#include "app/commands/WakeCmd.h"
#include "app/framework/AlertPage.h"
#include "app/framework/AppLog.h"
#include "app/framework/AppTiming.h"
#include "app/framework/Settings.h"
#include "app/framework/StatusPage.h"
#include "app/MainPage.h"
#include "devices/LEDWorker.h"
#include "devices/ui/ScreenSaver.h"
#include "screens/status/BannerBlankPage.h"
#include "screens/status/BannerPage.h"
#include "screens/status/BannerPhotoPage.h"
#include "secpanel/CurPartition.h"
#include "secpanel/Panel.h"

#include <QPushButton>

BlankingControl::BlankingControl(MainPage* main)
    : QObject(main)
    , m_main(main)
{
}

void BlankingControl::setDark(QPushButton* cover, bool dark)
{
    Settings* settings = Settings::instance();
    if (dark) {
        cover->raise();
        cover->show();
        settings->applyBrightness(0);
        settings->setNightlight(0);
    } else {
        settings->applyBrightness(settings->brightness());
        settings->setNightlight(settings->nightlight());
        cover->hide();
    }
}

void BlankingControl::blank(bool active)
{
    qCDebug(lcApp, "XYZblank: blank state changed to %d Received", int(active));
    m_main->m_inBlanking = active;
    m_main->setPageOptions();
    doBlank(m_main->m_inBlanking);
}

void BlankingControl::doBlank(bool active)
{
    MainPage& m = *m_main;
    qCDebug(lcApp, "XYZblank: doBlank called with active-state=%d", int(active));
    // A locked-out keypad stays lit so its lockout shows.
    if (active && !m.m_locked) {
        setDark(m.m_blankCover, true);
        ScreenSaver::setEnabled(false);
        qCDebug(lcApp, "XYZblank: ---Blank Mode Is Activated");
        if (m.m_testRunning)
            m.m_ledWorker->restoreLEDPattern();
    } else {
        setDark(m.m_blankCover, false);
        qCDebug(lcApp, "XYZblank: ---Blank Mode Is DeActivated");
    }
}

void BlankingControl::wakeUp()
{
    MainPage& m = *m_main;
    qCDebug(lcApp, "XYZblank: WakeUp command called to Deactivate Blanking");
    if (secpanel::Activity* activity = m.m_curPartition->wake()) {
        auto* command = new WakeCmd(&m, activity, &m);
        connect(m.m_panel, &secpanel::Panel::proxSwiped, command, &GeneralCmd::proxSwiped);
        connect(command, &GeneralCmd::complete, command, &QObject::deleteLater);
        connect(command, &GeneralCmd::complete, &m, &MainPage::wakeResult, Qt::QueuedConnection);
        command->execute();
    } else {
        qCWarning(lcApp, "No partition to wake");
    }
    // The screen lights while the panel answers.
    doBlank(false);
}

void BlankingControl::wakeUpInCleanMode()
{
    qCDebug(lcApp, "XYZblank: Cleaning command queue before issuing WakeUp command!");
    m_main->failAllPendingCommands();
    wakeUp();
}

void BlankingControl::wakeResult(bool ok)
{
    MainPage& m = *m_main;
    if (ok) {
        m.back(nullptr);
        m.enableMenu();
        ScreenSaver::setEnabled(m.isAtHome());
        qCDebug(lcApp, "XYZblank: WakeUp command was successful, Keypad will stay in UnBlank:");
        return;
    }
    if (!m.m_inBlanking)
        return;
    qCDebug(lcApp,
            "XYZblank: WakeUp command was NOT successful [or blank disabled], Keypad will try to go back to "
            "blank unless m_inAlarmCheckInBlank%d==1",
            int(m.m_inAlarmCheckInBlank));
    if (m.m_inAlarmCheckInBlank) {
        if (m.m_codeDoneAlert)
            qCDebug(lcApp, "XYZblank: BLANK NOT RESTORED...ALARM PRESENT prevented to enter in Blank Mode!");
        else
            qCDebug(lcApp, "XYZblank: BLANK NOT RESTORED...Blank filter active!");
        m.m_inAlarmCheckInBlank = false;
        return;
    }
    qCDebug(lcApp, "XYZblank: FORCE BLANK ON...OVERRIDING generic alarm filter!");
    m.m_codeDoneAlert = false;
    doBlank(true);
}

void BlankingControl::delayPageOnExitCheckInBlank()
{
    if (!m_main->m_inBlanking)
        return;
    qCDebug(lcApp, "XYZblank:  doBlank is called at the end of delaypage");
    doBlank(true);
}

void BlankingControl::handlePowerSaveStatusChanged(bool on)
{
    qCDebug(lcApp, "received signal PowerSaveStatusChanged to %d from ST", int(on));
    if (on) {
        ScreenSaver::setEnabled(false);
        setDark(m_main->m_powerSaveCover, true);
    } else {
        setDark(m_main->m_powerSaveCover, false);
        // Away from home the idle screen would start over an open menu.
        ScreenSaver::setEnabled(m_main->isAtHome());
    }
}

void BlankingControl::wakeUpFromPowerSave()
{
    qCDebug(lcApp, "Wakeup (from PowerSave Mode) signal send to ST ");
    auto* command = qobject_cast<GeneralCmd*>(m_main->createCancelActivityCmd());
    if (!command)
        return;
    connect(command, &GeneralCmd::complete, command, &QObject::deleteLater);
    command->execute();
}

bool BlankingControl::startScreenSaver(bool on)
{
    MainPage& m = *m_main;
    QWidget* shown = nullptr;
    if (on) {
        switch (Settings::instance()->ssMode()) {
        case 0:
            shown = m.m_bannerPage;
            break;
        case 1:
            shown = m.m_bannerBlankPage;
            break;
        case 2:
            shown = m.m_bannerPhotoPage;
            break;
        case 3:
            break;
        default:
            qCDebug(lcApp, "SSMOde should be between 0 to 3, if we are here, something is wrong, we set it to off");
            break;
        }
    }
    for (QWidget* idle : std::initializer_list<QWidget*>{m.m_bannerPage, m.m_bannerBlankPage, m.m_bannerPhotoPage}) {
        if (idle != shown)
            idle->setVisible(false);
    }
    if (shown)
        shown->setVisible(true);
    return true;
}

void BlankingControl::screenSaverRequest(bool allow, QObject* requester)
{
    if (allow) {
        m_main->m_screenSaverRequesters.insert(requester);
        qCDebug(lcApp, "[fn] -- %s: %d", "void MainPage::setScreenSaver(QObject*)", __LINE__);
    } else {
        m_main->m_screenSaverRequesters.remove(requester);
        qCDebug(lcApp, "[fn] -- %s: %d", "void MainPage::clrScreenSaver(QObject*)", __LINE__);
    }
    checkScreenSaver();
}

void BlankingControl::checkScreenSaver()
{
    qCDebug(lcApp, "[fn] -- %s: %d", "void MainPage::checkScreenSaver()", __LINE__);
    // Requesters are kept, but only being at home decides.
    const bool home = m_main->isAtHome();
    qCDebug(lcApp, "We are %s, so %s screensaver!", home ? "in HomePage" : "NOT at home",
            home ? "ENABLE" : "DISABLE");
    ScreenSaver::setEnabled(home);
}

void BlankingControl::currentActivity(secpanel::Activity* activity)
{
    MainPage& m = *m_main;
    // No return home while a panel activity runs.
    screenSaverRequest(activity != nullptr, m.m_panel);
    if (activity)
        m.setHomeTimeout(-1);
    else
        m.setHomeTimeout(m.isAtHome() ? -1 : IdleHomeTimeoutMs);
}

void BlankingControl::setSystemLockedout(bool active)
{
    MainPage& m = *m_main;
    if (active) {
        m.goHome(false);
        m.showStatus(MainPage::tr("Keypad Lockout"), 0, LockoutStatusMs, true);
        m.m_locked = true;
        m.setPageOptions();
        ScreenSaver::setEnabled(false);
        if (m.m_inBlanking)
            doBlank(false);
    } else {
        m.m_locked = false;
        m.back(m.m_lockedStatusPage);
        m.setPageOptions();
        doBlank(m.m_inBlanking);
    }
}

void BlankingControl::showLumenStatus(int status)
{
    MainPage& m = *m_main;
    switch (status) {
    case 1:
        // The fault has a status page of its own, held while the fault
        // stands: a command's status comes and goes above it, and no timer,
        // back or home key takes it away.
        m.m_linkFaultPage->setText(MainPage::tr("Lumen Fault detected."));
        m.m_linkFaultPage->setHeld(true);
        if (!m.isInHistory(m.m_linkFaultPage))
            m.showPage(m.m_linkFaultPage);
        m.setHomeTimeout(-1);
        m.m_lumenFault = true;
        m.setPageOptions();
        break;
    case 0:
        m.m_linkFaultPage->setHeld(false);
        m.pageClosed(m.m_linkFaultPage);
        // An update keeps its status page and its timer.
        if (!m.m_firmwareUpdate)
            m.setHomeTimeout(IdleHomeTimeoutMs);
        m.m_lumenFault = false;
        m.setPageOptions();
        break;
    default:
        qCDebug(lcApp, "!!!!!!!!!!!!!!! unrecognized command !!!!!!!!!!!!!!!!!!!");
        break;
    }
}

void BlankingControl::lumenRestored()
{
    qCDebug(lcApp, "\n ---------- Mainpage::lumenRestored() -----------\n ");
    m_main->m_alert->hide();
}
