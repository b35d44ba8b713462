/*
 * Checks panelsim::FaultInjector, whose apply() takes one frame and returns the frames to deliver
 * for it: none when dropped, two when duplicated, one otherwise, possibly corrupted. Each injector
 * is built from Rates (drop, duplicate and corrupt shares) and a seed, and counts each fault it
 * injects. The tests feed one fixed frame many times and compare the results or counters, so every
 * outcome depends only on the rates, the seed and the order of calls. Rates::valid() is checked on
 * its own.
 */
#include "tests/support/TestRegistry.h"
#include "tools/panelsim/FaultInjector.h"

#include <QtTest>

using panelsim::FaultInjector;

namespace {

const QByteArray kFrame = QByteArray::fromHex("7E 06 05 03 06 00 93 3A 7F");

} // namespace

class TestFaultInjector : public QObject
{
    Q_OBJECT

private slots:
    void passesEveryFrameWithoutFaults();
    void sameSeedInjectsSameFaults();
    void sharesOfFaultsFollowTheRates();
    void corruptionChangesOneByteBetweenTheFlags();
    void ratesMustBeSharesAddingUpToOne_data();
    void ratesMustBeSharesAddingUpToOne();
};

void TestFaultInjector::passesEveryFrameWithoutFaults()
{
    // Empty Rates must never fault whatever the seed: each call returns the frame alone, and all
    // three counters stay zero.
    FaultInjector injector({}, 1);
    for (int i = 0; i < 100; ++i)
        QCOMPARE(injector.apply(kFrame), QList<QByteArray>{kFrame});
    QCOMPARE(injector.dropped() + injector.duplicated() + injector.corrupted(), 0);
}

void TestFaultInjector::sameSeedInjectsSameFaults()
{
    FaultInjector first({0.2, 0.2, 0.2}, 42);
    FaultInjector second({0.2, 0.2, 0.2}, 42);
    FaultInjector other({0.2, 0.2, 0.2}, 43);
    bool differs = false;
    for (int i = 0; i < 200; ++i) {
        const QList<QByteArray> a = first.apply(kFrame);
        QCOMPARE(second.apply(kFrame), a);
        // Seed 43 only has to differ somewhere in the 200 frames; streams identical to seed 42's
        // fail the QVERIFY below.
        differs = differs || other.apply(kFrame) != a;
    }
    QVERIFY(differs);
}

void TestFaultInjector::sharesOfFaultsFollowTheRates()
{
    FaultInjector injector({0.1, 0.05, 0.2}, 7);
    const int frames = 20000;
    int delivered = 0;
    for (int i = 0; i < frames; ++i)
        delivered += injector.apply(kFrame).size();
    // The tolerance is 1% of frames: out of 20000, the expected 2000 drops, 1000 duplicates and
    // 4000 corruptions may each be off by less than 200.
    QVERIFY(qAbs(injector.dropped() - frames * 0.1) < frames * 0.01);
    QVERIFY(qAbs(injector.duplicated() - frames * 0.05) < frames * 0.01);
    QVERIFY(qAbs(injector.corrupted() - frames * 0.2) < frames * 0.01);
    // A drop delivers nothing and a duplicate one extra frame, while a corruption keeps the count,
    // so delivered is frames minus drops plus duplicates.
    QCOMPARE(delivered, frames - injector.dropped() + injector.duplicated());
}

void TestFaultInjector::corruptionChangesOneByteBetweenTheFlags()
{
    // A corrupt share of 1.0 makes every call a corruption, reported through the Fault
    // out-parameter.
    FaultInjector injector({0.0, 0.0, 1.0}, 3);
    for (int i = 0; i < 200; ++i) {
        FaultInjector::Fault fault = FaultInjector::Fault::None;
        const QList<QByteArray> out = injector.apply(kFrame, &fault);
        QCOMPARE(fault, FaultInjector::Fault::Corrupt);
        QCOMPARE(out.size(), 1);
        const QByteArray& frame = out.first();
        QCOMPARE(frame.size(), kFrame.size());
        QCOMPARE(frame.front(), kFrame.front());
        QCOMPARE(frame.back(), kFrame.back());
        int changed = 0;
        for (int k = 0; k < frame.size(); ++k)
            changed += frame.at(k) != kFrame.at(k);
        QCOMPARE(changed, 1);
    }
}

void TestFaultInjector::ratesMustBeSharesAddingUpToOne_data()
{
    QTest::addColumn<double>("drop");
    QTest::addColumn<double>("duplicate");
    QTest::addColumn<double>("corrupt");
    QTest::addColumn<bool>("valid");

    // The rows give the rule: each share must lie within 0..1 and the three may add up to at most
    // one, so all zero and exactly 1.0 are valid but 1.1 is not.
    QTest::newRow("none") << 0.0 << 0.0 << 0.0 << true;
    QTest::newRow("all dropped") << 1.0 << 0.0 << 0.0 << true;
    QTest::newRow("sum one") << 0.5 << 0.25 << 0.25 << true;
    QTest::newRow("sum above one") << 0.5 << 0.5 << 0.1 << false;
    QTest::newRow("negative") << -0.1 << 0.0 << 0.0 << false;
    QTest::newRow("above one") << 0.0 << 1.5 << 0.0 << false;
}

void TestFaultInjector::ratesMustBeSharesAddingUpToOne()
{
    QFETCH(double, drop);
    QFETCH(double, duplicate);
    QFETCH(double, corrupt);
    QFETCH(bool, valid);
    QCOMPARE((FaultInjector::Rates{drop, duplicate, corrupt}.valid()), valid);
}

KEYPAD_TEST_GUILESS_MAIN(TestFaultInjector)
#include "tst_FaultInjector.moc"
