/*
 * Drives NavLauncher::run() with navigation action ids and checks what each one starts: an arm
 * call on the partition, a panel command with its requests, a signal to the main page, or nothing.
 * NavLauncherRig builds the launcher on a page manager whose model logs every request, and records
 * each launcher signal in order as a string. Commands finish later: a test answers the pending
 * request through requests().answer(), then waits with QTRY until GeneralCmd's pending list
 * empties and the command is gone from the launcher's children. cleanup() fails any command still
 * pending so it cannot reach the next test.
 */
#include "app/commands/GeneralCmd.h"
#include "app/NavLauncher.h"
#include "tests/support/CommandPageManager.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestRegistry.h"

#include <QtTest>

namespace {

// Also counts the virtual keypad page being shown.
class LauncherPageManager : public CommandPageManager
{
public:
    // The override does not call the base manager, so it only counts.
    int keypadPages = 0;
    void showVirtualKeypadPage() override { ++keypadPages; }
};

// The launcher with every signal it gives the main page recorded in order.
struct NavLauncherRig
{
    // The same manager is passed as both constructor arguments.
    NavLauncherRig()
        : launcher(&manager, &manager)
    {
        // Signals with arguments get their own lambdas so the arguments appear in the recorded
        // text, e.g. userFuncKey(2).
        QObject::connect(&launcher, &NavLauncher::userFuncKey, [this](OptionsPage::FUNCTIONS_SRC source) {
            events << QStringLiteral("userFuncKey(%1)").arg(source);
        });
        QObject::connect(&launcher, &NavLauncher::partitionFuncKey,
                         [this](OptionsPage::FUNCTIONS_SRC source, int index) {
                             events << QStringLiteral("partitionFuncKey(%1,%2)").arg(source).arg(index);
                         });
        record(&NavLauncher::requestForAccessCodes, "requestForAccessCodes");
        record(&NavLauncher::systemTestKey, "systemTestKey");
        record(&NavLauncher::openTroubles, "openTroubles");
        record(&NavLauncher::openAlarmMemory, "openAlarmMemory");
        record(&NavLauncher::showPhotoPage, "showPhotoPage");
        record(&NavLauncher::showZoneStatusPage, "showZoneStatusPage");
        record(&NavLauncher::showPartStatus, "showPartStatus");
        record(&NavLauncher::navChanged, "navChanged");
    }

    // Connects a signal to a lambda that takes none of its arguments and records only its name; Qt
    // accepts a functor with fewer arguments than the signal. name must outlive the rig, which
    // string literals do.
    template <typename Signal>
    void record(Signal signal, const char* name)
    {
        QObject::connect(&launcher, signal, [this, name] { events << QLatin1String(name); });
    }

    // The requests the launcher has sent through the manager's model, with their ops and arguments
    // in order.
    ModelRequests& requests() { return manager.requests(); }

    LauncherPageManager manager;
    NavLauncher launcher;
    QStringList events;
};

} // namespace

class TestNavLauncher : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();

    void armActions_data();
    void armActions();
    void armSuccessGoesHomeUnlessGlobal_data();
    void armSuccessGoesHomeUnlessGlobal();
    void actionsThatDoNothing_data();
    void actionsThatDoNothing();
    void commandActions_data();
    void commandActions();
    void mainPageActions_data();
    void mainPageActions();
    void outputOutOfRangeStartsNothing_data();
    void outputOutOfRangeStartsNothing();
    void bypassLeavesModeWhateverTheOutcome_data();
    void bypassLeavesModeWhateverTheOutcome();
    void zoneStatusShowsPageInBypassMode();
    void followUpsAfterSuccess_data();
    void followUpsAfterSuccess();
    void tagEndsOnlyTagCommands_data();
    void tagEndsOnlyTagCommands();
};

void TestNavLauncher::cleanup()
{
    // Fails every command still pending, so one left waiting for an answer cannot affect the next
    // test.
    GeneralCmd::failAllPending();
}

void TestNavLauncher::armActions_data()
{
    QTest::addColumn<int>("action");
    QTest::addColumn<int>("mode");

    // Action to arm mode as passed to the partition: several actions share a mode, e.g. 3, 7 and
    // 12 all arm with mode 3.
    QTest::newRow("0 instant stay") << 0 << 7;
    QTest::newRow("1 stay") << 1 << 1;
    QTest::newRow("3 no entry") << 3 << 3;
    QTest::newRow("5 quick") << 5 << 5;
    QTest::newRow("6 night") << 6 << 4;
    QTest::newRow("7 away no delay") << 7 << 3;
    QTest::newRow("8 global stay") << 8 << 11;
    QTest::newRow("9 global away") << 9 << 12;
    QTest::newRow("12 interior") << 12 << 3;
}

void TestNavLauncher::armActions()
{
    QFETCH(int, action);
    QFETCH(int, mode);

    NavLauncherRig rig;
    rig.launcher.run(action);
    // The partition gets exactly one arm call, the mode paired with 0.
    QCOMPARE(rig.manager.partition().armCalls, (QList<QPair<int, int>>{{mode, 0}}));
    QCOMPARE(rig.requests().ops(), QStringList{"arm.enter"});
    // No code until the panel asks for one.
    QCOMPARE(rig.requests().requests.first().args, QVariantList{QString()});
    // Arming alone sends no signal to the main page.
    QCOMPARE(rig.events, QStringList());
}

void TestNavLauncher::armSuccessGoesHomeUnlessGlobal_data()
{
    QTest::addColumn<int>("action");
    QTest::addColumn<bool>("global");
    QTest::addColumn<int>("result");
    QTest::addColumn<int>("homes");
    QTest::addColumn<int>("backs");

    // result is the panel's answer to the arm request; homes and backs count goHome calls and
    // backToGlobalPage signals after it.
    QTest::newRow("stay arm, keypad") << 1 << false << 0 << 1 << 0;
    QTest::newRow("arm all, keypad") << 9 << false << 0 << 1 << 0;
    QTest::newRow("disarm all, keypad") << 10 << false << 0 << 1 << 0;
    // Home would be the lock page: back to the global page, which takes the
    // code page away.
    QTest::newRow("arm all, global keypad") << 9 << true << 0 << 0 << 1;
    QTest::newRow("disarm all, global keypad") << 10 << true << 0 << 0 << 1;
    // A refused answer goes neither home nor back.
    QTest::newRow("disarm all refused, global keypad") << 10 << true << 24 << 0 << 0;
}

void TestNavLauncher::armSuccessGoesHomeUnlessGlobal()
{
    QFETCH(int, action);
    QFETCH(bool, global);
    QFETCH(int, result);
    QFETCH(int, homes);
    QFETCH(int, backs);

    NavLauncherRig rig;
    // Added here because the rig does not record this signal by default.
    rig.record(&NavLauncher::backToGlobalPage, "backToGlobalPage");
    rig.manager.model.global = global;
    rig.launcher.run(action);
    QVERIFY(rig.requests().answer(result));
    QTRY_VERIFY(GeneralCmd::pendingList().isEmpty());
    // Runs follow-ups still queued after the command left the pending list.
    QCoreApplication::processEvents();
    QCOMPARE(rig.manager.goHomeCalls, homes);
    QCOMPARE(rig.events.count(QStringLiteral("backToGlobalPage")), backs);
    // One tone per outcome: 11 after an answer of 0 and 5 otherwise.
    QCOMPARE(rig.manager.tones, QList<int>{result == 0 ? 11 : 5});
    // The command deletes itself.
    QTRY_VERIFY(rig.launcher.findChildren<GeneralCmd*>().isEmpty());
}

void TestNavLauncher::actionsThatDoNothing_data()
{
    QTest::addColumn<int>("action");
    QTest::addColumn<bool>("logged");

    // 18 and 20 do nothing without the default message, while 2 and the ids outside the table log
    // "Default action: No action performed!".
    QTest::newRow("2 away arm") << 2 << true;
    QTest::newRow("18 quick bypass") << 18 << false;
    QTest::newRow("20 bypass mode") << 20 << false;
    QTest::newRow("40 beyond the table") << 40 << true;
    QTest::newRow("-1") << -1 << true;
}

void TestNavLauncher::actionsThatDoNothing()
{
    QFETCH(int, action);
    QFETCH(bool, logged);

    NavLauncherRig rig;
    LogCapture log(QStringLiteral("app.debug=true"));
    rig.launcher.run(action);
    QCoreApplication::processEvents();
    // Every id, known or not, logs its DoNav line once.
    QCOMPARE(log.matching(QStringLiteral("DoNav: %1").arg(action)).size(), 1);
    QCOMPARE(log.matching(QStringLiteral("Default action: No action performed!")).size(), logged ? 1 : 0);
    QCOMPARE(rig.requests().ops(), QStringList());
    QVERIFY(rig.manager.partition().armCalls.isEmpty());
    QCOMPARE(rig.events, QStringList());
    // No command object is left behind as a child of the launcher.
    QVERIFY(rig.launcher.findChildren<GeneralCmd*>().isEmpty());
}

void TestNavLauncher::commandActions_data()
{
    QTest::addColumn<int>("action");
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("op");
    QTest::addColumn<QVariantList>("args");

    // command is the class name logged on creation, op and args the first request it sends; 17, 21
    // and 29 all start with the same bypass entry command.
    QTest::newRow("4 chime") << 4 << "ToggleDoorChimeCmd" << "doorChime" << QVariantList{QString()};
    QTest::newRow("10 global disarm") << 10 << "DisarmCmd" << "disarm" << QVariantList{QString(), true};
    QTest::newRow("11 quick exit") << 11 << "QuickExitCmd" << "quickExit" << QVariantList{};
    QTest::newRow("17 bypass group") << 17 << "EnterUserBypassCmd" << "userBypass.enter" << QVariantList{QString()};
    QTest::newRow("19 local pgm") << 19 << "LocalPGMCmd" << "localPgm.enter" << QVariantList{QString()};
    QTest::newRow("21 bypass recall") << 21 << "EnterUserBypassCmd" << "userBypass.enter" << QVariantList{QString()};
    QTest::newRow("28 keypad mode") << 28 << "VirtualKeypadEnableCmd" << "virtualKeypad" << QVariantList{true};
    QTest::newRow("29 zone status") << 29 << "EnterUserBypassCmd" << "userBypass.enter" << QVariantList{QString()};
    QTest::newRow("30 partition status") << 30 << "PartitionStatusCmd" << "partStatus" << QVariantList{};
}

void TestNavLauncher::commandActions()
{
    QFETCH(int, action);
    QFETCH(QString, command);
    QFETCH(QString, op);
    QFETCH(QVariantList, args);

    NavLauncherRig rig;
    LogCapture log(QStringLiteral("app.debug=true"));
    rig.launcher.run(action);
    QCOMPARE(log.matching(QStringLiteral("command created")), QStringList{command + " command created"});
    QCOMPARE(rig.requests().ops(), QStringList{op});
    QCOMPARE(rig.requests().requests.first().args, args);
    // Only global disarm adds its own log line; its request also carries true after the empty
    // code.
    if (action == PageManager::NavGlobalDisarm)
        QCOMPARE(log.matching(QStringLiteral("global disarm ..")).size(), 1);
}

void TestNavLauncher::mainPageActions_data()
{
    QTest::addColumn<int>("action");
    QTest::addColumn<QStringList>("events");

    // Actions handled by the main page only emit signals and send no request; 31 emits two in this
    // order, and partitions 32 to 39 pass the action less 32, so 35 gives index 3.
    QTest::newRow("22 user programming") << 22 << QStringList{"requestForAccessCodes"};
    QTest::newRow("23 user functions") << 23 << QStringList{"userFuncKey(0)"};
    QTest::newRow("24 date and time") << 24 << QStringList{"userFuncKey(2)"};
    QTest::newRow("25 troubles") << 25 << QStringList{"openTroubles"};
    QTest::newRow("26 alarm memory") << 26 << QStringList{"openAlarmMemory"};
    QTest::newRow("27 photos") << 27 << QStringList{"showPhotoPage"};
    QTest::newRow("31 system test") << 31 << QStringList{"systemTestKey", "userFuncKey(1)"};
    QTest::newRow("32 partition 1") << 32 << QStringList{"partitionFuncKey(3,0)"};
    QTest::newRow("35 partition 4") << 35 << QStringList{"partitionFuncKey(3,3)"};
    QTest::newRow("39 partition 8") << 39 << QStringList{"partitionFuncKey(3,7)"};
}

void TestNavLauncher::mainPageActions()
{
    QFETCH(int, action);
    QFETCH(QStringList, events);

    NavLauncherRig rig;
    rig.launcher.run(action);
    QCOMPARE(rig.events, events);
    QCOMPARE(rig.requests().ops(), QStringList());
    QVERIFY(rig.launcher.findChildren<GeneralCmd*>().isEmpty());
}

void TestNavLauncher::outputOutOfRangeStartsNothing_data()
{
    QTest::addColumn<int>("number");

    // With the rig's manager none of these numbers is in range, so each is refused.
    QTest::newRow("0") << 0;
    QTest::newRow("1 of none") << 1;
    QTest::newRow("5") << 5;
}

void TestNavLauncher::outputOutOfRangeStartsNothing()
{
    QFETCH(int, number);

    NavLauncherRig rig;
    LogCapture log(QStringLiteral("app.debug=true"));
    // Refused before any command exists: one log line, no request, no child command and no alert.
    rig.launcher.navCmdOutput(number);
    QCOMPARE(log.matching(QStringLiteral("void MainPage::navCmdOutput(int): Output number is out of range!")).size(),
             1);
    QCOMPARE(rig.requests().ops(), QStringList());
    QVERIFY(rig.launcher.findChildren<GeneralCmd*>().isEmpty());
    QVERIFY(rig.manager.alerts.isEmpty());

    // The output actions go the same way.
    rig.launcher.run(PageManager::NavCommandOutput1);
    // The count of 2 includes the line from navCmdOutput above, so the action path logs it once
    // more.
    QCOMPARE(log.matching(QStringLiteral("Output number is out of range!")).size(), 2);
}

void TestNavLauncher::bypassLeavesModeWhateverTheOutcome_data()
{
    QTest::addColumn<int>("action");
    QTest::addColumn<int>("groupResult");
    QTest::addColumn<QString>("command");
    QTest::addColumn<QVariantList>("groupArgs");

    // Both outcomes of the group step, success 0 and a failure code, still leave bypass mode;
    // group and recall differ only in the command class and the second argument, 1 or 0.
    QTest::newRow("group, bypassed") << 17 << 0 << "BypassGroupCmd" << QVariantList{2, 1};
    QTest::newRow("group, failed") << 17 << 1 << "BypassGroupCmd" << QVariantList{2, 1};
    QTest::newRow("recall, bypassed") << 21 << 0 << "BypassRecallCmd" << QVariantList{2, 0};
    QTest::newRow("recall, failed") << 21 << 2 << "BypassRecallCmd" << QVariantList{2, 0};
}

void TestNavLauncher::bypassLeavesModeWhateverTheOutcome()
{
    QFETCH(int, action);
    QFETCH(int, groupResult);
    QFETCH(QString, command);
    QFETCH(QVariantList, groupArgs);

    NavLauncherRig rig;
    LogCapture log(QStringLiteral("app.debug=true"));
    rig.launcher.run(action);
    // Answering the entry request with 0 lets the command go on to the group step.
    QVERIFY(rig.requests().answer(0));
    QTRY_COMPARE(rig.requests().ops(), (QStringList{"userBypass.enter", "bypassGroup"}));
    QCOMPARE(rig.requests().requests.last().args, groupArgs);
    // Exactly one group or recall command is created once entry succeeds.
    QCOMPARE(log.matching(QStringLiteral("%1 command created").arg(command)).size(), 1);

    // Whatever the group answer, the next request is cancel.enter.
    QVERIFY(rig.requests().answer(groupResult));
    QTRY_COMPARE(rig.requests().ops(), (QStringList{"userBypass.enter", "bypassGroup", "cancel.enter"}));
    QVERIFY(rig.requests().answer(0));
    QTRY_VERIFY(GeneralCmd::pendingList().isEmpty());
    // The bypass actions send no signal to the main page.
    QCOMPARE(rig.events, QStringList());
}

void TestNavLauncher::zoneStatusShowsPageInBypassMode()
{
    NavLauncherRig rig;
    rig.launcher.run(PageManager::NavZoneStatus);
    // Once bypass mode is entered, the page is shown through a signal rather than a further
    // request.
    QVERIFY(rig.requests().answer(0));
    QTRY_COMPARE(rig.events, QStringList{"showZoneStatusPage"});
    // The zone list stays in the bypass mode: nothing bypassed, nothing left.
    QCOMPARE(rig.requests().ops(), QStringList{"userBypass.enter"});
}

void TestNavLauncher::followUpsAfterSuccess_data()
{
    QTest::addColumn<int>("action");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QStringList>("events");
    QTest::addColumn<int>("keypadPages");

    // answer is the reply given to the command's request, -1 for none; events and keypadPages are
    // the follow-ups expected once it ends. A failed answer (2) gives no follow-up.
    QTest::newRow("chime changed") << 4 << 0 << QStringList{"navChanged"} << 0;
    QTest::newRow("chime failed") << 4 << 2 << QStringList() << 0;
    QTest::newRow("keypad mode") << 28 << 0 << QStringList() << 1;
    QTest::newRow("keypad mode failed") << 28 << 2 << QStringList() << 0;
    // Partition status succeeds by itself.
    QTest::newRow("partition status") << 30 << -1 << QStringList{"showPartStatus"} << 0;
}

void TestNavLauncher::followUpsAfterSuccess()
{
    QFETCH(int, action);
    QFETCH(int, answer);
    QFETCH(QStringList, events);
    QFETCH(int, keypadPages);

    NavLauncherRig rig;
    rig.launcher.run(action);
    // The follow-ups come queued, after the command has ended.
    QCOMPARE(rig.events, QStringList());
    // Partition status needs no reply to finish.
    if (answer >= 0)
        QVERIFY(rig.requests().answer(answer));
    QTRY_VERIFY(GeneralCmd::pendingList().isEmpty());
    QTRY_VERIFY(rig.launcher.findChildren<GeneralCmd*>().isEmpty());
    // Waited for: a slow machine (emulation) may run the queued follow-up
    // after the command's own clean-up.
    QTRY_COMPARE(rig.events, events);
    QTRY_COMPARE(rig.manager.keypadPages, keypadPages);
}

void TestNavLauncher::tagEndsOnlyTagCommands_data()
{
    QTest::addColumn<int>("action");
    QTest::addColumn<bool>("endedByTag");

    // Commands whose waiting step ends on a tag swipe, and two that keep waiting when a tag is
    // swiped.
    QTest::newRow("arm") << 1 << true;
    QTest::newRow("chime") << 4 << true;
    QTest::newRow("bypass") << 21 << true;
    QTest::newRow("zone status") << 29 << true;
    QTest::newRow("quick exit") << 11 << false;
    QTest::newRow("local pgm") << 19 << false;
}

void TestNavLauncher::tagEndsOnlyTagCommands()
{
    QFETCH(int, action);
    QFETCH(bool, endedByTag);

    NavLauncherRig rig;
    rig.launcher.run(action);
    // QPointer turns null if the command deletes itself, so the checks below never touch a freed
    // object.
    QPointer<GeneralCmd> command = GeneralCmd::pendingList().value(0);
    QVERIFY(command);
    command->setProxDelay(0);
    // The panel waits for a tag.
    QVERIFY(rig.requests().answer(31));
    // Twenty milliseconds pass with the command still incomplete, so the answer alone does not end
    // it.
    QTest::qWait(20);
    QVERIFY(!command->isComplete());

    // Simulates a tag swipe reported by the panel.
    emit rig.manager.panel()->proxSwiped(5);
    if (endedByTag) {
        // A null pointer counts too: a command that ended may already have deleted itself.
        QTRY_VERIFY(!command || command->isComplete());
    } else {
        QTest::qWait(20);
        QVERIFY(!command->isComplete());
    }
}

KEYPAD_TEST_MAIN(TestNavLauncher)
#include "tst_NavLauncher.moc"
