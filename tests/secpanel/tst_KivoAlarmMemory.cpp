/*
 * Tests the alarm memory cursor of a partition against a simulated panel. Lists arrive as 0x0815
 * messages injected on the rig's lower link, and the tests walk them with hasNext, next, previous,
 * toFront and toBack. init gives each test a fresh rig whose capabilities are set and whose
 * start-up traffic is flushed first. The expected entries show the encoding: zone z becomes 256 +
 * z - 1, so zone 12 gives 267, and an alarm type gives a small number, such as 3 for fire. Further
 * cases cover list replacement, lists of other partitions, zones beyond the panel's count and the
 * activity's states.
 */
#include "kivo/ModuleStatusSet.h"
#include "secpanel/AlarmMemory.h"
#include "tests/secpanel/PanelRig.h"
#include "tests/support/CallbackRecorder.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestRegistry.h"

#include <QtTest>

using secpanel::Activity;
using secpanel::AlarmMemory;

namespace {

// Everything the cursor yields forwards from where it stands.
QList<int> forwards(AlarmMemory* memory)
{
    // Starts from the cursor's current place, so call toFront first to get the whole list.
    QList<int> entries;
    while (memory->hasNext())
        entries << memory->next();
    return entries;
}

} // namespace

class TestKivoAlarmMemory : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void stepsThroughTheAnsweredList();
    void stepsBackAndJumpsToEitherEnd();
    void endsOfTheListYieldNoEntry();
    void aNewListPutsTheCursorInFront();
    void listOfAnotherPartition_data();
    void listOfAnotherPartition();
    void entriesBeyondThePanelsZonesAreDropped();
    void neverBecomesTheCurrentActivity();

private:
    AlarmMemory* memory(int partition) const { return rig->partition(partition)->alarmMemory(); }
    // The module-status set's alarm memory, as the panel pushes it.
    void push(const char* payloadHex) { rig->lower.inject(PanelMessage::command(0x0815, payloadHex)); }

    PanelRig* rig = nullptr;
    CallbackRecorder* recorder = nullptr;
};

void TestKivoAlarmMemory::init()
{
    rig = new PanelRig;
    recorder = new CallbackRecorder;
    // The first value is the zone count; entriesBeyondThePanelsZonesAreDropped relies on it being
    // 16.
    rig->caps(16, 32, 4, 4);
    rig->flush();
}

void TestKivoAlarmMemory::cleanup()
{
    delete recorder;
    delete rig;
}

void TestKivoAlarmMemory::stepsThroughTheAnsweredList()
{
    AlarmMemory* m = memory(2);
    QVERIFY(!m->hasNext());
    QVERIFY(!m->hasPrevious());

    QVERIFY(m->enter("1234", recorder, SLOT(onResult(int))));
    // The request names 0x0815, the command the answer will arrive as, followed by the partition
    // and the code.
    QCOMPARE(rig->lastSent(), hexText("0800 0815 0102 1234"));
    // Partition 2, fire alarm in memory, zones 3, 7 and 12.
    rig->lower.inject(PanelMessage::command(0x0815, "0102 01 44 08"));
    QVERIFY(recorder->waitFor(1));
    QCOMPARE(recorder->results(), QList<int>{0});
    QCOMPARE(m->state, 2);

    QVERIFY(!m->hasPrevious());
    QVERIFY(m->hasNext());
    QCOMPARE(m->next(), 3);
    // The fire entry comes before the zones: zone 3 gives 256 + 3 - 1 = 258.
    QCOMPARE(m->next(), 258);
    QCOMPARE(m->next(), 262);
    QCOMPARE(m->next(), 267);
    QVERIFY(!m->hasNext());
    QVERIFY(m->hasPrevious());
    // After the last next, previous returns that same entry, so the cursor sits between entries
    // rather than on one.
    QCOMPARE(m->previous(), 267);
    QVERIFY(m->hasNext());
}

void TestKivoAlarmMemory::stepsBackAndJumpsToEitherEnd()
{
    AlarmMemory* m = memory(1);
    push("0101 00 05");   // zones 1 and 3
    m->toBack();
    QVERIFY(!m->hasNext());
    QCOMPARE(m->previous(), 258);
    QCOMPARE(m->previous(), 256);
    QVERIFY(!m->hasPrevious());
    QCOMPARE(m->next(), 256);
    m->toFront();
    QCOMPARE(forwards(m), (QList<int>{256, 258}));
}

void TestKivoAlarmMemory::endsOfTheListYieldNoEntry()
{
    AlarmMemory* m = memory(1);
    QCOMPARE(m->next(), AlarmMemory::NoEntry);
    QCOMPARE(m->previous(), AlarmMemory::NoEntry);

    push("0101 00 01");
    QCOMPARE(m->previous(), AlarmMemory::NoEntry);
    QCOMPARE(m->next(), 256);
    QCOMPARE(m->next(), AlarmMemory::NoEntry);
    // A next that returns NoEntry leaves the cursor where it was, so previous still finds the only
    // entry.
    QCOMPARE(m->previous(), 256);   // the cursor did not move past the end
}

void TestKivoAlarmMemory::aNewListPutsTheCursorInFront()
{
    AlarmMemory* m = memory(1);
    push("0101 00 03");
    QCOMPARE(m->next(), 256);
    // Replacing the list moves the cursor back to the front, even though it had advanced one
    // entry.
    push("0101 02 04");   // CO alarm, zone 3
    QVERIFY(!m->hasPrevious());
    QCOMPARE(forwards(m), (QList<int>{5, 258}));
    // A header with no type or zone bytes empties the list.
    push("0101 00");      // empty
    QVERIFY(!m->hasNext());
    QVERIFY(!m->hasPrevious());
}

void TestKivoAlarmMemory::listOfAnotherPartition_data()
{
    QTest::addColumn<bool>("global");
    QTest::addColumn<QList<int>>("seen");
    // Partition 1 keeps its own zone 2 (257) when a keypad belongs to one partition, but takes
    // partition 3's list when the keypad is global.
    QTest::newRow("keypad of one partition: ignored") << false << QList<int>{257};
    QTest::newRow("global keypad: taken") << true << QList<int>{258};
}

void TestKivoAlarmMemory::listOfAnotherPartition()
{
    QFETCH(bool, global);
    QFETCH(QList<int>, seen);

    AlarmMemory* m = memory(1);
    push("0101 00 02");   // zone 2
    QCOMPARE(m->next(), 257);
    m->toFront();
    // The flag is emitted straight from the module-status set, and the panel is checked to have
    // picked it up before the list arrives.
    emit rig->app.moduleStatusSet->isGlobalKeypad(global);
    QCOMPARE(rig->panel.isGlobalKeypad(), global);

    push("0103 00 04");   // partition 3: zone 3
    QCOMPARE(forwards(m), seen);
    // Partition 3's own memory receives the list in both cases.
    QCOMPARE(forwards(memory(3)), QList<int>{258});
}

void TestKivoAlarmMemory::entriesBeyondThePanelsZonesAreDropped()
{
    LogCapture log("secpanel.debug=true");
    // Zones 16 and 17 of a panel with 16 zones; alarm type 2 from a zone
    // alarm before.
    rig->lower.inject(PanelMessage::command(0x0840, "0101 00 0103 02 01"));
    // The byte 0x80 sets zone 16, giving 271, and 0x01 in the third byte sets zone 17, giving 272,
    // which the 16-zone panel drops with one log line.
    push("0101 00 008001");
    QCOMPARE(forwards(memory(1)), (QList<int>{2, 271}));
    QCOMPARE(log.matching("alarm memory entry 272 of partition 1 dropped").size(), 1);
}

void TestKivoAlarmMemory::neverBecomesTheCurrentActivity()
{
    QSignalSpy current(&rig->panel, &secpanel::Panel::currentActivity);
    AlarmMemory* m = memory(2);
    QSignalSpy active(m, &Activity::active);

    m->enter("1234", nullptr, nullptr);
    // Answer 18 leaves the memory at state 1 without entering it, so the second enter below is
    // needed.
    rig->answer(18);
    QTRY_COMPARE(m->state, 1);
    m->enter("1234", nullptr, nullptr);
    push("0102 00 01");
    QTRY_COMPARE(m->state, 2);
    m->exit(recorder, SLOT(onResult(int)));
    // The exit request carries partition 2 and the closing byte 03, and state returns to 0 only
    // once the panel answers 0.
    QCOMPARE(rig->lastSent(), hexText("0912 0102 03"));
    rig->answer(0);
    QVERIFY(recorder->waitFor(1));
    QCOMPARE(m->state, 0);

    // The activity reports its own activation twice, but the panel's current activity is never
    // set.
    QCOMPARE(active.count(), 2);
    QCOMPARE(current.count(), 0);
    QCOMPARE(rig->panel.currentActivityObject(), nullptr);
}

KEYPAD_TEST_GUILESS_MAIN(TestKivoAlarmMemory)
#include "tst_KivoAlarmMemory.moc"
