/*
 * Checks PanelModel's arming and disarming rules and the status bytes those actions produce, using
 * the built-in panel with a second user added. checkArm and checkDisarm only judge a request: they
 * return a result number, the partitions it covers and, for disarm, the user. startArming,
 * finishExitDelay and disarm change a partition, which statusByte1 and statusByte2 then report. In
 * these rows a result of 0 comes with the affected partitions, and each refusal comes with an
 * empty list.
 */
#include "tests/support/TestRegistry.h"
#include "tools/panelsim/PanelConfig.h"
#include "tools/panelsim/PanelModel.h"
#include "tools/panelsim/WireFormat.h"

#include <QtTest>

using panelsim::PanelModel;

namespace {

// Packs a digit string into the code form that checkArm and checkDisarm take.
QByteArray code(const char* digits)
{
    return panelsim::WireFormat::packCode(QLatin1String(digits));
}

// The built-in panel (user 1 "1234" on both partitions) plus user 2 "4321"
// on partition 2 only; zone 10 (partition 2) open when asked.
PanelModel panel(bool zone10Open = false)
{
    PanelModel model = panelsim::PanelConfig::builtIn();
    PanelModel::User user;
    user.number = 2;
    user.code = QStringLiteral("4321");
    user.partitions = {2};
    model.users.append(user);
    // zones is zero-based, so index 9 is zone 10, which is in partition 2.
    model.zones[9].open = zone10Open;
    return model;
}

} // namespace

class TestPanelModel : public QObject
{
    Q_OBJECT

private slots:
    void armingVerdicts_data();
    void armingVerdicts();
    void disarmVerdicts_data();
    void disarmVerdicts();
    void statusBytesFollowTheArming_data();
    void statusBytesFollowTheArming();
    void disarmTurnsAlarmsIntoAlarmMemory();
};

// Modes follow the row names: 1 stay, 2 away, 4 night, 11 global stay, 12 global arm, and 6
// unknown. Results: 0 accepted, 1 not ready, 2 unknown mode, 17 wrong code or a partition the user
// lacks, 18 no code, 20 no such partition.
void TestPanelModel::armingVerdicts_data()
{
    QTest::addColumn<bool>("zone10Open");
    QTest::addColumn<int>("partition");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QByteArray>("packed");
    QTest::addColumn<int>("result");
    QTest::addColumn<QList<int>>("partitions");

    QTest::newRow("away, master") << false << 1 << 2 << code("1234") << 0 << QList<int>{1};
    QTest::newRow("stay, partition user") << false << 2 << 1 << code("4321") << 0 << QList<int>{2};
    QTest::newRow("wrong code") << false << 1 << 2 << code("1235") << 17 << QList<int>{};
    QTest::newRow("no code") << false << 1 << 2 << QByteArray() << 18 << QList<int>{};
    // User 2's code is valid only for partition 2, so for partition 1 it counts as a wrong code.
    QTest::newRow("code of a user without the partition") << false << 1 << 2 << code("4321") << 17 << QList<int>{};
    QTest::newRow("unknown mode") << false << 1 << 6 << code("1234") << 2 << QList<int>{};
    QTest::newRow("no such partition") << false << 3 << 2 << code("1234") << 20 << QList<int>{};
    QTest::newRow("not ready") << true << 2 << 2 << code("1234") << 1 << QList<int>{};
    QTest::newRow("global arm: the user's partitions") << false << 1 << 12 << code("1234") << 0 << QList<int>{1, 2};
    // Global arming covers only the partitions of the user whose code was given.
    QTest::newRow("global stay, partition user") << false << 1 << 11 << code("4321") << 0 << QList<int>{2};
    // One partition that is not ready refuses the whole global request, and no partition is
    // listed.
    QTest::newRow("global arm, one not ready") << true << 1 << 12 << code("1234") << 1 << QList<int>{};
    // Partition 0 arms every partition the code's user has.
    QTest::newRow("partition 0: all of the user's") << false << 0 << 4 << code("1234") << 0 << QList<int>{1, 2};
}

void TestPanelModel::armingVerdicts()
{
    QFETCH(bool, zone10Open);
    QFETCH(int, partition);
    QFETCH(int, mode);
    QFETCH(QByteArray, packed);
    QFETCH(int, result);
    QFETCH(QList<int>, partitions);

    const PanelModel model = panel(zone10Open);
    const PanelModel::Verdict verdict = model.checkArm(partition, mode, packed);
    QCOMPARE(verdict.result, result);
    QCOMPARE(verdict.partitions, partitions);
}

void TestPanelModel::disarmVerdicts_data()
{
    QTest::addColumn<int>("partition");
    QTest::addColumn<QByteArray>("packed");
    QTest::addColumn<int>("result");
    QTest::addColumn<QList<int>>("partitions");
    QTest::addColumn<int>("user");

    QTest::newRow("master") << 1 << code("1234") << 0 << QList<int>{1} << 1;
    // Partition 0 disarms every partition of the code's user, which for user 2 is only partition
    // 2.
    QTest::newRow("global by the partition user") << 0 << code("4321") << 0 << QList<int>{2} << 2;
    // A refused disarm reports user 0.
    QTest::newRow("wrong code") << 1 << code("0000") << 17 << QList<int>{} << 0;
    QTest::newRow("no code") << 1 << QByteArray() << 18 << QList<int>{} << 0;
    QTest::newRow("not the user's partition") << 1 << code("4321") << 17 << QList<int>{} << 0;
}

void TestPanelModel::disarmVerdicts()
{
    QFETCH(int, partition);
    QFETCH(QByteArray, packed);
    QFETCH(int, result);
    QFETCH(QList<int>, partitions);
    QFETCH(int, user);

    // panel() builds a fresh model for each row, so rows never share state.
    const PanelModel::Verdict verdict = panel().checkDisarm(partition, packed);
    QCOMPARE(verdict.result, result);
    QCOMPARE(verdict.partitions, partitions);
    QCOMPARE(verdict.user, user);
}

void TestPanelModel::statusBytesFollowTheArming_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("delayOver");
    QTest::addColumn<int>("byte1");
    QTest::addColumn<int>("armingType");

    // Arm state byte: bit 0 armed, 1 stay, 2 away, 3 night, 4 no delay,
    // 5 exit delay; the arming notification type the keypad maps to the
    // same state.
    QTest::newRow("stay, exit delay") << 1 << false << 0x23 << 1;
    QTest::newRow("stay") << 1 << true << 0x03 << 1;
    QTest::newRow("away") << 2 << true << 0x05 << 2;
    // 0x15 adds bit 4, no delay, to away's 0x05, and its arming type is 8.
    QTest::newRow("away without entry delay") << 3 << true << 0x15 << 8;
    QTest::newRow("night") << 4 << true << 0x09 << 4;
    // Quick arm and the two global modes report the same byte and arming type as away or stay.
    QTest::newRow("quick arm") << 5 << true << 0x05 << 2;
    QTest::newRow("instant stay") << 7 << true << 0x13 << 7;
    QTest::newRow("global stay") << 11 << true << 0x03 << 1;
    QTest::newRow("global arm") << 12 << true << 0x05 << 2;
}

void TestPanelModel::statusBytesFollowTheArming()
{
    QFETCH(int, mode);
    QFETCH(bool, delayOver);
    QFETCH(int, byte1);
    QFETCH(int, armingType);

    PanelModel model = panel();
    // 0x02 is the disarmed value, and it must come back after disarm.
    QCOMPARE(model.statusByte1(*model.partition(1)), quint8(0x02));   // Ready to Arm
    // Unless finishExitDelay follows, the partition stays in its exit delay.
    model.startArming(1, mode);
    if (delayOver)
        model.finishExitDelay(1);
    QCOMPARE(model.statusByte1(*model.partition(1)), quint8(byte1));
    QCOMPARE(model.partition(1)->armingType, armingType);
    model.disarm(1);
    QCOMPARE(model.statusByte1(*model.partition(1)), quint8(0x02));
}

void TestPanelModel::disarmTurnsAlarmsIntoAlarmMemory()
{
    PanelModel model = panel();
    // The built-in AC trouble is cleared, so the bytes below are taken with no trouble present.
    model.troubles.clear();
    model.partition(1)->alarm = true;
    model.zone(2)->alarm = true;
    // Arming does not clear the alarm, so byte 2 still shows alarm and bell.
    model.startArming(1, 2);
    QCOMPARE(model.statusByte2(*model.partition(1)), quint8(0x41));   // alarm and bell
    // Disarming moves zone 2's alarm into alarmMemory, after which partition 1's byte 2 shows
    // alarm memory alone and the zone's own byte reads 0x40.
    model.disarm(1);
    QVERIFY(!model.zone(2)->alarm);
    QVERIFY(model.zone(2)->alarmMemory);
    QCOMPARE(model.statusByte2(*model.partition(1)), quint8(0x10));   // alarm memory
    QCOMPARE(model.zone(2)->statusByte(), quint8(0x40));
}

KEYPAD_TEST_GUILESS_MAIN(TestPanelModel)
#include "tst_PanelModel.moc"
