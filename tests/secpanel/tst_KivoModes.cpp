// What the mode activities of a partition (access codes, user functions,
// user bypass, alarm memory, troubles) share, on the wire through the real application
// object: their enter and exit requests, and how the results fold into
// their state.

#include "secpanel/AccessCodes.h"
#include "secpanel/AlarmMemory.h"
#include "secpanel/KivoAccessCodes.h"
#include "secpanel/KivoAlarmMemory.h"
#include "secpanel/KivoPartition.h"
#include "secpanel/KivoTroubles.h"
#include "secpanel/KivoUserBypass.h"
#include "secpanel/KivoUserFunctions.h"
#include "secpanel/Troubles.h"
#include "secpanel/UserBypass.h"
#include "secpanel/UserFunctions.h"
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

using Getter = std::function<Activity*(Partition*)>;

// One mode, as partition 2 sends it with the code 1234.
struct ModeCase
{
    // Picks this mode's activity from whichever partition the test passes.
    Getter getter;
    QByteArray enter;       // the enter request, without its sequence byte
    quint16 enterCommand;   // the command a Command Error names
    QByteArray accepted;    // the panel's acceptance of the enter request
    QByteArray exit;        // the exit request, without its sequence byte
    bool tellsPanel;        // registers as the panel's current activity
};

// Access codes, user functions and user bypass are accepted by a plain Command Response and share
// one exit request. Alarm memory and troubles are each accepted by a panel command of their own
// and share another. Only alarm memory does not register as the panel's current activity.
QMap<QString, ModeCase> modes()
{
    const QByteArray commandResponse = PanelMessage::commandResponse(0, 0);
    return {
        {"access codes",
         {[](Partition* p) { return p->accessCodes(); }, hex("0704 0102 01 02 1234 01"), 0x0704, commandResponse,
          hex("0701 0102"), true}},
        {"user functions",
         {[](Partition* p) { return p->userFunctions(); }, hex("0704 0102 02 02 1234 01"), 0x0704, commandResponse,
          hex("0701 0102"), true}},
        {"user bypass",
         {[](Partition* p) { return p->userBypass(); }, hex("0704 0102 03 02 1234 00"), 0x0704, commandResponse,
          hex("0701 0102"), true}},
        {"alarm memory",
         {[](Partition* p) { return p->alarmMemory(); }, hex("0800 0815 0102 1234"), 0x0800,
          PanelMessage::command(0x0815, "0102 00 04"), hex("0912 0102 03"), false}},
        {"troubles",
         {[](Partition* p) { return p->troubles(); }, hex("0800 0822 0100 01 0120 1234"), 0x0800,
          PanelMessage::command(0x0822, "0100 01 0121"), hex("0912 0102 03"), true}},
    };
}

} // namespace

// Lets QTest::addColumn and QFETCH carry ModeCase values.
Q_DECLARE_METATYPE(ModeCase)

class TestKivoModes : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void eachPartitionOwnsItsModes();
    void enterResultFoldsIntoTheState_data();
    void enterResultFoldsIntoTheState();
    void exitResultEndsTheMode_data();
    void exitResultEndsTheMode();
    void modeEndsWhenThePartitionIsNoLongerBusy_data();
    void modeEndsWhenThePartitionIsNoLongerBusy();
    void keepAliveSendsTypeFour_data();
    void keepAliveSendsTypeFour();
    void callbackSlotNamesResolve();

private:
    void addModeRows();
    // Answers the last request: a Command Response with the sequence of
    // what was sent, else the given message as it stands.
    void answer(QByteArray message);

    PanelRig* rig = nullptr;
    CallbackRecorder* recorder = nullptr;
};

void TestKivoModes::init()
{
    rig = new PanelRig;
    recorder = new CallbackRecorder;
    // 16 zones, 32 users and 4 partitions with 4 outputs each.
    rig->caps(16, 32, 4, 4);
    // Leaves the written list empty, so each test sees only its own requests.
    rig->flush();
}

void TestKivoModes::cleanup()
{
    delete recorder;
    delete rig;
}

// Used by the data functions that need one row per mode and nothing more.
void TestKivoModes::addModeRows()
{
    QTest::addColumn<ModeCase>("mode");
    const QMap<QString, ModeCase> all = modes();
    for (auto it = all.constBegin(); it != all.constEnd(); ++it)
        QTest::newRow(qPrintable(it.key())) << it.value();
}

void TestKivoModes::answer(QByteArray message)
{
    // Byte 2 is overwritten with the last request's sequence, so a prebuilt Command Response
    // answers what is actually pending.
    if (message.startsWith(hex("0502")))
        message[2] = char(rig->lower.lastSequence());
    rig->lower.inject(message);
}

void TestKivoModes::eachPartitionOwnsItsModes()
{
    // number % 4 + 1 is the next partition, wrapping 4 to 1, to show no two partitions share a
    // mode object.
    for (int number = 1; number <= 4; ++number) {
        auto* p = static_cast<KivoPartition*>(rig->partition(number));
        const QList<Activity*> activities{p->accessCodes(), p->userFunctions(), p->userBypass(), p->alarmMemory(),
                                          p->troubles()};
        for (Activity* activity : activities) {
            QVERIFY(activity);
            QCOMPARE(activity->parent(), p);
            QCOMPARE(activity->state, 0);
        }
        QCOMPARE(qobject_cast<secpanel::KivoAccessCodes*>(p->accessCodes())->partition(), p);
        QCOMPARE(qobject_cast<secpanel::KivoUserFunctions*>(p->userFunctions())->partition(), p);
        QCOMPARE(qobject_cast<secpanel::KivoUserBypass*>(p->userBypass())->partition(), p);
        QCOMPARE(qobject_cast<secpanel::KivoAlarmMemory*>(p->alarmMemory())->partition(), p);
        QCOMPARE(qobject_cast<secpanel::KivoTroubles*>(p->troubles())->partition(), p);
        // Repeated calls return the same object, not a new one each time.
        QCOMPARE(p->userFunctions(), p->userFunctions());
        QCOMPARE(p->accessCodes(), p->accessCodes());
        QVERIFY(p->accessCodes() != rig->partition(number % 4 + 1)->accessCodes());
        QVERIFY(p->troubles() != rig->partition(number % 4 + 1)->troubles());
    }
}

void TestKivoModes::enterResultFoldsIntoTheState_data()
{
    QTest::addColumn<ModeCase>("mode");
    QTest::addColumn<int>("code");   // the panel's Command Response code; -1 accepts, < -1 refuses
    QTest::addColumn<int>("result");
    QTest::addColumn<int>("after");

    const QMap<QString, ModeCase> all = modes();
    for (auto it = all.constBegin(); it != all.constEnd(); ++it) {
        const QByteArray name = it.key().toLatin1();
        // Acceptance gives result 0 and state 2 (entered). Codes 17, 18, 30 and 31 come back as
        // the result and leave the mode pending (state 1). Code 19 and a Command Error leave it
        // idle, the error reaching the caller as 260.
        QTest::addRow("%s: accepted, entered", name.constData()) << it.value() << -1 << 0 << 2;
        for (const int code : {17, 18, 30, 31})
            QTest::addRow("%s: %d, pending", name.constData(), code) << it.value() << code << code << 1;
        QTest::addRow("%s: busy 19, unchanged", name.constData()) << it.value() << 19 << 19 << 0;
        QTest::addRow("%s: not responsive, unchanged", name.constData()) << it.value() << -2 << 260 << 0;
    }
}

void TestKivoModes::enterResultFoldsIntoTheState()
{
    QFETCH(ModeCase, mode);
    QFETCH(int, code);
    QFETCH(int, result);
    QFETCH(int, after);

    Activity* activity = mode.getter(rig->partition(2));
    QSignalSpy entered(activity, &Activity::entered);
    QSignalSpy active(activity, &Activity::active);
    QSignalSpy current(&rig->panel, &secpanel::Panel::currentActivity);

    QVERIFY(activity->enter("1234", recorder, SLOT(onResult(int))));
    QCOMPARE(rig->lower.written.size(), 1);
    QCOMPARE(rig->lastSent(), spaced(mode.enter));
    QCOMPARE(activity->state, 0);   // nothing changes until the panel answers

    // -1 answers with the mode's own acceptance, -2 with a Command Error naming the enter command,
    // and any other code with a Command Response carrying it.
    if (code == -1)
        answer(mode.accepted);
    else if (code == -2)
        answer(PanelMessage::commandError(mode.enterCommand, 4));
    else
        answer(PanelMessage::commandResponse(0, quint8(code)));
    QVERIFY(recorder->waitFor(1));
    QCOMPARE(recorder->results(), QList<int>{result});
    QCOMPARE(activity->state, after);
    // entered fires only on full entry, active also on pending, and the panel hears only from
    // modes that register.
    QCOMPARE(entered.count(), after == 2 ? 1 : 0);
    QCOMPARE(active.count(), after != 0 ? 1 : 0);
    QCOMPARE(current.count(), mode.tellsPanel && after != 0 ? 1 : 0);
    QCOMPARE(rig->panel.currentActivityObject(), mode.tellsPanel && after != 0 ? activity : nullptr);

    // The result reached its caller once; a later result goes nowhere else.
    activity->enter("1234", nullptr, nullptr);
    answer(PanelMessage::commandResponse(0, 17));
    QTRY_COMPARE(activity->state, 1);
    QCOMPARE(recorder->count(), 1);
}

void TestKivoModes::exitResultEndsTheMode_data()
{
    QTest::addColumn<ModeCase>("mode");
    QTest::addColumn<int>("result");
    QTest::addColumn<int>("after");

    const QMap<QString, ModeCase> all = modes();
    for (auto it = all.constBegin(); it != all.constEnd(); ++it) {
        QTest::addRow("%s: accepted, idle", qPrintable(it.key())) << it.value() << 0 << 0;
        QTest::addRow("%s: refused, stays entered", qPrintable(it.key())) << it.value() << 19 << 2;
    }
}

void TestKivoModes::exitResultEndsTheMode()
{
    QFETCH(ModeCase, mode);
    QFETCH(int, result);
    QFETCH(int, after);

    Activity* activity = mode.getter(rig->partition(2));
    activity->enter("1234", nullptr, nullptr);
    answer(mode.accepted);
    QTRY_COMPARE(activity->state, 2);
    QSignalSpy exited(activity, &Activity::exited);

    QVERIFY(activity->exit(recorder, SLOT(onResult(int))));
    QCOMPARE(rig->lastSent(), spaced(mode.exit));
    QCOMPARE(activity->state, 2);   // a mode waits for the panel's answer
    // Answers the exit with a Command Response of this code: 0 ends the mode, 19 leaves it
    // entered.
    rig->answer(quint8(result));
    QVERIFY(recorder->waitFor(1));
    QCOMPARE(recorder->results(), QList<int>{result});
    QCOMPARE(activity->state, after);
    QCOMPARE(exited.count(), after == 0 ? 1 : 0);
    // Leaving the mode clears the panel's current activity; a refused exit keeps it.
    QCOMPARE(rig->panel.currentActivityObject(), mode.tellsPanel && after != 0 ? activity : nullptr);
}

void TestKivoModes::modeEndsWhenThePartitionIsNoLongerBusy_data()
{
    addModeRows();
}

void TestKivoModes::modeEndsWhenThePartitionIsNoLongerBusy()
{
    QFETCH(ModeCase, mode);
    auto* owner = static_cast<KivoPartition*>(rig->partition(2));
    Activity* activity = mode.getter(owner);
    // Set straight to entered, with no request sent.
    activity->setState(Activity::Entered);
    Partition::Status status;
    status.armState = Partition::ReadyToArm;
    status.busy = true;
    // While the partition reports busy, the mode stays entered.
    owner->updateStatus(2, status);
    QCOMPARE(activity->state, 2);

    QStringList seen;
    QObject listening;   // ends the connections with this test, before seen goes
    connect(activity, &Activity::active, &listening,
            [&](bool busy) { seen << (busy ? "active(true)" : "active(false)"); });
    connect(activity, &Activity::exited, &listening, [&] { seen << "exited"; });
    status.busy = false;
    // Losing busy ends the mode without a request to the panel, with active(false) before exited.
    owner->updateStatus(2, status);
    QCOMPARE(activity->state, 0);
    QCOMPARE(seen, (QStringList{"active(false)", "exited"}));
    QCOMPARE(rig->panel.currentActivityObject(), nullptr);
}

void TestKivoModes::keepAliveSendsTypeFour_data()
{
    addModeRows();
}

void TestKivoModes::keepAliveSendsTypeFour()
{
    QFETCH(ModeCase, mode);
    // Every mode sends the same keep-alive for partition 3.
    mode.getter(rig->partition(3))->keepAlive();
    QCOMPARE(rig->lastSent(), hexText("0912 0103 04"));
}

void TestKivoModes::callbackSlotNamesResolve()
{
    // Every request and completion under the guard: a callback slot name
    // that does not resolve fails here.
    SlotNameGuard guard;
    const QMap<QString, ModeCase> all = modes();
    for (auto it = all.constBegin(); it != all.constEnd(); ++it) {
        // Each mode goes through a full enter and exit round under the guard, with no callbacks
        // given.
        Activity* activity = it.value().getter(rig->partition(2));
        activity->enter("1234", nullptr, nullptr);
        answer(it.value().accepted);
        QTRY_COMPARE(activity->state, 2);
        activity->exit(nullptr, nullptr);
        rig->answer(0);
        QTRY_COMPARE(activity->state, 0);
    }

    secpanel::UserFunctions* functions = rig->partition(2)->userFunctions();
    // A user-function request answered by an injected panel command runs under the guard as well.
    functions->getLateToOpen(recorder, SLOT(onResult(int)));
    rig->lower.inject(PanelMessage::command(0x4732, "02"));
    QVERIFY(recorder->waitFor(1));
    // Any callback slot name that failed to resolve would be counted here.
    QCOMPARE(guard.failures(), 0);
}

KEYPAD_TEST_GUILESS_MAIN(TestKivoModes)
#include "tst_KivoModes.moc"
