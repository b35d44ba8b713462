/*
 * Checks Partition's static state-name table and the defaults of its status records. The data
 * expects twelve names, with states 0 to 7 armed and 8 to 11 not. For any value outside 0 to 11,
 * stateName is expected to give the first name while isArmedState gives false. isArmedStatus is
 * checked over pairs of arm state and delay state, and the registered name of the status map type
 * is pinned. The names are static, so the first slot must run before any other slot calls
 * retranslateStateNames; QtTest runs slots in declaration order.
 */
#include "secpanel/Partition.h"
#include "tests/support/TestRegistry.h"

#include <QtTest>

#include <climits>

using secpanel::Partition;

class TestPartition : public QObject
{
    Q_OBJECT

private slots:
    // Runs first: the translated names start empty.
    void stateNamesAreEmptyUntilRetranslated();
    // Each row holds a state number, its expected English name and whether isArmedState should
    // report it armed.
    void stateNames_data();
    void stateNames();
    void stateOutsideTableGivesFirstName_data();
    void stateOutsideTableGivesFirstName();
    void armedStatus_data();
    void armedStatus();
    void freshRecordsReadArmedWithNoDelay();
    void statusMapHasTheNameTheStatusSignalsUse();
};

void TestPartition::stateNamesAreEmptyUntilRetranslated()
{
    // Every index below StateCount must still give an empty name, which holds only if no earlier
    // slot filled the table.
    for (int state = 0; state < Partition::StateCount; ++state)
        QVERIFY(Partition::stateName(Partition::PartitionState(state)).isEmpty());
    // Once called, the names stay filled for every later slot.
    Partition::retranslateStateNames();
    QCOMPARE(Partition::stateName(Partition::Armed), QString("Armed"));
}

void TestPartition::stateNames_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("armed");

    // The row tags are the state numbers; rows 0 to 7 expect armed and rows 8 to 11 expect not
    // armed.
    QTest::newRow("0") << 0 << "Armed" << true;
    QTest::newRow("1") << 1 << "Stay Armed" << true;
    QTest::newRow("2") << 2 << "Away Armed" << true;
    QTest::newRow("3") << 3 << "Night Armed" << true;
    QTest::newRow("4") << 4 << "Armed, No Delay" << true;
    QTest::newRow("5") << 5 << "Stay Armed, No Delay" << true;
    QTest::newRow("6") << 6 << "Away Armed, No Delay" << true;
    QTest::newRow("7") << 7 << "Night Armed, No Delay" << true;
    QTest::newRow("8") << 8 << "Ready to Arm" << false;
    QTest::newRow("9") << 9 << "Ready to Force Arm" << false;
    QTest::newRow("10") << 10 << "Not Ready" << false;
    QTest::newRow("11") << 11 << "Walk Test" << false;
}

void TestPartition::stateNames()
{
    QFETCH(int, state);
    QFETCH(QString, name);
    QFETCH(bool, armed);
    Partition::retranslateStateNames();
    // The raw Latin-1 entry in s_stateRef and the name stateName returns must both equal the
    // expected text for the same index.
    QCOMPARE(QString::fromLatin1(Partition::s_stateRef[state]), name);
    QCOMPARE(Partition::stateName(Partition::PartitionState(state)), name);
    QCOMPARE(Partition::isArmedState(state), armed);
}

void TestPartition::stateOutsideTableGivesFirstName_data()
{
    QTest::addColumn<int>("state");
    // The rows cover the first index past the table, a byte's maximum, and both int extremes
    // including negatives.
    QTest::newRow("12") << 12;
    QTest::newRow("255") << 255;
    QTest::newRow("INT_MAX") << INT_MAX;
    QTest::newRow("-1") << -1;
    QTest::newRow("INT_MIN") << INT_MIN;
}

void TestPartition::stateOutsideTableGivesFirstName()
{
    QFETCH(int, state);
    Partition::retranslateStateNames();
    // An out-of-range value reads as the first name, "Armed", yet isArmedState says false, so the
    // name alone cannot show whether the partition is armed.
    QCOMPARE(Partition::stateName(Partition::PartitionState(state)), QString("Armed"));
    QVERIFY(!Partition::isArmedState(state));
}

void TestPartition::armedStatus_data()
{
    QTest::addColumn<int>("armState");
    QTest::addColumn<int>("delayState");
    QTest::addColumn<bool>("armed");

    // Arm states 0 to 7 count as armed whatever the delay. State 10 counts as armed with delay
    // state 1 or 3 but not with 2. State 8 with delay 4, and state 11, are not armed.
    QTest::newRow("stay armed") << 1 << 0 << true;
    QTest::newRow("night armed no delay") << 7 << 0 << true;
    QTest::newRow("ready") << 8 << 0 << false;
    QTest::newRow("not ready in exit delay") << 10 << 1 << true;
    QTest::newRow("not ready in quick exit") << 10 << 3 << true;
    QTest::newRow("not ready in entry delay") << 10 << 2 << false;
    QTest::newRow("ready while arming in progress") << 8 << 4 << false;
    QTest::newRow("walk test") << 11 << 0 << false;
}

void TestPartition::armedStatus()
{
    QFETCH(int, armState);
    QFETCH(int, delayState);
    QFETCH(bool, armed);
    Partition::Status status;
    status.armState = armState;
    status.delayState = delayState;
    QCOMPARE(Partition::isArmedStatus(status), armed);
}

void TestPartition::freshRecordsReadArmedWithNoDelay()
{
    // Until the panel's first status a partition reads state 0; screens wait
    // for Partition::ready before trusting it.
    const Partition::Status status;
    QCOMPARE(status.armState, 0);
    QCOMPARE(status.delayState, 0);
    QCOMPARE(status.alarmType, 0);
    QVERIFY(!status.alarm && !status.busy && !status.ready && !status.byte3Bit4);
    // The default armState of 0 is in the armed range, so a default record already passes
    // isArmedStatus.
    QVERIFY(Partition::isArmedStatus(status));

    const Partition::DelayInfo delay;
    QCOMPARE(delay.state, 0);
    // The delay defaults to -1, not 0.
    QCOMPARE(delay.delay, -1);
    QCOMPARE(delay.level, 0);
    QCOMPARE(delay.urgency, false);
}

void TestPartition::statusMapHasTheNameTheStatusSignalsUse()
{
    // The expected metatype name spells the kivo status type, so Partition::Status must be that
    // very type for string-matched signal and slot signatures to agree.
    const int id = qMetaTypeId<QMap<int, Partition::Status>>();
    QCOMPARE(QByteArray(QMetaType::typeName(id)),
             QByteArray("QMap<int,kivo::ModuleStatusSet::PartitionStatus>"));
}

KEYPAD_TEST_GUILESS_MAIN(TestPartition)
#include "tst_Partition.moc"
