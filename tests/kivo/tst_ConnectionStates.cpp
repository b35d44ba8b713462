/*
 * Exercises ConnectionSet's session state machine on the real application layer, with
 * ProtocolRig's fake lower transport underneath. Each test drives the machine in one of two ways:
 * it calls the current state object's handlers directly, or it injects panel frames into the lower
 * transport. It then checks the state index, the frames written, the captured log lines and the
 * order of connected, disconnected and connectError signals. prepare forces a start state and
 * discards any leftovers, and connectAsOpener plays the panel's half of the opening handshake.
 * Many completions arrive as queued calls, so tests pump the event loop before they check.
 */
#include "kivo/Application.h"
#include "kivo/ConnectionSet.h"
#include "kivo/ConnectionStates.h"
#include "kivo/Message.h"
#include "kivo/QtSerialPort.h"
#include "platform/RootPath.h"
#include "tests/support/Hex.h"
#include "tests/support/LogCapture.h"
#include "tests/support/PanelMessage.h"
#include "tests/support/ProtocolRig.h"
#include "tests/support/TempRoot.h"
#include "tests/support/TestRegistry.h"
#include "tests/support/Slowness.h"

#include <QSignalSpy>
#include <QThread>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <memory>

using kivo::Application;
using kivo::ConnectionSet;

namespace {

// The keypad's Open Session after its sequence byte, and its Request Access
// with the default code.
const char kOpenBody[] = "81 0000 0200 0208 FFFF FFFF 0001 00";
const char kAccessBody[] = "04 12345678";
// What the panel sends: Open Session and Request Access after the sequence.
const char kConnectionStatesPanelOpenBody[] = "81 0000 0200 0208 FFFF FFFF";
// No panelAccessCode is set in the rig, so any access code from the panel is accepted, as the
// handshake log in openingHandshakeOnTheWire records.
const char kPanelAccessBody[] = "04 CAFEBABE";

// The session states by name, as ConnectionSet::StateIndex spells them.
QMetaEnum states()
{
    // Requires StateIndex to be registered as a Qt enum; valueToKey then gives the state names
    // used in the data row labels.
    return QMetaEnum::fromType<ConnectionSet::StateIndex>();
}

int stateIndexOf(const QString& name)
{
    // keyToValue returns -1 for a name it does not know, so a misspelt next column fails the
    // comparison instead of reading a wrong state.
    return states().keyToValue(name.toLatin1().constData());
}

// Records connected (c), disconnected (d) and connectError (e) in order.
class SessionSignals : public QObject
{
    Q_OBJECT

public:
    // Each connection uses this object as its context, so recording stops when it is destroyed;
    // only signals emitted after construction are recorded.
    explicit SessionSignals(ConnectionSet* set)
    {
        connect(set, &ConnectionSet::connected, this, [this] { order += 'c'; });
        connect(set, &ConnectionSet::disconnected, this, [this] { order += 'd'; });
        connect(set, &ConnectionSet::connectError, this, [this] { order += 'e'; });
    }
    // Grows one letter per signal, so "de" means disconnected and then connectError.
    QString order;
};

} // namespace

// The session state machine inside the connection set, on the real
// application layer over a fake transport.
class TestConnectionStates : public QObject, private ProtocolRig<>
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void stateTable_data();
    void stateTable();

    void openingHandshakeOnTheWire();
    void waitingHandshakeOnTheWire();
    void openAndAccessRefusedInStatesThatDoNotAcceptThem();
    void transportResetMidHandshakeFlushesFirstThenFails_data();
    void transportResetMidHandshakeFlushesFirstThenFails();
    void noPanelPollForResetIntervalRestartsSession();
    void pollWaitingBehindAStallKeepsTheSession();
    void panelPollRestartsResetTimerInAnyState_data();
    void panelPollRestartsResetTimerInAnyState();
    void resetTimerStartedByPanelPollRestartsWaitingSideAsOpener();
    void pollGoesOutWhileConnected();
    void transportGiveUpsEmitConnectErrorEverySecondTime();
    void disconnectWhileConnected_data();
    void disconnectWhileConnected();
    void panelClosesSession();
    void connectSessionGoesThroughOff_data();
    void connectSessionGoesThroughOff();
    void retryIsNotFailedByTheAttemptBefore();

    // These tests make writes fail, through a refusing fake transport or a serial port that never
    // opened, and check that the machine ends in Err without starting another Open Session on its
    // own.
    void failedSessionSendEndsInErrWithoutResending();
    void failedPollEndsInErrWithoutOpenSession();
    void failedWriteOfAnotherSetRestartsOnceThenErr();
    void unopenedSerialPortEndsInErrWithoutRecursion();

private:
    // Puts the machine into state with an empty application queue and
    // nothing recorded.
    void prepare(int state);
    // The opening handshake up to Connected.
    void connectAsOpener();

    // Borrowed from the rig's application, not owned; it is re-read in init and cleared in
    // cleanup.
    ConnectionSet* set = nullptr;
};

void TestConnectionStates::init()
{
    // init runs before every test function and every data row, so each starts from a freshly set
    // up rig.
    setUpRig(WithoutSlotNameGuard);
    set = app->connectionSet;
    QVERIFY(set);
}

void TestConnectionStates::cleanup()
{
    tearDownRig();
    set = nullptr;
}

void TestConnectionStates::prepare(int state)
{
    LogCapture quiet;
    // Entering a state may queue a session message such as Open Session or Close Session in the
    // application queue.
    set->setState(state);
    // A session message that the state sent is refused by the panel; its
    // callback is dropped before it can reach the state machine.
    if (app->queueSize() > 0)
        lower->inject(PanelMessage::commandError(PanelMessage::commandOf(lower->lastWritten()), 1));
    // Drops the queued completion that the refusal posted to set; otherwise a later processEvents
    // would feed a failure into the state under test.
    QCoreApplication::removePostedEvents(set, QEvent::MetaCall);
    QCOMPARE(app->queueSize(), 0);
    QCOMPARE(set->stateIndex(), state);
    // Clearing the record means the row's sent column counts only what the event itself writes.
    lower->written.clear();
}

void TestConnectionStates::connectAsOpener()
{
    QVERIFY(set->connectSession());
    // Sequence byte of the Open Session that connectSession just wrote.
    const quint8 openSeq = lower->lastSequence();
    // Accepting the Open Session does not advance the opener; its completion is queued, and
    // processEvents delivers it while the state stays SendOpen.
    lower->inject(PanelMessage::commandResponse(openSeq, 0));
    QCoreApplication::processEvents();
    // The panel's own Open Session moves the opener to SendAccess, which writes Request Access;
    // lastSequence then belongs to that message.
    lower->inject(PanelMessage::withSequence(0x060A, 0x30, kConnectionStatesPanelOpenBody));
    const quint8 accessSeq = lower->lastSequence();
    lower->inject(PanelMessage::commandResponse(accessSeq, 0));
    QCoreApplication::processEvents();
    // The panel's Request Access is the last step and leads to Connected; the written frames are
    // cleared so callers see only what follows.
    lower->inject(PanelMessage::withSequence(0x060E, 0x31, kPanelAccessBody));
    QCOMPARE(set->stateIndex(), int(ConnectionSet::Connected));
    lower->written.clear();
}

// One row per event and state: the state afterwards ("-": not even left and
// re-entered), the event's result where it has one, the messages that went
// out and the signals, in order (c connected, d disconnected, e connectError).
void TestConnectionStates::stateTable_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<QString>("event");
    QTest::addColumn<QString>("next");
    QTest::addColumn<int>("result");   // -1: the event returns nothing
    QTest::addColumn<QString>("sent");
    QTest::addColumn<QString>("signalOrder");

    // One expected outcome: the next state name, the returned value (-1 for none), the command
    // words written and the signal letters.
    struct Cell
    {
        const char* next;
        int result;
        const char* sent;
        const char* signalOrder;
    };
    struct Row
    {
        const char* event;
        // Indexed by state value, so the cells must follow the StateIndex order shown in the
        // column comment above the table.
        Cell cells[ConnectionSet::StateCount];
    };
    // stay leaves the state untouched and returns nothing; yes and no do the same but return 1 or
    // 0; toErr moves to Err and emits connectError only.
    const Cell stay{"-", -1, "", ""};
    const Cell yes{"-", 1, "", ""};
    const Cell no{"-", 0, "", ""};
    const Cell toErr{"Err", -1, "", "e"};
    // Leaving Connected always emits d before anything else. For example, onSendFailed in
    // Connected gives Err with "de", while the same event in any other state gives just "e".
    // onConnect in Closing returns 0, and everywhere from SendOpen to Connected it returns 1
    // without moving.
    const Row rows[] = {
        //                Off                         Err                         WaitOpen
        //                SendOpen                    WaitAccess                  SendAccess
        //                WaitConnect                 Connected                   Closing
        {"onConnect", {{"SendOpen", 1, "060A", ""}, {"SendOpen", 1, "060A", ""}, {"SendOpen", 1, "060A", ""},
                       yes, yes, yes,
                       yes, yes, no}},
        {"onDisconnect", {{"Off", 1, "", ""}, {"Off", 1, "", ""}, {"Off", 1, "", ""},
                          {"Off", 1, "", ""}, {"Off", 1, "", ""}, {"Off", 1, "", ""},
                          {"Off", 1, "", ""}, {"Closing", 1, "060B", "d"}, {"Off", 1, "", ""}}},
        {"onReset(true)", {stay, stay, {"SendOpen", -1, "060A", ""},
                           {"SendOpen", -1, "060A", ""}, {"SendOpen", -1, "060A", ""}, {"SendOpen", -1, "060A", ""},
                           {"SendOpen", -1, "060A", ""}, {"SendOpen", -1, "060A", "d"}, {"SendOpen", -1, "060A", ""}}},
        {"onReset(false)", {stay, stay, {"WaitOpen", -1, "", ""},
                            {"WaitOpen", -1, "", ""}, {"WaitOpen", -1, "", ""}, {"WaitOpen", -1, "", ""},
                            {"WaitOpen", -1, "", ""}, {"WaitOpen", -1, "", "d"}, {"WaitOpen", -1, "", ""}}},
        {"onListen", {{"WaitOpen", 1, "", ""}, {"WaitOpen", 1, "", ""}, yes,
                      no, yes, yes,
                      yes, yes, no}},
        {"acceptsOpen", {no, no, yes, yes, yes, yes, yes, yes, no}},
        {"onOpenReceived", {stay, stay, {"WaitAccess", -1, "060A", ""},
                            {"SendAccess", -1, "060E", ""}, {"WaitAccess", -1, "060A", ""}, {"WaitAccess", -1, "060A", ""},
                            {"WaitAccess", -1, "060A", ""}, {"WaitAccess", -1, "060A", "d"}, stay}},
        {"acceptsAccess", {no, no, no, no, yes, yes, yes, yes, no}},
        {"onAccessReceived", {stay, stay, stay,
                              stay, {"WaitConnect", -1, "060E", ""}, {"Connected", -1, "", "c"},
                              {"WaitConnect", -1, "060E", ""}, {"WaitConnect", -1, "060E", "d"}, stay}},
        {"onSendFailed", {toErr, toErr, toErr, toErr, toErr, toErr, toErr, {"Err", -1, "", "de"}, toErr}},
        {"onRemoteClosed", {stay, stay, {"WaitOpen", -1, "", ""},
                            {"WaitOpen", -1, "", ""}, {"WaitOpen", -1, "", ""}, {"WaitOpen", -1, "", ""},
                            {"WaitOpen", -1, "", ""}, {"WaitOpen", -1, "", "d"}, stay}},
        {"onMsgComplete(true)", {stay, stay, stay,
                                 stay, stay, stay,
                                 {"Connected", -1, "", "c"}, stay, {"Off", -1, "", ""}}},
        {"onMsgComplete(false)", {toErr, toErr, toErr, toErr, toErr, toErr, toErr, {"Err", -1, "", "de"}, toErr}},
    };

    // Makes one data row per event and per start state, 13 events times StateCount states, named
    // like "onConnect in Off".
    for (const Row& row : rows) {
        for (int state = 0; state < ConnectionSet::StateCount; ++state) {
            const Cell& cell = row.cells[state];
            QTest::addRow("%s in %s", row.event, states().valueToKey(state))
                << state << QString(row.event) << QString(cell.next) << cell.result << QString(cell.sent)
                << QString(cell.signalOrder);
        }
    }
}

void TestConnectionStates::stateTable()
{
    QFETCH(int, state);
    QFETCH(QString, event);
    QFETCH(QString, next);
    QFETCH(int, result);
    QFETCH(QString, sent);
    QFETCH(QString, signalOrder);

    prepare(state);
    SessionSignals signalsSeen(set);
    // Taken before the event runs because the event may switch the set to another state object;
    // the handlers are called on that object directly, bypassing ConnectionSet's public calls.
    ConnectionSet::CnxnState* current = set->currentState();
    // Stays -1 for the handlers that return nothing, which matches the -1 in their result column.
    int got = -1;
    {
        // The handlers log, and the capture keeps those lines out of the test output.
        LogCapture quiet;
        if (event == "onConnect")
            got = current->onConnect();
        else if (event == "onDisconnect")
            got = current->onDisconnect();
        else if (event == "onReset(true)")
            current->onReset(true);
        else if (event == "onReset(false)")
            current->onReset(false);
        else if (event == "onListen")
            got = current->onListen();
        else if (event == "acceptsOpen")
            got = current->acceptsOpen();
        else if (event == "onOpenReceived")
            current->onOpenReceived();
        else if (event == "acceptsAccess")
            got = current->acceptsAccess();
        else if (event == "onAccessReceived")
            current->onAccessReceived();
        else if (event == "onSendFailed")
            current->onSendFailed();
        else if (event == "onRemoteClosed")
            current->onRemoteClosed();
        else if (event == "onMsgComplete(true)")
            current->onMsgComplete(true);
        else if (event == "onMsgComplete(false)")
            current->onMsgComplete(false);
        else
            QFAIL("unknown event");
    }

    QCOMPARE(got, result);
    // "-" compares against the start state; otherwise the name is turned into its index.
    QCOMPARE(set->stateIndex(), next == "-" ? state : stateIndexOf(next));
    // commandsOf gives the command words of all written frames separated by spaces, for example
    // "060A 060A" after two Open Sessions.
    QCOMPARE(PanelMessage::commandsOf(lower->written), sent);
    QCOMPARE(signalsSeen.order, signalOrder);
}

void TestConnectionStates::openingHandshakeOnTheWire()
{
    // Use up application sequence bytes 0-6 so Open Session gets 0x07.
    for (int i = 0; i < 7; ++i) {
        // Each queued message takes one application sequence byte, so after seven the next one
        // handed out is 0x07.
        Application::Message message(0x0F00, true);
        QVERIFY(app->queueMessage(message));
    }
    // The reset empties the application queue; Off does not react, so no frame follows and the
    // state stays Off.
    lower->emitProtocolReset(false);   // flushed; Off ignores the reset
    QCOMPARE(set->stateIndex(), int(ConnectionSet::Off));
    lower->written.clear();

    SessionSignals signalsSeen(set);
    LogCapture log;
    // connectSession resets the link once and writes Open Session at once with sequence 0x07,
    // followed by kOpenBody.
    QVERIFY(set->connectSession());
    QCOMPARE(lower->resetLinkCount, 1);
    QCOMPARE(set->stateIndex(), int(ConnectionSet::SendOpen));
    QCOMPARE(lower->written, QList<QByteArray>{hex("06 0A 07 81 00 00 02 00 02 08 FF FF FF FF 00 01 00")});

    // The panel accepts Open Session; the opener still waits in SendOpen for the panel's own Open
    // Session.
    lower->inject(PanelMessage::commandResponse(0x07, 0));
    QCoreApplication::processEvents();
    QCOMPARE(set->stateIndex(), int(ConnectionSet::SendOpen));

    // The set answers the panel's Open Session with a command response for sequence 0x30 and then
    // writes Request Access with sequence 0x08.
    lower->inject(PanelMessage::withSequence(0x060A, 0x30, kConnectionStatesPanelOpenBody));
    QCOMPARE(set->stateIndex(), int(ConnectionSet::SendAccess));
    // The set logs the remote buffer sizes carried by this frame and answers it with its own 060C
    // frame, as the written list below shows.
    lower->inject(hex("060C 0100 0200"));
    // Request Access is accepted, but the opener stays in SendAccess until the panel's Request
    // Access arrives, and no signal is emitted before that.
    lower->inject(PanelMessage::commandResponse(0x08, 0));
    QCoreApplication::processEvents();
    QCOMPARE(set->stateIndex(), int(ConnectionSet::SendAccess));
    QCOMPARE(signalsSeen.order, QString());

    lower->inject(PanelMessage::withSequence(0x060E, 0x31, kPanelAccessBody));
    QCOMPARE(set->stateIndex(), int(ConnectionSet::Connected));
    QCOMPARE(signalsSeen.order, QString("c"));
    // The frames in write order: Open Session, the answer to the panel's Open Session, Request
    // Access, the 060C answer, and the answer to the panel's Request Access.
    QCOMPARE(lower->written, (QList<QByteArray>{
                                 hex("060A 07 81 0000 0200 0208 FFFF FFFF 0001 00"),
                                 hex("0502 30 00"),
                                 PanelMessage::withSequence(0x060E, 0x08, kAccessBody),
                                 hex("06 0C FF FF FF FF"),
                                 hex("0502 31 00"),
                             }));
    // The received access code is logged masked as asterisks, and its check is skipped because no
    // panelAccessCode is set.
    QCOMPARE(log.matching("ConnectionSet"), (QStringList{
                 "---------------------- KIVO ConnectionSet::reset",
                 "Kivo ConnectionSet: Sending open session",
                 "Kivo ConnectionSet: Message Complete (0)",
                 "Kivo ConnectionSet: Got open -- type: 81, ID: 0000, swVer: 0200, pVer: 0208, TX: 65535, RX: 65535",
                 "Kivo ConnectionSet: Sending Request Access",
                 "Kivo ConnectionSet: remote buffers -- TX: 256, RX: 512",
                 "Kivo ConnectionSet: Message Complete (0)",
                 "Kivo ConnectionSet: received request access: ** ** ** ** ",
                 "Kivo ConnectionSet: no panelAccessCode set, the panel's access code is not checked",
                 "Kivo ConnectionSet: Connected",
             }));
}

void TestConnectionStates::waitingHandshakeOnTheWire()
{
    SessionSignals signalsSeen(set);
    // Listening neither resets the link nor writes anything; the set waits for the panel to open.
    QVERIFY(set->listenSession());
    QCOMPARE(set->stateIndex(), int(ConnectionSet::WaitOpen));
    QCOMPARE(lower->resetLinkCount, 0);
    QVERIFY(lower->written.isEmpty());

    // The panel's Open Session moves the set to WaitAccess; the set answers it and then sends its
    // own Open Session with sequence 0x00, the first application sequence.
    lower->inject(PanelMessage::withSequence(0x060A, 0x40, kConnectionStatesPanelOpenBody));
    QCOMPARE(set->stateIndex(), int(ConnectionSet::WaitAccess));
    lower->inject(PanelMessage::commandResponse(0x00, 0));
    QCoreApplication::processEvents();
    QCOMPARE(set->stateIndex(), int(ConnectionSet::WaitAccess));

    // The panel's Request Access moves the set to WaitConnect and makes it send its own Request
    // Access with sequence 0x01.
    lower->inject(PanelMessage::withSequence(0x060E, 0x41, kPanelAccessBody));
    QCOMPARE(set->stateIndex(), int(ConnectionSet::WaitConnect));
    // Connected is reached only when the queued completion of that Request Access runs, so
    // QTRY_COMPARE spins the event loop.
    lower->inject(PanelMessage::commandResponse(0x01, 0));
    QCOMPARE(signalsSeen.order, QString());   // the completion is a queued call
    QTRY_COMPARE(set->stateIndex(), int(ConnectionSet::Connected));
    QCOMPARE(signalsSeen.order, QString("c"));
    QCOMPARE(lower->written, (QList<QByteArray>{
                                 hex("0502 40 00"),
                                 PanelMessage::withSequence(0x060A, 0x00, kOpenBody),
                                 hex("0502 41 00"),
                                 PanelMessage::withSequence(0x060E, 0x01, kAccessBody),
                             }));
}

void TestConnectionStates::openAndAccessRefusedInStatesThatDoNotAcceptThem()
{
    LogCapture log;
    // In Off the panel's Open Session is answered with a command response for sequence 05 ending
    // in 10 rather than 00, and the state stays Off.
    lower->inject(PanelMessage::withSequence(0x060A, 0x05, kConnectionStatesPanelOpenBody));
    QCOMPARE(set->stateIndex(), int(ConnectionSet::Off));
    QVERIFY(set->listenSession());
    // WaitOpen does not accept Request Access, so it is answered the same way and the state stays
    // WaitOpen.
    lower->inject(PanelMessage::withSequence(0x060E, 0x06, kPanelAccessBody));
    QCOMPARE(set->stateIndex(), int(ConnectionSet::WaitOpen));
    QCOMPARE(lower->written, (QList<QByteArray>{hex("0502 05 10"), hex("0502 06 10")}));
    QCOMPARE(log.matching("Kivo ConnectionSet: Remote request to open session ignored").size(), 1);
    QCOMPARE(log.matching("Kivo ConnectionSet: ignoring request access").size(), 1);
}

void TestConnectionStates::transportResetMidHandshakeFlushesFirstThenFails_data()
{
    QTest::addColumn<bool>("local");
    QTest::addColumn<int>("moved");
    QTest::addColumn<QString>("sent");
    // A local reset makes the set write Open Session again; a reset from the panel makes it wait
    // in WaitOpen.
    QTest::newRow("local reset: opens again") << true << int(ConnectionSet::SendOpen) << "060A";
    QTest::newRow("panel reset: waits") << false << int(ConnectionSet::WaitOpen) << "";
}

void TestConnectionStates::transportResetMidHandshakeFlushesFirstThenFails()
{
    QFETCH(bool, local);
    QFETCH(int, moved);
    QFETCH(QString, sent);

    QVERIFY(set->connectSession());
    // The Open Session is still queued, waiting for its answer, when the reset comes.
    QCOMPARE(app->queueSize(), 1);
    lower->written.clear();
    SessionSignals signalsSeen(set);
    LogCapture log;

    lower->emitProtocolReset(local);
    const QStringList lines = log.lines();
    // The queue is emptied before the set hears the reset; both log lines must be present and in
    // that order.
    const int flushed = lines.indexOf("Kivo Application queue is size 0 after pop");
    const int heard = lines.indexOf("---------------------- KIVO ConnectionSet::reset");
    QVERIFY(flushed >= 0);
    QVERIFY(heard > flushed);
    QCOMPARE(set->stateIndex(), moved);
    QCOMPARE(PanelMessage::commandsOf(lower->written), sent);
    // No signal is emitted by the reset alone; the failure arrives only with the flushed message's
    // queued completion.
    QCOMPARE(signalsSeen.order, QString());

    // The flushed Open Session's -3 arrives later and fails the new attempt.
    QTRY_COMPARE(set->stateIndex(), int(ConnectionSet::Err));
    QCOMPARE(signalsSeen.order, QString("e"));
    // The flushed Open Session completes with status -3, as the log line shows.
    QVERIFY(!log.matching("Kivo ConnectionSet: Message Complete (-3)").isEmpty());
}

void TestConnectionStates::noPanelPollForResetIntervalRestartsSession()
{
    // A 40 ms interval lets the reset timer expire quickly once the session is up.
    set->setSessionResetInterval(40);
    connectAsOpener();
    SessionSignals signalsSeen(set);
    LogCapture log;
    QSignalSpy disconnected(set, &ConnectionSet::disconnected);
    QVERIFY(disconnected.wait(testWait(2000)));
    // The expiry moves Connected back to SendOpen and writes a new Open Session, emitting only
    // disconnected.
    QCOMPARE(set->stateIndex(), int(ConnectionSet::SendOpen));
    QCOMPARE(signalsSeen.order, QString("d"));
    QCOMPARE(PanelMessage::commandsOf(lower->written), QString("060A"));
    // The restart does not reset the link again; the single count comes from connectSession inside
    // connectAsOpener.
    QCOMPARE(lower->resetLinkCount, 1);   // only connectSession's
    QCOMPARE(log.matching("ConnectionSet"), (QStringList{
                 "---------------------- KIVO ConnectionSet::reset",
                 "Kivo ConnectionSet: Disconnected",
                 "Kivo ConnectionSet: Sending open session",
             }));
}

void TestConnectionStates::pollWaitingBehindAStallKeepsTheSession()
{
    // The poll is scheduled at 250 ms, after the 200 ms interval has passed.
    set->setSessionResetInterval(200);
    connectAsOpener();
    SessionSignals signalsSeen(set);
    // The program is held past the interval; the panel's poll came
    // meanwhile and is read only after the expiry, as when it waits in the
    // socket behind a long paint.
    QTimer::singleShot(250, set, [this] { lower->inject(hex("0600")); });
    // Blocking the thread for 600 ms makes both the timer expiry and the delayed poll due at the
    // same time; the expected result is that the session survives.
    QThread::msleep(600);
    // qWait runs the pending events; the session must still be Connected with no signals.
    QTest::qWait(100);
    QCOMPARE(set->stateIndex(), int(ConnectionSet::Connected));
    QCOMPARE(signalsSeen.order, QString());
    // A panel that stays silent while the program listens still ends it.
    QTRY_COMPARE(signalsSeen.order, QString("d"));
    QCOMPARE(set->stateIndex(), int(ConnectionSet::SendOpen));
}

void TestConnectionStates::panelPollRestartsResetTimerInAnyState_data()
{
    QTest::addColumn<int>("state");
    for (int state = 0; state < ConnectionSet::StateCount; ++state)
        QTest::addRow("%d", state) << state;
}

void TestConnectionStates::panelPollRestartsResetTimerInAnyState()
{
    QFETCH(int, state);
    // Short enough that a coarse timer is off by a few milliseconds only.
    const int interval = 400;
    set->setSessionResetInterval(interval);
    prepare(state);
    auto* timer = set->findChild<QTimer*>("sessionResetTimer");
    QVERIFY(timer);
    // After prepare the reset timer runs only in Connected.
    QCOMPARE(timer->isActive(), state == ConnectionSet::Connected);
    if (timer->isActive())
        QTRY_VERIFY(timer->remainingTime() < interval - 100);

    LogCapture log;
    lower->inject(hex("0600"));
    QVERIFY(timer->isActive());
    // A remaining time above interval minus 40, that is 360 ms, shows the poll restarted the
    // timer; the poll changes no state and writes no reply.
    QVERIFY(timer->remainingTime() > interval - 40);
    QCOMPARE(set->stateIndex(), state);
    QVERIFY(lower->written.isEmpty());   // nothing is sent
    QCOMPARE(log.matching("+++++ST-Poll-Cmd Rx at:").size(), 1);
}

void TestConnectionStates::resetTimerStartedByPanelPollRestartsWaitingSideAsOpener()
{
    // With a 30 ms interval the timer started by the poll expires almost at once.
    set->setSessionResetInterval(30);
    QVERIFY(set->listenSession());
    // A poll received while listening in WaitOpen starts the reset timer. On expiry the set
    // restarts as an opener and writes Open Session, even though the session was started by
    // listening.
    lower->inject(hex("0600"));
    QTRY_COMPARE(set->stateIndex(), int(ConnectionSet::SendOpen));
    QCOMPARE(PanelMessage::commandsOf(lower->written), QString("060A"));
}

void TestConnectionStates::pollGoesOutWhileConnected()
{
    // A 20 ms poll interval makes the set's own poll frame appear quickly while Connected.
    set->setPollInterval(20);
    connectAsOpener();
    QTRY_VERIFY(lower->written.contains(hex("0600")));
    // Going to Closing stops both the poll timer and the session reset timer.
    set->disconnectSession();
    QCOMPARE(set->stateIndex(), int(ConnectionSet::Closing));
    QVERIFY(!set->findChild<QTimer*>("pollTimer")->isActive());
    QVERIFY(!set->findChild<QTimer*>("sessionResetTimer")->isActive());
}

void TestConnectionStates::transportGiveUpsEmitConnectErrorEverySecondTime()
{
    connectAsOpener();
    SessionSignals signalsSeen(set);
    LogCapture quiet;
    QStringList seen;
    for (int i = 0; i < 5; ++i) {
        // An empty injected frame stands for a packet the transport gave up on.
        lower->inject(QByteArray());   // the transport gave a packet up
        seen << signalsSeen.order;
    }
    // connectError follows only every second give-up: after injections one to five the record
    // reads "", "e", "e", "ee", "ee", and the session stays Connected.
    QCOMPARE(seen, (QStringList{"", "e", "e", "ee", "ee"}));
    QCOMPARE(set->stateIndex(), int(ConnectionSet::Connected));
}

void TestConnectionStates::disconnectWhileConnected_data()
{
    QTest::addColumn<QByteArray>("answer");   // with the Close Session's sequence byte as XX
    QTest::addColumn<int>("rightAway");
    QTest::addColumn<int>("afterCallback");
    QTest::addColumn<QString>("signalOrder");
    // An accepted Close Session moves the set to Off as soon as the answer arrives, before the
    // queued callback runs.
    QTest::newRow("accepted: Off before the callback")
        << QByteArray("0502 XX 00") << int(ConnectionSet::Off) << int(ConnectionSet::Off) << "d";
    // A refused Close Session keeps Closing until the queued callback moves the set to Err with
    // connectError.
    QTest::newRow("refused: Err") << QByteArray("0502 XX 05") << int(ConnectionSet::Closing)
                                  << int(ConnectionSet::Err) << "de";
    QTest::newRow("command error: Err") << QByteArray("0501 060B 05") << int(ConnectionSet::Closing)
                                        << int(ConnectionSet::Err) << "de";
}

void TestConnectionStates::disconnectWhileConnected()
{
    QFETCH(QByteArray, answer);
    QFETCH(int, rightAway);
    QFETCH(int, afterCallback);
    QFETCH(QString, signalOrder);

    connectAsOpener();
    SessionSignals signalsSeen(set);
    QVERIFY(set->disconnectSession());
    QCOMPARE(set->stateIndex(), int(ConnectionSet::Closing));
    // disconnected is emitted on entering Closing, before any answer arrives.
    QCOMPARE(signalsSeen.order, QString("d"));
    QCOMPARE(lower->written.size(), 1);
    QCOMPARE(PanelMessage::commandOf(lower->lastWritten()), quint16(0x060B));
    // The Close Session is three bytes: the command and the sequence byte, with no body.
    QCOMPARE(lower->lastWritten().size(), 3);

    LogCapture quiet;
    // Two hex digits of the Close Session's sequence; for example sequence 7 becomes "07" and
    // replaces XX in the answer.
    const QByteArray seq = QByteArray::number(lower->lastSequence(), 16).rightJustified(2, '0');
    lower->inject(QByteArray::fromHex(answer.replace("XX", seq)));
    QCOMPARE(set->stateIndex(), rightAway);
    // QTRY_COMPARE waits for the queued callback; the extra processEvents and the check after it
    // show that no later change follows.
    QTRY_COMPARE(set->stateIndex(), afterCallback);
    QCoreApplication::processEvents();
    QCOMPARE(set->stateIndex(), afterCallback);
    QCOMPARE(signalsSeen.order, signalOrder);
}

void TestConnectionStates::panelClosesSession()
{
    connectAsOpener();
    SessionSignals signalsSeen(set);
    LogCapture log;
    // A Close Session from the panel while Connected moves the set to WaitOpen with disconnected
    // and gets no command response.
    lower->inject(hex("060B"));
    QCOMPARE(set->stateIndex(), int(ConnectionSet::WaitOpen));
    QCOMPARE(signalsSeen.order, QString("d"));
    QVERIFY(lower->written.isEmpty());   // no Command Response
    QCOMPARE(log.matching("Kivo ConnectionSet: Remote side terminated communications").size(), 1);

    // In Closing the panel's Close Session changes nothing.
    prepare(ConnectionSet::Closing);
    lower->inject(hex("060B"));
    QCOMPARE(set->stateIndex(), int(ConnectionSet::Closing));
}

void TestConnectionStates::connectSessionGoesThroughOff_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<QString>("signalOrder");
    QTest::newRow("from Err") << int(ConnectionSet::Err) << "";
    // Of the three start states, only leaving Connected emits disconnected.
    QTest::newRow("from Connected") << int(ConnectionSet::Connected) << "d";
    QTest::newRow("from Closing") << int(ConnectionSet::Closing) << "";
}

void TestConnectionStates::connectSessionGoesThroughOff()
{
    QFETCH(int, from);
    QFETCH(QString, signalOrder);
    prepare(from);
    SessionSignals signalsSeen(set);
    LogCapture log;
    QVERIFY(set->connectSession());
    QCOMPARE(set->stateIndex(), int(ConnectionSet::SendOpen));
    QCOMPARE(signalsSeen.order, signalOrder);
    QCOMPARE(PanelMessage::commandsOf(lower->written), QString("060A"));
    // connectSession resets the link once on the way through Off, then writes a single Open
    // Session.
    QCOMPARE(lower->resetLinkCount, 1);
    // Off heard the transport reset and did nothing with it.
    QCOMPARE(log.matching("Kivo ConnectionSet: Sending open session").size(), 1);
}

void TestConnectionStates::retryIsNotFailedByTheAttemptBefore()
{
    // A retry while the first Open Session still waits for its answer: the
    // retry's reset flushes it, and its -3 must not fail the retry.
    QVERIFY(set->connectSession());
    QCOMPARE(app->queueSize(), 1);
    SessionSignals signalsSeen(set);
    LogCapture quiet;
    // The second connectSession resets the link and empties the queue, which still holds the first
    // Open Session, then writes its own Open Session.
    QVERIFY(set->connectSession());
    QCOMPARE(PanelMessage::commandsOf(lower->written), QString("060A 060A"));
    QCoreApplication::sendPostedEvents();   // the flushed Open Session's -3
    QCOMPARE(set->stateIndex(), int(ConnectionSet::SendOpen));
    QCOMPARE(signalsSeen.order, QString());

    // The retry's own Open Session still drives the handshake.
    lower->inject(PanelMessage::commandResponse(lower->lastSequence(), 0));
    lower->inject(PanelMessage::withSequence(0x060A, 0x30, kConnectionStatesPanelOpenBody));
    QCOMPARE(set->stateIndex(), int(ConnectionSet::SendAccess));
    // The panel refuses the retry's Request Access with status 5; the queued completion moves the
    // set to Err with connectError only.
    lower->inject(PanelMessage::commandResponse(lower->lastSequence(), 5));
    QTRY_COMPARE(set->stateIndex(), int(ConnectionSet::Err));
    QCOMPARE(signalsSeen.order, QString("e"));
}

void TestConnectionStates::failedSessionSendEndsInErrWithoutResending()
{
    // Writes are refused, and the refusal resets the transport as the real one does.
    lower->refuseWrites = true;
    lower->resetOnRefusal = true;   // as the transport does
    SessionSignals signalsSeen(set);
    LogCapture log;
    QVERIFY(set->connectSession());
    // connectSession still returns true, but the failed write has already put the set in Err
    // before it returns.
    QCOMPARE(set->stateIndex(), int(ConnectionSet::Err));
    QCOMPARE(signalsSeen.order, QString("e"));
    QCOMPARE(log.matching("Kivo ConnectionSet: Sending open session").size(), 1);
    QCOMPARE(log.matching("Kivo ConnectionSet: Connect Error").size(), 1);
    QCOMPARE(app->queueSize(), 0);
    // The unwritten Open Session is withdrawn: no completion follows.
    QCoreApplication::sendPostedEvents();
    QVERIFY(log.matching("Kivo ConnectionSet: Message Complete").isEmpty());
    QCOMPARE(set->stateIndex(), int(ConnectionSet::Err));
    QCOMPARE(log.matching("Kivo ConnectionSet: Sending open session").size(), 1);

    // The retry of the panel model starts the session again once writes go.
    lower->refuseWrites = false;
    // Once writes go through, a new connectSession starts the session from Err with a single Open
    // Session.
    QVERIFY(set->connectSession());
    QCOMPARE(set->stateIndex(), int(ConnectionSet::SendOpen));
    QCOMPARE(PanelMessage::commandsOf(lower->written), QString("060A"));
}

void TestConnectionStates::failedPollEndsInErrWithoutOpenSession()
{
    connectAsOpener();
    lower->refuseWrites = true;
    lower->resetOnRefusal = true;
    SessionSignals signalsSeen(set);
    LogCapture log;
    // A poll that cannot be written takes Connected to Err, emitting disconnected then
    // connectError, and no Open Session follows.
    set->poll();
    QCOMPARE(set->stateIndex(), int(ConnectionSet::Err));
    QCOMPARE(signalsSeen.order, QString("de"));
    QCOMPARE(log.matching("Kivo ConnectionSet: Poll failed").size(), 1);
    QVERIFY(log.matching("Kivo ConnectionSet: Sending open session").isEmpty());
}

void TestConnectionStates::failedWriteOfAnotherSetRestartsOnceThenErr()
{
    connectAsOpener();
    lower->refuseWrites = true;
    lower->resetOnRefusal = true;
    SessionSignals signalsSeen(set);
    LogCapture log;
    Application::Message message(0x0F00, false);
    // queueMessage returns false for the refused write. The set restarts once, logging one Open
    // Session, and that Open Session fails as well, leaving Err.
    QVERIFY(!app->queueMessage(message));
    QCOMPARE(set->stateIndex(), int(ConnectionSet::Err));
    QCOMPARE(signalsSeen.order, QString("de"));
    QCOMPARE(log.matching("Kivo ConnectionSet: Sending open session").size(), 1);
}

void TestConnectionStates::unopenedSerialPortEndsInErrWithoutRecursion()
{
    // TempRoot supplies the root that RootPath::map resolves the path under.
    TempRoot root;
    kivo::QtSerialPort port(RootPath::map("/nonexistent/tty"));
    // A separate application stack is built over a real serial port, apart from the rig.
    Application stack(&port, nullptr);
    ConnectionSet* session = stack.connectionSet;
    SessionSignals signalsSeen(session);
    LogCapture log;
    QVERIFY(!port.open(QIODevice::ReadWrite));

    // connectSession returns true even though the write fails and the set ends in Err.
    QVERIFY(session->connectSession());
    QCOMPARE(session->stateIndex(), int(ConnectionSet::Err));
    QCOMPARE(signalsSeen.order, QString("e"));
    QCOMPARE(log.matching("Kivo ConnectionSet: Sending open session").size(), 1);
    // The transport logs its reset only once, so the failure does not feed back into another send.
    QCOMPARE(log.matching("Kivo Transport: message could not be sent, resetting").size(), 1);
    QCOMPARE(stack.queueSize(), 0);

    // The unwritten Open Session is withdrawn: no completion follows.
    QCoreApplication::sendPostedEvents();
    QVERIFY(log.matching("Kivo ConnectionSet: Message Complete").isEmpty());
    QCOMPARE(session->stateIndex(), int(ConnectionSet::Err));
    QCOMPARE(log.matching("Kivo ConnectionSet: Sending open session").size(), 1);
}

KEYPAD_TEST_GUILESS_MAIN(TestConnectionStates)
#include "tst_ConnectionStates.moc"
