#pragma once

#include "platform/ScreenSaverBase.h"

#include <QObject>

class QTimer;

namespace secpanel {
class Panel;
}

// The keypad's screen saver, called by the window server when the keypad has
// been left alone for the blanking interval. On mains power it asks the main
// page for the idle screen; on battery it switches the backlight off and
// suspends the board, polls the panel after each wake-up and suspends again
// a minute later, until a touch or mains power returns. It also lowers the
// CPU clock while mains power is missing.
//
// Whether it may start is decided by setEnabled (the main page enables it
// exactly at home; pages that must stay visible disable it). It is never
// enabled while the panel has locked the keypad out or blanks it.
class ScreenSaver : public QObject, public ScreenSaverBase
{
    Q_OBJECT

public:
    static constexpr char CpuSpeedFile[] = "/sys/devices/system/cpu/cpu0/cpufreq/scaling_setspeed";
    static constexpr char ControlLineFile[] = "/sys/class/gpio/cntrl1/value";
    static constexpr char PowerStateFile[] = "/sys/power/state";
    static constexpr char CpuSpeedOnAC[] = "454736";
    static constexpr char CpuSpeedOnBattery[] = "64000";
    static constexpr int DefaultBlankingMs = 60000;

    // Once, after the main page exists: the one saver, registered with the
    // window server at the blanking interval of the settings. It lives as
    // long as the application object.
    static void install();
    static ScreenSaver* instance();
    ~ScreenSaver() override;

    static void setEnabled(bool on);
    static bool isEnabled();
    static void setInterval(int ms);
    static int interval();

    void restore() override;
    bool save(int level) override;

    // For tests: the time between a wake-up from standby and the next one.
    void setStandbyInterval(int ms);

private slots:
    void poke();
    void onAC(bool ac);
    void doStandby();
    void setSystemLockedout(bool active);

private:
    explicit ScreenSaver(secpanel::Panel* panel);

    bool acPresent() const;
    void armStandby(bool arm);
    void writeControlLine(const char* value);

    static ScreenSaver* s_instance;
    static bool s_enabled;
    static int s_interval;
    static bool s_lockedOut;

    bool m_startedOnAC = false;
    QTimer* m_standbyTimer;
    bool m_standbyArmed = false;
    secpanel::Panel* m_panel;
};
