#include "app/MainPage.h"

#include "app/ArmControl.h"
#include "app/BlankingControl.h"
#include "app/commands/CancelActivityCmd.h"
#include "app/commands/ExitModeCmd.h"
#include "app/commands/GeneralCmd.h"
#include "app/commands/UnlockPartSelectPageCmd.h"
#include "app/commands/VirtualKeypadDisableCmd.h"
#include "app/framework/AlertPage.h"
#include "app/framework/BackingStoreRelease.h"
#include "app/framework/PolishWhenShown.h"
#include "app/framework/SilentAccessible.h"
#include "app/framework/PopupBackdrop.h"
#include "app/framework/AppLog.h"
#include "app/framework/AppTiming.h"
#include "app/framework/ImageButton.h"
#include "app/framework/PanelLanguage.h"
#include "app/framework/PLocales.h"
#include "app/framework/Settings.h"
#include "app/framework/StatusPage.h"
#include "app/NavActions.h"
#include "app/NavLauncher.h"
#include "app/PanelNotices.h"
#include "app/PanelClock.h"
#include "app/SideMenu.h"
#include "devices/ui/Buttons.h"
#include "devices/ui/Photo.h"
#include "devices/ui/Photos.h"
#include "devices/ui/ScreenSaver.h"
#include "platform/RootPath.h"
#include "platform/SystemClock.h"
#include "platform/WindowServer.h"
#include "screens/programming/DateTimePage.h"
#include "screens/programming/EnrollPage.h"
#include "screens/programming/OutputsPage.h"
#include "screens/programming/RemoteResetPage.h"
#include "screens/programming/UserFunctionsPage.h"
#include "screens/status/BannerBlankPage.h"
#include "screens/status/BannerPage.h"
#include "screens/status/BannerPhotoPage.h"
#include "screens/status/BannerScrolling.h"
#include "screens/status/CodePage.h"
#include "screens/status/DelayPage.h"
#include "screens/status/EmergencyPage.h"
#include "screens/status/HomePageA.h"
#include "screens/status/HomePageB.h"
#include "screens/status/HomePageGlobal.h"
#include "screens/status/HomePageKeypad.h"
#include "screens/status/PartStatusPage.h"
#include "screens/status/PhotoPage.h"
#include "screens/status/PhotoSelectPage.h"
#include "screens/status/TrbAlrPage.h"
#include "screens/status/TroublePage.h"
#include "screens/status/VirtualKeypadPage.h"
#include "screens/status/ZoneStatusPage.h"
#include "secpanel/Banner.h"
#include "secpanel/CurPartition.h"
#include "secpanel/Interface.h"
#include "secpanel/KivoPanel.h"
#include "secpanel/Partition.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QSaveFile>
#include <QStackedWidget>
#include <QStyle>
#include <QScopedValueRollback>
#include <QTimer>

#include <utility>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {

const char kSystemLockedPage[] = "SystemLockedPage";

int s_textsAheadDelayMs = TextsAheadDelayMs;

} // namespace

const char* const MainPage::DarkTextStyleSheet =
    "FloatLabel { color: rgb(20,20,20); alternate-background-color: rgba(255,255,255,150); }";

MainPage::MainPage(secpanel::Panel* panel, QWidget* parent)
    : PageManager(panel, parent)
{
    // Popups shown once must not each hold a picture of the screen.
    BackingStoreRelease::install();
    // No assistive technology listens on the board: widgets get an empty
    // accessible interface rather than Qt's at their first change.
    SilentAccessible::install();
    // The partition state names in the language in force, before any page
    // shows one; changeEvent() renews them with every language.
    secpanel::Partition::retranslateStateNames();
    m_form.setupUi(this);
    initMenu();
    connect(m_modes, &PageModes::changed, this, &MainPage::pageModeHasChanged);

    buildFirstFrame();
    buildHelpers();
    wirePanel();
    connect(m_form.btnFAP, &QAbstractButton::clicked, this, &MainPage::doFAP);
    connect(m_form.btnOptions, &QAbstractButton::clicked, this, &MainPage::showOptionsPage);
    connect(m_form.btnOutputs, &QAbstractButton::clicked, this, &MainPage::showOutputsPage);
    connect(m_form.btnPartitions, &QAbstractButton::clicked, this, &MainPage::onBtnPartitionsClicked);
    for (ImageButton* button : {m_form.btnTrouble, m_form.btnAlarm, m_form.btnBanner})
        connect(button, &QAbstractButton::clicked, this, &MainPage::trouble);
    connect(m_form.blankCover, &QPushButton::clicked, this, &MainPage::wakeUpInCleanMode);
    connect(m_form.powerSaveCover, &QPushButton::clicked, this, &MainPage::wakeUpFromPowerSave);
    connect(this, &MainPage::pageModeHasChanged, this, &MainPage::setPageOptions);

    showPage(m_home);
    // Hidden until the side menu's next pass, which shows it on a global
    // keypad.
    m_form.btnPartitions->hide();

    // A window that is not shown when the event loop first turns gets the
    // other pages then; a shown one after its first paint (paintEvent()).
    // The panel's session starts once they are built, as when they were
    // built before the event loop ran.
    if (!m_pagesBuilt)
        holdPanelSession(true);
    QTimer::singleShot(0, this, [this] {
        if (!isVisible())
            ensurePages();
    });
}

void MainPage::paintEvent(QPaintEvent* event)
{
    if (!m_pagesBuilt)
        QTimer::singleShot(0, this, &MainPage::ensurePages);
    PageManager::paintEvent(event);
}

void MainPage::ensurePages()
{
    if (m_pagesBuilt)
        return;
    // Set first: what the pages call while they are built finds the
    // pages built so far, as when every page was built at once.
    m_pagesBuilt = true;
    buildPages();
    m_sideMenu->setPages({m_codePage, m_trbAlrPage, m_optionsPage});
    m_blanking->setPages({m_bannerPage, m_bannerBlankPage, m_bannerPhotoPage, m_lockedStatusPage, m_linkFaultPage,
                          m_alert});
    m_notices = std::make_unique<PanelNotices>(*this, m_modes, m_ledWorker,
                                               PanelNotices::Pages {m_delayPage, m_remoteResetPage});
    wirePages();
    // The home pages this keypad does not show as it is set up are styled
    // when they first show, not now.
    QList<Page*> unused;
    if (m_panel->isGlobalKeypad())
        unused = {m_homeA, m_homeB};
    else
        unused = {m_homeGlobal, m_homeKeypad, m_home == m_homeA ? static_cast<Page*>(m_homeB) : m_homeA};
    for (Page* home : unused)
        PolishWhenShown::hold(home);
    // The popups' dimmed page area made now, after the first paint, not
    // when the first popup shows.
    dimmedPageArea(m_linkFaultPage);
    holdPanelSession(false);
}

void MainPage::holdPanelSession(bool hold)
{
    if (auto* kivoPanel = qobject_cast<secpanel::KivoPanel*>(m_panel))
        kivoPanel->holdConnect(hold);
}

void MainPage::buildFirstFrame()
{
    Settings* settings = Settings::instance();

    // The home page in use, which depends on the panel and the settings; a
    // global keypad navigates from the global home page, whichever page
    // shows first. The other home pages come with the other pages.
    if (m_panel->isGlobalKeypad()) {
        m_homeKeypad = new HomePageKeypad(this, nullptr);
        m_homeGlobal = new HomePageGlobal(this, nullptr);
        m_home = m_homeKeypad;
    } else if (settings->altHomePage()) {
        m_homeB = new HomePageB(this, nullptr);
        m_home = m_homeB;
    } else {
        m_homeA = new HomePageA(this, nullptr);
        m_home = m_homeA;
    }
    addPage(m_home);

    setNavigator(m_panel->isGlobalKeypad() ? static_cast<Page*>(m_homeGlobal) : m_home);
    qCDebug(lcApp, "Setting up navigation map...");
    initNavigation();
    if (settings->darkText())
        setStyleSheet(QLatin1String(DarkTextStyleSheet));
    updateNav();
    setDefaultBackground();
    // The panel's options correct these once it reports them.
    settings->setEmergencyOptions(7);
    // The popup of panel commands, ready before the first key press.
    GeneralCmd::buildStatusPage(this);
    // A link that fails at once shows its fault on the first frame.
    m_linkFaultPage = new StatusPage(this, nullptr);
}

void MainPage::buildPages()
{
    if (!m_homeA)
        m_homeA = new HomePageA(this, nullptr);
    if (!m_homeB)
        m_homeB = new HomePageB(this, nullptr);
    if (!m_homeGlobal)
        m_homeGlobal = new HomePageGlobal(this, nullptr);
    if (!m_homeKeypad)
        m_homeKeypad = new HomePageKeypad(this, nullptr);

    m_photos = new Photos(this);
    m_photoSelectPage = new PhotoSelectPage(this, m_photos, nullptr);
    m_photoPage = new PhotoPage(this, m_photos, nullptr);

    // Built under the page stack, not stacked once built: a page that
    // changes parents has its whole form styled again.
    m_emergencyPage = new EmergencyPage(this, m_form.pages);
    addPage(m_emergencyPage);

    m_partStatusPage = new PartStatusPage(this, nullptr);
    m_optionsPage = new OptionsPage(this, nullptr);
    m_optionsPage->setup();
    m_enrollPage = new EnrollPage(this, nullptr);
    m_statusPage = new StatusPage(this, nullptr);
    m_lockedStatusPage = new StatusPage(this, nullptr);
    m_alert = new AlertPage(this);
    m_alert2 = new AlertPage(this);
    m_vkPage = new VirtualKeypadPage(this, m_form.pages);
    addPage(m_vkPage);
    m_zoneStatusPage = new ZoneStatusPage(this, nullptr);
    m_zoneStatusPage->setup();
    m_bannerPage = new BannerPage(this, this);
    connect(this, &MainPage::showTemperature, m_bannerPage, &BannerPage::displayTemperature);
    connect(this, &MainPage::displayLocalTempCtrl, m_bannerPage, &BannerPage::displayLocalTempCtrl);
    connect(this, &MainPage::displayInOutdoorTempCtrl, m_bannerPage, &BannerPage::displayInOutdoorTempCtrl);
    m_bannerScrolling = new BannerScrolling(this, nullptr);
    m_bannerBlankPage = new BannerBlankPage(this, nullptr);
    m_bannerPhotoPage = new BannerPhotoPage(this, m_photos, this);
    m_trbAlrPage = new TrbAlrPage(this, nullptr);
    m_trbAlrPage->setup();
    // The trouble page's own date and time page, for a loss-of-clock trouble.
    TroublePage* troubles = m_trbAlrPage->troublePage();
    auto* troubleClock = new DateTimePage(this, troubles);
    troubles->setDateTimePage(troubleClock);
    connect(troubles, &TroublePage::lossOfTimeTrouble, troubleClock, &DateTimePage::setTrouble);
    connect(troubleClock, &DateTimePage::complete, troubles, &QWidget::close, Qt::QueuedConnection);
    connect(troubleClock, &DateTimePage::complete, troubles, &TroublePage::exitTroublePage, Qt::QueuedConnection);
    m_codePage = new CodePage(this, nullptr);
    m_codePage->setTimeout(CodePageTimeoutMs);
    m_delayPage = new DelayPage(this, nullptr);
    m_outputsPage = new OutputsPage(this, nullptr);
    m_remoteResetPage = new RemoteResetPage(this, nullptr);
}

void MainPage::buildHelpers()
{
    // Their pages come with the other pages (ensurePages()).
    m_sideMenu = new SideMenu(this, m_form, m_modes, {nullptr, nullptr, nullptr});
    m_blanking = new BlankingControl(this, m_form, m_modes, m_ledWorker,
                                     {nullptr, nullptr, nullptr, nullptr, m_linkFaultPage, nullptr});

    // A page shown and left frees what it drew with (backing stores, text
    // and picture scratch): malloc keeps such memory in holes below what is
    // still in use, so the process grew with every page. Back at home from
    // another page, when the event loop next turns, every free page of the
    // heap goes back to the system.
    m_trimTimer = new QTimer(this);
    m_trimTimer->setObjectName(QStringLiteral("m_trimTimer"));
    m_trimTimer->setInterval(0);
    m_trimTimer->setSingleShot(true);
#ifdef __GLIBC__
    connect(m_trimTimer, &QTimer::timeout, this, [] { malloc_trim(0); });
#endif

    m_langTimer = new QTimer(this);
    m_langTimer->setObjectName(QStringLiteral("m_langTimer"));
    m_langTimer->setInterval(LanguagePageDelayMs);
    m_langTimer->setSingleShot(true);
    connect(m_langTimer, &QTimer::timeout, this, &MainPage::finishLanguagePage);

    m_armTimer = new QTimer(this);
    m_armTimer->setObjectName(QStringLiteral("m_armTimer"));
    m_armTimer->setInterval(ArmDelayMs);
    m_armTimer->setSingleShot(true);
    connect(m_armTimer, &QTimer::timeout, this, &MainPage::doArmDelay);

    m_curPartTimer = new QTimer(this);
    m_curPartTimer->setInterval(CurPartChangedMs);
    m_curPartTimer->setSingleShot(true);
    connect(m_curPartTimer, &QTimer::timeout, this, &MainPage::timerCurPartChangedExpired);

    auto* clock = new QTimer(this);
    clock->setObjectName(QStringLiteral("m_clockTimer"));
    connect(clock, &QTimer::timeout, this, &MainPage::updateTime);
    clock->start(ClockTickMs);
    updateTime();

    // The home key, which also keeps the watchdog fed; it leaves the window
    // server's filters when it is destroyed.
    m_buttons = new devices::Buttons(this);
    WindowServer::addKeyboardFilter(m_buttons);
}

// The panel model's and the settings' signals, in the order each signal's
// receivers run. What reaches a page not yet built builds the pages first.
void MainPage::wirePanel()
{
    using secpanel::Panel;
    using secpanel::Partition;
    Settings* settings = Settings::instance();
    connect(settings, &Settings::emergencyOptionsChanged, this, &MainPage::setEmergencyOptions);
    connect(settings, &Settings::darkTextChanged, this, &MainPage::setDarkText);

    // These notices may go home, and leaving a page's activity waits for the
    // panel's answer in a local event loop. Run inside the link's delivery,
    // that wait could never read the answer (a socket does not signal new
    // data while its own signal is being handled): they run after it.
    connect(m_panel, &Panel::enrolled, this, &MainPage::processEnrolledNotification, Qt::QueuedConnection);
    connect(m_panel, &Panel::powerSaveStatusChanged, this, &MainPage::handlePowerSaveStatusChanged);
    connect(m_panel, &Panel::bannerReady, this, &MainPage::bannerPost);
    connect(m_panel, &Panel::bannerReady, this, &MainPage::checkTrbIcon);
    connect(m_panel, &Panel::clearBanner, this, &MainPage::bannerClear);
    connect(m_panel, &Panel::clearBanner, this, &MainPage::checkTrbIcon);
    connect(m_panel, &Panel::clearBanner, this, [this] {
        ensurePages();
        m_trbAlrPage->updateTrbAlrPage();
    });
    connect(m_panel, &Panel::systemLockedout, this, &MainPage::setSystemLockedout);
    connect(m_panel, &Panel::userActivityLeadout, this, &MainPage::handleUserActivityLeadOut);
    connect(m_panel, &Panel::communicationsCancelled, this, &MainPage::cancelAlarm);
    connect(m_panel, &Panel::partFailedToArm, this, &MainPage::showPartFailedToArm);
    connect(m_panel, &Panel::currentActivity, this, &MainPage::currentActivity, Qt::QueuedConnection);
    connect(m_panel, &Panel::ready, this, &MainPage::setup);
    connect(m_panel, &Panel::dateTimeUpdate, this, &MainPage::setPanelTime);
    connect(m_panel, &Panel::firmwareUpdateStatus, this, &MainPage::showFirmwareStatus);
    connect(m_panel, &Panel::commandError, this, &MainPage::showCommandError);
    connect(m_panel, &Panel::busLumenStatus, this, &MainPage::showLumenStatus);
    connect(m_panel, &Panel::lumenPollRestored, this, &MainPage::lumenRestored);
    connect(m_panel, &Panel::proxSwiped, this, &MainPage::proxSwiped);
    connect(m_panel, &Panel::remoteResetNotification, this, &MainPage::processRemoteResetNotification);
    connect(m_panel, &Panel::systemWarningNotification, this, &MainPage::onSystemWarningNotification);
    if (auto* kivoPanel = qobject_cast<secpanel::KivoPanel*>(m_panel))
        connect(kivoPanel, qOverload<bool>(&secpanel::KivoPanel::isGlobalKeypad), this,
                &MainPage::onGlobalKeypadChanged);
    connect(m_panel, &Panel::unlockGlobalKeypadNotification, this,
            &MainPage::processUnlockGlobalKeypadNotification, Qt::QueuedConnection);
    connect(m_panel, &Panel::curPartChanged, this, &MainPage::curPartChanged);
    // The panel may report these before its capabilities: each takes
    // effect when it comes.
    connect(m_panel, &Panel::inOutTemperature, this,
            [this](qint16 value, int flags, int) { updateTemperature(value, flags); });
    connect(m_panel, &Panel::functionKeyChanged, this, &MainPage::functionKeysChanged);
    connect(m_panel, &Panel::languageHasChanged, this, &MainPage::handleLanguageChange);
    // The partition status page follows this signal itself once it is
    // built: a report that builds it is passed on here.
    connect(m_panel, &Panel::partStatusReady, this, [this] {
        if (m_pagesBuilt)
            return;
        ensurePages();
        m_partStatusPage->setStatus();
    });

    connect(m_curPartition, &Partition::stateChanged, this, &MainPage::refreshZoneIcon);
    connect(m_curPartition, &Partition::troublesChanged, this, &MainPage::checkTrbIcon);
    connect(m_curPartition, &Partition::alarmMemoryChanged, this, &MainPage::checkTrbIcon);
    connect(m_curPartition, &Partition::alarmMemoryChanged, this, &MainPage::setPageOptions);
    connect(m_curPartition, &Partition::keypadBlankingChanged, this, &MainPage::blank);
    // A home page built later reads the state itself.
    connect(m_curPartition, &Partition::keypadBlankingChanged, this, [this] {
        if (m_homeA)
            m_homeA->setArmed();
    });
    connect(m_curPartition, &Partition::keypadPreBlankingChanged, this, &MainPage::onKeypadPreBlankingChanged);
    connect(m_curPartition, &Partition::outputActivationChanged, this, [this](bool activated) {
        ensurePages();
        m_outputsPage->outputActivationChanged(activated);
    });
    connect(m_curPartition, &Partition::bypassesChanged, this, &MainPage::warningBypassInInstantArming);
}

// The pages' signals and the main page's own to the pages.
void MainPage::wirePages()
{
    connect(this, &PageManager::vkShowBackButton, m_vkPage, &VirtualKeypadPage::vkShowBackButton);

    // The temperatures the home pages show.
    connect(this, &MainPage::showTemperature, m_homeA, &HomePageA::displayTemperature);
    connect(this, &MainPage::displayLocalTempCtrl, m_homeA, &HomePageA::displayLocalTempCtrl);
    connect(this, &MainPage::displayInOutdoorTempCtrl, m_homeA, &HomePageA::displayInOutdoorTempCtrl);
    connect(this, &MainPage::showTemperature, m_homeB, &HomePageB::displayTemperature);
    connect(this, &MainPage::displayLocalTempCtrl, m_homeB, &HomePageB::displayLocalTempCtrl);
    connect(this, &MainPage::displayInOutdoorTempCtrl, m_homeB, &HomePageB::displayInOutdoorTempCtrl);
    connect(this, &MainPage::showTemperature, m_bannerPhotoPage, &BannerPhotoPage::displayTemperature);
    connect(this, &MainPage::displayLocalTempCtrl, m_bannerPhotoPage, &BannerPhotoPage::displayLocalTempCtrl);
    connect(this, &MainPage::displayInOutdoorTempCtrl, m_bannerPhotoPage,
            &BannerPhotoPage::displayInOutdoorTempCtrl);
    connect(this, &MainPage::updateLangId, m_bannerPhotoPage, &BannerPhotoPage::updateLangId);

    connect(m_enrollPage, &EnrollPage::enrollPageExit, this, &MainPage::initHomeFunctions);
    connect(m_vkPage, &VirtualKeypadPage::inVKMode, this, &MainPage::toggleVKMode);
    connect(m_zoneStatusPage, &ZoneStatusPage::zonesStatusChanged, this, &MainPage::setZoneIcon);
    connect(m_zoneStatusPage, &ZoneStatusPage::partUpdateZoneDone, this, &MainPage::refreshZoneIcon);
    setZoneIcon(m_zoneStatusPage->m_lastState);

    connectCodePage(m_codePage);
    connect(m_codePage, &CodePage::back, this, [this] { back(nullptr); });
    connect(m_codePage, &CodePage::codeDone, m_homeA, &HomePageA::setArmed);
    connect(m_codePage, &CodePage::codeDone, m_homeB, &HomePageB::setArmed);
    connect(m_codePage, &CodePage::codeDone, this, &MainPage::onCodeDoneAlertBlankingMode);
    connect(m_codePage, &CodePage::closeDelayPage, this, &MainPage::closeDelayPage);
    connect(m_optionsPage, &OptionsPage::chimChanged, m_codePage, &CodePage::forceExitCodepage);
    connect(m_optionsPage, &OptionsPage::forceExitCodepage, m_codePage, &CodePage::forceExitCodepage);
    connect(this, &MainPage::userFuncKey, m_optionsPage, &OptionsPage::requestForUserFunctions);
    connect(this, &MainPage::requestForAccessCodes, m_optionsPage, &OptionsPage::requestForAccessCodes);
    connect(this, &MainPage::partitionFuncKey, m_optionsPage, &OptionsPage::requestForPartitionStatus);
    connect(this, &MainPage::authorizeUpdateChanged, m_optionsPage->userFunctionsPage(),
            &UserFunctionsPage::setAuthorizeUpdateButtonStatus);

    connectCodePage(m_delayPage);
    connect(m_delayPage, &DelayPage::InAlarmCheckInBlank, this, &MainPage::InAlarmCheckInBlank);
    connect(m_delayPage, &DelayPage::delayPageOnExitCheckInBlank, this, &MainPage::delayPageOnExitCheckInBlank);
    connect(m_remoteResetPage, &RemoteResetPage::codeDigitComplete, this, &MainPage::sendRemoteResetCode);

    connect(m_homeGlobal, &HomePageGlobal::onEnterHomePageGlobal, this, &MainPage::onEnterHomePageGlobal);
    connect(m_homeGlobal, &HomePageGlobal::selectPart, m_partStatusPage, &PartStatusPage::selectPart);
    connect(m_homeGlobal, &HomePageGlobal::partitionArmStateChangedToDisarmWithIndex, m_trbAlrPage,
            &TrbAlrPage::checkAlarmMemWithIndex);
    connect(m_homeGlobal, &HomePageGlobal::globalDisarmInProgress, m_trbAlrPage,
            &TrbAlrPage::globalDisarmInProgress);
}

void MainPage::setTextsAheadDelay(int ms)
{
    s_textsAheadDelayMs = ms;
}

MainPage::~MainPage()
{
    // Hidden while whole: the pages' hide events still reach the main page
    // (the photo frame puts the background back and asks for the saver).
    hide();
    if (!m_pagesBuilt)
        holdPanelSession(false);
    // The blank idle screen is a top-level dialog with no parent.
    delete m_bannerBlankPage;
}

void MainPage::setup()
{
    ensurePages();
    for (QWidget* widget : findChildren<QWidget*>())
        widget->setFocusPolicy(Qt::NoFocus);

    Settings* settings = Settings::instance();
    connect(m_curPartition, &secpanel::Partition::chimeChanged, settings, &Settings::setChimeEnabled);
    connect(settings, &Settings::chimeChanged, this, &MainPage::toggleChime);
    connect(settings, &Settings::chimeChanged, m_optionsPage, &OptionsPage::updateChimeButton);
    connect(settings, &Settings::displayLocalTempChanged, this, &MainPage::displayLocalTempCtrl);
    connect(settings, &Settings::displayInOutdoorTempChanged, this, &MainPage::displayInOutdoorTempCtrl);
    connect(settings, &Settings::displayAlarmChanged, this, &MainPage::checkTrbIcon);
    connect(settings, &Settings::clockModeChanged, this, &MainPage::clockDisplayModeCtrl);
    connect(m_panel, &secpanel::Panel::systemTest, this, &MainPage::handleSystemTest);
    connect(m_panel, &secpanel::Panel::installerWalkTest, this, &MainPage::handleWalkTest);
    connect(m_panel, &secpanel::Panel::userWalkTest, this, &MainPage::handleWalkTest);

    m_ready = true;
    if (m_retranslateDue)
        retranslate();

    m_homeGlobal->setup();
    m_delayPage->setup();
    m_optionsPage->setupPartStatusPage();

    // The panel may have sent its options before now, when no page
    // followed them: every page starts from their current values.
    clockDisplayModeCtrl(settings->is24HourClock());
    emit displayLocalTempCtrl(settings->displayLocalTemp());
    emit displayInOutdoorTempCtrl(settings->displayInOutdoorTemp());
    checkTrbIcon();

    // Only the partitions the panel has.
    for (int n = 1; n <= Settings::MaxPartitions; ++n) {
        if (secpanel::Partition* part = partition(n))
            connect(part, &secpanel::Partition::alarmMemoryChanged, this, &MainPage::checkTrbIcon);
    }

    // The popup texts of the commands the home page's keys start, drawn
    // once while the keypad is idle: the first tap of each then copies its
    // picture instead of laying out and rendering the text with the frame.
    QTimer::singleShot(s_textsAheadDelayMs, this, [] {
        GeneralCmd::drawStatusTextsAhead({"ArmCmd", "DisarmCmd", "ToggleDoorChimeCmd", "QuickExitCmd"});
    });
}

// ---- Form ----------------------------------------------------------------

void MainPage::initMenu()
{
    m_form.lblDate->setText(QStringLiteral("----"));
    m_form.lblTime->setText(QStringLiteral("--/--"));
    // The side menu's buttons beep; the black covers do not.
    for (QAbstractButton* button : m_form.frmMenu->findChildren<QAbstractButton*>())
        connect(button, &QAbstractButton::clicked, this, &MainPage::btnBeep);
}

void MainPage::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        secpanel::Partition::retranslateStateNames();
    // A language the panel sets before it is ready is taken once it is.
    if (event->type() == QEvent::LanguageChange) {
        if (m_ready)
            retranslate();
        else
            m_retranslateDue = true;
    }
    PageManager::changeEvent(event);
}

void MainPage::retranslate()
{
    qCDebug(lcApp, "Language has changed!");
    m_retranslateDue = false;
    m_panel->setLanguage(PLocales::currentLocaleName().section(QLatin1Char('_'), 0, 0));
    for (int i = 0; i < m_form.pages->count(); ++i) {
        if (auto* page = dynamic_cast<Page*>(m_form.pages->widget(i)))
            page->retranslate();
    }
    m_form.retranslateUi(this);
    // The forms put their placeholders back, the windows of their own as
    // the language change reaches them after this one: once it has reached
    // them all, the clock and the temperatures read on in the new language,
    // not from the next tick or report.
    QMetaObject::invokeMethod(
        this,
        [this] {
            updateTime();
            showTemp(&m_indoorTemp, false);
            showTemp(&m_outdoorTemp, true);
        },
        Qt::QueuedConnection);
}

// ---- Page-manager operations -----------------------------------------------

void MainPage::addPage(QWidget* page)
{
    if (m_form.pages->indexOf(page) < 0) {
        // A page that joins the stack below the one shown is lowered there,
        // and Qt marks the stack's area where it lies for a repaint though
        // it stays hidden: the pages built after the first frame had the
        // whole page area painted again. Left of the stack it marks
        // nothing; the stack places a page where it belongs when it shows.
        if (m_form.pages->count() > 0)
            page->move(-page->width(), 0);
        m_form.pages->addWidget(page);
        if (page != m_form.pages->currentWidget())
            page->setUpdatesEnabled(false);
    }
}

void MainPage::getCode(QObject* receiver, const char* codeSlot, const char* cancelSlot, const QString& show,
                       const QString& title)
{
    ensurePages();
    qCDebug(lcApp, "[fn] -- %s: %d",
            "virtual void MainPage::getCode(QObject*, const char*, const char*, const QString&, const QString&)",
            __LINE__);
    if (receiver && codeSlot) {
        disconnect(m_codePage, SIGNAL(codeEntered(const QString&)), receiver, codeSlot);
        connect(m_codePage, SIGNAL(codeEntered(const QString&)), receiver, codeSlot);
    }
    if (receiver && cancelSlot) {
        disconnect(m_codePage, SIGNAL(cancelled()), receiver, cancelSlot);
        connect(m_codePage, SIGNAL(cancelled()), receiver, cancelSlot);
        // A command keeps its request alive while the panel waits for the
        // code; a page that only hears of the cancel has no such signal.
        if (receiver->metaObject()->indexOfSignal("keepAlive()") >= 0) {
            disconnect(m_codePage, SIGNAL(keepCmdAlive()), receiver, SIGNAL(keepAlive()));
            connect(m_codePage, SIGNAL(keepCmdAlive()), receiver, SIGNAL(keepAlive()));
        }
    }
    // No prompt covers the alarm page while the partition is in alarm (a
    // request the panel answers once the alarm came, one queued behind a
    // request the alarm page's coming cancelled, or one that started over
    // it, its status popup between), nor the answer to a code the alarm
    // page cleared on its way: the request ends as if its prompt had been
    // left.
    const bool overAlarm = (currentPage() == m_delayPage && m_curPartition->status().alarm) || alarmOwnsTheScreen();
    const bool askedAgain = receiver && receiver == m_codeRequester && m_codePage->leftWithCodeOnItsWay();
    if ((overAlarm || (askedAgain && alarmPageStands())) && !isInHistory(m_codePage)) {
        qCDebug(lcApp, "Code prompt under the alarm page: the request ends");
        m_codePage->cancelUnshown();
        return;
    }
    m_codeRequester = receiver;
    m_codePage->prompted();
    m_codePage->showIcon(false);
    m_codePage->setTitle(title, show);
    showPage(m_codePage);
}

void MainPage::setCodeMaskChar(QChar c)
{
    ensurePages();
    // Digits show in clear only while the panel allows it.
    if (c.isNull() && !Settings::instance()->displayCode())
        c = QLatin1Char('*');
    m_codePage->passwordChar(c);
}

AlertPage* MainPage::freeAlert(bool second) const
{
    AlertPage* alert = second ? m_alert2 : m_alert;
    // A question keeps its popup until it is answered: what comes meanwhile
    // shows in the other one, over it.
    if (alert == m_asking)
        alert = alert == m_alert ? m_alert2 : m_alert;
    return alert;
}

int MainPage::showAlert(const QString& text, int buttons, int timeoutMs, bool second)
{
    ensurePages();
    AlertPage* alert = freeAlert(second);
    alert->setText(text);
    alert->setButtons(buttons);
    alert->setTimeout(timeoutMs);
    alert->show();
    coverQuestion(alert);
    if (buttons == 0 || buttons == QMessageBox::Ok)
        return 0;
    AlertPage* const asked = std::exchange(m_asking, alert);
    const int answer = alert->exec();
    m_asking = asked;
    return answer;
}

int MainPage::showAlertNoWait(const QString& text, int buttons, int timeoutMs)
{
    ensurePages();
    AlertPage* alert = freeAlert(false);
    alert->setText(text);
    alert->setButtons(buttons);
    alert->setTimeout(timeoutMs);
    alert->setModal(true);
    alert->show();
    coverQuestion(alert);
    return 0;
}

void MainPage::coverQuestion(AlertPage* alert)
{
    // The question's time counts only while it shows.
    if (m_asking && alert != m_asking)
        m_asking->coverWith(alert);
}

void MainPage::showStatus(const QString& text, int icon, int timeoutMs, bool systemLocked)
{
    ensurePages();
    StatusPage* page = m_statusPage;
    if (systemLocked) {
        page = m_lockedStatusPage;
        page->setObjectName(QLatin1String(kSystemLockedPage));
    }
    page->setText(text);
    page->setIcon(icon);
    page->setTimeout(timeoutMs);
    showPage(page);
}

void MainPage::hideStatus()
{
    ensurePages();
    pageClosed(m_statusPage);
}

void MainPage::notifyInvalidCode()
{
    ensurePages();
    emit invalidCode();
}

void MainPage::showBannerScrollingPage()
{
    ensurePages();
    m_bannerScrolling->onEnter();
    showPage(m_bannerScrolling);
}

bool MainPage::isEnrolled()
{
    return m_panel->m_enrolled;
}

void MainPage::toggleVKMode(bool on)
{
    qCDebug(lcApp, "VK mode is: %s", on ? "TRUE" : "FALSE");
    m_modes->setVkMode(on);
}

void MainPage::stopCodePageTimeout()
{
    ensurePages();
    m_codePage->setTimeout(-1);
}

void MainPage::funcKeyExitCodePage()
{
    ensurePages();
    emit FuncKeyExitCodePage();
}

Page* MainPage::partStatusPage()
{
    ensurePages();
    return m_partStatusPage;
}

Page* MainPage::home() const
{
    return m_home;
}

Photos* MainPage::photos()
{
    ensurePages();
    return m_photos;
}

CodePage* MainPage::codePage()
{
    ensurePages();
    return m_codePage;
}

bool MainPage::back(Page* page)
{
    qCDebug(lcApp, "[fn] -- %s: %d", "virtual bool MainPage::back(Page*)", __LINE__);
    pagesBack(page);
    return true;
}

bool MainPage::alarmPageStands() const
{
    return isInHistory(m_delayPage)
           && (m_curPartition->status().alarm || lowTempWarning() || highTempWarning());
}

void MainPage::goHome(bool)
{
    PageManager::goHome(false);
    printHistory();
    ScreenSaver::setEnabled(isAtHome());
}

void MainPage::btnBeep()
{
    m_panel->keepAlive();
    PageManager::btnBeep();
}

void MainPage::doFAP()
{
    ensurePages();
    showPage(m_emergencyPage);
    m_emergencyPage->onEnter();
    printHistory();
}

void MainPage::setDefaultBackground()
{
    const QString path = Settings::instance()->bgImagePath();
    setBackground(Photo::storedBackground(path), false, path.startsWith(QLatin1Char(':')));
}

void MainPage::setBackground(QPixmap background, bool stretch, bool isDefault)
{
    if (background.isNull())
        m_form.lblBG->setPixmap(background);
    else
        m_form.lblBG->setPixmap(background.scaled(m_form.lblBG->size(),
                                             stretch ? Qt::IgnoreAspectRatio : Qt::KeepAspectRatio,
                                             Qt::FastTransformation));
    m_bgIsDefault = isDefault;
    // Made again now (once the window has drawn), not when a popup shows.
    m_dimmedPageArea = QImage();
    if (m_pagesBuilt)
        dimmedPageArea(m_linkFaultPage);
}

QImage MainPage::dimmedPageArea(const QWidget* popup)
{
    if (m_form.pages->indexOf(const_cast<QWidget*>(popup)) < 0)
        return QImage();
    if (m_dimmedPageArea.isNull()) {
        QImage area = PopupBackdrop::paper(this, m_form.pages->size());
        if (area.isNull())
            return QImage();
        // As the window draws beneath its pages: its own background, the
        // background label's picture as the label draws it (the page
        // stack's holders draw nothing), then the popup's background.
        QPainter painter(&area);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillRect(area.rect(), palette().brush(QPalette::Window));
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        const QLabel* backdrop = m_form.lblBG;
        const QPoint at = m_form.pages->mapTo(this, QPoint(0, 0));
        backdrop->style()->drawItemPixmap(
            &painter, backdrop->contentsRect().translated(backdrop->mapTo(this, QPoint(0, 0)) - at),
            int(QStyle::visualAlignment(backdrop->layoutDirection(), backdrop->alignment())),
            backdrop->pixmap(Qt::ReturnByValue));
        PopupBackdrop::dim(&painter, area.rect(), popup);
        // Every status popup has the same box at the same place.
        if (const auto* status = qobject_cast<const StatusPage*>(popup))
            status->drawBox(&painter);
        painter.end();
        m_dimmedPageArea = area;
    }
    return m_dimmedPageArea;
}

void MainPage::saveBackground()
{
    Settings* settings = Settings::instance();
    const QPixmap shown = m_form.lblBG->pixmap(Qt::ReturnByValue);
    if (!m_bgIsDefault) {
        // Written beside the old picture and renamed over it: a power cut
        // leaves one whole picture under the stored name.
        QSaveFile file(RootPath::map(QLatin1String(SavedBackgroundFile)));
        if (file.open(QIODevice::WriteOnly) && shown.save(&file, "JPG") && file.commit()) {
            settings->setBgImagePath(QLatin1String(SavedBackgroundFile));
            qCDebug(lcApp, "Background image saved");
            return;
        }
        qCWarning(lcApp, "Failed to save background image");
    }
    qCDebug(lcApp, "Using default background");
    settings->setBgImagePath(QLatin1String(DefaultBackgroundFile));
}

void MainPage::showVirtualKeypadPage()
{
    ensurePages();
    // A delay that came up while the panel was switching its keypad on
    // stays on top; the panel's keypad, not shown, is switched off again.
    if (isInHistory(m_delayPage)) {
        qCDebug(lcApp, "Keypad mode granted under the delay page: left again");
        auto* command = new VirtualKeypadDisableCmd(this, this);
        connect(command, &GeneralCmd::complete, command, &QObject::deleteLater);
        command->execute();
        return;
    }
    qCDebug(lcApp, "Going to virtual keypad page...");
    showPage(m_vkPage);
}

bool MainPage::homeBlocked() const
{
    if (m_modes->inBlanking() || m_modes->busFault())
        return true;
    if (m_panel->isGlobalKeypad())
        return false;
    const int delay = m_curPartition->delayInfo().state;
    return delay == 1 || delay == 2 || delay == 4 || m_curPartition->status().alarm;
}

void MainPage::onHomeButton()
{
    const bool blocked = homeBlocked();
    if (currentPage() == m_codePage)
        funcKeyExitCodePage();
    if (blocked)
        return;
    {
        const QScopedValueRollback<bool> homeKey(m_homeKeyGoing, true);
        goHome(false);
    }
    if (Settings::instance()->keypadAssignedPartition != 0)
        return;
    if (m_panel->isGlobalKeypad()) {
        failAllPendingCommands();
        wakeUpFromPowerSave();
    } else {
        unlockPartSelectPage();
    }
}

void MainPage::setCurrentPage(QWidget* page)
{
    // Pages out of sight keep their updates off: switching pages turns the
    // stack's updates off and on, which walks every widget of every page
    // that has them on. The page shown may be another one when showing
    // `page` closed it at once (its updates could not be turned on while
    // the stack had them off).
    QWidget* previous = m_form.pages->currentWidget();
    m_form.pages->setCurrentWidget(page);
    QWidget* shown = m_form.pages->currentWidget();
    if (previous && previous != shown)
        previous->setUpdatesEnabled(false);
    shown->setUpdatesEnabled(true);
    setPageOptions();
    printHistory();
    if (isAtHome()) {
        // Home never stands over an alarm: a page that went home under it
        // brings the alarm page back.
        QMetaObject::invokeMethod(this, &MainPage::showStandingAlarm, Qt::QueuedConnection);
        processIsHome();
        if (previous && previous != shown)
            m_trimTimer->start();
    }
}

bool MainPage::isAtHome() const
{
    QWidget* shown = m_form.pages->currentWidget();
    if (m_history.size() == 1 && shown == m_home)
        return true;
    return m_remoteResetPage && shown == m_remoteResetPage;
}

void MainPage::setHomeTimeout(int ms)
{
    // Nothing returns home from an alarm or a delay. The pages it cleared
    // away, and the panel activity they ended, set their time-outs after it
    // came up.
    if (isInHistory(m_delayPage))
        ms = -1;
    PageManager::setHomeTimeout(ms);
}

void MainPage::keepPanelAlive()
{
    m_panel->keepAlive();
    PageManager::keepAlive();
}

void MainPage::showPartStatus()
{
    ensurePages();
    showPage(m_partStatusPage);
}

void MainPage::closeDelayPage()
{
    if (!isInHistory(m_delayPage))
        return;
    pageClosed(m_delayPage);
    m_delayPage->onExit();
    printHistory();
}

void MainPage::onEnterHomePageGlobal()
{
    enableMenu();
    m_modes->setOnHomePageGlobal(true);
}

void MainPage::setEmergencyOptions(int options)
{
    qCDebug(lcApp, "FAP option set to: 0x%X", unsigned(options));
    m_form.btnFAP->setVisible(options != 0);
}

void MainPage::bannerPost(const secpanel::Banner& banner)
{
    ensurePages();
    m_bannerPage->setBanner(banner);
    m_bannerScrolling->setBanner(banner);
    m_modes->setHasBanner(true);
}

void MainPage::bannerClear()
{
    ensurePages();
    qCDebug(lcApp, "Banner has been cleared!");
    m_bannerPage->clearBanner();
    m_bannerScrolling->clearBanner();
    m_modes->setHasBanner(false);
    if (currentPage() == m_bannerScrolling)
        goHome(false);
}

// ---- Panel-command hooks ---------------------------------------------------

void MainPage::failAllPendingCommands()
{
    GeneralCmd::failAllPending();
}

void MainPage::unlockPartSelectPage()
{
    secpanel::Partition* part = m_panel->currentPartition();
    if (!part)
        return;
    auto* command = new UnlockPartSelectPageCmd(this, part->unlockPartSelectPage(), this);
    connect(command, &GeneralCmd::complete, command, &QObject::deleteLater);
    command->execute();
}

// ---- Navigation, function keys, home page choice ---------------------------

namespace {

// How long the tag and bypass notices show.
const int kNoticeMs = 2000;

} // namespace

void MainPage::initNavigation()
{
    m_navActions = new NavActions(this);
    m_navLauncher = new NavLauncher(this, this);
    connect(m_navLauncher, &NavLauncher::userFuncKey, this, &MainPage::userFuncKey);
    connect(m_navLauncher, &NavLauncher::requestForAccessCodes, this, &MainPage::requestForAccessCodes);
    connect(m_navLauncher, &NavLauncher::partitionFuncKey, this, &MainPage::partitionFuncKey);
    connect(m_navLauncher, &NavLauncher::systemTestKey, this, [this] { notices().setSystemTestByFunctionKey(); });
    connect(m_navLauncher, &NavLauncher::openTroubles, this, [this] {
        ensurePages();
        m_trbAlrPage->openTroubles();
    });
    connect(m_navLauncher, &NavLauncher::openAlarmMemory, this, [this] {
        ensurePages();
        m_trbAlrPage->openAlarmMemory(0);
    });
    connect(m_navLauncher, &NavLauncher::showPhotoPage, this, &MainPage::showPhotoPage);
    connect(m_navLauncher, &NavLauncher::showZoneStatusPage, this, &MainPage::showZoneStatusPage);
    connect(m_navLauncher, &NavLauncher::showPartStatus, this, &MainPage::showPartStatus);
    connect(m_navLauncher, &NavLauncher::navChanged, this, &MainPage::updateNav);
    connect(m_navLauncher, &NavLauncher::backToGlobalPage, this, [this] {
        if (isInHistory(m_homeGlobal))
            backTo(m_homeGlobal);
    });
}

QObject* MainPage::createCancelActivityCmd()
{
    // The end names the partition of the activity it ends (installer
    // programming is partition 1's, whichever partition the keypad stands
    // on).
    secpanel::Partition* partition = m_panel->activityPartition();
    secpanel::Activity* activity =
        partition ? partition->cancelUserActivity() : m_curPartition->cancelUserActivity();
    if (!activity) {
        qCWarning(lcApp, "No partition to cancel an activity on");
        return nullptr;
    }
    return new CancelActivityCmd(this, activity, this);
}

QObject* MainPage::createExitModeCmd(secpanel::Activity* activity, QObject* parent)
{
    return new ExitModeCmd(this, activity, parent);
}

void MainPage::connectCodePage(CodePage* page)
{
    // The function-key exit, and the notices of a refused code or tag, after
    // which the page awaits a new code.
    connect(this, &MainPage::FuncKeyExitCodePage, page, &CodePage::FuncKeyExitCodePage);
    connect(this, &MainPage::proxStatusInvalid, page, &CodePage::resetCodeEntered);
    connect(this, &MainPage::invalidCode, page, &CodePage::resetCodeEntered);
}

void MainPage::setNavigator(Page* page)
{
    // Whatever was connected before, one page alone navigates, so that one
    // press runs one action.
    for (Page* home : QList<Page*>{m_homeA, m_homeB, m_homeGlobal}) {
        if (!home)
            continue;
        disconnect(home, SIGNAL(nav(int)), this, SLOT(doNav(int)));
        disconnect(home, SIGNAL(arm()), this, SLOT(doArm()));
    }
    connect(page, SIGNAL(nav(int)), this, SLOT(doNav(int)));
    connect(page, SIGNAL(arm()), this, SLOT(doArm()));
    m_navPage = page;
}

INavAction* MainPage::navAction(int id) const
{
    return m_navActions->navAction(id);
}

const QVector<NavItem>& MainPage::navItems() const
{
    return m_navActions->items();
}

void MainPage::updateNav()
{
    qCDebug(lcApp, "Mainpage::updateNav()");
    Settings* settings = Settings::instance();
    m_navPage->setNavButtons(m_navActions->update(settings->navButtons(), settings->localNavButtons()));
}

void MainPage::doNav(int buttonIndex)
{
    const int action = m_navActions->actionAt(buttonIndex);
    if (action < 0)
        return;
    qCDebug(lcApp, "Button id %d triggered navigation action %d", buttonIndex, action);
    doNav(PageManager::NavOptions(action));
}

void MainPage::doNav(PageManager::NavOptions action)
{
    ensurePages();
    m_navLauncher->run(action);
}

void MainPage::setZoneIcon(int state)
{
    qCDebug(lcApp, "[fn] - %s", "void MainPage::setZoneIcon(int)");
    m_navActions->setState(NavZoneStatus, state);
    updateNav();
}

void MainPage::refreshZoneIcon()
{
    ensurePages();
    m_zoneStatusPage->checkZones();
    setZoneIcon(m_zoneStatusPage->m_lastState);
}

void MainPage::toggleChime(bool on)
{
    m_navActions->setState(NavChime, on ? 1 : 0);
    updateNav();
}

void MainPage::functionKeysChanged(secpanel::Panel::FunctionKeyMap keys)
{
    // Storing each record's list would write the file once a key, and a
    // power cut between two would leave the list short.
    m_functionKeys = keys;
    if (m_functionKeysDue)
        return;
    m_functionKeysDue = true;
    QMetaObject::invokeMethod(this, &MainPage::storeFunctionKeys, Qt::QueuedConnection);
}

void MainPage::storeFunctionKeys()
{
    m_functionKeysDue = false;
    Settings::instance()->setNavButtons(NavActions::actionsForFunctionKeys(m_functionKeys));
    updateNav();
}

void MainPage::showZoneStatusPage()
{
    ensurePages();
    qCDebug(lcApp, "Going to zone status page...");
    // The code entry the bypass mode took its code from is spent: it leaves
    // the history, so that the mode's end, by BACK or by the panel, comes
    // back to the page under it. Its code was taken: the panel hears
    // nothing.
    Page* spent = currentPage() == m_codePage ? m_codePage : nullptr;
    showPage(m_zoneStatusPage);
    if (spent && isInHistory(m_zoneStatusPage))
        pageClosed(spent);
}

void MainPage::showPhotoPage()
{
    ensurePages();
    qCDebug(lcApp, "Going to photopage...");
    showPage(m_photoPage);
}

void MainPage::showPhotoSelectPage(int mode)
{
    ensurePages();
    m_photoSelectPage->setMode(mode);
    m_photoSelectPage->showPage();
}

void MainPage::setAltHomePage(bool alt)
{
    Settings* settings = Settings::instance();
    if (alt == settings->altHomePage())
        return;
    settings->setAltHomePage(alt);
    settings->sync();
    // Shown when the user next goes home.
    chooseHome(m_panel->isGlobalKeypad(), alt);
}

void MainPage::onGlobalKeypadChanged(bool global)
{
    Settings::instance()->sync();
    chooseHome(global, Settings::instance()->altHomePage());
    setCurrentPage(m_home);
}

void MainPage::chooseHome(bool global, bool alt)
{
    ensurePages();
    m_home = global ? static_cast<Page*>(m_homeKeypad) : alt ? static_cast<Page*>(m_homeB) : m_homeA;
    setNavigator(global ? m_homeGlobal : m_home);
    updateNav();
    addPage(m_home);
    if (!m_history.isEmpty())
        m_history.first() = m_home;
}

void MainPage::processUnlockGlobalKeypadNotification(bool unlock)
{
    ensurePages();
    qCDebug(lcApp, "void MainPage::processUnlockGlobalKeypadNotification(bool enabled=%d),-----", unlock);
    if (!unlock) {
        m_modes->setOnHomePageGlobal(false);
        goHome(false);
        return;
    }
    if (m_modes->vkMode())
        return;
    goHome(false);
    m_homeGlobal->resetButtons();
    showPage(m_homeGlobal);
}

void MainPage::doArm()
{
    // A second press within the debounce restarts it: one toggle.
    m_armTimer->start();
}

void MainPage::doArmDelay()
{
    if (m_curPartition->isArmed()) {
        qCDebug(lcApp, "%s: disarm", "void MainPage::doArmDelay()");
        m_navLauncher->armControl()->disarm();
    } else {
        qCDebug(lcApp, "%s: arm", "void MainPage::doArmDelay()");
        m_navLauncher->armControl()->arm(2, 0);
    }
}

void MainPage::proxSwiped(int status)
{
    ensurePages();
    switch (status) {
    case secpanel::ProxStatusAccepted:
        qCDebug(lcApp, "void MainPage::proxSwiped(secpanel::ProxStatusAccepted) received");
        break;
    case secpanel::ProxStatusInvalid:
        showAlert(tr("Invalid Tag"), 0, kNoticeMs, false);
        qCDebug(lcApp, "void MainPage::proxSwiped(secpanel::ProxStatusInvalid) received");
        emit proxStatusInvalid();
        break;
    case secpanel::ProxStatusOKAccessCodeReq:
        m_codePage->setTitle(tr("Enter Your Access Code"), QString());
        qCDebug(lcApp, "void MainPage::proxSwiped(secpanel::ProxStatusOKAccessCodeReq) received");
        break;
    case secpanel::ProxStatusSwipeReq:
        m_codePage->setTitle(tr("Present Your Tag"), QString());
        qCDebug(lcApp, "void MainPage::proxSwiped(secpanel::ProxStatusSwipeReq) received");
        break;
    case secpanel::ProxStatusSuccess:
        qCDebug(lcApp, "void MainPage::proxSwiped(secpanel::ProxStatusSuccess) received");
        break;
    case secpanel::ProxStatusAcceptedInitArmDisarm:
        qCDebug(lcApp, "void MainPage::proxSwiped(secpanel::ProxStatusAcceptedInitArmDisarm) received, "
                       "doArm will be issued");
        m_armTimer->start();
        break;
    case secpanel::ProxStatusAcceptedInitBlankWakeUp:
        qCDebug(lcApp, "void MainPage::proxSwiped(secpanel::ProxStatusAcceptedInitBlankWakeUp) received, "
                       "blank-wakeUp will be issued");
        wakeUpInCleanMode();
        break;
    default:
        // The global lock page unlocks itself on its status.
        break;
    }
}

void MainPage::warningBypassInInstantArming()
{
    // The new partition's status arrives in a burst; its bypasses are no news.
    if (m_curPartJustChanged)
        return;
    if (m_curPartition->isArmed() && m_curPartition->status().bypasses && m_curPartition->delayInfo().state != 1)
        showAlert(tr("WARNING: Bypass Active"), 0, kNoticeMs, false);
}

void MainPage::curPartChanged()
{
    m_curPartJustChanged = true;
    m_curPartTimer->start();
}

void MainPage::timerCurPartChangedExpired()
{
    m_curPartJustChanged = false;
}

void MainPage::setHomeArmingDelays(int armMs, int curPartChangedMs)
{
    m_armTimer->setInterval(armMs);
    m_curPartTimer->setInterval(curPartChangedMs);
}

// ---- Side menu, blanking, power saving, lockout -----------------------------

void MainPage::enableMenu()
{
    m_sideMenu->enableMenu();
}

bool MainPage::startScreenSaver(bool show)
{
    ensurePages();
    return m_blanking->startScreenSaver(show);
}

void MainPage::screenSaverRequest(bool allow, QObject* requester)
{
    m_blanking->screenSaverRequest(allow, requester);
}

void MainPage::showOptionsPage()
{
    ensurePages();
    m_sideMenu->showOptionsPage();
}

void MainPage::showOutputsPage()
{
    ensurePages();
    showPage(m_outputsPage);
}

void MainPage::onBtnPartitionsClicked()
{
    m_sideMenu->onBtnPartitionsClicked();
}

void MainPage::trouble()
{
    ensurePages();
    m_sideMenu->trouble();
}

void MainPage::checkTrbIcon()
{
    if (m_sideMenu)
        m_sideMenu->checkTrbIcon();
}

void MainPage::setPageOptions()
{
    // Pages shown while the window is being built wait for the first pass.
    if (m_sideMenu)
        m_sideMenu->setPageOptions();
}

void MainPage::toggleStack()
{
    m_sideMenu->toggleStack();
}

void MainPage::blank(bool on)
{
    m_blanking->blank(on);
}

void MainPage::onKeypadPreBlankingChanged(bool on)
{
    qCDebug(lcApp, "--- PreUnBlank=%d", int(on));
    m_modes->setPreUnblank(on);
}

void MainPage::wakeUp()
{
    m_blanking->wakeUp();
}

void MainPage::wakeUpInCleanMode()
{
    qCDebug(lcApp, "XYZblank: Cleaning command queue before issuing WakeUp command!");
    failAllPendingCommands();
    m_blanking->wakeUp();
}

void MainPage::wakeResult(bool ok)
{
    m_blanking->wakeResult(ok);
}

void MainPage::wakeUpFromPowerSave()
{
    m_blanking->wakeUpFromPowerSave();
}

void MainPage::handlePowerSaveStatusChanged(bool on)
{
    m_blanking->handlePowerSaveStatusChanged(on);
}

void MainPage::onCodeDoneAlertBlankingMode()
{
    m_blanking->setCodeDoneAlert();
}

void MainPage::InAlarmCheckInBlank(bool inAlarm)
{
    m_blanking->setInAlarmCheckInBlank(inAlarm);
}

void MainPage::delayPageOnExitCheckInBlank()
{
    m_blanking->delayPageOnExitCheckInBlank();
}

void MainPage::setSystemLockedout(bool locked)
{
    ensurePages();
    m_blanking->setSystemLockedout(locked);
}

void MainPage::currentActivity(secpanel::Activity* activity)
{
    m_blanking->currentActivity(activity);
}

void MainPage::showLumenStatus(int status)
{
    m_blanking->showLumenStatus(status);
    if (status == 0)
        showStandingAlarm();
}

bool MainPage::alarmOwnsTheScreen() const
{
    return m_panel->m_linkUp && !m_panel->isGlobalKeypad() && m_curPartition->status().alarm;
}

void MainPage::showStandingAlarm()
{
    // The screen follows the panel's state: while a session stands and the
    // partition the keypad stands on is in alarm, the alarm page is up (a
    // global keypad has its own page; the user's own emergency page stays
    // over it).
    if (!m_delayPage || !alarmOwnsTheScreen())
        return;
    if (isInHistory(m_delayPage) || (m_emergencyPage && currentPage() == m_emergencyPage))
        return;
    qCDebug(lcApp, "The partition is in alarm: the alarm page again");
    m_delayPage->checkState();
}

void MainPage::lumenRestored()
{
    ensurePages();
    m_blanking->lumenRestored();
}

// ---- Clock, temperatures, language, panel notices ---------------------------

void MainPage::setPanelTime(QDateTime time)
{
    PanelClock::setSystemTime(time);
}

void MainPage::updateTime()
{
    const QDateTime now = SystemClock::now();
    m_form.lblTime->setText(PanelClock::timeText(now.time(), is24HourClock()));
    m_form.lblDate->setText(PanelClock::dateText(now.date(), PanelLanguage::code(m_langId)));
}

void MainPage::clockDisplayModeCtrl(bool twentyFourHour)
{
    m_modes->set24HourClock(twentyFourHour);
    updateTime();
}

void MainPage::updateTemperature(qint16 value, int flags)
{
    ensurePages();
    const bool outdoor = Temperature::isOutdoor(flags);
    Temperature& record = outdoor ? m_outdoorTemp : m_indoorTemp;
    record = Temperature::fromReport(value, flags);
    showTemp(&record, outdoor);
}

void MainPage::showTemp(Temperature* temperature, bool outdoor)
{
    if (temperature->valid)
        emit showTemperature(temperature->text(), outdoor);
}

void MainPage::onSystemWarningNotification(int warning)
{
    if (warning == 0x130000 || warning == 0x130001)
        m_modes->setLowTempWarning(warning == 0x130000);
    else if (warning == 0x130002 || warning == 0x130003)
        m_modes->setHighTempWarning(warning == 0x130002);
    emit systemWarningNotification();
}

void MainPage::setDarkText(bool on)
{
    qCDebug(lcApp, "MainPage::setDarkText(bool dark), Dark-Text-Change Started");
    showAlert(tr("Setting Font Color"), 0, 60000, true);
    // The restyle takes a while: the popup is drawn first.
    QCoreApplication::processEvents();
    setStyleSheet(on ? QLatin1String(DarkTextStyleSheet) : QString());
    qCDebug(lcApp, "MainPage::setDarkText(bool dark), Dark-Text-Change Applied");
    m_alert2->hide();
}

void MainPage::finishLanguagePage()
{
    hideStatus();
}

void MainPage::handleLanguageChange(int languageId)
{
    ensurePages();
    goHome(false);
    m_langTimer->start();
    showStatus(tr("Changing language"), 0, 0, false);
    // An unknown id keeps the language (and the date format) the keypad has.
    if (!PanelLanguage::isValid(languageId)) {
        qCWarning(lcApp, "Invalid language ID: %d", languageId);
    } else {
        m_langId = languageId;
        const QString code = PanelLanguage::code(languageId);
        qCDebug(lcApp, "Language has changed to: %s", qPrintable(code));
        Settings::instance()->setLanguage(code);
    }
    emit updateLangId(m_langId);
}

void MainPage::processEnrolledNotification(bool enrolled)
{
    if (enrolled) {
        qCDebug(lcApp, "-----------called goHome after successful -----------enrollment-------- and before "
                       "updating pageoptions");
        goHome(false);
    }
    setPageOptions();
}

void MainPage::cancelAlarm()
{
    showAlert(QStringLiteral("ALARM CANCELLED !"), 0, 2000, false);
    m_alert->show();
}

void MainPage::showPartFailedToArm()
{
    qCDebug(lcApp, "---------- System Has Failed To Arm");
    showAlert(tr("Failed To Arm"), 0, 2000, false);
}

void MainPage::handleSystemTest(bool on)
{
    if (on)
        startSystemTest();
    else
        stopSystemTest();
}

void MainPage::handleWalkTest(bool on)
{
    if (!on)
        stopWalkTest();
    else if (!m_modes->testRunning())
        startWalkTest();
}

// The panel notices' own logic is in PanelNotices.
void MainPage::processIsHome()
{
    // Nothing waits for home before the pages are built.
    if (m_notices)
        m_notices->processIsHome();
}
PanelNotices& MainPage::notices()
{
    ensurePages();
    return *m_notices;
}
void MainPage::startSystemTest() { notices().startSystemTest(); }
void MainPage::stopSystemTest() { notices().stopSystemTest(); }
void MainPage::startWalkTest() { notices().startWalkTest(); }
void MainPage::stopWalkTest() { notices().stopWalkTest(); }
void MainPage::handleUserActivityLeadOut() { notices().handleUserActivityLeadOut(); }
void MainPage::showFirmwareStatus(int status) { notices().showFirmwareStatus(status); }
void MainPage::showCommandError(int error) { notices().showCommandError(error); }
void MainPage::processRemoteResetNotification(int data, QString resetCode)
{
    notices().processRemoteResetNotification(data, resetCode);
}
void MainPage::sendRemoteResetCode(QString& code) { notices().sendRemoteResetCode(code); }
