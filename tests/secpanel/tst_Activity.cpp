/*
 * Checks how secpanel::Activity keeps track of requests, using a minimal subclass. Enter and exit
 * connect the caller's slot to enterResult or exitResult, and the test then delivers a result by
 * hand. Each delivery reaches the slots connected at that moment and then drops them. Retrier
 * shows that a slot asking again while its result is being delivered gets the next result, not the
 * current one. The last tests check that a request the activity does not queue connects nobody,
 * and which of the active, entered and exited signals setState emits for each pair of states.
 */
#include "secpanel/Activity.h"
#include "tests/support/TestRegistry.h"

#include <QtTest>

namespace {

// A minimal activity: enter and exit connect the caller's slot and "send"
// their request, which is queued while queues is set; the test delivers
// results as the panel would.
class OneShot : public secpanel::Activity
{
    Q_OBJECT

public:
    using Activity::Activity;

    // The lambda reads queues when requestEnter calls it, so a test can flip queues between
    // requests to make the next one refused.
    bool enter(const QString&, QObject* receiver, const char* slot) override
    {
        return requestEnter(receiver, slot, [this] { return queues; });
    }
    bool exit(QObject* receiver, const char* slot) override
    {
        return requestExit(receiver, slot, [this] { return queues; });
    }
    void keepAlive() override {}

    // Deliver a result as the panel's reply would, to whichever slots are connected at that
    // moment.
    void finishEnter(int result) { deliverEnterResult(result); }
    void finishExit(int result) { deliverExitResult(result); }
    bool queues = true;
    // Count the slots connected to each result signal, which is how the tests see whether a caller
    // is still waiting; QObject::receivers is protected, so these wrappers expose it.
    int enterReceivers() const { return receivers(SIGNAL(enterResult(int))); }
    int exitReceivers() const { return receivers(SIGNAL(exitResult(int))); }
};

class ActivityCaller : public QObject
{
    Q_OBJECT

public:
    // Every result this caller's slot received, in order of delivery.
    QList<int> results;

public slots:
    void onResult(int result) { results.append(result); }
};

// Asks again from inside its slot on the first result, as a screen that
// retries at once.
class Retrier : public QObject
{
    Q_OBJECT

public:
    OneShot* activity = nullptr;
    QList<int> enterResults;
    QList<int> exitResults;

public slots:
    void onEnter(int result)
    {
        enterResults.append(result);
        // Only the first result asks again; without the size check each delivery would reconnect
        // the slot and it would never stop receiving.
        if (enterResults.size() == 1)
            activity->enter("", this, SLOT(onEnter(int)));
    }
    void onExit(int result)
    {
        exitResults.append(result);
        if (exitResults.size() == 1)
            activity->exit(this, SLOT(onExit(int)));
    }
};

} // namespace

class TestActivity : public QObject
{
    Q_OBJECT

private slots:
    void startsIdle();
    void enterResultReachesCallerOnceThenNobody();
    void twoEntersBeforeResultBothGetTheFirstResult();
    void exitResultReachesCallerOnceThenNobody();
    void askingAgainInsideTheSlotGetsTheNextResult();
    void nullReceiverOrSlotConnectsNothing();
    void unknownSlotIsRefused();
    void requestNotQueuedLeavesItsCallerUnconnected();
    void setStateSignals_data();
    void setStateSignals();
};

void TestActivity::startsIdle()
{
    OneShot activity;
    QCOMPARE(activity.state, int(secpanel::Activity::Idle));
}

void TestActivity::enterResultReachesCallerOnceThenNobody()
{
    OneShot activity;
    ActivityCaller caller;
    QVERIFY(activity.enter("1234", &caller, SLOT(onResult(int))));
    QCOMPARE(activity.enterReceivers(), 1);
    // 18 reaches the caller and the connection is then gone, so the later 0 is only seen once a
    // new enter connects again.
    activity.finishEnter(18);
    QCOMPARE(caller.results, QList<int>{18});
    QCOMPARE(activity.enterReceivers(), 0);
    activity.finishEnter(0);
    QCOMPARE(caller.results, QList<int>{18});

    // The next request connects afresh.
    activity.enter("1234", &caller, SLOT(onResult(int)));
    activity.finishEnter(0);
    QCOMPARE(caller.results, (QList<int>{18, 0}));
}

void TestActivity::twoEntersBeforeResultBothGetTheFirstResult()
{
    OneShot activity;
    ActivityCaller first;
    ActivityCaller second;
    activity.enter("", &first, SLOT(onResult(int)));
    activity.enter("", &second, SLOT(onResult(int)));
    // Both callers are connected to the one pending enter, so the single delivery of 17 reaches
    // both and clears both, and 0 then reaches neither.
    activity.finishEnter(17);
    activity.finishEnter(0);
    QCOMPARE(first.results, QList<int>{17});
    QCOMPARE(second.results, QList<int>{17});
}

void TestActivity::exitResultReachesCallerOnceThenNobody()
{
    OneShot activity;
    ActivityCaller caller;
    activity.exit(&caller, SLOT(onResult(int)));
    activity.finishEnter(5);   // the other signal's receivers are separate
    QVERIFY(caller.results.isEmpty());
    // Only 24 arrives; the second exit result finds no receiver.
    activity.finishExit(24);
    activity.finishExit(0);
    QCOMPARE(caller.results, QList<int>{24});
    QCOMPARE(activity.exitReceivers(), 0);
}

void TestActivity::askingAgainInsideTheSlotGetsTheNextResult()
{
    OneShot activity;
    Retrier caller;
    caller.activity = &activity;

    activity.enter("", &caller, SLOT(onEnter(int)));
    activity.finishEnter(18);
    // The request made inside the slot while 18 was being delivered stays connected, so it takes
    // 0, and 5 reaches nobody.
    QCOMPARE(activity.enterReceivers(), 1);
    activity.finishEnter(0);
    activity.finishEnter(5);
    QCOMPARE(caller.enterResults, (QList<int>{18, 0}));
    QCOMPARE(activity.enterReceivers(), 0);

    activity.exit(&caller, SLOT(onExit(int)));
    activity.finishExit(19);
    QCOMPARE(activity.exitReceivers(), 1);
    activity.finishExit(0);
    activity.finishExit(5);
    QCOMPARE(caller.exitResults, (QList<int>{19, 0}));
    QCOMPARE(activity.exitReceivers(), 0);
}

void TestActivity::nullReceiverOrSlotConnectsNothing()
{
    OneShot activity;
    ActivityCaller caller;
    // A null receiver or slot is not refused: enter still reports true, but nothing is connected
    // and the result goes nowhere.
    QVERIFY(activity.enter("", nullptr, SLOT(onResult(int))));
    QVERIFY(activity.enter("", &caller, nullptr));
    QCOMPARE(activity.enterReceivers(), 0);
    activity.finishEnter(0);
    QVERIFY(caller.results.isEmpty());
}

void TestActivity::unknownSlotIsRefused()
{
    OneShot activity;
    ActivityCaller caller;
    // Qt's own connect warning and the activity's warning are both expected, then the test checks
    // that nothing was connected.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("No such slot .*onNothing\\(int\\)"));
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression("OneShot: cannot connect enterResult\\(int\\) to onNothing\\(int\\)"));
    activity.enter("", &caller, SLOT(onNothing(int)));
    QCOMPARE(activity.enterReceivers(), 0);
}

void TestActivity::requestNotQueuedLeavesItsCallerUnconnected()
{
    OneShot activity;
    ActivityCaller waiting;
    ActivityCaller refused;
    QVERIFY(activity.enter("", &waiting, SLOT(onResult(int))));
    QVERIFY(activity.exit(&waiting, SLOT(onResult(int))));
    // Once queues is false, requests report false and leave their caller unconnected, while the
    // waiting caller's earlier connections stay.
    activity.queues = false;
    QVERIFY(!activity.enter("", &refused, SLOT(onResult(int))));
    QVERIFY(!activity.exit(&refused, SLOT(onResult(int))));
    QCOMPARE(activity.enterReceivers(), 1);
    QCOMPARE(activity.exitReceivers(), 1);

    activity.finishEnter(0);
    activity.finishExit(0);
    // The waiting caller gets exactly one enter result and one exit result.
    QCOMPARE(waiting.results, (QList<int>{0, 0}));
    QVERIFY(refused.results.isEmpty());
}

void TestActivity::setStateSignals_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<QStringList>("signalsSeen");

    // By the row names, 0 is idle, 1 pending and 2 entered. Leaving idle emits active(true),
    // reaching entered emits entered, and returning to idle emits active(false) then exited. Going
    // from entered to pending, or keeping the same state, emits nothing.
    QTest::newRow("idle to entered") << 0 << 2 << QStringList{"active(true)", "entered"};
    QTest::newRow("idle to pending") << 0 << 1 << QStringList{"active(true)"};
    QTest::newRow("pending to entered") << 1 << 2 << QStringList{"entered"};
    QTest::newRow("entered to idle") << 2 << 0 << QStringList{"active(false)", "exited"};
    QTest::newRow("pending to idle") << 1 << 0 << QStringList{"active(false)", "exited"};
    QTest::newRow("entered to pending") << 2 << 1 << QStringList{};
    QTest::newRow("pending again") << 1 << 1 << QStringList{};
    QTest::newRow("idle again") << 0 << 0 << QStringList{};
}

void TestActivity::setStateSignals()
{
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(QStringList, signalsSeen);

    OneShot activity;
    // The start state is set before connecting, so the signals it causes are not recorded.
    activity.setState(from);
    QStringList seen;
    connect(&activity, &secpanel::Activity::active, this,
            [&](bool busy) { seen << (busy ? "active(true)" : "active(false)"); });
    connect(&activity, &secpanel::Activity::entered, this, [&] { seen << "entered"; });
    connect(&activity, &secpanel::Activity::exited, this, [&] { seen << "exited"; });
    activity.setState(to);
    QCOMPARE(activity.state, to);
    QCOMPARE(seen, signalsSeen);
}

KEYPAD_TEST_GUILESS_MAIN(TestActivity)
#include "tst_Activity.moc"
