/*
 * Checks every keypad command class against a scripted fake panel. A factory builds each command
 * by class name, wired to a CommandPageManager test double, the partition's activities or trouble
 * fakes. Each command is executed, and the test compares the single request it sent, the status
 * page text and, after the fake answers with a given code and values, the tones, alerts, prompts
 * and complete/succeeded signals. Further tests check that reads emit their values, that a failed
 * or never-run troubles read sends the matching exit, and that a clock read through a trouble sets
 * the system clock only on success. The last test checks that the CommandTexts table lists each
 * built command once, with status and failure texts.
 */
#include "app/commands/AccessCodeGetCmd.h"
#include "app/commands/AccessCodeSetCmd.h"
#include "app/commands/AckTroublesCmd.h"
#include "app/commands/ActivateOutputCmd.h"
#include "app/commands/AlarmMemoryGetCmd.h"
#include "app/commands/ArmCmd.h"
#include "app/commands/AuthorizeUpdateCmd.h"
#include "app/commands/AutoArmTimeGetCmd.h"
#include "app/commands/AutoArmTimeSetCmd.h"
#include "app/commands/AutoArmToggleCmd.h"
#include "app/commands/BannerClearCmd.h"
#include "app/commands/BypassGroupCmd.h"
#include "app/commands/BypassRecallCmd.h"
#include "app/commands/CallupEnableCmd.h"
#include "app/commands/CancelActivityCmd.h"
#include "app/commands/CancelArmingCmd.h"
#include "app/commands/CommandTexts.h"
#include "app/commands/CraneToggleCmd.h"
#include "app/commands/DeleteUserCmd.h"
#include "app/commands/DisarmCmd.h"
#include "app/commands/EnrollCmd.h"
#include "app/commands/EnterAccessCodesCmd.h"
#include "app/commands/EnterInstallerFuncsCmd.h"
#include "app/commands/EnterUserBypassCmd.h"
#include "app/commands/EnterUserFuncsCmd.h"
#include "app/commands/ExitModeCmd.h"
#include "app/commands/GlobalDisarmCmd.h"
#include "app/commands/KeyPressedCmd.h"
#include "app/commands/LateToOpenTimeGetCmd.h"
#include "app/commands/LateToOpenTimeSetCmd.h"
#include "app/commands/LateToOpenToggleCmd.h"
#include "app/commands/LocalPGMCmd.h"
#include "app/commands/PartModeUserWalkTestSetCmd.h"
#include "app/commands/PartitionStatusCmd.h"
#include "app/commands/PartitionSwitchCmd.h"
#include "app/commands/PhoneNumberGetCmd.h"
#include "app/commands/PhoneNumberSetCmd.h"
#include "app/commands/ProxTagDeleteCmd.h"
#include "app/commands/ProxTagReadCmd.h"
#include "app/commands/ProxTagWriteCmd.h"
#include "app/commands/QuickExitCmd.h"
#include "app/commands/ReadDeviceTroublesCmd.h"
#include "app/commands/ReadSubTroublesCmd.h"
#include "app/commands/ReadTroublesCmd.h"
#include "app/commands/RefreshTroublesCmd.h"
#include "app/commands/ReadTimeCmd.h"
#include "app/commands/ReadTimeTrbCmd.h"
#include "app/commands/RemoteResetCmd.h"
#include "app/commands/SystemTestStartCmd.h"
#include "app/commands/TimeWriteTrbCmd.h"
#include "app/commands/ToggleDoorChimeCmd.h"
#include "app/commands/ToggleZoneBypassCmd.h"
#include "app/commands/UnlockGlobalKeypadCmd.h"
#include "app/commands/UnlockPartSelectPageCmd.h"
#include "app/commands/UserAttributesGetCmd.h"
#include "app/commands/UserAttributesSetCmd.h"
#include "app/commands/UserLabelSetCmd.h"
#include "app/commands/UserPartsGetCmd.h"
#include "app/commands/UserPartsSetCmd.h"
#include "app/commands/VirtualKeypadDisableCmd.h"
#include "app/commands/VirtualKeypadEnableCmd.h"
#include "app/commands/WakeCmd.h"
#include "app/framework/StatusPage.h"
#include "platform/SystemClock.h"
#include "tests/support/CommandPageManager.h"
#include "tests/support/FakeTroubles.h"
#include "tests/support/TestRegistry.h"

#include <QLabel>
#include <QSignalSpy>
#include <QtTest>

namespace {

// Expected end state of a command in the data table. Running means complete was never emitted, as
// when it waits on a code prompt. Succeeded means complete(true) plus one succeeded signal. Failed
// means complete(false) and no succeeded. The table stores it as an int column.
enum Outcome { Running, Succeeded, Failed };
// Sentinel for the code column. When a row's code equals it, commands() never calls answer(), so
// the command is judged only on what execute() did by itself, as for refused requests or commands
// that end without a reply. It lies well outside the codes the table uses, which run from -2 to
// 24.
const int kNoAnswer = -1000;

// The troubles objects the trouble commands work on.
struct TroubleFakes
{
    // All four fakes share the one ModelRequests, so every operation they cause lands in the
    // single log that the tests read through ops().
    explicit TroubleFakes(ModelRequests* requests)
        : troubles(requests)
        , group(0x20000084, FakeTrouble::Sub, requests)
        , devices(0x10001, FakeTrouble::Devices, requests)
        , clock(0x3F, FakeTrouble::Clock, requests)
    {
        // The troubles fake is put into the Entered activity state before any command is built on
        // it, so each test starts from that state rather than the fake's default.
        troubles.setState(secpanel::Activity::Entered);
    }

    // Target of ReadTroublesCmd and RefreshTroublesCmd, and of the reads in
    // failedTroublesReadLeavesTheMode.
    FakeTroubles troubles;
    // Sub-kind trouble read by ReadSubTroublesCmd. Its id is the one argument the readSubTroubles
    // rows expect.
    FakeTrouble group;
    // Devices-kind trouble read by ReadDeviceTroublesCmd. Its id is the one argument the
    // readDevices rows expect.
    FakeTrouble devices;
    // Clock-kind trouble, the target of ReadTimeTrbCmd both in make() and in
    // timeReadThroughTheTrouble.
    FakeTrouble clock;
};

// Maps a class name to a freshly built command, with the manager as first and last constructor
// argument in every case. Commands needing an activity get the shared output fake, one of the
// partition's named activities or a trouble fake. The fixed numbers and strings passed in are the
// values the data table expects back as request arguments. Returns nullptr for an unknown name,
// which both callers reject with a verify.
GeneralCmd* make(const QString& cls, CommandPageManager& m, FakeActivity* output, TroubleFakes& t)
{
    // Partition fake held by the manager. Several commands take one of its own activities rather
    // than the shared output fake, so their requests carry that activity's operation name.
    FakePartition& p = m.partition();
    if (cls == "AckTroublesCmd")
        return new AckTroublesCmd(&m, output, &m);
    if (cls == "AlarmMemoryGetCmd")
        return new AlarmMemoryGetCmd(&m, output, &m);
    if (cls == "BannerClearCmd")
        return new BannerClearCmd(&m, output, &m);
    if (cls == "ReadTroublesCmd")
        return new ReadTroublesCmd(&m, &t.troubles, &m);
    if (cls == "RefreshTroublesCmd")
        return new RefreshTroublesCmd(&m, &t.troubles, &m);
    if (cls == "ReadSubTroublesCmd")
        return new ReadSubTroublesCmd(&m, &t.group, &m);
    if (cls == "ReadDeviceTroublesCmd")
        return new ReadDeviceTroublesCmd(&m, &t.devices, &m);
    if (cls == "CancelActivityCmd")
        return new CancelActivityCmd(&m, &p.cancelActivity, &m);
    if (cls == "WakeCmd")
        return new WakeCmd(&m, &p.wakeActivity, &m);
    if (cls == "EnterUserBypassCmd")
        return new EnterUserBypassCmd(&m, &p.bypass, &m);
    if (cls == "LocalPGMCmd")
        return new LocalPGMCmd(&m, &p.localPgmActivity, &m);
    // The code string passed here is the one the remoteReset.enter row expects as its only
    // argument.
    if (cls == "RemoteResetCmd")
        return new RemoteResetCmd(&m, &p.remoteResetActivity, QStringLiteral("4321"), &m);
    if (cls == "ActivateOutputCmd")
        return new ActivateOutputCmd(&m, output, &m);
    if (cls == "UnlockGlobalKeypadCmd")
        return new UnlockGlobalKeypadCmd(&m, &p.unlockGlobalActivity, &m);
    if (cls == "UnlockPartSelectPageCmd")
        return new UnlockPartSelectPageCmd(&m, &p.unlockPartSelectActivity, &m);
    if (cls == "PartitionStatusCmd")
        return new PartitionStatusCmd(&m, &m);
    if (cls == "VirtualKeypadEnableCmd")
        return new VirtualKeypadEnableCmd(&m, &m);
    if (cls == "ToggleDoorChimeCmd")
        return new ToggleDoorChimeCmd(&m, &m);
    if (cls == "QuickExitCmd")
        return new QuickExitCmd(&m, &m);
    // The two numbers reappear as the bypassGroup arguments {2, 0}. BypassGroupCmd below differs
    // only in the second one, giving {2, 1} in its row.
    if (cls == "BypassRecallCmd")
        return new BypassRecallCmd(&m, 2, 0, &m);
    if (cls == "BypassGroupCmd")
        return new BypassGroupCmd(&m, 2, 1, &m);
    // Partition 3 is expected as the first switchPartition argument, followed by an empty string.
    if (cls == "PartitionSwitchCmd")
        return new PartitionSwitchCmd(&m, 3, &m);
    if (cls == "CraneToggleCmd")
        return new CraneToggleCmd(&m, &m);
    if (cls == "AutoArmToggleCmd")
        return new AutoArmToggleCmd(&m, &m);
    if (cls == "LateToOpenToggleCmd")
        return new LateToOpenToggleCmd(&m, &m);
    if (cls == "PhoneNumberGetCmd") {
        // Built for number 2, the argument the getPhoneNumber rows expect. setIndex(1) is applied
        // before the command is returned, so it is in place before execute().
        auto* command = new PhoneNumberGetCmd(&m, 2, &m);
        command->setIndex(1);
        return command;
    }
    if (cls == "LateToOpenTimeGetCmd")
        return new LateToOpenTimeGetCmd(&m, &m);
    // ArmCmd and the arming-related commands down to ToggleZoneBypassCmd have no row in the data
    // table. Here they are built only so the texts-table test can read their names.
    if (cls == "ArmCmd")
        return new ArmCmd(&m, 0, 0, &m);
    if (cls == "DisarmCmd")
        return new DisarmCmd(&m, &m);
    if (cls == "GlobalDisarmCmd")
        return new GlobalDisarmCmd(&m, &m);
    if (cls == "ExitModeCmd")
        return new ExitModeCmd(&m, output, &m);
    if (cls == "CancelArmingCmd")
        return new CancelArmingCmd(&m, output, &m);
    if (cls == "KeyPressedCmd")
        return new KeyPressedCmd(&m, 5, &m);
    // Built with a null second argument. It is only constructed, named and deleted in
    // textsTableHoldsEveryCommandOnce, never executed.
    if (cls == "ToggleZoneBypassCmd")
        return new ToggleZoneBypassCmd(&m, nullptr, &m);
    if (cls == "VirtualKeypadDisableCmd")
        return new VirtualKeypadDisableCmd(&m, &m);
    // The user functions' reads and writes (their behaviour: tst_UserFunctionCommands).
    if (cls == "ReadTimeCmd")
        return new ReadTimeCmd(&m, &m);
    // Uses the clock trouble fake, the same wiring timeReadThroughTheTrouble sets up by hand.
    if (cls == "ReadTimeTrbCmd")
        return new ReadTimeTrbCmd(&m, &t.clock, &m);
    // Null target and a default QDateTime. Like the other time commands here, it is only built for
    // the texts check.
    if (cls == "TimeWriteTrbCmd")
        return new TimeWriteTrbCmd(&m, nullptr, QDateTime(), &m);
    if (cls == "AutoArmTimeGetCmd")
        return new AutoArmTimeGetCmd(&m, &m);
    // A vector of seven default QTime values. Only construction matters, since no data row runs
    // this command.
    if (cls == "AutoArmTimeSetCmd")
        return new AutoArmTimeSetCmd(&m, QVector<QTime>(7), &m);
    if (cls == "LateToOpenTimeSetCmd")
        return new LateToOpenTimeSetCmd(&m, QVector<QTime>(7), &m);
    if (cls == "PhoneNumberSetCmd")
        return new PhoneNumberSetCmd(&m, 1, QStringLiteral("5551234"), &m);
    if (cls == "EnrollCmd")
        return new EnrollCmd(&m, &m);
    if (cls == "EnterAccessCodesCmd")
        return new EnterAccessCodesCmd(&m, output, &m);
    if (cls == "EnterInstallerFuncsCmd")
        return new EnterInstallerFuncsCmd(&m, output, &m);
    if (cls == "EnterUserFuncsCmd")
        return new EnterUserFuncsCmd(&m, output, &m);
    if (cls == "SystemTestStartCmd")
        return new SystemTestStartCmd(&m, &m);
    if (cls == "CallupEnableCmd")
        return new CallupEnableCmd(&m, &m);
    if (cls == "PartModeUserWalkTestSetCmd")
        return new PartModeUserWalkTestSetCmd(&m, &m);
    if (cls == "AuthorizeUpdateCmd")
        return new AuthorizeUpdateCmd(&m, &m);
    // User 12 is the first argument the getAccessCodes rows expect. AccessCodeSetCmd and
    // DeleteUserCmd below use the same user.
    if (cls == "AccessCodeGetCmd")
        return new AccessCodeGetCmd(&m, 12, &m);
    if (cls == "AccessCodeSetCmd")
        return new AccessCodeSetCmd(&m, 12, QStringLiteral("4711"), &m);
    // DeleteUserCmd's row expects a setAccessCodes request for user 12 with the code list
    // {"aaaa"}, so it goes through the same operation as AccessCodeSetCmd.
    if (cls == "DeleteUserCmd")
        return new DeleteUserCmd(&m, 12, &m);
    if (cls == "ProxTagWriteCmd")
        return new ProxTagWriteCmd(&m, 5, &m);
    if (cls == "ProxTagDeleteCmd")
        return new ProxTagDeleteCmd(&m, 5, &m);
    // List of three tag values. Its rows expect getProxTags with the arguments {1, 3}.
    if (cls == "ProxTagReadCmd")
        return new ProxTagReadCmd(&m, {1, 2, 3}, &m);
    if (cls == "UserLabelSetCmd")
        return new UserLabelSetCmd(&m, 7, QStringLiteral("Ann"), &m);
    if (cls == "UserAttributesGetCmd")
        return new UserAttributesGetCmd(&m, 7, &m);
    if (cls == "UserPartsGetCmd")
        return new UserPartsGetCmd(&m, 7, &m);
    // The set {7, 1} reaches the request as one nested list. The row expects it in the order 1, 7
    // inside a one-element list, for user 7.
    if (cls == "UserAttributesSetCmd")
        return new UserAttributesSetCmd(&m, 7, {7, 1}, &m);
    if (cls == "UserPartsSetCmd")
        return new UserPartsSetCmd(&m, 7, {2}, &m);
    // Names matched by none of the branches above end here. commands() then fails at
    // QVERIFY(command), and the texts test names the class in its failure message.
    return nullptr;
}

// Every command class the program builds.
const QStringList kCommandClasses = {
    "AccessCodeGetCmd", "AccessCodeSetCmd", "DeleteUserCmd", "ProxTagDeleteCmd", "ProxTagReadCmd",
    "ProxTagWriteCmd", "UserAttributesGetCmd", "UserAttributesSetCmd", "UserLabelSetCmd", "UserPartsGetCmd",
    "UserPartsSetCmd",
    "AckTroublesCmd", "ActivateOutputCmd", "AlarmMemoryGetCmd", "ArmCmd", "AutoArmToggleCmd", "BannerClearCmd",
    "BypassGroupCmd", "BypassRecallCmd", "CancelActivityCmd", "CancelArmingCmd", "CraneToggleCmd", "DisarmCmd",
    "EnrollCmd", "EnterUserBypassCmd", "ExitModeCmd", "GlobalDisarmCmd", "KeyPressedCmd", "LateToOpenTimeGetCmd",
    "LateToOpenToggleCmd", "LocalPGMCmd", "PartitionStatusCmd", "PartitionSwitchCmd", "PhoneNumberGetCmd",
    "QuickExitCmd", "ReadDeviceTroublesCmd", "ReadSubTroublesCmd", "ReadTroublesCmd", "RefreshTroublesCmd",
    "RemoteResetCmd", "ToggleDoorChimeCmd", "ToggleZoneBypassCmd", "UnlockGlobalKeypadCmd",
    "UnlockPartSelectPageCmd", "VirtualKeypadDisableCmd", "VirtualKeypadEnableCmd", "WakeCmd",
    "AutoArmTimeGetCmd", "AutoArmTimeSetCmd", "LateToOpenTimeSetCmd", "PhoneNumberSetCmd", "ReadTimeCmd", "ReadTimeTrbCmd",
    "TimeWriteTrbCmd",
    "AuthorizeUpdateCmd", "CallupEnableCmd", "EnterAccessCodesCmd", "EnterInstallerFuncsCmd", "EnterUserFuncsCmd",
    "PartModeUserWalkTestSetCmd", "SystemTestStartCmd",
};

} // namespace

// QtTest fixture. Each private slot is one test, and a slot ending in _data feeds the same-named
// test row by row.
class TestCommandClasses : public QObject
{
    Q_OBJECT

private slots:
    // Table of command scenarios, one row per command and response code exercised.
    void commands_data();
    void commands();
    void readsHandTheirValuesOn();
    void failedTroublesReadLeavesTheMode();
    void timeReadThroughTheTrouble_data();
    void timeReadThroughTheTrouble();
    void textsTableHoldsEveryCommandOnce();
};

// Defines the scenario table. Each row gives: a command class; whether the fake refuses its
// request; the single operation and argument list it must send; the status page text shown while
// it runs; the code and values the fake answers with, or kNoAnswer; and the expected tones, alert
// texts, outcome and last prompt title. Row names pair the class with the code or case being
// exercised.
void TestCommandClasses::commands_data()
{
    QTest::addColumn<QString>("cls");
    QTest::addColumn<bool>("refused");
    QTest::addColumn<QString>("op");
    QTest::addColumn<QVariantList>("args");
    QTest::addColumn<QString>("status");
    QTest::addColumn<int>("code");
    QTest::addColumn<QVariantList>("values");
    QTest::addColumn<QList<int>>("tones");
    QTest::addColumn<QStringList>("popups");
    QTest::addColumn<int>("outcome");
    QTest::addColumn<QString>("prompt");

    // Argument list for requests whose only argument is an empty code string.
    const QVariantList noCode{QString()};
    const QList<int> none;
    // Tone lists the manager records. ok and bad each hold one tone id, and none means no tone was
    // played. Which tone a command plays is part of each row's expectations.
    const QList<int> ok{11};
    const QList<int> bad{5};

    // Read left to right: CancelActivityCmd is accepted and sends cancel.enter with an empty code.
    // It shows its status text, is answered with code 0 and no values, plays the ok tone, raises
    // no alert and ends with complete(true).
    QTest::newRow("CancelActivityCmd 0") << "CancelActivityCmd" << false << "cancel.enter" << noCode << "Sending cancel activity command" << 0 << QVariantList() << ok << QStringList() << int(Succeeded) << QString();
    QTest::newRow("WakeCmd 2") << "WakeCmd" << false << "wake.enter" << noCode << "Waking Partition" << 2 << QVariantList() << bad << QStringList{"Failed to Wake Partition"} << int(Failed) << QString();
    // In every shown row, code 18 leaves the command running with no tone and no completion. The
    // manager's last prompt title must equal the row's prompt text.
    QTest::newRow("EnterUserBypassCmd 18") << "EnterUserBypassCmd" << false << "userBypass.enter" << noCode << "Entering Bypass Mode" << 18 << QVariantList() << none << QStringList() << int(Running) << "Enter Master Code";
    QTest::newRow("LocalPGMCmd 0") << "LocalPGMCmd" << false << "localPgm.enter" << noCode << "Sending local PGM command" << 0 << QVariantList() << ok << QStringList() << int(Succeeded) << QString();
    // The one argument is the code the factory passed in. Code 17 here fails the command with the
    // bad tone and an alert.
    QTest::newRow("RemoteResetCmd 17") << "RemoteResetCmd" << false << "remoteReset.enter" << QVariantList{"4321"} << "Sending remote reset code" << 17 << QVariantList() << bad << QStringList{"Invalid Code"} << int(Failed) << QString();
    QTest::newRow("ActivateOutputCmd 1") << "ActivateOutputCmd" << false << "output.enter" << noCode << "Command Output in Progress" << 1 << QVariantList() << bad << QStringList{"Output not Defined"} << int(Failed) << QString();
    // Refused and never answered: the command fails at once. Its status text is empty, and the
    // alert list holds exactly one empty string.
    QTest::newRow("UnlockGlobalKeypadCmd refused") << "UnlockGlobalKeypadCmd" << true << "unlockGlobal.enter" << noCode << "" << kNoAnswer << QVariantList() << none << QStringList{""} << int(Failed) << QString();
    QTest::newRow("UnlockPartSelectPageCmd 0") << "UnlockPartSelectPageCmd" << false << "unlockPartSelect.enter" << noCode << "" << 0 << QVariantList() << ok << QStringList() << int(Succeeded) << QString();
    // Succeeds without an answer. Its status text is set, but completions is no longer empty after
    // execute(), so the status page is expected outside the manager's history.
    QTest::newRow("PartitionStatusCmd") << "PartitionStatusCmd" << false << "partStatus" << QVariantList() << "Request Global Partition Status" << kNoAnswer << QVariantList() << none << QStringList() << int(Succeeded) << QString();
    // VirtualKeypadEnableCmd and VirtualKeypadDisableCmd share the virtualKeypad operation and
    // differ only in the boolean argument, true or false.
    QTest::newRow("VirtualKeypadEnableCmd 0") << "VirtualKeypadEnableCmd" << false << "virtualKeypad" << QVariantList{true} << "Entering Keypad Mode" << 0 << QVariantList() << none << QStringList() << int(Succeeded) << QString();
    QTest::newRow("VirtualKeypadDisableCmd 0") << "VirtualKeypadDisableCmd" << false << "virtualKeypad" << QVariantList{false} << "Exiting Keypad Mode" << 0 << QVariantList() << none << QStringList() << int(Succeeded) << QString();
    QTest::newRow("VirtualKeypadDisableCmd 24") << "VirtualKeypadDisableCmd" << false << "virtualKeypad" << QVariantList{false} << "Exiting Keypad Mode" << 24 << QVariantList() << bad << QStringList{"Failed to Exit Keypad Mode"} << int(Failed) << QString();
    QTest::newRow("ToggleDoorChimeCmd 3") << "ToggleDoorChimeCmd" << false << "doorChime" << noCode << "Changing Door Chime" << 3 << QVariantList() << bad << QStringList{"Door Chime Enabled"} << int(Failed) << QString();
    QTest::newRow("ToggleDoorChimeCmd 18") << "ToggleDoorChimeCmd" << false << "doorChime" << noCode << "Changing Door Chime" << 18 << QVariantList() << none << QStringList() << int(Running) << "Enter Master Code";
    QTest::newRow("QuickExitCmd 1") << "QuickExitCmd" << false << "quickExit" << QVariantList() << "Performing Quick Exit" << 1 << QVariantList() << bad << QStringList{"Cannot Perform Quick Exit"} << int(Failed) << QString();
    QTest::newRow("BypassRecallCmd 0") << "BypassRecallCmd" << false << "bypassGroup" << QVariantList{2, 0} << "Sending Bypass Recall Command" << 0 << QVariantList() << ok << QStringList{"Bypsass Recalled Zone Bypassed"} << int(Succeeded) << QString();
    QTest::newRow("BypassGroupCmd 3") << "BypassGroupCmd" << false << "bypassGroup" << QVariantList{2, 1} << "Sending Bypass Group Command" << 3 << QVariantList() << bad << QStringList{"Cannot Bypass Group"} << int(Failed) << QString();
    QTest::newRow("PartitionSwitchCmd 0") << "PartitionSwitchCmd" << false << "switchPartition" << QVariantList{3, QString()} << "Selecting Partition" << 0 << QVariantList() << none << QStringList() << int(Succeeded) << QString();
    // For this command, code 0 fails with an alert while code 2 on the next row succeeds. The
    // outcome therefore is not simply whether the code is zero.
    QTest::newRow("CraneToggleCmd 0") << "CraneToggleCmd" << false << "toggleCrane" << noCode << "Toggling Crane" << 0 << QVariantList() << none << QStringList{"Failed to Activate Crane"} << int(Failed) << QString();
    QTest::newRow("CraneToggleCmd 2") << "CraneToggleCmd" << false << "toggleCrane" << noCode << "Toggling Crane" << 2 << QVariantList() << none << QStringList{"Crane Enabled"} << int(Succeeded) << QString();
    QTest::newRow("AutoArmToggleCmd 2") << "AutoArmToggleCmd" << false << "toggleAutoArm" << QVariantList() << "Changing Auto Arm" << 2 << QVariantList() << none << QStringList{"Auto Arm Enabled"} << int(Failed) << QString();
    QTest::newRow("LateToOpenToggleCmd 1") << "LateToOpenToggleCmd" << false << "toggleLateToOpen" << QVariantList() << "Changing Late To Open" << 1 << QVariantList() << ok << QStringList{"Late to Open Enabled"} << int(Failed) << QString();
    QTest::newRow("LateToOpenToggleCmd 2") << "LateToOpenToggleCmd" << false << "toggleLateToOpen" << QVariantList() << "Changing Late To Open" << 2 << QVariantList() << bad << QStringList{"Late to Open Disabled"} << int(Failed) << QString();
    // A read that succeeds also carries a value. The answer's values list holds the number, which
    // readsHandTheirValuesOn checks is emitted.
    QTest::newRow("PhoneNumberGetCmd 0") << "PhoneNumberGetCmd" << false << "getPhoneNumber" << QVariantList{2} << "Retrieving Phone Number #2" << 0 << QVariantList{QStringLiteral("5551234")} << none << QStringList() << int(Succeeded) << QString();
    // A negative code with an empty value fails with the bad tone and an alert.
    QTest::newRow("PhoneNumberGetCmd -2") << "PhoneNumberGetCmd" << false << "getPhoneNumber" << QVariantList{2} << "Retrieving Phone Number #2" << -2 << QVariantList{QString()} << bad << QStringList{"Failed to Get Phone Number"} << int(Failed) << QString();
    QTest::newRow("AckTroublesCmd 0") << "AckTroublesCmd" << false << "output.enter" << noCode << "Sending acknowledge troubles" << 0 << QVariantList() << ok << QStringList() << int(Succeeded) << QString();
    QTest::newRow("AlarmMemoryGetCmd 0") << "AlarmMemoryGetCmd" << false << "output.enter" << noCode << "Retrieving Alarms" << 0 << QVariantList() << none << QStringList() << int(Succeeded) << QString();
    QTest::newRow("AlarmMemoryGetCmd 24") << "AlarmMemoryGetCmd" << false << "output.enter" << noCode << "Retrieving Alarms" << 24 << QVariantList() << bad << QStringList{"Failed to Get Alarm Memory"} << int(Failed) << QString();
    QTest::newRow("BannerClearCmd 0") << "BannerClearCmd" << false << "output.enter" << noCode << "Sending Banner clear" << 0 << QVariantList() << ok << QStringList() << int(Succeeded) << QString();
    QTest::newRow("BannerClearCmd 24") << "BannerClearCmd" << false << "output.enter" << noCode << "Sending Banner clear" << 24 << QVariantList() << bad << QStringList{"Failed to send banner clear"} << int(Failed) << QString();
    QTest::newRow("ReadTroublesCmd 0") << "ReadTroublesCmd" << false << "troubles.enter" << noCode << "Retrieving Troubles" << 0 << QVariantList() << none << QStringList() << int(Succeeded) << QString();
    QTest::newRow("ReadTroublesCmd 18") << "ReadTroublesCmd" << false << "troubles.enter" << noCode << "Retrieving Troubles" << 18 << QVariantList() << none << QStringList() << int(Running) << "Enter User Code";
    QTest::newRow("RefreshTroublesCmd 0") << "RefreshTroublesCmd" << false << "troubles.refresh" << QVariantList() << "Reading Troubles" << 0 << QVariantList() << none << QStringList() << int(Succeeded) << QString();
    QTest::newRow("ReadSubTroublesCmd 0") << "ReadSubTroublesCmd" << false << "readSubTroubles" << QVariantList{0x20000084} << "Reading Troubles" << 0 << QVariantList() << none << QStringList() << int(Succeeded) << QString();
    // Refused: the status text is still shown, but the command fails without any answer and raises
    // an alert.
    QTest::newRow("ReadSubTroublesCmd refused") << "ReadSubTroublesCmd" << true << "readSubTroubles" << QVariantList{0x20000084} << "Reading Troubles" << kNoAnswer << QVariantList() << none << QStringList{"Failed to Get Troubles"} << int(Failed) << QString();
    QTest::newRow("ReadDeviceTroublesCmd 0") << "ReadDeviceTroublesCmd" << false << "readDevices" << QVariantList{0x10001} << "Reading Devices" << 0 << QVariantList() << none << QStringList() << int(Succeeded) << QString();
    QTest::newRow("ReadDeviceTroublesCmd -2") << "ReadDeviceTroublesCmd" << false << "readDevices" << QVariantList{0x10001} << "Reading Devices" << -2 << QVariantList() << bad << QStringList{"Failed to Get Devices"} << int(Failed) << QString();
    QTest::newRow("EnrollCmd 2") << "EnrollCmd" << false << "enroll" << QVariantList() << "Enrolling" << 2 << QVariantList() << ok << QStringList() << int(Failed) << QString();
    QTest::newRow("EnrollCmd refused") << "EnrollCmd" << true << "enroll" << QVariantList() << "Enrolling" << kNoAnswer << QVariantList() << none << QStringList{"Enroll Failed"} << int(Failed) << QString();
    QTest::newRow("EnterAccessCodesCmd 18") << "EnterAccessCodesCmd" << false << "output.enter" << noCode << "Accessing User Programming" << 18 << QVariantList() << none << QStringList() << int(Running) << "Enter Master Code";
    QTest::newRow("EnterInstallerFuncsCmd 18") << "EnterInstallerFuncsCmd" << false << "output.enter" << noCode << "Entering Installer Mode" << 18 << QVariantList() << none << QStringList() << int(Running) << "Enter Installer Code";
    // Code 17 plays the bad tone and raises an alert, yet keeps the command running with the
    // installer prompt. RemoteResetCmd's code 17 row, by contrast, ends in failure.
    QTest::newRow("EnterInstallerFuncsCmd 17") << "EnterInstallerFuncsCmd" << false << "output.enter" << noCode << "Entering Installer Mode" << 17 << QVariantList() << bad << QStringList{"Invalid Code"} << int(Running) << "Enter Installer Code";
    QTest::newRow("EnterUserFuncsCmd 0") << "EnterUserFuncsCmd" << false << "output.enter" << noCode << "Accessing User Functions" << 0 << QVariantList() << ok << QStringList() << int(Succeeded) << QString();
    QTest::newRow("EnterUserFuncsCmd 24") << "EnterUserFuncsCmd" << false << "output.enter" << noCode << "Accessing User Functions" << 24 << QVariantList() << bad << QStringList{"Failed to Enter User Functions"} << int(Failed) << QString();
    QTest::newRow("SystemTestStartCmd 0") << "SystemTestStartCmd" << false << "partitionMode" << QVariantList{QString(), 1, false} << "Sending system test command" << 0 << QVariantList() << none << QStringList() << int(Succeeded) << QString();
    QTest::newRow("SystemTestStartCmd 18") << "SystemTestStartCmd" << false << "partitionMode" << QVariantList{QString(), 1, false} << "Sending system test command" << 18 << QVariantList() << none << QStringList() << int(Running) << "Enter Master Code";
    QTest::newRow("SystemTestStartCmd 24") << "SystemTestStartCmd" << false << "partitionMode" << QVariantList{QString(), 1, false} << "Sending system test command" << 24 << QVariantList() << bad << QStringList{"Failed to send system test command"} << int(Failed) << QString();
    QTest::newRow("PartModeUserWalkTestSetCmd 0") << "PartModeUserWalkTestSetCmd" << false << "partitionMode" << QVariantList{QString(), 3, false} << "Sending User Walk Test command" << 0 << QVariantList() << none << QStringList() << int(Succeeded) << QString();
    QTest::newRow("PartModeUserWalkTestSetCmd 24") << "PartModeUserWalkTestSetCmd" << false << "partitionMode" << QVariantList{QString(), 3, false} << "Sending User Walk Test command" << 24 << QVariantList() << bad << QStringList{"Failed to send User Walk Test command"} << int(Failed) << QString();
    QTest::newRow("CallupEnableCmd 0") << "CallupEnableCmd" << false << "userCallup" << noCode << "Initiating User Callup" << 0 << QVariantList() << ok << QStringList{"User Callup Initiated"} << int(Succeeded) << QString();
    QTest::newRow("CallupEnableCmd 1") << "CallupEnableCmd" << false << "userCallup" << noCode << "Initiating User Callup" << 1 << QVariantList() << bad << QStringList{"User Cannot Initiate User Callup"} << int(Failed) << QString();
    // Accepted but never answered, and still Succeeded. The next row shows the same command
    // failing when the fake refuses the request.
    QTest::newRow("AuthorizeUpdateCmd queued") << "AuthorizeUpdateCmd" << false << "authorizeUpdate" << QVariantList() << "Performing Authorize Update" << kNoAnswer << QVariantList() << none << QStringList() << int(Succeeded) << QString();
    QTest::newRow("AuthorizeUpdateCmd refused") << "AuthorizeUpdateCmd" << true << "authorizeUpdate" << QVariantList() << "Performing Authorize Update" << kNoAnswer << QVariantList() << none << QStringList{"Authorize Update Failed"} << int(Failed) << QString();
    // The answer carries a QVector<QTime> wrapped in a QVariant, the same form
    // readsHandTheirValuesOn checks is emitted.
    QTest::newRow("LateToOpenTimeGetCmd 0") << "LateToOpenTimeGetCmd" << false << "getLateToOpenTimes" << QVariantList() << "Retrieving Late to Open Times" << 0 << QVariantList{QVariant::fromValue(QVector<QTime>{QTime(8, 30)})} << none << QStringList() << int(Succeeded) << QString();

    // User programming.
    const QVariant noSets = QVariant::fromValue(QVector<QSet<int> >());
    // Code 0 with a one-entry code list succeeds. The next row shows that code 0 with an empty
    // list fails, so success also needs a returned code.
    QTest::newRow("AccessCodeGetCmd 0") << "AccessCodeGetCmd" << false << "getAccessCodes" << QVariantList{12, 1} << "Retrieving Access Code" << 0 << QVariantList{QStringList{"1234"}} << none << QStringList() << int(Succeeded) << QString();
    QTest::newRow("AccessCodeGetCmd 0 without a code") << "AccessCodeGetCmd" << false << "getAccessCodes" << QVariantList{12, 1} << "Retrieving Access Code" << 0 << QVariantList{QStringList()} << none << QStringList{"Failed to Get Access Code"} << int(Failed) << QString();
    QTest::newRow("AccessCodeGetCmd 3") << "AccessCodeGetCmd" << false << "getAccessCodes" << QVariantList{12, 1} << "Retrieving Access Code" << 3 << QVariantList{QStringList()} << bad << QStringList{"Failed to Get Access Code"} << int(Failed) << QString();
    QTest::newRow("AccessCodeSetCmd 0") << "AccessCodeSetCmd" << false << "setAccessCodes" << QVariantList{12, QStringList{"4711"}} << "Setting Access Code" << 0 << QVariantList() << none << QStringList{"Access Code Set"} << int(Succeeded) << QString();
    QTest::newRow("AccessCodeSetCmd 2") << "AccessCodeSetCmd" << false << "setAccessCodes" << QVariantList{12, QStringList{"4711"}} << "Setting Access Code" << 2 << QVariantList() << none << QStringList{"Invalid Access Code"} << int(Failed) << QString();
    QTest::newRow("DeleteUserCmd 0") << "DeleteUserCmd" << false << "setAccessCodes" << QVariantList{12, QStringList{"aaaa"}} << "Deleting User" << 0 << QVariantList() << ok << QStringList{"User Deleted"} << int(Succeeded) << QString();
    QTest::newRow("ProxTagWriteCmd 0") << "ProxTagWriteCmd" << false << "enrollProxTag" << QVariantList{5} << "Setting Prox Tag" << 0 << QVariantList() << ok << QStringList() << int(Succeeded) << QString();
    QTest::newRow("ProxTagWriteCmd 1") << "ProxTagWriteCmd" << false << "enrollProxTag" << QVariantList{5} << "Setting Prox Tag" << 1 << QVariantList() << bad << QStringList{"Failed To Set Prox Tag"} << int(Failed) << QString();
    QTest::newRow("ProxTagDeleteCmd 0") << "ProxTagDeleteCmd" << false << "deleteProxTag" << QVariantList{5} << "Deleting Prox Tag" << 0 << QVariantList() << ok << QStringList() << int(Succeeded) << QString();
    // The answer holds a number and a vector of three integer sets. The failing row below answers
    // with -1 and an empty vector.
    QTest::newRow("ProxTagReadCmd 0") << "ProxTagReadCmd" << false << "getProxTags" << QVariantList{1, 3} << "Getting Prox Tag" << 0 << QVariantList{1, QVariant::fromValue(QVector<QSet<int> >{{0}, {}, {0, 1}})} << none << QStringList() << int(Succeeded) << QString();
    QTest::newRow("ProxTagReadCmd 1") << "ProxTagReadCmd" << false << "getProxTags" << QVariantList{1, 3} << "Getting Prox Tag" << 1 << QVariantList{-1, noSets} << bad << QStringList{"Failed to Get Prox Tag"} << int(Failed) << QString();
    QTest::newRow("UserLabelSetCmd 0") << "UserLabelSetCmd" << false << "setUserLabel" << QVariantList{7, "Ann"} << "Setting User Label" << 0 << QVariantList() << none << QStringList{"User Label Set"} << int(Succeeded) << QString();
    QTest::newRow("UserLabelSetCmd refused") << "UserLabelSetCmd" << true << "setUserLabel" << QVariantList{7, "Ann"} << "Setting User Label" << kNoAnswer << QVariantList() << none << QStringList{"Failed to Set User Label"} << int(Failed) << QString();
    QTest::newRow("UserAttributesGetCmd 0") << "UserAttributesGetCmd" << false << "getUserAttributes" << QVariantList{7, 1} << "Retrieving User Attributes" << 0 << QVariantList{QVariant::fromValue(QVector<QSet<int> >{{1}})} << none << QStringList() << int(Succeeded) << QString();
    // Code 0 with an empty vector of sets fails with an alert. The UserPartsGetCmd row below
    // follows the same rule.
    QTest::newRow("UserAttributesGetCmd 0 without a set") << "UserAttributesGetCmd" << false << "getUserAttributes" << QVariantList{7, 1} << "Retrieving User Attributes" << 0 << QVariantList{noSets} << none << QStringList{"Failed to Get User Attributes"} << int(Failed) << QString();
    QTest::newRow("UserPartsGetCmd 0 without a set") << "UserPartsGetCmd" << false << "getUserPartitions" << QVariantList{7, 1} << "Retrieving User Partition Attributes" << 0 << QVariantList{noSets} << none << QStringList{"Failed to Get User Partition Attributes"} << int(Failed) << QString();
    QTest::newRow("UserAttributesSetCmd 0") << "UserAttributesSetCmd" << false << "setUserAttributes" << QVariantList{7, QVariantList{QVariantList{1, 7}}} << "Settings User Attributes" << 0 << QVariantList() << ok << QStringList{"User Attributes Set"} << int(Succeeded) << QString();
    QTest::newRow("UserPartsSetCmd 0") << "UserPartsSetCmd" << false << "setUserPartitions" << QVariantList{7, QVariantList{QVariantList{2}}} << "Settings User Partitions" << 0 << QVariantList() << ok << QStringList{"User Partitions Set"} << int(Succeeded) << QString();
}

// Runs one row. It builds the command, spies on its signals and executes it, then checks the
// request and status page. It lets the fake answer unless the code is kNoAnswer, waits briefly and
// compares every recorded effect with the row.
void TestCommandClasses::commands()
{
    QFETCH(QString, cls);
    QFETCH(bool, refused);
    QFETCH(QString, op);
    QFETCH(QVariantList, args);
    QFETCH(QString, status);
    QFETCH(int, code);
    QFETCH(QVariantList, values);
    QFETCH(QList<int>, tones);
    QFETCH(QStringList, popups);
    QFETCH(int, outcome);
    QFETCH(QString, prompt);

    // A fresh manager per row, so the request log, tones, alerts and prompts start empty.
    CommandPageManager manager;
    FakeActivity output(QStringLiteral("output"), &manager.requests());
    TroubleFakes troubles(&manager.requests());
    // The fake's accept flag is set before the command is built, so refused rows see their first
    // request rejected.
    manager.requests().accept = !refused;
    GeneralCmd* command = make(cls, manager, &output, troubles);
    QVERIFY(command);
    // name() gives a char pointer, compared as text with the row's class name in Latin-1.
    QCOMPARE(command->name(), cls.toLatin1().constData());
    // The spies are attached before execute(), since some rows expect a completion with no answer
    // at all.
    QSignalSpy completions(command, &GeneralCmd::complete);
    QSignalSpy succeeded(command, &GeneralCmd::succeeded);
    command->execute();

    // execute() alone must send exactly one operation, the row's op, with exactly the row's
    // arguments.
    QCOMPARE(manager.requests().ops(), QStringList{op});
    QCOMPARE(manager.requests().requests.at(0).args, args);
    // The status page is one object reached through GeneralCmd. Its label must show the row's
    // status text, which is empty for commands without one.
    QCOMPARE(GeneralCmd::statusPage()->findChild<QLabel*>(QStringLiteral("m_lblText"))->text(), status);
    // The page is expected in the manager's history only when the status text is non-empty and no
    // completion has happened yet. For example, PartitionStatusCmd gives false because it has
    // already completed, and UnlockGlobalKeypadCmd gives false because its text is empty.
    QCOMPARE(manager.isInHistory(GeneralCmd::statusPage()), !status.isEmpty() && completions.isEmpty());

    // answer() returns whether the fake could deliver the reply, so a row with a code but no open
    // request fails here.
    if (code != kNoAnswer)
        QVERIFY(manager.requests().answer(code, values));
    // Waits 20 ms with the event loop running, so replies delivered later than the answer() call
    // are seen before the effects are compared.
    QTest::qWait(20);

    QCOMPARE(manager.tones, tones);
    QCOMPARE(manager.alerts, popups);
    // Running rows expect no completion. All others expect exactly one, whose boolean argument
    // must match success.
    QCOMPARE(completions.size(), outcome == Running ? 0 : 1);
    if (outcome != Running)
        QCOMPARE(completions.at(0).at(0).toBool(), outcome == Succeeded);
    QCOMPARE(succeeded.size(), outcome == Succeeded ? 1 : 0);
    // Compares only the latest prompt title, and compares an empty string when no prompt was
    // shown.
    QCOMPARE(manager.prompts.isEmpty() ? QString() : manager.prompts.last().title, prompt);
    // Fails every command still pending, such as those in Running rows, so nothing carries into
    // the next row through GeneralCmd's shared state.
    GeneralCmd::failAllPending();
}

// Checks the value signals of read commands: a phone number read emits its number once, an empty
// number emits nothing yet still succeeds, and a late-to-open read emits the exact time vector it
// was answered with. All three share one manager, so each later read first waits until the log
// holds 2 and then 3 requests before it is answered.
void TestCommandClasses::readsHandTheirValuesOn()
{
    CommandPageManager manager;
    auto* phone = new PhoneNumberGetCmd(&manager, 1, &manager);
    QSignalSpy numbers(phone, &PhoneNumberGetCmd::phoneNumber);
    QSignalSpy phoneDone(phone, &GeneralCmd::succeeded);
    phone->execute();
    // Answered with code 0 and the number as the only value, which the command must pass on
    // through phoneNumber.
    QVERIFY(manager.requests().answer(0, {QStringLiteral("5551234")}));
    QTRY_COMPARE(phoneDone.size(), 1);
    QCOMPARE(numbers.size(), 1);
    QCOMPARE(numbers.at(0).at(0).toString(), QStringLiteral("5551234"));

    // An empty number is not handed on, but the read succeeded.
    auto* empty = new PhoneNumberGetCmd(&manager, 2, &manager);
    QSignalSpy noNumbers(empty, &PhoneNumberGetCmd::phoneNumber);
    QSignalSpy emptyDone(empty, &GeneralCmd::succeeded);
    empty->execute();
    // answer() is called only once the second request is logged, so the reply goes to the read
    // just started.
    QTRY_COMPARE(manager.requests().requests.size(), 2);
    QVERIFY(manager.requests().answer(0, {QString()}));
    QTRY_COMPARE(emptyDone.size(), 1);
    QCOMPARE(noNumbers.size(), 0);

    auto* times = new LateToOpenTimeGetCmd(&manager, &manager);
    QSignalSpy timeValues(times, &LateToOpenTimeGetCmd::lateToOpenTimes);
    times->execute();
    QTRY_COMPARE(manager.requests().requests.size(), 3);
    // Two times, so the check below proves the whole vector is passed on in order, not only the
    // first entry.
    const QVector<QTime> expected{QTime(8, 30), QTime(17, 0)};
    QVERIFY(manager.requests().answer(0, {QVariant::fromValue(expected)}));
    QTRY_COMPARE(timeValues.size(), 1);
    QCOMPARE(timeValues.at(0).at(0).value<QVector<QTime>>(), expected);
}

// A troubles read answered with code 24 must complete and send troubles.exit after troubles.enter.
// Then two reads are started on the same fake. failAllPending ends both, but only the first had
// sent a request. The log therefore holds the first read's enter and exit, and nothing from the
// waiting one.
void TestCommandClasses::failedTroublesReadLeavesTheMode()
{
    CommandPageManager manager;
    TroubleFakes fakes(&manager.requests());
    auto* read = new ReadTroublesCmd(&manager, &fakes.troubles, &manager);
    QSignalSpy done(read, &GeneralCmd::complete);
    read->execute();
    QVERIFY(manager.requests().answer(24));
    QTRY_COMPARE(done.size(), 1);
    QCOMPARE(manager.requests().ops(), (QStringList{"troubles.enter", "troubles.exit"}));

    // One that never ran (ended while it waited behind another) asked for
    // nothing, so it ends nothing either.
    manager.requests().requests.clear();
    auto* first = new ReadTroublesCmd(&manager, &fakes.troubles, &manager);
    auto* waiting = new ReadTroublesCmd(&manager, &fakes.troubles, &manager);
    QSignalSpy waited(waiting, &GeneralCmd::complete);
    first->execute();
    waiting->execute();
    // Ends the running first read and the waiting second one together. The waiting one's complete
    // signal still fires once.
    GeneralCmd::failAllPending();
    QCOMPARE(waited.size(), 1);
    QCOMPARE(manager.requests().ops(), (QStringList{"troubles.enter", "troubles.exit"}));
}

// Code 0 sets the clock and sends no further operation. Code 24 fails the read, finishes the
// trouble's activity and raises the "Failed to Get Time" alert.
void TestCommandClasses::timeReadThroughTheTrouble_data()
{
    QTest::addColumn<int>("rsp");
    QTest::addColumn<bool>("clockSet");
    QTest::addColumn<QStringList>("ops");
    QTest::addColumn<QStringList>("popups");

    QTest::newRow("read") << 0 << true << QStringList{"readTime"} << QStringList();
    QTest::newRow("refused: the trouble's activity ends")
        << 24 << false << QStringList{"readTime", "finish"} << QStringList{"Failed to Get Time"};
}

// Reads the time through the clock trouble with SystemClock's setter replaced, then checks the
// completion, the operations sent, the clock setting and the alerts for each response code.
void TestCommandClasses::timeReadThroughTheTrouble()
{
    QFETCH(int, rsp);
    QFETCH(bool, clockSet);
    QFETCH(QStringList, ops);
    QFETCH(QStringList, popups);

    QList<qint64> set;
    // The lambda records each value in seconds it is asked to set and reports success, so no real
    // clock is changed. The empty setter at the end undoes this for later tests.
    SystemClock::setSetter([&set](qint64 seconds) {
        set << seconds;
        return true;
    });
    CommandPageManager manager;
    TroubleFakes fakes(&manager.requests());
    auto* read = new ReadTimeTrbCmd(&manager, &fakes.clock, &manager);
    QSignalSpy done(read, &GeneralCmd::complete);
    read->execute();
    QCOMPARE(manager.requests().ops(), QStringList{"readTime"});
    // The read carries one empty-string argument, like the other code-carrying requests in the
    // table.
    QCOMPARE(manager.requests().requests.at(0).args, QVariantList{QString()});
    const QDateTime time(QDate(2026, 12, 24), QTime(18, 0), Qt::UTC);
    // The reply carries the time as its only value for both codes. Only code 0 may lead to a clock
    // setting.
    QVERIFY(manager.requests().answer(rsp, {time}));
    QTRY_COMPARE(done.size(), 1);
    QCOMPARE(done.at(0).at(0).toBool(), rsp == 0);
    QCOMPARE(manager.requests().ops(), ops);
    // On success the setter gets exactly one call, with the answered time in seconds since the
    // epoch. On failure it is never called.
    QCOMPARE(set, clockSet ? QList<qint64>{time.toSecsSinceEpoch()} : QList<qint64>());
    QCOMPARE(manager.alerts, popups);
    SystemClock::setSetter({});
}

// Builds every listed class once to collect the names the commands report. It then walks
// CommandTexts::rows(), checking that no (name, code) pair appears twice and that the named
// commands match exactly. Each name must also have status and failure rows and a descriptor with
// status, failure and results set. Unknown or empty names must give no descriptor.
void TestCommandClasses::textsTableHoldsEveryCommandOnce()
{
    CommandPageManager manager;
    FakeActivity output(QStringLiteral("output"), &manager.requests());
    TroubleFakes troubles(&manager.requests());

    // The texts contexts the built commands use (a subclass may share its
    // base's).
    QSet<QString> used;
    // A subclass that reports its base's name collapses into one entry of used, so used can be
    // smaller than the class list.
    for (const QString& cls : kCommandClasses) {
        GeneralCmd* command = make(cls, manager, &output, troubles);
        QVERIFY2(command, qPrintable(cls));
        used.insert(QString::fromLatin1(command->name()));
        // Each command is deleted straight away, since only its name is needed.
        delete command;
    }

    QSet<QString> inTable;
    QSet<QPair<QString, int>> rows;
    for (const CommandTexts::Row& row : CommandTexts::rows()) {
        inTable.insert(QString::fromLatin1(row.name));
        // Labels the row's code only for the failure message: the two special codes print as
        // words, and any other code prints as its number.
        const QString what = row.code == CommandTexts::Status    ? QStringLiteral("status")
                             : row.code == CommandTexts::Failure ? QStringLiteral("failure")
                                                                 : QString::number(row.code);
        // A second row with the same name and code fails here, and the message names both.
        QVERIFY2(!rows.contains({row.name, row.code}),
                 qPrintable(QStringLiteral("%1 has two %2 rows").arg(row.name, what)));
        rows.insert({row.name, row.code});
    }
    // No command without texts, no texts of an unknown class.
    QVERIFY2(inTable == used, qPrintable(QStringLiteral("without rows: %1; rows of no command: %2")
                                             .arg(QStringList((used - inTable).values()).join(' '),
                                                  QStringList((inTable - used).values()).join(' '))));

    for (const QString& name : used) {
        QVERIFY2(rows.contains({name, CommandTexts::Status}), qPrintable(name));
        QVERIFY2(rows.contains({name, CommandTexts::Failure}), qPrintable(name));
        // The descriptor is looked up by the Latin-1 bytes of the name, the same form name()
        // returned.
        const CommandDescriptor* texts = CommandTexts::descriptor(name.toLatin1().constData());
        QVERIFY(texts);
        QVERIFY(texts->status && texts->failure && texts->results);
    }
    QVERIFY(!CommandTexts::descriptor("NoSuchCmd"));
    QVERIFY(!CommandTexts::descriptor(""));
}

KEYPAD_TEST_MAIN(TestCommandClasses)
#include "tst_CommandClasses.moc"
