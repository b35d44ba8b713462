#include "kivo/ConfigurationSet.h"
#include "kivo/ConnectionSet.h"
#include "kivo/DataLink.h"
#include "kivo/LoggingSet.h"
#include "kivo/ModuleControlSet.h"
#include "kivo/ModuleStatusSet.h"
#include "kivo/NotificationSet.h"
#include "kivo/VirtualKeypadSet.h"
#include "tests/support/CallbackRecorder.h"
#include "tests/support/ConfigurationRecorder.h"
#include "tests/support/DatagramFlood.h"
#include "tests/support/Hex.h"
#include "tests/support/KeypadOverUdp.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ReadWakeUp.h"
#include "tests/support/Slowness.h"
#include "tests/support/TestRegistry.h"
#include "tools/panelsim/PanelLink.h"
#include "tools/panelsim/PanelTransport.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QUdpSocket>
#include <QThread>
#include <QtTest>

using kivo::ModuleStatusSet;
using PartitionMap = QMap<int, ModuleStatusSet::PartitionStatus>;

namespace {

// Zone 3 open (partition 1 not ready), zone 12 bypassed, partition 2 with
// door chime, an AC trouble, and a second user for partition 2 only.
panelsim::PanelModel endToEndTestPanel()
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

QString endToEndUtf16(const QByteArray& bytes)
{
    QString text;
    for (int i = 0; i + 1 < bytes.size(); i += 2)
        text.append(QChar((static_cast<quint8>(bytes.at(i)) << 8) | static_cast<quint8>(bytes.at(i + 1))));
    return text;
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
    void connectedKeypadTakesEveryPushOfThePanel();
    void panelOpensSessionToListeningKeypad();
    void panelSilentAtItsStart_data();
    void panelSilentAtItsStart();
    void sessionStaysUpOnThePanelsPolls();
    void sessionOutlastsAStallOfTheProgram();
    void sessionStandsThroughAFloodOfAnotherSender();
    void sessionStandsAfterWakeUpsWithNothingToRead();
    void junkIsCountedInOneLineAPeriod_data();
    void junkIsCountedInOneLineAPeriod();
    void statusRequestsReturnWhatThePanelHolds();
    void armingRunsExitDelayThenArmsAndDisarmReverts();
    void refusedArmingLeavesPartitionDisarmed_data();
    void refusedArmingLeavesPartitionDisarmed();
    void userActivitiesChimeBypassAndModes();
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
    // Connected, and the keypad has taken every push of the session's start:
    // the panel has nothing left waiting for an acknowledgement.
    return link.app->connectionSet->connectSession() && QTest::qWaitFor([&link] {
        return link.connected() && link.simulator.transport()->queuedPackets() == 0;
    }, 5000 * testSlowness());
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

void TestEndToEnd::connectedKeypadTakesEveryPushOfThePanel()
{
    KeypadOverUdp link(endToEndTestPanel());
    QVERIFY(link.ok);
    kivo::NotificationSet* notices = link.app->notificationSet;
    QSignalSpy codeLength(notices, &kivo::NotificationSet::codeLength);
    QSignalSpy enrolment(notices, &kivo::NotificationSet::enrolmentStatus);
    QSignalSpy troubles(notices, &kivo::NotificationSet::troubleStatus);
    QSignalSpy memory(notices, &kivo::NotificationSet::alarmInMemory);
    QSignalSpy time(notices, &kivo::NotificationSet::timeBroadcast);
    QSignalSpy broadcasts(link.app->configurationSet, &kivo::ConfigurationSet::configBroadcast);
    QSignalSpy partitions(link.app->moduleStatusSet, &ModuleStatusSet::partitionStatus);

    QVERIFY(connectKeypad(link));
    QTRY_COMPARE(memory.count(), 2);
    QCOMPARE(codeLength.count(), 1);
    QCOMPARE(codeLength.first().first().toInt(), 4);
    QCOMPARE(enrolment.count(), 1);
    QCOMPARE(enrolment.first().first().toBool(), true);
    QCOMPARE(troubles.count(), 2);
    QCOMPARE(troubles.at(1), (QList<QVariant>{2, true}));   // the AC trouble
    QCOMPARE(memory.at(0), (QList<QVariant>{1, false}));
    QCOMPARE(time.count(), 1);
    QVERIFY(qAbs(time.first().first().toDateTime().secsTo(QDateTime::currentDateTime())) < 5);
    QCOMPARE(partitions.count(), 1);
    QCOMPARE(partitions.first().first().value<PartitionMap>().keys(), (QList<int>{1, 2}));

    // Labels, one item per broadcast record, and the keypad's partition.
    QMap<int, QString> zoneLabels;
    QMap<int, QString> partitionLabels;
    int keypadPartition = 0;
    for (const QList<QVariant>& record : qAsConst(broadcasts)) {
        const QVector<QByteArray> items = record.at(2).value<QVector<QByteArray>>();
        QCOMPARE(items.size(), 1);
        if (record.at(0).toInt() == 209)
            zoneLabels.insert(record.at(1).toInt(), endToEndUtf16(items.first()));
        else if (record.at(0).toInt() == 211)
            partitionLabels.insert(record.at(1).toInt(), endToEndUtf16(items.first()));
        else if (record.at(0).toInt() == 33 && record.at(1).toInt() == 84)
            keypadPartition = static_cast<quint8>(items.first().at(0));
    }
    QCOMPARE(zoneLabels.size(), 16);
    QCOMPARE(zoneLabels.value(1), QStringLiteral("Front Door"));
    QCOMPARE(zoneLabels.value(16), link.simulator.model().zone(16)->label);
    QCOMPARE(partitionLabels, (QMap<int, QString>{{1, QStringLiteral("House")}, {2, QStringLiteral("Garage")}}));
    QCOMPARE(keypadPartition, 1);
    // The keypad refused none of it.
    QCOMPARE(firstLine(link.traffic, "K>P 0501"), -1);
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
    QTRY_VERIFY_WITH_TIMEOUT(link.connected(), testWait(5000));
    QCOMPARE(connected.count(), 1);
}

void TestEndToEnd::panelSilentAtItsStart_data()
{
    QTest::addColumn<int>("silentMs");

    QTest::newRow("awake at once") << 0;
    QTest::newRow("silent at first") << 700;
}

// A panel still starting up reads nothing and announces nothing while its
// silence lasts, though the keypad tries to open a session from the start;
// then the session opens, by either side.
void TestEndToEnd::panelSilentAtItsStart()
{
    QFETCH(int, silentMs);

    panelsim::PanelModel model = panelsim::PanelConfig::builtIn();
    model.silentMs = silentMs;
    QElapsedTimer clock;
    clock.start();
    KeypadOverUdp link(model);
    QVERIFY(link.ok);
    qint64 firstLineAt = -1;
    QObject::connect(&link.simulator, &panelsim::PanelSimulator::traffic, &link.simulator, [&] {
        if (firstLineAt < 0)
            firstLineAt = clock.elapsed();
    });
    link.keepConnecting();
    link.simulator.start();
    QTRY_VERIFY_WITH_TIMEOUT(link.connected(), testWait(5000) + silentMs);
    QVERIFY2(firstLineAt >= silentMs, qPrintable(QString::number(firstLineAt)));
}

void TestEndToEnd::sessionStaysUpOnThePanelsPolls()
{
    KeypadOverUdp link;
    QVERIFY(link.ok);
    QVERIFY(connectKeypad(link));
    // A short interval only once the session stands: a slow host may take
    // longer than it to open the session.
    link.app->connectionSet->setSessionResetInterval(1000);
    QSignalSpy disconnected(link.app->connectionSet, &kivo::ConnectionSet::disconnected);
    // Two of the keypad's session-reset intervals; polls every 200 ms keep
    // the session.
    QTest::qWait(2000);
    QCOMPARE(disconnected.count(), 0);
    QVERIFY(link.connected());
    QVERIFY(link.traffic.filter(QRegularExpression("^P>K 0600 Poll")).size() >= 5);
}

void TestEndToEnd::sessionOutlastsAStallOfTheProgram()
{
    // Both sides share this event loop, as the keypad's pages share it with
    // the panel's traffic: held three times as long as any interval of the
    // session, by a page build on a slow machine, for instance.
    KeypadOverUdp link;
    QVERIFY(link.ok);
    QVERIFY(connectKeypad(link));
    // Short intervals only once the session stands: a slow host (the
    // sanitizers, emulation) may take longer than them to open it.
    link.app->connectionSet->setSessionResetInterval(500);
    link.app->setReplyTimeout(500);
    QSignalSpy disconnected(link.app->connectionSet, &kivo::ConnectionSet::disconnected);
    const int polls = link.traffic.filter(QRegularExpression("^P>K 0600 Poll")).size();
    QThread::msleep(1500);
    QTest::qWait(1000);
    QCOMPARE(disconnected.count(), 0);
    QVERIFY(link.connected());
    QVERIFY(link.traffic.filter(QRegularExpression("^P>K 0600 Poll")).size() >= polls + 3);
}

void TestEndToEnd::sessionStandsThroughAFloodOfAnotherSender()
{
    // Datagrams from another local port, as fast as a thread can send them:
    // the kernel keeps them from the keypad's socket, and the panel's frames
    // come through.
    const QString tooSlow = tooSlowToJudgeBounds();
    if (!tooSlow.isEmpty())
        QSKIP(qPrintable(tooSlow));
    KeypadOverUdp link;
    QVERIFY(link.ok);
    QVERIFY(connectKeypad(link));
    // The keypad's silence bound: five of the panel's polls.
    link.app->connectionSet->setSessionResetInterval(1000);
    QSignalSpy disconnected(link.app->connectionSet, &kivo::ConnectionSet::disconnected);
    const int from = link.traffic.size();

    LogCapture log(QStringLiteral("kivo.debug=false"));
    constexpr int FloodMs = 2000;
    DatagramFlood flood(link.udp->boundPort(), 4000000, FloodMs);
    QVERIFY(flood.isValid());
    QTRY_VERIFY_WITH_TIMEOUT(flood.finished(), testWait(4 * FloodMs));
    QTest::qWait(300);

    const QStringList traffic = link.traffic.mid(from);
    QCOMPARE(disconnected.count(), 0);
    QCOMPARE(traffic.filter(QRegularExpression("^session:")), QStringList());
    QVERIFY(link.connected());
    // Polls every 200 ms, each answered.
    QVERIFY2(traffic.filter(QRegularExpression("^P>K 0600 Poll")).size() >= 5, qPrintable(traffic.join('\n')));
    // The kernel kept them from the keypad's socket.
    QCOMPARE(log.matching("Kivo UDPSocket: dropped"), QStringList());
}

// On a busy machine both ends' event loops run local loops (a page's wait,
// a dialog), and a socket may be woken after one of them has read it empty:
// neither end stops reading, and the session stands.
void TestEndToEnd::sessionStandsAfterWakeUpsWithNothingToRead()
{
    const QString tooSlow = tooSlowToJudgeBounds();
    if (!tooSlow.isEmpty())
        QSKIP(qPrintable(tooSlow));
    KeypadOverUdp link;
    QVERIFY(link.ok);
    QVERIFY(connectKeypad(link));
    link.app->connectionSet->setSessionResetInterval(1000);
    QSignalSpy disconnected(link.app->connectionSet, &kivo::ConnectionSet::disconnected);
    const int from = link.traffic.size();

    QCOMPARE(wakeReadersWithNothingToRead(link.udp.get()), 1);
    QCOMPARE(wakeReadersWithNothingToRead(link.simulator.link()), 1);
    // Five of the panel's polls and the keypad's answers to them.
    QTRY_VERIFY_WITH_TIMEOUT(link.traffic.mid(from).filter(QRegularExpression("^P>K 0600 Poll")).size() >= 5,
                             testWait(3000));
    CallbackRecorder recorder;
    QVERIFY(link.app->moduleStatusSet->requestZoneStatus(1, 16, &recorder, SLOT(onResult(int))));
    QVERIFY(recorder.waitFor(1));
    QCOMPARE(recorder.results(), QList<int>{0});

    QCOMPARE(disconnected.count(), 0);
    QCOMPARE(link.traffic.mid(from).filter(QRegularExpression("^session:")), QStringList());
    QVERIFY(link.connected());
}

void TestEndToEnd::junkIsCountedInOneLineAPeriod_data()
{
    QTest::addColumn<bool>("panelEnd");
    QTest::addColumn<bool>("fromPeer");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("summary");
    // %1 stands for the sender's port, %2 for the peer's.
    const QString badFrame = "Kivo DataLink: calculated CRC 933A does not match expected CRC 0000";
    const QString badFrames = "Kivo DataLink: 99 more bad frames dropped in 200 ms";
    QTest::newRow("keypad: bad frames from the panel's own port") << false << true << badFrame << badFrames;
    QTest::newRow("panel: bad frames from the keypad's own port") << true << true << badFrame << badFrames;
    QTest::newRow("panel: another sender")
        << true << false << "dropped datagram from ::1:%1 (expected ::1:%2)"
        << "dropped 99 more datagrams from other senders in 200 ms (expected ::1:%2)";
}

// Junk that reaches either end of the link (from the peer's own address and
// port, which no filter keeps out, or from another sender where none can be
// set): the first logged in full, the rest counted in one line a period,
// and the peer's next frame still comes through.
void TestEndToEnd::junkIsCountedInOneLineAPeriod()
{
    QFETCH(bool, panelEnd);
    QFETCH(bool, fromPeer);
    QFETCH(QString, first);
    QFETCH(QString, summary);
    const QHostAddress local(QHostAddress::LocalHostIPv6);
    QUdpSocket peer;
    QUdpSocket stranger;
    if (!peer.bind(local, 0) || !stranger.bind(local, 0))
        QSKIP("no IPv6 loopback here");
    constexpr int LogIntervalMs = 200;
    std::unique_ptr<kivo::UDPSocket> udp;
    std::unique_ptr<kivo::PacketQueueDevice> end;
    quint16 port = 0;
    if (panelEnd) {
        auto panel = std::make_unique<panelsim::PanelLink>();
        QVERIFY(panel->bind(local, 0));
        panel->setPeer(local, peer.localPort());
        panel->setDropLogInterval(LogIntervalMs);
        panel->setBadFrameLogInterval(LogIntervalMs);
        port = panel->boundPort();
        end = std::move(panel);
    } else {
        udp = std::make_unique<kivo::UDPSocket>(nullptr, local, 0, local, peer.localPort());
        auto link = std::make_unique<kivo::DataLink>(udp.get(), nullptr);
        link->setBadFrameLogInterval(LogIntervalMs);
        port = udp->boundPort();
        end = std::move(link);
    }
    LogCapture log(QStringLiteral("kivo.debug=false\npanelsim.debug=false"));

    QUdpSocket& sender = fromPeer ? peer : stranger;
    for (int k = 0; k < 100; ++k)
        sender.writeDatagram(hex("7E 06 05 03 06 00 00 00 7F"), local, port);
    peer.writeDatagram(hex("7E 06 05 03 06 00 93 3A 7F"), local, port);
    QTRY_VERIFY(end->packetAvailable());
    const auto filled = [&](QString text) {
        return text.replace("%1", QString::number(sender.localPort())).replace("%2", QString::number(peer.localPort()));
    };
    QTRY_COMPARE(log.lines().size(), 2);
    QTest::qWait(2 * LogIntervalMs);
    QCOMPARE(log.lines(), (QStringList{filled(first), filled(summary)}));
    QCOMPARE(end->nextPacketSize(), qint64(4));
}

void TestEndToEnd::statusRequestsReturnWhatThePanelHolds()
{
    KeypadOverUdp link(endToEndTestPanel());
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

    ConfigurationRecorder configuration;
    QVERIFY(link.app->configurationSet->requestZoneAssignment(2, &configuration, SLOT(onAssignment(int,int,QSet<int>))));
    QVERIFY(link.app->configurationSet->readZoneBypasses(2, &configuration, SLOT(onBypasses(int,QMap<int,bool>))));
    QVERIFY(link.app->configurationSet->readDateTime(&configuration, SLOT(onDateTime(int,QDateTime))));
    QVERIFY(configuration.waitFor(3));
    QCOMPARE(configuration.results(), (QList<int>{0, 0, 0}));
    QCOMPARE(configuration.value<int>(0, 0), 2);
    QCOMPARE(configuration.value<QSet<int>>(0, 1), (QSet<int>{9, 10, 11, 12, 13, 14, 15, 16}));
    const auto bypassed = configuration.value<QMap<int, bool>>(1);
    QCOMPARE(bypassed.keys(), (QList<int>{9, 10, 11, 12, 13, 14, 15, 16}));
    QCOMPARE(bypassed.value(12), true);
    QCOMPARE(bypassed.value(11), false);
    QVERIFY(configuration.value<QDateTime>(2).isValid());

    // User programming's and user functions' reads are taken inside their
    // modes: access codes on partition 2, user functions on partition 1.
    CallbackRecorder entries;
    QVERIFY(link.app->configurationSet->enterMode(2, 1, QStringLiteral("1234"), 1, &entries, SLOT(onResult(int))));
    QVERIFY(link.app->configurationSet->enterMode(1, 2, QStringLiteral("1234"), 1, &entries, SLOT(onResult(int))));
    QVERIFY(entries.waitFor(2));
    QCOMPARE(entries.results(), (QList<int>{0, 0}));
    QVERIFY(link.app->configurationSet->readUserPartitions(1, 3, &configuration, SLOT(onSets(int,QVector<QSet<int> >))));
    QVERIFY(link.app->configurationSet->readAutoArmTimes(1, &configuration, SLOT(onTimes(int,QVector<QTime>))));
    QVERIFY(link.app->configurationSet->readPhoneNumber(1, &configuration, SLOT(onPhoneNumber(int,QString))));
    QVERIFY(configuration.waitFor(6));
    QCOMPARE(configuration.results().mid(3), (QList<int>{0, 0, 0}));
    QCOMPARE(configuration.value<QVector<QSet<int>>>(3), (QVector<QSet<int>>{{1, 2}, {2}, {}}));
    const auto times = configuration.value<QVector<QTime>>(4);
    QCOMPARE(times.size(), 7);
    for (const QTime& time : times)
        QVERIFY(!time.isValid());
    // Number 1 of the built-in panel, filled up with F.
    QCOMPARE(configuration.value<QString>(5), QStringLiteral("5550100") + QString(25, QLatin1Char('f')));

    QSignalSpy global(status, &ModuleStatusSet::globalStatus);
    QSignalSpy bypasses(status, &ModuleStatusSet::zoneBypassStatus);
    QSignalSpy memory(status, &ModuleStatusSet::alarmMemory);
    link.simulator.model().zone(5)->alarmMemory = true;
    QVERIFY(status->requestGlobalStatus(&recorder, SLOT(onResult(int))));
    QVERIFY(status->requestZoneBypassStatus(2, &recorder, SLOT(onResult(int))));
    QVERIFY(status->requestAlarmMemory(1, QStringLiteral("1234"), &recorder, SLOT(onResult(int))));
    QVERIFY(recorder.waitFor(7));
    QCOMPARE(recorder.results().mid(4), (QList<int>{0, 0, 0}));
    QCOMPARE(global.count(), 1);
    QCOMPARE(global.first().at(1).value<PartitionMap>().value(1).armState, 10);
    QCOMPARE(global.first().at(2).value<QVector<bool>>(), QVector<bool>(16, false));
    QCOMPARE(bypasses.count(), 1);
    const auto bypassMap = bypasses.first().at(1).value<QMap<int, bool>>();
    QCOMPARE(bypassMap.value(12), true);
    QCOMPARE(bypassMap.keys().size(), 8);
    QCOMPARE(memory.count(), 1);
    QCOMPARE(memory.first().at(0).toInt(), 1);
    QCOMPARE(memory.first().at(1).value<QVector<int>>(), QVector<int>{256 + 4});   // zone 5

    QSignalSpy panelStatus(link.app->connectionSet, &kivo::ConnectionSet::panelStatus);
    QVERIFY(link.app->connectionSet->requestPanelStatus(&recorder, SLOT(onResult(int))));
    QVERIFY(recorder.waitFor(8));
    QCOMPARE(panelStatus.count(), 1);
    link.app->connectionSet->requestSoftwareVersion();
    QTRY_COMPARE(link.app->connectionSet->softwareVersion(), QStringLiteral("01.00.00.00"));
    QCOMPARE(recorder.results(), (QList<int>{0, 0, 0, 0, 0, 0, 0, 0}));
}

void TestEndToEnd::armingRunsExitDelayThenArmsAndDisarmReverts()
{
    KeypadOverUdp link;
    QVERIFY(link.ok);
    QVERIFY(connectKeypad(link));
    QSignalSpy pushes(link.app->moduleStatusSet, &ModuleStatusSet::partitionStatus);
    QSignalSpy arming(link.app->notificationSet, &kivo::NotificationSet::armingNotification);
    QSignalSpy delay(link.app->notificationSet, &kivo::NotificationSet::exitDelay);
    CallbackRecorder recorder;

    // Away arm (mode 2) of partition 1 with the master code: the keypad's
    // first request goes without a code and is asked for one.
    QVERIFY(link.app->moduleControlSet->armPartition(1, 2, QString(), &recorder, SLOT(onResult(int))));
    QVERIFY(link.app->moduleControlSet->armPartition(1, 2, QStringLiteral("1234"), &recorder, SLOT(onResult(int))));
    QVERIFY(recorder.waitFor(2));
    QCOMPARE(recorder.results(), (QList<int>{18, 0}));
    // On a busy machine the exit delay may be over by now: look at the pushes
    // in their order.
    QTRY_VERIFY(pushes.count() >= 1);
    PartitionMap map = pushes.first().at(0).value<PartitionMap>();
    QCOMPARE(map.value(1).armState, 2);     // Away Armed
    QCOMPARE(map.value(1).delayState, 1);   // exit delay running
    QCOMPARE(map.value(2).armState, 8);
    QCOMPARE(arming.count(), 1);
    QCOMPARE(arming.first(), (QList<QVariant>{1, 2, true, 1}));
    QVERIFY(delay.count() >= 1);
    QCOMPARE(delay.first(), (QList<QVariant>{1, true, true, false, false, 1}));

    // The exit delay ends: armed, no delay.
    QTRY_COMPARE(pushes.count(), 2);
    map = pushes.last().at(0).value<PartitionMap>();
    QCOMPARE(map.value(1).armState, 2);
    QCOMPARE(map.value(1).delayState, 0);
    QCOMPARE(delay.count(), 2);
    QCOMPARE(delay.last(), (QList<QVariant>{1, false, false, false, false, 0}));

    QVERIFY(link.app->moduleControlSet->disarmPartition(1, QStringLiteral("1234"), &recorder, SLOT(onResult(int))));
    QVERIFY(recorder.waitFor(3));
    QCOMPARE(recorder.results().last(), 0);
    QTRY_COMPARE(pushes.count(), 3);
    QCOMPARE(pushes.last().at(0).value<PartitionMap>().value(1).armState, 8);
    QVERIFY(!link.simulator.model().partition(1)->isArmed());
    QCOMPARE(firstLine(link.traffic, "K>P 0501"), -1);
}

void TestEndToEnd::refusedArmingLeavesPartitionDisarmed_data()
{
    QTest::addColumn<int>("partition");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("code");
    QTest::addColumn<int>("result");

    QTest::newRow("wrong code") << 1 << 2 << QStringLiteral("9999") << 17;
    QTest::newRow("no code") << 1 << 2 << QString() << 18;
    QTest::newRow("user without the partition") << 1 << 2 << QStringLiteral("4321") << 17;
    QTest::newRow("unknown mode") << 1 << 9 << QStringLiteral("1234") << 2;
    QTest::newRow("no such partition") << 5 << 2 << QStringLiteral("1234") << 20;
}

void TestEndToEnd::refusedArmingLeavesPartitionDisarmed()
{
    QFETCH(int, partition);
    QFETCH(int, mode);
    QFETCH(QString, code);
    QFETCH(int, result);

    panelsim::PanelModel model = endToEndTestPanel();
    model.zones[2].open = false;
    KeypadOverUdp link(model);
    QVERIFY(link.ok);
    QVERIFY(connectKeypad(link));
    QSignalSpy arming(link.app->notificationSet, &kivo::NotificationSet::armingNotification);
    CallbackRecorder recorder;
    QVERIFY(link.app->moduleControlSet->armPartition(partition, mode, code, &recorder, SLOT(onResult(int))));
    QVERIFY(recorder.waitFor(1));
    QCOMPARE(recorder.results(), QList<int>{result});
    QVERIFY(!link.simulator.model().partition(1)->isArmed());
    QCOMPARE(arming.count(), 0);
    for (const QString& line : qAsConst(link.traffic)) {
        QVERIFY2(!line.contains(QStringLiteral("9999")) && !line.contains(QStringLiteral("4321"))
                     && !line.contains(QStringLiteral("1234")),
                 qPrintable(line));
    }
}

void TestEndToEnd::userActivitiesChimeBypassAndModes()
{
    KeypadOverUdp link(endToEndTestPanel());
    QVERIFY(link.ok);
    link.simulator.setExitDelay(60000);
    QVERIFY(connectKeypad(link));
    kivo::ModuleControlSet* control = link.app->moduleControlSet;
    QSignalSpy pushes(link.app->moduleStatusSet, &ModuleStatusSet::partitionStatus);
    QSignalSpy modes(link.app->configurationSet, &kivo::ConfigurationSet::mode);
    CallbackRecorder recorder;

    // Keep-alive, and one without a receiver.
    QVERIFY(control->userActivity(1, 4, &recorder, SLOT(onResult(int)), QString()));
    QVERIFY(control->userActivity(1, 4, nullptr, nullptr, QString()));
    // Door chime of partition 1 on.
    QVERIFY(control->toggleDoorChimeExtended(2, {1}, QString(), &recorder, SLOT(onResult(int))));
    // In user bypass (the partition busy), bypassing open zone 3 makes
    // partition 1 ready; the mode is left again, which clears the busy bit.
    CallbackRecorder bypassMode;
    QVERIFY(link.app->configurationSet->enterMode(1, 3, QStringLiteral("1234"), 0, &bypassMode, SLOT(onResult(int))));
    QVERIFY(link.app->configurationSet->bypassZone(1, 3, 1, &recorder, SLOT(onResult(int))));
    QVERIFY(recorder.waitFor(3));
    QCOMPARE(recorder.results(), (QList<int>{0, 0, 0}));
    QTRY_COMPARE(pushes.count(), 3);
    PartitionMap map = pushes.last().at(0).value<PartitionMap>();
    QVERIFY(map.value(1).chime);
    QVERIFY(map.value(1).bypasses);
    QVERIFY(map.value(1).busy);
    QCOMPARE(map.value(1).armState, 8);
    QVERIFY(link.app->configurationSet->exitMode(1, &bypassMode, SLOT(onResult(int))));
    QVERIFY(bypassMode.waitFor(2));
    QCOMPARE(bypassMode.results(), (QList<int>{0, 0}));
    QTRY_COMPARE(pushes.count(), 4);
    QVERIFY(!pushes.last().at(0).value<PartitionMap>().value(1).busy);

    // Arming, then cancelled during its exit delay.
    QVERIFY(control->armPartition(1, 1, QStringLiteral("1234"), &recorder, SLOT(onResult(int))));
    QVERIFY(control->userActivity(1, 2, &recorder, SLOT(onResult(int)), QString()));
    QVERIFY(recorder.waitFor(5));
    QCOMPARE(recorder.results().mid(3), (QList<int>{0, 0}));
    QTRY_COMPARE(pushes.count(), 6);
    QCOMPARE(pushes.last().at(0).value<PartitionMap>().value(1).armState, 8);

    // A programming mode is entered with a code and announced, then left.
    QVERIFY(link.app->configurationSet->enterMode(1, 2, QStringLiteral("1234"), 1, &recorder, SLOT(onResult(int))));
    QVERIFY(link.app->configurationSet->exitMode(1, &recorder, SLOT(onResult(int))));
    QVERIFY(recorder.waitFor(7));
    QCOMPARE(recorder.results().mid(5), (QList<int>{0, 0}));
    QTRY_COMPARE(modes.count(), 4);   // user bypass's first
    QCOMPARE(modes.at(2).mid(0, 5), (QList<QVariant>{1, true, 1, 0, 2}));
    QCOMPARE(modes.at(3).mid(0, 5), (QList<QVariant>{1, false, 0, 0, 2}));
    QCOMPARE(firstLine(link.traffic, "K>P 0501"), -1);
}

void TestEndToEnd::unmodelledRequestIsAnsweredAtOnce()
{
    KeypadOverUdp link;
    QVERIFY(link.ok);
    QVERIFY(connectKeypad(link));
    CallbackRecorder recorder;
    // Event buffer information and quick exit are not modelled.
    QVERIFY(link.app->loggingSet->readBufferInfo(&recorder, SLOT(onResult(int))));
    QVERIFY(link.app->moduleControlSet->quickExit(1, &recorder, SLOT(onResult(int))));
    QVERIFY(recorder.waitFor(2, 5000));
    // Answered, not timed out (-2).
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
    QTRY_VERIFY_WITH_TIMEOUT(link.connected(), testWait(10000));

    CallbackRecorder recorder;
    const int requests = 60;
    for (int i = 0; i < requests; ++i) {
        QVERIFY(link.app->moduleStatusSet->requestZoneStatus(1, 16, &recorder, SLOT(onResult(int))));
        QVERIFY(recorder.waitFor(i + 1, 5000));
        if (!link.connected())
            QTRY_VERIFY_WITH_TIMEOUT(link.connected(), testWait(10000));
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
    QTRY_VERIFY_WITH_TIMEOUT(link.connected(), testWait(10000));
}

void TestEndToEnd::sessionRecoversAfterTheLinkWasCut()
{
    KeypadOverUdp link;
    QVERIFY(link.ok);
    link.keepConnecting();
    QTRY_VERIFY_WITH_TIMEOUT(link.connected(), testWait(5000));
    QSignalSpy lost(link.app->connectionSet, &kivo::ConnectionSet::connectError);
    QSignalSpy panelLost(&link.simulator, &panelsim::PanelSimulator::disconnected);

    // Nothing gets through for a while: both sides give their packets up
    // and drop the session.
    link.simulator.setFaults({1.0, 0.0, 0.0}, 1);
    QTRY_VERIFY_WITH_TIMEOUT(lost.count() >= 1 && panelLost.count() >= 1, testWait(5000));
    QVERIFY(!link.connected());

    link.simulator.setFaults({0.0, 0.0, 0.0}, 1);
    QTRY_VERIFY_WITH_TIMEOUT(link.connected(), testWait(10000));
    CallbackRecorder recorder;
    QVERIFY(link.app->moduleStatusSet->requestZoneStatus(1, 16, &recorder, SLOT(onResult(int))));
    QVERIFY(recorder.waitFor(1));
    QCOMPARE(recorder.results(), QList<int>{0});
}

KEYPAD_TEST_GUILESS_MAIN(TestEndToEnd)
#include "tst_EndToEnd.moc"
