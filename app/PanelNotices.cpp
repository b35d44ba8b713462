/*
 * Reacts to the panel's notices on behalf of MainPage by switching page modes, status texts,
 * alerts, LED patterns and the buzzer. Firmware status 1 enters the update mode, 2 and 3 leave it,
 * and 4 only grants authorization. The tests set the test-running mode even while the screen is
 * blanked, but touch the LEDs and the screen only when it is not. The remote reset keeps its
 * active flag and code between calls. A notification stores them, processIsHome shows the page
 * once the keypad is at home, and sendRemoteResetCode runs the command and closes the page when it
 * is complete.
 */
#include "app/PanelNotices.h"

#include "app/commands/RemoteResetCmd.h"
#include "app/framework/AppLog.h"
#include "app/framework/PageModes.h"
#include "app/MainPage.h"
#include "devices/LEDWorker.h"
#include "screens/programming/RemoteResetPage.h"
#include "screens/status/DelayPage.h"
#include "secpanel/Troubles.h"

#include <QMessageBox>

namespace {

// System test, walk test and firmware update take over the armed, ready, AC
// and trouble LEDs and blink them in step; keepAc leaves the AC LED showing
// what it shows now.
void overrideStatusLeds(LEDWorker* leds, LEDPattern pattern, bool keepAc)
{
    for (const int led : {LEDTable::Armed, LEDTable::Ready, LEDTable::AC, LEDTable::Trouble}) {
        if (led == LEDTable::AC && keepAc)
            leds->overrideLEDPattern(leds->getLEDPattern(led), led, false);
        else
            leds->overrideLEDPattern(pattern, led, true);
    }
    // Started only after all four LEDs are overridden, so they blink in step.
    leds->startSyncPattern();
}

} // namespace

PanelNotices::PanelNotices(MainPage& main, PageModes* modes, LEDWorker* leds, const Pages& pages)
    : m_main(main)
    , m_modes(modes)
    , m_leds(leds)
    , m_pages(pages)
{
}

void PanelNotices::showFirmwareStatus(int status)
{
    switch (status) {
    case 1:
        // Set first, before the screen, LEDs and authorization change.
        m_modes->setFirmwareUpdate(true);
        m_main.setHomeTimeout(-1);
        m_main.showStatus(MainPage::tr("FW Upgrade in Progress..."), 0, 0, false);
        overrideStatusLeds(m_leds, LEDTable::PatternBlink, false);
        emit m_main.authorizeUpdateChanged(false);
        break;
    case 2:
    case 3:
        // Cleared first, so the return-home timer can start again.
        m_modes->setFirmwareUpdate(false);
        m_main.setHomeTimeout(30000);
        m_main.hideStatus();
        // Status 2 is reported as completed and 3 as cancelled; the alert shows for 4000 and then
        // goes.
        m_main.showAlert(status == 2 ? QStringLiteral("FW Upgrade completed") : QStringLiteral("FW Upgrade cancelled"),
                         QMessageBox::Ok, 4000, false);
        m_leds->restoreLEDPattern();
        emit m_main.authorizeUpdateChanged(false);
        break;
    case 4:
        // Only the authorization changes here; the mode, the screen and the LEDs stay as they are.
        emit m_main.authorizeUpdateChanged(true);
        break;
    default:
        qCDebug(lcApp, "!!!!!!!!!!!!!!! Not valid firmware status. !!!!!!!!!!!!!!!!!!!");
        break;
    }
}

QString PanelNotices::commandErrorText(int code)
{
    switch (code) {
    case 1:
        return QStringLiteral("Command length wrong");
    case 2:
        return QStringLiteral("Unrecognized command");
    case 3:
        return QStringLiteral("Wrong sequence number");
    case 4:
        return QStringLiteral("Panel is not reponsive");
    case 9:
        // An empty text makes showCommandError return without any alert.
        return QString();
    default:
        return QStringLiteral("Other command error happens");
    }
}

void PanelNotices::showCommandError(int code)
{
    const QString text = commandErrorText(code);
    if (text.isEmpty())
        return;
    m_main.showAlert(text, QMessageBox::Ok, 4000, false);
    // Codes outside 1 to 4, other than 9, get the generic text and this log. Code 7, for example,
    // does both.
    if (code < 1 || code > 4)
        qCDebug(lcApp, "!!!!!!!!!!!!!!! Other command error happens !!!!!!!!!!!!!!!!!!!");
}

void PanelNotices::handleUserActivityLeadOut()
{
    // The lead-out is ignored in the virtual keypad mode or while the delay page is on screen.
    if (m_modes->vkMode() || m_pages.delayPage->m_onPage)
        return;
    secpanel::Troubles* troubles = m_main.panel()->currentPartition()->troubles();
    // The troubles activity is finished only when it is not already idle.
    if (troubles && troubles->state != secpanel::Activity::Idle)
        troubles->finish();
    // A global keypad stays on its current page.
    if (!m_main.panel()->isGlobalKeypad())
        m_main.goHome(false);
}

void PanelNotices::startSystemTest()
{
    qCDebug(lcApp, "[fn] -- %s: %d", "virtual void MainPage::startSystemTest()", __LINE__);
    // Set before the blank check, so the mode holds even while the screen is dark, although
    // nothing else changes then.
    m_modes->setTestRunning(true);
    if (m_main.isBlanked())
        return;
    m_main.showStatus(MainPage::tr("System test in progress"), 0, 0, false);
    overrideStatusLeds(m_leds, LEDTable::PatternTest, false);
    m_main.setBuzzer(Buzzer::SystemTest);
}

void PanelNotices::stopSystemTest()
{
    qCDebug(lcApp, "[fn] -- %s: %d", "virtual void MainPage::stopSystemTest()", __LINE__);
    m_modes->setTestRunning(false);
    // While blanked, the LEDs, buzzer and status stay as they are, and m_sysTestByFuncKey stays
    // set for a later stop.
    if (m_main.isBlanked())
        return;
    m_leds->restoreLEDPattern();
    m_main.setBuzzer(Buzzer::Stop);
    m_main.hideStatus();
    if (m_sysTestByFuncKey) {
        m_main.funcKeyExitCodePage();
        m_sysTestByFuncKey = false;
    }
}

void PanelNotices::startWalkTest()
{
    qCDebug(lcApp, "[fn] -- %s: %d", "virtual void MainPage::startWalkTest()", __LINE__);
    m_modes->setTestRunning(true);
    // keepAc is true here: a walk test leaves the AC LED as it is, unlike the system test.
    if (!m_main.isBlanked())
        overrideStatusLeds(m_leds, LEDTable::PatternTest, true);
}

void PanelNotices::stopWalkTest()
{
    qCDebug(lcApp, "[fn] -- %s: %d", "virtual void MainPage::stopWalkTest()", __LINE__);
    m_modes->setTestRunning(false);
    if (!m_main.isBlanked())
        m_leds->restoreLEDPattern();
}

void PanelNotices::processRemoteResetNotification(int state, const QString& code)
{
    switch (state) {
    case 0:
        qCDebug(lcApp, "--RemoteResetStateActivate,str=%s", qPrintable(code));
        m_remoteResetActive = true;
        break;
    case 1:
        qCDebug(lcApp, "--RemoteResetStateActivateAndSendCode,str=%s", qPrintable(code));
        m_remoteResetActive = true;
        // Only state 1 stores a code; state 0 keeps whatever code was stored before.
        m_remoteResetCode = code;
        // When not at home, the page waits for a later processIsHome call.
        if (m_main.isAtHome())
            processIsHome();
        break;
    case 2:
        qCDebug(lcApp, "--RemoteResetStateDeActivate,str=%s", qPrintable(code));
        m_remoteResetActive = false;
        m_remoteResetCode.clear();
        m_pages.remoteResetPage->close();
        break;
    default:
        qCDebug(lcApp, "--It should not happen!!!,processRemoteResetNotification,state=%d,str=%s", state,
                qPrintable(code));
        break;
    }
}

void PanelNotices::processIsHome()
{
    qCDebug(lcApp, "XYZblank: processIsHome is called");
    // There is nothing to show unless a state 0 or 1 notice came and no state 2 notice has come
    // since.
    if (!m_remoteResetActive)
        return;
    // After a state 0 notice alone, the stored code may still be empty.
    m_pages.remoteResetPage->setResetCode(m_remoteResetCode);
    m_main.showPage(m_pages.remoteResetPage);
}

void PanelNotices::sendRemoteResetCode(const QString& code)
{
    // The command is parented to the main page, with the current partition's remote reset and the
    // entered code.
    auto* command = new RemoteResetCmd(&m_main, m_main.panel()->currentPartition()->remoteReset(), code, &m_main);
    RemoteResetPage* page = m_pages.remoteResetPage;
    QObject::connect(command, &GeneralCmd::complete, command, &QObject::deleteLater);
    // The page closes on complete, whatever the outcome.
    QObject::connect(command, &GeneralCmd::complete, page, &QWidget::close);
    command->execute();
}
