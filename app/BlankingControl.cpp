/*
 * Carries out the main page's blanking, power-save, idle-screen, lockout and bus-fault requests by
 * raising or hiding full-window cover buttons and by zeroing or reapplying the brightness and
 * nightlight levels through Settings. The blank and lock states live in PageModes: blank() records
 * the state there, rebuilds the main page's options and then applies what PageModes reports, and
 * doBlank lets the lock flag keep the keypad lit. Wake requests become self-deleting commands
 * whose result comes back queued through the main page's wakeResult slot. Two flags set from
 * outside decide whether a failed wake returns the keypad to dark.
 */
#include "app/BlankingControl.h"

#include "app/commands/WakeCmd.h"
#include "app/framework/AlertPage.h"
#include "app/framework/AppLog.h"
#include "app/framework/AppTiming.h"
#include "app/framework/Settings.h"
#include "app/framework/StatusPage.h"
#include "app/MainForm.h"
#include "app/MainPage.h"
#include "devices/LEDWorker.h"
#include "devices/ui/ScreenSaver.h"
#include "screens/status/BannerBlankPage.h"
#include "screens/status/BannerPage.h"
#include "screens/status/BannerPhotoPage.h"
#include "secpanel/CurPartition.h"
#include "secpanel/Panel.h"
#include "secpanel/Troubles.h"

#include <QPushButton>

BlankingControl::BlankingControl(MainPage* main, const MainForm& form, PageModes* modes, LEDWorker* leds,
                                 const Pages& pages)
    : QObject(main)
    , m_main(main)
    , m_form(form)
    , m_modes(modes)
    , m_leds(leds)
    , m_pages(pages)
{
}

// Going dark raises the cover above its siblings before showing it, then applies level 0 to both
// backlight and nightlight; going light reapplies whatever Settings reports as the brightness and
// nightlight levels and only then hides the cover.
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
    // The page options are rebuilt for the new state first, and doBlank gets the value read back
    // from PageModes rather than active itself.
    qCDebug(lcApp, "XYZblank: blank state changed to %d Received", int(active));
    m_modes->setInBlanking(active);
    m_main->setPageOptions();
    doBlank(m_modes->inBlanking());
}

void BlankingControl::doBlank(bool active)
{
    qCDebug(lcApp, "XYZblank: doBlank called with active-state=%d", int(active));
    // A locked-out keypad stays lit so its lockout shows.
    if (active && !m_modes->locked()) {
        // A running saver ends first: its end lights the backlight again
        // (the blank idle screen, or the saver on battery).
        ScreenSaver::setEnabled(false);
        setDark(m_form.blankCover, true);
        qCDebug(lcApp, "XYZblank: ---Blank Mode Is Activated");
        if (m_modes->testRunning())
            m_leds->restoreLEDPattern();
    } else {
        // Reached both when blanking ends and when blank is requested while locked out, so a
        // locked keypad always has its cover hidden and its levels restored.
        setDark(m_form.blankCover, false);
        qCDebug(lcApp, "XYZblank: ---Blank Mode Is DeActivated");
    }
}

void BlankingControl::wakeUp()
{
    MainPage& m = *m_main;
    qCDebug(lcApp, "XYZblank: WakeUp command called to Deactivate Blanking");
    // With a wake activity, the command also takes the panel's prox swipes and reports its result
    // to the main page through a queued connection, so the result is handled after the completion
    // signal has returned; without one only a warning is logged.
    if (secpanel::Activity* activity = m.curPartition()->wake()) {
        auto* command = new WakeCmd(&m, activity, &m);
        connect(m.panel(), &secpanel::Panel::proxSwiped, command, &GeneralCmd::proxSwiped);
        connect(command, &GeneralCmd::complete, command, &QObject::deleteLater);
        connect(command, &GeneralCmd::complete, &m, &MainPage::wakeResult, Qt::QueuedConnection);
        command->execute();
    } else {
        qCWarning(lcApp, "No partition to wake");
    }
    // The screen lights while the panel answers.
    doBlank(false);
}

void BlankingControl::wakeResult(bool ok)
{
    MainPage& m = *m_main;
    // On success the main page steps back, enables its menu and allows the idle screen only at
    // home; on failure nothing happens unless blanking is still recorded as on.
    if (ok) {
        m.back(nullptr);
        m.enableMenu();
        ScreenSaver::setEnabled(m.isAtHome());
        qCDebug(lcApp, "XYZblank: WakeUp command was successful, Keypad will stay in UnBlank:");
        return;
    }
    if (!m_modes->inBlanking())
        return;
    qCDebug(lcApp,
            "XYZblank: WakeUp command was NOT successful [or blank disabled], Keypad will try to go back to "
            "blank unless m_inAlarmCheckInBlank%d==1",
            int(m_inAlarmCheckInBlank));
    // The alarm flag keeps the keypad lit for this one failed wake only: it is cleared here, so
    // the next failure darkens again; the code-done flag only picks the log message.
    if (m_inAlarmCheckInBlank) {
        if (m_codeDoneAlert)
            qCDebug(lcApp, "XYZblank: BLANK NOT RESTORED...ALARM PRESENT prevented to enter in Blank Mode!");
        else
            qCDebug(lcApp, "XYZblank: BLANK NOT RESTORED...Blank filter active!");
        m_inAlarmCheckInBlank = false;
        return;
    }
    qCDebug(lcApp, "XYZblank: FORCE BLANK ON...OVERRIDING generic alarm filter!");
    m_codeDoneAlert = false;
    doBlank(true);
}

void BlankingControl::setCodeDoneAlert()
{
    m_codeDoneAlert = true;
}

void BlankingControl::setInAlarmCheckInBlank(bool inAlarm)
{
    m_inAlarmCheckInBlank = inAlarm;
}

void BlankingControl::delayPageOnExitCheckInBlank()
{
    // Runs as the delay page exits; it re-darkens only if blanking is still recorded, and doBlank
    // still leaves a locked-out keypad lit.
    if (!m_modes->inBlanking())
        return;
    qCDebug(lcApp, "XYZblank:  doBlank is called at the end of delaypage");
    doBlank(true);
}

void BlankingControl::handlePowerSaveStatusChanged(bool on)
{
    qCDebug(lcApp, "received signal PowerSaveStatusChanged to %d from ST", int(on));
    // Power save has its own cover, separate from the blank cover; the idle screen is stopped
    // before darkening.
    if (on) {
        ScreenSaver::setEnabled(false);
        setDark(m_form.powerSaveCover, true);
    } else {
        setDark(m_form.powerSaveCover, false);
        // Away from home the idle screen would start over an open menu.
        ScreenSaver::setEnabled(m_main->isAtHome());
    }
}

void BlankingControl::wakeUpFromPowerSave()
{
    qCDebug(lcApp, "Wakeup (from PowerSave Mode) signal send to ST ");
    auto* command = qobject_cast<GeneralCmd*>(m_main->createCancelActivityCmd());
    // A null result, or an object that is not a GeneralCmd, sends nothing.
    if (!command)
        return;
    connect(command, &GeneralCmd::complete, command, &QObject::deleteLater);
    command->execute();
}

bool BlankingControl::startScreenSaver(bool on)
{
    QWidget* shown = nullptr;
    // ssMode picks the idle page: 0 the banner, 1 the blank banner, 2 the photo banner, while 3
    // and out-of-range values show none, and on==false also shows none. Example: ssMode 2 hides
    // bannerPage and bannerBlankPage, then shows bannerPhotoPage. The result is always true.
    if (on) {
        switch (Settings::instance()->ssMode()) {
        case 0:
            shown = m_pages.bannerPage;
            break;
        case 1:
            shown = m_pages.bannerBlankPage;
            break;
        case 2:
            shown = m_pages.bannerPhotoPage;
            break;
        case 3:
            break;
        default:
            qCDebug(lcApp, "SSMOde should be between 0 to 3, if we are here, something is wrong, we set it to off");
            break;
        }
    }
    const std::initializer_list<QWidget*> idleScreens = {m_pages.bannerPage, m_pages.bannerBlankPage,
                                                         m_pages.bannerPhotoPage};
    for (QWidget* idle : idleScreens) {
        if (idle != shown)
            idle->setVisible(false);
    }
    if (shown)
        shown->setVisible(true);
    return true;
}

void BlankingControl::screenSaverRequest(bool allow, QObject* requester)
{
    // The set holds each requester once, so several allows from one object are undone by a single
    // disallow.
    if (allow) {
        m_screenSaverRequesters.insert(requester);
        qCDebug(lcApp, "[fn] -- %s: %d", "void MainPage::setScreenSaver(QObject*)", __LINE__);
    } else {
        m_screenSaverRequesters.remove(requester);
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
    // No return home while a panel activity runs, but for the troubles
    // mode: its list goes home after its own time, which ends the mode.
    screenSaverRequest(activity != nullptr, m.panel());
    // Example: the troubles activity starting leaves the current home timeout untouched, while any
    // other activity sets it to -1.
    if (activity) {
        if (activity != m.curPartition()->troubles())
            m.setHomeTimeout(-1);
    } else
        m.setHomeTimeout(m.isAtHome() ? -1 : IdleHomeTimeoutMs);
}

void BlankingControl::setSystemLockedout(bool active)
{
    MainPage& m = *m_main;
    // Lockout goes home and shows the lockout status for LockoutStatusMs before setting the lock
    // flag and rebuilding options; the idle screen is stopped, and a blanked keypad is lit so the
    // lockout shows.
    if (active) {
        m.goHome(false);
        m.showStatus(MainPage::tr("Keypad Lockout"), 0, LockoutStatusMs, true);
        m_modes->setLocked(true);
        m.setPageOptions();
        ScreenSaver::setEnabled(false);
        if (m_modes->inBlanking())
            doBlank(false);
    } else {
        // On release the lock flag is cleared before the options are rebuilt, the lockout status
        // page is passed to back, and the blank state recorded during the lockout is applied
        // again.
        m_modes->setLocked(false);
        m.back(m_pages.lockedStatusPage);
        m.setPageOptions();
        doBlank(m_modes->inBlanking());
    }
}

void BlankingControl::showLumenStatus(int status)
{
    MainPage& m = *m_main;
    // Status 1 raises the bus fault and 0 clears it; any other value only logs.
    switch (status) {
    case 1:
        // The fault has a status page of its own, held while the fault
        // stands: a command's status comes and goes above it, and no timer,
        // back or home key takes it away.
        m_pages.linkFaultPage->setText(MainPage::tr("Lumen Fault detected."));
        m_pages.linkFaultPage->setHeld(true);
        if (!m.isInHistory(m_pages.linkFaultPage))
            m.showPage(m_pages.linkFaultPage);
        m.setHomeTimeout(-1);
        m_modes->setBusFault(true);
        m.setPageOptions();
        break;
    case 0:
        m_pages.linkFaultPage->setHeld(false);
        m.pageClosed(m_pages.linkFaultPage);
        // An update keeps its status page and its timer.
        if (!m_modes->firmwareUpdate())
            m.setHomeTimeout(IdleHomeTimeoutMs);
        // The bus-fault flag is cleared after the page is released, then the options are rebuilt
        // for the new state.
        m_modes->setBusFault(false);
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
    // Only the alert popup is hidden; the bus-fault page, its hold and the bus-fault flag are left
    // to showLumenStatus(0).
    m_pages.alert->hide();
}
