#include "kivo/ConnectionSet.h"
#include "secpanel/Activity.h"
#include "secpanel/AlarmMemory.h"
#include "secpanel/CurPartition.h"
#include "secpanel/DeviceTrouble.h"
#include "secpanel/KivoPanel_kestrel.h"
#include "secpanel/KivoPartition_kestrel.h"
#include "secpanel/SubTrouble.h"
#include "secpanel/Trouble.h"
#include "secpanel/Troubles.h"
#include "secpanel/Zone.h"
#include "tests/support/CallbackRecorder.h"
#include "tests/support/KeypadOverUdp.h"
#include "tests/support/SlotNameGuard.h"
#include "tests/support/TempRoot.h"
#include "tests/support/TestRegistry.h"
#include "tests/support/Slowness.h"

#include <QRegularExpression>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

using secpanel::Activity;
using secpanel::Panel;
using secpanel::Partition;

namespace {

// The keypad as the program builds it, in-process: stack and panel model of
// this keypad model on UDP, against the simulator, every interval short.
struct KeypadModel
{
    explicit KeypadModel(const panelsim::PanelModel& model = panelsim::PanelConfig::builtIn())
        : link(model)
    {
        if (!link.ok)
            return;
        panel = std::make_unique<secpanel::KivoPanel_kestrel>(link.app.get(), nullptr);
        panel->setConnectRetry(20);
        panel->setConnectGuard(3000);
        proxy = new secpanel::CurPartition(panel.get());
    }

    // Lines the simulator printed for its answers that refused a request
    // as not available.
    QStringList refusals() const
    {
        return link.traffic.filter(QRegularExpression(QStringLiteral("^P>K 0502 Command Response .*code=23")));
    }

    TempRoot root;   // the label store writes below it
    KeypadOverUdp link;
    std::unique_ptr<secpanel::KivoPanel_kestrel> panel;
    secpanel::CurPartition* proxy = nullptr;
};

QList<int> codesOf(const QVector<secpanel::Trouble*>& troubles)
{
    QList<int> codes;
    for (const secpanel::Trouble* trouble : troubles)
        codes.append(trouble->code);
    return codes;
}

// The group trouble of this code in the list, or null.
secpanel::Trouble* find(const QVector<secpanel::Trouble*>& troubles, int code)
{
    for (secpanel::Trouble* trouble : troubles)
        if (trouble->code == code)
            return trouble;
    return nullptr;
}

QVector<int> numbersOf(const QVector<secpanel::Zone*>& zones)
{
    QVector<int> numbers;
    for (const secpanel::Zone* zone : zones)
        numbers.append(zone->number);
    return numbers;
}

} // namespace

// The keypad's panel model, started as the program starts it, against the
// simulated panel over UDP.
class TestModelEndToEnd : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void modelConnectsAndBuildsThePanelsPartitionsAndZones();
    void armingAndDisarmingThroughTheModel();
    void wrongCodeLeavesThePartitionDisarmed();
    void alarmMemoryAndTroublesThroughTheModel();
};

void TestModelEndToEnd::initTestCase()
{
    QLoggingCategory::setFilterRules(QStringLiteral("kivo.debug=false\nsecpanel.debug=false\npanelsim.debug=false"));
}

void TestModelEndToEnd::modelConnectsAndBuildsThePanelsPartitionsAndZones()
{
    KeypadModel keypad;
    QVERIFY(keypad.link.ok);
    QSignalSpy ready(keypad.panel.get(), &Panel::ready);
    QVERIFY(ready.wait(testWait(5000)));
    QVERIFY(keypad.link.connected());
    secpanel::KivoPanel_kestrel& panel = *keypad.panel;

    QCOMPARE(panel.m_partitions.size(), 2);
    QCOMPARE(panel.m_zones.size(), 16);
    QCOMPARE(panel.m_users.size(), 32);   // 1..31 and 40
    QCOMPARE(panel.m_codeLength, 4);
    QTRY_VERIFY(panel.m_enrolled);
    for (Partition* partition : qAsConst(panel.m_partitions))
        QVERIFY(qobject_cast<secpanel::KivoPartition_kestrel*>(partition));

    // What the model asked for after the capabilities: zone assignment,
    // status, labels from the panel's broadcasts.
    Partition* house = panel.m_partitions.at(0);
    Partition* garage = panel.m_partitions.at(1);
    QTRY_COMPARE(numbersOf(house->zones()), (QVector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
    QTRY_COMPARE(numbersOf(garage->zones()), (QVector<int>{9, 10, 11, 12, 13, 14, 15, 16}));
    QTRY_VERIFY(house->isValid() && garage->isValid());
    QCOMPARE(house->status().armState, int(Partition::ReadyToArm));
    QCOMPARE(garage->status().armState, int(Partition::ReadyToArm));
    QCOMPARE(house->label(), QStringLiteral("House"));
    QCOMPARE(garage->label(), QStringLiteral("Garage"));
    QCOMPARE(panel.m_zones.at(0)->label(), QStringLiteral("Front Door"));
    QCOMPARE(panel.m_zones.at(15)->label(), QStringLiteral("Garage Smoke"));
    // The built-in panel has an AC trouble: every partition shows troubles.
    QTRY_VERIFY(house->status().troubles && garage->status().troubles);

    // The proxy stands for the panel's current partition.
    QTRY_COMPARE(keypad.proxy->actual(), panel.currentPartition());
    QCOMPARE(keypad.proxy->number(), panel.currentPartition()->number());

    // The session stays up, on the panel's polls; nothing was refused.
    QSignalSpy lost(keypad.link.app->connectionSet, &kivo::ConnectionSet::disconnected);
    QTest::qWait(1000);
    QCOMPARE(lost.count(), 0);
    QVERIFY(keypad.link.connected());
    QCOMPARE(keypad.refusals(), QStringList());
    QCOMPARE(ready.count(), 1);
}

void TestModelEndToEnd::armingAndDisarmingThroughTheModel()
{
    SlotNameGuard guard;
    KeypadModel keypad;
    QVERIFY(keypad.link.ok);
    QSignalSpy ready(keypad.panel.get(), &Panel::ready);
    QVERIFY(ready.wait(testWait(5000)));
    // The current partition moves with the status replies of the start-up:
    // arm a partition of its own.
    Partition* garage = keypad.panel->m_partitions.at(1);
    QTRY_VERIFY(garage->isValid());
    QTRY_COMPARE(garage->status().armState, int(Partition::ReadyToArm));

    QSignalSpy states(garage, &Partition::stateChanged);
    QSignalSpy delays(garage, &Partition::delayChanged);
    QSignalSpy disarmed(garage, &Partition::partitionArmStateChangedToDisarmWithIndex);
    CallbackRecorder caller;

    // Away arming through the arm activity: without a code the panel asks
    // for one and the activity waits; with the code it arms.
    // An exit delay long enough to be seen on a loaded machine.
    keypad.link.simulator.setExitDelay(1000);
    Activity* arming = garage->arm(2, 0);
    QVERIFY(arming);
    QVERIFY(arming->enter(QString(), &caller, SLOT(onResult(int))));
    QVERIFY(caller.waitFor(1));
    QCOMPARE(caller.results(), QList<int>{18});
    QCOMPARE(arming->state, int(Activity::Pending));
    QVERIFY(arming->enter(QStringLiteral("1234"), &caller, SLOT(onResult(int))));
    QVERIFY(caller.waitFor(2));
    QCOMPARE(caller.results(), (QList<int>{18, 0}));
    QCOMPARE(arming->state, int(Activity::Idle));

    // The panel's notifications: armed away, the exit delay, then its end.
    QTRY_VERIFY(garage->isArmed());
    QTRY_COMPARE(garage->status().armState, int(Partition::AwayArmed));
    // Waited for: on a slow machine (emulation) the delay's notification can
    // come after the armed status.
    const auto exitDelaySeen = [&delays] {
        for (const QList<QVariant>& delay : qAsConst(delays)) {
            if (delay.first().value<Partition::DelayInfo>().state == 1)
                return true;
        }
        return false;
    };
    QTRY_VERIFY_WITH_TIMEOUT(exitDelaySeen(), testWait(10000));
    QTRY_COMPARE(garage->status().delayState, 0);
    QVERIFY(!states.isEmpty());
    QCOMPARE(states.last().first().value<Partition::PartitionState>(), Partition::AwayArmed);
    QTRY_COMPARE(garage->delayInfo().state, 0);
    QVERIFY(keypad.link.simulator.model().partition(2)->isArmed());

    // Disarming with the code.
    QVERIFY(garage->disarm(&caller, SLOT(onResult(int)), QStringLiteral("1234"), false));
    QVERIFY(caller.waitFor(3));
    QCOMPARE(caller.results().last(), 0);
    QTRY_COMPARE(garage->status().armState, int(Partition::ReadyToArm));
    QVERIFY(!garage->isArmed());
    QCOMPARE(disarmed.count(), 1);
    QCOMPARE(disarmed.first().first().toInt(), 2);
    QVERIFY(!keypad.link.simulator.model().partition(2)->isArmed());

    QVERIFY(keypad.link.connected());
    QCOMPARE(keypad.refusals(), QStringList());
}

void TestModelEndToEnd::wrongCodeLeavesThePartitionDisarmed()
{
    KeypadModel keypad;
    QVERIFY(keypad.link.ok);
    QSignalSpy ready(keypad.panel.get(), &Panel::ready);
    QVERIFY(ready.wait(testWait(5000)));
    Partition* house = keypad.panel->m_partitions.at(0);
    QTRY_VERIFY(house->isValid());

    CallbackRecorder caller;
    Activity* arming = house->arm(1, 0);
    QVERIFY(arming->enter(QStringLiteral("9999"), &caller, SLOT(onResult(int))));
    QVERIFY(caller.waitFor(1));
    QCOMPARE(caller.results(), QList<int>{17});
    QCOMPARE(arming->state, int(Activity::Pending));
    QVERIFY(!keypad.link.simulator.exitDelayRunning(1));
    QCOMPARE(house->status().armState, int(Partition::ReadyToArm));
    QVERIFY(!keypad.link.simulator.model().partition(1)->isArmed());
}

void TestModelEndToEnd::alarmMemoryAndTroublesThroughTheModel()
{
    SlotNameGuard guard;
    // Zones 2 and 5 and a fire alarm in the memory of partition 1; the AC
    // trouble, a tamper of zones 3 and 7, and a trouble of group 33.
    panelsim::PanelModel model = panelsim::PanelConfig::builtIn();
    model.zone(2)->alarmMemory = true;
    model.zone(5)->alarmMemory = true;
    model.partition(1)->fireAlarmMemory = true;
    model.partition(1)->alarmMemory = true;
    model.troubles = {132, 0x10002, 140};
    model.troubleDevices.insert(0x10002, {3, 7});
    KeypadModel keypad(model);
    QVERIFY(keypad.link.ok);
    QSignalSpy acPower(keypad.panel.get(), &Panel::acTrblStatusChanged);
    QSignalSpy ready(keypad.panel.get(), &Panel::ready);
    QVERIFY(ready.wait(testWait(5000)));
    Partition* house = keypad.panel->m_partitions.at(0);
    QTRY_VERIFY(house->status().alarmMemory && house->status().troubles);
    // The AC trouble of the panel itself reports AC failed.
    QTRY_COMPARE(acPower.count(), 1);
    QCOMPARE(acPower.first().first().toBool(), false);

    CallbackRecorder caller;
    secpanel::AlarmMemory* memory = house->alarmMemory();
    QVERIFY(memory);
    QVERIFY(memory->enter(QStringLiteral("9999"), &caller, SLOT(onResult(int))));
    QVERIFY(caller.waitFor(1));
    QCOMPARE(caller.results(), QList<int>{17});
    QVERIFY(memory->enter(QStringLiteral("1234"), &caller, SLOT(onResult(int))));
    QVERIFY(caller.waitFor(2));
    QCOMPARE(caller.results().last(), 0);
    QCOMPARE(memory->state, int(Activity::Entered));
    QList<int> entries;
    while (memory->hasNext())
        entries.append(memory->next());
    QCOMPARE(entries, (QList<int>{3, 256 + 1, 256 + 4}));   // fire, zones 2 and 5
    QVERIFY(memory->exit(&caller, SLOT(onResult(int))));
    QVERIFY(caller.waitFor(3));
    QCOMPARE(caller.results().last(), 0);

    constexpr int G = 0x20000000;
    secpanel::Troubles* troubles = house->troubles();
    QVERIFY(troubles);
    QVERIFY(troubles->enter(QStringLiteral("1234"), &caller, SLOT(onResult(int))));
    QVERIFY(caller.waitFor(4));
    QCOMPARE(caller.results().last(), 0);
    QCOMPARE(codesOf(troubles->troubles), (QList<int>{G | 0x02, G | 0x21, G | 0x84}));

    // Each group gives its members when opened (the answer empties the top
    // level: the screens keep the group they opened); the tamper its zones.
    const QVector<secpanel::Trouble*> top = troubles->troubles;
    const QList<QPair<int, QList<int>>> groups{{G | 0x02, {0x10002}}, {G | 0x21, {140}}, {G | 0x84, {132}}};
    for (const auto& group : groups) {
        secpanel::Trouble* trouble = find(top, group.first);
        QVERIFY(trouble && trouble->subTrouble());
        const int calls = caller.count();
        QVERIFY(trouble->subTrouble()->readSubTroubles(&caller, SLOT(onResult(int))));
        QVERIFY(caller.waitFor(calls + 1));
        QCOMPARE(caller.results().last(), 0);
        QCOMPARE(codesOf(trouble->subTrouble()->subTroubles()), group.second);
    }
    secpanel::Trouble* tamper = find(find(top, G | 0x02)->subTrouble()->subTroubles(), 0x10002);
    QVERIFY(tamper && tamper->deviceTrouble());
    const int calls = caller.count();
    QVERIFY(tamper->deviceTrouble()->readDevices(&caller, SLOT(onResult(int))));
    QVERIFY(caller.waitFor(calls + 1));
    QCOMPARE(caller.results().last(), 0);
    QCOMPARE(tamper->deviceTrouble()->devices(), (QVector<int>{3, 7}));

    QVERIFY(troubles->exit(&caller, SLOT(onResult(int))));
    QVERIFY(caller.waitFor(calls + 2));
    QCOMPARE(caller.results().last(), 0);
    troubles->finish();
    QCOMPARE(troubles->state, int(Activity::Idle));

    QVERIFY(keypad.link.connected());
    QCOMPARE(keypad.refusals(), QStringList());
}

KEYPAD_TEST_GUILESS_MAIN(TestModelEndToEnd)
#include "tst_ModelEndToEnd.moc"
