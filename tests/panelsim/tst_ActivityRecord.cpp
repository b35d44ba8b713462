#include "tests/support/FakePacketDevice.h"
#include "tests/support/Hex.h"
#include "tests/support/TestRegistry.h"
#include "tools/panelsim/ActivityRecord.h"
#include "tools/panelsim/PanelConfig.h"
#include "tools/panelsim/PanelSimulator.h"

#include <QtTest>

using panelsim::ActivityRecord;
using panelsim::PanelSimulator;

namespace {

const char kRecordKeypadOpen[] = "060A 07 81 0000 0200 0208 FFFF FFFF 0001 00";

// What the panel does between the keypad's requests: NewSession, the keypad
// opens a new session; MoveTo2InANewSession, the keypad closes the session,
// the panel assigns it to partition 2 meanwhile, then a new session.
enum PanelStep { Nothing, LeadOut, Restart, MoveTo2, RefuseEnd, NewSession, MoveTo2InANewSession, MoveOntoAlarmOn2,
                 AlarmOn2AfterAMoveThenDisarmed, MoveTo2AWhileAgo, AlarmOn2ThenBackTo1,
                 MoveTo2ThenNewSessionEndRefused, MoveTo2ThenLeadOut };

// The keypad's side of a handshake: its Open Session, then its Request
// Access, each after it took the panel's request of the same kind.
void openSession(FakePacketDevice& link)
{
    const auto takeLast = [&link](quint16 command) {
        for (int k = link.written.size() - 1; k >= 0; --k) {
            const QByteArray& packet = link.written.at(k);
            if (packet.size() > 2 && quint8(packet.at(0)) == command >> 8 && quint8(packet.at(1)) == (command & 0xFF)) {
                link.inject(hex("0502") + packet.mid(2, 1) + hex("00"));
                return;
            }
        }
    };
    link.inject(hex(kRecordKeypadOpen));
    takeLast(0x060A);
    link.inject(hex("060E 08 04 12345678"));
    takeLast(0x060E);
}

} // namespace

// What the simulator records of the keypad's activities at the panel, as a
// walk reads it: entries opened by the panel's answers, ended by the
// keypad's end or the panel's own, and every end, keep-alive or request
// that finds nothing of its own.
class TestActivityRecord : public QObject
{
    Q_OBJECT

private slots:
    void entriesAndBreaches_data();
    void entriesAndBreaches();
};

void TestActivityRecord::entriesAndBreaches_data()
{
    QTest::addColumn<QStringList>("before");   // requests before the panel's step
    QTest::addColumn<int>("step");
    QTest::addColumn<QStringList>("after");
    QTest::addColumn<int>("crossingMs");
    QTest::addColumn<QStringList>("open");
    QTest::addColumn<int>("breaches");

    const QString userFunctions = QStringLiteral("0704 10 0101 02 02 1234 01");
    const QString prompt = QStringLiteral("0704 10 0101 02 00 01");
    const QString wrongCode = QStringLiteral("0704 10 0101 02 02 9999 01");
    const QString exit1 = QStringLiteral("0701 11 0101");
    const QString exit2 = QStringLiteral("0701 11 0102");
    const QString cancel1 = QStringLiteral("0912 12 0101 03");
    const QString keepAlive1 = QStringLiteral("0912 13 0101 04");
    const QString stayArm1 = QStringLiteral("0900 14 0101 01");
    const QString stayArm2 = QStringLiteral("0900 14 0102 01");
    const QString troubles = QStringLiteral("0800 15 0822 0100 01 0120");
    const QString mode = QStringLiteral("mode 2 of partition 1");

    QTest::newRow("mode entered, exited") << QStringList{userFunctions, keepAlive1, exit1} << int(Nothing)
                                          << QStringList{} << 0 << QStringList{} << 0;
    QTest::newRow("mode entered, cancelled") << QStringList{userFunctions, cancel1} << int(Nothing) << QStringList{}
                                             << 0 << QStringList{} << 0;
    QTest::newRow("mode left open") << QStringList{userFunctions, keepAlive1} << int(Nothing) << QStringList{} << 0
                                    << QStringList{mode} << 0;
    QTest::newRow("exited twice") << QStringList{userFunctions, exit1, exit1} << int(Nothing) << QStringList{} << 0
                                  << QStringList{} << 1;
    QTest::newRow("exit naming another partition") << QStringList{userFunctions, exit2} << int(Nothing)
                                                   << QStringList{} << 0 << QStringList{mode} << 2;
    QTest::newRow("keep-alive, nothing open") << QStringList{keepAlive1} << int(Nothing) << QStringList{} << 0
                                              << QStringList{} << 0;
    QTest::newRow("keep-alive naming another partition than the mode")
        << QStringList{"0704 10 0102 02 02 1234 01", keepAlive1} << int(Nothing) << QStringList{} << 0
        << QStringList{"mode 2 of partition 2"} << 2;
    QTest::newRow("a wrong code leaves the code request") << QStringList{prompt, wrongCode} << int(Nothing)
                                                          << QStringList{} << 0
                                                          << QStringList{"code request 0704 of partition 1"} << 0;
    QTest::newRow("a wrong code alone opens nothing") << QStringList{wrongCode, "0901 16 0101 9999"} << int(Nothing)
                                                      << QStringList{} << 0 << QStringList{} << 0;
    QTest::newRow("the code request ended by its exit") << QStringList{prompt, wrongCode, exit1} << int(Nothing)
                                                        << QStringList{} << 0 << QStringList{} << 0;
    QTest::newRow("the code request ended by the mode") << QStringList{prompt, userFunctions} << int(Nothing)
                                                        << QStringList{} << 0 << QStringList{mode} << 0;
    QTest::newRow("arming asks for a code, cancelled") << QStringList{stayArm1} << int(Nothing) << QStringList{cancel1}
                                                       << 0 << QStringList{} << 0;
    QTest::newRow("arming's cancel after its code") << QStringList{stayArm1, "0900 14 0101 01 1234"} << int(Nothing)
                                                    << QStringList{cancel1} << 0 << QStringList{} << 1;
    QTest::newRow("troubles view, cancelled") << QStringList{troubles} << int(Nothing) << QStringList{cancel1} << 0
                                              << QStringList{} << 0;
    QTest::newRow("troubles view left open") << QStringList{troubles} << int(Nothing) << QStringList{} << 0
                                             << QStringList{"view 0822 of partition 1"} << 0;
    QTest::newRow("exit after the lead-out, crossing") << QStringList{userFunctions} << int(LeadOut)
                                                       << QStringList{exit1} << 60000 << QStringList{} << 0;
    QTest::newRow("exit after the lead-out, late") << QStringList{userFunctions} << int(LeadOut) << QStringList{exit1}
                                                   << -1 << QStringList{} << 1;
    QTest::newRow("exit after a restart, once") << QStringList{userFunctions} << int(Restart)
                                                << QStringList{exit1, exit1} << -1 << QStringList{} << 1;
    QTest::newRow("a move waits for the mode") << QStringList{userFunctions} << int(MoveTo2)
                                               << QStringList{keepAlive1, exit1, stayArm2} << -1
                                               << QStringList{"code request 0900 of partition 2"} << 0;
    QTest::newRow("the old partition after the move") << QStringList{} << int(MoveTo2) << QStringList{stayArm1} << -1
                                                      << QStringList{"code request 0900 of partition 1"} << 1;
    // A switch the panel took holds across a new session, which tells the
    // keypad the same partition again; a new one told there moves it.
    QTest::newRow("a switch holds across a new session")
        << QStringList{"09A0 17 0102"} << int(NewSession) << QStringList{stayArm2} << -1
        << QStringList{"code request 0900 of partition 2"} << 0;
    QTest::newRow("a new session tells a new partition")
        << QStringList{} << int(MoveTo2InANewSession) << QStringList{stayArm1} << -1
        << QStringList{"code request 0900 of partition 1"} << 1;
    QTest::newRow("a refused exit ends nothing") << QStringList{userFunctions} << int(RefuseEnd)
                                                 << QStringList{exit1, exit1} << 0 << QStringList{} << 0;
    // A mode's end clears its partition's busy flag: the views open there
    // end with it, the other partitions' stay.
    QTest::newRow("a view ends with the mode the panel ends") << QStringList{troubles, userFunctions} << int(LeadOut)
                                                              << QStringList{} << -1 << QStringList{} << 0;
    QTest::newRow("a view ends with the mode's exit") << QStringList{troubles, userFunctions, exit1} << int(Nothing)
                                                      << QStringList{} << -1 << QStringList{} << 0;
    QTest::newRow("another partition's view stays after the exit")
        << QStringList{troubles} << int(MoveTo2) << QStringList{"0704 10 0102 02 02 1234 01", exit2} << -1
        << QStringList{"view 0822 of partition 1"} << 0;
    QTest::newRow("the view's cancel after the lead-out, crossing") << QStringList{troubles, userFunctions}
                                                                    << int(LeadOut) << QStringList{cancel1} << 60000
                                                                    << QStringList{} << 0;
    // A request waiting for a code outlives the mode's end, unless the panel
    // refused its end.
    QTest::newRow("a refused request ends with the mode's exit")
        << QStringList{stayArm1} << int(RefuseEnd) << QStringList{cancel1, userFunctions, exit1} << -1
        << QStringList{} << 0;
    QTest::newRow("a request waiting for its code stays after the mode's exit")
        << QStringList{stayArm1, userFunctions, exit1} << int(Nothing) << QStringList{} << -1
        << QStringList{"code request 0900 of partition 1"} << 0;
    // The keypad goes onto a partition in alarm at once, past an entry
    // open elsewhere, and stays there once the alarm is over: the whole
    // trouble list is then that partition's.
    QTest::newRow("troubles after a move onto an alarm, an arming's prompt open")
        << QStringList{stayArm1} << int(MoveOntoAlarmOn2) << QStringList{troubles, "0912 16 0102 04"} << 0
        << QStringList{"code request 0900 of partition 1", "view 0822 of partition 2"} << 0;
    QTest::newRow("troubles after an alarm released a waiting move, an arming's prompt open")
        << QStringList{stayArm1} << int(AlarmOn2AfterAMoveThenDisarmed) << QStringList{troubles, "0912 16 0102 04"}
        << 0 << QStringList{"code request 0900 of partition 1", "view 0822 of partition 2"} << 0;
    // The troubles of partition 1 left open by a refused end as an alarm
    // took the keypad to 2: a move back onto 1 is made at once, and the
    // whole trouble list is 1's again.
    QTest::newRow("troubles after a move back from an alarm, their end refused")
        << QStringList{troubles} << int(AlarmOn2ThenBackTo1) << QStringList{troubles, cancel1, keepAlive1} << 0
        << QStringList{} << 0;
    // A move waiting for the troubles of partition 1 is made by a new
    // session; the panel refuses the troubles' owed end there, and the
    // whole trouble list the keypad then reads is 2's.
    QTest::newRow("troubles after a new session made a waiting move, the owed end refused")
        << QStringList{troubles} << int(MoveTo2ThenNewSessionEndRefused)
        << QStringList{troubles, "0912 18 0102 03", "0912 19 0101 04"} << 0
        << QStringList{"view 0822 of partition 1"} << 0;
    // An arming queued behind a prompt goes out as the prompt's cancel is
    // taken, a move waiting: it crosses the release on the wire and holds
    // the keypad where the prompt did; later it is a breach.
    const QString awayArm1 = QStringLiteral("0900 17 0101 02");
    QTest::newRow("an arming crossing the release of a waiting move")
        << QStringList{stayArm1} << int(MoveTo2AWhileAgo) << QStringList{cancel1, awayArm1, keepAlive1} << 200
        << QStringList{"code request 0900 of partition 1"} << 0;
    QTest::newRow("an arming after the release of a waiting move, late")
        << QStringList{stayArm1} << int(MoveTo2AWhileAgo) << QStringList{cancel1, awayArm1} << -1
        << QStringList{"code request 0900 of partition 1"} << 1;
    // The troubles read right behind the keypad's exit of the mode that held
    // a move were asked for where the hold stood; read after the keypad made
    // the move, or after the panel's own end of the mode, they are the
    // troubles of the partition it was moved to (however soon).
    const QString keepAlive2 = QStringLiteral("0912 13 0102 04");
    QTest::newRow("troubles right behind the exit that released a waiting move")
        << QStringList{userFunctions} << int(MoveTo2) << QStringList{exit1, troubles, keepAlive1} << -1
        << QStringList{"view 0822 of partition 1"} << 0;
    QTest::newRow("troubles after the move the exit released")
        << QStringList{userFunctions} << int(MoveTo2) << QStringList{exit1, keepAlive2, troubles, keepAlive1} << -1
        << QStringList{"view 0822 of partition 2"} << 2;
    QTest::newRow("troubles right after the panel's lead-out released a waiting move")
        << QStringList{userFunctions} << int(MoveTo2ThenLeadOut) << QStringList{troubles, keepAlive2} << 60000
        << QStringList{"view 0822 of partition 2"} << 0;
    // The panel refuses an end of what it holds open only: one of nothing
    // is answered as ever, and found to end nothing; the refusal waits for
    // an end of something open.
    QTest::newRow("a refused end, nothing open") << QStringList{} << int(RefuseEnd) << QStringList{cancel1} << 0
                                                 << QStringList{} << 1;
    QTest::newRow("a refused end, then the troubles' cancel")
        << QStringList{} << int(RefuseEnd) << QStringList{exit1, troubles, cancel1} << 0
        << QStringList{"view 0822 of partition 1"} << 1;
    QTest::newRow("the view's cancel after the lead-out, late") << QStringList{troubles, userFunctions}
                                                                << int(LeadOut) << QStringList{cancel1} << -1
                                                                << QStringList{} << 1;
}

void TestActivityRecord::entriesAndBreaches()
{
    QFETCH(QStringList, before);
    QFETCH(int, step);
    QFETCH(QStringList, after);
    QFETCH(int, crossingMs);
    QFETCH(QStringList, open);
    QFETCH(int, breaches);

    FakePacketDevice link;
    PanelSimulator simulator(panelsim::PanelConfig::builtIn());
    simulator.attach(&link);
    openSession(link);
    QVERIFY(simulator.isConnected());
    simulator.record().setCrossingWindow(crossingMs);
    QCOMPARE(simulator.record().placed(), 1);

    for (const QString& request : before)
        link.inject(hex(request.toLatin1()));
    switch (step) {
    case LeadOut: QVERIFY(simulator.endMode(1, true)); break;
    case Restart: simulator.restart(0); break;
    case MoveTo2: QVERIFY(simulator.setKeypadPartition(2)); break;
    case MoveOntoAlarmOn2:
        QVERIFY(simulator.emergencyElsewhere(2, 3));
        QVERIFY(simulator.setKeypadPartition(2));
        break;
    case MoveTo2AWhileAgo:
        QVERIFY(simulator.setKeypadPartition(2));
        QTest::qWait(crossingMs + 100);
        break;
    case AlarmOn2AfterAMoveThenDisarmed:
        QVERIFY(simulator.setKeypadPartition(2));
        QVERIFY(simulator.emergencyElsewhere(2, 3));
        QVERIFY(simulator.disarmElsewhere(2));
        break;
    case AlarmOn2ThenBackTo1:
        QVERIFY(simulator.setKeypadPartition(2));
        QVERIFY(simulator.emergencyElsewhere(2, 3));
        simulator.refuseNextEnd();
        link.inject(hex("0912 17 0101 03"));
        QVERIFY(simulator.setKeypadPartition(1));
        break;
    case MoveTo2ThenNewSessionEndRefused:
        QVERIFY(simulator.setKeypadPartition(2));
        openSession(link);
        simulator.refuseNextEnd();
        link.inject(hex("0912 17 0101 03"));
        break;
    case MoveTo2ThenLeadOut:
        QVERIFY(simulator.setKeypadPartition(2));
        QVERIFY(simulator.endMode(1, true));
        break;
    case RefuseEnd: simulator.refuseNextEnd(); break;
    case NewSession: openSession(link); break;
    case MoveTo2InANewSession:
        link.inject(hex("060B 09"));
        QVERIFY(!simulator.isConnected());
        QVERIFY(simulator.setKeypadPartition(2));
        openSession(link);
        break;
    default: break;
    }
    QVERIFY(simulator.isConnected());
    for (const QString& request : after)
        link.inject(hex(request.toLatin1()));

    QStringList entries;
    for (const ActivityRecord::Entry& entry : simulator.record().entries())
        entries << ActivityRecord::describe(entry);
    QCOMPARE(entries, open);
    QVERIFY2(simulator.record().breaches().size() == breaches,
             qPrintable(simulator.record().breaches().join(QLatin1Char('\n'))));
}

KEYPAD_TEST_MAIN(TestActivityRecord)
#include "tst_ActivityRecord.moc"
