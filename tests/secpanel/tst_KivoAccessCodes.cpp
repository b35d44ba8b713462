#include "kivo/ModuleStatusSet.h"
#include "secpanel/AccessCodes.h"
#include "secpanel/KivoAccessCodes.h"
#include "secpanel/KivoPartition.h"
#include "tests/secpanel/PanelRig.h"
#include "tests/support/CallbackRecorder.h"
#include "tests/support/ConfigurationRecorder.h"
#include "tests/support/LogCapture.h"
#include "tests/support/SlotNameGuard.h"

#include <QtTest>

#include <functional>

using secpanel::AccessCodes;
using secpanel::Activity;
using secpanel::Panel;
using secpanel::Partition;

namespace {

using Operation = std::function<bool(AccessCodes*, QObject*)>;

} // namespace

Q_DECLARE_METATYPE(Operation)

// Access-code programming of a partition on a real application object.
class TestKivoAccessCodes : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void eachPartitionHasItsOwn();
    void enterAndExitOnTheWire();
    void enterResults_data();
    void enterResults();
    void operationsOnTheWire_data();
    void operationsOnTheWire();
    void codesArriveThroughTheCallersSlot();
    void partitionNoLongerBusyEndsTheMode();

private:
    AccessCodes* codes(int partition) const { return rig->partition(partition)->accessCodes(); }

    PanelRig* rig = nullptr;
};

void TestKivoAccessCodes::init()
{
    rig = new PanelRig;
    rig->caps(8, 4, 4, 0);
    rig->flush();
}

void TestKivoAccessCodes::cleanup()
{
    delete rig;
}

void TestKivoAccessCodes::eachPartitionHasItsOwn()
{
    auto* second = qobject_cast<secpanel::KivoAccessCodes*>(codes(2));
    QVERIFY(second);
    QCOMPARE(second->parent(), rig->partition(2));
    QCOMPARE(second->partition(), rig->partition(2));
    QCOMPARE(codes(2), codes(2));
    QVERIFY(codes(1) != codes(2));
    QCOMPARE(codes(1)->state, int(Activity::Idle));
}

void TestKivoAccessCodes::enterAndExitOnTheWire()
{
    SlotNameGuard guard;
    CallbackRecorder recorder;
    QVERIFY(codes(2)->enter("1234", &recorder, SLOT(onResult(int))));
    QCOMPARE(rig->lastSent(), hexText("0704 0102 01 02 1234 01"));
    rig->answer(0);
    QVERIFY(recorder.waitFor(1));
    QCOMPARE(codes(2)->state, int(Activity::Entered));
    QCOMPARE(rig->panel.currentActivityObject(), codes(2));

    rig->flush();
    rig->panel.keepAlive();
    QCOMPARE(rig->lastSent(), hexText("0912 0102 04"));
    rig->flush();

    QVERIFY(codes(2)->exit(&recorder, SLOT(onResult(int))));
    QCOMPARE(rig->lastSent(), hexText("0701 0102"));
    rig->answer(0);
    QVERIFY(recorder.waitFor(2));
    QCOMPARE(codes(2)->state, int(Activity::Idle));
    QCOMPARE(rig->panel.currentActivityObject(), nullptr);
    QCOMPARE(guard.failures(), 0);
}

void TestKivoAccessCodes::enterResults_data()
{
    QTest::addColumn<int>("result");
    QTest::addColumn<int>("state");
    QTest::newRow("0: entered") << 0 << int(Activity::Entered);
    QTest::newRow("17: code wanted") << 17 << int(Activity::Pending);
    QTest::newRow("18: code wanted") << 18 << int(Activity::Pending);
    QTest::newRow("30: tag or code wanted") << 30 << int(Activity::Pending);
    QTest::newRow("31: tag wanted") << 31 << int(Activity::Pending);
    QTest::newRow("19 busy: no change") << 19 << int(Activity::Idle);
}

void TestKivoAccessCodes::enterResults()
{
    QFETCH(int, result);
    QFETCH(int, state);
    CallbackRecorder recorder;
    QVERIFY(codes(3)->enter(QString(), &recorder, SLOT(onResult(int))));
    rig->answer(quint8(result));
    QVERIFY(recorder.waitFor(1));
    QCOMPARE(recorder.results(), QList<int>{result});
    QCOMPARE(codes(3)->state, state);
}

void TestKivoAccessCodes::operationsOnTheWire_data()
{
    QTest::addColumn<Operation>("operation");
    QTest::addColumn<QString>("message");

    using A = AccessCodes*;
    using R = QObject*;
    QTest::newRow("read one code") << Operation([](A a, R r) {
        return a->getAccessCodes(3, 1, r, SLOT(onCodes(int, QStringList)));
    }) << hexText("0736 0103 0101");
    QTest::newRow("write one code") << Operation([](A a, R r) {
        return a->setAccessCodes(5, {"1234"}, r, SLOT(onResult(int)));
    }) << hexText("0746 0105 0101 02 1234");
    QTest::newRow("read attributes") << Operation([](A a, R r) {
        return a->getUserAttributes(1, 32, r, SLOT(onSets(int, QVector<QSet<int> >)));
    }) << hexText("0737 0101 0120");
    QTest::newRow("write attributes") << Operation([](A a, R r) {
        return a->setUserAttributes(3, {{1, 9}}, r, SLOT(onResult(int)));
    }) << hexText("0747 0103 0101 02 0101");
    QTest::newRow("read partitions") << Operation([](A a, R r) {
        return a->getUserPartitions(1, 2, r, SLOT(onSets(int, QVector<QSet<int> >)));
    }) << hexText("0738 0101 0102");
    QTest::newRow("write partitions") << Operation([](A a, R r) {
        return a->setUserPartitions(1, {{1, 8}, {}}, r, SLOT(onResult(int)));
    }) << hexText("0748 0101 0102 01 81 00");
    QTest::newRow("write a user label") << Operation([](A a, R r) {
        return a->setUserLabel(7, "AB", r, SLOT(onResult(int)));
    }) << hexText("0750 0107 0101 03 04 0041 0042");
    QTest::newRow("read tags") << Operation([](A a, R r) {
        return a->getProxTags(1, 2, r, SLOT(onTags(int, int, QVector<QSet<int> >)));
    }) << hexText("073C 0101 0102");
    QTest::newRow("enrol a tag on partition 2") << Operation([](A a, R r) {
        return a->enrollProxTag(5, r, SLOT(onResult(int)));
    }) << hexText("074C 0102 0105");
    QTest::newRow("delete a tag on partition 2") << Operation([](A a, R r) {
        return a->deleteProxTag(5, r, SLOT(onResult(int)));
    }) << hexText("074C 0102 0105 00");
}

void TestKivoAccessCodes::operationsOnTheWire()
{
    QFETCH(Operation, operation);
    QFETCH(QString, message);
    SlotNameGuard guard;
    ConfigurationRecorder recorder;
    // Sent whatever the mode's state: the panel decides.
    QCOMPARE(codes(2)->state, int(Activity::Idle));
    QVERIFY(operation(codes(2), &recorder));
    QCOMPARE(rig->lower.written.size(), 1);
    QCOMPARE(rig->lastSent(), message);
    rig->lower.inject(PanelMessage::commandError(PanelMessage::commandOf(rig->lower.lastWritten()), 5));
    QVERIFY(recorder.waitFor(1));
    QCOMPARE(recorder.results(), QList<int>{261});
    QCOMPARE(guard.failures(), 0);
}

void TestKivoAccessCodes::codesArriveThroughTheCallersSlot()
{
    LogCapture log("secpanel.debug=true");
    ConfigurationRecorder recorder;
    QVERIFY(codes(1)->getAccessCodes(1, 2, &recorder, SLOT(onCodes(int, QStringList))));
    rig->lower.inject(PanelMessage::command(0x4736, "0101 0102 02 2468 1357"));
    QVERIFY(recorder.waitFor(1));
    QCOMPARE(recorder.describe(0), QString("[2468, 1357]"));
    QCOMPARE(log.matching("2468"), QStringList());
}

void TestKivoAccessCodes::partitionNoLongerBusyEndsTheMode()
{
    QSignalSpy exited(codes(2), &Activity::exited);
    codes(2)->enter("1234", nullptr, nullptr);
    rig->answer(0);
    QTRY_COMPARE(codes(2)->state, int(Activity::Entered));

    Partition::Status busy;
    busy.armState = 8;
    busy.busy = true;
    emit rig->app.moduleStatusSet->partitionStatus({{2, busy}});
    QCOMPARE(codes(2)->state, int(Activity::Entered));
    busy.busy = false;
    emit rig->app.moduleStatusSet->partitionStatus({{2, busy}});
    QCOMPARE(codes(2)->state, int(Activity::Idle));
    QCOMPARE(exited.count(), 1);
    QCOMPARE(rig->panel.currentActivityObject(), nullptr);
}

QTEST_GUILESS_MAIN(TestKivoAccessCodes)
#include "tst_KivoAccessCodes.moc"
