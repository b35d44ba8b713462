#pragma once

#include "app/framework/ButtonPage.h"
#include "screens/status/StatusTiming.h"

#include <QMetaObject>

class AlarmMemoryPage;
class TroublePage;

// The troubles, alarm memory and banner menu of the side menu's indicator:
// one button per kind of message that has something to show, and when only
// one kind has, that one opens by itself. It also decides, whenever the
// panel disarms a partition, whether the alarm memory opens on its own or
// a short "No Alarm Memory" notice appears, with rules of their own for a
// global keypad.
class TrbAlrPage : public ButtonPage
{
    Q_OBJECT

public:
    static constexpr int PageTimeoutMs = TroublesPageMs;

    TrbAlrPage(PageManager* manager, QWidget* parent);

    // Follows the panel: disarms, the troubles mode's end, alarm memory
    // reports, partition changes.
    void setup() override;
    void onEnter() override;
    void onExit() override;

    // Navigation actions 25 and 26: the trouble list, the alarm memory
    // (argument unused), or a notice that there is none.
    void openTroubles();
    void openAlarmMemory(int unused);

    TroublePage* troublePage() const { return m_troublePage; }
    AlarmMemoryPage* alarmMemoryPage() const { return m_alarmMemoryPage; }
    // The wait between the end of a global disarm and the alarm memory check.
    void setGlobalDisarmWait(int ms) { m_globalDisarmWaitMs = ms; }

public slots:
    void retranslate() override;
    void updateTrbAlrPage();
    // Alarm memory check after partition n was disarmed (0: all of them) on
    // a global keypad.
    void checkAlarmMemWithIndex(int n);
    void globalDisarmInProgress(bool on);

private slots:
    void troubles();
    void alarms();
    void alarmsForceGetAlarm();
    void showAlarms();
    void showTroubles();
    void checkAlarmMem();
    void checkAlarmMemDisarmState();
    void banners();
    void alarmMemoryUpdated();
    void curPartChanged();

private:
    // Alarm memory present: on a global keypad in any valid partition, else
    // in the current one.
    bool alarmMemoryPresent() const;
    // Shows the alarm memory, first reading it from the panel when asked to.
    void readAlarms();
    void bindTroubles();
    void showNotice(const QString& text);

    TroublePage* m_troublePage;
    AlarmMemoryPage* m_alarmMemoryPage;
    int m_lastPartIndex = 1;
    int m_prevPartIndex = 1;
    bool m_forceGetAlarm = false;
    bool m_globalDisarm = false;
    // The end of the global disarm is being waited for or checked.
    bool m_globalDisarmEnding = false;
    bool m_alarmMemUpdated = false;
    // The first automatic alarm memory check after start-up, and the first
    // disarm alarm state change, only clear these. Members rather than
    // program-wide flags: the program builds one menu, and a fresh menu
    // starts afresh.
    bool m_firstAlarmCheck = true;
    bool m_firstDisarmState = true;
    int m_globalDisarmWaitMs;
    QMetaObject::Connection m_troublesBinding;
};
