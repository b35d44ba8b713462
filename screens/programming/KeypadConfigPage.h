#pragma once

#include "app/framework/ButtonPage.h"

class BacklightPage;
class BuzzerCtrlPage;
class ClockPage;
class HomeSelectPage;
class PictureSettingsPage;
class QTimer;

// The keypad's own settings, reached from the user functions: display,
// buzzer, picture frame, calibration, the full-screen clock, clean mode and
// the home page design. Nothing here talks to the panel. Clean mode locks
// the touchscreen for a while, so the glass can be wiped without pressing
// anything.
class KeypadConfigPage : public ButtonPage
{
    Q_OBJECT

public:
    KeypadConfigPage(PageManager* manager, QWidget* parent);

    void onEnter() override;
    // Leaving the menu ends clean mode at once.
    void onExit() override;
    void setup() override;

    bool cleanModeRunning() const;
    void setCleanModeInterval(int ms);

    BacklightPage* backlightPage() const { return m_backlightPage; }
    BuzzerCtrlPage* buzzerPage() const { return m_buzzerPage; }
    PictureSettingsPage* pictureSettingsPage() const { return m_pictureSettingsPage; }
    ClockPage* clockPage() const { return m_clockPage; }
    HomeSelectPage* homeSelectPage() const { return m_homeSelectPage; }

public slots:
    void retranslate() override;
    void showBacklightPage();
    void showBuzzerVolumePage();
    void showPictureFramePage();
    void showCalibrationPage();
    void showClockPage();
    void showCleanPage();
    void showHomePageSettings();
    void finishCleanPage();
    // On no item.
    void showLanguageChangePage();

private:
    BacklightPage* const m_backlightPage;
    BuzzerCtrlPage* const m_buzzerPage;
    PictureSettingsPage* const m_pictureSettingsPage;
    ClockPage* const m_clockPage;
    HomeSelectPage* const m_homeSelectPage;
    QTimer* const m_cleanTimer;
};
