/*
 * Exercises KivoPartition in several areas: how status records, notifications and delay events
 * fold into its status and signals; which outputs and activities it builds; how it assigns zones
 * and bypass flags; how it reads zone bypasses asynchronously; how it stores and writes labels;
 * and which bytes each command sends. init gives every test function a fresh PanelRig and cleanup
 * deletes it, so no partition state carries over between tests. Signal order is compared through
 * SignalLog and describe, outgoing bytes through the rig's fake lower device, and asynchronous
 * results through CallbackRecorder, fed by rig->answer or by injected panel messages.
 */
#include "secpanel/AlarmMemory.h"
#include "secpanel/KivoLabels.h"
#include "secpanel/KivoOutput.h"
#include "secpanel/KivoPartition.h"
#include "secpanel/KivoZone.h"
#include "secpanel/Output.h"
#include "secpanel/Troubles.h"
#include "secpanel/UserBypass.h"
#include "secpanel/UserFunctions.h"
#include "tests/secpanel/PanelRig.h"
#include "tests/support/CallbackRecorder.h"
#include "tests/support/LogCapture.h"
#include "tests/support/SignalLog.h"
#include "tests/support/SlotNameGuard.h"
#include "tests/support/TestRegistry.h"

#include <QtTest>

#include <functional>

using secpanel::KivoPartition;
using secpanel::Partition;

namespace {

// A status record from words such as "arm=8 delay=1 alarm busy".
Partition::Status record(const QString& words)
{
    // Fields not named in the words keep the defaults of Partition::Status, so "arm=8" changes
    // only the arm state.
    Partition::Status status;
    for (const QString& token : words.split(' ', Qt::SkipEmptyParts)) {
        // A malformed number such as "arm=x" gives 0 from toInt rather than an error.
        if (token.startsWith("arm="))
            status.armState = token.mid(4).toInt();
        else if (token.startsWith("delay="))
            status.delayState = token.mid(6).toInt();
        else if (token == "alarm")
            status.alarm = true;
        else if (token == "troubles")
            status.troubles = true;
        else if (token == "bypasses")
            status.bypasses = true;
        else if (token == "busy")
            status.busy = true;
        else if (token == "memory")
            status.alarmMemory = true;
        else if (token == "chime")
            status.chime = true;
        else if (token == "bell")
            status.bell = true;
        else if (token == "buzzer")
            status.buzzer = true;
        else if (token == "prealert")
            status.firePreAlert = true;
        else if (token == "blanking")
            status.keypadBlanking = true;
        else if (token == "preblanking")
            status.keypadPreBlanking = true;
        else if (token == "ready")
            status.ready = true;
        else
            qFatal("unknown status token %s", qPrintable(token));
    }
    return status;
}

// Counts the activated emissions of one output, so a test can check whether outputActivation
// reached that output.
class KivoPartitionCaller : public QObject
{
    Q_OBJECT

public:
    int activations = 0;

public slots:
    void onActivated() { ++activations; }
};

} // namespace

class TestKivoPartition : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void statusFolding_data();
    void statusFolding();
    void statusForAnotherPartitionIsIgnored();
    void troubleAndAlarmMemoryNotificationsOwnTheirFlags();
    void armingNotification_data();
    void armingNotification();
    void unmappedArmingNotificationsAskForStatusOnceLater();
    void exitDelay_data();
    void exitDelay();
    void entryDelay_data();
    void entryDelay();
    void preArmAlert();
    void chimeAndModes();
    void outputActivation_data();
    void outputActivation();

    void builtWithOutputsAndActivities();
    void zoneAssignmentRequestOnlyWhileLinkIsUp();
    void zoneAssignmentPicksThePanelsZones();
    void zoneBypassStatusSetsBypassableFlags();
    void zoneBypassReadAppliesTheAnswer();
    void failedZoneBypassReadLeavesZones();
    void zoneBypassReadAskedAgainInsideTheSlotGetsTheNextResult();
    void labelsAreStoredAndWrittenAsId100PlusNumber();
    void outputLabelsAreWrittenUnderTheirBlockOfIds();
    void commandsSendTheirBytes_data();
    void commandsSendTheirBytes();

private:
    // The static_cast relies on every partition of the rig being a KivoPartition.
    KivoPartition* partition(int number) const { return static_cast<KivoPartition*>(rig->partition(number)); }
    PanelRig* rig = nullptr;
};

using Command = std::function<bool(Partition*, QObject*, const char*)>;
// Registering the function type lets a data table carry a lambda per row; each lambda calls one
// partition command with the receiver and slot it is given.
Q_DECLARE_METATYPE(Command)

void TestKivoPartition::init()
{
    rig = new PanelRig;
    // The later checks read this as 16 zones (zone 17 is outside the panel) and 4 outputs per
    // partition.
    rig->caps(16, 32, 4, 4);
    // Tests that expect lower.written to be empty after their own steps depend on the rig starting
    // from this flushed state.
    rig->flush();
}

void TestKivoPartition::cleanup()
{
    delete rig;
}

void TestKivoPartition::statusFolding_data()
{
    QTest::addColumn<QString>("before");   // "" for no record before
    QTest::addColumn<bool>("preArm");      // an arming pre-alert runs before the record
    QTest::addColumn<QString>("now");
    QTest::addColumn<QStringList>("emitted");

    // The first record always emits the state and then ready(), whatever its arm state, as the
    // next two rows show for 0 and 10.
    QTest::newRow("first record: state and ready")
        << "" << false << "arm=8" << QStringList{"stateChanged(8)", "ready()"};
    // Neither armed nor ready to arm before the first record.
    QTest::newRow("first record armed (state 0): state and ready")
        << "" << false << "arm=0" << QStringList{"stateChanged(0)", "ready()"};
    QTest::newRow("first record not ready: state and ready")
        << "" << false << "arm=10" << QStringList{"stateChanged(10)", "ready()"};
    // A record equal to the stored one emits nothing, so signals come only from fields that
    // differ.
    QTest::newRow("same record again: nothing") << "arm=8 ready" << false << "arm=8 ready" << QStringList{};
    // The index in the disarm signal is 2 because statusFolding uses partition 2; the same holds
    // in every disarm row.
    QTest::newRow("away armed to not ready: disarm signals")
        << "arm=2" << false << "arm=10"
        << QStringList{"stateChanged(10)", "partitionArmStateChangedToDisarm()",
                       "partitionArmStateChangedToDisarmWithIndex(2)"};
    QTest::newRow("night no delay to walk test: disarm signals")
        << "arm=7" << false << "arm=11"
        << QStringList{"stateChanged(11)", "partitionArmStateChangedToDisarm()",
                       "partitionArmStateChangedToDisarmWithIndex(2)"};
    // Leaving state 0 emits no disarm signals, whereas leaving states 2 and 7 does.
    QTest::newRow("state 0 to not ready: no disarm signals")
        << "arm=0" << false << "arm=10" << QStringList{"stateChanged(10)"};
    QTest::newRow("armed to armed: no disarm signals") << "arm=1" << false << "arm=2" << QStringList{"stateChanged(2)"};
    // Flag signals follow the field order of Status; troubles is absent because a record cannot
    // set it.
    QTest::newRow("every flag, in order")
        << "arm=8" << false << "arm=8 alarm bypasses busy memory chime bell buzzer prealert blanking preblanking ready"
        << QStringList{"alarmChanged(true)",          "bypassesChanged(true)",   "busyChanged(true)",
                       "alarmMemoryChanged(true)",    "chimeChanged(true)",      "bellChanged(true)",
                       "buzzerChanged(true)",         "firePreAlertChanged(true)", "keypadBlankingChanged(true)",
                       "keypadPreBlankingChanged(true)", "readyStatusChanged(true)"};
    // A record cannot set troubles; the partition emits the value it already holds, false here.
    QTest::newRow("troubles in the record: refused, old value repeated")
        << "arm=8" << false << "arm=8 troubles" << QStringList{"troublesChanged(false)"};
    // The delay change is emitted before the arm state change.
    QTest::newRow("delay state from the record comes first")
        << "arm=10" << false << "arm=2 delay=1"
        << QStringList{"delayChanged(state 1 delay 0 level 0)", "stateChanged(2)"};
    // Rows with preArm true call armingPreAlert(1, true, 60) before the record; while the buzzer
    // sounds the pre-arm delay is left alone.
    QTest::newRow("pre-arm holds against a record while the buzzer sounds")
        << "arm=8" << true << "arm=8 buzzer" << QStringList{"buzzerChanged(true)"};
    // Without the buzzer the pre-arm ends and the delay resets to state 0, delay 0, level 0.
    QTest::newRow("pre-arm ends with a record without buzzer")
        << "arm=8" << true << "arm=8" << QStringList{"delayChanged(state 0 delay 0 level 0)"};
    // When the alarm clears while disarmed (8 to 9) and memory is set,
    // partitionDisArmAlarmStateChanged follows the flag signals; the next row shows it is absent
    // without memory.
    QTest::newRow("alarm cleared while disarmed, in memory")
        << "arm=8 alarm" << false << "arm=9 memory"
        << QStringList{"stateChanged(9)", "alarmChanged(false)", "alarmMemoryChanged(true)",
                       "partitionDisArmAlarmStateChanged()"};
    QTest::newRow("alarm cleared while disarmed, nothing in memory")
        << "arm=8 alarm" << false << "arm=8" << QStringList{"alarmChanged(false)"};
    // Here the arm state moves from 2 to 8, and the disarm signals are emitted in place of
    // partitionDisArmAlarmStateChanged.
    QTest::newRow("alarm cleared on disarming: no disarmed-alarm signal")
        << "arm=2 alarm" << false << "arm=8 memory"
        << QStringList{"stateChanged(8)", "alarmChanged(false)", "alarmMemoryChanged(true)",
                       "partitionArmStateChangedToDisarm()", "partitionArmStateChangedToDisarmWithIndex(2)"};
}

void TestKivoPartition::statusFolding()
{
    QFETCH(QString, before);
    QFETCH(bool, preArm);
    QFETCH(QString, now);
    QFETCH(QStringList, emitted);

    KivoPartition* p = partition(2);
    if (!before.isEmpty())
        p->updateStatus(2, record(before));
    if (preArm)
        p->armingPreAlert(1, true, 60);
    // The log starts after the setup steps, so only emissions caused by the "now" record are
    // compared.
    SignalLog log(p);
    p->updateStatus(2, record(now));
    QCOMPARE(describe(log.emissions), emitted);
    QVERIFY(p->isValid());
    QCOMPARE(p->status().armState, record(now).armState);
    // troubles stays false in every row because only troubleStatus can set it.
    QCOMPARE(p->status().troubles, false);
}

void TestKivoPartition::statusForAnotherPartitionIsIgnored()
{
    KivoPartition* p = partition(2);
    SignalLog log(p);
    // The warning must appear exactly as given or the test fails, and no field of the record is
    // applied.
    QTest::ignoreMessage(QtWarningMsg, "KivoPartition 2: status record for partition 3 ignored");
    p->updateStatus(3, record("arm=2 alarm busy delay=1"));
    QVERIFY(log.emissions.isEmpty());
    // The untouched partition keeps its initial NotReady arm state, delay state 0 and invalid
    // flag.
    QCOMPARE(p->status().armState, int(Partition::NotReady));
    QCOMPARE(p->status().alarm, false);
    QCOMPARE(p->delayInfo().state, 0);
    QVERIFY(!p->isValid());
}

void TestKivoPartition::troubleAndAlarmMemoryNotificationsOwnTheirFlags()
{
    KivoPartition* p = partition(1);
    SignalLog log(p);
    // troubleStatus(false) emits nothing because the flag is already false, yet it still makes the
    // partition valid.
    p->troubleStatus(false);
    QVERIFY(p->isValid());   // any notification counts
    p->troubleStatus(true);
    // The repeated true emits no second signal.
    p->troubleStatus(true);
    p->alarmInMemory(true);
    p->alarmInMemory(false);
    QCOMPARE(describe(log.emissions),
             (QStringList{"troublesChanged(true)", "alarmMemoryChanged(true)", "alarmMemoryChanged(false)"}));
    QCOMPARE(p->status().troubles, true);

    // A record cannot take the flag back.
    log.emissions.clear();
    p->updateStatus(1, record("arm=8"));
    QCOMPARE(p->status().troubles, true);
    // The record emits troublesChanged(true), repeating the held value, and ready(), because this
    // is the first record even though notifications already made the partition valid.
    QCOMPARE(describe(log.emissions), (QStringList{"stateChanged(8)", "troublesChanged(true)", "ready()"}));
}

void TestKivoPartition::armingNotification_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("state");
    // Notification types map onto arm states; 3 and 4 swap to states 4 and 3, and 7, 8, 9 become
    // 5, 6, 7.
    QTest::newRow("1 stay") << 1 << 1;
    QTest::newRow("2 away") << 2 << 2;
    QTest::newRow("3 armed no delay") << 3 << 4;
    QTest::newRow("4 night") << 4 << 3;
    QTest::newRow("7 stay no delay") << 7 << 5;
    QTest::newRow("8 away no delay") << 8 << 6;
    QTest::newRow("9 night no delay") << 9 << 7;
}

void TestKivoPartition::armingNotification()
{
    QFETCH(int, type);
    QFETCH(int, state);
    KivoPartition* p = partition(3);
    p->updateStatus(3, record("arm=8"));
    SignalLog log(p);
    p->armingNotification(type, true, 5);
    // The second call carries different flags and delay but maps to the same state, so no second
    // stateChanged is emitted.
    p->armingNotification(type, false, 0);   // the same state again: nothing
    QCOMPARE(describe(log.emissions), QStringList{QString("stateChanged(%1)").arg(state)});
    QCOMPARE(p->status().armState, state);
    // A mapped notification needs no status request, so nothing is written.
    QVERIFY(rig->lower.written.isEmpty());
}

void TestKivoPartition::unmappedArmingNotificationsAskForStatusOnceLater()
{
    KivoPartition* p = partition(3);
    // With a retry interval of 20, the status request is sent after the loop has run rather than
    // at once.
    p->setStatusRetryInterval(20);
    SignalLog log(p);
    p->armingNotification(5, false, 0);
    p->armingNotification(6, false, 0);
    p->armingNotification(0, false, 0);
    // Types 5, 6, 0 and 10 have no mapping; each asks for a status request, and the four requests
    // coalesce into one.
    p->armingNotification(10, false, 0);
    QVERIFY(log.emissions.isEmpty());
    QVERIFY(rig->lower.written.isEmpty());
    // QTRY waits for the retry to come due; exactly one write proves the requests were merged.
    QTRY_COMPARE(rig->lower.written.size(), 1);
    QCOMPARE(rig->sent().first(), hexText("0800 0812 01 04"));
    QVERIFY(!p->statusRetryPending());
    // The single request remains on the application's queue and the retry is no longer pending.
    QCOMPARE(rig->app.queueSize(), 1);
}

void TestKivoPartition::exitDelay_data()
{
    QTest::addColumn<bool>("on");
    QTest::addColumn<bool>("audible");
    QTest::addColumn<bool>("urgency");
    QTest::addColumn<QString>("info");
    // The level follows the sound: silent gives 0, audible 1, audible and urgent 2; "urgent" shows
    // the urgency argument.
    QTest::newRow("silent") << true << false << true << "state 1 delay 45 level 0 urgent";
    QTest::newRow("audible") << true << true << false << "state 1 delay 45 level 1";
    QTest::newRow("audible, urgent") << true << true << true << "state 1 delay 45 level 2 urgent";
    // Turning the delay off sets state 0 but keeps the delay 45 and level 1.
    QTest::newRow("off") << false << true << false << "state 0 delay 45 level 1";
}

void TestKivoPartition::exitDelay()
{
    QFETCH(bool, on);
    QFETCH(bool, audible);
    QFETCH(bool, urgency);
    QFETCH(QString, info);
    KivoPartition* p = partition(1);
    SignalLog log(p);
    p->exitDelay(on, audible, urgency, true, 45);
    QCOMPARE(describe(log.emissions), QStringList{"delayChanged(" + info + ")"});
}

void TestKivoPartition::entryDelay_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("info");
    // Entry delay sets state 2; status 1 gives level 1, 2 gives 3, 3 gives 2, and 9 falls back to
    // level 1.
    QTest::newRow("status 1") << 1 << "state 2 delay 30 level 1";
    QTest::newRow("status 2") << 2 << "state 2 delay 30 level 3";
    QTest::newRow("status 3") << 3 << "state 2 delay 30 level 2";
    QTest::newRow("status 9") << 9 << "state 2 delay 30 level 1";
    // Status 0 ends the delay and keeps the level 2 left by the exit delay.
    QTest::newRow("status 0 keeps the level") << 0 << "state 0 delay 30 level 2";
}

void TestKivoPartition::entryDelay()
{
    QFETCH(int, status);
    QFETCH(QString, info);
    KivoPartition* p = partition(1);
    // The audible, urgent exit delay leaves level 2 and the urgent flag, which every row then
    // expects.
    p->exitDelay(true, true, true, false, 10);   // level 2
    SignalLog log(p);
    p->entryDelay(status, 30);
    // The urgent flag from the exit delay survives in every row.
    QCOMPARE(describe(log.emissions), QStringList{"delayChanged(" + info + " urgent)"});
}

void TestKivoPartition::preArmAlert()
{
    KivoPartition* p = partition(1);
    SignalLog log(p);
    p->exitDelay(true, true, false, false, 20);
    // armingPreAlert with false outside a pre-arm neither signals nor touches the delay, so the 99
    // is dropped.
    p->armingPreAlert(3, false, 99);   // not in pre-arm: nothing at all
    QCOMPARE(p->delayInfo().delay, 20);
    // Starting the pre-arm gives state 4 with its own delay of 60 and keeps level 1.
    p->armingPreAlert(3, true, 60);
    // Ending the pre-arm resets to state 0, delay 0, level 0 instead of returning to the exit
    // delay.
    p->armingPreAlert(3, false, 0);
    QCOMPARE(describe(log.emissions), (QStringList{"delayChanged(state 1 delay 20 level 1)",
                                                   "delayChanged(state 4 delay 60 level 1)",
                                                   "delayChanged(state 0 delay 0 level 0)"}));
}

void TestKivoPartition::chimeAndModes()
{
    KivoPartition* p = partition(2);
    SignalLog log(p);
    p->setChime(true);
    // Setting the same chime value again emits nothing.
    p->setChime(true);
    p->chimeBroadcast(3);
    // A lead-in emits leadInChanged with the last argument, 4, and leaves lead-out clear.
    p->modeChange(true, 1, 2, 4);
    QVERIFY(!p->isLeadOut());
    // A lead-out emits leadOutChanged(4) and sets the lead-out flag.
    p->modeChange(false, 1, 2, 4);
    QVERIFY(p->isLeadOut());
    // clearLeadOut clears the flag without any signal.
    p->clearLeadOut();
    QVERIFY(!p->isLeadOut());
    p->modeChange(false, 0, 0, 2);
    p->modeChange(true, 0, 0, 2);
    // After the final lead-in the lead-out flag is clear.
    QVERIFY(!p->isLeadOut());
    QCOMPARE(describe(log.emissions), (QStringList{"chimeChanged(true)", "doorChime(3)", "leadInChanged(4)",
                                                   "leadOutChanged(4)", "leadOutChanged(2)", "leadInChanged(2)"}));
}

void TestKivoPartition::outputActivation_data()
{
    QTest::addColumn<int>("output");
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("activations");
    QTest::addColumn<QStringList>("emitted");
    QTest::addColumn<QStringList>("logged");
    // Output 2 is outputs().at(1), the one the caller watches; status 1 emits true and status 0
    // false, and both activate it.
    QTest::newRow("output 2 on") << 2 << 1 << 1 << QStringList{"outputActivationChanged(true)"} << QStringList();
    QTest::newRow("output 2 off") << 2 << 0 << 1 << QStringList{"outputActivationChanged(false)"} << QStringList();
    // An unknown status still activates the output but emits no activation change.
    QTest::newRow("output 2, unknown status") << 2 << 7 << 1 << QStringList{} << QStringList();
    // Output numbers outside 1..4 are dropped with a warning naming the partition's count of
    // outputs.
    QTest::newRow("output 0") << 0 << 1 << 0 << QStringList{}
                              << QStringList{"KivoPartition 1: activation of output 0 dropped, the partition has 4"};
    QTest::newRow("output 5 of 4") << 5 << 1 << 0 << QStringList{}
                                   << QStringList{"KivoPartition 1: activation of output 5 dropped, the partition has 4"};
}

void TestKivoPartition::outputActivation()
{
    QFETCH(int, output);
    QFETCH(int, status);
    QFETCH(int, activations);
    QFETCH(QStringList, emitted);
    QFETCH(QStringList, logged);
    KivoPartition* p = partition(1);
    KivoPartitionCaller caller;
    connect(p->outputs().at(1), &secpanel::Output::activated, &caller, &KivoPartitionCaller::onActivated);
    SignalLog log(p);
    // The filter turns secpanel debug output off, so only warning lines are compared.
    LogCapture warnings(QStringLiteral("secpanel.debug=false"));
    p->outputActivation(output, status);
    QCOMPARE(caller.activations, activations);
    QCOMPARE(describe(log.emissions), emitted);
    QCOMPARE(warnings.lines(), logged);
}

void TestKivoPartition::builtWithOutputsAndActivities()
{
    KivoPartition* p = partition(3);
    QCOMPARE(p->number(), 3);
    QCOMPARE(p->panel(), &rig->panel);
    QCOMPARE(p->parent(), &rig->panel);
    QVERIFY(!p->isValid());
    QCOMPARE(p->delayInfo().state, 0);
    // The initial delay is -1, distinct from the 0 that ends a pre-arm.
    QCOMPARE(p->delayInfo().delay, -1);
    QCOMPARE(p->delayInfo().level, 0);
    // Until the first record neither armed nor ready: nothing offers to
    // disarm or arm it.
    QVERIFY(!p->isArmed());
    QCOMPARE(p->status().armState, int(Partition::NotReady));
    const QVector<secpanel::Output*> outputs = p->outputs();
    QCOMPARE(outputs.size(), 4);
    for (int i = 0; i < outputs.size(); ++i) {
        // Outputs are numbered from 1, and each is owned by its partition.
        QCOMPARE(outputs.at(i)->number, i + 1);
        QCOMPARE(outputs.at(i)->partition, p);
        QCOMPARE(outputs.at(i)->parent(), p);
    }
    const QList<secpanel::Activity*> activities{p->userFunctions(), p->userBypass(), p->alarmMemory(), p->troubles(),
                                                p->arm(1, 0), p->wake(), p->cancelArm(), p->clearBannerMsg(),
                                                p->remoteReset(), p->ackTroubles(), p->cancelUserActivity(),
                                                p->localPGMAct(), p->wakeFromScreenSaver(),
                                                p->unlockGlobalKeypad(), p->unlockPartSelectPage()};
    for (secpanel::Activity* activity : activities) {
        QVERIFY(activity);
        QCOMPARE(activity->parent(), p);
        // Every activity starts in state 0 and is parented to the partition.
        QCOMPARE(activity->state, 0);
    }
}

void TestKivoPartition::zoneAssignmentRequestOnlyWhileLinkIsUp()
{
    rig->panel.m_linkUp = false;
    // While the link is down, createPartition sends no zone assignment request; the scoped
    // pointers delete the extra partitions.
    QScopedPointer<Partition> down(rig->panel.createPartition(3, 0));
    QVERIFY(rig->lower.written.isEmpty());

    rig->panel.m_linkUp = true;
    QScopedPointer<Partition> up(rig->panel.createPartition(3, 0));
    QCOMPARE(rig->lower.written.size(), 1);
    // The trailing byte follows the partition number: 0103 here, 0102 for partition 2 in the
    // command table.
    QCOMPARE(rig->sent().first(), hexText("0800 0770 0103"));
}

void TestKivoPartition::zoneAssignmentPicksThePanelsZones()
{
    KivoPartition* p = partition(1);
    QSignalSpy changed(p, &Partition::zoneAssignmentChanged);
    // Zone 0 and zone 17 fall outside the panel's 16 zones and are dropped; the rest are kept in
    // ascending order.
    p->zoneAssignment({9, 2, 17, 0, 5});
    QCOMPARE(changed.count(), 1);
    const QVector<secpanel::Zone*> zones = p->zones();
    QCOMPARE(zones.size(), 3);   // 0 and 17 are not the panel's zones
    // Zone n maps to m_zones.at(n - 1), so zones 2, 5 and 9 are at 1, 4 and 8.
    QCOMPARE(zones.at(0), rig->panel.m_zones.at(1));
    QCOMPARE(zones.at(1), rig->panel.m_zones.at(4));
    QCOMPARE(zones.at(2), rig->panel.m_zones.at(8));

    p->zoneAssignment({2, 5, 9, 17, 0});
    // The same numbers in another order give no signal, so the comparison is on the set, including
    // the dropped numbers.
    QCOMPARE(changed.count(), 1);   // same set, nothing happens
    p->zoneAssignment({});
    QCOMPARE(changed.count(), 2);
    QVERIFY(p->zones().isEmpty());
}

void TestKivoPartition::zoneBypassStatusSetsBypassableFlags()
{
    KivoPartition* p = partition(1);
    p->zoneAssignment({1, 3});
    SignalLog log(p);
    QSignalSpy bypassable(rig->panel.m_zones.at(2), &secpanel::Zone::bypassableChanged);

    // With the assigned zones already 1 and 3, the map only sets bypassable flags and emits
    // bypassEntered once.
    p->applyZoneBypassStatus({{1, true}, {3, false}});
    QCOMPARE(describe(log.emissions), QStringList{"bypassEntered()"});
    QCOMPARE(rig->panel.m_zones.at(0)->bypassable, true);
    QCOMPARE(rig->panel.m_zones.at(2)->bypassable, false);
    QCOMPARE(bypassable.count(), 1);

    log.emissions.clear();
    // The keys become the new assignment, so zones 3 and 4 replace 1 and 3 and
    // zoneAssignmentChanged comes before bypassEntered; key 99 gives no zone.
    p->applyZoneBypassStatus({{3, true}, {4, false}, {99, false}});
    QCOMPARE(describe(log.emissions), (QStringList{"zoneAssignmentChanged()", "bypassEntered()"}));
    QCOMPARE(p->zones(), (QVector<secpanel::Zone*>{rig->panel.m_zones.at(2), rig->panel.m_zones.at(3)}));
    QCOMPARE(rig->panel.m_zones.at(2)->bypassable, true);
    QCOMPARE(rig->panel.m_zones.at(3)->bypassable, false);

    // The assigned set keeps the zone beyond the panel's: the same map
    // again changes no list.
    log.emissions.clear();
    p->applyZoneBypassStatus({{3, true}, {4, false}, {99, false}});
    QCOMPARE(describe(log.emissions), QStringList{"bypassEntered()"});
}

void TestKivoPartition::zoneBypassReadAppliesTheAnswer()
{
    // The guard counts failed slot lookups, which must stay at zero.
    SlotNameGuard guard;
    KivoPartition* p = partition(2);
    CallbackRecorder recorder;
    QVERIFY(p->requestZoneBypasses(&recorder, SLOT(onResult(int))));
    // The request for partition 2 is 0735 followed by 0102.
    QCOMPARE(rig->lastSent(), hexText("0735 0102"));
    QSignalSpy entered(p, &Partition::bypassEntered);
    // The reply code 0x4735 is the request code 0x0735 with 0x4000 set; result byte 00 reaches the
    // callback as 0.
    rig->lower.inject(PanelMessage::command(0x4735, "00 05"));
    QVERIFY(recorder.waitFor(1));
    QCOMPARE(recorder.results(), QList<int>{0});
    QCOMPARE(entered.count(), 1);
    // The byte 05 is binary 00000101, marking zones 1 and 3 bypassable and zone 2 not; all 8 zones
    // of that byte become the assignment.
    QCOMPARE(p->zones().size(), 8);
    QCOMPARE(rig->panel.m_zones.at(0)->bypassable, true);
    QCOMPARE(rig->panel.m_zones.at(1)->bypassable, false);
    QCOMPARE(rig->panel.m_zones.at(2)->bypassable, true);

    // The requester was told once; a later read without one tells nobody.
    QVERIFY(p->requestZoneBypasses(nullptr, nullptr));
    rig->lower.inject(PanelMessage::command(0x4735, "00 00"));
    // QTRY is needed because the injected reply is handled only when the event loop runs.
    QTRY_COMPARE(entered.count(), 2);
    QCOMPARE(recorder.count(), 1);
    QCOMPARE(guard.failures(), 0);
}

void TestKivoPartition::failedZoneBypassReadLeavesZones()
{
    KivoPartition* p = partition(2);
    p->zoneAssignment({1});
    CallbackRecorder recorder;
    QVERIFY(p->requestZoneBypasses(&recorder, SLOT(onResult(int))));
    QSignalSpy entered(p, &Partition::bypassEntered);
    // A nonzero result of 19 reaches the callback, while the zones and bypass flags stay as they
    // were.
    rig->answer(19);
    QVERIFY(recorder.waitFor(1));
    QCOMPARE(recorder.results(), QList<int>{19});
    QCOMPARE(entered.count(), 0);
    QCOMPARE(p->zones().size(), 1);
}

void TestKivoPartition::zoneBypassReadAskedAgainInsideTheSlotGetsTheNextResult()
{
    KivoPartition* p = partition(2);
    CallbackRecorder recorder;
    // A screen that retries at once from inside its result slot.
    connect(&recorder, &CallbackRecorder::called, &recorder, [&] {
        // Only the first result triggers the retry, so the retry is not requested a second time.
        if (recorder.count() == 1)
            p->requestZoneBypasses(&recorder, SLOT(onResult(int)));
    });
    QVERIFY(p->requestZoneBypasses(&recorder, SLOT(onResult(int))));
    // The failing answer belongs to the first request; the retry made inside the slot is answered
    // by the injected success, giving 19 and then 0.
    rig->answer(19);
    QVERIFY(recorder.waitFor(1));
    rig->lower.inject(PanelMessage::command(0x4735, "00 05"));
    QVERIFY(recorder.waitFor(2));
    QCOMPARE(recorder.results(), (QList<int>{19, 0}));
}

void TestKivoPartition::labelsAreStoredAndWrittenAsId100PlusNumber()
{
    KivoPartition* p = partition(3);
    QSignalSpy changed(p, &Partition::labelChanged);

    // Outside installer programming the label is kept but not written.
    QVERIFY(!p->setLabel("HOUSE", nullptr, nullptr));
    QCOMPARE(p->label(), QString("HOUSE"));
    QCOMPARE(changed.count(), 1);
    QVERIFY(rig->lower.written.isEmpty());

    // Once installer programming is pending, labels are written; partition 3 gets label id 100 + 3
    // = 103, which is 0x0067.
    rig->panel.installer.setState(secpanel::Activity::Pending);
    CallbackRecorder recorder;
    QVERIFY(p->setLabel("BACK YARD", &recorder, SLOT(onResult(int))));
    QCOMPARE(p->label(), QString("BACK YARD"));
    // 0722: header 18 (flag, two sections), sections 0000 0067, the label
    // laid out on two lines of 14.
    const QByteArray expected = hex("0722 18 0000 0067") + QByteArray::fromHex(
        "0042 0041 0043 004B 0020 0059 0041 0052 0044 0020 0020 0020 0020 0020");
    QCOMPARE(rig->lastSent(), spaced(expected));
    // The write completes only when the panel answers; result 0 reaches the recorder.
    rig->answer(0);
    QVERIFY(recorder.waitFor(1));

    // Defaulted labels are announced.
    rig->panel.installer.setState(secpanel::Activity::Entered);
    changed.clear();
    // Defaulting the labels emits labelChanged with an empty label.
    rig->panel.defaultLabels(nullptr, nullptr);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.first().first().toString(), QString());
}

void TestKivoPartition::outputLabelsAreWrittenUnderTheirBlockOfIds()
{
    auto* first = static_cast<secpanel::KivoOutput*>(partition(1)->outputs().at(0));
    auto* second = static_cast<secpanel::KivoOutput*>(partition(3)->outputs().at(1));
    // Output label ids start at 120 and step by output across partitions of 4 outputs: 120 + (3 -
    // 1) * 4 + (2 - 1) = 129 for partition 3, output 2.
    QCOMPARE(first->labelId(), 120);
    QCOMPARE(second->labelId(), 129);

    QSignalSpy changed(second, &secpanel::Output::labelChanged);
    // Writing is also allowed once installer programming has been entered.
    rig->panel.installer.setState(secpanel::Activity::Entered);
    QVERIFY(second->setLabel("GATE", nullptr, nullptr));
    // The first 7 bytes, with the sequence byte stripped, hold the command, header and sections,
    // and 129 appears as 0x0081.
    QCOMPARE(withoutSequence(rig->lower.lastWritten()).left(7).toHex(' '), hex("0722 18 0000 0081").toHex(' '));
    QCOMPARE(second->label(), QString("GATE"));
    // The label is also stored in the panel's label table under partition 3, output 2.
    QCOMPARE(rig->panel.labels()->outputLabel(3, 2), QString("GATE"));
    QCOMPARE(changed.count(), 1);
    // Writing one output's label leaves the other outputs' labels empty.
    QCOMPARE(first->label(), QString());
}

void TestKivoPartition::commandsSendTheirBytes_data()
{
    QTest::addColumn<Command>("command");
    QTest::addColumn<QByteArray>("message");   // without the sequence byte

    using P = Partition*;
    using R = QObject*;
    using S = const char*;
    // Messages for partition 2 carry 0102; global disarm carries partition 0 as 0100 instead.
    QTest::newRow("disarm") << Command([](P p, R r, S s) { return p->disarm(r, s, "1234", false); })
                            << hex("0901 0102 1234");
    QTest::newRow("global disarm: partition 0")
        << Command([](P p, R r, S s) { return p->disarm(r, s, "1234", true); }) << hex("0901 0100 1234");
    QTest::newRow("0904 action 1") << Command([](P p, R r, S s) { return p->sendAction0904(r, s, 1); })
                                   << hex("0904 01 01 02");
    QTest::newRow("0904 toggle") << Command([](P p, R r, S s) { return p->toggle0904(r, s); }) << hex("0904 02 01 02");
    QTest::newRow("door chime toggle")
        << Command([](P p, R r, S s) { return p->toggleDoorChimeExtended(r, s, "1234"); })
        << hex("0917 02 01 02 1234");
    QTest::newRow("fire") << Command([](P p, R r, S s) { return p->activateFireAlarm(r, s); }) << hex("0908 0102 01");
    QTest::newRow("auxiliary") << Command([](P p, R r, S s) { return p->activateAuxAlarm(r, s); })
                               << hex("0908 0102 02");
    QTest::newRow("panic") << Command([](P p, R r, S s) { return p->activatePanicAlarm(r, s); })
                           << hex("0908 0102 03");
    QTest::newRow("quick exit") << Command([](P p, R r, S s) { return p->quickExit(r, s); }) << hex("0910 0102");
    QTest::newRow("0911") << Command([](P p, R r, S s) { return p->send0911(r, s); }) << hex("0911 0102");
    QTest::newRow("user walk test mode")
        << Command([](P p, R r, S s) { return p->setPartitionMode(r, s, "1234", 3, true); })
        << hex("0916 0102 03 01 1234");
    // With an empty code, no code bytes follow the mode bytes.
    QTest::newRow("system test mode")
        << Command([](P p, R r, S s) { return p->setPartitionMode(r, s, "", 1, false); }) << hex("0916 0102 01 00");
    QTest::newRow("zone assignment") << Command([](P p, R r, S s) { return p->requestZoneAssignment(r, s); })
                                     << hex("0800 0770 0102");
}

void TestKivoPartition::commandsSendTheirBytes()
{
    QFETCH(Command, command);
    QFETCH(QByteArray, message);
    CallbackRecorder recorder;
    // Each command returns true once its message is queued.
    QVERIFY(command(partition(2), &recorder, SLOT(onResult(int))));
    // Each command writes exactly one message.
    QCOMPARE(rig->lower.written.size(), 1);
    QCOMPARE(rig->lastSent(), spaced(message));
    // The panel's result 17 is passed to the receiver's slot unchanged.
    rig->answer(17);
    QVERIFY(recorder.waitFor(1));
    QCOMPARE(recorder.results(), QList<int>{17});
}

KEYPAD_TEST_GUILESS_MAIN(TestKivoPartition)
#include "tst_KivoPartition.moc"
