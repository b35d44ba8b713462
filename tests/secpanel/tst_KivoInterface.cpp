/*
 * Tests the keypad interface object that the panel creates, which turns application notifications
 * into trouble flags and proximity-tag signals. Grouped trouble sets from the module-status set
 * update the ac, tamper, rfJam and lowBattery flags and emit one change signal per flag that
 * actually changes. Activity values from the notification set become proxSwiped statuses, both
 * directly and from raw 0x0235 messages that end at the panel's own signal. poll and
 * connectionState go through the application's connection set and fall back to false and -1 when
 * there is no panel.
 */
#include "kivo/ModuleStatusSet.h"
#include "kivo/NotificationSet.h"
#include "secpanel/KivoInterface.h"
#include "tests/secpanel/PanelRig.h"
#include "tests/support/SignalLog.h"
#include "tests/support/TestRegistry.h"

#include <QtTest>

using secpanel::Interface;
using secpanel::KivoInterface;

namespace {

// Trouble numbers of the keypad itself; the data rows mix them with numbers that must be ignored.
constexpr int Ac = KivoInterface::AcTrouble;
constexpr int Tamper = KivoInterface::TamperTrouble;
constexpr int Jam = KivoInterface::RfJamTrouble;
constexpr int Battery = KivoInterface::LowBatteryTrouble;

using IntSet = QSet<int>;

} // namespace

class TestKivoInterface : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void startsWithAcAndNoTroubles();
    void groupedTroubles_data();
    void groupedTroubles();
    void groupedTroubleMessageFromThePanel();
    void proximityOutcomes_data();
    void proximityOutcomes();
    void proximityActivityFromThePanelReachesThePanelSignal();
    void pollAsksTheConnection();
    void withoutKivoPanelThereIsNothingToPoll();

private:
    PanelRig* rig = nullptr;
    Interface* interface() const { return rig->panel.interface(); }
};

void TestKivoInterface::init()
{
    rig = new PanelRig;
}

void TestKivoInterface::cleanup()
{
    delete rig;
}

void TestKivoInterface::startsWithAcAndNoTroubles()
{
    QVERIFY(interface());
    QCOMPARE(interface()->parent(), &rig->panel);
    QVERIFY(interface()->ac);
    QVERIFY(!interface()->tamper);
    QVERIFY(!interface()->rfJam);
    QVERIFY(!interface()->lowBattery);
}

void TestKivoInterface::groupedTroubles_data()
{
    // before is applied with type 64 before logging starts, which sets the starting flags each row
    // expects.
    QTest::addColumn<IntSet>("before");   // applied with type 64 first
    QTest::addColumn<IntSet>("troubles");
    QTest::addColumn<IntSet>("types");
    QTest::addColumn<QStringList>("emitted");
    QTest::addColumn<QString>("flags");   // ac tamper jam battery as 0/1

    // A set is applied only when its types include 64, so AC stays on.
    QTest::newRow("no type 64: AC trouble ignored") << IntSet{} << IntSet{Ac} << IntSet{1, 2} << QStringList{}
                                                    << "1000";
    QTest::newRow("AC lost") << IntSet{} << IntSet{Ac} << IntSet{64} << QStringList{"acChanged(false)"} << "0000";
    // The signals follow a fixed order, AC, tamper, jamming, battery, whatever order the set
    // holds, and trouble 33 changes no flag.
    QTest::newRow("all four, in order")
        << IntSet{} << IntSet{Battery, Jam, Tamper, Ac, 33} << IntSet{1, 64}
        << QStringList{"acChanged(false)", "tamperChanged(true)", "rfJamChanged(true)", "lowBatteryChanged(true)"}
        << "0111";
    // An empty set with type 64 clears every trouble and restores AC, emitting only for flags that
    // differ from their current value.
    QTest::newRow("empty set restores everything")
        << IntSet{Ac, Tamper, Jam, Battery} << IntSet{} << IntSet{64}
        << QStringList{"acChanged(true)", "tamperChanged(false)", "rfJamChanged(false)", "lowBatteryChanged(false)"}
        << "1000";
    QTest::newRow("empty set: only the flags that were set")
        << IntSet{Tamper} << IntSet{} << IntSet{64} << QStringList{"tamperChanged(false)"} << "1000";
    QTest::newRow("another device's trouble numbers do not count")
        << IntSet{} << IntSet{0x84, 0x1C0084, 0x1C0081} << IntSet{64} << QStringList{} << "1000";
    // A trouble that is already set emits nothing.
    QTest::newRow("unchanged: nothing") << IntSet{Jam} << IntSet{Jam} << IntSet{64} << QStringList{} << "1010";
}

void TestKivoInterface::groupedTroubles()
{
    QFETCH(IntSet, before);
    QFETCH(IntSet, troubles);
    QFETCH(IntSet, types);
    QFETCH(QStringList, emitted);
    QFETCH(QString, flags);

    kivo::ModuleStatusSet* set = rig->app.moduleStatusSet;
    emit set->groupedTroubleStatus(before, {64});
    SignalLog log(interface());
    emit set->groupedTroubleStatus(troubles, types);
    QCOMPARE(describe(log.emissions), emitted);
    // The flags are written as four digits in the same order as the flags column, for example 0111
    // for AC lost with the three troubles set.
    const QString now = QString("%1%2%3%4")
                            .arg(int(interface()->ac))
                            .arg(int(interface()->tamper))
                            .arg(int(interface()->rfJam))
                            .arg(int(interface()->lowBattery));
    QCOMPARE(now, flags);
}

void TestKivoInterface::groupedTroubleMessageFromThePanel()
{
    // Mask 41: group 0 byte 01 (trouble 33), group 6 byte 0F (the keypad's
    // AC, battery, jamming and tamper troubles).
    SignalLog log(interface());
    rig->lower.inject(PanelMessage::command(0x0821, "0141 01 0F"));
    QCOMPARE(describe(log.emissions),
             (QStringList{"acChanged(false)", "tamperChanged(true)", "rfJamChanged(true)", "lowBatteryChanged(true)"}));
}

void TestKivoInterface::proximityOutcomes_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("state");
    QTest::addColumn<int>("status");   // -1: nothing

    QTest::newRow("accepted") << 3 << 0 << int(secpanel::ProxStatusAccepted);
    QTest::newRow("invalid") << 3 << 1 << int(secpanel::ProxStatusInvalid);
    QTest::newRow("state 2 gives 1") << 3 << 2 << 1;
    QTest::newRow("code required") << 3 << 0xA0 << int(secpanel::ProxStatusOKAccessCodeReq);
    QTest::newRow("swipe required") << 3 << 0xA1 << int(secpanel::ProxStatusSwipeReq);
    QTest::newRow("success") << 3 << 0xA2 << int(secpanel::ProxStatusSuccess);
    QTest::newRow("arm or disarm") << 3 << 0xA3 << int(secpanel::ProxStatusAcceptedInitArmDisarm);
    QTest::newRow("wake from blank") << 3 << 0xA4 << int(secpanel::ProxStatusAcceptedInitBlankWakeUp);
    QTest::newRow("A5 gives 8") << 3 << 0xA5 << 8;
    QTest::newRow("unlock global keypad") << 3 << 0xA6 << int(secpanel::ProxStatusAcceptedInitUnlockGlobalKeypad);
    QTest::newRow("A7: nothing") << 3 << 0xA7 << -1;
    QTest::newRow("state 3: nothing") << 3 << 3 << -1;
    // Only type 3 produces a swipe; any other type is ignored whatever the state.
    QTest::newRow("other type: nothing") << 4 << 0 << -1;
    QTest::newRow("type 19: nothing") << 19 << 2 << -1;
}

void TestKivoInterface::proximityOutcomes()
{
    QFETCH(int, type);
    QFETCH(int, state);
    QFETCH(int, status);
    QSignalSpy swiped(interface(), &Interface::proxSwiped);
    // The type goes in the upper 16 bits and the state in the lower 16, so type 3, state 0xA3
    // gives 0x300A3.
    emit rig->app.notificationSet->activity((type << 16) | (state & 0xFFFF));
    if (status < 0) {
        QCOMPARE(swiped.count(), 0);
    } else {
        QCOMPARE(swiped.count(), 1);
        QCOMPARE(swiped.first().first().toInt(), status);
    }
}

void TestKivoInterface::proximityActivityFromThePanelReachesThePanelSignal()
{
    QSignalSpy swiped(&rig->panel, &secpanel::Panel::proxSwiped);
    rig->lower.inject(PanelMessage::command(0x0235, "0103 01A3 0103 0101"));
    // The one message produces two activity values, and each reaches Panel::proxSwiped in the
    // order it appears.
    QCOMPARE(swiped.count(), 2);
    QCOMPARE(swiped.at(0).first().toInt(), int(secpanel::ProxStatusAcceptedInitArmDisarm));
    QCOMPARE(swiped.at(1).first().toInt(), int(secpanel::ProxStatusInvalid));
}

void TestKivoInterface::pollAsksTheConnection()
{
    // A poll writes exactly one message, the 0x0600 request.
    QVERIFY(interface()->poll());
    QCOMPARE(rig->lower.written.size(), 1);
    QCOMPARE(PanelMessage::commandOf(rig->lower.lastWritten()), quint16(0x0600));
    // The interface reports the connection set's state index rather than keeping its own.
    QCOMPARE(interface()->connectionState(), rig->app.connectionSet->stateIndex());
}

void TestKivoInterface::withoutKivoPanelThereIsNothingToPoll()
{
    // The cast selects the constructor that takes a Panel pointer, here null.
    KivoInterface loose(static_cast<secpanel::Panel*>(nullptr));
    QVERIFY(!loose.poll());
    // Without a panel the state is -1, and poll sends nothing and returns false.
    QCOMPARE(loose.connectionState(), -1);
}

KEYPAD_TEST_GUILESS_MAIN(TestKivoInterface)
#include "tst_KivoInterface.moc"
