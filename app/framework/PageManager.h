#pragma once

#include "app/framework/PageModes.h"
#include "devices/Buzzer.h"

#include <QImage>
#include <QList>
#include <QPixmap>
#include <QString>
#include <QWidget>

class BuzzerWorker;
class INavAction;
class LEDWorker;
class Page;
class QTimer;

namespace secpanel {
class Activity;
class CurPartition;
class Panel;
class Partition;
} // namespace secpanel

// The main window's page logic: the page history and the rules by which
// pages are shown, left with Back and dropped on the way home, the
// return-home timer, the waits that leave or cancel a panel activity, and
// the routing of the panel's LED and tone requests. It owns the page modes
// (PageModes), which pages read and set through it. Everything else that
// pages and commands ask of the main window is declared here and
// implemented by the main page. Reached by pages through their manager
// pointer and by other code through PageManager::instance.
//
// The history's bottom entry is the home page, its top the page on screen;
// a page can stand in it more than once. The history owns no page: showing,
// going back and going home never create or delete one.
class PageManager : public QWidget
{
    Q_OBJECT

public:
    // Navigation actions of the home buttons, function keys and menus.
    enum NavOptions {
        NavInstantStayArm = 0,
        NavStayArm = 1,
        NavAwayArm = 2,
        NavNoEntryArm = 3,
        NavChime = 4,
        NavQuickArm = 5,
        NavNightArm = 6,
        NavAwayArmNoEntryDelay = 7,
        NavGlobalStay = 8,
        NavGlobalArm = 9,
        NavGlobalDisarm = 10,
        NavQuickExit = 11,
        NavInteriorArm = 12,
        NavCommandOutput1 = 13,
        NavCommandOutput2 = 14,
        NavCommandOutput3 = 15,
        NavCommandOutput4 = 16,
        NavBypassGroupRecall = 17,
        NavQuickBypass = 18,
        NavLocalPgmActivate = 19,
        NavBypassMode = 20,
        NavBypassRecall = 21,
        NavUserProgramming = 22,
        NavUserFunctions = 23,
        NavDateTimeProgram = 24,
        NavTroubleDisplay = 25,
        NavAlarmMemory = 26,
        NavPictures = 27,
        NavVirtualKeypad = 28,
        NavZoneStatus = 29,
        NavPartitionStatus = 30,
        NavSystemTest = 31,
        NavSelectPartition1 = 32,
        NavSelectPartition2 = 33,
        NavSelectPartition3 = 34,
        NavSelectPartition4 = 35,
        NavSelectPartition5 = 36,
        NavSelectPartition6 = 37,
        NavSelectPartition7 = 38,
        NavSelectPartition8 = 39,
    };
    Q_ENUM(NavOptions)

    PageManager(secpanel::Panel* panel, QWidget* parent = nullptr);
    ~PageManager() override;

    // The one page manager while it exists.
    static PageManager* instance;

    secpanel::Panel* panel() const { return m_panel; }
    // Stands for the current partition, whichever it is.
    secpanel::CurPartition* curPartition() const { return m_curPartition; }

    // Implemented by the main page.
    virtual void addPage(QWidget* page) = 0;
    virtual void getCode(QObject* receiver, const char* codeSlot, const char* cancelSlot,
                         const QString& show, const QString& title) = 0;
    virtual void setCodeMaskChar(QChar c) = 0;
    // buttons: QMessageBox::Ok, Yes and No flags; modal (returning the pressed
    // button, 0 when the popup timed out) unless buttons is 0 or Ok alone.
    virtual int showAlert(const QString& text, int buttons, int timeoutMs, bool second) = 0;
    virtual int showAlertNoWait(const QString& text, int buttons, int timeoutMs) = 0;
    virtual void showStatus(const QString& text, int icon, int timeoutMs, bool systemLocked) = 0;
    virtual void hideStatus() = 0;
    virtual void enableMenu() = 0;
    virtual void notifyInvalidCode() = 0;
    virtual bool startScreenSaver(bool show) = 0;
    virtual void screenSaverRequest(bool allow, QObject* requester) = 0;

    // Restarts the return-home timer with ms; below 1, or during a firmware
    // update, stops it.
    virtual void setHomeTimeout(int ms);
    // For tests: every return-home time-out set from now on runs at most ms
    // (0: as set).
    void setHomeTimeoutLimit(int ms) { m_homeTimeoutLimit = ms; }

    virtual void showBannerScrollingPage() = 0;
    virtual void setAltHomePage(bool alt) = 0;
    virtual bool isEnrolled() = 0;
    virtual void stopCodePageTimeout() = 0;
    virtual void startSystemTest() = 0;
    virtual void stopSystemTest() = 0;
    virtual void funcKeyExitCodePage() = 0;
    virtual void startWalkTest() = 0;
    virtual void stopWalkTest() = 0;
    virtual Page* partStatusPage() = 0;

    // The page modes and the keypad state pages ask about.
    PageModes* modes() const { return m_modes; }
    bool hasBanner() const { return m_modes->hasBanner(); }
    bool inBlanking() const { return m_modes->inBlanking(); }
    bool isBlanked() const { return m_modes->inBlanking(); }
    bool installerMode() const { return m_modes->installerMode(); }
    void setInstallerMode(bool on) { m_modes->setInstallerMode(on); }
    bool userMode() const { return m_modes->userMode(); }
    void setUserMode(bool on) { m_modes->setUserMode(on); }
    bool emergencyMode() const { return m_modes->emergencyMode(); }
    void setEmergencyMode(bool on) { m_modes->setEmergencyMode(on); }
    bool vkMode() const { return m_modes->vkMode(); }
    bool codePageMode() const { return m_modes->codePageMode(); }
    void setCodePageMode(bool on) { m_modes->setCodePageMode(on); }
    bool delayPageMode() const { return m_modes->delayPageMode(); }
    void setDelayPageMode(bool on) { m_modes->setDelayPageMode(on); }
    int trbAlrState() const { return m_modes->trbAlrState(); }
    bool is24HourClock() const { return m_modes->is24HourClock(); }
    bool lowTempWarning() const { return m_modes->lowTempWarning(); }
    bool highTempWarning() const { return m_modes->highTempWarning(); }
    bool onHomePageGlobal() const { return m_modes->onHomePageGlobal(); }
    bool preUnblank() const { return m_modes->preUnblank(); }

    // Makes a page current in the page stack (the top of the history).
    virtual void setCurrentPage(QWidget* page) = 0;
    // The area of the page stack as it shows beneath popup, a page of the
    // stack whose styled background is translucent: what the window draws
    // beneath its pages with the popup's background drawn over it (and a
    // status popup's box, StatusPage::drawBox()), in the window's pixel
    // format. A null image where the manager has none; popup then draws its
    // background over what lies beneath it.
    virtual QImage dimmedPageArea(const QWidget* popup);
    // Logs the history, bottom to top.
    virtual void printHistory();

    // Shows page on top of the history and calls its onEnter(); with
    // clearToHome the history is first cut back to the home page. Nothing
    // when page is already on top. In locked mode the page goes under the
    // locked overlay instead.
    void showPage(Page* page, bool clearToHome = false);
    // Back from page (or from the top): the top page, or in emergency and
    // locked mode the page under the overlay.
    void pagesBack(Page* page);
    void pagesBackNormal();
    void pagesBackWithIdx(int index);
    // A page closed itself: the top page goes back; a page lower in the
    // history is removed wherever it stands.
    void pageClosed(Page* page);
    // Goes back until page is on top. Stops when a step removes nothing
    // (a page refuses, or the overlay of locked or emergency mode stays) or
    // page has left the history.
    void backTo(Page* page);
    bool isInHistory(Page* page) const;
    // The page just under page in the history; null when page is the lowest
    // or not in it.
    Page* pageUnder(Page* page) const;
    // The alarm page stands.
    virtual bool alarmPageStands() const { return false; }
    // The page on screen (top of the history), null when the history is empty.
    Page* currentPage() const;
    QString currentPageName() const;

    // Partition n of the panel (1 <= n <= its partition count), else null.
    secpanel::Partition* partition(int n) const;

    Page* userSettingsPage() const { return m_userSettingsPage; }
    void setUserSettingsPage(Page* page) { m_userSettingsPage = page; }

    // Two-line text of an alarm type; empty for a type without one.
    static QString alarmText(int alarmType);

    // The commands run by exitPageActivity() and Page::exitActivity(): each
    // has a slot execute() and a signal complete(bool), and deletes itself
    // after completing. Null when no such command can be built; the main
    // page builds them, since the command classes stand above this layer.
    virtual QObject* createCancelActivityCmd();
    virtual QObject* createExitModeCmd(secpanel::Activity* activity, QObject* parent);

    // What the settings pages ask of the main page; the defaults do nothing.
    // The navigation action of an id, for pages that list them; null when
    // there is none.
    virtual INavAction* navAction(int id) const;
    // Panel keep-alive and a restart of a running return-home timer (pages
    // call it on their own slider moves).
    virtual void keepPanelAlive();
    // mode 0: slide-show photos, 1: the background.
    virtual void showPhotoSelectPage(int mode);

public slots:
    // Implemented by the main page: logs, then pagesBack(page); true.
    virtual bool back(Page* page = nullptr) = 0;
    // Back to the home page, stopping at a page that refuses; nothing in
    // locked mode. force is not used.
    virtual void goHome(bool force = false);
    // Every button press: keep-alive, then the key tone.
    virtual void btnBeep();
    void setBuzzer(Buzzer::ToneType tone);
    virtual void setBuzzer(quint8 tone);
    // Restarts the return-home timer if it is running.
    virtual void keepAlive();
    virtual void doNav(int buttonIndex) = 0;
    virtual void doNav(PageManager::NavOptions action) = 0;
    virtual void doFAP() = 0;
    virtual void setDefaultBackground() = 0;
    virtual void setBackground(QPixmap background, bool stretch, bool isDefault) = 0;
    virtual void saveBackground() = 0;
    virtual void showVirtualKeypadPage() = 0;
    virtual void onHomeButton() = 0;
    // The Home key is taking the pages home: a page that climbs its own
    // levels on BACK leaves from any level then.
    bool homeKeyGoing() const { return m_homeKeyGoing; }
    // Cancels the panel's current user activity and waits for the result;
    // true when cancelling failed.
    bool exitPageActivity();
    // Rebuilds the home navigation buttons from the settings.
    virtual void updateNav();

signals:
    void vkShowBackButton(bool show);
    // The keypad was enrolled, or an update started: the home function
    // buttons go back to their default.
    void initHomeFunctions();

protected:
    secpanel::Panel* const m_panel;
    secpanel::CurPartition* const m_curPartition;
    QList<Page*> m_history;
    bool m_homeKeyGoing = false;
    QTimer* const m_homeTimer;   // single-shot; its expiry goes home
    LEDWorker* const m_ledWorker;
    BuzzerWorker* const m_buzzerWorker;
    PageModes* const m_modes;

private slots:
    // The panel's LED requests: shown at once, or kept for the end of an
    // override (system or walk test, update).
    void processSTMLEDPattern(int pattern, int led);

private:
    void showPageSystemLockedMode(Page* page, bool clear);

    Page* m_userSettingsPage = nullptr;
    int m_homeTimeoutLimit = 0;
};
