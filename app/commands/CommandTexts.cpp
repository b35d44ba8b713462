/*
 * Holds every command class's status, failure and result texts in one flat table and turns a
 * class's rows into the CommandDescriptor that GeneralCmd reads. descriptor() looks a class up by
 * name; on its first use it scans the whole table, builds the descriptor and caches it, or caches
 * a miss, for the rest of the program. Each built result table is a vector closed by a row with a
 * null message, and descriptor.results points into that vector inside the cached object. rows()
 * hands out a copy of the raw, untranslated table.
 */
#include "app/commands/CommandTexts.h"

#include <QByteArray>
#include <QtGlobal>

#include <iterator>
#include <map>
#include <memory>
#include <vector>

namespace {

using Row = CommandTexts::Row;
// build() tells rows apart only by their code. These two values must differ from every result code
// in kRows (0 to 4 here), or a result row would be filed as a status or failure text.
constexpr int Status = CommandTexts::Status;
constexpr int Failure = CommandTexts::Failure;

// Rows of one class stand together; an empty status text shows no status
// popup, an empty message marks a known result without a popup. The
// contexts are spelled out, so that lupdate finds every text.
const Row kRows[] = {
    {"AccessCodeGetCmd", Status, QT_TRANSLATE_NOOP("AccessCodeGetCmd", "Retrieving Access Code")},
    {"AccessCodeGetCmd", Failure, QT_TRANSLATE_NOOP("AccessCodeGetCmd", "Failed to Get Access Code")},

    {"AccessCodeSetCmd", Status, QT_TRANSLATE_NOOP("AccessCodeSetCmd", "Setting Access Code")},
    {"AccessCodeSetCmd", Failure, QT_TRANSLATE_NOOP("AccessCodeSetCmd", "Failed to Set Access Code")},
    {"AccessCodeSetCmd", 0, QT_TRANSLATE_NOOP("AccessCodeSetCmd", "Access Code Set")},
    {"AccessCodeSetCmd", 2, QT_TRANSLATE_NOOP("AccessCodeSetCmd", "Invalid Access Code")},

    {"AckTroublesCmd", Status, QT_TRANSLATE_NOOP("AckTroublesCmd", "Sending acknowledge troubles")},
    {"AckTroublesCmd", Failure, QT_TRANSLATE_NOOP("AckTroublesCmd", "Failed to send acknowledge troubles")},

    {"ActivateOutputCmd", Status, QT_TRANSLATE_NOOP("ActivateOutputCmd", "Command Output in Progress")},
    {"ActivateOutputCmd", Failure, QT_TRANSLATE_NOOP("ActivateOutputCmd", "Output Failed")},
    {"ActivateOutputCmd", 1, QT_TRANSLATE_NOOP("ActivateOutputCmd", "Output not Defined")},

    {"AlarmMemoryGetCmd", Status, QT_TRANSLATE_NOOP("AlarmMemoryGetCmd", "Retrieving Alarms")},
    {"AlarmMemoryGetCmd", Failure, QT_TRANSLATE_NOOP("AlarmMemoryGetCmd", "Failed to Get Alarm Memory")},

    {"ArmCmd", Status, QT_TRANSLATE_NOOP("ArmCmd", "Please Wait")},
    {"ArmCmd", Failure, QT_TRANSLATE_NOOP("ArmCmd", "Failed")},
    {"ArmCmd", 2, QT_TRANSLATE_NOOP("ArmCmd", "Invalid Mode")},

    {"AuthorizeUpdateCmd", Status, QT_TRANSLATE_NOOP("AuthorizeUpdateCmd", "Performing Authorize Update")},
    {"AuthorizeUpdateCmd", Failure, QT_TRANSLATE_NOOP("AuthorizeUpdateCmd", "Authorize Update Failed")},

    {"AutoArmTimeGetCmd", Status, QT_TRANSLATE_NOOP("AutoArmTimeGetCmd", "Retrieving Auto Arm Times")},
    {"AutoArmTimeGetCmd", Failure, QT_TRANSLATE_NOOP("AutoArmTimeGetCmd", "Failed to Get Auto Arm Times")},

    {"AutoArmTimeSetCmd", Status, QT_TRANSLATE_NOOP("AutoArmTimeSetCmd", "Setting Auto Arm Times")},
    {"AutoArmTimeSetCmd", Failure, QT_TRANSLATE_NOOP("AutoArmTimeSetCmd", "Failed to Set Auto Arm Times")},

    {"AutoArmToggleCmd", Status, QT_TRANSLATE_NOOP("AutoArmToggleCmd", "Changing Auto Arm")},
    {"AutoArmToggleCmd", Failure, QT_TRANSLATE_NOOP("AutoArmToggleCmd", "Failed to Change Auto Arm")},
    {"AutoArmToggleCmd", 2, QT_TRANSLATE_NOOP("AutoArmToggleCmd", "Auto Arm Enabled")},
    {"AutoArmToggleCmd", 3, QT_TRANSLATE_NOOP("AutoArmToggleCmd", "Auto Arm Disabled")},

    {"BannerClearCmd", Status, QT_TRANSLATE_NOOP("BannerClearCmd", "Sending Banner clear")},
    {"BannerClearCmd", Failure, QT_TRANSLATE_NOOP("BannerClearCmd", "Failed to send banner clear")},

    {"BypassGroupCmd", Status, QT_TRANSLATE_NOOP("BypassGroupCmd", "Sending Bypass Group Command")},
    {"BypassGroupCmd", Failure, QT_TRANSLATE_NOOP("BypassGroupCmd", "Failed to Send Bypass Group Command")},
    {"BypassGroupCmd", 0, QT_TRANSLATE_NOOP("BypassGroupCmd", "Bypass Group Zones Bypassed")},
    {"BypassGroupCmd", 3, QT_TRANSLATE_NOOP("BypassGroupCmd", "Cannot Bypass Group")},

    {"BypassRecallCmd", Status, QT_TRANSLATE_NOOP("BypassRecallCmd", "Sending Bypass Recall Command")},
    {"BypassRecallCmd", Failure, QT_TRANSLATE_NOOP("BypassRecallCmd", "Failed to Send Bypass Recall Command")},
    {"BypassRecallCmd", 0, QT_TRANSLATE_NOOP("BypassRecallCmd", "Bypsass Recalled Zone Bypassed")},
    {"BypassRecallCmd", 3, QT_TRANSLATE_NOOP("BypassRecallCmd", "Cannot Bypass Recall")},

    {"CallupEnableCmd", Status, QT_TRANSLATE_NOOP("CallupEnableCmd", "Initiating User Callup")},
    {"CallupEnableCmd", Failure, QT_TRANSLATE_NOOP("CallupEnableCmd", "User Callup Failed")},
    {"CallupEnableCmd", 0, QT_TRANSLATE_NOOP("CallupEnableCmd", "User Callup Initiated")},
    {"CallupEnableCmd", 1, QT_TRANSLATE_NOOP("CallupEnableCmd", "User Cannot Initiate User Callup")},

    {"CancelActivityCmd", Status, QT_TRANSLATE_NOOP("CancelActivityCmd", "Sending cancel activity command")},
    {"CancelActivityCmd", Failure, QT_TRANSLATE_NOOP("CancelActivityCmd", "Failed to send cancel activity command")},

    {"CancelArmingCmd", Status, QT_TRANSLATE_NOOP("CancelArmingCmd", "Cancelling")},
    {"CancelArmingCmd", Failure, QT_TRANSLATE_NOOP("CancelArmingCmd", "Failed to Cancel Arming")},

    {"CraneToggleCmd", Status, QT_TRANSLATE_NOOP("CraneToggleCmd", "Toggling Crane")},
    {"CraneToggleCmd", Failure, QT_TRANSLATE_NOOP("CraneToggleCmd", "Failed to Activate Crane")},
    {"CraneToggleCmd", 1, QT_TRANSLATE_NOOP("CraneToggleCmd", "User Cannot Enable Crane")},
    {"CraneToggleCmd", 2, QT_TRANSLATE_NOOP("CraneToggleCmd", "Crane Enabled")},
    {"CraneToggleCmd", 3, QT_TRANSLATE_NOOP("CraneToggleCmd", "Crane Disabled")},

    {"DeleteUserCmd", Status, QT_TRANSLATE_NOOP("DeleteUserCmd", "Deleting User")},
    {"DeleteUserCmd", Failure, QT_TRANSLATE_NOOP("DeleteUserCmd", "Failed to Delete User")},
    {"DeleteUserCmd", 0, QT_TRANSLATE_NOOP("DeleteUserCmd", "User Deleted")},

    {"DisarmCmd", Status, QT_TRANSLATE_NOOP("DisarmCmd", "Disarming, Please Wait")},
    {"DisarmCmd", Failure, QT_TRANSLATE_NOOP("DisarmCmd", "Failed to Disarm")},

    {"EnrollCmd", Status, QT_TRANSLATE_NOOP("EnrollCmd", "Enrolling")},
    {"EnrollCmd", Failure, QT_TRANSLATE_NOOP("EnrollCmd", "Enroll Failed")},
    {"EnrollCmd", 2, ""},

    {"EnterAccessCodesCmd", Status, QT_TRANSLATE_NOOP("EnterAccessCodesCmd", "Accessing User Programming")},
    {"EnterAccessCodesCmd", Failure, QT_TRANSLATE_NOOP("EnterAccessCodesCmd", "Failed to Access User Programming")},

    {"EnterInstallerFuncsCmd", Status, QT_TRANSLATE_NOOP("EnterInstallerFuncsCmd", "Entering Installer Mode")},
    {"EnterInstallerFuncsCmd", Failure, QT_TRANSLATE_NOOP("EnterInstallerFuncsCmd", "Failed to Enter Installer Mode")},

    {"EnterUserBypassCmd", Status, QT_TRANSLATE_NOOP("EnterUserBypassCmd", "Entering Bypass Mode")},
    {"EnterUserBypassCmd", Failure, QT_TRANSLATE_NOOP("EnterUserBypassCmd", "Failed to Enter Bypass Mode")},

    {"EnterUserFuncsCmd", Status, QT_TRANSLATE_NOOP("EnterUserFuncsCmd", "Accessing User Functions")},
    {"EnterUserFuncsCmd", Failure, QT_TRANSLATE_NOOP("EnterUserFuncsCmd", "Failed to Enter User Functions")},

    {"ExitModeCmd", Status, QT_TRANSLATE_NOOP("ExitModeCmd", "Exiting")},
    {"ExitModeCmd", Failure, QT_TRANSLATE_NOOP("ExitModeCmd", "Failed to Exit Mode")},

    {"KeyPressedCmd", Status, QT_TRANSLATE_NOOP("KeyPressedCmd", "Virtual Key Pressed")},
    {"KeyPressedCmd", Failure, QT_TRANSLATE_NOOP("KeyPressedCmd", "Virtual Key Pressed failure")},

    {"LateToOpenTimeGetCmd", Status, QT_TRANSLATE_NOOP("LateToOpenTimeGetCmd", "Retrieving Late to Open Times")},
    {"LateToOpenTimeGetCmd", Failure, QT_TRANSLATE_NOOP("LateToOpenTimeGetCmd", "Failed to Get Late to Open Times")},

    {"LateToOpenTimeSetCmd", Status, QT_TRANSLATE_NOOP("LateToOpenTimeSetCmd", "Setting Late to Open times")},
    {"LateToOpenTimeSetCmd", Failure, QT_TRANSLATE_NOOP("LateToOpenTimeSetCmd", "Failed to Set Late to Open Times")},

    {"LateToOpenToggleCmd", Status, QT_TRANSLATE_NOOP("LateToOpenToggleCmd", "Changing Late To Open")},
    {"LateToOpenToggleCmd", Failure, QT_TRANSLATE_NOOP("LateToOpenToggleCmd", "Failed to Change Late To Open")},
    {"LateToOpenToggleCmd", 1, QT_TRANSLATE_NOOP("LateToOpenToggleCmd", "Late to Open Enabled")},
    {"LateToOpenToggleCmd", 2, QT_TRANSLATE_NOOP("LateToOpenToggleCmd", "Late to Open Disabled")},

    {"LocalPGMCmd", Status, QT_TRANSLATE_NOOP("LocalPGMCmd", "Sending local PGM command")},
    {"LocalPGMCmd", Failure, QT_TRANSLATE_NOOP("LocalPGMCmd", "Failed to send local PGM command")},

    {"PartModeUserWalkTestSetCmd", Status, QT_TRANSLATE_NOOP("PartModeUserWalkTestSetCmd", "Sending User Walk Test command")},
    {"PartModeUserWalkTestSetCmd", Failure, QT_TRANSLATE_NOOP("PartModeUserWalkTestSetCmd", "Failed to send User Walk Test command")},

    {"PartitionStatusCmd", Status, QT_TRANSLATE_NOOP("PartitionStatusCmd", "Request Global Partition Status")},
    {"PartitionStatusCmd", Failure, QT_TRANSLATE_NOOP("PartitionStatusCmd", "Request Global Partition Status failure")},

    {"PartitionSwitchCmd", Status, QT_TRANSLATE_NOOP("PartitionSwitchCmd", "Selecting Partition")},
    {"PartitionSwitchCmd", Failure, QT_TRANSLATE_NOOP("PartitionSwitchCmd", "Partition Switch failure")},

    {"PhoneNumberGetCmd", Status, QT_TRANSLATE_NOOP("PhoneNumberGetCmd", "Retrieving Phone Number")},
    {"PhoneNumberGetCmd", Failure, QT_TRANSLATE_NOOP("PhoneNumberGetCmd", "Failed to Get Phone Number")},

    {"PhoneNumberSetCmd", Status, QT_TRANSLATE_NOOP("PhoneNumberSetCmd", "Setting Phone Number")},
    {"PhoneNumberSetCmd", Failure, QT_TRANSLATE_NOOP("PhoneNumberSetCmd", "Failed to Set Phone Number")},
    {"PhoneNumberSetCmd", 0, QT_TRANSLATE_NOOP("PhoneNumberSetCmd", "Phone Number Set")},

    {"ProxTagDeleteCmd", Status, QT_TRANSLATE_NOOP("ProxTagDeleteCmd", "Deleting Prox Tag")},
    {"ProxTagDeleteCmd", Failure, QT_TRANSLATE_NOOP("ProxTagDeleteCmd", "Failed To Delete Prox Tag")},

    {"ProxTagReadCmd", Status, QT_TRANSLATE_NOOP("ProxTagReadCmd", "Getting Prox Tag")},
    {"ProxTagReadCmd", Failure, QT_TRANSLATE_NOOP("ProxTagReadCmd", "Failed to Get Prox Tag")},

    {"ProxTagWriteCmd", Status, QT_TRANSLATE_NOOP("ProxTagWriteCmd", "Setting Prox Tag")},
    {"ProxTagWriteCmd", Failure, QT_TRANSLATE_NOOP("ProxTagWriteCmd", "Failed To Set Prox Tag")},

    {"QuickExitCmd", Status, QT_TRANSLATE_NOOP("QuickExitCmd", "Performing Quick Exit")},
    {"QuickExitCmd", Failure, QT_TRANSLATE_NOOP("QuickExitCmd", "Quick Exit Failed")},
    {"QuickExitCmd", 1, QT_TRANSLATE_NOOP("QuickExitCmd", "Cannot Perform Quick Exit")},

    {"ReadDeviceTroublesCmd", Status, QT_TRANSLATE_NOOP("ReadDeviceTroublesCmd", "Reading Devices")},
    {"ReadDeviceTroublesCmd", Failure, QT_TRANSLATE_NOOP("ReadDeviceTroublesCmd", "Failed to Get Devices")},

    {"ReadSubTroublesCmd", Status, QT_TRANSLATE_NOOP("ReadSubTroublesCmd", "Reading Troubles")},
    {"ReadSubTroublesCmd", Failure, QT_TRANSLATE_NOOP("ReadSubTroublesCmd", "Failed to Get Troubles")},

    {"ReadTimeCmd", Status, QT_TRANSLATE_NOOP("ReadTimeCmd", "Retrieving Time")},
    {"ReadTimeCmd", Failure, QT_TRANSLATE_NOOP("ReadTimeCmd", "Failed to Get Time")},

    {"ReadTroublesCmd", Status, QT_TRANSLATE_NOOP("ReadTroublesCmd", "Retrieving Troubles")},
    {"ReadTroublesCmd", Failure, QT_TRANSLATE_NOOP("ReadTroublesCmd", "Failed to Get Troubles")},

    {"RefreshTroublesCmd", Status, QT_TRANSLATE_NOOP("RefreshTroublesCmd", "Reading Troubles")},
    {"RefreshTroublesCmd", Failure, QT_TRANSLATE_NOOP("RefreshTroublesCmd", "Failed to Get Troubles")},

    {"RemoteResetCmd", Status, QT_TRANSLATE_NOOP("RemoteResetCmd", "Sending remote reset code")},
    {"RemoteResetCmd", Failure, QT_TRANSLATE_NOOP("RemoteResetCmd", "Failed to send remote reset code")},

    {"SystemTestStartCmd", Status, QT_TRANSLATE_NOOP("SystemTestStartCmd", "Sending system test command")},
    {"SystemTestStartCmd", Failure, QT_TRANSLATE_NOOP("SystemTestStartCmd", "Failed to send system test command")},

    {"TimeWriteTrbCmd", Status, QT_TRANSLATE_NOOP("TimeWriteTrbCmd", "Setting Time")},
    {"TimeWriteTrbCmd", Failure, QT_TRANSLATE_NOOP("TimeWriteTrbCmd", "Failed to Set Time")},

    {"ToggleDoorChimeCmd", Status, QT_TRANSLATE_NOOP("ToggleDoorChimeCmd", "Changing Door Chime")},
    {"ToggleDoorChimeCmd", Failure, QT_TRANSLATE_NOOP("ToggleDoorChimeCmd", "Failed to Change Door Chime")},
    {"ToggleDoorChimeCmd", 3, QT_TRANSLATE_NOOP("ToggleDoorChimeCmd", "Door Chime Enabled")},
    {"ToggleDoorChimeCmd", 4, QT_TRANSLATE_NOOP("ToggleDoorChimeCmd", "Door Chime Disabled")},

    {"ToggleZoneBypassCmd", Status, QT_TRANSLATE_NOOP("ToggleZoneBypassCmd", "Changing Zone Bypass")},
    {"ToggleZoneBypassCmd", Failure, QT_TRANSLATE_NOOP("ToggleZoneBypassCmd", "Failed to Change Zone Bypass")},
    {"ToggleZoneBypassCmd", 0, QT_TRANSLATE_NOOP("ToggleZoneBypassCmd", "Zone Bypass Changed")},
    {"ToggleZoneBypassCmd", 1, QT_TRANSLATE_NOOP("ToggleZoneBypassCmd", "Zone Cannot be Bypassed")},

    {"UnlockGlobalKeypadCmd", Status, QT_TRANSLATE_NOOP("UnlockGlobalKeypadCmd", "")},
    {"UnlockGlobalKeypadCmd", Failure, QT_TRANSLATE_NOOP("UnlockGlobalKeypadCmd", "")},

    {"UnlockPartSelectPageCmd", Status, QT_TRANSLATE_NOOP("UnlockPartSelectPageCmd", "")},
    {"UnlockPartSelectPageCmd", Failure, QT_TRANSLATE_NOOP("UnlockPartSelectPageCmd", "")},

    {"UserAttributesGetCmd", Status, QT_TRANSLATE_NOOP("UserAttributesGetCmd", "Retrieving User Attributes")},
    {"UserAttributesGetCmd", Failure, QT_TRANSLATE_NOOP("UserAttributesGetCmd", "Failed to Get User Attributes")},

    {"UserAttributesSetCmd", Status, QT_TRANSLATE_NOOP("UserAttributesSetCmd", "Settings User Attributes")},
    {"UserAttributesSetCmd", Failure, QT_TRANSLATE_NOOP("UserAttributesSetCmd", "Failed to Set User Attributes")},
    {"UserAttributesSetCmd", 0, QT_TRANSLATE_NOOP("UserAttributesSetCmd", "User Attributes Set")},

    {"UserLabelSetCmd", Status, QT_TRANSLATE_NOOP("UserLabelSetCmd", "Setting User Label")},
    {"UserLabelSetCmd", Failure, QT_TRANSLATE_NOOP("UserLabelSetCmd", "Failed to Set User Label")},
    {"UserLabelSetCmd", 0, QT_TRANSLATE_NOOP("UserLabelSetCmd", "User Label Set")},

    {"UserPartsGetCmd", Status, QT_TRANSLATE_NOOP("UserPartsGetCmd", "Retrieving User Partition Attributes")},
    {"UserPartsGetCmd", Failure, QT_TRANSLATE_NOOP("UserPartsGetCmd", "Failed to Get User Partition Attributes")},

    {"UserPartsSetCmd", Status, QT_TRANSLATE_NOOP("UserPartsSetCmd", "Settings User Partitions")},
    {"UserPartsSetCmd", Failure, QT_TRANSLATE_NOOP("UserPartsSetCmd", "Failed to Set User Partitions")},
    {"UserPartsSetCmd", 0, QT_TRANSLATE_NOOP("UserPartsSetCmd", "User Partitions Set")},

    {"VirtualKeypadDisableCmd", Status, QT_TRANSLATE_NOOP("VirtualKeypadDisableCmd", "Exiting Keypad Mode")},
    {"VirtualKeypadDisableCmd", Failure, QT_TRANSLATE_NOOP("VirtualKeypadDisableCmd", "Failed to Exit Keypad Mode")},

    {"VirtualKeypadEnableCmd", Status, QT_TRANSLATE_NOOP("VirtualKeypadEnableCmd", "Entering Keypad Mode")},
    {"VirtualKeypadEnableCmd", Failure, QT_TRANSLATE_NOOP("VirtualKeypadEnableCmd", "Failed to enter Keypad Mode")},

    {"WakeCmd", Status, QT_TRANSLATE_NOOP("WakeCmd", "Waking Partition")},
    {"WakeCmd", Failure, QT_TRANSLATE_NOOP("WakeCmd", "Failed to Wake Partition")},
};

// A class's rows gathered into the descriptor GeneralCmd reads.
struct Built
{
    // Starts with empty status and failure texts, so a class with no row for either keeps empty
    // ones. Example: the UnlockGlobalKeypadCmd rows give empty texts and a result table holding
    // only the closing row.
    CommandDescriptor descriptor {"", "", nullptr};
    // Owns the rows that descriptor.results points into. Nothing may be added after that pointer
    // is taken, since growing the vector can move its storage.
    std::vector<ResultMessage> results;
};

// Gathers every row with the given name, in table order, and returns null when there is none.
// Example: "ArmCmd" yields status "Please Wait", failure "Failed" and the results {2, "Invalid
// Mode"} then the closing {0, null}.
std::unique_ptr<const Built> build(const char* name)
{
    // Kept on the heap, so the descriptor's address and the pointer into results stay put when the
    // owning pointer moves into the cache.
    auto built = std::make_unique<Built>();
    // Tells an unknown class apart from a known one that only has status and failure rows.
    bool found = false;
    // Scans the whole table for each class; the loop does not stop when the class's rows end.
    for (const Row& row : kRows) {
        // Names compare by content, so the caller's string need not be the same literal as the
        // table's.
        if (qstrcmp(row.name, name) != 0)
            continue;
        // Set by any row of the name, a Status or Failure row included.
        found = true;
        // If a class had several status or failure rows, the last one would win; result rows are
        // all kept in table order. Example: AutoArmToggleCmd gives results {2, "Auto Arm Enabled"}
        // and {3, "Auto Arm Disabled"}.
        if (row.code == Status)
            built->descriptor.status = row.text;
        else if (row.code == Failure)
            built->descriptor.failure = row.text;
        else
            built->results.push_back({row.code, row.text});
    }
    // The null result is cached by descriptor() just like a built one.
    if (!found)
        return nullptr;
    // The closing row's null message ends the table; its code 0 is not a result. An empty message,
    // as in EnrollCmd's row for 2, is a known result with no popup and does not end the table.
    built->results.push_back({0, nullptr});
    // Taken after the last push_back, so the pointer stays valid as long as the Built lives.
    built->descriptor.results = built->results.data();
    // Converts to a pointer to const, so a cached descriptor cannot be changed after it is built.
    return built;
}

} // namespace

// Returns the descriptor for a class name, or null when no row has that name. A returned pointer
// stays valid until the program ends, since the map never erases an entry and each descriptor
// lives in its own heap object.
const CommandDescriptor* CommandTexts::descriptor(const char* name)
{
    // Built once per class and kept for the program's life, like the
    // static tables they replace (owned here, so they go at its end).
    static std::map<QByteArray, std::unique_ptr<const Built>> s_built;
    // The key is a copy of the name, so the caller's string need not outlive the call.
    const QByteArray key(name);
    auto it = s_built.find(key);
    // Only the first lookup of a name scans kRows; later lookups, hits and misses alike, come from
    // the map. Example: a second descriptor("WakeCmd") returns the same pointer as the first
    // without building again.
    if (it == s_built.end())
        it = s_built.emplace(key, build(name)).first;
    // A cached null means the name is unknown. Otherwise this is the address inside the heap-held
    // Built, which does not move when the map gains entries.
    return it->second ? &it->second->descriptor : nullptr;
}

// Returns a copy of every row in table order, Status and Failure rows included, with the texts
// still untranslated.
QVector<CommandTexts::Row> CommandTexts::rows()
{
    // Copies the whole array through QVector's iterator-range constructor. The texts are pointers
    // to string literals, which stay valid for the program's life.
    return QVector<Row>(std::begin(kRows), std::end(kRows));
}
