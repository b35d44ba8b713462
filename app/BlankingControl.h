#pragma once

#include <QObject>
#include <QSet>

class AlertPage;
class BannerBlankPage;
class BannerPage;
class BannerPhotoPage;
class LEDWorker;
class MainForm;
class MainPage;
class PageModes;
class QPushButton;
class StatusPage;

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
// It works on the main page's covers and the page modes; the main page's
// slots of the same names forward here.
class BlankingControl : public QObject
{
    Q_OBJECT

public:
    // The idle screens, the lockout status page and the popup it closes.
    struct Pages
    {
        BannerPage* bannerPage;
        BannerBlankPage* bannerBlankPage;
        BannerPhotoPage* bannerPhotoPage;
        StatusPage* lockedStatusPage;
        // The bus fault's page, held while the fault stands.
        StatusPage* linkFaultPage;
        AlertPage* alert;
    };

    BlankingControl(MainPage* main, const MainForm& form, PageModes* modes, LEDWorker* leds, const Pages& pages);
    // The pages, when the main page builds them after this object.
    void setPages(const Pages& pages) { m_pages = pages; }

    void blank(bool active);
    // Dark (cover, backlight and nightlight off) unless locked out.
    void doBlank(bool active);
    void wakeUp();
    void wakeResult(bool ok);
    // A code entry ended (told apart in the log of a failed wake).
    void setCodeDoneAlert();
    // The delay page reports an alarm: a failed wake leaves the keypad lit
    // once.
    void setInAlarmCheckInBlank(bool inAlarm);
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
    const MainForm& m_form;
    PageModes* const m_modes;
    LEDWorker* const m_leds;
    Pages m_pages;
    QSet<QObject*> m_screenSaverRequesters;
    bool m_inAlarmCheckInBlank = false;
    bool m_codeDoneAlert = false;
};
