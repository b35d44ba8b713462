/*
 * Checks how activities follow the panel's answers: one-shot requests, arming, output activation
 * and mode activities built on KivoModeActivity. A typical test makes a request and compares the
 * written message with expected hex text. It then answers through rig->answer() or an injected
 * message, waits on a CallbackRecorder for the result and checks the activity's state. State 0 is
 * Idle, 1 Pending and 2 Entered. Most tests also check which activity the panel reports as
 * current, and the signals that go with it.
 */
#include "kivo/ConfigurationSet.h"
#include "secpanel/AccessCodes.h"
#include "secpanel/KivoActivity.h"
#include "secpanel/KivoArm.h"
#include "secpanel/KivoModeActivity.h"
#include "secpanel/KivoOutput.h"
#include "secpanel/KivoPartition.h"
#include "tests/secpanel/PanelRig.h"
#include "tests/support/CallbackRecorder.h"
#include "tests/support/SlotNameGuard.h"
#include "tests/support/TestRegistry.h"

#include <QtTest>

#include <functional>

using secpanel::Activity;
using secpanel::KivoPartition;
using secpanel::Partition;

namespace {

// A mode activity as the concrete modes build it: user-functions requests.
class TestMode : public secpanel::KivoModeActivity<Activity>
{
    Q_OBJECT

public:
    // Passes the partition both as owner and as the object whose number and busy reports the mode
    // follows; the rules default to DefaultRules, and tests pass TellsPanel or PendsOnTag to
    // narrow them.
    explicit TestMode(KivoPartition* partition, int rules = DefaultRules)
        : KivoModeActivity(partition->kivoPanel(), partition->number(), partition, partition, rules)
    {
    }

    // SLOT() is a call in a debug build, so no constant can hold it.
    static const char* resultSlot() { return SLOT(handleResult(int)); }
    // Kept as a function beside resultSlot() so callbackSlotNamesResolve can check both names
    // resolve on the object.
    static const char* exitSlot() { return SLOT(handleExit(int)); }

protected:
    // The base class calls this for each enter(); the panel's answer comes back through
    // handleResult, so the state changes only after the panel has answered.
    bool sendEnter(const QString& code) override
    {
        return application()->configurationSet->enterMode(partitionNumber(), 2, code, 1, this, resultSlot());
    }
    // Its result comes back through handleExit, which keeps the mode Entered until the panel
    // answers the exit.
    bool sendExit() override { return application()->configurationSet->exitMode(partitionNumber(), this, exitSlot()); }

private slots:
    // foldEnterResult turns the code into a state according to the rules: 0 gives Entered, 17, 18,
    // 30 and 31 give Pending, and 19 changes nothing. With TellsPanel alone, only 18 pends, as the
    // rows of modeFollowsTheEnterResult show.
    void handleResult(int result) { foldEnterResult(result); }
    // As modeExitResult shows, 0 makes the mode Idle and 19 leaves it Entered.
    void handleExit(int result) { foldExitResult(result); }
};

using Getter = std::function<Activity*(Partition*)>;

} // namespace

// Registered so that a lambda picking an activity off a partition can be a data column.
Q_DECLARE_METATYPE(Getter)

class TestKivoActivity : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void oneShotFollowsTheResult_data();
    void oneShotFollowsTheResult();
    void exitEndsOnThePanelsAnswer_data();
    void exitEndsOnThePanelsAnswer();
    void keepAliveSendsTypeFourWithoutReceiver();
    void settingPendingTwiceTellsThePanelTwiceButSignalsOnce();
    void goingIdleClearsTheCurrentActivityEvenIfAnotherTookOver();
    void enteredWithoutReceiverStillFollowsItsResult();
    void oneShotsSendTheirActivityType_data();
    void oneShotsSendTheirActivityType();
    void acceptedCancelEndsTheWaitForACode_data();
    void acceptedCancelEndsTheWaitForACode();
    void armingSendsTheLastModeAndTarget();
    void outputActivationSendsStateZero();

    void modeFollowsTheEnterResult_data();
    void modeFollowsTheEnterResult();
    void modeExitResult_data();
    void modeExitResult();
    void modeEndsWhenThePartitionIsNoLongerBusy();
    void busyReportsLeaveAnIdleModeAlone();
    void twoEntersBeforeTheFirstResultBothGetIt();
    void modeThatDoesNotTellThePanelLeavesTheCurrentActivity();
    void callbackSlotNamesResolve();

private:
    PanelRig* rig = nullptr;
    CallbackRecorder* recorder = nullptr;
    // A shorthand for the rig's partition by its number, starting at 1.
    Partition* partition(int number) const { return rig->partition(number); }
};

void TestKivoActivity::init()
{
    rig = new PanelRig;
    recorder = new CallbackRecorder;
    rig->caps(8, 32, 4, 4);
    // Emptied after caps(), so lastSent() and the written-size checks see only what each test
    // sends.
    rig->flush();
}

void TestKivoActivity::cleanup()
{
    // Both objects are made fresh in init(), so no answer or recorded result carries over into the
    // next row.
    delete recorder;
    delete rig;
}

void TestKivoActivity::oneShotFollowsTheResult_data()
{
    QTest::addColumn<int>("before");
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<int>("result");
    QTest::addColumn<int>("after");

    // Each response is built with sequence 0; the test later puts in the real sequence before
    // injecting it.
    const auto response = [](quint8 code) { return PanelMessage::commandResponse(0, code); };
    QTest::newRow("idle, accepted: stays idle") << 0 << response(0) << 0 << 0;
    QTest::newRow("idle, invalid code 17: pending") << 0 << response(17) << 17 << 1;
    QTest::newRow("idle, code required 18: pending") << 0 << response(18) << 18 << 1;
    QTest::newRow("idle, tag or code 30: pending") << 0 << response(30) << 30 << 1;
    QTest::newRow("idle, tag required 31: pending") << 0 << response(31) << 31 << 1;
    QTest::newRow("pending, accepted: idle") << 1 << response(0) << 0 << 0;
    QTest::newRow("pending, busy 19: unchanged") << 1 << response(19) << 19 << 1;
    // Refused for good, the request is over at the panel: no end is owed.
    QTest::newRow("pending, not ready 1: idle") << 1 << response(1) << 1 << 0;
    QTest::newRow("pending, internal error 24: idle") << 1 << response(24) << 24 << 0;
    QTest::newRow("idle, busy 19: unchanged") << 0 << response(19) << 19 << 0;
    // A command error, not a response: the caller gets 260 for error 4 and the Pending state is
    // kept.
    QTest::newRow("pending, not responsive: unchanged") << 1 << PanelMessage::commandError(0x0912, 4) << 260 << 1;
}

void TestKivoActivity::oneShotFollowsTheResult()
{
    QFETCH(int, before);
    QFETCH(QByteArray, answer);
    QFETCH(int, result);
    QFETCH(int, after);

    // The wake activity stands in for any one-shot; the test sets its state directly to model what
    // the panel asked before.
    Activity* wake = partition(2)->wake();
    wake->setState(before);
    QSignalSpy current(&rig->panel, &secpanel::Panel::currentActivity);

    QVERIFY(wake->enter("1234", recorder, SLOT(onResult(int))));
    QCOMPARE(rig->lower.written.size(), 1);
    QCOMPARE(rig->lastSent(), hexText("0912 0102 05 1234"));
    QCOMPARE(wake->state, before);   // nothing changes until the panel answers

    // Only a Command Response built at 616 starts with these two bytes; its third byte is replaced
    // with the sequence of the message just written, so the application pairs it with this
    // request. The error message of the last row is injected as built.
    if (answer.startsWith(char(0x05)) && answer.at(1) == char(0x02))
        answer[2] = char(rig->lower.lastSequence());
    rig->lower.inject(answer);
    QVERIFY(recorder->waitFor(1));
    QCOMPARE(recorder->results(), QList<int>{result});
    QCOMPARE(wake->state, after);
    // The panel reports an activity as current only while it is not Idle.
    QCOMPARE(rig->panel.currentActivityObject(), after != 0 ? wake : nullptr);
    // The currentActivity signal is checked only when the state moved; its last emission carries
    // the activity, or null once it is Idle.
    if (before != after) {
        QVERIFY(!current.isEmpty());
        QCOMPARE(current.last().first().value<Activity*>(), after != 0 ? wake : nullptr);
    }
}

void TestKivoActivity::exitEndsOnThePanelsAnswer_data()
{
    QTest::addColumn<int>("answer");   // the Command Response's code
    QTest::addColumn<bool>("open");    // the request still waits at the panel afterwards

    QTest::newRow("taken") << 0 << false;
    QTest::newRow("refused as busy") << 19 << true;
    QTest::newRow("refused, internal error") << 24 << true;
}

// An arming waits for a code; its end goes to the panel and the request
// stays in the record until the panel answers it, no longer the current
// activity meanwhile. Taken, it ends; refused, it stays open and current
// (keep-alives name it), with nobody asking for its code. A second exit
// while the end is on its way sends nothing and hears the same answer.
void TestKivoActivity::exitEndsOnThePanelsAnswer()
{
    QFETCH(int, answer);
    QFETCH(bool, open);

    // The cast gives access to endRefused(), which the base Activity does not offer.
    auto* arm = static_cast<secpanel::KivoActivity*>(partition(1)->arm(2, 0));
    // Pending models the panel asking this arming for a code.
    arm->setState(Activity::Pending);
    QSignalSpy exited(arm, &Activity::exited);

    QVERIFY(arm->exit(recorder, SLOT(onResult(int))));
    QCOMPARE(rig->lastSent(), hexText("0912 0101 03"));
    QCOMPARE(arm->state, int(Activity::Pending));
    QCOMPARE(exited.count(), 0);
    // The end request is on its way, so the panel has no current activity, yet the partition stays
    // recorded as the activity's own.
    QCOMPARE(rig->panel.currentActivityObject(), nullptr);
    QCOMPARE(rig->panel.activityPartition(), partition(1));
    // A second exit while the first is unanswered must send nothing, checked by the written count
    // staying at 1.
    CallbackRecorder second;
    QVERIFY(arm->exit(&second, SLOT(onResult(int))));
    QCOMPARE(rig->lower.written.size(), 1);

    rig->answer(quint8(answer));
    QVERIFY(recorder->waitFor(1));
    QVERIFY(second.waitFor(1));
    QCOMPARE(recorder->results(), QList<int>{answer});
    QCOMPARE(second.results(), QList<int>{answer});
    QCOMPARE(rig->lower.written.size(), 1);
    // Only answer 0 closes the request; 19 and 24 leave it Pending, with endRefused() set, still
    // current and with no exited signal.
    QCOMPARE(arm->state, open ? int(Activity::Pending) : int(Activity::Idle));
    QCOMPARE(arm->endRefused(), open);
    QCOMPARE(exited.count(), open ? 0 : 1);
    QCOMPARE(rig->panel.currentActivityObject(), open ? arm : nullptr);
    QCOMPARE(rig->panel.activityPartition(), open ? partition(1) : nullptr);
}

void TestKivoActivity::keepAliveSendsTypeFourWithoutReceiver()
{
    // With no receiver given, the request must still be answered and dropped; an empty queue
    // afterwards shows that nothing was left waiting.
    partition(3)->cancelArm()->keepAlive();
    QCOMPARE(rig->lastSent(), hexText("0912 0103 04"));
    rig->answer(0);
    QCOMPARE(rig->app.queueSize(), 0);
}

void TestKivoActivity::settingPendingTwiceTellsThePanelTwiceButSignalsOnce()
{
    Activity* activity = partition(1)->ackTroubles();
    QSignalSpy current(&rig->panel, &secpanel::Panel::currentActivity);
    QSignalSpy active(activity, &Activity::active);
    // Each setState(Pending) tells the panel, giving two currentActivity signals, while active
    // fires only on the first change.
    activity->setState(Activity::Pending);
    activity->setState(Activity::Pending);
    QCOMPARE(current.count(), 2);
    QCOMPARE(active.count(), 1);
    QCOMPARE(rig->panel.currentActivityObject(), activity);
}

void TestKivoActivity::goingIdleClearsTheCurrentActivityEvenIfAnotherTookOver()
{
    Activity* first = partition(1)->wake();
    Activity* second = partition(1)->remoteReset();
    first->setState(Activity::Pending);
    second->setState(Activity::Pending);
    QCOMPARE(rig->panel.currentActivityObject(), second);
    // Although the second activity took over, the first one going Idle clears the panel's current
    // activity to null.
    first->setState(Activity::Idle);
    QCOMPARE(rig->panel.currentActivityObject(), nullptr);
}

void TestKivoActivity::enteredWithoutReceiverStillFollowsItsResult()
{
    Activity* activity = partition(1)->clearBannerMsg();
    // Even with no receiver, the answer 18 moves the activity to Pending; QTRY_COMPARE waits
    // because the result may be delivered later.
    QVERIFY(activity->enter(QString(), nullptr, nullptr));
    QCOMPARE(rig->lastSent(), hexText("0912 0101 10"));
    rig->answer(18);
    QTRY_COMPARE(activity->state, 1);
}

void TestKivoActivity::oneShotsSendTheirActivityType_data()
{
    QTest::addColumn<Getter>("getter");
    QTest::addColumn<int>("type");

    QTest::newRow("cancel arming") << Getter([](Partition* p) { return p->cancelArm(); }) << 2;
    QTest::newRow("wake") << Getter([](Partition* p) { return p->wake(); }) << 5;
    QTest::newRow("wake from screen saver") << Getter([](Partition* p) { return p->wakeFromScreenSaver(); }) << 23;
    QTest::newRow("unlock global keypad") << Getter([](Partition* p) { return p->unlockGlobalKeypad(); }) << 24;
    QTest::newRow("unlock partition select page")
        << Getter([](Partition* p) { return p->unlockPartSelectPage(); }) << 25;
    QTest::newRow("clear banner message") << Getter([](Partition* p) { return p->clearBannerMsg(); }) << 16;
    QTest::newRow("remote reset") << Getter([](Partition* p) { return p->remoteReset(); }) << 19;
    QTest::newRow("acknowledge troubles") << Getter([](Partition* p) { return p->ackTroubles(); }) << 7;
    QTest::newRow("cancel user activity") << Getter([](Partition* p) { return p->cancelUserActivity(); }) << 3;
    QTest::newRow("local output activation") << Getter([](Partition* p) { return p->localPGMAct(); }) << 254;
}

void TestKivoActivity::oneShotsSendTheirActivityType()
{
    QFETCH(Getter, getter);
    QFETCH(int, type);

    // Partition 4 is used so that the partition number in the message differs from the other
    // tests; 771 and 772 show one object per partition and getter.
    Activity* activity = getter(partition(4));
    QCOMPARE(getter(partition(4)), activity);   // the same object every time
    QVERIFY(activity != getter(partition(3)));
    QVERIFY(activity->enter("9876", recorder, SLOT(onResult(int))));
    // withoutSequence() drops the sequence byte, so the written message can be compared with one
    // built from the row's type byte, here put between the partition and the code.
    QCOMPARE(withoutSequence(rig->lower.lastWritten()),
             hex("0912 0104") + char(type) + hex("9876"));
    rig->answer(0);
    QVERIFY(recorder->waitFor(1));
    QCOMPARE(activity->state, 0);
}

void TestKivoActivity::acceptedCancelEndsTheWaitForACode_data()
{
    QTest::addColumn<int>("before");
    QTest::addColumn<int>("answer");
    QTest::addColumn<int>("after");
    QTest::addColumn<int>("cancelled");   // the partition the cancel names; the mode is partition 1's
    QTest::addColumn<bool>("accessCodes");   // the mode is access-code programming
    QTest::addColumn<bool>("step");   // a user's label was written in it before the cancel

    QTest::newRow("waiting for a code, accepted: idle") << int(Activity::Pending) << 0 << int(Activity::Idle) << 1 << false << false;
    QTest::newRow("waiting for a code, refused: waits on")
        << int(Activity::Pending) << 21 << int(Activity::Pending) << 1 << false << false;
    // The panel's cancel ends the mode of its partition as its exit does.
    QTest::newRow("a mode entered, accepted: idle") << int(Activity::Entered) << 0 << int(Activity::Idle) << 1 << false << false;
    // In access-code programming the cancel ends a user's step while one is
    // open, and the mode stays; with none it ends the mode.
    QTest::newRow("access codes, a user's step, accepted: entered")
        << int(Activity::Entered) << 0 << int(Activity::Entered) << 1 << true << true;
    QTest::newRow("access codes, no user's step, accepted: idle")
        << int(Activity::Entered) << 0 << int(Activity::Idle) << 1 << true << false;
    QTest::newRow("access codes, a user's step, refused: entered")
        << int(Activity::Entered) << 21 << int(Activity::Entered) << 1 << true << true;
    // A cancel of another partition ends nothing of this one.
    QTest::newRow("waiting for a code, another partition's cancel accepted: waits on")
        << int(Activity::Pending) << 0 << int(Activity::Pending) << 2 << false << false;
    QTest::newRow("a mode entered, another partition's cancel accepted: entered")
        << int(Activity::Entered) << 0 << int(Activity::Entered) << 2 << false << false;
}

// The panel asked for a code, or a mode is entered, and the keypad cancelled
// its user activity: a cancel the panel takes ends that request or mode, so
// nothing is left to exit.
void TestKivoActivity::acceptedCancelEndsTheWaitForACode()
{
    QFETCH(int, before);
    QFETCH(int, answer);
    QFETCH(int, after);
    QFETCH(int, cancelled);
    QFETCH(bool, accessCodes);
    QFETCH(bool, step);

    TestMode test(static_cast<KivoPartition*>(partition(1)));
    // Either the partition's own access-code programming or the TestMode is driven; both belong to
    // partition 1.
    Activity& mode = accessCodes ? *static_cast<Activity*>(partition(1)->accessCodes()) : test;
    mode.setState(before);
    // Writing a user's label, answered 0, opens a user's step inside access-code programming
    // before the cancel.
    if (step) {
        QVERIFY(partition(1)->accessCodes()->setUserLabel(2, QStringLiteral("Anna"), nullptr, nullptr));
        rig->answer(0);
    }
    // The mode is current before the cancel, so the later state shows the cancel's effect alone.
    QCOMPARE(rig->panel.currentActivityObject(), &mode);
    Activity* cancel = partition(cancelled)->cancelUserActivity();
    // The cancel goes out later, so QTRY_COMPARE waits for it. Its expected text is built from the
    // partition number: with cancelled 2 it reads "0912 0102 03".
    QVERIFY(cancel->enter(QString(), recorder, SLOT(onResult(int))));
    QTRY_COMPARE(rig->lastSent(), hexText(QByteArray("0912 010" + QByteArray::number(cancelled) + " 03").constData()));
    rig->answer(answer);
    QVERIFY(recorder->waitFor(1));
    QCOMPARE(mode.state, after);
    // Whatever the answer, the cancel request itself always returns to Idle.
    QCOMPARE(cancel->state, int(Activity::Idle));
}

void TestKivoActivity::armingSendsTheLastModeAndTarget()
{
    Activity* arm = partition(3)->arm(2, 0);
    QVERIFY(arm->enter("1234", recorder, SLOT(onResult(int))));
    QCOMPARE(rig->lastSent(), hexText("0900 0103 02 1234"));
    // 17 asks for a code, so the arming pends and the next enter repeats the request.
    rig->answer(17);
    QVERIFY(recorder->waitFor(1));
    QCOMPARE(arm->state, 1);

    // The repeated enter after the code prompt keeps mode and target.
    QVERIFY(arm->enter("5678", recorder, SLOT(onResult(int))));
    QCOMPARE(rig->lastSent(), hexText("0900 0103 02 5678"));
    rig->answer(0);
    QVERIFY(recorder->waitFor(2));
    QCOMPARE(arm->state, 0);

    // Asking for an arming with another mode and target gives the same object, now set to send
    // those in its next request.
    QCOMPARE(partition(3)->arm(1, 5), arm);
    QVERIFY(arm->enter("", nullptr, nullptr));
    QCOMPARE(rig->lastSent(), hexText("0900 0105 01"));
}

void TestKivoActivity::outputActivationSendsStateZero()
{
    // caps() gave partition 3 four outputs; the second one's activation is used.
    const QVector<secpanel::Output*> outputs = partition(3)->outputs();
    QCOMPARE(outputs.size(), 4);
    Activity* activation = outputs.at(1)->activate();
    QVERIFY(activation->enter("1234", recorder, SLOT(onResult(int))));
    QCOMPARE(rig->lastSent(), hexText("0902 0103 0102 00 1234"));
    // 18 leaves the activation Pending and makes it the panel's current activity, like a one-shot
    // waiting for a code.
    rig->answer(18);
    QVERIFY(recorder->waitFor(1));
    QCOMPARE(activation->state, 1);
    QCOMPARE(rig->panel.currentActivityObject(), activation);
}

void TestKivoActivity::modeFollowsTheEnterResult_data()
{
    QTest::addColumn<int>("rules");
    QTest::addColumn<int>("result");
    QTest::addColumn<int>("after");

    const int all = TestMode::DefaultRules;
    // TellsPanel without the other rules only pends on 18; 30 and 31 leave the mode Idle.
    const int codeOnly = TestMode::TellsPanel;   // as installer programming
    QTest::newRow("accepted: entered") << all << 0 << 2;
    QTest::newRow("17: pending") << all << 17 << 1;
    QTest::newRow("18: pending") << all << 18 << 1;
    QTest::newRow("30: pending") << all << 30 << 1;
    QTest::newRow("31: pending") << all << 31 << 1;
    QTest::newRow("busy 19: unchanged") << all << 19 << 0;
    QTest::newRow("code only, 18: pending") << codeOnly << 18 << 1;
    QTest::newRow("code only, 30: unchanged") << codeOnly << 30 << 0;
    QTest::newRow("code only, 31: unchanged") << codeOnly << 31 << 0;
}

void TestKivoActivity::modeFollowsTheEnterResult()
{
    QFETCH(int, rules);
    QFETCH(int, result);
    QFETCH(int, after);

    TestMode mode(static_cast<KivoPartition*>(partition(2)), rules);
    QSignalSpy entered(&mode, &Activity::entered);
    QVERIFY(mode.enter("1234", recorder, SLOT(onResult(int))));
    QCOMPARE(rig->lastSent(), hexText("0704 0102 02 02 1234 01"));
    rig->answer(quint8(result));
    QVERIFY(recorder->waitFor(1));
    QCOMPARE(recorder->results(), QList<int>{result});
    QCOMPARE(mode.state, after);
    // The entered signal fires only when the mode reaches Entered, never on a move to Pending.
    QCOMPARE(entered.count(), after == 2 ? 1 : 0);
    QCOMPARE(rig->panel.currentActivityObject(), after != 0 ? &mode : nullptr);
}

void TestKivoActivity::modeExitResult_data()
{
    QTest::addColumn<int>("result");
    QTest::addColumn<int>("after");
    QTest::newRow("accepted: idle") << 0 << 0;
    QTest::newRow("refused: stays entered") << 19 << 2;
}

void TestKivoActivity::modeExitResult()
{
    QFETCH(int, result);
    QFETCH(int, after);

    TestMode mode(static_cast<KivoPartition*>(partition(1)));
    // The mode is first brought to Entered with no receiver; QTRY_COMPARE waits for the result to
    // be folded in.
    mode.enter("1234", nullptr, nullptr);
    rig->answer(0);
    QTRY_COMPARE(mode.state, 2);

    QVERIFY(mode.exit(recorder, SLOT(onResult(int))));
    QCOMPARE(rig->lastSent(), hexText("0701 0101"));
    // Unlike a one-shot, the exit does not change the state until the answer arrives.
    QCOMPARE(mode.state, 2);   // a mode waits for the panel's answer
    rig->answer(quint8(result));
    QVERIFY(recorder->waitFor(1));
    QCOMPARE(recorder->results(), QList<int>{result});
    QCOMPARE(mode.state, after);
    QCOMPARE(rig->panel.currentActivityObject(), after != 0 ? &mode : nullptr);
}

void TestKivoActivity::modeEndsWhenThePartitionIsNoLongerBusy()
{
    auto* owner = static_cast<KivoPartition*>(partition(1));
    TestMode mode(owner);
    mode.setState(Activity::Entered);
    Partition::Status status;
    status.armState = Partition::ReadyToArm;
    status.busy = true;
    // A busy report for the mode's partition keeps an Entered mode as it is.
    owner->updateStatus(1, status);
    QCOMPARE(mode.state, 2);

    QStringList seen;
    connect(&mode, &Activity::active, this, [&](bool busy) { seen << (busy ? "active(true)" : "active(false)"); });
    connect(&mode, &Activity::exited, this, [&] { seen << "exited"; });
    status.busy = false;
    // The busy flag dropping ends the mode: active(false) comes before exited, and the current
    // activity is cleared.
    owner->updateStatus(1, status);
    QCOMPARE(mode.state, 0);
    QCOMPARE(seen, (QStringList{"active(false)", "exited"}));
    QCOMPARE(rig->panel.currentActivityObject(), nullptr);
}

void TestKivoActivity::busyReportsLeaveAnIdleModeAlone()
{
    auto* owner = static_cast<KivoPartition*>(partition(1));
    TestMode mode(owner);
    QSignalSpy current(&rig->panel, &secpanel::Panel::currentActivity);
    Partition::Status status;
    status.busy = true;
    // A busy cycle while the mode is Idle emits no currentActivity signal and leaves it Idle.
    owner->updateStatus(1, status);
    status.busy = false;
    owner->updateStatus(1, status);
    QCOMPARE(mode.state, 0);
    QCOMPARE(current.count(), 0);

    // Another partition's busy flag is not this mode's business.
    mode.setState(Activity::Pending);
    auto* other = static_cast<KivoPartition*>(partition(2));
    status.busy = true;
    other->updateStatus(2, status);
    status.busy = false;
    other->updateStatus(2, status);
    QCOMPARE(mode.state, 1);
}

void TestKivoActivity::twoEntersBeforeTheFirstResultBothGetIt()
{
    TestMode mode(static_cast<KivoPartition*>(partition(1)));
    CallbackRecorder second;
    QVERIFY(mode.enter("1234", recorder, SLOT(onResult(int))));
    QVERIFY(mode.enter("1234", &second, SLOT(onResult(int))));
    // The two enters put two requests in the queue; the callers are not merged into one request.
    QCOMPARE(rig->app.queueSize(), 2);

    // The first answer reaches both callers.
    rig->answer(18);
    QVERIFY(recorder->waitFor(1));
    QVERIFY(second.waitFor(1));
    QCOMPARE(mode.state, 1);

    // The second request's result reaches nobody but the mode itself.
    rig->answer(0);
    QTRY_COMPARE(mode.state, 2);
    QCOMPARE(recorder->results(), QList<int>{18});
    QCOMPARE(second.results(), QList<int>{18});
}

void TestKivoActivity::modeThatDoesNotTellThePanelLeavesTheCurrentActivity()
{
    Activity* wake = partition(1)->wake();
    wake->setState(Activity::Pending);
    // PendsOnTag lacks TellsPanel, so this mode's state changes leave the panel's current activity
    // alone: wake stays current and no signal fires.
    TestMode mode(static_cast<KivoPartition*>(partition(1)), TestMode::PendsOnTag);
    QSignalSpy current(&rig->panel, &secpanel::Panel::currentActivity);
    mode.setState(Activity::Entered);
    mode.setState(Activity::Idle);
    QCOMPARE(current.count(), 0);
    QCOMPARE(rig->panel.currentActivityObject(), wake);
}

void TestKivoActivity::callbackSlotNamesResolve()
{
    TestMode mode(static_cast<KivoPartition*>(partition(1)));
    QVERIFY(slotResolves(&mode, TestMode::resultSlot()));
    QVERIFY(slotResolves(&mode, TestMode::exitSlot()));
    // handleEnter is the slot the one-shot requests are answered through.
    QVERIFY(slotResolves(partition(1)->wake(), SLOT(handleEnter(int))));

    // Every request and its completion, under the guard: a slot name that
    // does not resolve fails here.
    SlotNameGuard guard;
    QList<Activity*> activities{&mode, partition(1)->arm(1, 0), partition(1)->wake(),
                                partition(1)->outputs().first()->activate()};
    // Each request is answered with 17 so that every enter callback runs under the guard; the
    // state 1 shows that it arrived.
    for (Activity* activity : activities) {
        activity->enter("1234", nullptr, nullptr);
        rig->answer(17);
        QTRY_COMPARE(activity->state, 1);
    }
    mode.setState(Activity::Entered);
    // The exit's result path, answered 0, is run too, so that handleExit is also resolved under
    // the guard.
    mode.exit(nullptr, nullptr);
    rig->answer(0);
    QTRY_COMPARE(mode.state, 0);
    QCOMPARE(guard.failures(), 0);
}

KEYPAD_TEST_GUILESS_MAIN(TestKivoActivity)
#include "tst_KivoActivity.moc"
