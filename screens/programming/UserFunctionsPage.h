#pragma once

#include "app/framework/ButtonPage.h"

class AutoArmTimePage;
class DateTimePage;
class EventBufferPage;
class GeneralCmd;
class KeypadConfigPage;
class SmsProgPage;

// The User Functions menu, shown once the panel has entered its user
// functions on the current partition. Each item opens one of the pages it
// builds or sends one panel request. Going back leaves the panel's user
// functions (and stays when the panel refuses); leaving the menu in any way
// clears the page manager's user-mode flag. On a global keypad the items
// that act on one partition's schedule or tests are disabled;
// "Authorize Update" is enabled only while an update waits for it.
class UserFunctionsPage : public ButtonPage
{
    Q_OBJECT

public:
    static constexpr int PageTimeoutMs = 30000;

    enum Item {
        ItemTimeDate = 0,
        ItemSystemTest = 1,
        ItemAutoArmTime = 2,
        ItemAutoArmControl = 3,
        ItemEventBuffer = 4,
        ItemKeypadConfig = 5,
        ItemCrane = 6,
        ItemCallup = 7,
        ItemSms = 8,
        ItemWalkTest = 9,
        ItemLateToOpen = 10,
        ItemLateToOpenTime = 11,
        ItemAuthorizeUpdate = 12,
    };

    UserFunctionsPage(PageManager* manager, QWidget* parent);

    void onEnter() override;
    void onExit() override;
    // True (stay) when the panel refused to leave its user functions.
    bool onBack(bool) override;
    // The panel's user functions were entered for the date-and-time or
    // system-test function key alone, without the menu: once that function
    // is done (the date and time page left, the system test ended, or the
    // function failed) the mode ends and the user-mode flag goes.
    void setFunctionKeyEntry();

public slots:
    void retranslate() override;
    void requestForDateTime();
    void requestForSystemTest();
    void setAuthorizeUpdateButtonStatus(bool enabled);
    void onGlobalKeypadModeButtonStatus(bool global);

private slots:
    void requestForAutoArmTime();
    void requestForAutoArmControl();
    void requestForEventBuffer();
    void requestForKeypadConfig();
    void requestForToggleCrane();
    void requestForUserCallup();
    void requestForSMSProg();
    void requestForWalkTest();
    void requestForLateToOpen();
    void requestForLateToOpenTime();
    void requestForAuthorizeUpdate();
    void showTimePage();
    void doSystemTest();
    void showAutoArmTime();
    void doWalkTest();
    void showLateToOpenTime();
    void endFunctionKeyEntry();

private:
    // Deletes the command when it completes and starts it.
    static void run(GeneralCmd* command);
    void applyEnabling();

    EventBufferPage* const m_eventBufferPage;
    DateTimePage* const m_dateTimePage;
    AutoArmTimePage* const m_autoArmPage;
    AutoArmTimePage* const m_lateToOpenPage;
    KeypadConfigPage* const m_keypadConfigPage;
    SmsProgPage* const m_smsPage;
    bool m_global = false;
    bool m_authorizeEnabled = false;
    bool m_functionKeyEntry = false;
};
