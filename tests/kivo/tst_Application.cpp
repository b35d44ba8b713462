/*
 * Tests Application's request queue and dispatch through a ProtocolRig whose group 0x01 is a
 * scripted StandInApplication, with lower recording link writes and injecting panel packets and
 * recorder catching callback results. A request is written at once only when nothing is
 * outstanding; its sequence byte is fixed when it is queued and counts up from 0, wrapping after
 * 255. The head completes on a Command Response, a Command Error, an awaited reply, a reply
 * time-out or a flush. Its callback is a queued call, so results show up only after the event loop
 * runs. Panel commands go to the set of their command group, and traces mask access codes.
 */
#include "kivo/AccessLevelSet.h"
#include "kivo/Application.h"
#include "kivo/ConfigurationSet.h"
#include "kivo/ConnectionSet.h"
#include "kivo/FirmwareUpdate.h"
#include "kivo/KivoTiming.h"
#include "kivo/LoggingSet.h"
#include "kivo/Message.h"
#include "kivo/ModuleControlSet.h"
#include "kivo/ModuleStatusSet.h"
#include "kivo/NotificationSet.h"
#include "kivo/VirtualKeypadSet.h"
#include "tests/support/CallbackRecorder.h"
#include "tests/support/Hex.h"
#include "tests/support/LogCapture.h"
#include "tests/support/PanelMessage.h"
#include "tests/support/ProtocolRig.h"
#include "tests/support/SlotNameGuard.h"
#include "tests/support/StandInApplication.h"
#include "tests/support/TestRegistry.h"

#include <QRegularExpression>
#include <QSignalSpy>
#include <QThread>
#include <QTimer>
#include <QtTest>

using kivo::Application;

namespace {

// Custom value type, declared as a metatype below so that a callback can carry it through a queued
// call.
struct TestInfo
{
    int first = 0;
    QString name;
};

} // namespace

Q_DECLARE_METATYPE(TestInfo)

namespace {

// Adds slots that take extra arguments; each one records its result and values, in order, in the
// inherited call list.
class DataRecorder : public CallbackRecorder
{
    Q_OBJECT

public slots:
    void onData(int result, QString text, quint32 number) { record(result, text, number); }
    void onInfo(int result, TestInfo info) { record(result, info); }
};

// Counts calls in a counter that outlives it.
class CountingReceiver : public QObject
{
    Q_OBJECT

public:
    explicit CountingReceiver(int* counter)
        : m_counter(counter)
    {
    }

public slots:
    void onResult(int) { ++*m_counter; }

private:
    int* m_counter;
};

} // namespace

class TestApplication : public QObject, private ProtocolRig<CallbackRecorder, StandInApplication<0x01>>
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void setsAreRegisteredByGroup();
    void intervalsDefaultToTimingConstants();
    void resetTimerExpiryResetsProtocol();
    void panelCommandsGoToTheSetOfTheirGroup_data();
    void panelCommandsGoToTheSetOfTheirGroup();
    void requestCompletions_data();
    void requestCompletions();
    void commandResponseZeroWaitsForAwaitedReply();
    void commandErrorForOtherCommandOnlyEmitsRespError();
    void badOrUnexpectedInputChangesNothing_data();
    void badOrUnexpectedInputChangesNothing();
    void queuedRequestGoesOutWhenHeadCompletes();
    void messagesWithoutReplyGoOutWhileRequestOutstanding();
    void requestQueuedWhileCompletingGoesOutOnce();
    void requestQueuedWhileFlushingIsFlushedUnsent();
    void sequenceBytesWrapFrom255To0();
    void timeoutCompletesWithMinusTwoAndSendsNext();
    void replyWaitingBehindAStallIsTaken();
    void requeuedHeadKeepsSequenceAndIsNotResent();
    void flushCompletesWaitingRequestsWithoutSending();
    void flushEmptiesQueueEvenIfSetAsksToWait();
    void failedWriteWithdrawsTheRequest_data();
    void failedWriteWithdrawsTheRequest();
    void callbackNeverReachesDeletedReceiver();
    void unknownSlotWarnsAndRequestStillGoesOut();
    void callbackCarriesTypedValues();
    void dispatchResponseUsesGroupOfReplyCommand();
    void transportGiveUpsEmitConnectErrorEverySecondTime();
    void resetProtocolFlushesBeforeConnectionSetHearsOfIt();
    void receiptTraceMasksAccessCodes();
    void messageTraceMasksAccessCodes();
    void slotNamesAreChecked();
    void withoutASessionRequestsFailUnsent();
    void requestsLeftWhenTheSessionEndsFailUnsent();

private:
    // Queues a message that expects a reply, awaiting replyCommand when it is non-zero, with its
    // callback on receiver or, when that is null, on the rig's recorder; returns what queueMessage
    // returns.
    bool request(quint16 command, quint16 replyCommand = 0, QObject* receiver = nullptr,
                 const char* slot = SLOT(onResult(int)));
};

void TestApplication::init()
{
    setUpRig(WithoutSlotNameGuard);
    // Marks 0x0111 as carrying an access code, which the trace tests below expect to be masked.
    app->standIn.codeCommands = {0x0111};
}

void TestApplication::cleanup()
{
    tearDownRig();
}

bool TestApplication::request(quint16 command, quint16 replyCommand, QObject* receiver, const char* slot)
{
    Application::Message message(command, true, replyCommand);
    message.setCallback(receiver ? receiver : recorder, slot);
    return app->queueMessage(message);
}

void TestApplication::setsAreRegisteredByGroup()
{
    const QList<QObject*> sets{app->connectionSet, app->loggingSet, app->notificationSet,
                               app->moduleStatusSet, app->moduleControlSet, app->configurationSet,
                               app->virtualKeypadSet, app->accessLevelSet, app->firmwareUpdate};
    for (QObject* set : sets) {
        QVERIFY(set);
        // Each set must be a child of the application and implement ICommandSet.
        QCOMPARE(set->parent(), app);
        QVERIFY(qobject_cast<Application::ICommandSet*>(set));
    }
}

void TestApplication::intervalsDefaultToTimingConstants()
{
    QCOMPARE(app->replyTimeout(), kivo::timing::ReplyTimeoutMs);
    QCOMPARE(app->resetTimeout(), kivo::timing::ProtocolResetMs);
}

void TestApplication::resetTimerExpiryResetsProtocol()
{
    app->setResetTimeout(10);
    app->startResetTimer();
    // QTRY_COMPARE spins the event loop until the 10 ms timer has fired and the link has been
    // reset once.
    QTRY_COMPARE(lower->resetLinkCount, 1);
    app->startResetTimer();
    // Stopping right after a restart leaves no timer active.
    app->stopResetTimer();
    QVERIFY(!app->resetTimerActive());
}

void TestApplication::panelCommandsGoToTheSetOfTheirGroup_data()
{
    QTest::addColumn<quint16>("command");
    QTest::addColumn<QString>("warning");
    // Each command lies in a group whose set does not know it, so that set warns and answers with
    // a Command Error carrying code 2.
    QTest::newRow("connection") << quint16(0x0620) << "Kivo ConnectSet: received unexpected command";
    QTest::newRow("notification") << quint16(0x0299) << "Kivo NotificationSet: received unexpected command";
    QTest::newRow("access level") << quint16(0x0405) << "Kivo AccessLevelSet: received unexpected command";
    QTest::newRow("configuration") << quint16(0x07FE) << "Kivo ConfigurationSet: received unexpected command";
    QTest::newRow("module status") << quint16(0x08FE) << "Kivo ModuleStatusSet: received unexpected command";
    QTest::newRow("module control") << quint16(0x09FE) << "Kivo ModuleControlSet: received unexpected command";
    QTest::newRow("virtual keypad") << quint16(0x0F05) << "Kivo VirtualKeypadSet: received unexpected command";
    // Firmware update commands get no warning and no answer, so an empty warning means nothing may
    // be written.
    QTest::newRow("firmware update: traced, not refused") << quint16(0x0399) << QString();
}

void TestApplication::panelCommandsGoToTheSetOfTheirGroup()
{
    QFETCH(quint16, command);
    QFETCH(QString, warning);
    if (!warning.isEmpty())
        QTest::ignoreMessage(QtWarningMsg, qPrintable(warning));
    lower->inject(PanelMessage::command(command, "01 02"));
    if (warning.isEmpty()) {
        QVERIFY(lower->written.isEmpty());
    } else {
        QCOMPARE(lower->written, QList<QByteArray>{PanelMessage::commandError(command, 2)});
    }

    // The scripted group gets the bytes after the command word.
    lower->inject(PanelMessage::command(0x0110, "0A 0B"));
    QCOMPARE(app->standIn.commands.size(), 1);
    QCOMPARE(app->standIn.commands.first().first, quint16(0x0110));
    QCOMPARE(app->standIn.commands.first().second, hex("0A0B"));
}

void TestApplication::requestCompletions_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<int>("result");
    QTest::newRow("accepted: 05 02 00 00") << PanelMessage::commandResponse(0, 0) << 0;
    QTest::newRow("response code 5") << PanelMessage::commandResponse(0, 5) << 5;
    // A Command Error completes the head with 256 plus its error code, so 5 gives 261 and 255
    // gives 511, while a Command Response passes its own code through.
    QTest::newRow("refused: 05 01 06 0B 05") << hex("0501 060B 05") << 261;
    QTest::newRow("refused with code 255") << PanelMessage::commandError(0x060B, 255) << 511;
}

void TestApplication::requestCompletions()
{
    QFETCH(QByteArray, answer);
    QFETCH(int, result);
    QVERIFY(request(0x060B));   // Close Session, no data
    // The command word is followed by sequence byte 00, and no data comes after it.
    QCOMPARE(lower->written, QList<QByteArray>{hex("060B00")});
    lower->inject(answer);
    // The answer empties the queue as soon as it is read, but the callback has not run yet.
    QCOMPARE(app->queueSize(), 0);
    QCOMPARE(recorder->count(), 0);   // queued call, not yet
    QVERIFY(recorder->waitFor(1));
    QCOMPARE(recorder->results(), QList<int>{result});
}

void TestApplication::commandResponseZeroWaitsForAwaitedReply()
{
    QVERIFY(request(0x0110, 0x4110));
    lower->inject(PanelMessage::commandResponse(0, 0));
    QCOMPARE(app->queueSize(), 1);
    QVERIFY(app->standIn.completions.isEmpty());

    lower->inject(PanelMessage::command(0x4110, "01 02 03"));
    QCOMPARE(app->queueSize(), 0);
    QCOMPARE(app->standIn.completions.size(), 1);
    QCOMPARE(app->standIn.completions.first().result, 0);
    QCOMPARE(app->standIn.completions.first().command, quint16(0x4110));
    QCOMPARE(app->standIn.completions.first().data, hex("010203"));
    QVERIFY(recorder->waitFor(1));
    QCOMPARE(recorder->results(), QList<int>{0});

    // A non-zero code completes such a request at once.
    QVERIFY(request(0x0110, 0x4110));
    lower->inject(PanelMessage::commandResponse(1, 17));
    QVERIFY(recorder->waitFor(2));
    QCOMPARE(recorder->results().last(), 17);
}

void TestApplication::commandErrorForOtherCommandOnlyEmitsRespError()
{
    QSignalSpy respError(app, &Application::resp_error);
    QVERIFY(request(0x060B));
    // An error naming a command other than the head's only raises resp_error, and the head stays
    // queued.
    lower->inject(PanelMessage::commandError(0x0600, 9));
    QCOMPARE(respError.count(), 1);
    QCOMPARE(respError.first().at(0).toInt(), 9);
    QCOMPARE(app->queueSize(), 1);
    lower->inject(PanelMessage::commandError(0x060B, 4));
    QCOMPARE(respError.count(), 2);
    QVERIFY(recorder->waitFor(1));
    // Once the error names the head's command, code 4 completes it as 256 + 4 = 260.
    QCOMPARE(recorder->results(), QList<int>{260});
}

void TestApplication::badOrUnexpectedInputChangesNothing_data()
{
    QTest::addColumn<QByteArray>("packet");
    QTest::addColumn<QString>("warning");
    // Every row is injected while one request is outstanding, and it may only log its warning: the
    // queue, the written link and the callbacks must stay as they were.
    QTest::newRow("reply bit, nothing awaits it")
        << hex("4613 01") << "Kivo Application: Received a reply to a request that wasn't sent";
    QTest::newRow("group without set") << hex("0A00 01") << "Kivo Application: no set registered to handle command 0x0A00";
    QTest::newRow("response to another sequence")
        << PanelMessage::commandResponse(9, 0) << "Kivo Application: Received a response to an unexpected sequence";
    QTest::newRow("unknown response type") << hex("0503 0000") << "Kivo Application: Unexpected response type 3";
    QTest::newRow("truncated Command Response") << hex("0502 00") << "Kivo Application: truncated response 0502 dropped";
    QTest::newRow("truncated Command Error") << hex("0501 060B") << "Kivo Application: truncated response 0501 dropped";
    // A single byte cannot hold a command word and is reported as command 0x0000.
    QTest::newRow("one byte") << hex("06") << "Kivo Application: no set registered to handle command 0x0000";
}

void TestApplication::badOrUnexpectedInputChangesNothing()
{
    QFETCH(QByteArray, packet);
    QFETCH(QString, warning);
    QVERIFY(request(0x060B));
    QTest::ignoreMessage(QtWarningMsg, qPrintable(warning));
    lower->inject(packet);
    QCOMPARE(app->queueSize(), 1);
    QCOMPARE(lower->written.size(), 1);
    // Runs the event loop so that any callback queued by mistake would be counted.
    QCoreApplication::processEvents();
    QCOMPARE(recorder->count(), 0);
}

void TestApplication::queuedRequestGoesOutWhenHeadCompletes()
{
    QVERIFY(request(0x060B));
    // The second request waits behind the first and is not written yet.
    QVERIFY(request(0x060E));
    QCOMPARE(lower->written, QList<QByteArray>{hex("060B00")});
    lower->inject(PanelMessage::commandResponse(0, 0));
    // Its sequence byte was fixed when it was queued.
    QCOMPARE(lower->written.last(), hex("060E01"));
    lower->inject(PanelMessage::commandResponse(1, 0));
    QVERIFY(recorder->waitFor(2));
    QCOMPARE(recorder->results(), (QList<int>{0, 0}));
}

void TestApplication::requestQueuedWhileCompletingGoesOutOnce()
{
    // A set that queues its next request from its response handler, with
    // nothing else waiting: that request must reach the link once.
    bool queued = false;
    app->standIn.whileCompleting = [&] {
        if (!queued)
            queued = request(0x060E);
    };
    QVERIFY(request(0x0111));
    lower->inject(PanelMessage::commandResponse(0, 0));
    QVERIFY(queued);
    // The request queued from the hook is written exactly once, with the next sequence byte, and
    // stays queued while it awaits its answer.
    QCOMPARE(lower->written, (QList<QByteArray>{hex("011100"), hex("060E01")}));
    QCOMPARE(app->queueSize(), 1);
}

void TestApplication::requestQueuedWhileFlushingIsFlushedUnsent()
{
    bool queued = false;
    app->standIn.whileCompleting = [&] {
        if (!queued)
            queued = request(0x060E);
    };
    QVERIFY(request(0x0111));
    // The flush runs the hook too; the flush also catches the request it queues, so both complete
    // with -3 and nothing more is written.
    lower->emitProtocolReset(true);
    QVERIFY(queued);
    QCOMPARE(lower->written, QList<QByteArray>{hex("011100")});
    QCOMPARE(app->queueSize(), 0);
    QVERIFY(recorder->waitFor(2));
    QCOMPARE(recorder->results(), (QList<int>{-3, -3}));
}

void TestApplication::messagesWithoutReplyGoOutWhileRequestOutstanding()
{
    QVERIFY(request(0x060B));
    // Messages that await no reply are written at once, past the outstanding request, and carry no
    // sequence byte of their own.
    QVERIFY(app->sendCommandResponse(7, 0x10));
    QVERIFY(app->sendCommandError(0x0F05, 2));
    QCOMPARE(lower->written, (QList<QByteArray>{hex("060B00"), hex("0502 07 10"), hex("0501 0F05 02")}));
    QCOMPARE(app->queueSize(), 1);
}

void TestApplication::sequenceBytesWrapFrom255To0()
{
    QList<quint8> sequences;
    // Each of the 258 requests is answered with its own sequence, which steps the counter through
    // 255 and back to 0 and 1.
    for (int i = 0; i < 258; ++i) {
        QVERIFY(request(0x060B));
        sequences.append(lower->lastSequence());
        lower->inject(PanelMessage::commandResponse(lower->lastSequence(), 0));
    }
    QCOMPARE(sequences.at(0), quint8(0));
    QCOMPARE(sequences.at(255), quint8(255));
    QCOMPARE(sequences.at(256), quint8(0));
    QCOMPARE(sequences.at(257), quint8(1));
    QVERIFY(recorder->waitFor(258));
}

void TestApplication::timeoutCompletesWithMinusTwoAndSendsNext()
{
    // A 20 ms reply time-out lets the first request expire while the test waits.
    app->setReplyTimeout(20);
    QVERIFY(request(0x060B));
    QVERIFY(request(0x060E));
    QTest::ignoreMessage(QtWarningMsg, "Kivo Application: timed out waiting for reply");
    QVERIFY(recorder->waitFor(1));
    QCOMPARE(recorder->results(), QList<int>{-2});
    // After the time-out the next request goes out with sequence 01 and is answered normally.
    QCOMPARE(lower->written.last(), hex("060E01"));
    lower->inject(PanelMessage::commandResponse(1, 0));
    QVERIFY(recorder->waitFor(2));
    QCOMPARE(recorder->results(), (QList<int>{-2, 0}));
    // No time-out is left to fire after the answer.
    QVERIFY(!app->replyTimerActive());
    // Only two callbacks ever arrive, so the expired request was not completed a second time.
    QCOMPARE(recorder->count(), 2);
}

void TestApplication::replyWaitingBehindAStallIsTaken()
{
    // The program is held past the reply time-out; the answer came
    // meanwhile and is read only after the expiry.
    app->setReplyTimeout(200);
    QVERIFY(request(0x060B));
    const quint8 sequence = lower->lastSequence();
    // The answer is posted to arrive 250 ms in, after the 200 ms time-out, but msleep blocks the
    // loop for 600 ms, so both events are pending when it resumes; the expected result of 0 means
    // the answer is taken.
    QTimer::singleShot(250, app, [this, sequence] { lower->inject(PanelMessage::commandResponse(sequence, 0)); });
    QThread::msleep(600);
    QVERIFY(recorder->waitFor(1));
    QCOMPARE(recorder->results(), QList<int>{0});
    QVERIFY(!app->replyTimerActive());
}

void TestApplication::requeuedHeadKeepsSequenceAndIsNotResent()
{
    // A one-minute time-out keeps the head from expiring during the test.
    app->setReplyTimeout(60000);
    app->standIn.script = {0x4111};
    QVERIFY(request(0x0110, 0x4110));
    QVERIFY(request(0x060B));
    lower->inject(PanelMessage::command(0x4110, "01"));   // first page: keep waiting
    QCOMPARE(app->queueSize(), 2);
    QCOMPARE(lower->written.size(), 1);
    QCoreApplication::processEvents();
    QCOMPARE(recorder->count(), 0);

    lower->inject(PanelMessage::command(0x4111, "02"));   // last page
    QCOMPARE(app->standIn.completions.size(), 2);
    // The second completion still names sequence 0, the head's own, so keeping the head waiting
    // did not renumber it.
    QCOMPARE(app->standIn.completions.at(1).appSeq, quint8(0));
    QCOMPARE(app->standIn.completions.at(1).command, quint16(0x4111));
    // Only the next request was written after the head finished; the head itself was never resent.
    QCOMPARE(lower->written, (QList<QByteArray>{hex("011000"), hex("060B01")}));
    QVERIFY(recorder->waitFor(1));
    QCOMPARE(recorder->results(), QList<int>{0});
}

void TestApplication::flushCompletesWaitingRequestsWithoutSending()
{
    QVERIFY(request(0x060B));
    QVERIFY(request(0x060E));
    QVERIFY(request(0x0110));
    QCOMPARE(lower->written.size(), 1);

    // A protocol reset flushes all three requests, including the two that were never sent.
    lower->emitProtocolReset(false);
    QCOMPARE(app->queueSize(), 0);
    QCOMPARE(lower->written.size(), 1);   // nothing reached the reset link
    QCOMPARE(recorder->count(), 0);       // callbacks are queued calls
    QVERIFY(recorder->waitFor(3));
    QCOMPARE(recorder->results(), (QList<int>{-3, -3, -3}));

    // The next request goes out at once.
    QVERIFY(request(0x060B));
    // The flush does not reset the counter: the flushed requests used 00 to 02, so this one gets
    // 03.
    QCOMPARE(lower->written.last(), hex("060B03"));
}

void TestApplication::flushEmptiesQueueEvenIfSetAsksToWait()
{
    app->standIn.script = {0x4110, 0x4110};
    QVERIFY(request(0x0110));
    QVERIFY(request(0x0110));
    lower->emitProtocolReset(true);
    QCOMPARE(app->queueSize(), 0);
    QCOMPARE(app->standIn.completions.size(), 2);
}

void TestApplication::failedWriteWithdrawsTheRequest_data()
{
    QTest::addColumn<bool>("resets");
    QTest::newRow("transport resets") << true;   // as the real transport does
    QTest::newRow("write refused alone") << false;
}

void TestApplication::failedWriteWithdrawsTheRequest()
{
    QFETCH(bool, resets);
    // lower refuses the write and, in the first row, also resets the protocol.
    lower->refuseWrites = true;
    lower->resetOnRefusal = resets;
    // A refused write makes queueMessage return false and withdraws the request: no queue entry,
    // no reply timer and, even after posted events are delivered, no callback.
    QVERIFY(!request(0x060B));
    QCOMPARE(app->queueSize(), 0);
    QVERIFY(!app->replyTimerActive());
    QCoreApplication::sendPostedEvents();
    QCOMPARE(recorder->count(), 0);

    // The next request is the head and goes out.
    lower->refuseWrites = false;
    QVERIFY(request(0x060E));
    QCOMPARE(PanelMessage::commandsOf(lower->written), QString("060E"));
    lower->inject(PanelMessage::commandResponse(lower->lastSequence(), 0));
    QVERIFY(recorder->waitFor(1));
    QCOMPARE(recorder->results(), QList<int>{0});
}

void TestApplication::callbackNeverReachesDeletedReceiver()
{
    int calls = 0;
    auto* goneBefore = new CountingReceiver(&calls);
    auto* goneAfter = new CountingReceiver(&calls);
    QVERIFY(request(0x060B, 0, goneBefore));
    QVERIFY(request(0x060E, 0, goneAfter));
    delete goneBefore;   // before its answer
    lower->inject(PanelMessage::commandResponse(0, 0));
    lower->inject(PanelMessage::commandResponse(1, 0));
    delete goneAfter;    // answered, call not yet delivered
    // A last request to the recorder gives the test something to wait for, and the answer's
    // callback is queued after any calls to the deleted receivers.
    QVERIFY(request(0x060B));
    lower->inject(PanelMessage::commandResponse(2, 0));
    QVERIFY(recorder->waitFor(1));
    // Neither receiver was called, whether it was deleted before its answer or between the answer
    // and delivery.
    QCOMPARE(calls, 0);
}

void TestApplication::unknownSlotWarnsAndRequestStillGoesOut()
{
    QTest::ignoreMessage(QtWarningMsg, "Kivo Application: Method 'noSuchSlot(int)' not found");
    Application::Message message(0x060B, true);
    message.setCallback(recorder, SLOT(noSuchSlot(int)));
    // An unresolved slot leaves methodIndex at -1; the message still goes out, and its completion
    // calls nothing.
    QCOMPARE(message.methodIndex, -1);
    QVERIFY(app->queueMessage(message));
    QCOMPARE(lower->written, QList<QByteArray>{hex("060B00")});
    lower->inject(PanelMessage::commandResponse(0, 0));
    QCoreApplication::processEvents();
    QCOMPARE(recorder->count(), 0);

    Application::Message noCallback(0x060B, true);
    // A null slot also leaves methodIndex at -1.
    noCallback.setCallback(recorder, nullptr);
    QCOMPARE(noCallback.methodIndex, -1);
}

void TestApplication::callbackCarriesTypedValues()
{
    qRegisterMetaType<TestInfo>("TestInfo");
    DataRecorder data;
    Application::Message message(0x0110, true);
    message.setCallback(&data, SLOT(onData(int, QString, quint32)));
    // The result and then the extra values reach the slot through queued calls.
    message.invokeCallback(0, QString("abc"), quint32(70000));
    message.setCallback(&data, SLOT(onInfo(int,TestInfo)));
    message.invokeCallback(5, TestInfo{3, "info"});
    // Nothing arrives before the event loop runs.
    QCOMPARE(data.count(), 0);
    QVERIFY(data.waitFor(2));
    QCOMPARE(data.calls.at(0).result, 0);
    QCOMPARE(data.calls.at(0).values, (QVariantList{QString("abc"), quint32(70000)}));
    QCOMPARE(data.calls.at(1).result, 5);
    QCOMPARE(data.calls.at(1).values.at(0).value<TestInfo>().first, 3);
    QCOMPARE(data.calls.at(1).values.at(0).value<TestInfo>().name, QString("info"));
}

void TestApplication::dispatchResponseUsesGroupOfReplyCommand()
{
    app->standIn.script = {0x4112};
    const Application::Message message(0x0800, true);
    QVERIFY(app->dispatchResponse(message, 0, 0x4110, hex("09")));
    QVERIFY(!app->dispatchResponse(message, 0, 0x0110, QByteArray()));
    QCOMPARE(app->standIn.completions.size(), 2);
    QCOMPARE(app->standIn.completions.first().data, hex("09"));
    // A reply in a group with no set logs a warning and returns false.
    QTest::ignoreMessage(QtWarningMsg, "Kivo Application: no set registered to handle reply to 0A01");
    QVERIFY(!app->dispatchResponse(message, 0, 0x0A01, QByteArray()));
}

void TestApplication::transportGiveUpsEmitConnectErrorEverySecondTime()
{
    QSignalSpy connectError(app->connectionSet, &kivo::ConnectionSet::connectError);
    QVERIFY(request(0x060B));
    QTest::ignoreMessage(QtWarningMsg, "Kivo Application: timeout from transport");
    // An injected empty packet is read as a timeout from the transport; connectError follows only
    // on the second and the fourth.
    lower->inject(QByteArray());
    QCOMPARE(connectError.count(), 0);
    QTest::ignoreMessage(QtWarningMsg, "Kivo Application: timeout from transport");
    lower->inject(QByteArray());
    QCOMPARE(connectError.count(), 1);
    for (int i = 0; i < 2; ++i) {
        QTest::ignoreMessage(QtWarningMsg, "Kivo Application: timeout from transport");
        lower->inject(QByteArray());
    }
    QCOMPARE(connectError.count(), 2);
    // The request still waits for its own time-out.
    QCOMPARE(app->queueSize(), 1);
}

void TestApplication::resetProtocolFlushesBeforeConnectionSetHearsOfIt()
{
    QVERIFY(request(0x060B));
    LogCapture log;
    // The log order shows that the queue was emptied before ConnectionSet::reset ran.
    app->resetProtocol();
    QCOMPARE(lower->resetLinkCount, 1);
    const QStringList lines = log.lines();
    const int flushed = lines.indexOf("Kivo Application queue is size 0 after pop");
    const int heard = lines.indexOf("---------------------- KIVO ConnectionSet::reset");
    QVERIFY(flushed >= 0);
    QVERIFY(heard > flushed);
    // The flushed request completes with -3.
    QVERIFY(recorder->waitFor(1));
    QCOMPARE(recorder->results(), QList<int>{-3});
}

void TestApplication::receiptTraceMasksAccessCodes()
{
    LogCapture log;
    // 0x0111 is a code command, so its trace hides everything after the command word and gives
    // only the total count, 7 bytes here, while 0x0110 is traced in full.
    lower->inject(PanelMessage::command(0x0111, "04 12 34 56 78"));
    lower->inject(PanelMessage::command(0x0110, "04 12"));
    QCOMPARE(log.matching("STM Sent"),
             QStringList({"void kivo::Application::readMessage(): 105 --> STM Sent: 01 11 ** (7 bytes)",
                          "void kivo::Application::readMessage(): 105 --> STM Sent: 01 10 04 12 "}));
}

void TestApplication::messageTraceMasksAccessCodes()
{
    Application::Message plain(0x0110, true);
    plain.appSeq = 4;
    plain.data = hex("0102");
    QCOMPARE(plain.traceDump(), QByteArray("01 10 04 01 02 "));

    Application::Message withCode = plain;
    // carriesCode masks the trace from the sequence byte on; the count of 5 covers the command
    // word, the sequence byte and the data.
    withCode.carriesCode = true;
    QCOMPARE(withCode.traceDump(), QByteArray("01 10 ** (5 bytes)"));

    Application::Message withPrefix = plain;
    withPrefix.prefix = hex("0703 02 1234");
    // The prefix goes before the command word when encoded, and it also masks the trace; the count
    // of 10 bytes includes the prefix.
    QCOMPARE(withPrefix.encode(), hex("0703021234 0110 04 0102"));
    QCOMPARE(withPrefix.traceDump(), QByteArray("01 10 ** (10 bytes)"));
}

void TestApplication::slotNamesAreChecked()
{
    DataRecorder data;
    QVERIFY(slotResolves(recorder, SLOT(onResult(int))));
    QVERIFY(slotResolves(&data, SLOT(onData(int, QString, quint32))));
    QVERIFY(!slotResolves(recorder, SLOT(onResult())));
    // A plain string lacks the code prefix that SLOT adds, so it does not resolve.
    QVERIFY(!slotResolves(recorder, "onResult(int)"));   // not written with SLOT()
    QVERIFY(!slotResolves(nullptr, SLOT(onResult(int))));

    SlotNameGuard guard;
    Application::Message message(0x060B, true);
    message.setCallback(recorder, SLOT(onResult(int)));
    QCOMPARE(guard.failures(), 0);
    // With the guard in scope, a misspelt slot is reported as a test failure; QEXPECT_FAIL with
    // Continue marks that failure as expected and goes on to the count check.
    QEXPECT_FAIL("", "a misspelt slot fails the test", Continue);
    message.setCallback(recorder, SLOT(onResults(int)));
    QCOMPARE(guard.failures(), 1);
}

// With a session required and none standing, a request completes as the
// panel not responding, later from the event loop, and never reaches the
// link, not even once a session stands; a message that awaits no reply is
// refused. The session's own messages go out.
void TestApplication::withoutASessionRequestsFailUnsent()
{
    app->setSessionRequired(true);
    QVERIFY(request(0x0111));
    QVERIFY(app->standIn.completions.isEmpty());
    Application::Message key(0x0F01, false);
    // A message that awaits no reply is refused outright while no session stands.
    QVERIFY(!app->queueMessage(key));
    // OpenSession is one of the session's own messages and goes out with sequence 00.
    QVERIFY(request(kivo::ConnectionSet::OpenSession));
    QCOMPARE(lower->written, QList<QByteArray>{hex("060A00")});
    QVERIFY(recorder->waitFor(1));
    QCOMPARE(recorder->results(), QList<int>{Application::ResultPanelNotResponsive});
    QCOMPARE(app->standIn.completions.size(), 1);

    lower->inject(PanelMessage::commandResponse(0, 0));
    app->connectionSet->setState(kivo::ConnectionSet::Connected);
    QVERIFY(request(0x0111));
    QVERIFY(app->queueMessage(key));
    // Once the session is Connected, requests go out again, the next one with sequence 01, and the
    // key message is written with no sequence byte.
    QCOMPARE(lower->written, (QList<QByteArray>{hex("060A00"), hex("011101"), hex("0F01")}));
}

// Requests still waiting when the session ends fail once the one on the
// wire is done, without going out.
void TestApplication::requestsLeftWhenTheSessionEndsFailUnsent()
{
    app->setSessionRequired(true);
    app->connectionSet->setState(kivo::ConnectionSet::Connected);
    QVERIFY(request(0x0111));
    QVERIFY(request(0x0112));
    QVERIFY(request(0x0113));
    // The session ends while 0x0111 is on the wire and two more requests wait behind it.
    app->connectionSet->setState(kivo::ConnectionSet::WaitOpen);
    lower->inject(PanelMessage::commandResponse(0, 0));
    QVERIFY(recorder->waitFor(3));
    QCOMPARE(recorder->results(), (QList<int>{0, Application::ResultPanelNotResponsive,
                                              Application::ResultPanelNotResponsive}));
    // Only the request that had already been written ever reached the link.
    QCOMPARE(lower->written, QList<QByteArray>{hex("011100")});
    QCOMPARE(app->queueSize(), 0);
}

KEYPAD_TEST_GUILESS_MAIN(TestApplication)
#include "tst_Application.moc"
