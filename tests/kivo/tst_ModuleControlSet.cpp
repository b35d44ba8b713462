#include "kivo/Application.h"
#include "kivo/FrameCodec.h"
#include "kivo/Message.h"
#include "kivo/ModuleControlSet.h"
#include "kivo/Transport.h"
#include "tests/support/CallbackRecorder.h"
#include "tests/support/FakeByteDevice.h"
#include "tests/support/Hex.h"
#include "tests/support/LogCapture.h"
#include "tests/support/PanelMessage.h"
#include "tests/support/ProtocolRig.h"
#include "tests/support/SlotNameGuard.h"
#include "tests/support/StandInApplication.h"
#include "tests/support/TestRegistry.h"

#include <QtTest>

#include <functional>

using kivo::Application;
using kivo::ModuleControlSet;

namespace {

using Request = std::function<bool(ModuleControlSet* set, QObject* receiver, const char* slot)>;

} // namespace

// Registered so that Request can serve as a QTest data column type.
Q_DECLARE_METATYPE(Request)

class TestModuleControlSet : public QObject, private ProtocolRig<CallbackRecorder, StandInApplication<ModuleControlSet::Group>>
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void declaresNoSignalsOrSlots();
    void requestsCarryTheirExactPayload_data();
    void requestsCarryTheirExactPayload();
    void completionsReachTheCallback_data();
    void completionsReachTheCallback();
    void userActivityWithoutReceiverStillAwaitsTheReply();
    void requestsWaitTheirTurnWithTheirOwnSequence();
    void unwritableRequestReturnsFalseAndNeverCallsBack();
    void panelCommandIsRefusedWithCommandError2();
    void unexpectedResponseWarnsAndStillCallsBack();
    void accessCodeAppearsInNoLogLine();

private:
    // The set under test is the application's own member, so the tests exercise the instance the
    // application parents and routes to.
    ModuleControlSet* set() const { return app->moduleControlSet; }
};

void TestModuleControlSet::init()
{
    // The guard stays off for the whole rig; the tests that want it hold a SlotNameGuard on their
    // own stack.
    setUpRig(WithoutSlotNameGuard);
    // Every message that completes is kept, to see what its trace would show.
    app->standIn.passOnTo = app->moduleControlSet;
}

void TestModuleControlSet::cleanup()
{
    tearDownRig();
}

void TestModuleControlSet::declaresNoSignalsOrSlots()
{
    const QMetaObject& meta = ModuleControlSet::staticMetaObject;
    // The set adds no signals, slots or invokables beyond its base class. It is reached only
    // through direct calls and callbacks, yet it must still cast to the application's command-set
    // interface and be parented to the application.
    QCOMPARE(meta.methodCount() - meta.methodOffset(), 0);
    QVERIFY(qobject_cast<Application::ICommandSet*>(set()));
    QCOMPARE(set()->parent(), app);
}

void TestModuleControlSet::requestsCarryTheirExactPayload_data()
{
    QTest::addColumn<Request>("request");
    QTest::addColumn<QByteArray>("message");   // command word, sequence 00, payload
    QTest::addColumn<bool>("carriesCode");

    using S = ModuleControlSet;
    using R = QObject*;
    using C = const char*;

    // Each expected frame is the two-byte command word, sequence 00 because nothing else is
    // queued, then the payload. A number is written as a length byte followed by big-endian value
    // bytes, so partition 1 is 01 01. The code 1234 is packed two digits per byte as 12 34, and
    // carriesCode is true exactly when a code was packed.
    QTest::newRow("0900 arm partition 1, mode 2, code 1234")
        << Request([](S* s, R r, C c) { return s->armPartition(1, 2, "1234", r, c); }) << hex("0900 00 0101 02 1234")
        << true;
    // Every arming mode the keypad sends passes through as its byte.
    const int modes[] = {1, 3, 4, 5, 7, 11, 12};
    // addRow formats a distinct name for each mode. The empty code adds no bytes and leaves
    // carriesCode false, so the frame ends with the mode as one raw byte, mode 12 becoming 0C.
    for (const int mode : modes) {
        QTest::addRow("0900 arm mode %d", mode)
            << Request([mode](S* s, R r, C c) { return s->armPartition(2, mode, "", r, c); })
            << (hex("0900 00 0102") + char(mode)) << false;
    }
    // armPartition writes partition 0 as the empty number 00 with no value bytes, while the disarm
    // and quick-exit rows below expect 01 00; both forms are pinned here.
    QTest::newRow("0900 arm partition 0: lone count byte")
        << Request([](S* s, R r, C c) { return s->armPartition(0, 12, "1234", r, c); }) << hex("0900 00 00 0C 1234")
        << true;
    // With an odd number of digits the last one fills a byte alone: 12345 becomes 12 34 05.
    QTest::newRow("0900 five-digit code: last digit in a byte of its own")
        << Request([](S* s, R r, C c) { return s->armPartition(1, 2, "12345", r, c); })
        << hex("0900 00 0101 02 123405") << true;
    QTest::newRow("0901 disarm partition 1")
        << Request([](S* s, R r, C c) { return s->disarmPartition(1, "1234", r, c); }) << hex("0901 00 0101 1234")
        << true;
    QTest::newRow("0901 global disarm: partition 0 as 01 00")
        << Request([](S* s, R r, C c) { return s->disarmPartition(0, "9876", r, c); }) << hex("0901 00 0100 9876")
        << true;
    // 300 needs two value bytes, so the number is 02 01 2C.
    QTest::newRow("0901 partition 300") << Request([](S* s, R r, C c) { return s->disarmPartition(300, "", r, c); })
                                        << hex("0901 00 02012C") << false;
    QTest::newRow("0902 output 3 of partition 2")
        << Request([](S* s, R r, C c) { return s->activateOutput(2, 3, 0, "1234", r, c); })
        << hex("0902 00 0102 0103 00 1234") << true;
    // Partition 0 as the empty number 00, output 300 as 02 01 2C, then the third argument as one
    // byte 00.
    QTest::newRow("0902 partition 0, output 300")
        << Request([](S* s, R r, C c) { return s->activateOutput(0, 300, 0, "", r, c); })
        << hex("0902 00 00 02012C 00") << false;
    QTest::newRow("0903 start system test 5")
        << Request([](S* s, R r, C c) { return s->systemTest(5, 1, "1234", r, c); }) << hex("0903 00 05 01 1234")
        << true;
    QTest::newRow("0903 stop") << Request([](S* s, R r, C c) { return s->systemTest(5, 0, "", r, c); })
                               << hex("0903 00 05 00") << false;
    // The first argument goes out as one byte, then a count of bitmap bytes, then the bitmap, in
    // which partition 1 is bit 0: 02 01 01.
    QTest::newRow("0904 toggle partition 1") << Request([](S* s, R r, C c) { return s->send0904(2, {1}, r, c); })
                                             << hex("0904 00 02 01 01") << false;
    // Partition 10 falls in bit 1 of the second bitmap byte, so {1, 10} gives count 02 and then
    // bytes 01 02, lowest byte first.
    QTest::newRow("0904 partitions 1 and 10: byte 0 first")
        << Request([](S* s, R r, C c) { return s->send0904(1, {1, 10}, r, c); }) << hex("0904 00 01 02 01 02")
        << false;
    QTest::newRow("0905 toggle remote programming access")
        << Request([](S* s, R r, C c) { return s->toggleCrane("1234", r, c); }) << hex("0905 00 1234") << true;
    QTest::newRow("0906 user call-up") << Request([](S* s, R r, C c) { return s->userCallup("5678", r, c); })
                                       << hex("0906 00 5678") << true;
    // Partition 3 is bit 2, giving bitmap byte 04; partition 8 in the next row is bit 7, giving
    // 80.
    QTest::newRow("0907 toggle auto-arm of partition 3")
        << Request([](S* s, R r, C c) { return s->autoArmControl(2, {3}, "1234", r, c); })
        << hex("0907 00 02 01 04 1234") << true;
    QTest::newRow("0907 without code") << Request([](S* s, R r, C c) { return s->autoArmControl(2, {8}, "", r, c); })
                                       << hex("0907 00 02 01 80") << false;
    QTest::newRow("0908 fire in partition 1") << Request([](S* s, R r, C c) { return s->fapAlarm(1, 1, r, c); })
                                              << hex("0908 00 0101 01") << false;
    QTest::newRow("0908 auxiliary") << Request([](S* s, R r, C c) { return s->fapAlarm(2, 2, r, c); })
                                    << hex("0908 00 0102 02") << false;
    QTest::newRow("0908 panic, partition 0") << Request([](S* s, R r, C c) { return s->fapAlarm(0, 3, r, c); })
                                             << hex("0908 00 00 03") << false;
    QTest::newRow("0909 label broadcast") << Request([](S* s, R r, C c) { return s->broadcastLabels("1234", r, c); })
                                          << hex("0909 00 1234") << true;
    QTest::newRow("0910 quick exit") << Request([](S* s, R r, C c) { return s->quickExit(1, r, c); })
                                     << hex("0910 00 0101") << false;
    QTest::newRow("0910 quick exit, partition 0 as 01 00")
        << Request([](S* s, R r, C c) { return s->quickExit(0, r, c); }) << hex("0910 00 0100") << false;
    QTest::newRow("0911") << Request([](S* s, R r, C c) { return s->send0911(2, r, c); }) << hex("0911 00 0102")
                          << false;
    QTest::newRow("0912 keep-alive on partition 1")
        << Request([](S* s, R r, C c) { return s->userActivity(1, 4, r, c, ""); }) << hex("0912 00 0101 04") << false;
    QTest::newRow("0912 end activity, partition 0")
        << Request([](S* s, R r, C c) { return s->userActivity(0, 3, r, c, ""); }) << hex("0912 00 00 03") << false;
    // Mode 254 is the only userActivity row with a code. The other rows pass an empty one, and
    // nothing follows the mode byte.
    QTest::newRow("0912 local output activation with code")
        << Request([](S* s, R r, C c) { return s->userActivity(1, 254, r, c, "1234"); })
        << hex("0912 00 0101 FE 1234") << true;
    QTest::newRow("0916 system test mode") << Request([](S* s, R r, C c) {
        return s->setPartitionMode(1, 1, 0, "1234", r, c);
    }) << hex("0916 00 0101 01 00 1234") << true;
    QTest::newRow("0916 user walk test, flag 1") << Request([](S* s, R r, C c) {
        return s->setPartitionMode(2, 3, 1, "", r, c);
    }) << hex("0916 00 0102 03 01") << false;
    QTest::newRow("0917 toggle door chime") << Request([](S* s, R r, C c) {
        return s->toggleDoorChimeExtended(2, {1}, "1234", r, c);
    }) << hex("0917 00 02 01 01 1234") << true;
    QTest::newRow("09A0 switch to partition 3")
        << Request([](S* s, R r, C c) { return s->switchPartition(3, "1234", r, c); }) << hex("09A0 00 0103 1234")
        << true;
}

void TestModuleControlSet::requestsCarryTheirExactPayload()
{
    QFETCH(Request, request);
    QFETCH(QByteArray, message);
    QFETCH(bool, carriesCode);

    SlotNameGuard guard;
    // With the queue empty the request is written at once, and the application's queue holds it as
    // the one message awaiting a reply.
    QVERIFY(request(set(), recorder, SLOT(onResult(int))));
    QCOMPARE(lower->written.size(), 1);
    // Comparing spaced hex strings makes a mismatch print as readable bytes.
    QCOMPARE(lower->written.first().toHex(' '), message.toHex(' '));
    QCOMPARE(app->queueSize(), 1);

    // Every request awaits the panel's verdict and hands it on.
    lower->inject(PanelMessage::commandResponse(0, 0));
    // The response with sequence 0 removes the head of the queue. waitFor lets the result reach
    // the slot even if delivery goes through the event loop.
    QCOMPARE(app->queueSize(), 0);
    QVERIFY(recorder->waitFor(1));
    QCOMPARE(recorder->results(), QList<int>{0});

    QCOMPARE(app->standIn.messages.size(), 1);
    const Application::Message& sent = app->standIn.messages.first();
    QCOMPARE(sent.carriesCode, carriesCode);
    QVERIFY(sent.prefix.isEmpty());
    QCOMPARE(sent.replyCommand, quint16(0));
    // When a code was packed, the trace must equal the masked dump for that command and frame
    // length, so no code digit appears in it.
    if (carriesCode)
        QCOMPARE(sent.traceDump(), Application::Message::maskedDump(sent.command, message.size()));
}

void TestModuleControlSet::completionsReachTheCallback_data()
{
    QTest::addColumn<QByteArray>("answer");   // empty: no answer
    QTest::addColumn<bool>("reset");
    QTest::addColumn<int>("result");

    // A Command Response hands its result on unchanged, so 0x10 arrives as 16. A Command Error
    // arrives as 256 plus its code, so error 4 gives 260 and 9 gives 265. A timeout gives -2 and a
    // protocol reset gives -3.
    QTest::newRow("accepted") << PanelMessage::commandResponse(0, 0) << false << 0;
    QTest::newRow("invalid code 17") << PanelMessage::commandResponse(0, 17) << false << 17;
    QTest::newRow("busy 19") << PanelMessage::commandResponse(0, 19) << false << 19;
    QTest::newRow("refused 0x10") << PanelMessage::commandResponse(0, 0x10) << false << 16;
    QTest::newRow("Command Error 4: not responsive") << PanelMessage::commandError(0x0900, 4) << false << 260;
    QTest::newRow("Command Error 9: locked out") << PanelMessage::commandError(0x0900, 9) << false << 265;
    QTest::newRow("no reply in time") << QByteArray() << false << -2;
    QTest::newRow("protocol reset") << QByteArray() << true << -3;
}

void TestModuleControlSet::completionsReachTheCallback()
{
    QFETCH(QByteArray, answer);
    QFETCH(bool, reset);
    QFETCH(int, result);

    // Rows that get an answer or a reset use a long timeout so the timeout cannot end them first.
    // The no-answer row uses 20 ms so that the timeout itself ends the request.
    app->setReplyTimeout(reset || !answer.isEmpty() ? 60000 : 20);
    QVERIFY(set()->armPartition(1, 2, "1234", recorder, SLOT(onResult(int))));
    // The warning is declared before the event loop can emit it, since ignoreMessage only covers
    // messages that come after it.
    if (!reset && answer.isEmpty())
        QTest::ignoreMessage(QtWarningMsg, "Kivo Application: timed out waiting for reply");
    if (reset)
        lower->emitProtocolReset(false);
    else if (!answer.isEmpty())
        lower->inject(answer);
    QVERIFY(recorder->waitFor(1));
    QCOMPARE(recorder->results(), QList<int>{result});
    // Whatever the outcome, the request leaves the queue.
    QCOMPARE(app->queueSize(), 0);
}

void TestModuleControlSet::userActivityWithoutReceiverStillAwaitsTheReply()
{
    // A null receiver and slot are accepted. The keep-alive still takes the head of the queue, so
    // the arm request waits behind it unsent.
    QVERIFY(set()->userActivity(1, 4, nullptr, nullptr, QString()));
    QVERIFY(set()->armPartition(1, 2, QString(), recorder, SLOT(onResult(int))));
    QCOMPARE(app->queueSize(), 2);
    QCOMPARE(lower->written, QList<QByteArray>{hex("0912 00 0101 04")});

    // Only the reply to sequence 0 releases the arm request, which then goes out with sequence 01.
    lower->inject(PanelMessage::commandResponse(0, 0));
    QCOMPARE(app->queueSize(), 1);
    QCOMPARE(lower->written.last(), hex("0900 01 0101 02"));
    lower->inject(PanelMessage::commandResponse(1, 0));
    QVERIFY(recorder->waitFor(1));
    QCOMPARE(recorder->results(), QList<int>{0});   // the keep-alive called nobody
    QCOMPARE(app->standIn.messages.size(), 2);
}

void TestModuleControlSet::requestsWaitTheirTurnWithTheirOwnSequence()
{
    // Three requests queue, but only the first is written. Each reply releases the next, and each
    // frame takes the next sequence number: 00, 01, 02.
    QVERIFY(set()->disarmPartition(0, QString(), recorder, SLOT(onResult(int))));
    QVERIFY(set()->fapAlarm(1, 3, recorder, SLOT(onResult(int))));
    QVERIFY(set()->quickExit(2, recorder, SLOT(onResult(int))));
    QCOMPARE(lower->written.size(), 1);
    lower->inject(PanelMessage::commandResponse(0, 0));
    // A Command Error names the refused command word instead of a sequence. Here 0x0908 refuses
    // fapAlarm's frame, whose callback gets 256 + 4 = 260.
    lower->inject(PanelMessage::commandError(0x0908, 4));
    lower->inject(PanelMessage::commandResponse(2, 21));
    QCOMPARE(lower->written, (QList<QByteArray>{hex("0901 00 0100"), hex("0908 01 0101 03"), hex("0910 02 0102")}));
    QVERIFY(recorder->waitFor(3));
    // The results arrive in request order.
    QCOMPARE(recorder->results(), (QList<int>{0, 260, 21}));
}

void TestModuleControlSet::unwritableRequestReturnsFalseAndNeverCallsBack()
{
    // The fake device refuses the write and resets on refusal. The request must then return false
    // and leave nothing queued.
    lower->refuseWrites = true;
    lower->resetOnRefusal = true;
    QVERIFY(!set()->switchPartition(2, "1234", recorder, SLOT(onResult(int))));
    QCOMPARE(app->queueSize(), 0);
    // Delivering posted events would run any callback that had been posted, so a count of 0
    // afterwards means none was sent.
    QCoreApplication::sendPostedEvents();
    QCOMPARE(recorder->count(), 0);
}

void TestModuleControlSet::panelCommandIsRefusedWithCommandError2()
{
    // The panel sends 0x0900 as a command, which the set does not handle. It warns and replies
    // with Command Error 2: 0501, the command word, then error 02.
    QTest::ignoreMessage(QtWarningMsg, "Kivo ModuleControlSet: received unexpected command");
    lower->inject(PanelMessage::command(0x0900, "01 01 02"));
    QCOMPARE(lower->written, QList<QByteArray>{hex("0501 0900 02")});
    QCOMPARE(app->queueSize(), 0);
}

void TestModuleControlSet::unexpectedResponseWarnsAndStillCallsBack()
{
    // handleResponse is called directly with a 0x0913 message the set has no case for. It warns,
    // still delivers result 0 to the callback, and returns 0.
    Application::Message unknown(0x0913, true);
    unknown.setCallback(recorder, SLOT(onResult(int)));
    QTest::ignoreMessage(QtWarningMsg, "Kivo ModuleControlSet: received unexpected response");
    QCOMPARE(set()->handleResponse(unknown, 0, 0, QByteArray()), quint16(0));
    QVERIFY(recorder->waitFor(1));
    QCOMPARE(recorder->results(), QList<int>{0});
}

void TestModuleControlSet::accessCodeAppearsInNoLogLine()
{
    // The whole stack on a fake line, every trace on.
    FakeByteDevice line;
    // A real Application over a FakeByteDevice replaces the rig, so every layer, transport
    // included, can write log lines.
    Application stack(&line, nullptr);
    auto* transport = qobject_cast<kivo::Transport*>(stack.lowerDevice());
    QVERIFY(transport);
    // The short resend interval and reply timeout let the unanswered arm request end quickly after
    // its resends.
    transport->setResendInterval(5);
    stack.setReplyTimeout(40);
    ModuleControlSet* control = stack.moduleControlSet;
    const QString code = "9137";

    LogCapture log;
    QVERIFY(control->armPartition(1, 2, code, recorder, SLOT(onResult(int))));
    // Unanswered, the frame is sent again until the transport gives up.
    QVERIFY(recorder->waitFor(1));
    // The next three requests each pack the same code, userActivity through mode 254. They go
    // unanswered as well, so all four callbacks fire; waitFor takes the total count, hence 4, with
    // a longer limit.
    QVERIFY(control->disarmPartition(0, code, recorder, SLOT(onResult(int))));
    QVERIFY(control->switchPartition(1, code, recorder, SLOT(onResult(int))));
    QVERIFY(control->userActivity(1, 254, recorder, SLOT(onResult(int)), code));
    QVERIFY(recorder->waitFor(4, 5000));

    // The bytes on the line do contain the packed code, so its absence from the log is not because
    // nothing was sent.
    QVERIFY(line.written.toHex().contains("9137"));   // the code did go out
    QVERIFY(!log.lines().isEmpty());
    // Checks for the plain digits, the spaced hex form, and any one character between the two
    // halves, ignoring case.
    QCOMPARE(log.matching("9137"), QStringList());
    QCOMPARE(log.matching("91 37"), QStringList());
    QCOMPARE(log.lines().filter(QRegularExpression("91.?37", QRegularExpression::CaseInsensitiveOption)),
             QStringList());
}

KEYPAD_TEST_GUILESS_MAIN(TestModuleControlSet)
#include "tst_ModuleControlSet.moc"
