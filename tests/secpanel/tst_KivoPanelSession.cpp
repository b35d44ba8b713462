#include "kivo/ModuleStatusSet.h"
#include "kivo/NotificationSet.h"
#include "secpanel/KivoActivity.h"
#include "secpanel/KivoPartition.h"
#include "secpanel/UserFunctions.h"
#include "tests/secpanel/PanelRig.h"
#include "tests/support/CallbackRecorder.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestRegistry.h"

#include <QPointer>
#include <QRegularExpression>
#include <QtTest>

using secpanel::Activity;
using secpanel::Panel;
using secpanel::Partition;

namespace {

// An end on the wire, sequence bytes left out: a mode's exit or a cancel.
const QRegularExpression kEndRequest(QStringLiteral("^(07 01 |09 12 .. .. 03$)"));

constexpr quint16 OpenSession = 0x060A;
constexpr quint16 RequestAccess = 0x060E;

const char kPanelOpenBody[] = "81 0000 0200 0208 FFFF FFFF";

// Answers every request the model queued as a panel that answers only what
// it is asked: a partition status read gets the status of the partitions it
// names, each away armed; any other request a Command Error. With crossing,
// a status of every partition the panel pushes crosses the first read and is
// taken for its answer, which then comes as a push. The number of status
// reads answered.
QByteArray awayArmed(quint8 bitmap)
{
    QByteArray block = hex("0812 01") + char(bitmap) + hex("03");
    for (int bit = 0; bit < 8; ++bit) {
        if (bitmap & (1 << bit))
            block += hex("05 00 00");
    }
    return block;
}

// With every, a read's answer names every partition the panel has.
int answerStatusReads(PanelRig& rig, bool crossing = false, bool every = false)
{
    // Each request the model writes, in order, gets its answer: the model
    // writes the next once the one before is answered.
    int reads = 0;
    const int head = rig.app.queueSize() > 0 ? rig.lower.written.size() - 1 : rig.lower.written.size();
    for (int next = head; next < rig.lower.written.size(); ++next) {
        const QByteArray request = withoutSequence(rig.lower.written.at(next));
        if (request.startsWith(hex("0800 0812 01")) && request.size() == 6) {
            // The results of the requests come from the event loop, as
            // between two messages from the panel.
            if (crossing) {
                rig.lower.inject(awayArmed(quint8((1 << rig.panel.m_partitions.size()) - 1)));
                QCoreApplication::processEvents();
            }
            rig.lower.inject(awayArmed(every ? quint8((1 << rig.panel.m_partitions.size()) - 1) : quint8(request.at(5))));
            QCoreApplication::processEvents();
            crossing = false;
            ++reads;
        } else {
            rig.lower.inject(PanelMessage::commandError(PanelMessage::commandOf(rig.lower.written.at(next)), 1));
            QCoreApplication::processEvents();
        }
    }
    return reads;
}

// Requests of the system partition whose result the partition delivers.
enum SystemPartitionRequest { ArmRequest, ZoneBypassRequest, LateToOpenRequest };

int countWritten(const PanelRig& rig, quint16 command)
{
    int count = 0;
    for (const QByteArray& message : rig.lower.written) {
        if (PanelMessage::commandOf(message) == command)
            ++count;
    }
    return count;
}

QList<int> ints(const QSignalSpy& spy)
{
    QList<int> values;
    for (const QList<QVariant>& arguments : spy)
        values << arguments.first().toInt();
    return values;
}

// The pointer a signal carried, without touching the object (it may be gone).
const Activity* carried(const QVariant& value)
{
    return *static_cast<Activity* const*>(value.constData());
}

} // namespace

// The panel object's session with the panel on a real application object:
// connection attempts, their retry and guard, the link state the screens
// see, enrolment, the partition switch and the end of the system partition.
class TestKivoPanelSession : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void intervalsDefaultToOneSecondAndOneMinute();
    void firstAttemptFollowsTheRetryDelay();
    void heldAttemptGoesWhenReleased();
    void failedAttemptIsRetriedAfterTheRetryDelay();
    void attemptWithoutOutcomeIsRetriedAfterTheGuard();
    void lostSessionIsReportedAndReopened();
    void notEnrolledAtCapabilitiesAsksForStatusOnlyOnceEnrolled();
    void enrolmentStatusFalseAsksForNothing();
    void partitionSwitchConfirmedByThePanel();
    void ownStatusReadsFoldWithoutMovingTheKeypad_data();
    void ownStatusReadsFoldWithoutMovingTheKeypad();
    void pushesAfterALostSessionMoveNothing();
    void whereTheKeypadStands_data();
    void whereTheKeypadStands();
    void moveWaitsForARequestOnItsWay_data();
    void moveWaitsForARequestOnItsWay();
    void moveWaitsForAModeOnlyAsLongAsItsSession_data();
    void moveWaitsForAModeOnlyAsLongAsItsSession();
    void openEntryEndsOnce_data();
    void openEntryEndsOnce();
    void takenCancelEndsWhatIsOpenOnItsPartition_data();
    void takenCancelEndsWhatIsOpenOnItsPartition();
    void cancelRidesOnAnEndOnItsWay_data();
    void cancelRidesOnAnEndOnItsWay();
    void owedCancelGoesBesideAnOwedExit();
    void modeExitRidesOnACancelOnItsWay_data();
    void modeExitRidesOnACancelOnItsWay();
    void noKeepAliveWhileAnEndIsOnItsWay();
    void keepAliveNamesAnEntryStillOpen();
    void noCancelAfterAnExitThatLeftNothingOpen_data();
    void noCancelAfterAnExitThatLeftNothingOpen();
    void disarmPromptNamesItsPartition_data();
    void disarmPromptNamesItsPartition();
    void startUpReadsWaitForTheKeypadsPartition_data();
    void startUpReadsWaitForTheKeypadsPartition();
    void keypadStandsOnThePartitionItIsTold_data();
    void keypadStandsOnThePartitionItIsTold();
    void onePartitionPanelStandsOnItsFirstPartition();
    void systemPartitionWithCurrentActivityGoesSafely();
    void lateResultOfTheSystemPartitionsActivity();
    void resultOfTheSystemPartitionAfterItsRetirement_data();
    void resultOfTheSystemPartitionAfterItsRetirement();

private:
    // Answers the panel's side of the handshake after the keypad's Open
    // Session went out: the session is connected afterwards.
    void completeHandshake();

    PanelRig* rig = nullptr;
};

void TestKivoPanelSession::init()
{
    rig = new PanelRig;
}

void TestKivoPanelSession::cleanup()
{
    delete rig;
}

void TestKivoPanelSession::completeHandshake()
{
    QCOMPARE(PanelMessage::commandOf(rig->lower.lastWritten()), OpenSession);
    rig->answer(0);
    QCoreApplication::processEvents();
    rig->lower.inject(PanelMessage::withSequence(OpenSession, 0x30, kPanelOpenBody));
    QCOMPARE(PanelMessage::commandOf(rig->lower.lastWritten()), RequestAccess);
    rig->answer(0);
    QCoreApplication::processEvents();
    rig->lower.inject(PanelMessage::withSequence(RequestAccess, 0x31, "04 CAFEBABE"));
    QCOMPARE(rig->app.connectionSet->stateIndex(), int(kivo::ConnectionSet::Connected));
}

void TestKivoPanelSession::intervalsDefaultToOneSecondAndOneMinute()
{
    FakePacketDevice lower;
    kivo::Application app(&lower, nullptr);
    secpanel::KivoPanel panel(&app, nullptr);
    QCOMPARE(panel.connectRetry(), 1000);
    QCOMPARE(panel.connectGuard(), 60000);
    panel.setConnectGuard(5);
    QCOMPARE(panel.connectGuard(), 5);
    // Not a moment too early.
    QVERIFY(lower.written.isEmpty());
}

void TestKivoPanelSession::firstAttemptFollowsTheRetryDelay()
{
    QSignalSpy lumen(&rig->panel, &Panel::busLumenStatus);
    rig->panel.setConnectRetry(20);
    QVERIFY(rig->lower.written.isEmpty());
    QTRY_COMPARE(countWritten(*rig, OpenSession), 1);
    QCOMPARE(rig->lower.resetLinkCount, 1);   // a session starts on a fresh transport
    QCOMPARE(lumen.count(), 0);
    QVERIFY(rig->panel.m_linkUp);
}

// An attempt that falls due while held waits, and goes once released.
void TestKivoPanelSession::heldAttemptGoesWhenReleased()
{
    rig->panel.setConnectGuard(3600 * 1000);
    rig->panel.holdConnect(true);
    rig->panel.setConnectRetry(5);
    // The retry delay ran out: nothing is scheduled and nothing went.
    QTRY_COMPARE(rig->panel.pendingConnectDelay(), -1);
    QCOMPARE(countWritten(*rig, OpenSession), 0);
    rig->panel.holdConnect(false);
    QTRY_COMPARE(countWritten(*rig, OpenSession), 1);
    // Released with nothing waiting, the pending guard stays as it is.
    rig->panel.holdConnect(true);
    rig->panel.holdConnect(false);
    QCOMPARE(rig->panel.pendingConnectDelay(), 3600 * 1000);
}

void TestKivoPanelSession::failedAttemptIsRetriedAfterTheRetryDelay()
{
    QSignalSpy lumen(&rig->panel, &Panel::busLumenStatus);
    LogCapture log("secpanel.debug=true");
    rig->panel.setConnectRetry(20);
    QTRY_COMPARE(countWritten(*rig, OpenSession), 1);

    // The panel refuses Open Session: the connection set reports an error.
    rig->lower.inject(PanelMessage::commandError(OpenSession, 1));
    QTRY_COMPARE(lumen.count(), 1);
    QCOMPARE(ints(lumen), QList<int>{1});
    QVERIFY(!rig->panel.m_linkUp);
    QCOMPARE(log.matching("Failed to connect").size(), 1);
    QTRY_COMPARE(countWritten(*rig, OpenSession), 2);

    // A second failure while down is not announced again.
    rig->lower.inject(PanelMessage::commandError(OpenSession, 1));
    QTRY_COMPARE(countWritten(*rig, OpenSession), 3);
    QCOMPARE(lumen.count(), 1);
    QCOMPARE(log.matching("Failed to connect").size(), 1);
}

void TestKivoPanelSession::attemptWithoutOutcomeIsRetriedAfterTheGuard()
{
    QSignalSpy lumen(&rig->panel, &Panel::busLumenStatus);
    rig->panel.setConnectGuard(3600 * 1000);
    rig->panel.setConnectRetry(10);
    QTRY_COMPARE(countWritten(*rig, OpenSession), 1);

    // The panel takes Open Session but never opens its side: neither a
    // connection nor a failure. The retry delay does not apply, the guard
    // does.
    rig->answer(0);
    QCOMPARE(rig->panel.pendingConnectDelay(), 3600 * 1000);
    QCOMPARE(countWritten(*rig, OpenSession), 1);
    // Shorten the pending guard; the next attempt (it resets the transport)
    // gets a long one again, so the test sees exactly one.
    connect(&rig->lower, &FakePacketDevice::protocolReset, &rig->panel,
            [this] { rig->panel.setConnectGuard(3600 * 1000); });
    rig->panel.setConnectGuard(10);
    QTRY_COMPARE(countWritten(*rig, OpenSession), 2);
    QCOMPARE(rig->panel.pendingConnectDelay(), 3600 * 1000);
    QCOMPARE(lumen.count(), 0);
}

void TestKivoPanelSession::lostSessionIsReportedAndReopened()
{
    QSignalSpy lumen(&rig->panel, &Panel::busLumenStatus);
    LogCapture log("secpanel.debug=true");
    rig->panel.setConnectGuard(3600 * 1000);
    rig->panel.setConnectRetry(15);
    QTRY_COMPARE(countWritten(*rig, OpenSession), 1);
    completeHandshake();

    // Connected: the guard is stopped (a shorter one is not started), the
    // interface refreshed, and the link was up all along, so nothing is
    // announced.
    QCOMPARE(log.matching("KivoInterface: getting current interface troubles").size(), 1);
    rig->panel.setConnectGuard(10);
    QCOMPARE(rig->panel.pendingConnectDelay(), -1);
    QCOMPARE(countWritten(*rig, OpenSession), 1);
    rig->panel.setConnectGuard(3600 * 1000);
    QCOMPARE(lumen.count(), 0);

    // The panel resets the transport: the session is lost.
    rig->lower.emitProtocolReset(false);
    QCOMPARE(ints(lumen), QList<int>{1});
    QTRY_COMPARE(countWritten(*rig, OpenSession), 2);
    completeHandshake();
    QCOMPARE(ints(lumen), (QList<int>{1, 0}));
    QVERIFY(rig->panel.m_linkUp);
    QCOMPARE(log.matching("KivoInterface: getting current interface troubles").size(), 2);
}

void TestKivoPanelSession::notEnrolledAtCapabilitiesAsksForStatusOnlyOnceEnrolled()
{
    QSignalSpy enrolled(&rig->panel, &Panel::enrolled);
    rig->caps(8, 4, 2, 0);
    rig->flush();

    // Enrolled: the status of each partition, then the zone status.
    rig->lower.inject(PanelMessage::command(0x0234, "01"));
    QVERIFY(rig->panel.m_enrolled);
    QCOMPARE(enrolled.count(), 1);
    QCOMPARE(enrolled.first().first().toBool(), true);
    QCOMPARE(rig->drain(), (QStringList{"08 00 08 12 01 01", "08 00 08 12 01 02", "08 00 08 11 01 01 01 08"}));
}

void TestKivoPanelSession::enrolmentStatusFalseAsksForNothing()
{
    rig->panel.m_enrolled = true;
    rig->caps(8, 4, 2, 0);
    rig->flush();
    QSignalSpy enrolled(&rig->panel, &Panel::enrolled);
    rig->lower.inject(PanelMessage::command(0x0234, "00"));
    QVERIFY(!rig->panel.m_enrolled);
    QCOMPARE(enrolled.count(), 1);
    QCOMPARE(enrolled.first().first().toBool(), false);
    QVERIFY(rig->lower.written.isEmpty());
}

void TestKivoPanelSession::partitionSwitchConfirmedByThePanel()
{
    rig->caps(8, 4, 4, 0);
    rig->panel.setPartitionSwitchGuard(10);
    rig->panel.getGbPartStatus();
    rig->flush();
    QSignalSpy changed(&rig->panel, &Panel::partitionHasChanged);
    QSignalSpy ready(&rig->panel, &Panel::partStatusReady);
    LogCapture log("secpanel.debug=true");

    rig->lower.inject(PanelMessage::command(0x02A0, "0103"));
    QCOMPARE(ints(changed), QList<int>{3});
    QCOMPARE(rig->sent(), QStringList{"08 00 08 12 01 04"});   // partition 3 only

    // The switch is over: the guard does not fire, and a reply of two
    // entries is an ordinary one.
    QVERIFY(!rig->panel.partitionSwitchPending());
    QVERIFY(log.matching("Missed notification for partition switching!").isEmpty());
    Partition::Status armed;
    armed.armState = 1;
    emit rig->app.moduleStatusSet->partitionStatus({{1, armed}, {3, armed}});
    QCOMPARE(ready.count(), 0);
}

void TestKivoPanelSession::ownStatusReadsFoldWithoutMovingTheKeypad_data()
{
    QTest::addColumn<int>("partitions");
    QTest::addColumn<int>("own");   // option 84 told before the capabilities; 0: not told
    QTest::addColumn<QString>("reads");
    QTest::addColumn<bool>("crossing");   // a push of every partition crosses the first read
    QTest::addColumn<bool>("every");      // each read's answer names every partition

    QTest::newRow("start, keypad of 2 of 3") << 3 << 2 << "start" << false << false;
    QTest::newRow("start, keypad of 1 of 8") << 8 << 1 << "start" << false << false;
    QTest::newRow("start, keypad of 1 of 2, a push crosses") << 2 << 1 << "start" << true << false;
    QTest::newRow("start, no partition told") << 3 << 0 << "start" << false << false;
    QTest::newRow("start, one partition") << 1 << 1 << "start" << false << false;
    QTest::newRow("enrolment, keypad of 3 of 8") << 8 << 3 << "enrolment" << false << false;
    QTest::newRow("enrolment, keypad of 2 of 2, a push crosses") << 2 << 2 << "enrolment" << true << false;
    QTest::newRow("after an arming notice, keypad of 1 of 3") << 3 << 1 << "arming" << false << false;
    QTest::newRow("start, keypad of 2 of 3, answers name every partition") << 3 << 2 << "start" << false << true;
    QTest::newRow("start, keypad of 1 of 8, answers name every partition") << 8 << 1 << "start" << false << true;
    QTest::newRow("start, keypad of 1 of 2, a push crosses, answers name every partition")
        << 2 << 1 << "start" << true << true;
    QTest::newRow("enrolment, keypad of 3 of 8, answers name every partition")
        << 8 << 3 << "enrolment" << false << true;
}

// The keypad reads each partition alone (at the start, on enrolment, after
// an arming notice that names no state): each answer names the partition
// read and is folded into it, but the keypad stays on its own partition. A
// status the panel sends by itself for one partition does not move it
// either.
void TestKivoPanelSession::ownStatusReadsFoldWithoutMovingTheKeypad()
{
    QFETCH(int, partitions);
    QFETCH(int, own);
    QFETCH(QString, reads);
    QFETCH(bool, crossing);
    QFETCH(bool, every);

    if (own)
        rig->lower.inject(PanelMessage::command(0x0771, "0121 0154 0154 0101") + char(own));
    rig->panel.m_enrolled = reads == "start";
    rig->caps(8, 4, quint32(partitions), 0);
    const int stands = own ? own : 1;
    QCOMPARE(rig->panel.currentPartition()->number(), stands);
    QSignalSpy moved(&rig->panel, &Panel::currentPartitionChanged);

    int expectedReads = partitions;
    if (reads == "enrolment") {
        answerStatusReads(*rig);
        rig->lower.inject(PanelMessage::command(0x0234, "01"));
    } else if (reads == "arming") {
        answerStatusReads(*rig);
        auto* last = qobject_cast<secpanel::KivoPartition*>(rig->partition(partitions));
        last->setStatusRetryInterval(0);
        emit rig->app.notificationSet->armingNotification(partitions, 5, false, 1);
        QTRY_VERIFY(rig->app.queueSize() > 0);
        expectedReads = 1;
    }
    QCOMPARE(answerStatusReads(*rig, crossing, every), expectedReads);

    for (int number = partitions - expectedReads + 1; number <= partitions; ++number)
        QCOMPARE(rig->partition(number)->status().armState, int(Partition::AwayArmed));
    QCOMPARE(rig->panel.currentPartition()->number(), stands);
    QCOMPARE(moved.count(), 0);
    // The reads' results come later, from the event loop: a status pushed
    // after them for one partition moves nothing.
    QTest::qWait(0);
    const int other = partitions > 1 ? partitions - (stands == partitions ? 1 : 0) : 1;
    rig->lower.inject(hex("0812 01") + char(1 << (other - 1)) + hex("03 08 00 00"));
    QCOMPARE(rig->panel.currentPartition()->number(), stands);
    QCOMPARE(moved.count(), 0);
}

// A read answered with a record of zeros, then the session lost: no status
// the panel sends for one partition moves the keypad, before the loss or
// after it.
void TestKivoPanelSession::pushesAfterALostSessionMoveNothing()
{
    rig->lower.inject(PanelMessage::command(0x0771, "0121 0154 0154 0101 02"));
    rig->panel.m_enrolled = true;
    rig->caps(8, 4, 2, 0);
    for (int guard = 0; guard < 20 && rig->app.queueSize() > 0; ++guard) {
        const QByteArray request = withoutSequence(rig->lower.lastWritten());
        if (request == hex("0800 0812 01 01"))
            rig->lower.inject(hex("0812 01 01 03 00 00 00"));
        else if (request == hex("0800 0812 01 02"))
            rig->lower.inject(awayArmed(0x02));
        else
            rig->lower.inject(PanelMessage::commandError(PanelMessage::commandOf(rig->lower.lastWritten()), 1));
        QCoreApplication::processEvents();
    }
    QCOMPARE(rig->panel.currentPartition()->number(), 2);
    rig->lower.inject(awayArmed(0x01));
    QCOMPARE(rig->panel.currentPartition()->number(), 2);
    QCOMPARE(rig->partition(1)->status().armState, int(Partition::AwayArmed));

    emit rig->app.connectionSet->disconnected();
    rig->lower.inject(awayArmed(0x01));
    QCOMPARE(rig->panel.currentPartition()->number(), 2);
}

void TestKivoPanelSession::whereTheKeypadStands_data()
{
    QTest::addColumn<int>("partitions");
    QTest::addColumn<int>("own");   // option 84, told before the capabilities
    // What happens, in order: "read P" (the keypad reads partition P),
    // "switch" (the global read of a switch), "answer B" (a status of the
    // partitions of bitmap B, taken as the answer to the read that waits),
    // "push B" (the same with no read waiting), "all" (a status in the form
    // that names no partition, as a global keypad gets), "confirm P" (the
    // panel confirms a switch to P), "option P" (option 84 told P),
    // "global" (the panel makes the keypad a global one).
    QTest::addColumn<QStringList>("events");
    QTest::addColumn<int>("stands");

    const auto row = [](const char* name, int partitions, int own, const char* events, int stands) {
        QTest::newRow(name) << partitions << own << QString::fromLatin1(events).split(QLatin1String(", ")) << stands;
    };
    row("own read answered with its partition", 3, 1, "read 2, answer 02", 1);
    row("own read answered with every partition", 3, 1, "read 2, answer 07", 1);
    row("push of one partition", 3, 1, "push 02", 1);
    row("push of one partition, keypad of 8", 8, 8, "push 04", 8);
    row("push of every partition", 3, 2, "push 07", 2);
    row("a push crosses a read, then the read's late answer", 2, 1, "read 2, answer 03, push 02", 1);
    row("a late answer, then a real push of the same partition", 2, 1, "read 2, answer 03, push 02, push 02", 1);
    row("switch answered with one partition", 3, 1, "switch, answer 04", 3);
    row("switch answered with every partition", 3, 1, "switch, answer 07", 1);
    row("own read answering during a switch", 3, 1, "switch, answer 07, read 3, answer 04", 1);
    row("switch confirmed, then a push of the partition", 3, 1, "switch, answer 07, confirm 2, answer 07, push 02", 2);
    row("switch confirmed without a push", 2, 1, "switch, answer 03, confirm 2, answer 03", 2);
    row("switch confirmed, its read unanswered", 8, 8, "switch, answer ff, confirm 2", 2);
    row("switch confirmed, then a push of the own partition", 3, 1, "switch, answer 07, confirm 2, answer 07, push 01",
        2);
    row("switch confirmed, the same option told again", 3, 1, "switch, confirm 3, answer 07, option 1", 3);
    row("switch confirmed, then another option", 3, 1, "switch, confirm 3, answer 07, option 2", 2);
    row("option changed", 8, 2, "push 02, option 8, push 02", 8);
    row("global keypad", 3, 2, "global, all", 1);
    row("global keypad, its switch's answer of one partition", 3, 2, "global, switch, answer 04", 1);
    row("global keypad unlocked to a partition by a switch", 3, 2, "global, all, switch, confirm 3, push 04", 3);
    row("global keypad unlocked, then locked again", 3, 2, "global, all, switch, confirm 3, push 04, global, all", 1);
}

// Where the keypad stands after each kind of status report, switch and
// assignment: only the panel's assignment, its confirmation of the user's
// switch, a switch's global read answered with one partition, and the global
// keypad's rule move it.
void TestKivoPanelSession::whereTheKeypadStands()
{
    QFETCH(int, partitions);
    QFETCH(int, own);
    QFETCH(QStringList, events);
    QFETCH(int, stands);

    rig->tellPartition(own);
    rig->caps(8, 4, quint32(partitions), 0);
    QCOMPARE(rig->panel.currentPartition()->number(), own);
    for (const QString& event : qAsConst(events)) {
        const QStringList words = event.split(QLatin1Char(' '));
        const int value = words.value(1).toInt(nullptr, words.first() == "answer" || words.first() == "push" ? 16 : 10);
        if (words.first() == "read") {
            rig->flush();
            rig->panel.readPartitionStatus(value);
        } else if (words.first() == "switch") {
            rig->flush();
            rig->panel.getGbPartStatus();
        } else if (words.first() == "answer" || words.first() == "push") {
            if (words.first() == "push")
                rig->flush();
            else
                QVERIFY2(withoutSequence(rig->lower.lastWritten()).startsWith(hex("0800 0812")), qPrintable(event));
            rig->lower.inject(awayArmed(quint8(value)));
        } else if (words.first() == "all") {
            rig->flush();
            rig->lower.inject(hex("0812 01 00 03") + hex("05 00 00").repeated(8));
        } else if (words.first() == "confirm") {
            rig->lower.inject(PanelMessage::command(0x02A0, "01") + char(value));
        } else if (words.first() == "option") {
            rig->tellPartition(value);
        } else if (words.first() == "global") {
            emit rig->app.moduleStatusSet->isGlobalKeypad(true);
        } else {
            QFAIL(qPrintable(event));
        }
        QCoreApplication::processEvents();
    }
    QCOMPARE(rig->panel.currentPartition()->number(), stands);
}

void TestKivoPanelSession::moveWaitsForARequestOnItsWay_data()
{
    QTest::addColumn<QString>("request");
    QTest::addColumn<int>("answer");
    QTest::addColumn<int>("stands");   // after the answer

    QTest::newRow("arming, its code asked") << "arming" << 18 << 1;
    QTest::newRow("arming, taken") << "arming" << 0 << 2;
    QTest::newRow("arming, refused, not ready") << "arming" << 1 << 2;
    QTest::newRow("user functions, entered") << "user functions" << 0 << 1;
    QTest::newRow("user functions, its code asked") << "user functions" << 18 << 1;
    QTest::newRow("user functions, refused") << "user functions" << 1 << 2;
}

// A request of partition 1 goes out as the panel moves the keypad to 2 (an
// arming queued behind a prompt whose cancel the panel just took, or a
// mode's entry queued behind the exit of the mode that held the move): the
// move waits for its answer, which may ask for a code, or open the mode, on
// partition 1.
void TestKivoPanelSession::moveWaitsForARequestOnItsWay()
{
    QFETCH(QString, request);
    QFETCH(int, answer);
    QFETCH(int, stands);

    rig->tellPartition(1);
    rig->caps(8, 4, 2, 0);
    rig->flush();
    if (request == "arming") {
        QVERIFY(rig->partition(1)->arm(2, 0)->enter(QString(), nullptr, nullptr));
        QCOMPARE(rig->lastSent(), QStringLiteral("09 00 01 01 02"));
    } else {
        QVERIFY(rig->partition(1)->userFunctions()->enter("1234", nullptr, nullptr));
        QVERIFY(rig->lastSent().startsWith(QLatin1String("07 04 01 01 02")));
    }
    rig->tellPartition(2);
    QCOMPARE(rig->panel.currentPartition()->number(), 1);
    rig->answer(quint8(answer));
    QTRY_COMPARE(rig->panel.currentPartition()->number(), stands);
}

void TestKivoPanelSession::moveWaitsForAModeOnlyAsLongAsItsSession_data()
{
    QTest::addColumn<bool>("assignedBeforeTheLoss");
    QTest::addColumn<bool>("lost");   // false: a new session opens without a loss noticed

    QTest::newRow("assigned after the session came back") << false << true;
    QTest::newRow("assigned before the session was lost") << true << true;
    QTest::newRow("assigned before a new session opened") << true << false;
}

// Installer programming (partition 1's) entered on a keypad of partition 2;
// the panel refuses its end, so it stays entered. A new assignment waits for
// it only while its session stands: once the session is lost or a new one
// opens, the mode is over at the keypad, its end goes out again, and the
// keypad moves.
void TestKivoPanelSession::moveWaitsForAModeOnlyAsLongAsItsSession()
{
    QFETCH(bool, assignedBeforeTheLoss);
    QFETCH(bool, lost);

    rig->tellPartition(2);
    rig->caps(8, 4, 3, 0);
    rig->flush();
    rig->panel.installer.setState(Activity::Entered);
    CallbackRecorder exit;
    QVERIFY(rig->panel.installer.exit(&exit, SLOT(onResult(int))));
    rig->answer(1);
    QVERIFY(exit.waitFor(1));
    QCOMPARE(rig->panel.installer.state, int(Activity::Entered));

    if (assignedBeforeTheLoss) {
        rig->tellPartition(3);
        QCOMPARE(rig->panel.currentPartition()->number(), 2);   // waits for the mode
    }
    rig->flush();
    if (lost)
        emit rig->app.connectionSet->disconnected();
    emit rig->app.connectionSet->connected();
    if (!assignedBeforeTheLoss)
        rig->tellPartition(3);
    rig->drain();
    QCOMPARE(rig->panel.currentPartition()->number(), 3);
    // The mode went with its session; its end goes out once in the new one,
    // naming partition 1.
    QCOMPARE(rig->panel.installer.state, int(Activity::Idle));
    QCOMPARE(rig->sent().filter(QRegularExpression("^07 01 ")), QStringList{hexText("0701 0101")});
}

void TestKivoPanelSession::openEntryEndsOnce_data()
{
    // The entry the keypad holds open: user functions (a mode of the
    // keypad's partition 2), installer programming (partition 1's), the
    // troubles (a view) or Stay Arm's request waiting for a code.
    QTest::addColumn<QString>("entry");
    // How it ends: "taken" (the keypad's end, answered 0), "refused" (the
    // same, refused), "lead-out", "busy clear" (the partition's status alone,
    // as at the panel's time-out), "lost" (the session lost, then renewed),
    // "new session" (a new one without the loss noticed), "unanswered" (the
    // keypad's end, no answer yet), "lost again" (the session lost with the
    // end it sent still unanswered; no new one yet), "ended unsent" (the
    // keypad's end while no session stands), "owed end refused" (the end a
    // lost session left open, refused as busy once the reads before it are
    // answered).
    QTest::addColumn<QStringList>("ways");
    QTest::addColumn<bool>("open");   // still open after them
    QTest::addColumn<int>("ends");    // ends sent on the way, each naming the entry's partition
    QTest::addColumn<int>("stands");  // option 84 changed from 2 to 3 while it was open

    for (const char* entry : {"user functions", "installer", "troubles", "stay arm code"}) {
        const bool mode = QByteArray(entry) != "troubles" && QByteArray(entry) != "stay arm code";
        const bool code = QByteArray(entry) == "stay arm code";
        const auto row = [entry](const char* ways, bool open, int ends, int stands) {
            QTest::addRow("%s, %s", entry, ways)
                << QString::fromLatin1(entry) << QString::fromLatin1(ways).split(QLatin1String(", ")) << open << ends
                << stands;
        };
        row("taken", false, 1, 3);
        row("taken, lost", false, 1, 3);
        if (code) {
            // A request waiting for a code outlives its session: whoever
            // asked for the code ends it; it holds no move.
            row("lost", true, 0, 3);
            row("new session", true, 0, 3);
            // Its requester's end that does not reach the panel goes out in
            // the next session, once.
            row("lost, ended unsent, new session", false, 1, 3);
        } else {
            row("lost", false, 1, 3);
            row("new session", false, 1, 3);
            // An end the panel never answered is owed again, once. (After
            // the first loss the reads of the move go first: the end is
            // still waiting when the second loss fails it.)
            row("lost, lost again, new session", false, 1, 3);
            row("unanswered, lost again, new session", false, 2, 3);
            // A refused end leaves the entry open, also the end a lost
            // session owed: keep-alives name it, and the next lost session
            // owes its end again.
            row("lost, owed end refused", true, 1, 3);
            row("lost, owed end refused, lost", false, 2, 3);
        }
        // A refused end leaves the entry open, a request waiting for a code
        // too (nobody asks for its code any more): keep-alives name it, it
        // holds the move, and a lost session owes its end.
        row("refused", true, 1, 2);
        row("refused, lost", false, 2, 3);
        if (code) {
            // The panel's busy flag ends such a request, or a later end.
            row("refused, busy clear", false, 1, 3);
            row("refused, taken", false, 2, 3);
            row("refused, lost, owed end refused", true, 2, 3);
        } else {
            row("busy clear", false, 0, 3);
            row("busy clear, lost", false, 0, 3);
        }
        if (mode) {
            row("lead-out", false, 0, 3);
            row("lead-out, new session", false, 0, 3);
        }
    }
}

// One record of what the keypad holds open at the panel: an entry goes
// exactly when the panel takes its end, ends it itself, or (a mode or view)
// its session is lost; at most one end goes out per way (the end a lost
// session left open once the new one stands), each naming the entry's own
// partition; a move waits only while it is open in its session; keep-alives
// name only an entry still open.
void TestKivoPanelSession::openEntryEndsOnce()
{
    QFETCH(QString, entry);
    QFETCH(QStringList, ways);
    QFETCH(bool, open);
    QFETCH(int, ends);
    QFETCH(int, stands);

    rig->tellPartition(2);
    rig->caps(8, 4, 3, 0);
    rig->flush();
    auto* own = static_cast<secpanel::KivoPartition*>(rig->partition(2));
    Activity* activity = nullptr;
    int number = 2;
    QString end = hexText("0912 0102 03");
    if (entry == "user functions") {
        activity = own->userFunctions();
        QVERIFY(activity->enter("1234", nullptr, nullptr));
        rig->answer(0);
        end = hexText("0701 0102");
    } else if (entry == "installer") {
        activity = &rig->panel.installer;
        QVERIFY(activity->enter("5678", nullptr, nullptr));
        rig->answer(0);
        number = 1;
        end = hexText("0701 0101");
    } else if (entry == "troubles") {
        activity = own->troubles();
        QVERIFY(activity->enter(QString(), nullptr, nullptr));
        rig->lower.inject(PanelMessage::command(0x0822, "0100 01 0121"));
    } else {
        activity = own->arm(2, 0);
        QVERIFY(activity->enter(QString(), nullptr, nullptr));
        rig->answer(17);
    }
    QTRY_VERIFY(activity->state != Activity::Idle);
    QCOMPARE(rig->panel.activityPartition(), rig->partition(number));
    auto* busySource = static_cast<secpanel::KivoPartition*>(rig->partition(number));
    Partition::Status status;
    status.armState = Partition::ReadyToArm;
    status.busy = true;
    busySource->updateStatus(number, status);
    rig->tellPartition(3);
    QCOMPARE(rig->panel.currentPartition()->number(), 2);   // waits for the entry
    rig->flush();

    for (const QString& way : qAsConst(ways)) {
        if (way == "taken" || way == "refused" || way == "unanswered") {
            QVERIFY(activity->exit(nullptr, nullptr));
            if (way != "unanswered")
                rig->answer(way == "taken" ? 0 : 1);
        } else if (way == "ended unsent") {
            rig->app.setSessionRequired(true);
            activity->exit(nullptr, nullptr);
            QCoreApplication::processEvents();
            rig->app.setSessionRequired(false);
        } else if (way == "owed end refused") {
            for (int guard = 0; guard < 100 && rig->app.queueSize() > 0 && !kEndRequest.match(rig->lastSent()).hasMatch();
                 ++guard)
                rig->lower.inject(PanelMessage::commandError(PanelMessage::commandOf(rig->lower.lastWritten()), 1));
            QVERIFY(kEndRequest.match(rig->lastSent()).hasMatch());
            rig->answer(19);
        } else if (way == "lost again") {
            rig->app.resetProtocol();
            emit rig->app.connectionSet->disconnected();
        } else if (way == "lead-out") {
            const int mode = entry == "installer" ? 0 : 2;
            rig->lower.inject(PanelMessage::command(0x0702, "01") + char(number) + hex("01 0101 00") + char(mode)
                              + hex("00000000"));
        } else if (way == "busy clear") {
            status.busy = false;
            busySource->updateStatus(number, status);
        } else if (way == "lost" || way == "new session") {
            if (way == "lost")
                emit rig->app.connectionSet->disconnected();
            emit rig->app.connectionSet->connected();
        } else {
            QFAIL(qPrintable(way));
        }
        // An activity's result reaches its caller through two queued calls.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }
    rig->drain();
    QStringList sentEnds = rig->sent().filter(kEndRequest);
    QVERIFY2(sentEnds == QStringList(QVector<QString>(ends, end).toList()), qPrintable(sentEnds.join(" | ")));
    QCOMPARE(activity->state != Activity::Idle, open);
    QCOMPARE(rig->panel.activityPartition(), open ? rig->partition(number) : nullptr);
    QCOMPARE(rig->panel.currentPartition()->number(), stands);
    rig->flush();
    rig->panel.keepAlive();
    QCOMPARE(rig->lastSent(), QStringLiteral("09 12 01 0%1 04").arg(open ? number : stands));

    // A later session owes only the end of a mode or view still open, or of
    // a request whose end the panel refused.
    const bool owed = open && (activity->state == Activity::Entered || ways.contains(QStringLiteral("refused")));
    rig->flush();
    emit rig->app.connectionSet->connected();
    rig->drain();
    sentEnds = rig->sent().filter(kEndRequest);
    QVERIFY2(sentEnds == (owed ? QStringList{end} : QStringList()), qPrintable(sentEnds.join(" | ")));
    QCOMPARE(rig->panel.currentPartition()->number(), 3);
}

void TestKivoPanelSession::takenCancelEndsWhatIsOpenOnItsPartition_data()
{
    // The entry open (of the keypad's partition 2; installer programming is
    // partition 1's), the partition a cancel names, whose end the cancel is
    // (the cancel key's, an arming's that waited for a code there, or the
    // trouble list's there), and whether the entry is still open once the
    // panel took the cancel.
    QTest::addColumn<QString>("entry");
    QTest::addColumn<int>("cancelled");
    QTest::addColumn<QString>("end");
    QTest::addColumn<bool>("open");

    QTest::newRow("user functions, its partition") << "user functions" << 2 << "cancel key" << false;
    QTest::newRow("user functions, another partition") << "user functions" << 1 << "cancel key" << true;
    QTest::newRow("installer, partition 1") << "installer" << 1 << "cancel key" << false;
    // In access-code programming with no user's step open a cancel ends the
    // mode too.
    QTest::newRow("access codes, its partition") << "access codes" << 2 << "cancel key" << false;
    QTest::newRow("stay arm code, another partition") << "stay arm code" << 3 << "cancel key" << true;
    // The arming's end is the same cancel at the panel.
    QTest::newRow("user functions, an arming's end on its partition") << "user functions" << 2 << "arming" << false;
    QTest::newRow("user functions, an arming's end on another partition") << "user functions" << 1 << "arming" << true;
    // So is the trouble list's end: the arming's request whose own end the
    // panel refused ends with it.
    QTest::newRow("stay arm code refused, the trouble list's end on its partition")
        << "stay arm code" << 2 << "trouble list" << false;
    QTest::newRow("stay arm code refused, the trouble list's end on another partition")
        << "stay arm code" << 3 << "trouble list" << true;
}

// A cancel the panel took ends what was open on the partition it names: the
// entry goes from the record (a page's end of it finds nothing to end) and a
// move that waited for it is made.
void TestKivoPanelSession::takenCancelEndsWhatIsOpenOnItsPartition()
{
    QFETCH(QString, entry);
    QFETCH(int, cancelled);
    QFETCH(QString, end);
    QFETCH(bool, open);

    rig->tellPartition(2);
    rig->caps(8, 4, 3, 0);
    rig->flush();
    auto* own = static_cast<secpanel::KivoPartition*>(rig->partition(2));
    Activity* activity = own->arm(2, 0);
    int number = 2;
    if (entry == "user functions")
        activity = own->userFunctions();
    else if (entry == "access codes")
        activity = own->accessCodes();
    if (entry == "installer") {
        activity = &rig->panel.installer;
        number = 1;
    }
    QVERIFY(activity->enter(entry == "stay arm code" ? QString() : QStringLiteral("1234"), nullptr, nullptr));
    rig->answer(entry == "stay arm code" ? 18 : 0);
    QTRY_VERIFY(activity->state != Activity::Idle);
    rig->tellPartition(3);
    QCOMPARE(rig->panel.currentPartition()->number(), 2);   // waits for the entry
    rig->flush();

    Activity* arming = nullptr;
    Activity* troubles = nullptr;
    if (end == "arming") {
        arming = rig->partition(cancelled)->arm(1, 0);
        arming->setState(Activity::Pending);
        rig->flush();
        QVERIFY(arming->exit(nullptr, nullptr));
    } else if (end == "trouble list") {
        // The panel refuses the request's end: it stays open there.
        QVERIFY(activity->exit(nullptr, nullptr));
        QCOMPARE(rig->lastSent(), QStringLiteral("09 12 01 02 03"));
        rig->answer(19);
        QTRY_VERIFY(qobject_cast<secpanel::KivoActivity*>(activity)->endRefused());
        rig->flush();
        troubles = rig->partition(cancelled)->troubles();
        troubles->setState(Activity::Entered);
        QVERIFY(troubles->exit(nullptr, nullptr));
    } else {
        QVERIFY(rig->partition(cancelled)->cancelUserActivity()->enter(QString(), nullptr, nullptr));
    }
    QCOMPARE(rig->lastSent(), QStringLiteral("09 12 01 0%1 03").arg(cancelled));
    rig->answer(0);
    // The arming waits at the panel until its end is taken.
    if (arming)
        QTRY_COMPARE(arming->state, int(Activity::Idle));
    if (troubles)
        QTRY_COMPARE(troubles->state, int(Activity::Idle));
    QTRY_COMPARE(activity->state != Activity::Idle, open);
    QCOMPARE(rig->panel.activityPartition(), open ? rig->partition(number) : nullptr);
    QCOMPARE(rig->panel.currentPartition()->number(), open ? 2 : 3);
    rig->flush();
    rig->panel.keepAlive();
    QCOMPARE(rig->lastSent(), QStringLiteral("09 12 01 0%1 04").arg(open ? number : 3));
}

void TestKivoPanelSession::cancelRidesOnAnEndOnItsWay_data()
{
    // The end on its way, of the keypad's partition 2: Stay Arm's request
    // waiting for a code given up (a cancel), or user functions left (its
    // exit), with Stay Arm's request waiting there too or not; or, with lost,
    // user functions' exit owed by a lost session, sent as the new one
    // stands. Then the cancel key names a partition (with the first end
    // still on its way, or once the panel took it, and a disarm asked for its
    // code meanwhile or not); whether its cancel goes out.
    QTest::addColumn<QString>("first");
    QTest::addColumn<bool>("armingToo");
    QTest::addColumn<bool>("lost");
    QTest::addColumn<QString>("meanwhile");
    QTest::addColumn<int>("cancelled");
    QTest::addColumn<bool>("sent");

    QTest::newRow("an arming's cancel, its partition") << "stay arm code" << false << false << "" << 2 << false;
    QTest::newRow("an arming's cancel, another partition") << "stay arm code" << false << false << "" << 3 << true;
    QTest::newRow("a mode's exit, its partition") << "user functions" << false << false << "" << 2 << false;
    QTest::newRow("a mode's exit, an arming waiting there too") << "user functions" << true << false << "" << 2 << true;
    QTest::newRow("a lost mode's owed exit, its partition") << "user functions" << false << true << "" << 2 << false;
    // The lost session leaves the arming waiting for its code: the exit
    // does not end it.
    QTest::newRow("a lost mode's owed exit, an arming waiting there too")
        << "user functions" << true << true << "" << 2 << true;
    // Taken, the cancel left nothing open there: a second one ends nothing,
    // unless a request went out since.
    QTest::newRow("an arming's cancel taken, its partition")
        << "stay arm code" << false << false << "taken" << 2 << false;
    QTest::newRow("an arming's cancel taken, another partition")
        << "stay arm code" << false << false << "taken" << 3 << true;
    QTest::newRow("an arming's cancel taken, then a disarm's code asked")
        << "stay arm code" << false << false << "taken, disarm" << 2 << true;
}

// The panel ends everything open on a partition with the one cancel it
// takes: while an end of the partition is on its way that ends all a cancel
// would, a second cancel is not sent, and its caller hears the answer of the
// one on its way; nor once the panel took a cancel that left nothing open
// there and no request went out since, when its caller hears it taken.
void TestKivoPanelSession::cancelRidesOnAnEndOnItsWay()
{
    QFETCH(QString, first);
    QFETCH(bool, armingToo);
    QFETCH(bool, lost);
    QFETCH(QString, meanwhile);
    QFETCH(int, cancelled);
    QFETCH(bool, sent);

    rig->tellPartition(2);
    rig->caps(8, 4, 3, 0);
    rig->flush();
    auto* own = static_cast<secpanel::KivoPartition*>(rig->partition(2));
    Activity* arming = own->arm(2, 0);
    Activity* activity = first == "user functions" ? static_cast<Activity*>(own->userFunctions()) : arming;
    // The arming asks for its code first, then the mode is entered.
    if (activity == arming || armingToo) {
        QVERIFY(arming->enter(QString(), nullptr, nullptr));
        rig->answer(18);
        QTRY_COMPARE(arming->state, int(Activity::Pending));
    }
    if (activity != arming) {
        QVERIFY(activity->enter("1234", nullptr, nullptr));
        rig->answer(0);
        QTRY_COMPARE(activity->state, int(Activity::Entered));
    }
    int before = rig->lower.written.size();
    if (lost) {
        emit rig->app.connectionSet->disconnected();
        emit rig->app.connectionSet->connected();
        // The new session's reads go first, then the owed exit.
        for (int guard = 0; guard < 100 && rig->app.queueSize() > 0 && rig->lastSent() != "07 01 01 02"; ++guard)
            rig->lower.inject(PanelMessage::commandError(PanelMessage::commandOf(rig->lower.lastWritten()), 1));
        QCOMPARE(rig->lastSent(), QStringLiteral("07 01 01 02"));
        before = rig->lower.written.size() - 1;
    } else {
        QVERIFY(activity->exit(nullptr, nullptr));
    }
    QCOMPARE(rig->lower.written.size(), before + 1);
    if (meanwhile.contains(QLatin1String("taken"))) {
        rig->answer(0);
        QTRY_COMPARE(activity->state, int(Activity::Idle));
    }
    if (meanwhile.contains(QLatin1String("disarm"))) {
        QVERIFY(own->disarm(nullptr, nullptr, QString(), false));
        rig->answer(18);
        QCoreApplication::processEvents();
    }
    if (!meanwhile.isEmpty())
        before = rig->lower.written.size() - 1;

    Activity* cancel = rig->partition(cancelled)->cancelUserActivity();
    QSignalSpy result(cancel, &Activity::enterResult);
    QVERIFY(cancel->enter(QString(), nullptr, nullptr));
    if (meanwhile.isEmpty())
        rig->answer(0);
    if (sent) {
        QTRY_COMPARE(rig->lastSent(), QStringLiteral("09 12 01 0%1 03").arg(cancelled));
        rig->answer(0);
    }
    QTRY_COMPARE(result.size(), 1);
    QCOMPARE(result.first().first().toInt(), 0);
    QCOMPARE(rig->lower.written.size(), before + (sent ? 2 : 1));
    QCOMPARE(activity->state, int(Activity::Idle));
}

// User functions and Stay Arm's request waiting for its code, both of the
// keypad's partition 2; the session lost, and the request ended by its
// requester meanwhile: both ends are owed. The mode's exit does not end the
// request at the panel, so the request's cancel goes out beside it.
void TestKivoPanelSession::owedCancelGoesBesideAnOwedExit()
{
    rig->tellPartition(2);
    rig->caps(8, 4, 3, 0);
    rig->flush();
    auto* own = static_cast<secpanel::KivoPartition*>(rig->partition(2));
    Activity* arming = own->arm(2, 0);
    Activity* functions = own->userFunctions();
    QVERIFY(arming->enter(QString(), nullptr, nullptr));
    rig->answer(18);
    QTRY_COMPARE(arming->state, int(Activity::Pending));
    QVERIFY(functions->enter("1234", nullptr, nullptr));
    rig->answer(0);
    QTRY_COMPARE(functions->state, int(Activity::Entered));

    emit rig->app.connectionSet->disconnected();
    rig->app.setSessionRequired(true);
    arming->exit(nullptr, nullptr);
    QCoreApplication::processEvents();
    rig->app.setSessionRequired(false);
    // Its end's failure reaches it through two queued calls.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    rig->flush();
    emit rig->app.connectionSet->connected();
    rig->drain();
    const QStringList ends = rig->sent().filter(kEndRequest);
    QCOMPARE(ends, (QStringList{"07 01 01 02", "09 12 01 02 03"}));
}

void TestKivoPanelSession::modeExitRidesOnACancelOnItsWay_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<bool>("sent");

    QTest::newRow("user functions") << "user functions" << false;
    // With no user's step open the cancel ends access-code programming too.
    QTest::newRow("access codes") << "access codes" << false;
    // With one open it ends the step, not the mode.
    QTest::newRow("access codes, a user's step open") << "access codes, step" << true;
}

// A mode of partition 2 entered and Stay Arm's request waiting for a code
// there; the request given up (its cancel on its way), then the mode's page
// cleared away (its exit). The panel's taking the cancel ends the mode too,
// so an exit sent behind it would find nothing open.
void TestKivoPanelSession::modeExitRidesOnACancelOnItsWay()
{
    QFETCH(QString, mode);
    QFETCH(bool, sent);

    rig->tellPartition(2);
    rig->caps(8, 4, 3, 0);
    rig->flush();
    auto* own = static_cast<secpanel::KivoPartition*>(rig->partition(2));
    Activity* activity = mode == "user functions" ? static_cast<Activity*>(own->userFunctions())
                                                  : static_cast<Activity*>(own->accessCodes());
    QVERIFY(activity->enter("1234", nullptr, nullptr));
    rig->answer(0);
    QTRY_COMPARE(activity->state, int(Activity::Entered));
    if (mode.endsWith("step")) {
        QVERIFY(own->accessCodes()->setUserLabel(2, QStringLiteral("Anna"), nullptr, nullptr));
        rig->answer(0);
    }
    Activity* arming = own->arm(2, 0);
    QVERIFY(arming->enter(QString(), nullptr, nullptr));
    rig->answer(18);
    QTRY_COMPARE(arming->state, int(Activity::Pending));

    const int before = rig->lower.written.size();
    QVERIFY(arming->exit(nullptr, nullptr));
    QCOMPARE(rig->lastSent(), QStringLiteral("09 12 01 02 03"));
    QSignalSpy exited(activity, &Activity::exitResult);
    QVERIFY(activity->exit(nullptr, nullptr));
    rig->answer(0);
    if (sent) {
        QTRY_COMPARE(rig->lastSent(), QStringLiteral("07 01 01 02"));
        rig->answer(0);
    }
    QTRY_COMPARE(exited.size(), 1);
    QCOMPARE(exited.first().first().toInt(), 0);
    QCoreApplication::processEvents();
    QCOMPARE(rig->lower.written.size(), before + (sent ? 2 : 1));
    QCOMPARE(activity->state, int(Activity::Idle));
    QCOMPARE(arming->state, int(Activity::Idle));
}

void TestKivoPanelSession::startUpReadsWaitForTheKeypadsPartition_data()
{
    QTest::addColumn<int>("own");         // option 84
    QTest::addColumn<bool>("toldFirst");  // told before the capabilities
    QTest::addColumn<bool>("global");     // the panel makes the keypad global before telling it
    QTest::addColumn<int>("stands");

    QTest::newRow("keypad of 1, told after the capabilities") << 1 << false << false << 1;
    QTest::newRow("keypad of 2, told after the capabilities") << 2 << false << false << 2;
    QTest::newRow("keypad of 1, told before the capabilities") << 1 << true << false << 1;
    QTest::newRow("keypad of 2, told before the capabilities") << 2 << true << false << 2;
    QTest::newRow("no partition assigned, told after the capabilities") << 0 << false << false << 1;
    QTest::newRow("global keypad of 2, told after the capabilities") << 2 << false << true << 1;
    // A panel that never tells it: the reads go out with its first status.
    QTest::newRow("never told") << -1 << false << false << 1;
}

// At start-up the keypad reads every partition's status and zone
// assignment; the reads of the partition it stands on (its zone assignment,
// the zone status, the door chimes) wait until the panel has told the
// keypad's partition, and then go out once, for that partition, also when
// the keypad stood on it already; a panel that reports a status without
// telling it gets them then, for the first partition.
void TestKivoPanelSession::startUpReadsWaitForTheKeypadsPartition()
{
    QFETCH(int, own);
    QFETCH(bool, toldFirst);
    QFETCH(bool, global);
    QFETCH(int, stands);

    const auto standReads = [](int partition) {
        return QStringList{QString("08 00 07 70 01 0%1").arg(partition), "08 00 08 11 01 01 01 08", "08 00 08 19"};
    };
    QStringList everyPartition;
    for (int partition = 1; partition <= 3; ++partition)
        everyPartition << QString("08 00 07 70 01 0%1").arg(partition) << QString("08 00 08 12 01 0%1").arg(1 << (partition - 1));

    if (toldFirst)
        rig->tellPartition(own);
    rig->panel.m_enrolled = true;
    rig->caps(8, 4, 3, 0);
    if (global)
        emit rig->app.moduleStatusSet->isGlobalKeypad(true);
    QCOMPARE(rig->drain(), everyPartition + (toldFirst ? standReads(stands) : QStringList()));
    if (own < 0) {
        emit rig->app.moduleStatusSet->partitionStatus({{1, Partition::Status()}});
        QCOMPARE(rig->drain(), standReads(stands));
        emit rig->app.moduleStatusSet->partitionStatus({{1, Partition::Status()}});
        QCOMPARE(rig->drain(), QStringList());
        QCOMPARE(rig->panel.currentPartition()->number(), stands);
        return;
    }
    if (!toldFirst) {
        rig->tellPartition(own);
        QCOMPARE(rig->drain(), standReads(stands));
    }
    QCOMPARE(rig->panel.currentPartition()->number(), stands);

    // The same option again, as a new session brings it: nothing to read.
    rig->tellPartition(own);
    QCOMPARE(rig->drain(), QStringList());
}

void TestKivoPanelSession::keypadStandsOnThePartitionItIsTold_data()
{
    QTest::addColumn<int>("told");       // option 84 told after the capabilities
    QTest::addColumn<bool>("global");
    QTest::addColumn<int>("stands");

    QTest::newRow("told 3") << 3 << false << 3;
    QTest::newRow("told 1") << 1 << false << 1;
    QTest::newRow("told a partition the panel lacks") << 6 << false << 1;
    QTest::newRow("global keypad told 3") << 3 << true << 1;
}

// Option 84 moves the keypad to its partition when first told and when it
// changes; told the same again (the options of a new session) it leaves the
// keypad where a switch put it. A global keypad stays on the first.
void TestKivoPanelSession::keypadStandsOnThePartitionItIsTold()
{
    QFETCH(int, told);
    QFETCH(bool, global);
    QFETCH(int, stands);

    rig->caps(8, 4, 4, 0);
    if (global)
        emit rig->app.moduleStatusSet->isGlobalKeypad(true);
    QCOMPARE(rig->panel.currentPartition()->number(), 1);
    rig->tellPartition(told);
    QCOMPARE(rig->panel.currentPartition()->number(), stands);
    if (global)
        return;

    // A switch to partition 2; the same option again keeps it there.
    rig->panel.getGbPartStatus();
    rig->lower.inject(PanelMessage::command(0x02A0, "0102"));
    rig->flush();
    rig->lower.inject(hex("0812 01 02 03 08 00 00"));
    QCOMPARE(rig->panel.currentPartition()->number(), 2);
    rig->tellPartition(told);
    QCOMPARE(rig->panel.currentPartition()->number(), 2);

    // A new partition of its own: the keypad goes there.
    rig->lower.inject(PanelMessage::command(0x0771, "0121 0154 0154 0101") + char(4));
    QCOMPARE(rig->panel.currentPartition()->number(), 4);
}

void TestKivoPanelSession::onePartitionPanelStandsOnItsFirstPartition()
{
    rig->caps(8, 4, 1, 0);
    QCOMPARE(rig->panel.m_currentIndex, 0);
    QCOMPARE(rig->panel.currentPartition(), rig->partition(1));
    rig->flush();
    rig->panel.keepAlive();
    QCOMPARE(rig->sent(), QStringList{"09 12 01 01 04"});
}

void TestKivoPanelSession::systemPartitionWithCurrentActivityGoesSafely()
{
    // Arming from home before the capabilities: the arm activity of the
    // system partition asks for a code and becomes the current activity.
    CallbackRecorder command;
    QPointer<Activity> arm = rig->panel.currentPartition()->arm(2, 0);
    QVERIFY(arm->enter(QString(), &command, SLOT(onResult(int))));
    rig->answer(17);
    QVERIFY(command.waitFor(1));
    QCOMPARE(arm->state, int(Activity::Pending));
    QCOMPARE(rig->panel.currentActivityObject(), arm.data());

    QSignalSpy current(&rig->panel, &Panel::currentActivity);
    rig->caps(8, 4, 2, 0);
    // No longer current at once; the object lives until the event loop.
    QCOMPARE(current.count(), 1);
    QCOMPARE(current.first().first().value<Activity*>(), nullptr);
    QVERIFY(!arm.isNull());
    QCOMPARE(arm->state, int(Activity::Pending));
    QTRY_VERIFY(arm.isNull());
    QCOMPARE(current.count(), 1);

    rig->flush();
    rig->panel.keepAlive();
    QCOMPARE(rig->sent(), QStringList{"09 12 01 01 04"});
}

void TestKivoPanelSession::lateResultOfTheSystemPartitionsActivity()
{
    // The result of the arming request arrives after the capabilities,
    // before the system partition is gone: the activity registers again,
    // and its end is announced when it goes.
    CallbackRecorder command;
    QPointer<Activity> arm = rig->panel.currentPartition()->arm(2, 0);
    Activity* const armObject = arm.data();
    QVERIFY(arm->enter(QString(), &command, SLOT(onResult(int))));
    rig->caps(8, 4, 2, 0);
    QSignalSpy current(&rig->panel, &Panel::currentActivity);
    rig->answer(18);
    QTRY_VERIFY(arm.isNull());
    QCOMPARE(command.results(), QList<int>{18});
    QCOMPARE(current.count(), 2);
    QCOMPARE(carried(current.at(0).first()), armObject);
    QCOMPARE(carried(current.at(1).first()), nullptr);
    QCOMPARE(rig->panel.currentActivityObject(), nullptr);
}

void TestKivoPanelSession::resultOfTheSystemPartitionAfterItsRetirement_data()
{
    QTest::addColumn<int>("request");
    QTest::newRow("arming") << int(ArmRequest);
    QTest::newRow("zone bypasses") << int(ZoneBypassRequest);
    QTest::newRow("late to open") << int(LateToOpenRequest);
}

void TestKivoPanelSession::resultOfTheSystemPartitionAfterItsRetirement()
{
    // A request of the system partition is still open when the capabilities
    // arrive, and control is back in the event loop before the panel's
    // answer: the caller hears the answer all the same, once, and then the
    // partition goes.
    QFETCH(int, request);
    CallbackRecorder caller;
    QPointer<Partition> system = rig->panel.currentPartition();
    const char* slot = SLOT(onResult(int));
    switch (request) {
    case ArmRequest: QVERIFY(system->arm(2, 0)->enter(QString(), &caller, slot)); break;
    case ZoneBypassRequest: QVERIFY(system->requestZoneBypasses(&caller, slot)); break;
    case LateToOpenRequest: QVERIFY(system->userFunctions()->getLateToOpen(&caller, slot)); break;
    }
    rig->caps(8, 4, 2, 0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    rig->answer(23);
    QVERIFY(caller.waitFor(1));
    QTRY_VERIFY(system.isNull());
    QCoreApplication::processEvents();
    QCOMPARE(caller.results(), QList<int>{23});
    QCOMPARE(rig->panel.currentActivityObject(), nullptr);
}

KEYPAD_TEST_GUILESS_MAIN(TestKivoPanelSession)
#include "tst_KivoPanelSession.moc"

void TestKivoPanelSession::disarmPromptNamesItsPartition_data()
{
    QTest::addColumn<QList<int>>("answers");   // to the disarms of partition 2, in turn
    QTest::addColumn<bool>("cancelTaken");     // then a cancel of partition 2 taken
    QTest::addColumn<bool>("open");            // a cancel then names partition 2

    QTest::newRow("code asked") << QList<int>{18} << false << true;
    QTest::newRow("code asked, then a wrong code") << QList<int>{18, 17} << false << true;
    QTest::newRow("a wrong code, never asked") << QList<int>{17} << false << false;
    QTest::newRow("code asked, then taken") << QList<int>{18, 0} << false << false;
    QTest::newRow("code asked, then refused for good") << QList<int>{18, 1} << false << false;
    QTest::newRow("code asked, its cancel taken") << QList<int>{18} << true << false;
}

// A disarm has no activity in the model: while the panel holds its prompt
// open, the partition a cancel names is the disarm's, wherever the keypad
// stands; a wrong code leaves that as it was.
void TestKivoPanelSession::disarmPromptNamesItsPartition()
{
    QFETCH(QList<int>, answers);
    QFETCH(bool, cancelTaken);
    QFETCH(bool, open);

    rig->caps(8, 4, 3, 0);
    rig->flush();
    CallbackRecorder recorder;
    for (int k = 0; k < answers.size(); ++k) {
        QVERIFY(rig->partition(2)->disarm(&recorder, SLOT(onResult(int)), k ? QStringLiteral("1111") : QString(),
                                          false));
        QTRY_VERIFY(rig->lastSent().startsWith(QStringLiteral("09 01 01 02")));
        rig->answer(quint8(answers.at(k)));
        QVERIFY(recorder.waitFor(k + 1));
        QCOMPARE(recorder.results().last(), answers.at(k));
    }
    if (cancelTaken) {
        QVERIFY(rig->partition(2)->cancelUserActivity()->enter(QString(), &recorder, SLOT(onResult(int))));
        QTRY_COMPARE(rig->lastSent(), QStringLiteral("09 12 01 02 03"));
        rig->answer(0);
        QVERIFY(recorder.waitFor(answers.size() + 1));
    }
    QCOMPARE(rig->panel.activityPartition(), open ? rig->partition(2) : nullptr);
}

// Stay Arm's request of partition 1 waits for its code while the panel has
// moved the keypad to partition 2; its end goes out. A keep-alive asked for
// meanwhile would go out behind the end, naming partition 1 once nothing
// is open there: none is sent while the end is on its way.
void TestKivoPanelSession::noKeepAliveWhileAnEndIsOnItsWay()
{
    rig->tellPartition(1);
    rig->caps(8, 4, 3, 0);
    rig->flush();
    Activity* arming = rig->partition(1)->arm(1, 0);
    QVERIFY(arming->enter(QString(), nullptr, nullptr));
    rig->answer(18);
    QTRY_COMPARE(arming->state, int(Activity::Pending));
    rig->tellPartition(2);
    QCOMPARE(rig->panel.currentPartition()->number(), 1);   // the move waits

    QVERIFY(arming->exit(nullptr, nullptr));
    QCOMPARE(rig->lastSent(), QStringLiteral("09 12 01 01 03"));
    const int before = rig->lower.written.size();
    rig->panel.keepAlive();
    rig->answer(0);
    QTRY_COMPARE(arming->state, int(Activity::Idle));
    QTRY_COMPARE(rig->panel.currentPartition()->number(), 2);
    QCoreApplication::processEvents();
    const auto keepAlives = [&] {
        const QStringList since = rig->sent().mid(before);
        return QStringList(since.filter(QRegularExpression(QStringLiteral("^09 12 01 0\\d 04$"))));
    };
    QCOMPARE(keepAlives(), QStringList());
}

void TestKivoPanelSession::noCancelAfterAnExitThatLeftNothingOpen_data()
{
    QTest::addColumn<bool>("requestBetween");   // a keep-alive goes out after the exit
    QTest::newRow("nothing sent since the exit") << false;
    QTest::newRow("a request since the exit") << true;
}

// User functions of partition 1 left with its exit, which the panel takes:
// nothing is open there. A cancel of partition 1 asked for next (a page's,
// queued behind the exit) ends nothing and is not sent; its caller hears
// it taken. Once any request has gone out since, the cancel goes.
void TestKivoPanelSession::noCancelAfterAnExitThatLeftNothingOpen()
{
    QFETCH(bool, requestBetween);

    rig->caps(8, 4, 3, 0);
    rig->flush();
    Activity* mode = rig->partition(1)->userFunctions();
    QVERIFY(mode->enter(QStringLiteral("1234"), nullptr, nullptr));
    rig->answer(0);
    QTRY_COMPARE(mode->state, int(Activity::Entered));
    QVERIFY(mode->exit(nullptr, nullptr));
    QTRY_COMPARE(rig->lastSent(), QStringLiteral("07 01 01 01"));
    rig->answer(0);
    QTRY_COMPARE(mode->state, int(Activity::Idle));
    if (requestBetween) {
        rig->panel.keepAlive();
        QTRY_COMPARE(rig->lastSent(), QStringLiteral("09 12 01 01 04"));
        rig->answer(0);
        QCoreApplication::processEvents();
    }
    const int before = rig->lower.written.size();
    CallbackRecorder recorder;
    QVERIFY(rig->partition(1)->cancelUserActivity()->enter(QString(), &recorder, SLOT(onResult(int))));
    if (requestBetween) {
        QTRY_COMPARE(rig->lastSent(), QStringLiteral("09 12 01 01 03"));
        rig->answer(0);
    }
    QVERIFY(recorder.waitFor(1));
    QCOMPARE(recorder.results(), QList<int>{0});
    QCOMPARE(rig->lower.written.size(), before + (requestBetween ? 1 : 0));
}

// The trouble list of partition 1 stays open at the panel, its end refused;
// an arming of partition 2, where the keypad stands, then asks for its code
// and is cancelled, leaving no activity current. A keep-alive names the
// entry still open, not the partition the keypad stands on.
void TestKivoPanelSession::keepAliveNamesAnEntryStillOpen()
{
    // The keypad stands on partition 2, as after a lost session made the
    // move the trouble list held back.
    rig->tellPartition(2);
    rig->caps(8, 4, 3, 0);
    rig->flush();
    QCOMPARE(rig->panel.currentPartition()->number(), 2);
    Activity* troubles = rig->partition(1)->troubles();
    QVERIFY(troubles->enter(QString(), nullptr, nullptr));
    rig->lower.inject(PanelMessage::command(0x0822, "0100 01 0121"));
    QTRY_VERIFY(troubles->state != Activity::Idle);
    QVERIFY(troubles->exit(nullptr, nullptr));
    QTRY_COMPARE(rig->lastSent(), QStringLiteral("09 12 01 01 03"));
    rig->answer(19);
    QTest::qWait(0);
    QCOMPARE(troubles->state != Activity::Idle, true);

    Activity* arming = rig->partition(2)->arm(1, 0);
    QVERIFY(arming->enter(QString(), nullptr, nullptr));
    QTRY_VERIFY(rig->lastSent().startsWith(QStringLiteral("09 00 01 02")));
    rig->answer(18);
    QTRY_COMPARE(arming->state, int(Activity::Pending));
    QVERIFY(arming->exit(nullptr, nullptr));
    QTRY_COMPARE(rig->lastSent(), QStringLiteral("09 12 01 02 03"));
    rig->answer(0);
    QTRY_COMPARE(arming->state, int(Activity::Idle));
    QCOMPARE(rig->panel.currentActivityObject(), nullptr);
    QVERIFY(troubles->state != Activity::Idle);
    rig->flush();
    rig->panel.keepAlive();
    QTRY_COMPARE(rig->lastSent(), QStringLiteral("09 12 01 01 04"));
}
