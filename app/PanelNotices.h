#pragma once

#include <QString>

class MainPage;

// What the main page makes of the panel's notices: firmware-update progress,
// command errors, the end of the user's activity period, the system and walk
// tests (LEDs in step, test tone, status page) and the remote reset, which
// waits until the keypad is at home. Works on the main page's own state;
// the main page's slots of the same names forward here.
class PanelNotices
{
public:
    explicit PanelNotices(MainPage& main)
        : m_main(main)
    {
    }

    void showFirmwareStatus(int status);
    void showCommandError(int code);
    void handleUserActivityLeadOut();

    void startSystemTest();
    void stopSystemTest();
    void startWalkTest();
    void stopWalkTest();

    void processRemoteResetNotification(int state, const QString& code);
    void processIsHome();
    void sendRemoteResetCode(const QString& code);

    // The popup text of a panel command error; empty for error 9, which
    // shows nothing.
    static QString commandErrorText(int code);

private:
    MainPage& m_main;
};
