#pragma once

#include "app/framework/PageManager.h"
#include "app/MainForm.h"
#include "app/Temperature.h"
#include "screens/programming/OptionsPage.h"
#include "secpanel/Panel.h"

#include <QDateTime>
#include <QPointer>

#include <memory>

class BannerBlankPage;
class BlankingControl;
class BannerPage;
class BannerPhotoPage;
class BannerScrolling;
class CodePage;
class DelayPage;
class EmergencyPage;
class EnrollPage;
class HomePageA;
class HomePageB;
class HomePageGlobal;
class HomePageKeypad;
class INavAction;
class AlertPage;
class OutputsPage;
class NavActions;
class NavLauncher;
class PanelNotices;
class PartStatusPage;
class PhotoPage;
class PhotoSelectPage;
class Photos;
class QTimer;
class RemoteResetPage;
class SideMenu;
class StatusPage;
class TrbAlrPage;
class VirtualKeypadPage;
class ZoneStatusPage;

namespace devices {
class Buttons;
}

namespace secpanel {
class Activity;
class Banner;
} // namespace secpanel

// The keypad's main window and its one page manager: an 800 x 480 form with
// the page stack on the left and the side menu on the right. It builds every
// shared page (those the first frame does not show right after the first
// paint, see ensurePages()), routes the panel model's signals to itself and
// to the pages, and implements what pages and commands ask of the main
// window: popups, status pages, code prompts, going back and home and the
// background picture. The page modes live in the page manager's PageModes, the form's
// widgets in MainForm; the side menu, the blanking and the panel notices are
// helpers of their own. setup() adds what needs a live model once the panel
// reports ready.
class MainPage : public PageManager
{
    Q_OBJECT

public:
    // Where a saved background picture goes.
    static constexpr const char* SavedBackgroundFile = "/usr/lib/panel/bg.jpg";
    static constexpr const char* DefaultBackgroundFile = ":/images/background.png";
    // Set on the main window while Settings darkText is on.
    static const char* const DarkTextStyleSheet;

    explicit MainPage(secpanel::Panel* panel, QWidget* parent = nullptr);

    // How long after the panel reports ready the popup texts of the home
    // page's commands are drawn ahead (TextsAheadDelayMs), from now on.
    static void setTextsAheadDelay(int ms);
    ~MainPage() override;

    // PageManager
    void addPage(QWidget* page) override;
    // Wires the code page to receiver for this one request and shows it. The
    // code page drops the connections when it is left. show may hold a code:
    // it is never logged.
    void getCode(QObject* receiver, const char* codeSlot, const char* cancelSlot, const QString& show,
                 const QString& title) override;
    // A null character shows the digits, only while the panel's option to
    // show codes is on; otherwise the pad keeps masking.
    void setCodeMaskChar(QChar c) override;
    int showAlert(const QString& text, int buttons, int timeoutMs, bool second) override;
    int showAlertNoWait(const QString& text, int buttons, int timeoutMs) override;
    void showStatus(const QString& text, int icon, int timeoutMs, bool systemLocked) override;
    void hideStatus() override;
    void enableMenu() override;
    void notifyInvalidCode() override;
    bool startScreenSaver(bool show) override;
    void screenSaverRequest(bool allow, QObject* requester) override;
    void showBannerScrollingPage() override;
    void setAltHomePage(bool alt) override;
    bool isEnrolled() override;
    // The delay page stands with the alarm look: the partition in alarm, or
    // a temperature warning.
    bool alarmPageStands() const override;
    void stopCodePageTimeout() override;
    void startSystemTest() override;
    void stopSystemTest() override;
    void funcKeyExitCodePage() override;
    void startWalkTest() override;
    void stopWalkTest() override;
    Page* partStatusPage() override;
    void setCurrentPage(QWidget* page) override;
    QObject* createCancelActivityCmd() override;
    QObject* createExitModeCmd(secpanel::Activity* activity, QObject* parent) override;

    // Builds the pages the first frame does not show, unless they are
    // built: they come on their own right after the first paint (or when
    // the event loop first turns while the window is hidden), or when
    // something needs one of them.
    void ensurePages();

    // The history holds the home page alone and it shows; or the remote
    // reset page shows.
    bool isAtHome() const;
    // Panel keep-alive and a restart of a running return-home timer (pages
    // call it on their own key presses).
    void keepPanelAlive() override;
    // As the page manager's, but while the delay page is up the timer stays
    // stopped whoever sets it.
    void setHomeTimeout(int ms) override;

    Page* home() const;
    // Build the pages not yet built first.
    Photos* photos();
    CodePage* codePage();
    bool isReady() const { return m_ready; }
    bool backgroundIsDefault() const { return m_bgIsDefault; }

    // The navigation action of an id, for pages that list them; null when
    // there is none.
    INavAction* navAction(int id) const override;
    // The home buttons as last built by updateNav().
    const QVector<NavItem>& navItems() const;
    // The home page whose buttons run navigation actions and arm: the
    // global home page on a global keypad, else the home page.
    Page* navigationPage() const { return m_navPage; }
    void showPhotoPage();
    // mode 0: slide-show photos, 1: the background.
    void showPhotoSelectPage(int mode) override;
    // The arm button's debounce and the settle time after a partition switch.
    void setHomeArmingDelays(int armMs, int curPartChangedMs);

public slots:
    bool back(Page* page = nullptr) override;
    void goHome(bool force = false) override;
    void btnBeep() override;
    void doNav(int buttonIndex) override;
    void doNav(PageManager::NavOptions action) override;
    void doFAP() override;
    void setDefaultBackground() override;
    void setBackground(QPixmap background, bool stretch, bool isDefault) override;
    QImage dimmedPageArea(const QWidget* popup) override;
    void saveBackground() override;
    void showVirtualKeypadPage() override;
    void onHomeButton() override;

    // Side menu and trouble indicator.
    void setEmergencyOptions(int options);
    void showOptionsPage();
    void showOutputsPage();
    void onBtnPartitionsClicked();
    void trouble();
    void checkTrbIcon();
    void setPageOptions();
    void toggleStack();
    void setZoneIcon(int state);
    void refreshZoneIcon();
    void toggleChime(bool on);
    void updateNav() override;
    // A broadcast of the panel's function keys reports them one record at
    // a time; the whole list is stored once the broadcast is in.
    void functionKeysChanged(secpanel::Panel::FunctionKeyMap keys);

    // Page modes and pages.
    void toggleVKMode(bool on);
    void closeDelayPage();
    void onEnterHomePageGlobal();
    void showPartStatus();

    // Blanking, power saving and lockout.
    void blank(bool on);
    void onKeypadPreBlankingChanged(bool on);
    void wakeUpInCleanMode();
    void wakeUpFromPowerSave();
    void handlePowerSaveStatusChanged(bool on);
    void onCodeDoneAlertBlankingMode();
    void InAlarmCheckInBlank(bool inAlarm);
    void delayPageOnExitCheckInBlank();
    void setSystemLockedout(bool locked);
    void currentActivity(secpanel::Activity* activity);
    // Brings the alarm page up while the partition the keypad stands on is
    // in alarm and it is not up.
    void showStandingAlarm();
    // A session stands and the partition the keypad stands on is in alarm:
    // the alarm page is the screen (a global keypad has its own page).
    bool alarmOwnsTheScreen() const;
    void showLumenStatus(int status);
    void lumenRestored();
    void wakeUp();
    void wakeResult(bool ok);

    // Home page choice, global keypad, arming from home, tags.
    void doArm();
    void doArmDelay();
    void proxSwiped(int status);
    void warningBypassInInstantArming();
    void onGlobalKeypadChanged(bool global);
    void processUnlockGlobalKeypadNotification(bool unlock);
    void curPartChanged();
    void timerCurPartChangedExpired();

    // Clock, temperatures and language.
    void setPanelTime(QDateTime time);
    void updateTime();
    void clockDisplayModeCtrl(bool twentyFourHour);
    void updateTemperature(qint16 value, int flags);
    void onSystemWarningNotification(int warning);
    void setDarkText(bool on);
    void finishLanguagePage();
    void handleLanguageChange(int languageId);

    // Panel notices and tests.
    void processEnrolledNotification(bool enrolled);
    void bannerPost(const secpanel::Banner& banner);
    void bannerClear();
    void handleUserActivityLeadOut();
    void cancelAlarm();
    void showPartFailedToArm();
    void showFirmwareStatus(int status);
    void showCommandError(int error);
    void processRemoteResetNotification(int data, QString resetCode);
    void sendRemoteResetCode(QString& code);
    void handleSystemTest(bool on);
    void handleWalkTest(bool on);

    void showZoneStatusPage();

signals:
    void showTemperature(QString text, bool outdoor);
    void displayLocalTempCtrl(bool show);
    void displayInOutdoorTempCtrl(int which);
    void pageModeHasChanged();
    void userFuncKey(OptionsPage::FUNCTIONS_SRC source);
    void requestForAccessCodes();
    void partitionFuncKey(OptionsPage::FUNCTIONS_SRC source, int index);
    void proxStatusInvalid();
    void FuncKeyExitCodePage();
    void invalidCode();
    void systemWarningNotification();
    void authorizeUpdateChanged(bool waiting);
    void updateLangId(int languageId);

protected slots:
    void setup();

protected:
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

    // The commands of the Home key, run through the panel-command framework.
    // Fails every pending panel command.
    virtual void failAllPendingCommands();
    // Unlocks the partition select page of the current partition.
    virtual void unlockPartSelectPage();
    // The keypad reached home.
    virtual void processIsHome();

private:
    void storeFunctionKeys();
    // The message popup a new message shows in: the one asked for, unless
    // a question waits in it for its answer.
    AlertPage* freeAlert(bool second) const;
    // alert, just shown, stands over the question waiting for its answer.
    void coverQuestion(AlertPage* alert);
    // The pages and the form in the language in force; the panel told.
    void retranslate();
    // The constructor's steps: what the first frame shows (the home page in
    // use, the navigating page, the background), the command popup and the
    // side menu, then the panel's signals.
    void buildFirstFrame();
    void buildHelpers();
    void wirePanel();
    // The other pages and their signals (ensurePages()).
    void buildPages();
    void wirePages();
    // The panel's first session attempt waits while held (a panel model
    // that opens no session of its own has nothing to hold).
    void holdPanelSession(bool hold);
    // The panel notices, the pages built first.
    PanelNotices& notices();

    void initMenu();
    bool homeBlocked() const;
    void initNavigation();
    // The main page's signals a code entry page follows.
    void connectCodePage(CodePage* page);
    // Connects nav(int) and arm() of page alone.
    void setNavigator(Page* page);
    // Makes the matching page home, navigating and the bottom of the history.
    void chooseHome(bool global, bool alt);
    // Emits the temperature's text, unless no report arrived yet.
    void showTemp(Temperature* temperature, bool outdoor = false);

    MainForm m_form;

    // Pages.
    HomePageA* m_homeA = nullptr;
    HomePageB* m_homeB = nullptr;
    HomePageGlobal* m_homeGlobal = nullptr;
    HomePageKeypad* m_homeKeypad = nullptr;
    Page* m_home = nullptr;
    EmergencyPage* m_emergencyPage = nullptr;
    EnrollPage* m_enrollPage = nullptr;
    StatusPage* m_statusPage = nullptr;
    StatusPage* m_lockedStatusPage = nullptr;
    StatusPage* m_linkFaultPage = nullptr;
    AlertPage* m_alert = nullptr;
    AlertPage* m_alert2 = nullptr;
    // The popup of the question waiting for its answer, if any.
    AlertPage* m_asking = nullptr;
    VirtualKeypadPage* m_vkPage = nullptr;
    CodePage* m_codePage = nullptr;
    OptionsPage* m_optionsPage = nullptr;
    PartStatusPage* m_partStatusPage = nullptr;
    BannerPage* m_bannerPage = nullptr;
    BannerBlankPage* m_bannerBlankPage = nullptr;
    BannerPhotoPage* m_bannerPhotoPage = nullptr;
    BannerScrolling* m_bannerScrolling = nullptr;
    DelayPage* m_delayPage = nullptr;
    // Whom the code page's last prompt answers.
    QPointer<QObject> m_codeRequester;
    OutputsPage* m_outputsPage = nullptr;
    ZoneStatusPage* m_zoneStatusPage = nullptr;
    TrbAlrPage* m_trbAlrPage = nullptr;
    RemoteResetPage* m_remoteResetPage = nullptr;
    Photos* m_photos = nullptr;
    PhotoSelectPage* m_photoSelectPage = nullptr;
    PhotoPage* m_photoPage = nullptr;
    devices::Buttons* m_buttons = nullptr;

    QTimer* m_langTimer = nullptr;
    QTimer* m_armTimer = nullptr;
    QTimer* m_curPartTimer = nullptr;
    QTimer* m_trimTimer = nullptr;

    secpanel::Panel::FunctionKeyMap m_functionKeys;
    bool m_functionKeysDue = false;
    bool m_ready = false;
    bool m_retranslateDue = false;
    bool m_pagesBuilt = false;
    bool m_curPartJustChanged = false;
    bool m_bgIsDefault = false;
    // The page area beneath a popup, dimmed (dimmedPageArea()): made once
    // the window has drawn, again after the backdrop changes.
    QImage m_dimmedPageArea;
    int m_langId = 1;

    NavActions* m_navActions = nullptr;
    NavLauncher* m_navLauncher = nullptr;
    Page* m_navPage = nullptr;

    SideMenu* m_sideMenu = nullptr;
    BlankingControl* m_blanking = nullptr;
    std::unique_ptr<PanelNotices> m_notices;
    Temperature m_outdoorTemp;
    Temperature m_indoorTemp;
};
