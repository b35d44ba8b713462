/*
 * Checks access-code programming on partition 2 of an application set up by PanelRig. Each data
 * row pairs an AccessCodes call with the hex text of the one message it must put on the wire.
 * Every request is then failed with a command error so that the caller's slot gets a result. A
 * second test answers a code read successfully and checks that the codes reach the caller's slot
 * but not the debug log.
 */
#include "secpanel/AccessCodes.h"
#include "tests/secpanel/PanelRig.h"
#include "tests/support/ConfigurationRecorder.h"
#include "tests/support/LogCapture.h"
#include "tests/support/SlotNameGuard.h"
#include "tests/support/TestRegistry.h"

#include <QtTest>

#include <functional>

using secpanel::AccessCodes;
using secpanel::Activity;

namespace {

using AccessCodesOperation = std::function<bool(AccessCodes*, QObject*)>;

} // namespace

// Registering the std::function alias as a metatype lets it serve as a QTest data column.
Q_DECLARE_METATYPE(AccessCodesOperation)

// Access-code programming of a partition on a real application object: its
// operations (entering and leaving the mode are in tst_KivoModes).
class TestKivoAccessCodes : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void operationsOnTheWire_data();
    void operationsOnTheWire();
    void codesArriveThroughTheCallersSlot();

private:
    // Every test reaches AccessCodes through its partition, so the object is the same one the
    // application itself uses.
    AccessCodes* codes(int partition) const { return rig->partition(partition)->accessCodes(); }

    // Created in init() and deleted in cleanup(), so each row starts from a fresh panel.
    PanelRig* rig = nullptr;
};

void TestKivoAccessCodes::init()
{
    rig = new PanelRig;
    rig->caps(8, 4, 4, 0);
    // Flushed after caps(), so the later check that exactly one message was written counts only
    // the operation under test.
    rig->flush();
}

void TestKivoAccessCodes::cleanup()
{
    delete rig;
}

void TestKivoAccessCodes::operationsOnTheWire_data()
{
    QTest::addColumn<AccessCodesOperation>("operation");
    QTest::addColumn<QString>("message");

    using A = AccessCodes*;
    using R = QObject*;
    // Each lambda is given the recorder as receiver; the slot signatures must match
    // ConfigurationRecorder's slots, which the SlotNameGuard in the test checks.
    QTest::newRow("read one code") << AccessCodesOperation([](A a, R r) {
        return a->getAccessCodes(3, 1, r, SLOT(onCodes(int, QStringList)));
    }) << hexText("0736 0103 0101");
    QTest::newRow("write one code") << AccessCodesOperation([](A a, R r) {
        return a->setAccessCodes(5, {"1234"}, r, SLOT(onResult(int)));
    }) << hexText("0746 0105 0101 02 1234");
    QTest::newRow("read attributes") << AccessCodesOperation([](A a, R r) {
        return a->getUserAttributes(1, 32, r, SLOT(onSets(int, QVector<QSet<int> >)));
    }) << hexText("0737 0101 0120");
    QTest::newRow("write attributes") << AccessCodesOperation([](A a, R r) {
        return a->setUserAttributes(3, {{1, 9}}, r, SLOT(onResult(int)));
    }) << hexText("0747 0103 0101 02 0101");
    QTest::newRow("read partitions") << AccessCodesOperation([](A a, R r) {
        return a->getUserPartitions(1, 2, r, SLOT(onSets(int, QVector<QSet<int> >)));
    }) << hexText("0738 0101 0102");
    QTest::newRow("write partitions") << AccessCodesOperation([](A a, R r) {
        return a->setUserPartitions(1, {{1, 8}, {}}, r, SLOT(onResult(int)));
    }) << hexText("0748 0101 0102 01 81 00");
    QTest::newRow("write a user label") << AccessCodesOperation([](A a, R r) {
        return a->setUserLabel(7, "AB", r, SLOT(onResult(int)));
    }) << hexText("0750 0107 0101 03 04 0041 0042");
    QTest::newRow("read tags") << AccessCodesOperation([](A a, R r) {
        return a->getProxTags(1, 2, r, SLOT(onTags(int, int, QVector<QSet<int> >)));
    }) << hexText("073C 0101 0102");
    QTest::newRow("enrol a tag on partition 2") << AccessCodesOperation([](A a, R r) {
        return a->enrollProxTag(5, r, SLOT(onResult(int)));
    }) << hexText("074C 0102 0105");
    QTest::newRow("delete a tag on partition 2") << AccessCodesOperation([](A a, R r) {
        return a->deleteProxTag(5, r, SLOT(onResult(int)));
    }) << hexText("074C 0102 0105 00");
}

void TestKivoAccessCodes::operationsOnTheWire()
{
    QFETCH(AccessCodesOperation, operation);
    QFETCH(QString, message);
    // The guard counts slot names that fail to resolve; the last comparison requires none.
    SlotNameGuard guard;
    ConfigurationRecorder recorder;
    // Sent whatever the mode's state: the panel decides.
    QCOMPARE(codes(2)->state, int(Activity::Idle));
    QVERIFY(operation(codes(2), &recorder));
    QCOMPARE(rig->lower.written.size(), 1);
    QCOMPARE(rig->lastSent(), message);
    // The error answer names the same command as the last written message, so the application
    // matches it to the pending request.
    rig->lower.inject(PanelMessage::commandError(PanelMessage::commandOf(rig->lower.lastWritten()), 5));
    QVERIFY(recorder.waitFor(1));
    // The caller gets 261 for command error 5, a value apart from the Command Response codes such
    // as 0 or 19.
    QCOMPARE(recorder.results(), QList<int>{261});
    QCOMPARE(guard.failures(), 0);
}

void TestKivoAccessCodes::codesArriveThroughTheCallersSlot()
{
    // Debug logging is switched on so that the last check can show the codes are kept out of the
    // log even then.
    LogCapture log("secpanel.debug=true");
    ConfigurationRecorder recorder;
    QVERIFY(codes(1)->getAccessCodes(1, 2, &recorder, SLOT(onCodes(int, QStringList))));
    rig->lower.inject(PanelMessage::command(0x4736, "0101 0102 02 2468 1357"));
    QVERIFY(recorder.waitFor(1));
    // The recorder shows both codes of the injected answer, in order, as one list.
    QCOMPARE(recorder.describe(0), QString("[2468, 1357]"));
    QCOMPARE(log.matching("2468"), QStringList());
}

KEYPAD_TEST_GUILESS_MAIN(TestKivoAccessCodes)
#include "tst_KivoAccessCodes.moc"
