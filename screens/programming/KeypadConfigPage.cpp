/*
 * A menu of seven buttons for the keypad's own settings. Five buttons open sub-pages that this
 * page creates and parents to itself, one runs the calibration dialog modally, and one starts
 * clean mode. Clean mode is a single-shot timer: starting it shows a status message and grabs the
 * mouse. Its timeout, or leaving the page while it runs, hides the message and releases the grab.
 * cleanModeRunning() reports whether that timer is active.
 */
#include "screens/programming/KeypadConfigPage.h"

#include "app/framework/PageManager.h"
#include "devices/ui/Calibrate.h"
#include "screens/programming/BacklightPage.h"
#include "screens/programming/BuzzerCtrlPage.h"
#include "screens/programming/ClockPage.h"
#include "screens/programming/HomeSelectPage.h"
#include "screens/programming/PictureSettingsPage.h"
#include "screens/programming/ProgrammingTiming.h"
#include "screens/status/ScreensLog.h"

#include <QTimer>

KeypadConfigPage::KeypadConfigPage(PageManager* manager, QWidget* parent)
    : ButtonPage(manager, parent)
    , m_backlightPage(new BacklightPage(manager, this))
    , m_buzzerPage(new BuzzerCtrlPage(manager, this))
    , m_pictureSettingsPage(new PictureSettingsPage(manager, this))
    , m_clockPage(new ClockPage(manager, this))
    , m_homeSelectPage(new HomeSelectPage(manager, this))
    , m_cleanTimer(new QTimer(this))
{
    setObjectName(QStringLiteral("KeypadConfigPage"));
    m_cleanTimer->setObjectName(QStringLiteral("m_cleanTimer"));
    // Single-shot, so one timeout ends clean mode; the interval stays CleanModeMs until
    // setCleanModeInterval() changes it.
    m_cleanTimer->setSingleShot(true);
    m_cleanTimer->setInterval(CleanModeMs);
    connect(m_cleanTimer, &QTimer::timeout, this, &KeypadConfigPage::finishCleanPage);
    // The title and buttons are built here and again on each language change.
    retranslate();
}

void KeypadConfigPage::retranslate()
{
    setTitle(tr("KEYPAD CONFIGURATION"));
    // The order of these entries is the order of the buttons on the page.
    buildButtons({
        {tr("Display Options"), this, SLOT(showBacklightPage())},
        {tr("Buzzer Control"), this, SLOT(showBuzzerVolumePage())},
        {tr("Picture Frame"), this, SLOT(showPictureFramePage())},
        {tr("Calibration"), this, SLOT(showCalibrationPage())},
        {tr("Clock Mode"), this, SLOT(showClockPage())},
        {tr("Clean Mode"), this, SLOT(showCleanPage())},
        {tr("Home Page"), this, SLOT(showHomePageSettings())},
    });
}

void KeypadConfigPage::onEnter()
{
    // The return-home time-out stays as the previous page set it.
    ButtonPage::onEnter();
}

void KeypadConfigPage::onExit()
{
    // Outside clean mode this page has no status message or mouse grab to undo.
    if (!cleanModeRunning())
        return;
    // Stopped first so the timeout cannot call finishCleanPage() a second time.
    m_cleanTimer->stop();
    finishCleanPage();
}

void KeypadConfigPage::setup()
{
}

bool KeypadConfigPage::cleanModeRunning() const
{
    // The timer runs only from showCleanPage() until its timeout or onExit(), so its state is
    // clean mode's state.
    return m_cleanTimer->isActive();
}

void KeypadConfigPage::setCleanModeInterval(int ms)
{
    // Used from the next start; a running QTimer is restarted with the new interval.
    m_cleanTimer->setInterval(ms);
}

void KeypadConfigPage::showBacklightPage()
{
    m_manager->showPage(m_backlightPage, false);
}

void KeypadConfigPage::showBuzzerVolumePage()
{
    m_manager->showPage(m_buzzerPage, false);
}

void KeypadConfigPage::showPictureFramePage()
{
    m_manager->showPage(m_pictureSettingsPage, false);
}

void KeypadConfigPage::showCalibrationPage()
{
    // Modal: the menu waits until the dialog closes.
    const int result = devices::Calibrate::instance(nullptr)->exec();
    // The result is only logged; the menu does the same whatever the dialog returns.
    qCDebug(lcScreens, "cal finished with result %d", result);
}

void KeypadConfigPage::showClockPage()
{
    m_manager->showPage(m_clockPage, false);
}

void KeypadConfigPage::showCleanPage()
{
    qCDebug(lcScreens, "[fn] -- %s", "void KeypadConfigPage::showCleanPage()");
    // The timeout calls finishCleanPage(); the same interval is handed to the status message with
    // its text.
    m_cleanTimer->start();
    m_manager->showStatus(tr("Clean Mode in Progress"), 0, m_cleanTimer->interval(), false);
    // Every touch comes here and presses nothing.
    grabMouse();
}

void KeypadConfigPage::finishCleanPage()
{
    qCDebug(lcScreens, "[fn] -- %s", "void KeypadConfigPage::finishCleanPage()");
    // Undoes both steps of showCleanPage(): the status message and the mouse grab.
    m_manager->hideStatus();
    releaseMouse();
}

void KeypadConfigPage::showHomePageSettings()
{
    m_manager->showPage(m_homeSelectPage, false);
}

void KeypadConfigPage::showLanguageChangePage()
{
}
