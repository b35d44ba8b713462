#pragma once

#include <QObject>

class MainPage;
class QPushButton;

namespace secpanel {
class Activity;
}

// What the main window shows when the panel blanks the keypad, when the
// keypad bus reports power save, when the idle screen starts or ends, when
// the panel locks the keypad out, and when the keypad bus fails: the black
// covers and the backlight, the wake and cancel requests a touch on a cover
// sends, the idle screen dialogs, the lockout status page and the bus-fault
// status. The idle screen may start only while the keypad is at home.
//
// It works on the main page's form and state; the main page's slots of the
// same names forward here.
class BlankingControl : public QObject
{
    Q_OBJECT

public:
    explicit BlankingControl(MainPage* main);

    void blank(bool active);
    // Dark (cover, backlight and nightlight off) unless locked out.
    void doBlank(bool active);
    void wakeUp();
    void wakeUpInCleanMode();
    void wakeResult(bool ok);
    void delayPageOnExitCheckInBlank();
    void handlePowerSaveStatusChanged(bool on);
    void wakeUpFromPowerSave();
    bool startScreenSaver(bool on);
    void screenSaverRequest(bool allow, QObject* requester);
    void currentActivity(secpanel::Activity* activity);
    void setSystemLockedout(bool active);
    void showLumenStatus(int status);
    void lumenRestored();

private:
    void checkScreenSaver();
    void setDark(QPushButton* cover, bool dark);

    MainPage* const m_main;
};
