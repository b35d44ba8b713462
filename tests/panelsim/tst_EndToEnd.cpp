#include "kivo/ConnectionSet.h"
#include "kivo/ModuleStatusSet.h"
#include "tests/panelsim/KeypadOverUdp.h"
#include "tests/support/CallbackRecorder.h"
#include "tools/panelsim/PanelSession.h"

#include <QSignalSpy>
#include <QtTest>

using kivo::ModuleStatusSet;
using PartitionMap = QMap<int, ModuleStatusSet::PartitionStatus>;

namespace {

QByteArray hex(const char* text)
{
    return QByteArray::fromHex(text);
}

// Zone 3 open (partition 1 not ready), zone 12 bypassed, partition 2 with
// door chime, an AC trouble, and a second user for partition 2 only.
panelsim::PanelModel testPanel()
{
    panelsim::PanelModel model = panelsim::PanelConfig::builtIn();
    model.zones[2].open = true;
    model.zones[11].bypassed = true;
    model.partitions[1].chime = true;
    model.troubles = {132};
    panelsim::PanelModel::User garage;
    garage.number = 2;
    garage.label = QStringLiteral("Garage");
    garage.code = QStringLiteral("4321");
    garage.partitions = {2};
    model.users.append(garage);
    return model;
}

// Index of the first line that starts with prefix, -1 for none.
int firstLine(const QStringList& lines, const char* prefix)
{
    for (int i = 0; i < lines.size(); ++i)
        if (lines.at(i).startsWith(QLatin1String(prefix)))
            return i;
    return -1;
}

} // namespace

// The keypad's protocol stack against the simulated panel over UDP on
// 127.0.0.1: session, status, arming, and faults on the wire.
class TestEndToEnd : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void keypadOpensSessionAndGetsCapabilities();
    void panelOpensSessionToListeningKeypad();
    void sessionStaysUpOnThePanelsPolls();
    void statusRequestsReturnWhatThePanelHolds();
    void armingRunsExitDelayThenArmsAndDisarmReverts();
    void refusedArmingLeavesPartitionDisarmed_data();
    void refusedArmingLeavesPartitionDisarmed();
    void unmodelledRequestIsAnsweredAtOnce();
    void sessionSurvivesInjectedFaultsAndNoRequestIsAnsweredTwice();
    void sessionRecoversAfterTheLinkWasCut();

private:
    static bool connectKeypad(KeypadOverUdp& link);
};

void TestEndToEnd::initTestCase()
{
    // The stack's byte traces would bury the test's own output.
    QLoggingCategory::setFilterRules(QStringLiteral("kivo.debug=false\npanelsim.debug=false"));
}

bool TestEndToEnd::connectKeypad(KeypadOverUdp& link)
{
    if (!link.app->connectionSet->connectSession())
        return false;
    QElapsedTimer timer;
    timer.start();
    while (!link.connected() && timer.elapsed() < 5000)
        QTest::qWait(5);
    return link.connected();
}

void TestEndToEnd::keypadOpensSessionAndGetsCapabilities()
{
    KeypadOverUdp link;
    QVERIFY(link.ok);
    QSignalSpy connected(link.app->connectionSet, &kivo::ConnectionSet::connected);
    QSignalSpy caps(link.app->connectionSet, &kivo::ConnectionSet::caps);
    QSignalSpy errors(link.app->connectionSet, &kivo::ConnectionSet::connectError);

    QVERIFY(connectKeypad(link));
    QCOMPARE(connected.count(), 1);
    QTRY_COMPARE(caps.count(), 1);
    QCOMPARE(caps.first(), (QList<QVariant>{16u, 32u, 2u, 0u, 0u, 0u}));
    QCOMPARE(errors.count(), 0);
    // The keypad opened: its Open Session first, then ours, then both
    // Request Access.
    const int keypadOpen = firstLine(link.traffic, "K>P 060A Open Session");
    QVERIFY(keypadOpen >= 0);
    QVERIFY(firstLine(link.traffic, "P>K 060A Open Session") > keypadOpen);
    QVERIFY(firstLine(link.traffic, "P>K 060E Request Access") > keypadOpen);
    QVERIFY(firstLine(link.traffic, "P>K 0613 Capabilities") > firstLine(link.traffic, "session: connected"));
}

void TestEndToEnd::panelOpensSessionToListeningKeypad()
{
    KeypadOverUdp link;
    QVERIFY(link.ok);
    QSignalSpy connected(link.app->connectionSet, &kivo::ConnectionSet::connected);
    QVERIFY(link.app->connectionSet->listenSession());
    link.simulator.setAnnounceInterval(100);
    link.simulator.start();
    // Our very first packet carries sequence 0, with which the keypad's
    // transport takes an Open Session as a restart and drops it; the next
    // Open Session gets through.
    QTRY_VERIFY_WITH_TIMEOUT(link.connected(), 5000);
    QCOMPARE(connected.count(), 1);
}

void TestEndToEnd::sessionStaysUpOnThePanelsPolls()
{
    KeypadOverUdp link;
    QVERIFY(link.ok);
    link.app->connectionSet->setSessionResetInterval(600);
    QVERIFY(connectKeypad(link));
    QSignalSpy disconnected(link.app->connectionSet, &kivo::ConnectionSet::disconnected);
    // Two and a half of the keypad's session-reset intervals; polls every
    // 200 ms keep the session.
    QTest::qWait(1500);
    QCOMPARE(disconnected.count(), 0);
    QVERIFY(link.connected());
    QVERIFY(link.traffic.filter(QRegularExpression("^P>K 0600 Poll")).size() >= 5);
}

void TestEndToEnd::statusRequestsReturnWhatThePanelHolds()
{
    KeypadOverUdp link(testPanel());
    QVERIFY(link.ok);
    QVERIFY(connectKeypad(link));
    ModuleStatusSet* status = link.app->moduleStatusSet;
    CallbackRecorder recorder;

    QSignalSpy zones(status, &ModuleStatusSet::zoneStatus);
    QVERIFY(status->requestZoneStatus(1, 16, &recorder, SLOT(onResult(int))));
    QVERIFY(recorder.waitFor(1));
    QCOMPARE(recorder.results(), QList<int>{0});
    QCOMPARE(zones.count(), 1);
    QCOMPARE(zones.first().at(0).toInt(), 1);
    const auto zoneList = zones.first().at(1).value<QVector<ModuleStatusSet::ZoneStatus>>();
    QCOMPARE(zoneList.size(), 16);
    QVERIFY(zoneList.at(2).open);
    QVERIFY(!zoneList.at(3).open);
    QVERIFY(zoneList.at(11).bypassed);

    QSignalSpy partitions(status, &ModuleStatusSet::partitionStatus);
    QVERIFY(status->requestPartitionStatus({1, 2}, &recorder, SLOT(onResult(int))));
    QVERIFY(recorder.waitFor(2));
    QCOMPARE(recorder.results().last(), 0);
    QCOMPARE(partitions.count(), 1);
    const PartitionMap map = partitions.first().at(0).value<PartitionMap>();
    QCOMPARE(map.keys(), (QList<int>{1, 2}));
    QCOMPARE(map.value(1).armState, 10);   // Not Ready: zone 3 is open
    QCOMPARE(map.value(2).armState, 8);    // Ready to Arm
    QVERIFY(map.value(2).bypasses);
    QVERIFY(map.value(2).chime);
    QVERIFY(!map.value(1).chime);

    QSignalSpy chime(status, &ModuleStatusSet::doorChimeStatus);
    QVERIFY(status->requestDoorChimeStatus(&recorder, SLOT(onResult(int))));
    QVERIFY(recorder.waitFor(3));
    QCOMPARE(chime.count(), 1);
    const auto chimes = chime.first().at(0).value<QMap<int, bool>>();
    QCOMPARE(chimes.value(1), false);
    QCOMPARE(chimes.value(2), true);

    QSignalSpy troubles(status, &ModuleStatusSet::groupedTroubleStatus);
    QVERIFY(status->requestTroubles(0, 32, QString(), &recorder, SLOT(onResult(int))));
    QVERIFY(recorder.waitFor(4));
    QCOMPARE(troubles.count(), 1);
    QCOMPARE(troubles.first().at(0).value<QSet<int>>(), QSet<int>{0x20000000 | 132});

    QSignalSpy panelStatus(link.app->connectionSet, &kivo::ConnectionSet::panelStatus);
    QVERIFY(link.app->connectionSet->requestPanelStatus(&recorder, SLOT(onResult(int))));
    QVERIFY(recorder.waitFor(5));
    QCOMPARE(panelStatus.count(), 1);
    link.app->connectionSet->requestSoftwareVersion();
    QTRY_COMPARE(link.app->connectionSet->softwareVersion(), QStringLiteral("01.00.00.00"));
    QCOMPARE(recorder.results(), (QList<int>{0, 0, 0, 0, 0}));
}

void TestEndToEnd::armingRunsExitDelayThenArmsAndDisarmReverts()
{
    KeypadOverUdp link;
    QVERIFY(link.ok);
    QVERIFY(connectKeypad(link));
    QSignalSpy pushes(link.app->moduleStatusSet, &ModuleStatusSet::partitionStatus);
    CallbackRecorder recorder;

    // Away arm (mode 2) of partition 1 with the master code.
    QVERIFY(link.request(0x0900, hex("01 01 02"), QStringLiteral("1234"), &recorder, SLOT(onResult(int))));
    QVERIFY(recorder.waitFor(1));
    QCOMPARE(recorder.results(), QList<int>{0});
    QTRY_VERIFY(pushes.count() >= 1);
    PartitionMap map = pushes.first().at(0).value<PartitionMap>();
    QCOMPARE(map.value(1).armState, 2);     // Away Armed
    QCOMPARE(map.value(1).delayState, 1);   // exit delay running
    QCOMPARE(map.value(2).armState, 8);
    QVERIFY(link.traffic.filter(QRegularExpression("^P>K 0232 Arming partition=1 type=2 method=1 user=1$")).size() == 1);
    QVERIFY(link.traffic.filter(QRegularExpression("^P>K 0230 Exit Delay partition=1 flags=81")).size() == 1);

    // The exit delay ends: armed, no delay.
    QTRY_COMPARE(pushes.count(), 2);
    map = pushes.last().at(0).value<PartitionMap>();
    QCOMPARE(map.value(1).armState, 2);
    QCOMPARE(map.value(1).delayState, 0);
    QVERIFY(link.traffic.filter(QRegularExpression("^P>K 0230 Exit Delay partition=1 flags=00 delay=0$")).size() == 1);

    QVERIFY(link.request(0x0901, hex("01 01"), QStringLiteral("1234"), &recorder, SLOT(onResult(int))));
    QVERIFY(recorder.waitFor(2));
    QCOMPARE(recorder.results().last(), 0);
    QTRY_COMPARE(pushes.count(), 3);
    QCOMPARE(pushes.last().at(0).value<PartitionMap>().value(1).armState, 8);
    QVERIFY(!link.simulator.model().partition(1)->isArmed());
}

void TestEndToEnd::refusedArmingLeavesPartitionDisarmed_data()
{
    QTest::addColumn<QByteArray>("fields");
    QTest::addColumn<QString>("code");
    QTest::addColumn<int>("result");

    QTest::newRow("wrong code") << hex("01 01 02") << QStringLiteral("9999") << 17;
    QTest::newRow("no code") << hex("01 01 02") << QString() << 18;
    QTest::newRow("user without the partition") << hex("01 01 02") << QStringLiteral("4321") << 17;
    QTest::newRow("unknown mode") << hex("01 01 09") << QStringLiteral("1234") << 2;
    QTest::newRow("no such partition") << hex("01 05 02") << QStringLiteral("1234") << 20;
}

void TestEndToEnd::refusedArmingLeavesPartitionDisarmed()
{
    QFETCH(QByteArray, fields);
    QFETCH(QString, code);
    QFETCH(int, result);

    panelsim::PanelModel model = testPanel();
    model.zones[2].open = false;
    KeypadOverUdp link(model);
    QVERIFY(link.ok);
    QVERIFY(connectKeypad(link));
    CallbackRecorder recorder;
    QVERIFY(link.request(0x0900, fields, code, &recorder, SLOT(onResult(int))));
    QVERIFY(recorder.waitFor(1));
    QCOMPARE(recorder.results(), QList<int>{result});
    QVERIFY(!link.simulator.model().partition(1)->isArmed());
    QVERIFY(link.traffic.filter(QStringLiteral("0232")).isEmpty());
    for (const QString& line : qAsConst(link.traffic)) {
        QVERIFY2(!line.contains(QStringLiteral("9999")) && !line.contains(QStringLiteral("4321"))
                     && !line.contains(QStringLiteral("1234")),
                 qPrintable(line));
    }
}

void TestEndToEnd::unmodelledRequestIsAnsweredAtOnce()
{
    KeypadOverUdp link;
    QVERIFY(link.ok);
    QVERIFY(connectKeypad(link));
    CallbackRecorder recorder;
    // Event buffer information and the virtual keypad are not modelled.
    QVERIFY(link.request(0x0100, hex("02"), QString(), &recorder, SLOT(onResult(int))));
    QVERIFY(link.request(0x0F00, hex("01 00 01 00 02"), QString(), &recorder, SLOT(onResult(int))));
    QVERIFY(recorder.waitFor(2, 500));   // far below the reply time-out
    QCOMPARE(recorder.results(), (QList<int>{23, 23}));
}

void TestEndToEnd::sessionSurvivesInjectedFaultsAndNoRequestIsAnsweredTwice()
{
    KeypadOverUdp link;
    QVERIFY(link.ok);
    // Three frames in ten go wrong in each direction.
    link.simulator.setFaults({0.1, 0.1, 0.1}, 4);
    QList<QPair<quint16, quint8>> handled;
    QObject::connect(&link.simulator, &panelsim::PanelSimulator::requestHandled,
                     [&handled](quint16 command, quint8 seq) { handled.append({command, seq}); });
    link.keepConnecting();
    QTRY_VERIFY_WITH_TIMEOUT(link.connected(), 10000);

    CallbackRecorder recorder;
    const int requests = 60;
    for (int i = 0; i < requests; ++i) {
        QVERIFY(link.app->moduleStatusSet->requestZoneStatus(1, 16, &recorder, SLOT(onResult(int))));
        QVERIFY(recorder.waitFor(i + 1, 5000));
        if (!link.connected())
            QTRY_VERIFY_WITH_TIMEOUT(link.connected(), 10000);
    }
    QCOMPARE(recorder.count(), requests);
    // Every request got one answer: its own, or a failure of the stack when
    // a reset took it; most got through.
    const QList<int> results = recorder.results();
    QVERIFY(results.count(0) >= requests * 3 / 4);
    for (int result : results)
        QVERIFY2(result == 0 || result == -2 || result == -3, qPrintable(QString::number(result)));
    // The panel handled no request twice (sequence bytes do not wrap here).
    QSet<QPair<quint16, quint8>> unique;
    for (const auto& request : qAsConst(handled)) {
        QVERIFY2(!unique.contains(request),
                 qPrintable(QStringLiteral("%1 seq %2").arg(request.first, 4, 16).arg(request.second)));
        unique.insert(request);
    }
    const panelsim::FaultInjector* toKeypad = link.simulator.link()->faults(panelsim::PanelLink::ToKeypad);
    const panelsim::FaultInjector* fromKeypad = link.simulator.link()->faults(panelsim::PanelLink::FromKeypad);
    QVERIFY(toKeypad->dropped() + toKeypad->duplicated() + toKeypad->corrupted() > 0);
    QVERIFY(fromKeypad->dropped() + fromKeypad->duplicated() + fromKeypad->corrupted() > 0);
    QTRY_VERIFY_WITH_TIMEOUT(link.connected(), 10000);
}

void TestEndToEnd::sessionRecoversAfterTheLinkWasCut()
{
    KeypadOverUdp link;
    QVERIFY(link.ok);
    link.keepConnecting();
    QTRY_VERIFY_WITH_TIMEOUT(link.connected(), 5000);
    QSignalSpy lost(link.app->connectionSet, &kivo::ConnectionSet::connectError);
    QSignalSpy panelLost(&link.simulator, &panelsim::PanelSimulator::disconnected);

    // Nothing gets through for a while: both sides give their packets up
    // and drop the session.
    link.simulator.setFaults({1.0, 0.0, 0.0}, 1);
    QTRY_VERIFY_WITH_TIMEOUT(lost.count() >= 1 && panelLost.count() >= 1, 5000);
    QVERIFY(!link.connected());

    link.simulator.setFaults({0.0, 0.0, 0.0}, 1);
    QTRY_VERIFY_WITH_TIMEOUT(link.connected(), 10000);
    CallbackRecorder recorder;
    QVERIFY(link.app->moduleStatusSet->requestZoneStatus(1, 16, &recorder, SLOT(onResult(int))));
    QVERIFY(recorder.waitFor(1));
    QCOMPARE(recorder.results(), QList<int>{0});
}

QTEST_GUILESS_MAIN(TestEndToEnd)
#include "tst_EndToEnd.moc"
