#pragma once

#include <QString>

class DelayPage;
class LEDWorker;
class MainPage;
class PageModes;
class RemoteResetPage;

// What the main page makes of the panel's notices: firmware-update progress,
// command errors, the end of the user's activity period, the system and walk
// tests (LEDs in step, test tone, status page) and the remote reset, which
// waits until the keypad is at home. Keeps the firmware-update and test
// state in the page modes; the main page's slots of the same names forward
// here.
class PanelNotices
{
public:
    // The page whose presence holds the activity lead-out, and the remote
    // reset page.
    struct Pages
    {
        DelayPage* delayPage;
        RemoteResetPage* remoteResetPage;
    };

    PanelNotices(MainPage& main, PageModes* modes, LEDWorker* leds, const Pages& pages);

    void showFirmwareStatus(int status);
    void showCommandError(int code);
    void handleUserActivityLeadOut();

    void startSystemTest();
    void stopSystemTest();
    void startWalkTest();
    void stopWalkTest();
    // The next system test was started by a function key: its end leaves
    // the code page.
    void setSystemTestByFunctionKey() { m_sysTestByFuncKey = true; }

    void processRemoteResetNotification(int state, const QString& code);
    void processIsHome();
    void sendRemoteResetCode(const QString& code);

    // The popup text of a panel command error; empty for error 9, which
    // shows nothing.
    static QString commandErrorText(int code);

private:
    MainPage& m_main;
    PageModes* const m_modes;
    LEDWorker* const m_leds;
    const Pages m_pages;
    bool m_sysTestByFuncKey = false;
    bool m_remoteResetActive = false;
    QString m_remoteResetCode;
};
