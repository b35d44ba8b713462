/*
 * Turns a numbered navigation action into its caption, icon and reported value, all read from one
 * table indexed by action id. A NavAction looks up its row once, when it is built, and keeps a
 * pointer to it. The only per-object data is the state that setState() sets. icon() and value()
 * read that state; text() depends on the row alone.
 */
#include "app/NavAction.h"

#include "app/framework/AppLog.h"

#include <QCoreApplication>

namespace {

// Icon paths that several rows share. Each row's icon array can also name its own paths directly.
const char kStayArm[] = ":/images/Icon_StayArm.png";
const char kAwayArm[] = ":/images/Icon_AwayArm.png";
const char kNoEntryArm[] = ":/images/Icon_NoEntryArm.png";
const char kVirtualKeypad[] = ":/images/Icon_VirtualKeypad.png";
const char kZoneStatus[] = ":/images/Icon_ZoneStatus.png";
const char kPartitionStatus[] = ":/images/Icon_PartitionStatus.png";

using N = NavAction;

// Indexed by action id.
const NavAction::Definition kActions[NavAction::Count] = {
    {"NavInstantStayArm", QT_TRANSLATE_NOOP("NavInstantStayArm", "Instant Stay Arm"),
     {kStayArm}, {}, N::Arm, 7, false},
    {"NavStayArm", QT_TRANSLATE_NOOP("NavStayArm", "Stay Arm"),
     {kStayArm}, {}, N::Arm, 1, false},
    {"NavAwayArm", QT_TRANSLATE_NOOP("NavAwayArm", "Away Arm"),
     {kAwayArm}, {}, N::NoAction, 0, false},
    {"NavNoEntryArm", QT_TRANSLATE_NOOP("NavNoEntryArm", "No Entry Arm"),
     {kNoEntryArm}, {}, N::Arm, 3, false},
    {"NavChime", QT_TRANSLATE_NOOP("NavChime", "Chime"),
     {":/images/Icon_DoorChime_Disabled.png", ":/images/Icon_DoorChime_Enabled.png"}, {}, N::ToggleChime, 0, false},
    {"NavQuickArm", QT_TRANSLATE_NOOP("NavQuickArm", "Quick Arm"),
     {kStayArm}, {}, N::Arm, 5, false},
    {"NavNightArm", QT_TRANSLATE_NOOP("NavNightArm", "Night Arm"),
     {":/images/Icon_NightArm.png"}, {}, N::Arm, 4, false},
    {"NavAwayArmNoEntryDelay", QT_TRANSLATE_NOOP("NavAwayArmNoEntryDelay", "Away Arm No Delay"),
     {kNoEntryArm}, {}, N::Arm, 3, false},
    {"NavGlobalStay", QT_TRANSLATE_NOOP("NavGlobalStay", "Global Stay Arm"),
     {":/images/Icon_GlobalStay.png"}, {}, N::Arm, 11, false},
    {"NavGlobalArm", QT_TRANSLATE_NOOP("NavGlobalArm", "Global Away Arm"),
     {":/images/Icon_GlobalArm.png"}, {}, N::Arm, 12, false},
    {"NavGlobalDisarm", QT_TRANSLATE_NOOP("NavGlobalDisarm", "Global Disarm"),
     {":/images/Icon_GlobalDisarm.png"}, {}, N::GlobalDisarm, 0, false},
    {"NavQuickExit", QT_TRANSLATE_NOOP("NavQuickExit", "Quick Exit"),
     {":/images/Icon_QuickExit.png"}, {}, N::QuickExit, 0, false},
    {"NavInteriorArm", QT_TRANSLATE_NOOP("NavInteriorArm", "Interior Arm"),
     {kAwayArm}, {}, N::Arm, 3, false},
    {"NavCommandOutput1", QT_TRANSLATE_NOOP("NavCommandOutput1", "Output 1"),
     {kVirtualKeypad}, {}, N::ActivateOutput, 1, false},
    {"NavCommandOutput2", QT_TRANSLATE_NOOP("NavCommandOutput2", "Output 2"),
     {kVirtualKeypad}, {}, N::ActivateOutput, 2, false},
    {"NavCommandOutput3", QT_TRANSLATE_NOOP("NavCommandOutput3", "Output 3"),
     {kVirtualKeypad}, {}, N::ActivateOutput, 3, false},
    {"NavCommandOutput4", QT_TRANSLATE_NOOP("NavCommandOutput4", "Output 4"),
     {kVirtualKeypad}, {}, N::ActivateOutput, 4, false},
    {"NavBypassGroupRecall", QT_TRANSLATE_NOOP("NavBypassGroupRecall", "Bypass Group Recall"),
     {kZoneStatus}, {}, N::UserBypass, 1, false},
    {"NavQuickBypass", QT_TRANSLATE_NOOP("NavQuickBypass", "Quick Bypass"),
     {kZoneStatus}, {}, N::Silent, 0, false},
    {"NavLocalPgmActivate", QT_TRANSLATE_NOOP("NavLocalPgmActivate", "Pgm Activate"),
     {kVirtualKeypad}, {}, N::LocalPgm, 0, false},
    {"NavBypassMode", QT_TRANSLATE_NOOP("NavBypassMode", "Bypass Mode"),
     {kZoneStatus}, {}, N::Silent, 0, false},
    {"NavBypassRecall", QT_TRANSLATE_NOOP("NavBypassRecall", "Bypass Recall"),
     {kZoneStatus}, {}, N::UserBypass, 0, false},
    {"NavUserProgramming", QT_TRANSLATE_NOOP("NavUserProgramming", "User Programming"),
     {kVirtualKeypad}, {}, N::UserProgramming, 0, false},
    {"NavUserFunctions", QT_TRANSLATE_NOOP("NavUserFunctions", "User Functions"),
     {kVirtualKeypad}, {}, N::UserFunctions, 0, false},
    {"NavDateTimeProgram", QT_TRANSLATE_NOOP("NavDateTimeProgram", "Date Time"),
     {kVirtualKeypad}, {}, N::UserFunctions, 2, false},
    {"NavTroubleDisplay", QT_TRANSLATE_NOOP("NavTroubleDisplay", "Trouble Display"),
     {kVirtualKeypad}, {}, N::Troubles, 0, false},
    {"NavAlarmMemory", QT_TRANSLATE_NOOP("NavAlarmMemory", "Alarm Memory"),
     {":/images/zoneStatus-Alarm.png"}, {}, N::AlarmMemory, 0, false},
    {"NavPictures", QT_TRANSLATE_NOOP("NavPictures", "Photos"),
     {":/images/Icon_Photos.png"}, {}, N::Photos, 0, true},
    {"NavVirtualKeypad", QT_TRANSLATE_NOOP("NavVirtualKeypad", "Keypad Mode"),
     {kVirtualKeypad}, {}, N::VirtualKeypad, 0, true},
    {"NavZoneStatus", QT_TRANSLATE_NOOP("NavZoneStatus", "Zone Status"),
     {kZoneStatus, ":/images/zoneStatus-Open.png", ":/images/zoneStatus-Alarm.png"},
     {nullptr, "Zone(s) open", "Zone(s) in alarm"}, N::ZoneStatus, 0, false},
    {"NavPartStatus", QT_TRANSLATE_NOOP("NavPartStatus", "Partition Status"),
     {kPartitionStatus}, {}, N::PartitionStatus, 0, false},
    {"NavSystemTest", QT_TRANSLATE_NOOP("NavSystemTest", "System Test"),
     {":/images/System-Test-Logo.png"}, {}, N::SystemTest, 0, false},
    {"NavSelectPartition", QT_TRANSLATE_NOOP("NavSelectPartition", "Select Partition %1"),
     {kPartitionStatus}, {}, N::SelectPartition, 1, false},
    {"NavSelectPartition", QT_TRANSLATE_NOOP("NavSelectPartition", "Select Partition %1"),
     {kPartitionStatus}, {}, N::SelectPartition, 2, false},
    {"NavSelectPartition", QT_TRANSLATE_NOOP("NavSelectPartition", "Select Partition %1"),
     {kPartitionStatus}, {}, N::SelectPartition, 3, false},
    {"NavSelectPartition", QT_TRANSLATE_NOOP("NavSelectPartition", "Select Partition %1"),
     {kPartitionStatus}, {}, N::SelectPartition, 4, false},
    {"NavSelectPartition", QT_TRANSLATE_NOOP("NavSelectPartition", "Select Partition %1"),
     {kPartitionStatus}, {}, N::SelectPartition, 5, false},
    {"NavSelectPartition", QT_TRANSLATE_NOOP("NavSelectPartition", "Select Partition %1"),
     {kPartitionStatus}, {}, N::SelectPartition, 6, false},
    {"NavSelectPartition", QT_TRANSLATE_NOOP("NavSelectPartition", "Select Partition %1"),
     {kPartitionStatus}, {}, N::SelectPartition, 7, false},
    {"NavSelectPartition", QT_TRANSLATE_NOOP("NavSelectPartition", "Select Partition %1"),
     {kPartitionStatus}, {}, N::SelectPartition, 8, false},
};

} // namespace

const NavAction::Definition* NavAction::definition(int id)
{
    // The range check lets callers probe any id. For example, 32 gives the "Select Partition" row
    // with argument 1, while 40 or -1 give null.
    return id >= 0 && id < Count ? &kActions[id] : nullptr;
}

NavAction::NavAction(int id, QObject* parent)
    : INavAction(parent)
    , m_id(id)
    , m_definition(definition(id))
{
    // The precondition is checked only where Q_ASSERT is compiled in. Every other member
    // dereferences m_definition without a check.
    Q_ASSERT(m_definition);
}

QString NavAction::text() const
{
    // QT_TRANSLATE_NOOP in the table only marks the context and caption pairs for extraction. The
    // translation happens here, so every call follows the language currently in force.
    const QString caption = QCoreApplication::translate(m_definition->context, m_definition->caption);
    // Only SelectPartition rows fill "%1", using the row's argument. For example, the row with
    // argument 3 reads "Select Partition 3". Any other caption is returned as translated,
    // untouched.
    return m_definition->effect == SelectPartition ? caption.arg(m_definition->argument) : caption;
}

QString NavAction::icon() const
{
    // Rows that list fewer than three icons leave the rest null through aggregate initialisation.
    // A state outside 0 to 2, or one whose entry is null, falls back to icon 0. For example, the
    // chime row with state 1 shows the enabled icon, but with state 2 it shows the disabled one.
    // The zone status row with state 2 shows the alarm icon.
    const bool known = m_state >= 0 && m_state < 3 && m_definition->icons[m_state];
    const int shown = known ? m_state : 0;
    // The note matches the icon actually chosen, not the requested state. For zone status, state 1
    // logs "Zone(s) open", while state 0 has a null note and logs nothing. This is a debug line,
    // so it is skipped while debug output is filtered off.
    if (const char* note = m_definition->notes[shown])
        qCDebug(lcApp, "%s", note);
    // The returned path is a resource path built from the table's Latin-1 string.
    return QLatin1String(m_definition->icons[shown]);
}

// value() stays independent of the icon choice: it reports the raw state, even one that fell back
// to icon 0.
int NavAction::value() const
{
    // Only the "Photos" and "Keypad Mode" rows set keepsValue. Every other action reports -1
    // whatever its state.
    return m_definition->keepsValue ? m_state : -1;
}
