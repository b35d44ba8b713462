#pragma once

#include "app/framework/INavAction.h"

// One of the numbered navigation actions (PageManager::NavOptions 0 to 39).
// The actions differ only in data: a row of one table gives each its
// caption, its icons and what it does when run.
class NavAction : public INavAction
{
public:
    // What running the action does; see NavLauncher.
    enum Effect {
        NoAction,          // logs that nothing was done
        Silent,            // nothing, not even a log line
        Arm,               // argument: arming mode
        ToggleChime,
        GlobalDisarm,
        QuickExit,
        ActivateOutput,    // argument: output number 1 to 4
        UserBypass,        // argument: bypass value (1 group, 0 recall)
        LocalPgm,
        UserProgramming,
        UserFunctions,     // argument: OptionsPage::FUNCTIONS_SRC
        Troubles,
        AlarmMemory,
        Photos,
        VirtualKeypad,
        ZoneStatus,
        PartitionStatus,
        SystemTest,
        SelectPartition,   // argument: partition number 1 to 8
    };

    struct Definition
    {
        const char* context;   // translation context of the caption
        const char* caption;   // "%1" takes the argument
        // Icon by state; a missing entry falls back to the first.
        const char* icons[3];
        // Logged when the state selects that icon.
        const char* notes[3];
        Effect effect;
        int argument;
        bool keepsValue;       // value() reports the state
    };

    static constexpr int Count = 40;

    // Null for an id outside 0 to Count - 1.
    static const Definition* definition(int id);

    // id must lie within 0 to Count - 1.
    NavAction(int id, QObject* parent);

    int id() const { return m_id; }
    const Definition& definition() const { return *m_definition; }

    QString text() const override;
    QString icon() const override;
    int value() const override;

    // The chime flag (0 off, 1 on) or the zone summary (0 none open, 1 open,
    // 2 alarm) that selects the icon; 0 at creation.
    int state() const { return m_state; }
    void setState(int state) { m_state = state; }

private:
    const int m_id;
    const Definition* const m_definition;
    int m_state = 0;
};
