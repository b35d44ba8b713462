#include "kivo/KivoDataStream.h"
#include "tests/support/FakePacketDevice.h"
#include "tests/support/Hex.h"
#include "tests/support/PanelMessage.h"
#include "tests/support/TestRegistry.h"
#include "tools/panelsim/PanelConfig.h"
#include "tools/panelsim/PanelSession.h"
#include "tools/panelsim/PanelSimulator.h"
#include "tools/panelsim/PanelTransport.h"

#include <QSignalSpy>
#include <QtTest>

using panelsim::PanelSimulator;

namespace {

QList<quint16> commands(const QList<QByteArray>& messages)
{
    QList<quint16> words;
    for (const QByteArray& message : messages)
        words.append(PanelMessage::commandOf(message));
    return words;
}

// The built-in panel with zone 3 open, partition 2's door chime on and an
// AC trouble.
panelsim::PanelModel panelSimulatorTestPanel()
{
    panelsim::PanelModel model = panelsim::PanelConfig::builtIn();
    model.zones[2].open = true;
    model.partitions[1].chime = true;
    model.troubles = {132};
    return model;
}

// A line of the virtual keypad's display as the panel sends it: 16
// characters, 16 bits each, most significant byte first.
QByteArray displayLine(int line, const QString& text)
{
    QByteArray bytes = hex("0F02 0100 0100 0100") + char(line) + hex("00 20 00");
    for (QChar c : text.leftJustified(16, QLatin1Char(' ')))
        bytes += char(c.unicode() >> 8) + QByteArray(1, char(c.unicode() & 0xFF));
    return bytes;
}

// The keypad's Open Session with application sequence 0x07.
const char kPanelSimulatorKeypadOpen[] = "060A 07 81 0000 0200 0208 FFFF FFFF 0001 00";

} // namespace

// The simulator's messages, byte for byte, over a fake transport.
class TestPanelSimulator : public QObject
{
    Q_OBJECT

private slots:
    void keypadOpensAndPanelAnswersThenOpensItsOwn();
    void keypadOpenedSessionStandsAndStatusIsPushed();
    void panelOpenedSessionStands();
    void requestAccessWithoutHandshakeIsRefused();
    void keypadAccessCodeIsChecked_data();
    void keypadAccessCodeIsChecked();
    void pollsWhileTheSessionStands();
    void transportResetEndsTheSession();
    void requestsAreAnswered_data();
    void requestsAreAnswered();
    void armingSendsNotificationsAndEndsTheExitDelay();
    void disarmingDuringExitDelayStopsIt();
    void cancelArmingStopsTheExitDelay();
    void doorChimeToggleIsPushed();
    void bypassingTheOpenZoneMakesThePartitionReady();
    void modesAreAnnounced();
    void emergencyAlarms_data();
    void emergencyAlarms();
    void partitionSwitch_data();
    void partitionSwitch();
    void statusReadNamesOnlyThePartitionsAskedFor_data();
    void statusReadNamesOnlyThePartitionsAskedFor();
    void statusPushNamesEveryPartitionOrTheOneChanged_data();
    void statusPushNamesEveryPartitionOrTheOneChanged();
    void keypadPartitionChangedMidSession_data();
    void keypadPartitionChangedMidSession();
    void optionsGoBeforeOrAfterTheCapabilities_data();
    void optionsGoBeforeOrAfterTheCapabilities();
    void emergencyKeyOptionsAreBroadcast();
    void functionKeysAreBroadcast();
    void temperaturesAndTheirDisplayOptionsAreSent_data();
    void temperaturesAndTheirDisplayOptionsAreSent();
    void globalKeypadLocksUnlocksAndPushesAllPartitions();
    void globalKeypadSwitchedWorksAsThePartitionsUntilUnlocked();
    void statusAnswerToAGlobalKeypadNamesNoPartition_data();
    void statusAnswerToAGlobalKeypadNamesNoPartition();
    void ordinaryKeypadIsNeverUnlocked();
    void unenrolledPanelTellsWhetherTheKeypadMayEnrol_data();
    void unenrolledPanelTellsWhetherTheKeypadMayEnrol();
    void enrolmentIsUnderWayThenReported();
    void refusedEnrolmentLeavesThePanelUnenrolled();
    void eachRequestIsReportedHandledOnce();
    void intervalsGivenBeforeListeningApply();
    void virtualKeypadMenuFollowsTheKeys();
    void outputActivation_data();
    void outputActivation();
    void outputIsReportedOffWhenItsTimeIsUp();
    void userAndSystemLabelsAreBroadcast();
    void outputLabelsAreBroadcast();
    void zoneStatusCallSendsWhatAPanelSends();
    void zoneAlarmAtThePanelFilesTime();
    void entryDelayFromATest();
    void preAlertFromATest();
    void bypassModeReportsTheZoneBypasses_data();
    void bypassModeReportsTheZoneBypasses();
    void bannerGoesOutLineByLineAndClears();
    void troublesAreAcknowledged();
    void clockWriteClearsTheLossOfClock();
    void zoneDetailsAndBellsFromATest();
    void disarmAfterAnAlarmSendsTheAlarmMemory();
    void fireAlarmIsRememberedAsFire();
    void emergencyAlarmLastsUntilADisarm_data();
    void emergencyAlarmLastsUntilADisarm();
    void disarmElsewhereEndsAnAlarm_data();
    void disarmElsewhereEndsAnAlarm();
    void viewsThatTakeACode_data();
    void viewsThatTakeACode();
    void aViewOpenedWithACodeLastsUntilACancel();

private:
    // Runs the keypad-initiated handshake to the end and forgets what the
    // simulator wrote.
    static void connect(FakePacketDevice& link, PanelSimulator& simulator);
    // Runs the keypad-initiated handshake to the end: link.written holds
    // what the simulator sent once the session stood.
    static void standSession(FakePacketDevice& link);
};

void TestPanelSimulator::connect(FakePacketDevice& link, PanelSimulator& simulator)
{
    link.inject(hex(kPanelSimulatorKeypadOpen));
    link.inject(hex("0502 00 00"));         // accepts our Open Session
    link.inject(hex("060E 08 04 12345678"));
    link.inject(hex("0502 01 00"));         // accepts our Request Access
    QVERIFY(simulator.isConnected());
    link.written.clear();
}

void TestPanelSimulator::standSession(FakePacketDevice& link)
{
    link.inject(hex(kPanelSimulatorKeypadOpen));
    link.inject(hex("0502 00 00"));
    link.inject(hex("060E 08 04 12345678"));
    link.written.clear();
    link.inject(hex("0502 01 00"));
}

void TestPanelSimulator::keypadOpensAndPanelAnswersThenOpensItsOwn()
{
    FakePacketDevice link;
    PanelSimulator simulator(panelSimulatorTestPanel());
    simulator.attach(&link);
    link.inject(hex(kPanelSimulatorKeypadOpen));
    QCOMPARE(link.written, (QList<QByteArray>{hex("0502 07 00"), hex("060A 00 01 0000 0100 0208 FFFF FFFF")}));
}

void TestPanelSimulator::keypadOpenedSessionStandsAndStatusIsPushed()
{
    FakePacketDevice link;
    PanelSimulator simulator(panelSimulatorTestPanel());
    simulator.attach(&link);
    QSignalSpy connected(&simulator, &PanelSimulator::connected);

    link.inject(hex(kPanelSimulatorKeypadOpen));
    link.written.clear();
    link.inject(hex("0502 00 00"));
    // Both have opened: our Request Access with our code.
    QCOMPARE(link.written, QList<QByteArray>{hex("060E 01 04 00000000")});
    link.written.clear();
    link.inject(hex("060E 08 04 12345678"));
    QCOMPARE(link.written, QList<QByteArray>{hex("0502 08 00")});
    QCOMPARE(connected.count(), 0);
    link.written.clear();
    link.inject(hex("0502 01 00"));
    QCOMPARE(connected.count(), 1);

    // The keypad's options first, its partition last among them; the
    // labels go out as configuration broadcasts of at most about 200 bytes
    // each.
    QList<quint16> pushed = commands(link.written);
    const int broadcasts = pushed.count(0x0771);
    QVERIFY(broadcasts >= 3);
    pushed.removeAll(0x0771);
    QCOMPARE(pushed, (QList<quint16>{0x0613, 0x0236, 0x0234, 0x0220, 0x0812, 0x023F, 0x023C, 0x023F, 0x023C, 0x0823}));
    QVERIFY(link.written.at(0).startsWith(hex("0771 0121 0101 0101 0101 01")));
    QVERIFY(link.written.at(0).endsWith(hex("0121 0154 0154 0101 01")));   // keypad partition option
    QCOMPARE(link.written.at(1), hex("0613 0110 0120 0102 0100 0100 0100"));
    QCOMPARE(link.written.at(2), hex("0236 04"));
    QCOMPARE(link.written.at(3), hex("0234 01"));
    // Partition labels first, one record per item: House.
    QVERIFY(link.written.at(4).startsWith(hex("0771 01D3 0101 0101 010A 0048 006F 0075 0073 0065")));
    for (int i = 0; i < 3 + broadcasts; ++i)
        QVERIFY(link.written.at(i).size() <= 2 + 200);
    QCOMPARE(link.written.at(4 + broadcasts), hex("0812 01 03 03 08 02 00 02 22 00"));
    QCOMPARE(link.written.at(5 + broadcasts), hex("023F 0101 01"));
    QCOMPARE(link.written.at(6 + broadcasts), hex("023C 0101 00"));
    // The AC trouble, of the panel itself.
    QCOMPARE(link.written.last(), hex("0823 0100 0184 0100 01"));
}

void TestPanelSimulator::panelOpenedSessionStands()
{
    FakePacketDevice link;
    PanelSimulator simulator(panelSimulatorTestPanel());
    simulator.attach(&link);
    simulator.setAnnounceInterval(50);
    simulator.start();
    QCOMPARE(link.written, QList<QByteArray>{hex("060A 00 01 0000 0100 0208 FFFF FFFF")});
    link.written.clear();
    link.inject(hex("0502 00 00"));
    QVERIFY(link.written.isEmpty());   // waits for the keypad's own Open Session
    link.inject(hex(kPanelSimulatorKeypadOpen));
    QCOMPARE(link.written, (QList<QByteArray>{hex("0502 07 00"), hex("060E 01 04 00000000")}));
    link.inject(hex("0502 01 00"));
    QVERIFY(!simulator.isConnected());
    link.inject(hex("060E 08 04 12345678"));
    QVERIFY(simulator.isConnected());
}

void TestPanelSimulator::requestAccessWithoutHandshakeIsRefused()
{
    FakePacketDevice link;
    PanelSimulator simulator(panelSimulatorTestPanel());
    simulator.attach(&link);
    link.inject(hex("060E 08 04 12345678"));
    QCOMPARE(link.written, QList<QByteArray>{hex("0502 08 10")});
    QVERIFY(!simulator.isConnected());
}

void TestPanelSimulator::keypadAccessCodeIsChecked_data()
{
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<bool>("connects");

    QTest::newRow("expected code") << hex("060E 08 04 12345678") << hex("0502 08 00") << true;
    QTest::newRow("other code") << hex("060E 08 04 12345679") << hex("0502 08 10") << false;
    QTest::newRow("short code") << hex("060E 08 03 123456") << hex("0502 08 10") << false;
    QTest::newRow("no code") << hex("060E 08") << hex("0502 08 10") << false;
}

void TestPanelSimulator::keypadAccessCodeIsChecked()
{
    QFETCH(QByteArray, request);
    QFETCH(QByteArray, answer);
    QFETCH(bool, connects);

    panelsim::PanelModel model = panelSimulatorTestPanel();
    model.keypadAccessCode = hex("12345678");
    FakePacketDevice link;
    PanelSimulator simulator(model);
    simulator.attach(&link);
    link.inject(hex(kPanelSimulatorKeypadOpen));
    link.inject(hex("0502 00 00"));
    link.inject(hex("0502 01 00"));
    link.written.clear();
    link.inject(request);
    QCOMPARE(link.written.first(), answer);
    QCOMPARE(simulator.isConnected(), connects);
}

void TestPanelSimulator::pollsWhileTheSessionStands()
{
    FakePacketDevice link;
    PanelSimulator simulator(panelSimulatorTestPanel());
    simulator.attach(&link);
    simulator.setPollInterval(20);
    connect(link, simulator);
    QTRY_VERIFY(link.written.count(hex("0600")) >= 2);
}

void TestPanelSimulator::transportResetEndsTheSession()
{
    FakePacketDevice link;
    PanelSimulator simulator(panelSimulatorTestPanel());
    simulator.attach(&link);
    simulator.setPollInterval(20);
    QSignalSpy disconnected(&simulator, &PanelSimulator::disconnected);
    connect(link, simulator);
    link.emitProtocolReset(false);
    QCOMPARE(disconnected.count(), 1);
    QVERIFY(!simulator.isConnected());
    link.written.clear();
    QVERIFY(!simulator.session()->pollPending());
    QCOMPARE(link.written.count(hex("0600")), 0);
}

// Command Requests from the model; every request the simulator does not
// model gets 23 at once.
void TestPanelSimulator::requestsAreAnswered_data()
{
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<QByteArray>("answer");

    QTest::newRow("capabilities") << hex("0800 05 0613") << hex("0613 0110 0120 0102 0100 0100 0100");
    QTest::newRow("panel status") << hex("0800 05 0614") << hex("0614 00 0001");
    QTest::newRow("software version") << hex("0800 05 060D") << hex("060D 01000000 0208 0001 00 00 00");
    QTest::newRow("code length") << hex("0800 05 0236") << hex("0236 04");
    QTest::newRow("zone status 1-16") << hex("0800 05 0811 0101 0110")
                                      << hex("0811 0101 0110 01 00 00 01 00 00 00 00 00 00 00 00 00 00 00 00 00");
    QTest::newRow("zone status cut to the zones") << hex("0800 05 0811 010F 0105") << hex("0811 010F 0102 01 00 00");
    QTest::newRow("partition 1") << hex("0800 05 0812 01 01") << hex("0812 01 01 03 08 02 00");
    QTest::newRow("partitions 1 and 2") << hex("0800 05 0812 01 03") << hex("0812 01 03 03 08 02 00 02 22 00");
    // A partition the panel lacks is named with a record of zeros, which
    // names no state: the keypad makes no entry for it.
    QTest::newRow("no such partition") << hex("0800 05 0812 01 04") << hex("0812 01 04 03 000000");
    QTest::newRow("one it has, one it lacks") << hex("0800 05 0812 01 05") << hex("0812 01 05 03 080200 000000");
    QTest::newRow("door chime") << hex("0800 05 0819") << hex("0819 02");
    QTest::newRow("system troubles") << hex("0800 05 0814") << hex("0814 02 00 00 00 00 00");
    QTest::newRow("grouped troubles") << hex("0800 05 0821 0141") << hex("0821 0141 02 00");
    QTest::newRow("whole trouble list") << hex("0800 05 0822 0100 01 0120") << hex("0822 0100 01 0184");
    QTest::newRow("members of the AC group") << hex("0800 05 0822 0100 01 0184") << hex("0822 0100 01 0184");
    QTest::newRow("trouble list, master's code") << hex("0800 05 0822 0100 01 0120 1234") << hex("0822 0100 01 0184");
    QTest::newRow("trouble list, wrong code") << hex("0800 05 0822 0100 01 0120 9999") << hex("0502 05 11");
    QTest::newRow("system troubles, wrong code") << hex("0800 05 0814 9999") << hex("0502 05 11");
    QTest::newRow("trouble detail of AC") << hex("0800 05 0817 00 84") << hex("0817 00 84");
    QTest::newRow("alarm memory, master's code") << hex("0800 05 0815 0101 1234") << hex("0815 0101 00 0000");
    QTest::newRow("alarm memory, wrong code") << hex("0800 05 0815 0101 9999") << hex("0502 05 11");
    QTest::newRow("alarm memory, no such partition") << hex("0800 05 0815 0103 1234") << hex("0502 05 14");
    QTest::newRow("zone bypass of partition 2") << hex("0800 05 0813 0102") << hex("0813 0102 0000 00FF");
    QTest::newRow("zone assignment 1") << hex("0800 05 0770 0101") << hex("0770 0101 FF");
    QTest::newRow("zone assignment 2") << hex("0800 05 0770 0102") << hex("0770 0102 00FF");
    QTest::newRow("zone assignment of no partition") << hex("0800 05 0770 0103") << hex("0502 05 14");
    QTest::newRow("keypad partition option") << hex("0800 05 0771 0121 0154 0154") << hex("0771 0121 0154 0154 0101 01");
    QTest::newRow("section without data") << hex("0800 05 0771 0122 0101 0101") << hex("0771");
    QTest::newRow("function keys 2 to 3") << hex("0800 05 0771 0120 0102 0103")
                                          << hex("0771 0120 0102 0102 0101 21 0120 0103 0103 0101 06");
    QTest::newRow("unknown request") << hex("0800 05 0899") << hex("0502 05 17");
    QTest::newRow("cut short") << hex("0800 05 0811 01") << hex("0501 0800 01");
    QTest::newRow("zone assignment cut short") << hex("0800 05 0770") << hex("0501 0800 01");
    QTest::newRow("no requested command") << hex("0800 05 08") << hex("0501 0800 01");
    QTest::newRow("exit mode of no partition") << hex("0701 05 0103") << hex("0502 05 14");
    QTest::newRow("exit mode cut short") << hex("0701 05") << hex("0501 0701 01");

    QTest::newRow("emergency keys option") << hex("0800 05 0771 0121 0101 0103")
                                           << hex("0771 0121 0101 0101 0101 01 0121 0102 0102 0101 01 "
                                                  "0121 0103 0103 0101 01");
    QTest::newRow("not modelled: quick exit") << hex("0910 21 0101") << hex("0502 21 17");
    QTest::newRow("not modelled: read configuration") << hex("0721 22 00 0005") << hex("0502 22 17");
    QTest::newRow("not modelled: event buffer") << hex("0100 23 02") << hex("0502 23 17");
    QTest::newRow("not modelled: virtual keypad LED request") << hex("0F04 24 00") << hex("0502 24 17");
    QTest::newRow("not modelled: access level") << hex("0401 25 00") << hex("0502 25 17");
    QTest::newRow("not modelled: module status outside a request") << hex("0811 26") << hex("0502 26 17");
    QTest::newRow("not modelled: enrolment of another type") << hex("0615 27 0105") << hex("0502 27 17");
}

void TestPanelSimulator::requestsAreAnswered()
{
    QFETCH(QByteArray, request);
    QFETCH(QByteArray, answer);

    FakePacketDevice link;
    PanelSimulator simulator(panelSimulatorTestPanel());
    simulator.attach(&link);
    link.inject(request);
    QCOMPARE(link.written, QList<QByteArray>{answer});
}

void TestPanelSimulator::armingSendsNotificationsAndEndsTheExitDelay()
{
    panelsim::PanelModel model = panelSimulatorTestPanel();
    model.zones[2].open = false;
    FakePacketDevice link;
    PanelSimulator simulator(model);
    simulator.attach(&link);
    simulator.setExitDelay(30);

    link.inject(hex("0900 09 0101 02 1234"));
    QCOMPARE(link.written, (QList<QByteArray>{hex("0502 09 00"), hex("0232 0101 02 01 0101"),
                                              hex("0230 0101 81 0101"), hex("0812 01 03 03 25 02 00 02 22 00")}));
    link.written.clear();
    QTRY_COMPARE(link.written.size(), 2);
    QCOMPARE(link.written, (QList<QByteArray>{hex("0230 0101 00 0100"), hex("0812 01 03 03 05 02 00 02 22 00")}));
    QVERIFY(simulator.model().partition(1)->isArmed());
}

void TestPanelSimulator::disarmingDuringExitDelayStopsIt()
{
    panelsim::PanelModel model = panelSimulatorTestPanel();
    model.zones[2].open = false;
    FakePacketDevice link;
    PanelSimulator simulator(model);
    simulator.attach(&link);
    simulator.setExitDelay(30);
    link.inject(hex("0900 09 0101 01 1234"));
    link.written.clear();
    link.inject(hex("0901 0A 0101 1234"));
    QCOMPARE(link.written, (QList<QByteArray>{hex("0502 0A 00"), hex("0230 0101 00 0100"),
                                              hex("0812 01 03 03 02 02 00 02 22 00")}));
    QVERIFY(!simulator.exitDelayRunning(1));
    QVERIFY(!simulator.model().partition(1)->isArmed());
}

void TestPanelSimulator::cancelArmingStopsTheExitDelay()
{
    panelsim::PanelModel model = panelSimulatorTestPanel();
    model.zones[2].open = false;
    FakePacketDevice link;
    PanelSimulator simulator(model);
    simulator.attach(&link);
    simulator.setExitDelay(1000);
    link.inject(hex("0900 09 0101 02 1234"));
    link.written.clear();
    link.inject(hex("0912 0B 0101 02"));
    QCOMPARE(link.written.first(), hex("0502 0B 00"));
    QVERIFY(link.written.contains(hex("0230 0101 00 0100")));
    QVERIFY(!simulator.model().partition(1)->isArmed());
}

void TestPanelSimulator::doorChimeToggleIsPushed()
{
    FakePacketDevice link;
    PanelSimulator simulator(panelSimulatorTestPanel());
    simulator.attach(&link);
    link.inject(hex("0917 0C 02 01 03"));
    QCOMPARE(link.written, (QList<QByteArray>{hex("0502 0C 00"), hex("0812 01 03 03 08 22 00 02 02 00")}));
}

void TestPanelSimulator::bypassingTheOpenZoneMakesThePartitionReady()
{
    FakePacketDevice link;
    PanelSimulator simulator(panelSimulatorTestPanel());
    simulator.attach(&link);
    // In user bypass on both partitions (partition 1 busy, Not Ready).
    link.inject(hex("0704 0B 0101 03 02 1234 00"));
    link.inject(hex("0704 0C 0102 03 02 1234 00"));
    link.written.clear();
    link.inject(hex("074A 0D 0101 0103 01"));
    QCOMPARE(link.written, (QList<QByteArray>{hex("0502 0D 00"), hex("0812 01 03 03 02 0E 00 02 2A 00")}));
    link.written.clear();
    link.inject(hex("074A 0E 0102 0103 00"));   // zone 3 is not partition 2's
    QCOMPARE(link.written, QList<QByteArray>{hex("0502 0E 14")});
}

void TestPanelSimulator::modesAreAnnounced()
{
    FakePacketDevice link;
    PanelSimulator simulator(panelSimulatorTestPanel());
    simulator.attach(&link);
    link.inject(hex("0704 0F 0101 02 02 9999 01"));
    QCOMPARE(link.written, QList<QByteArray>{hex("0502 0F 11")});
    link.written.clear();
    link.inject(hex("0704 10 0101 02 02 1234 01"));
    // The lead-in (user 1, mode 2), then the status: partition 1 busy
    // (flag byte 0x08) while the mode runs.
    QCOMPARE(link.written.size(), 3);
    QCOMPARE(link.written.at(0), hex("0502 10 00"));
    QVERIFY(link.written.at(1).startsWith(hex("0702 0101 00 0101 00 02")));
    QCOMPARE(link.written.at(2), hex("0812 01 03 03 08 0A 00 02 22 00"));
    link.written.clear();
    link.inject(hex("0701 11 0101"));
    QCOMPARE(link.written.size(), 3);
    QVERIFY(link.written.at(1).startsWith(hex("0702 0101 01 0100 00 02")));   // lead-out
    QCOMPARE(link.written.at(2), hex("0812 01 03 03 08 02 00 02 22 00"));
}

// Status of both partitions after an emergency alarm of partition 1 (zone 3
// is open: Not Ready): in alarm with the bell, besides the trouble flag.
const char kPartition1InAlarm[] = "0812 01 03 03 08 43 00 02 22 00";
// The same with the fire alarm (byte 3 bit 1).
const char kPartition1InFireAlarm[] = "0812 01 03 03 08 43 02 02 22 00";

void TestPanelSimulator::emergencyAlarms_data()
{
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<QList<QByteArray>>("answers");
    QTest::addColumn<bool>("alarm");

    QTest::newRow("fire") << hex("0908 20 0101 01")
                          << QList<QByteArray>{hex("0502 20 00"), hex(kPartition1InFireAlarm)} << true;
    QTest::newRow("auxiliary") << hex("0908 20 0101 02")
                               << QList<QByteArray>{hex("0502 20 00"), hex(kPartition1InAlarm)} << true;
    QTest::newRow("panic") << hex("0908 20 0101 03") << QList<QByteArray>{hex("0502 20 00"), hex(kPartition1InAlarm)}
                           << true;
    QTest::newRow("another kind") << hex("0908 20 0101 04") << QList<QByteArray>{hex("0502 20 01")} << false;
    QTest::newRow("kind 0") << hex("0908 20 0101 00") << QList<QByteArray>{hex("0502 20 01")} << false;
    QTest::newRow("unknown partition") << hex("0908 20 0103 01") << QList<QByteArray>{hex("0502 20 14")} << false;
    QTest::newRow("no partition") << hex("0908 20 00 01") << QList<QByteArray>{hex("0502 20 14")} << false;
    QTest::newRow("cut short") << hex("0908 20 0101") << QList<QByteArray>{hex("0501 0908 01")} << false;
}

void TestPanelSimulator::emergencyAlarms()
{
    QFETCH(QByteArray, request);
    QFETCH(QList<QByteArray>, answers);
    QFETCH(bool, alarm);

    FakePacketDevice link;
    PanelSimulator simulator(panelSimulatorTestPanel());
    simulator.attach(&link);
    link.inject(request);
    QCOMPARE(link.written, answers);
    QCOMPARE(simulator.model().partition(1)->alarm, alarm);
    QVERIFY(!simulator.model().partition(2)->alarm);
}

void TestPanelSimulator::partitionSwitch_data()
{
    QTest::addColumn<bool>("global");
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<QList<QByteArray>>("answers");

    // The switched notification, then the status of that partition alone.
    const QList<QByteArray> toGarage = {hex("0502 21 00"), hex("02A0 0102"), hex("0812 01 02 03 02 22 00")};
    QTest::newRow("to partition 2") << false << hex("09A0 21 0102") << toGarage;
    QTest::newRow("with the master's code") << false << hex("09A0 21 0102 1234") << toGarage;
    QTest::newRow("code of a user without it") << false << hex("09A0 21 0102 5555")
                                               << QList<QByteArray>{hex("0502 21 11")};
    QTest::newRow("code of nobody") << false << hex("09A0 21 0102 9999") << QList<QByteArray>{hex("0502 21 11")};
    QTest::newRow("unknown partition") << false << hex("09A0 21 0103") << QList<QByteArray>{hex("0502 21 14")};
    QTest::newRow("all partitions, ordinary keypad") << false << hex("09A0 21 0100")
                                                     << QList<QByteArray>{hex("0502 21 14")};
    QTest::newRow("all partitions, global keypad") << true << hex("09A0 21 0100")
                                                   << QList<QByteArray>{hex("0502 21 00")};
    QTest::newRow("cut short") << false << hex("09A0 21 01") << QList<QByteArray>{hex("0501 09A0 01")};
}

void TestPanelSimulator::partitionSwitch()
{
    QFETCH(bool, global);
    QFETCH(QByteArray, request);
    QFETCH(QList<QByteArray>, answers);

    panelsim::PanelModel model = panelSimulatorTestPanel();
    model.globalKeypad = global;
    panelsim::PanelModel::User user;
    user.number = 2;
    user.code = QStringLiteral("5555");
    user.partitions = {1};
    model.users.append(user);
    FakePacketDevice link;
    PanelSimulator simulator(model);
    simulator.attach(&link);
    link.inject(request);
    QCOMPARE(link.written, answers);
}

void TestPanelSimulator::statusReadNamesOnlyThePartitionsAskedFor_data()
{
    QTest::addColumn<int>("keypadPartition");
    QTest::addColumn<int>("switchedTo");   // 0: no switch
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<bool>("every");   // the panel file's statusAnswer = every

    // Partition 1 ready (08 02 00), partition 2 not ready (02 22 00).
    const QByteArray first = hex("0812 01 01 03 08 02 00");
    const QByteArray second = hex("0812 01 02 03 02 22 00");
    const QByteArray both = hex("0812 01 03 03 08 02 00 02 22 00");
    QTest::newRow("keypad of 1 reads 1") << 1 << 0 << hex("0800 05 0812 01 01") << first << false;
    QTest::newRow("keypad of 1 reads 2") << 1 << 0 << hex("0800 05 0812 01 02") << second << false;
    QTest::newRow("keypad of 2 reads 1") << 2 << 0 << hex("0800 05 0812 01 01") << first << false;
    QTest::newRow("keypad of 2 reads 2") << 2 << 0 << hex("0800 05 0812 01 02") << second << false;
    QTest::newRow("keypad of 1 on 2 reads 1") << 1 << 2 << hex("0800 05 0812 01 01") << first << false;
    QTest::newRow("keypad of 1 on 2 reads 2") << 1 << 2 << hex("0800 05 0812 01 02") << second << false;
    QTest::newRow("keypad of 1 reads both") << 1 << 0 << hex("0800 05 0812 01 03") << both << false;
    // A partition the panel lacks is named with an empty record, which the
    // keypad reads as no entry.
    QTest::newRow("keypad of 1 reads no such partition") << 1 << 0 << hex("0800 05 0812 01 04")
                                                         << hex("0812 01 04 03 000000") << false;
    // A panel may answer with every partition it has.
    QTest::newRow("every partition, keypad of 1 reads 1") << 1 << 0 << hex("0800 05 0812 01 01") << both << true;
    QTest::newRow("every partition, keypad of 2 reads 2") << 2 << 0 << hex("0800 05 0812 01 02") << both << true;
    QTest::newRow("every partition, reads no such partition")
        << 1 << 0 << hex("0800 05 0812 01 04") << both << true;
}

// A status read is answered with the partitions it names and no other,
// whichever partition the keypad is assigned to or switched to; or, as the
// panel file says, with every partition the panel has.
void TestPanelSimulator::statusReadNamesOnlyThePartitionsAskedFor()
{
    QFETCH(int, keypadPartition);
    QFETCH(int, switchedTo);
    QFETCH(QByteArray, request);
    QFETCH(QByteArray, answer);
    QFETCH(bool, every);

    panelsim::PanelModel model = panelSimulatorTestPanel();
    model.keypadPartition = keypadPartition;
    model.answerEveryPartition = every;
    FakePacketDevice link;
    PanelSimulator simulator(model);
    simulator.attach(&link);
    if (switchedTo) {
        link.inject(hex("09A0 21 01") + QByteArray(1, char(switchedTo)));
        QCOMPARE(link.written.first(), hex("0502 21 00"));
        link.written.clear();
    }
    link.inject(request);
    QCOMPARE(link.written, QList<QByteArray>{answer});
}

void TestPanelSimulator::statusPushNamesEveryPartitionOrTheOneChanged_data()
{
    QTest::addColumn<bool>("changedAlone");   // the panel file's statusPush = changed
    QTest::addColumn<QByteArray>("status");

    // Zone 9 opens: partition 2 goes from ready to arm (02 22 00) to not
    // ready (08 22 00), partition 1 as it was (08 02 00).
    QTest::newRow("every partition") << false << hex("0812 01 03 03 08 02 00 08 22 00");
    QTest::newRow("the partition changed alone") << true << hex("0812 01 02 03 08 22 00");
}

// After a change the panel pushes the status of every partition, or, as the
// panel file says, of the partition that changed alone.
void TestPanelSimulator::statusPushNamesEveryPartitionOrTheOneChanged()
{
    QFETCH(bool, changedAlone);
    QFETCH(QByteArray, status);

    panelsim::PanelModel model = panelSimulatorTestPanel();
    model.pushChangedAlone = changedAlone;
    FakePacketDevice link;
    PanelSimulator simulator(model);
    simulator.attach(&link);
    standSession(link);
    link.written.clear();
    QVERIFY(simulator.setZoneStatus(9, true, false));
    QCOMPARE(commands(link.written), (QList<quint16>{0x0811, 0x0812}));
    QCOMPARE(link.written.at(1), status);
}

void TestPanelSimulator::keypadPartitionChangedMidSession_data()
{
    QTest::addColumn<int>("partition");
    QTest::addColumn<bool>("sent");

    QTest::newRow("to 2") << 2 << true;
    QTest::newRow("to a partition the panel lacks") << 5 << false;
}

// The panel assigns its keypad to another partition during the session:
// option 84 in a configuration broadcast of its own.
void TestPanelSimulator::keypadPartitionChangedMidSession()
{
    QFETCH(int, partition);
    QFETCH(bool, sent);

    FakePacketDevice link;
    PanelSimulator simulator(panelSimulatorTestPanel());
    simulator.attach(&link);
    standSession(link);
    link.written.clear();
    QCOMPARE(simulator.setKeypadPartition(partition), sent);
    if (sent)
        QCOMPARE(link.written, QList<QByteArray>{hex("0771 0121 0154 0154 0101 02")});
    else
        QVERIFY(link.written.isEmpty());
    QCOMPARE(simulator.model().keypadPartition, sent ? partition : 1);
}

void TestPanelSimulator::optionsGoBeforeOrAfterTheCapabilities_data()
{
    QTest::addColumn<bool>("after");
    QTest::addColumn<QList<quint16>>("first");

    QTest::newRow("options first") << false << QList<quint16>{0x0771, 0x0613, 0x0236};
    QTest::newRow("options after") << true << QList<quint16>{0x0613, 0x0771, 0x0236};
}

// The keypad's options, its partition last among them, go out before the
// capabilities or right after them, as the panel file says.
void TestPanelSimulator::optionsGoBeforeOrAfterTheCapabilities()
{
    QFETCH(bool, after);
    QFETCH(QList<quint16>, first);

    panelsim::PanelModel model = panelSimulatorTestPanel();
    model.optionsAfterCapabilities = after;
    FakePacketDevice link;
    PanelSimulator simulator(model);
    simulator.attach(&link);
    standSession(link);
    QCOMPARE(commands(link.written).mid(0, 3), first);
    const QByteArray options = link.written.at(after ? 1 : 0);
    QVERIFY(options.startsWith(hex("0771 0121 0101 0101 0101 01")));
    QVERIFY(options.endsWith(hex("0121 0154 0154 0101 01")));
    QCOMPARE(commands(link.written).count(0x0613), 1);
}

void TestPanelSimulator::emergencyKeyOptionsAreBroadcast()
{
    // Fire and panic only: option 2 goes out as 0, before the clock mode
    // (option 10, a 12-hour clock), showing alarms (option 15, off here),
    // option 28 (codes not shown) and the keypad's partition option.
    panelsim::PanelModel model = panelSimulatorTestPanel();
    model.emergencyKeys = 0x05;
    model.displayAlarm = false;
    FakePacketDevice link;
    PanelSimulator simulator(model);
    simulator.attach(&link);
    standSession(link);
    const QByteArray options = hex("0121 0101 0101 0101 01 0121 0102 0102 0101 00 0121 0103 0103 0101 01 "
                                   "0121 010A 010A 0101 00 0121 010F 010F 0101 00 0121 0113 0113 0101 00 "
                                   "0121 0119 0119 0101 00 "
                                   "0121 011A 011A 0101 00 0121 011C 011C 0101 00 0121 0154 0154 0101 01");
    bool found = false;
    for (const QByteArray& message : link.written)
        found = found || (PanelMessage::commandOf(message) == 0x0771 && message.endsWith(options));
    QVERIFY(found);
}

void TestPanelSimulator::functionKeysAreBroadcast()
{
    // The built-in panel's five keys, one record each, key 1 first.
    FakePacketDevice link;
    PanelSimulator simulator(panelSimulatorTestPanel());
    simulator.attach(&link);
    standSession(link);
    const QByteArray keys = hex("0120 0101 0101 0101 03 0120 0102 0102 0101 21 0120 0103 0103 0101 06 "
                                "0120 0104 0104 0101 10 0120 0105 0105 0101 2D");
    bool found = false;
    for (const QByteArray& message : link.written)
        found = found || (PanelMessage::commandOf(message) == 0x0771 && message.contains(keys));
    QVERIFY(found);
}

void TestPanelSimulator::temperaturesAndTheirDisplayOptionsAreSent_data()
{
    QTest::addColumn<bool>("first");

    QTest::newRow("after the labels") << false;
    QTest::newRow("before the capabilities") << true;
}

void TestPanelSimulator::temperaturesAndTheirDisplayOptionsAreSent()
{
    QFETCH(bool, first);

    // Options 25 (show temperatures) and 26 (both), then 21 degrees
    // indoor and -5 outdoor, Celsius, sensor 1, sign and magnitude, once
    // each: after the labels, before the time, or before the capabilities.
    panelsim::PanelModel model = panelSimulatorTestPanel();
    model.temperaturesFirst = first;
    model.displayTemperature = true;
    model.temperatures = 3;
    model.indoorTemperature = 21;
    model.outdoorTemperature = -5;
    FakePacketDevice link;
    PanelSimulator simulator(model);
    simulator.attach(&link);
    standSession(link);
    const QByteArray options = hex("0121 0119 0119 0101 01 0121 011A 011A 0101 03 0121 011C 011C 0101 00 0121 0154 0154 0101 01");
    bool found = false;
    for (const QByteArray& message : link.written)
        found = found || (PanelMessage::commandOf(message) == 0x0771 && message.endsWith(options));
    QVERIFY(found);
    QList<QByteArray> temperatures;
    for (const QByteArray& message : link.written) {
        if (PanelMessage::commandOf(message) == 0x0221)
            temperatures << message;
    }
    QCOMPARE(temperatures, (QList<QByteArray>{hex("0221 00 0101 0015"), hex("0221 80 0101 8005")}));
    const QList<quint16> sent = commands(link.written);
    const int at = sent.indexOf(0x0221);
    QCOMPARE(sent.mid(at, 3), (QList<quint16>{0x0221, 0x0221, quint16(first ? 0x0613 : 0x0220)}));
    QCOMPARE(at > sent.indexOf(0x0613), !first);
}

void TestPanelSimulator::globalKeypadLocksUnlocksAndPushesAllPartitions()
{
    panelsim::PanelModel model = panelSimulatorTestPanel();
    model.zones[2].open = false;
    model.globalKeypad = true;
    FakePacketDevice link;
    PanelSimulator simulator(model);
    simulator.attach(&link);
    simulator.setExitDelay(0);
    standSession(link);

    // Locked, said before the status; the status in the form for all eight
    // partitions (bitmap 0), empty records for those the panel lacks.
    const QByteArray locked = hex("0242 0100 0115 0100");
    const QByteArray empty = QByteArray(" 000000").repeated(6);
    const QByteArray allEight = hex(("0812 01 00 03 02 02 00 02 22 00" + empty).constData());
    const int lockedAt = link.written.indexOf(locked);
    QVERIFY(lockedAt >= 0);
    QCOMPARE(link.written.indexOf(allEight), lockedAt + 1);
    for (const QByteArray& message : link.written)
        QVERIFY(PanelMessage::commandOf(message) != 0x0812 || message == allEight);

    // The unlock request: unlocked, the status again, then accepted.
    link.written.clear();
    link.inject(hex("0912 30 0101 18"));
    QCOMPARE(link.written, (QList<QByteArray>{hex("0242 0100 0115 0101"), allEight, hex("0502 30 00")}));
    QVERIFY(simulator.model().keypadUnlocked);

    // Arming pushes all eight as well.
    link.written.clear();
    link.inject(hex("0900 31 0101 02 1234"));
    QCOMPARE(link.written.last(), hex(("0812 01 00 03 05 02 00 02 22 00" + empty).constData()));

    // Locked again by the test's call.
    link.written.clear();
    simulator.lockGlobalKeypad();
    QCOMPARE(link.written, QList<QByteArray>{locked});
    QVERIFY(!simulator.model().keypadUnlocked);
}

// A switch ends the global keypad's global mode at the keypad (the status
// of that partition alone); the panel then pushes with a bitmap as to any
// keypad, until the keypad is unlocked as a global keypad again.
void TestPanelSimulator::globalKeypadSwitchedWorksAsThePartitionsUntilUnlocked()
{
    panelsim::PanelModel model = panelSimulatorTestPanel();
    model.zones[2].open = false;
    model.globalKeypad = true;
    model.keypadUnlocked = true;
    FakePacketDevice link;
    PanelSimulator simulator(model);
    simulator.attach(&link);
    simulator.setExitDelay(0);

    link.inject(hex("09A0 21 0102"));
    QCOMPARE(link.written, (QList<QByteArray>{hex("0502 21 00"), hex("02A0 0102"), hex("0812 01 02 03 02 22 00")}));
    QCOMPARE(simulator.model().keypadOnPartition, 2);
    QVERIFY(!simulator.model().keypadUnlocked);

    // Arming pushes both partitions by their bits.
    link.written.clear();
    link.inject(hex("0900 31 0101 02 1234"));
    QCOMPARE(link.written.last(), hex("0812 01 03 03 05 02 00 02 22 00"));

    // Unlocked again: global, and the pushes name no partition.
    const QByteArray empty = QByteArray(" 000000").repeated(6);
    link.written.clear();
    link.inject(hex("0912 30 0101 18"));
    QCOMPARE(link.written, (QList<QByteArray>{hex("0242 0100 0115 0101"),
                                              hex(("0812 01 00 03 05 02 00 02 22 00" + empty).constData()),
                                              hex("0502 30 00")}));
    QCOMPARE(simulator.model().keypadOnPartition, 0);
    QVERIFY(simulator.model().keypadUnlocked);

    // Locking it returns it to global mode as well.
    link.inject(hex("09A0 32 0101"));
    QCOMPARE(simulator.model().keypadOnPartition, 1);
    simulator.lockGlobalKeypad();
    QCOMPARE(simulator.model().keypadOnPartition, 0);
}

// The answer to a partition status request is read as a push when a push
// crossed the request: to a global keypad it names no partition, as pushes
// do; to any other keypad it names the partitions asked for.
void TestPanelSimulator::statusAnswerToAGlobalKeypadNamesNoPartition_data()
{
    QTest::addColumn<bool>("global");
    QTest::addColumn<bool>("unlocked");
    QTest::addColumn<int>("onPartition");
    QTest::addColumn<QByteArray>("answer");

    const QByteArray allEight = hex(("0812 01 00 03 02 02 00 02 22 00" + QByteArray(" 000000").repeated(6)).constData());
    const QByteArray named = hex("0812 01 03 03 02 02 00 02 22 00");
    QTest::newRow("ordinary keypad") << false << false << 0 << named;
    QTest::newRow("global, locked") << true << false << 0 << allEight;
    QTest::newRow("global, unlocked") << true << true << 0 << allEight;
    QTest::newRow("global, switched to a partition") << true << false << 2 << named;
}

void TestPanelSimulator::statusAnswerToAGlobalKeypadNamesNoPartition()
{
    QFETCH(bool, global);
    QFETCH(bool, unlocked);
    QFETCH(int, onPartition);
    QFETCH(QByteArray, answer);

    panelsim::PanelModel model = panelSimulatorTestPanel();
    model.zones[2].open = false;
    model.globalKeypad = global;
    model.keypadUnlocked = unlocked;
    model.keypadOnPartition = onPartition;
    FakePacketDevice link;
    PanelSimulator simulator(model);
    simulator.attach(&link);
    // Command Request for 0x0812, partitions 1 and 2.
    link.inject(hex("0800 40 0812 0103"));
    QCOMPARE(link.written, QList<QByteArray>{answer});
}

void TestPanelSimulator::ordinaryKeypadIsNeverUnlocked()
{
    FakePacketDevice link;
    PanelSimulator simulator(panelSimulatorTestPanel());
    simulator.attach(&link);
    link.inject(hex("0912 30 0101 18"));
    QCOMPARE(link.written, QList<QByteArray>{hex("0502 30 00")});
    simulator.lockGlobalKeypad();
    QCOMPARE(link.written.size(), 1);
}

void TestPanelSimulator::unenrolledPanelTellsWhetherTheKeypadMayEnrol_data()
{
    QTest::addColumn<bool>("enrolled");
    QTest::addColumn<bool>("forceEnroll");
    QTest::addColumn<QByteArray>("notice");   // after the enrolment status; empty: none

    QTest::newRow("enrolled: no notice") << true << true << QByteArray();
    QTest::newRow("not enrolled, may enrol") << false << true << hex("0235 0102 0100");
    QTest::newRow("not enrolled, may not enrol") << false << false << hex("0235 0102 0101");
}

void TestPanelSimulator::unenrolledPanelTellsWhetherTheKeypadMayEnrol()
{
    QFETCH(bool, enrolled);
    QFETCH(bool, forceEnroll);
    QFETCH(QByteArray, notice);

    panelsim::PanelModel model = panelSimulatorTestPanel();
    model.enrolled = enrolled;
    model.forceEnroll = forceEnroll;
    FakePacketDevice link;
    PanelSimulator simulator(model);
    simulator.attach(&link);
    standSession(link);

    const int status = commands(link.written).indexOf(0x0234);
    QVERIFY(status >= 0);
    QCOMPARE(link.written.at(status), enrolled ? hex("0234 01") : hex("0234 00"));
    if (notice.isEmpty()) {
        QVERIFY(!commands(link.written).contains(0x0235));
    } else {
        QCOMPARE(link.written.at(status + 1), notice);
        QCOMPARE(commands(link.written).count(0x0235), 1);
    }
}

void TestPanelSimulator::enrolmentIsUnderWayThenReported()
{
    panelsim::PanelModel model = panelSimulatorTestPanel();
    model.enrolled = false;
    FakePacketDevice link;
    PanelSimulator simulator(model);
    simulator.attach(&link);
    simulator.setEnrolDelay(30);
    QStringList traffic;
    QObject::connect(&simulator, &PanelSimulator::traffic, [&traffic](const QString& line) { traffic << line; });

    // Keypad enrolment (type 32): under way at once, the outcome later.
    link.inject(hex("0615 09 0120"));
    QCOMPARE(link.written, QList<QByteArray>{hex("0502 09 02")});
    QVERIFY(!simulator.model().enrolled);
    QTRY_COMPARE(link.written.size(), 2);
    QCOMPARE(link.written.at(1), hex("0234 01"));
    QVERIFY(simulator.model().enrolled);
    QVERIFY2(!traffic.filter(QRegularExpression("P>K 0502 Command Response seq=9 code=2$")).isEmpty(),
             qPrintable(traffic.join('\n')));
    QVERIFY2(!traffic.filter(QRegularExpression("P>K 0234 Enrolment Status value=1$")).isEmpty(),
             qPrintable(traffic.join('\n')));
}

void TestPanelSimulator::refusedEnrolmentLeavesThePanelUnenrolled()
{
    panelsim::PanelModel model = panelSimulatorTestPanel();
    model.enrolled = false;
    FakePacketDevice link;
    PanelSimulator simulator(model);
    simulator.attach(&link);
    simulator.setEnrolDelay(10);
    QStringList traffic;
    QObject::connect(&simulator, &PanelSimulator::traffic, [&traffic](const QString& line) { traffic << line; });

    simulator.refuseNextEnrolment();
    link.inject(hex("0615 09 0120"));
    QTRY_COMPARE(link.written.size(), 2);
    QCOMPARE(link.written, (QList<QByteArray>{hex("0502 09 02"), hex("0234 00")}));
    QVERIFY(!simulator.model().enrolled);
    QVERIFY2(!traffic.filter(QRegularExpression("P>K 0234 Enrolment Status value=0$")).isEmpty(),
             qPrintable(traffic.join('\n')));

    // Only the next one: the request after it enrols.
    link.written.clear();
    link.inject(hex("0615 0A 0120"));
    QTRY_COMPARE(link.written.size(), 2);
    QCOMPARE(link.written, (QList<QByteArray>{hex("0502 0A 02"), hex("0234 01")}));
    QVERIFY(simulator.model().enrolled);
}

void TestPanelSimulator::eachRequestIsReportedHandledOnce()
{
    FakePacketDevice link;
    PanelSimulator simulator(panelSimulatorTestPanel());
    simulator.attach(&link);
    QSignalSpy handled(&simulator, &PanelSimulator::requestHandled);
    link.inject(hex("0800 05 0613"));
    link.inject(hex("0F01 00 0100 05"));   // a key press awaits nothing
    link.inject(hex("0600"));
    QCOMPARE(handled.count(), 1);
    QCOMPARE(handled.first(), (QList<QVariant>{quint16(0x0800), quint8(5)}));
    QCOMPARE(link.written.size(), 1);
}

void TestPanelSimulator::intervalsGivenBeforeListeningApply()
{
    PanelSimulator simulator(panelSimulatorTestPanel());
    simulator.setPollInterval(21);
    simulator.setReplyTimeout(22);
    simulator.setResendInterval(23);
    QVERIFY(simulator.listen(QHostAddress(QHostAddress::LocalHost), 0));
    QCOMPARE(simulator.session()->pollInterval(), 21);
    QCOMPARE(simulator.protocol()->replyTimeout(), 22);
    QCOMPARE(simulator.transport()->resendInterval(), 23);
}

void TestPanelSimulator::virtualKeypadMenuFollowsTheKeys()
{
    FakePacketDevice link;
    PanelSimulator simulator(panelSimulatorTestPanel());
    simulator.attach(&link);
    const QByteArray blinkAt = hex("0F03 0100 0100 02 02");

    // Keys before the keypad is on: no display.
    link.inject(hex("0F01 00 0100 05"));
    QVERIFY(link.written.isEmpty());

    // On: accepted, then the first screen with a blinking cursor on line 2.
    link.inject(hex("0F00 30 0100 0100 02"));
    QCOMPARE(link.written, (QList<QByteArray>{hex("0502 30 00"), displayLine(1, "Enter Your Code"),
                                              displayLine(2, ""), blinkAt + hex("00")}));
    QVERIFY(simulator.keypadMenu().isOn());

    // Digits show masked, the cursor after them.
    link.written.clear();
    link.inject(hex("0F01 00 0100 05"));
    link.inject(hex("0F01 00 0100 00"));
    QCOMPARE(link.written.mid(3), (QList<QByteArray>{displayLine(1, "Enter Your Code"), displayLine(2, "**"),
                                                     blinkAt + hex("02")}));

    // '*': the second screen without a cursor; digits do nothing there.
    link.written.clear();
    link.inject(hex("0F01 00 0100 0A"));
    QCOMPARE(link.written, (QList<QByteArray>{displayLine(1, "Function Menu"), displayLine(2, "Press # to Exit"),
                                              hex("0F03 0100 0100 00 01 00")}));
    link.written.clear();
    link.inject(hex("0F01 00 0100 07"));
    QVERIFY(link.written.isEmpty());

    // '#': the first screen, cleared.
    link.inject(hex("0F01 00 0100 0B"));
    QCOMPARE(link.written, (QList<QByteArray>{displayLine(1, "Enter Your Code"), displayLine(2, ""),
                                              blinkAt + hex("00")}));

    // At most 15 digits: the cursor stays on the line.
    for (int i = 0; i < 20; ++i)
        link.inject(hex("0F01 00 0100 01"));
    QCOMPARE(link.written.last(), blinkAt + hex("0F"));

    // Off: accepted, nothing shown, keys ignored again.
    link.written.clear();
    link.inject(hex("0F00 31 0100 0100 00"));
    link.inject(hex("0F01 00 0100 01"));
    QCOMPARE(link.written, QList<QByteArray>{hex("0502 31 00")});
    QVERIFY(!simulator.keypadMenu().isOn());

    // A switch request cut short is refused.
    link.written.clear();
    link.inject(hex("0F00 32 0100"));
    QCOMPARE(link.written, QList<QByteArray>{hex("0501 0F00 01")});
}

void TestPanelSimulator::outputActivation_data()
{
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<QList<QByteArray>>("answer");

    QTest::addColumn<bool>("outputCode");

    QTest::newRow("output 2 of partition 1")
        << hex("0902 40 0101 0102 00") << QList<QByteArray>{hex("0502 40 00"), hex("0244 01 01 0102 01")} << false;
    QTest::newRow("with a code") << hex("0902 41 0102 0101 00 1234")
                                 << QList<QByteArray>{hex("0502 41 00"), hex("0244 01 02 0101 01")} << false;
    QTest::newRow("the keypad's partition") << hex("0902 42 00 0101 00")
                                            << QList<QByteArray>{hex("0502 42 00"), hex("0244 01 01 0101 01")} << false;
    QTest::newRow("an output the partition does not have") << hex("0902 43 0101 0103 00")
                                                           << QList<QByteArray>{hex("0502 43 01")} << false;
    QTest::newRow("output 0") << hex("0902 44 0101 0100 00") << QList<QByteArray>{hex("0502 44 01")} << false;
    QTest::newRow("no such partition") << hex("0902 45 0103 0101 00") << QList<QByteArray>{hex("0502 45 14")} << false;
    QTest::newRow("cut short") << hex("0902 46 0101") << QList<QByteArray>{hex("0501 0902 01")} << false;
    // A panel whose outputs take a code: a user's code for the partition.
    QTest::newRow("code needed, none given") << hex("0902 47 0101 0102 00") << QList<QByteArray>{hex("0502 47 12")}
                                             << true;
    QTest::newRow("code needed, a wrong one") << hex("0902 48 0101 0102 00 9999")
                                              << QList<QByteArray>{hex("0502 48 11")} << true;
    QTest::newRow("code needed, the master's") << hex("0902 49 0102 0101 00 1234")
                                               << QList<QByteArray>{hex("0502 49 00"), hex("0244 01 02 0101 01")}
                                               << true;
    QTest::newRow("code needed, the keypad's partition") << hex("0902 4A 00 0101 00 1234")
                                                         << QList<QByteArray>{hex("0502 4A 00"), hex("0244 01 01 0101 01")}
                                                         << true;
    QTest::newRow("code needed, an output the partition does not have")
        << hex("0902 4B 0101 0103 00 1234") << QList<QByteArray>{hex("0502 4B 01")} << true;
}

void TestPanelSimulator::outputActivation()
{
    QFETCH(QByteArray, request);
    QFETCH(QList<QByteArray>, answer);
    QFETCH(bool, outputCode);

    panelsim::PanelModel model = panelSimulatorTestPanel();
    model.outputs = 2;
    model.outputCode = outputCode;
    FakePacketDevice link;
    PanelSimulator simulator(model);
    simulator.attach(&link);
    link.inject(request);
    QCOMPARE(link.written, answer);
}

void TestPanelSimulator::outputIsReportedOffWhenItsTimeIsUp()
{
    panelsim::PanelModel model = panelSimulatorTestPanel();
    model.outputs = 2;
    FakePacketDevice link;
    PanelSimulator simulator(model);
    simulator.attach(&link);
    simulator.setOutputTime(50);

    link.inject(hex("0902 40 0102 0101 00"));
    QCOMPARE(link.written, (QList<QByteArray>{hex("0502 40 00"), hex("0244 01 02 0101 01")}));
    link.written.clear();
    QTRY_COMPARE(link.written, QList<QByteArray>{hex("0244 01 02 0101 00")});

    // Activated again while on: on again, one off at the end of the new time.
    link.written.clear();
    link.inject(hex("0902 41 0102 0101 00"));
    QTest::qWait(25);
    link.inject(hex("0902 42 0102 0101 00"));
    QTRY_VERIFY(link.written.contains(hex("0244 01 02 0101 00")));
    QTest::qWait(60);
    QCOMPARE(link.written, (QList<QByteArray>{hex("0502 41 00"), hex("0244 01 02 0101 01"), hex("0502 42 00"),
                                              hex("0244 01 02 0101 01"), hex("0244 01 02 0101 00")}));
}

void TestPanelSimulator::userAndSystemLabelsAreBroadcast()
{
    panelsim::PanelModel model = panelSimulatorTestPanel();
    panelsim::PanelModel::User second;
    second.number = 2;
    second.label = QStringLiteral("Ann");
    second.code = QStringLiteral("2580");
    panelsim::PanelModel::User beyond = second;
    beyond.number = 96;   // a keypad asks for this one when it shows it
    beyond.code = QStringLiteral("3690");
    model.userCapacity = 100;
    model.users << second << beyond;
    model.systemLabels.remove(panelsim::PanelModel::AlarmWhileArmedLabelId);
    FakePacketDevice link;
    PanelSimulator simulator(model);
    simulator.attach(&link);
    link.inject(hex(kPanelSimulatorKeypadOpen));
    link.inject(hex("0502 00 00"));
    link.inject(hex("060E 08 04 12345678"));
    link.inject(hex("0502 01 00"));
    QVERIFY(simulator.isConnected());

    QByteArray broadcasts;
    for (const QByteArray& message : link.written)
        if (message.startsWith(hex("0771")))
            broadcasts += message.mid(2);
    auto record = [](const char* sectionAndItem, const QString& text) {
        QByteArray bytes = hex(sectionAndItem) + char(0x01) + char(text.size() * 2);
        for (QChar c : text)
            bytes += char(c.unicode() >> 8) + QByteArray(1, char(c.unicode() & 0xFF));
        return bytes;
    };
    // Section 217, users 1 and 2; 96 is not sent.
    QVERIFY(broadcasts.contains(record("01D9 0101 0101", "Master")));
    QVERIFY(broadcasts.contains(record("01D9 0102 0102", "Ann")));
    QVERIFY(!broadcasts.contains(hex("01D9 0160 0160")));
    // Sections 210, 213 and 214, one label each as item 1; 215 has none.
    QVERIFY(broadcasts.contains(record("01D2 0101 0101", "Fire Alarm")));
    QVERIFY(broadcasts.contains(record("01D5 0101 0101", "CO Alarm")));
    QVERIFY(broadcasts.contains(record("01D6 0101 0101", "Failed to Arm")));
    QVERIFY(!broadcasts.contains(hex("01D7")));

    // Asked for, each comes again; user 96 too.
    link.written.clear();
    link.inject(hex("0800 20 0771 01D9 0160 0160"));
    link.inject(hex("0800 21 0771 01D2 0101 0101"));
    link.inject(hex("0800 22 0771 01D7 0101 0101"));
    QCOMPARE(link.written, (QList<QByteArray>{hex("0771") + record("01D9 0160 0160", "Ann"),
                                              hex("0771") + record("01D2 0101 0101", "Fire Alarm"),
                                              hex("0771")}));
}

void TestPanelSimulator::outputLabelsAreBroadcast()
{
    panelsim::PanelModel model = panelSimulatorTestPanel();
    model.outputs = 2;
    model.partitions[1].outputLabels.insert(2, QStringLiteral("Gate"));
    FakePacketDevice link;
    PanelSimulator simulator(model);
    simulator.attach(&link);
    link.inject(hex(kPanelSimulatorKeypadOpen));
    link.inject(hex("0502 00 00"));
    link.inject(hex("060E 08 04 12345678"));
    link.inject(hex("0502 01 00"));
    QVERIFY(simulator.isConnected());

    // Section 212, item (2 - 1) * 4 + 2 = 6, the label in 16-bit characters.
    const QByteArray record = hex("01D4 0106 0106 0108 0047 0061 0074 0065");
    int found = 0;
    for (const QByteArray& message : link.written)
        found += message.startsWith(hex("0771")) && message.contains(record);
    QCOMPARE(found, 1);
    QVERIFY(link.written.contains(hex("0613 0110 0120 0102 0100 0100 0102")));
}

void TestPanelSimulator::zoneStatusCallSendsWhatAPanelSends()
{
    FakePacketDevice link;
    PanelSimulator simulator(panelSimulatorTestPanel());
    simulator.attach(&link);

    // Zone 5 opens: its status, then every partition's.
    QVERIFY(simulator.setZoneStatus(5, true, false));
    QCOMPARE(link.written, (QList<QByteArray>{hex("0811 0105 0101 01 01"), hex("0812 01 03 03 08 02 00 02 22 00")}));

    // In alarm: the alarm bit, and partition 1 in alarm.
    link.written.clear();
    QVERIFY(simulator.setZoneStatus(5, false, true));
    QCOMPARE(link.written, (QList<QByteArray>{hex("0811 0105 0101 01 20"), hex("0812 01 03 03 08 43 00 02 22 00")}));
    QVERIFY(simulator.model().partition(1)->alarm);

    // Back to normal: the partition's alarm ends with its last zone's.
    link.written.clear();
    QVERIFY(simulator.setZoneStatus(5, false, false));
    QCOMPARE(link.written.first(), hex("0811 0105 0101 01 00"));
    QVERIFY(!simulator.model().partition(1)->alarm);

    QVERIFY(!simulator.setZoneStatus(17, true, false));
    QVERIFY(!simulator.setZoneStatus(0, true, false));
}

// A zone of the panel file trips its time after the session comes to
// stand, as setZoneStatus() makes it: open and in alarm, then every
// partition's status.
void TestPanelSimulator::zoneAlarmAtThePanelFilesTime()
{
    panelsim::PanelModel model = panelSimulatorTestPanel();
    model.zone(5)->alarmAfterMs = 50;
    FakePacketDevice link;
    PanelSimulator simulator(model);
    simulator.attach(&link);
    QTest::qWait(100);
    QVERIFY(!simulator.model().zone(5)->alarm);
    standSession(link);
    link.written.clear();
    QTRY_VERIFY(simulator.model().partition(1)->alarm);
    QVERIFY(simulator.model().zone(5)->open);
    QCOMPARE(link.written.value(0), hex("0811 0105 0101 01 21"));
    QVERIFY(link.written.value(1).startsWith(hex("0812")));
}

// Partition 1 armed away (bypassing the open zone 3) and its exit delay
// over.
void TestPanelSimulator::entryDelayFromATest()
{
    panelsim::PanelModel model = panelSimulatorTestPanel();
    model.zones[2].bypassed = true;
    FakePacketDevice link;
    PanelSimulator simulator(model);
    simulator.setExitDelay(0);
    simulator.attach(&link);
    link.inject(hex("0900 05 0101 02 1234"));
    QCOMPARE(link.written.first(), hex("0502 05 00"));

    // The notice (status 1, 30 s), then the status: armed away in the
    // entry delay (byte 1 bit 6).
    link.written.clear();
    QVERIFY(simulator.sendEntryDelay(1, 1, 30));
    QCOMPARE(link.written, (QList<QByteArray>{hex("0231 0101 01 011E"), hex("0812 01 03 03 45 06 00 02 22 00")}));

    // Its last seconds, louder: the notice alone changes, the status is the same.
    link.written.clear();
    QVERIFY(simulator.sendEntryDelay(1, 2, 5));
    QCOMPARE(link.written.first(), hex("0231 0101 02 0105"));

    // A disarm ends it: the notice with status 0 before the status.
    link.written.clear();
    link.inject(hex("0901 06 0101 1234"));
    QCOMPARE(link.written, (QList<QByteArray>{hex("0502 06 00"), hex("0231 0101 00 0100"),
                                              hex("0812 01 03 03 02 06 00 02 22 00")}));

    // Only an armed partition of the panel starts one.
    link.written.clear();
    QVERIFY(!simulator.sendEntryDelay(1, 1, 30));
    QVERIFY(!simulator.sendEntryDelay(3, 1, 30));
    QVERIFY(link.written.isEmpty());
}

void TestPanelSimulator::preAlertFromATest()
{
    FakePacketDevice link;
    PanelSimulator simulator(panelsim::PanelConfig::builtIn());
    simulator.setExitDelay(0);
    simulator.attach(&link);

    // The pre-alert of an auto-arm (type 2, away), then the status: arming
    // in progress (byte 3 bit 6).
    QVERIFY(simulator.sendArmingPreAlert(2, true, 60));
    QCOMPARE(link.written, (QList<QByteArray>{hex("0233 0102 02 01 013C"), hex("0812 01 03 03 02 02 00 02 02 40")}));

    // Over without an arming.
    link.written.clear();
    QVERIFY(simulator.sendArmingPreAlert(2, false, 0));
    QCOMPARE(link.written, (QList<QByteArray>{hex("0233 0102 02 00 0100"), hex("0812 01 03 03 02 02 00 02 02 00")}));

    // An arming ends a pre-alert that sounds: the notice, over, first.
    QVERIFY(simulator.sendArmingPreAlert(2, true, 60));
    link.written.clear();
    link.inject(hex("0900 05 0102 02 1234"));
    QCOMPARE(link.written.at(1), hex("0233 0102 02 00 0100"));
    QVERIFY(!simulator.model().partition(2)->preAlert);

    // Not on an armed partition, nor on one the panel lacks.
    link.written.clear();
    QVERIFY(!simulator.sendArmingPreAlert(2, true, 60));
    QVERIFY(!simulator.sendArmingPreAlert(3, true, 60));
    QVERIFY(link.written.isEmpty());
}

void TestPanelSimulator::bypassModeReportsTheZoneBypasses_data()
{
    QTest::addColumn<bool>("asked");

    QTest::newRow("reported at the entry") << false;
    QTest::newRow("only when asked") << true;
}

void TestPanelSimulator::bypassModeReportsTheZoneBypasses()
{
    QFETCH(bool, asked);

    panelsim::PanelModel model = panelSimulatorTestPanel();
    model.zones[1].bypassed = true;
    model.bypassReportAsked = asked;
    FakePacketDevice link;
    PanelSimulator simulator(model);
    simulator.attach(&link);
    link.inject(hex("0704 12 0101 03 02 1234 00"));
    QCOMPARE(link.written.size(), asked ? 3 : 4);
    QCOMPARE(link.written.at(0), hex("0502 12 00"));
    QVERIFY(link.written.at(1).startsWith(hex("0702 0101 00 0101 00 03")));   // lead-in, user 1, mode 3
    // Partition 1, zone 2 bypassed, zones 1-8 its own; then the status,
    // partition 1 busy (and with a bypass).
    if (!asked)
        QCOMPARE(link.written.at(2), hex("0813 0101 0200 FF00"));
    QCOMPARE(link.written.last(), hex("0812 01 03 03 08 0E 00 02 22 00"));
    // Asked for, the report comes either way.
    link.written.clear();
    link.inject(hex("0800 13 0813 0101"));
    QCOMPARE(link.written, QList<QByteArray>{hex("0813 0101 0200 FF00")});
}

void TestPanelSimulator::bannerGoesOutLineByLineAndClears()
{
    FakePacketDevice link;
    PanelSimulator simulator(panelSimulatorTestPanel());
    simulator.attach(&link);
    connect(link, simulator);

    // One message a line: partition and keypad 0, control bits (the last
    // line 0x04), line, column 0, display time, format 3, the text's byte
    // count and the text in 16-bit characters.
    simulator.postBanner({{QStringLiteral("Hi"), 5}, {QStringLiteral("Yo"), 0}});
    QCOMPARE(link.written, (QList<QByteArray>{hex("0245 0100 0100 0100 01 00 0105 03 04 0048 0069"),
                                              hex("0245 0100 0100 0104 02 00 0100 03 04 0059 006F")}));

    // Clear the banner (user activity 16): 0, then the clear bit.
    link.written.clear();
    link.inject(hex("0912 31 0101 10"));
    QCOMPARE(link.written, (QList<QByteArray>{hex("0502 31 00"), hex("0245 0100 0100 0101 01 00 0100 03 00")}));
    QVERIFY(simulator.model().banner.isEmpty());

    // The panel file's banner goes out once the session stands.
    panelsim::PanelModel model = panelSimulatorTestPanel();
    model.banner = {{QStringLiteral("A"), 10}};
    FakePacketDevice second;
    PanelSimulator withBanner(model);
    withBanner.attach(&second);
    second.inject(hex(kPanelSimulatorKeypadOpen));
    second.inject(hex("0502 00 00"));
    second.inject(hex("060E 08 04 12345678"));
    second.written.clear();
    second.inject(hex("0502 01 00"));
    QCOMPARE(second.written.last(), hex("0245 0100 0100 0104 01 00 010A 03 02 0041"));
}

void TestPanelSimulator::troublesAreAcknowledged()
{
    panelsim::PanelModel model = panelSimulatorTestPanel();
    model.ackTroubles = true;
    FakePacketDevice link;
    PanelSimulator simulator(model);
    simulator.attach(&link);

    // Option 19 (section 0x21 of the options) reads 1.
    link.inject(hex("0800 05 0771 0121 0113 0113"));
    QCOMPARE(link.written, QList<QByteArray>{hex("0771 0121 0113 0113 0101 01")});

    // User activity 7 is answered 0 and counted, nothing else.
    link.written.clear();
    link.inject(hex("0912 32 0101 07"));
    QCOMPARE(link.written, QList<QByteArray>{hex("0502 32 00")});
    QCOMPARE(simulator.model().troubleAcknowledgements, 1);
}

void TestPanelSimulator::clockWriteClearsTheLossOfClock()
{
    panelsim::PanelModel model = panelSimulatorTestPanel();
    model.troubles = {0x3F};
    FakePacketDevice link;
    PanelSimulator simulator(model);
    simulator.attach(&link);
    connect(link, simulator);

    // Filed under group 0x21 (service required), itself below it.
    link.inject(hex("0800 05 0822 0100 01 0120"));
    QCOMPARE(link.written, QList<QByteArray>{hex("0822 0100 01 0121")});
    link.written.clear();
    link.inject(hex("0800 06 0822 0100 01 0121"));
    QCOMPARE(link.written, QList<QByteArray>{hex("0822 0100 01 013F")});

    // The time is read...
    link.written.clear();
    link.inject(hex("0731 07"));
    QCOMPARE(link.written.size(), 1);
    QCOMPARE(PanelMessage::commandOf(link.written.first()), quint16(0x4731));

    // A date the panel refuses (month 13) leaves the trouble...
    link.written.clear();
    link.inject(hex("0741 0B 6DAF31AF"));
    QCOMPARE(link.written, QList<QByteArray>{hex("0502 0B 01")});
    QCOMPARE(simulator.model().troubles, QList<int>{0x3F});

    // ... one it takes: 0, the trouble gone, and with none left every
    // partition's trouble flag off.
    link.written.clear();
    link.inject(hex("0741 08 6DAF306F"));
    QCOMPARE(link.written, (QList<QByteArray>{hex("0502 08 00"), hex("0823 0100 013F 0100 00"),
                                              hex("023F 0101 00"), hex("023F 0102 00")}));
    QVERIFY(simulator.model().troubles.isEmpty());

    // A second write has nothing to clear; the end of the activity is 0.
    link.written.clear();
    link.inject(hex("0741 09 6DAF306F"));
    link.inject(hex("0912 0A 0101 03"));
    QCOMPARE(link.written, (QList<QByteArray>{hex("0502 09 00"), hex("0502 0A 00")}));
}

void TestPanelSimulator::zoneDetailsAndBellsFromATest()
{
    FakePacketDevice link;
    PanelSimulator simulator(panelSimulatorTestPanel());
    simulator.attach(&link);
    // Nothing goes out before the session stands.
    simulator.sendZoneTroubleDetails(0x21);
    QVERIFY(link.written.isEmpty());

    connect(link, simulator);
    simulator.sendZoneTroubleDetails(0x21);   // gas and fire
    simulator.sendBellSilenced(true, true);
    simulator.sendBellSilenced(false, false);
    QCOMPARE(link.written, (QList<QByteArray>{hex("0247 0121"), hex("0242 0100 0116 0101 0100"),
                                              hex("0242 0100 0117 0100 0100")}));
}

void TestPanelSimulator::disarmAfterAnAlarmSendsTheAlarmMemory()
{
    panelsim::PanelModel model = panelSimulatorTestPanel();
    model.zones[2].open = false;
    model.partitions[0].armBits = panelsim::PanelModel::armBitsFor(2);
    model.partitions[0].armingType = panelsim::PanelModel::armingTypeFor(2);
    model.partitions[0].alarm = true;
    model.zones[0].alarm = true;
    FakePacketDevice link;
    PanelSimulator simulator(model);
    simulator.attach(&link);

    link.inject(hex("0901 0A 0101 1234"));
    QCOMPARE(link.written.first(), hex("0502 0A 00"));
    // The alarm-memory flag, then zone 1 in the alarm memory.
    const int flag = link.written.indexOf(hex("023C 0101 01"));
    QVERIFY(flag > 0);
    QCOMPARE(link.written.value(flag + 1), hex("0815 0101 00 0100"));
}

void TestPanelSimulator::fireAlarmIsRememberedAsFire()
{
    panelsim::PanelModel model = panelSimulatorTestPanel();
    model.zones[9].fire = true;
    FakePacketDevice link;
    PanelSimulator simulator(model);
    simulator.attach(&link);

    // The fire key's alarm on partition 2: its status shows the alarm, the
    // bell and the fire alarm (byte 3 bit 1). Then a disarm: the alarm
    // memory has the fire flag and no zone.
    link.inject(hex("0908 0A 0102 01"));
    QCOMPARE(link.written.first(), hex("0502 0A 00"));
    QVERIFY(link.written.contains(hex("0812 01 03 03 08 02 00 02 63 02")));
    link.written.clear();
    link.inject(hex("0901 0B 0102 1234"));
    QCOMPARE(link.written.first(), hex("0502 0B 00"));
    const int flag = link.written.indexOf(hex("023C 0102 01"));
    QVERIFY(flag > 0);
    QCOMPARE(link.written.value(flag + 1), hex("0815 0102 01 0000"));
    QVERIFY(simulator.model().partition(2)->fireAlarmMemory);
    QVERIFY(!simulator.model().partition(1)->fireAlarmMemory);

    // Zone 10 of partition 2 is a fire zone: its alarm is a fire alarm, a
    // burglary of zone 9 is not, and the fire alarm ends with the zone's.
    const auto status = [&link] {
        QByteArray last;
        for (const QByteArray& message : qAsConst(link.written)) {
            if (message.startsWith(hex("0812")))
                last = message.toHex();
        }
        link.written.clear();
        return last;
    };
    link.written.clear();
    QVERIFY(simulator.setZoneStatus(9, true, true));
    QCOMPARE(status(), QByteArray("0812010303080200087300"));
    QVERIFY(simulator.setZoneStatus(10, true, true));
    QCOMPARE(status(), QByteArray("0812010303080200087302"));
    QVERIFY(simulator.setZoneStatus(10, false, false));
    QCOMPARE(status(), QByteArray("0812010303080200087300"));
    QVERIFY(simulator.setZoneStatus(9, false, false));
    QCOMPARE(status(), QByteArray("0812010303080200023200"));
}

// An emergency key's alarm stands until its partition is disarmed: a zone
// restored meanwhile, one never in alarm or one that was, ends nothing.
void TestPanelSimulator::emergencyAlarmLastsUntilADisarm_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("zoneAlarmFirst");
    QTest::addColumn<bool>("fromElsewhere");

    const char* const kinds[] = {"fire", "medical", "panic"};
    for (int kind = 1; kind <= 3; ++kind) {
        QTest::addRow("%s, a quiet zone restored", kinds[kind - 1]) << kind << false << false;
        QTest::addRow("%s, a zone out of alarm", kinds[kind - 1]) << kind << true << false;
        QTest::addRow("%s, disarmed elsewhere", kinds[kind - 1]) << kind << true << true;
    }
}

void TestPanelSimulator::emergencyAlarmLastsUntilADisarm()
{
    QFETCH(int, kind);
    QFETCH(bool, zoneAlarmFirst);
    QFETCH(bool, fromElsewhere);

    FakePacketDevice link;
    PanelSimulator simulator(panelSimulatorTestPanel());
    simulator.attach(&link);
    const panelsim::PanelModel::Partition& house = *simulator.model().partition(1);
    if (zoneAlarmFirst)
        QVERIFY(simulator.setZoneStatus(1, true, true));
    link.written.clear();
    link.inject(hex("0908 0A 0101") + QByteArray(1, char(kind)));
    QCOMPARE(link.written.first(), hex("0502 0A 00"));
    QVERIFY(simulator.setZoneStatus(1, false, false));
    QVERIFY(simulator.setZoneStatus(2, false, false));
    QVERIFY(house.alarm);
    QCOMPARE(simulator.model().statusByte2(house) & 0x01, 0x01);
    QCOMPARE(house.fireAlarm, kind == 1);

    if (fromElsewhere) {
        QVERIFY(simulator.disarmElsewhere(1));
    } else {
        link.inject(hex("0901 0B 0101 1234"));
        QVERIFY(link.written.contains(hex("0502 0B 00")));
    }
    QVERIFY(!house.alarm);
    QVERIFY(house.alarmMemory);
    QCOMPARE(house.fireAlarmMemory, kind == 1);
    // Over: a zone's alarm and restore afterwards end with the zone.
    QVERIFY(simulator.setZoneStatus(1, true, true));
    QVERIFY(simulator.setZoneStatus(1, false, false));
    QVERIFY(!house.alarm);
}

// Another keypad's disarm ends an alarm on a disarmed partition as on an
// armed one; a partition disarmed and quiet has nothing to disarm.
void TestPanelSimulator::disarmElsewhereEndsAnAlarm_data()
{
    QTest::addColumn<bool>("armed");
    QTest::addColumn<bool>("zoneAlarm");
    QTest::addColumn<bool>("emergency");
    QTest::addColumn<bool>("taken");

    QTest::newRow("disarmed, zone alarm") << false << true << false << true;
    QTest::newRow("disarmed, panic") << false << false << true << true;
    QTest::newRow("armed, zone alarm") << true << true << false << true;
    QTest::newRow("armed, quiet") << true << false << false << true;
    QTest::newRow("disarmed, quiet") << false << false << false << false;
}

void TestPanelSimulator::disarmElsewhereEndsAnAlarm()
{
    QFETCH(bool, armed);
    QFETCH(bool, zoneAlarm);
    QFETCH(bool, emergency);
    QFETCH(bool, taken);

    panelsim::PanelModel model = panelSimulatorTestPanel();
    model.zones[2].open = false;
    if (armed)
        model.partitions[0].armBits = panelsim::PanelModel::armBitsFor(2);
    FakePacketDevice link;
    PanelSimulator simulator(model);
    simulator.attach(&link);
    if (zoneAlarm)
        QVERIFY(simulator.setZoneStatus(1, true, true));
    if (emergency)
        link.inject(hex("0908 0A 0101 03"));
    link.written.clear();

    QCOMPARE(simulator.disarmElsewhere(1), taken);
    const panelsim::PanelModel::Partition& house = *simulator.model().partition(1);
    QVERIFY(!house.alarm);
    QVERIFY(!house.isArmed());
    QCOMPARE(house.alarmMemory, zoneAlarm || emergency);
    QCOMPARE(link.written.contains(hex("023C 0101 01")), zoneAlarm || emergency);
    QCOMPARE(link.written.isEmpty(), !taken);
}

// With viewCode, as with outputCode, alarm memory, the trouble list and the
// system troubles take a user's code; the date and time outside user
// functions (the loss-of-clock trouble) too.
void TestPanelSimulator::viewsThatTakeACode_data()
{
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<QByteArray>("answer");   // the answer starts so

    QTest::newRow("alarm memory, no code") << hex("0800 05 0815 0101") << hex("0502 05 12");
    QTest::newRow("alarm memory, wrong code") << hex("0800 05 0815 0101 9999") << hex("0502 05 11");
    QTest::newRow("alarm memory, the code") << hex("0800 05 0815 0101 1234") << hex("0815 0101");
    QTest::newRow("trouble list, no code") << hex("0800 05 0822 0100 01 0120") << hex("0502 05 12");
    QTest::newRow("trouble list, wrong code") << hex("0800 05 0822 0100 01 0120 9999") << hex("0502 05 11");
    QTest::newRow("trouble list, the code") << hex("0800 05 0822 0100 01 0120 1234") << hex("0822");
    // A group's troubles are read without a code inside the list.
    QTest::newRow("a group's troubles") << hex("0800 05 0822 0100 01 0184") << hex("0822");
    QTest::newRow("system troubles, no code") << hex("0800 05 0814") << hex("0502 05 12");
    QTest::newRow("date and time, no code") << hex("0731 05") << hex("0502 05 12");
    QTest::newRow("date and time, an empty code record") << hex("0703 00 0731 05") << hex("0502 05 12");
    QTest::newRow("date and time, wrong code") << hex("0703 02 9999 0731 05") << hex("0502 05 11");
    QTest::newRow("date and time, the code") << hex("0703 02 1234 0731 05") << hex("4731");
}

void TestPanelSimulator::viewsThatTakeACode()
{
    QFETCH(QByteArray, request);
    QFETCH(QByteArray, answer);

    panelsim::PanelModel model = panelSimulatorTestPanel();
    model.viewCode = true;
    FakePacketDevice link;
    PanelSimulator simulator(model);
    simulator.attach(&link);
    link.inject(request);
    QCOMPARE(link.written.size(), 1);
    QVERIFY2(link.written.first().startsWith(answer), link.written.first().toHex(' ').constData());

    // Without the key each is answered without a code, but a code that is
    // given is checked.
    FakePacketDevice plain;
    PanelSimulator open(panelSimulatorTestPanel());
    open.attach(&plain);
    plain.inject(request);
    const bool wrong = request.contains(hex("9999"));
    QCOMPARE(plain.written.size(), 1);
    QCOMPARE(plain.written.first().startsWith(hex("0502 05")), wrong);
}

void TestPanelSimulator::aViewOpenedWithACodeLastsUntilACancel()
{
    panelsim::PanelModel model = panelSimulatorTestPanel();
    model.viewCode = true;
    FakePacketDevice link;
    PanelSimulator simulator(model);
    simulator.attach(&link);
    const auto first = [&link](const char* request) {
        link.written.clear();
        link.inject(hex(request));
        return link.written.value(0).left(4);
    };
    // The list again without a code (the keypad's refresh) inside the view,
    // until the keypad ends it.
    QCOMPARE(first("0800 05 0822 0100 01 0120 1234").left(2), hex("0822"));
    QCOMPARE(first("0800 06 0822 0100 01 0120").left(2), hex("0822"));
    QCOMPARE(first("0912 07 0101 03"), hex("0502 07 00"));
    QCOMPARE(first("0800 08 0822 0100 01 0120"), hex("0502 08 12"));
    // The date and time in user functions takes none.
    QCOMPARE(first("0704 09 0101 02 02 1234 01"), hex("0502 09 00"));
    QCOMPARE(first("0731 0A").left(2), hex("4731"));

    // Nor does a view outlast the session it was opened in.
    QCOMPARE(first("0800 0B 0822 0100 01 0120 1234").left(2), hex("0822"));
    link.inject(hex(kPanelSimulatorKeypadOpen));
    link.inject(hex("0502 00 00"));
    link.inject(hex("060E 08 04 12345678"));
    link.inject(hex("0502 01 00"));
    QCOMPARE(first("0800 0C 0822 0100 01 0120"), hex("0502 0C 12"));
}

KEYPAD_TEST_GUILESS_MAIN(TestPanelSimulator)
#include "tst_PanelSimulator.moc"
