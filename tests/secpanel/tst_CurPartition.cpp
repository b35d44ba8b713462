#include "kivo/ModuleStatusSet.h"
#include "secpanel/CurPartition.h"
#include "secpanel/KivoLabels.h"
#include "secpanel/KivoPartition.h"
#include "secpanel/UserFunctions.h"
#include "tests/secpanel/PanelRig.h"
#include "tests/support/CallbackRecorder.h"
#include "tests/support/LogCapture.h"
#include "tests/support/SignalLog.h"
#include "tests/support/SlotNameGuard.h"
#include "tests/support/TestRegistry.h"

#include <QtTest>

#include <algorithm>
#include <functional>
#include <memory>

using secpanel::CurPartition;
using secpanel::KivoPartition;
using secpanel::Partition;

namespace {

// Partition status 0x0812 for one partition: count 1, bitmap, record
// length 3, the three status bytes.
QByteArray statusOf(int partition, const char* recordHex)
{
    return hex("0812 01") + QByteArray(1, char(1 << (partition - 1))) + hex("03") + hex(recordHex);
}

// The panel's confirmation of a switch to the partition (0x02A0), which
// moves the keypad there.
QByteArray switchedTo(int partition)
{
    return hex("02A0 01") + QByteArray(1, char(partition));
}

KivoPartition* bound(Partition* partition)
{
    return static_cast<KivoPartition*>(partition);
}

// A value for each parameter of a partition's signal; fewer values than
// parameters when a type has no sample here yet.
QVariantList sampleArguments(const QMetaMethod& signal)
{
    Partition::DelayInfo delay;
    delay.state = 2;
    delay.delay = 30;
    delay.level = 3;
    QVariantList values;
    for (int i = 0; i < signal.parameterCount(); ++i) {
        const int type = signal.parameterType(i);
        if (type == QMetaType::Int)
            values << 7 + i;
        else if (type == QMetaType::Bool)
            values << true;
        else if (type == QMetaType::QString)
            values << QStringLiteral("Loft");
        else if (type == qMetaTypeId<Partition::DelayInfo>())
            values << QVariant::fromValue(delay);
        else if (type == qMetaTypeId<Partition::PartitionState>())
            values << QVariant::fromValue(Partition::NotReady);
        else
            qWarning("no sample value of %s", QMetaType::typeName(type));
    }
    return values;
}

void emitWith(Partition* partition, const QMetaMethod& signal, const QVariantList& values)
{
    QGenericArgument arguments[10];
    for (int i = 0; i < values.size(); ++i)
        arguments[i] = QGenericArgument(values.at(i).typeName(), values.at(i).constData());
    QVERIFY(signal.invoke(partition, Qt::DirectConnection, arguments[0], arguments[1], arguments[2], arguments[3],
                          arguments[4], arguments[5], arguments[6], arguments[7], arguments[8], arguments[9]));
}

} // namespace

class TestCurPartition : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void startsOnTheSystemPartitionAndFollowsTheCurrentOne();
    void switchReannouncesTheNewPartitionsWholeState();
    void settingTheSamePartitionAgainEmitsNothing();
    void relaysEverySignalOfTheActualPartitionOnly();
    void forwardsOperationsToTheActualPartition();
    void forwardsToThePanelsCurrentPartitionWhileNoneIsSet();
    void leadOutOfAnotherPartition_data();
    void leadOutOfAnotherPartition();

private:
    std::unique_ptr<PanelRig> rig;
};

void TestCurPartition::init()
{
    rig = std::make_unique<PanelRig>();
}

void TestCurPartition::cleanup()
{
    rig.reset();
}

void TestCurPartition::startsOnTheSystemPartitionAndFollowsTheCurrentOne()
{
    auto* proxy = new CurPartition(&rig->panel);
    QCOMPARE(proxy->parent(), &rig->panel);
    QCOMPARE(proxy->actual(), rig->panel.currentPartition());
    QCOMPARE(proxy->number(), 0);

    QSignalSpy changed(proxy, &CurPartition::partitionChanged);
    rig->caps(16, 4, 3, 0);
    // Told no partition of its own, the keypad starts on the first.
    QCOMPARE(proxy->actual(), rig->partition(1));
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.takeFirst().first().toInt(), 1);

    // A switch the panel confirms makes it current.
    rig->lower.inject(statusOf(3, "02 00 00"));
    rig->lower.inject(switchedTo(3));
    QCOMPARE(rig->panel.currentPartition(), rig->partition(3));
    QCOMPARE(proxy->actual(), rig->partition(3));
    QCOMPARE(proxy->number(), 3);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.first().first().toInt(), 3);
}

void TestCurPartition::switchReannouncesTheNewPartitionsWholeState()
{
    rig->caps(16, 4, 3, 0);
    CurPartition proxy(&rig->panel);
    QCOMPARE(proxy.actual(), rig->partition(1));
    bound(rig->partition(3))->updateLabel("Shed");
    // Away armed, in exit delay; bypasses, alarm memory, chime, bell;
    // keypad blanking. Folded while partition 1 is current: nothing of it
    // reaches the proxy's receivers.
    Partition::Status armed;
    armed.armState = Partition::AwayArmed;
    armed.delayState = 1;
    armed.bypasses = true;
    armed.alarmMemory = true;
    armed.chime = true;
    armed.bell = true;
    armed.keypadBlanking = true;
    bound(rig->partition(3))->updateStatus(3, armed);

    SignalLog log(&proxy);
    emit rig->panel.currentPartitionChanged(rig->partition(3));

    // The disarm signals go out although the partition is armed.
    const QStringList expected{
        "stateChanged(2)",
        "delayChanged(state 1 delay 0 level 0)",
        "busyChanged(false)",
        "alarmChanged(false)",
        "troublesChanged(false)",
        "bypassesChanged(true)",
        "alarmMemoryChanged(true)",
        "chimeChanged(true)",
        "bellChanged(true)",
        "buzzerChanged(false)",
        "firePreAlertChanged(false)",
        "labelChanged(Shed)",
        "zoneAssignmentChanged()",
        "keypadBlankingChanged(true)",
        "keypadPreBlankingChanged(false)",
        "partitionChanged(3)",
        "partitionArmStateChangedToDisarm()",
        "partitionArmStateChangedToDisarmWithIndex(3)",
        "partitionDisArmAlarmStateChanged()",
    };
    QCOMPARE(describe(log.emissions), expected);
}

void TestCurPartition::settingTheSamePartitionAgainEmitsNothing()
{
    rig->caps(16, 4, 3, 0);
    CurPartition proxy(&rig->panel);
    SignalLog log(&proxy);
    emit rig->panel.currentPartitionChanged(rig->partition(1));
    QCOMPARE(describe(log.emissions), QStringList());

    // Nor does the relaying double: one emission of the partition, one of
    // the proxy.
    emit rig->partition(1)->alarmChanged(true);
    QCOMPARE(describe(log.emissions), QStringList{"alarmChanged(true)"});
}

void TestCurPartition::relaysEverySignalOfTheActualPartitionOnly()
{
    rig->caps(16, 4, 3, 0);
    CurPartition proxy(&rig->panel);
    rig->lower.inject(statusOf(3, "02 00 00"));
    rig->lower.inject(switchedTo(3));
    QCOMPARE(proxy.actual(), rig->partition(3));

    // Every signal a partition declares is relayed, but these two, which
    // the screens take from the partitions themselves.
    const QSet<QByteArray> notRelayed{"partGbStateChanged", "autoArmPreAlert"};
    const QMetaObject& meta = Partition::staticMetaObject;
    QList<QMetaMethod> partitionSignals;
    for (int i = meta.methodOffset(); i < meta.methodCount(); ++i) {
        if (meta.method(i).methodType() == QMetaMethod::Signal)
            partitionSignals << meta.method(i);
    }
    for (const QByteArray& name : notRelayed) {
        QVERIFY2(std::any_of(partitionSignals.begin(), partitionSignals.end(),
                             [&](const QMetaMethod& signal) { return signal.name() == name; }),
                 name.constData());
    }

    SignalLog log(&proxy);
    for (const QMetaMethod& signal : partitionSignals) {
        const QByteArray signature = signal.methodSignature();
        const QVariantList values = sampleArguments(signal);
        QVERIFY2(values.size() == signal.parameterCount(), signature.constData());
        const bool relayed = !notRelayed.contains(signal.name());

        log.emissions.clear();
        emitWith(rig->partition(3), signal, values);
        const QList<SignalLog::Emission> expected{{QMetaObject::normalizedSignature(signature), values}};
        QCOMPARE(describe(log.emissions), relayed ? describe(expected) : QStringList());
        // The partitions that are not current reach nobody through the proxy.
        emitWith(rig->partition(1), signal, values);
        emitWith(rig->partition(2), signal, values);
        QCOMPARE(log.emissions.size(), relayed ? 1 : 0);
    }

    // After a switch the previous partition is cut off and the new one relayed.
    rig->lower.inject(statusOf(1, "02 00 00"));
    rig->lower.inject(switchedTo(1));
    log.emissions.clear();
    emit rig->partition(3)->alarmChanged(true);
    QCOMPARE(describe(log.emissions), QStringList());
    emit rig->partition(1)->alarmChanged(true);
    QCOMPARE(describe(log.emissions), QStringList{"alarmChanged(true)"});
}

void TestCurPartition::forwardsOperationsToTheActualPartition()
{
    SlotNameGuard guard;
    rig->caps(16, 4, 3, 0);
    CurPartition proxy(&rig->panel);
    rig->lower.inject(statusOf(3, "05 12 00"));   // away armed; alarm memory, troubles
    rig->lower.inject(switchedTo(3));
    Partition* third = rig->partition(3);
    QCOMPARE(proxy.actual(), third);

    QCOMPARE(proxy.number(), 3);
    QCOMPARE(proxy.panel(), &rig->panel);
    QCOMPARE(proxy.isValid(), true);
    QCOMPARE(proxy.isArmed(), true);
    QCOMPARE(&proxy.status(), &third->status());
    QCOMPARE(proxy.status().armState, int(Partition::AwayArmed));
    QCOMPARE(&proxy.delayInfo(), &third->delayInfo());
    QCOMPARE(&proxy.zones(), &third->zones());
    QCOMPARE(proxy.outputs(), third->outputs());
    QCOMPARE(proxy.accessCodes(), third->accessCodes());
    QCOMPARE(proxy.userFunctions(), third->userFunctions());
    QCOMPARE(proxy.alarmMemory(), third->alarmMemory());
    QCOMPARE(proxy.troubles(), third->troubles());
    QCOMPARE(proxy.userBypass(), third->userBypass());
    QCOMPARE(proxy.wake(), third->wake());
    QCOMPARE(proxy.cancelArm(), third->cancelArm());
    QCOMPARE(proxy.clearBannerMsg(), third->clearBannerMsg());
    QCOMPARE(proxy.ackTroubles(), third->ackTroubles());
    QCOMPARE(proxy.localPGMAct(), third->localPGMAct());

    // The arm activity is the partition's, set to the mode and target given.
    secpanel::Activity* arming = proxy.arm(2, 0);
    QCOMPARE(arming, third->arm(2, 0));

    // Requests go out for partition 3 and their results reach the caller.
    CallbackRecorder caller;
    rig->flush();
    QVERIFY(proxy.disarm(&caller, SLOT(onResult(int)), "1234", false));
    QCOMPARE(rig->lastSent(), hexText("0901 01 03 12 34"));
    rig->answer(0);
    QVERIFY(caller.waitFor(1));
    QCOMPARE(caller.results(), QList<int>{0});

    // The label is the partition's, in both directions (the write to the
    // panel itself needs installer programming and is refused here).
    QCOMPARE(proxy.setLabel("Annex", nullptr, nullptr), third->setLabel("Annex", nullptr, nullptr));
    QCOMPARE(third->label(), QString("Annex"));
    QCOMPARE(proxy.label(), QString("Annex"));
}

void TestCurPartition::forwardsToThePanelsCurrentPartitionWhileNoneIsSet()
{
    rig->caps(16, 4, 3, 0);
    rig->lower.inject(statusOf(2, "02 00 00"));
    rig->lower.inject(switchedTo(2));
    CurPartition proxy(&rig->panel);
    Partition* second = rig->partition(2);
    QCOMPARE(proxy.actual(), second);

    SignalLog log(&proxy);
    {
        LogCapture capture(QStringLiteral("secpanel.debug=true"));
        emit rig->panel.currentPartitionChanged(nullptr);
        QCOMPARE(capture.matching("Current partition was set to NULL").size(), 1);
    }
    QCOMPARE(proxy.actual(), static_cast<Partition*>(nullptr));
    QCOMPARE(describe(log.emissions), QStringList());
    // The former partition is no longer relayed.
    emit second->alarmChanged(true);
    QCOMPARE(describe(log.emissions), QStringList());

    // Operations go to whatever the panel calls current, never to null.
    QCOMPARE(proxy.number(), 2);
    QCOMPARE(&proxy.status(), &second->status());
    QCOMPARE(proxy.wake(), second->wake());
    QCOMPARE(proxy.arm(1, 0), second->arm(1, 0));
    rig->flush();
    QVERIFY(proxy.disarm(nullptr, nullptr, "1234", false));
    QCOMPARE(rig->lastSent(), hexText("0901 01 02 12 34"));

    // The panel moves on: so does the fallback, and a new announcement sets
    // the proxy again.
    rig->panel.m_currentIndex = 0;
    QCOMPARE(proxy.number(), 1);
    emit rig->panel.currentPartitionChanged(rig->partition(1));
    QCOMPARE(proxy.actual(), rig->partition(1));
    QVERIFY(log.emissions.size() > 0);
}

KEYPAD_TEST_GUILESS_MAIN(TestCurPartition)
#include "tst_CurPartition.moc"

void TestCurPartition::leadOutOfAnotherPartition_data()
{
    QTest::addColumn<bool>("underWay");   // user functions entered on partition 2

    QTest::newRow("an activity under way there") << true;
    QTest::newRow("nothing under way there") << false;
}

// The keypad stands on partition 1 when the panel leads out a mode of
// partition 2. With this keypad's activity under way there, the lead-out is
// the proxy's own until its handler clears it; with nothing under way no
// page follows it, and it is cleared at once, so that a code page of
// partition 2 later ends its prompt.
void TestCurPartition::leadOutOfAnotherPartition()
{
    QFETCH(bool, underWay);

    rig->caps(8, 4, 3, 0);
    CurPartition proxy(&rig->panel);
    rig->lower.inject(statusOf(1, "02 00 00"));
    rig->lower.inject(switchedTo(1));
    QCOMPARE(proxy.actual(), rig->partition(1));
    if (underWay)
        rig->partition(2)->userFunctions()->setState(secpanel::Activity::Entered);
    QSignalSpy leadOuts(&proxy, &Partition::leadOutChanged);
    QSignalSpy ownLeadOuts(rig->partition(2), &Partition::leadOutChanged);
    rig->lower.inject(hex("0702 0102 02 0128 00 03 6DAF306F"));
    QTRY_COMPARE(ownLeadOuts.size(), 1);
    QCOMPARE(leadOuts.size(), underWay ? 1 : 0);
    QCOMPARE(rig->partition(2)->isLeadOut(), underWay);
    QCOMPARE(proxy.isLeadOut(), underWay);
    proxy.clearLeadOut();
    QVERIFY(!rig->partition(2)->isLeadOut());
    QVERIFY(!proxy.isLeadOut());
}
