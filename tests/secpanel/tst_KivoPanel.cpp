#include "kivo/ConfigurationSet.h"
#include "kivo/ModuleStatusSet.h"
#include "kivo/NotificationSet.h"
#include "secpanel/Interface.h"
#include "secpanel/KivoLabels.h"
#include "secpanel/KivoPartition.h"
#include "secpanel/MerlCodec.h"
#include "secpanel/Zone.h"
#include "tests/secpanel/PanelRig.h"
#include "tests/support/CallbackRecorder.h"
#include "tests/support/LogCapture.h"
#include "tests/support/SlotNameGuard.h"
#include "tests/support/TestRegistry.h"

#include <QtTest>

#include <functional>

using secpanel::Panel;
using secpanel::Partition;

namespace {

// Builds a banner message for emitting through NotificationSet::bannerCome. The text is encoded
// with utf16, so length holds its byte count rather than its character count, cut to eight bits by
// the quint8 cast. format defaults to 3, which the panel accepts; bannerEdgeCases shows a format
// of 1 being discarded.
kivo::NotificationSet::BannerMessage bannerLine(int line, quint8 controlBits, int duration, const QString& text,
                                                quint8 format = 3)
{
    kivo::NotificationSet::BannerMessage msg;
    msg.controlBits = controlBits;
    msg.line = quint8(line);
    msg.duration = duration;
    msg.format = format;
    msg.text = utf16(text);
    msg.length = quint8(msg.text.size());
    return msg;
}

// Flattens a published banner to one "duration text" string per line, so a whole banner compares
// against a QStringList; an empty line comes out as "0 " with its trailing space.
QStringList lines(const secpanel::Banner& banner)
{
    QStringList result;
    for (const secpanel::BannerLine& line : banner.lines())
        result << QString("%1 %2").arg(line.duration).arg(line.text);
    return result;
}

using PanelOperation = std::function<bool(Panel*, QObject*, const char*)>;
using LabelItems = QVector<QByteArray>;
using Reports = QStringList;   // "kind offset text" per labelChangedFromPanel

} // namespace

// Registers the std::function type with the meta-type system, which QTest::addColumn and QFETCH
// need for the operation column of operationsSendTheirBytes.
Q_DECLARE_METATYPE(PanelOperation)

class TestKivoPanel : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void beforeCapabilitiesTheSystemPartitionStandsIn();
    void capabilitiesBuildTheModel_data();
    void capabilitiesBuildTheModel();
    void capabilitiesMessageFromThePanel();
    void laterCapabilitiesChangeNothing();
    void capabilitiesWithoutPartitionsAreIgnored();
    void capabilitiesAreCappedAtTheModelsLimits();
    void requestsAfterCapabilities_data();
    void requestsAfterCapabilities();
    void keepAliveGoesToTheCurrentActivity();
    void keepAliveSurvivesTheSystemPartitionsActivity();
    void operationsSendTheirBytes_data();
    void operationsSendTheirBytes();
    void zoneStatusWithoutZonesSendsNothingAndSucceeds();
    void keyPressAwaitsNoReply();
    void smallOperations();
    void options();
    void labelWritesOnlyDuringInstallerProgramming();
    void indexedLabelWritesFitTheByteBudget_data();
    void indexedLabelWritesFitTheByteBudget();
    void zoneLabelIsLaidOutAlikeThroughBothWrites();
    void writtenLabelsShowInTheModel();
    void labelBroadcasts_data();
    void labelBroadcasts();
    void labelBroadcastFromThePanel();
    void userLabelRead();
    void banner();
    void bannerEdgeCases();
    void globalKeypadFlag();
    void partitionSwitchGuard();
    void relayedSignals();

private:
    // The panel's labelChangedFromPanel reports from now on, until cleanup.
    const Reports& recordLabelReports();

    // Created in init and deleted in cleanup, so every test starts from a panel that has seen no
    // capabilities and has the system partition current.
    PanelRig* rig = nullptr;
    // Filled by the connection made in recordLabelReports and emptied in cleanup, so reports never
    // carry into the next test.
    Reports labelReports;
};

void TestKivoPanel::init()
{
    rig = new PanelRig;
}

void TestKivoPanel::cleanup()
{
    // Deleting the rig destroys its panel member, which also drops the connection made by
    // recordLabelReports before labelReports is emptied.
    delete rig;
    labelReports.clear();
}

// Connects before any broadcast is emitted, and the returned reference keeps growing, so a test
// takes it once and compares it after each step. Each report is built from the signal's kind,
// number and text, in that order.
const Reports& TestKivoPanel::recordLabelReports()
{
    connect(&rig->panel, &Panel::labelChangedFromPanel, this, [this](int kind, int number, QString& text) {
        labelReports << QString("%1 %2 %3").arg(kind).arg(number).arg(text);
    });
    return labelReports;
}

// Before any capabilities the panel is not empty: a partition numbered 0 with no outputs, owned by
// the panel, is current, while m_partitions stays empty and nothing has been written to the link.
void TestKivoPanel::beforeCapabilitiesTheSystemPartitionStandsIn()
{
    Partition* system = rig->panel.currentPartition();
    QVERIFY(system);
    QCOMPARE(system->number(), 0);
    QVERIFY(system->outputs().isEmpty());
    QCOMPARE(system->parent(), &rig->panel);
    QVERIFY(rig->panel.m_partitions.isEmpty());
    QVERIFY(rig->panel.m_linkUp);
    // m_currentIndex already points at 1, the first partition that capabilities will build, and
    // the code length starts at 4.
    QCOMPARE(rig->panel.m_currentIndex, 1);
    QCOMPARE(rig->panel.m_codeLength, 4);
    QVERIFY(rig->lower.written.isEmpty());   // the system partition asks nothing
    QVERIFY(rig->panel.codec());
    QVERIFY(rig->panel.labels());
    QCOMPARE(rig->panel.labels()->parent(), &rig->panel);
}

void TestKivoPanel::capabilitiesBuildTheModel_data()
{
    QTest::addColumn<int>("zones");
    QTest::addColumn<int>("users");
    QTest::addColumn<int>("partitions");
    QTest::addColumn<int>("outputs");
    QTest::addColumn<QVector<int>>("userNumbers");
    QTest::addColumn<int>("own");       // the keypad's partition, told before; 0: not told
    QTest::addColumn<int>("current");   // number of the current partition

    // The userNumbers columns show how user numbers are handed out: for 32 users they run 1 to 31
    // and end with 40, for 48 users they run 1 to 48 with no 40, and for zero or one user the list
    // is {40} alone.
    QVector<int> thirtyTwo;
    for (int user = 1; user <= 31; ++user)
        thirtyTwo << user;
    thirtyTwo << 40;
    QVector<int> fortyEight;
    for (int user = 1; user <= 48; ++user)
        fortyEight << user;

    QTest::newRow("one partition, no users") << 8 << 0 << 1 << 2 << QVector<int>{40} << 0 << 1;
    QTest::newRow("one user") << 8 << 1 << 1 << 0 << QVector<int>{40} << 0 << 1;
    // Told no partition of its own, the keypad starts on the first.
    QTest::newRow("32 users, four partitions") << 32 << 32 << 4 << 4 << thirtyTwo << 0 << 1;
    QTest::newRow("48 users, eight partitions") << 64 << 48 << 8 << 1 << fortyEight << 0 << 1;
    // A keypad told its partition before stands on it from the start.
    QTest::newRow("keypad of partition 1") << 32 << 32 << 4 << 4 << thirtyTwo << 1 << 1;
    // own 3 among eight partitions is kept; own 5 among four partitions is out of range, so the
    // current partition falls back to 1.
    QTest::newRow("keypad of partition 3") << 64 << 48 << 8 << 1 << fortyEight << 3 << 3;
    QTest::newRow("keypad of a partition the panel lacks") << 32 << 32 << 4 << 4 << thirtyTwo << 5 << 1;
}

void TestKivoPanel::capabilitiesBuildTheModel()
{
    QFETCH(int, zones);
    QFETCH(int, users);
    QFETCH(int, partitions);
    QFETCH(int, outputs);
    QFETCH(QVector<int>, userNumbers);
    QFETCH(int, own);
    QFETCH(int, current);

    // A section 33, option 84 broadcast with a one-byte item tells the keypad's own partition
    // before capabilities arrive; rows with own 0 skip it.
    if (own)
        emit rig->app.configurationSet->configBroadcast(33, 84, {QByteArray(1, char(own))});
    QPointer<Partition> system = rig->panel.currentPartition();
    QSignalSpy ready(&rig->panel, &Panel::ready);
    QSignalSpy changed(&rig->panel, &Panel::currentPartitionChanged);
    QSignalSpy curChanged(&rig->panel, &Panel::curPartChanged);
    // The last two arguments become m_fobCount and m_proxCount, checked below as 6 and 7.
    rig->caps(quint32(zones), quint32(users), quint32(partitions), quint32(outputs), 6, 7);

    // One capabilities message emits ready, currentPartitionChanged and curPartChanged exactly
    // once each.
    QCOMPARE(ready.count(), 1);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(curChanged.count(), 1);
    QCOMPARE(rig->panel.m_zones.size(), zones);
    for (int i = 0; i < zones; ++i) {
        QCOMPARE(rig->panel.m_zones.at(i)->number, i + 1);
        QCOMPARE(rig->panel.m_zones.at(i)->parent(), &rig->panel);
    }
    QCOMPARE(rig->panel.m_partitions.size(), partitions);
    for (int i = 0; i < partitions; ++i) {
        QCOMPARE(rig->panel.m_partitions.at(i)->number(), i + 1);
        QCOMPARE(rig->panel.m_partitions.at(i)->outputs().size(), outputs);
    }
    QCOMPARE(rig->panel.m_users, userNumbers);
    QCOMPARE(rig->panel.m_fobCount, 6);
    QCOMPARE(rig->panel.m_proxCount, 7);
    QCOMPARE(rig->panel.currentPartition()->number(), current);
    // currentPartitionChanged carries the new current partition as its first argument.
    QCOMPARE(changed.first().first().value<Partition*>(), rig->panel.currentPartition());
    // Deleted once the partitions exist, when control is back in the event
    // loop.
    QVERIFY(!system.isNull());
    // QTRY_VERIFY spins the event loop, which is what lets the deferred deletion run.
    QTRY_VERIFY(system.isNull());
}

void TestKivoPanel::capabilitiesMessageFromThePanel()
{
    SlotNameGuard guard;
    QSignalSpy ready(&rig->panel, &Panel::ready);
    // Zones 8, users 4, partitions 2, fobs 0, tags 0, outputs 1.
    QVERIFY(rig->app.connectionSet->requestCaps(nullptr, nullptr));
    // The capabilities request is answered with status 0 first; the capabilities then arrive as a
    // separate command message.
    rig->answer(0);
    rig->lower.inject(PanelMessage::command(0x0613, "0108 0104 0102 0100 0100 0101"));
    QTRY_COMPARE(ready.count(), 1);
    QCOMPARE(rig->panel.m_zones.size(), 8);
    QCOMPARE(rig->panel.m_partitions.size(), 2);
    QCOMPARE(rig->partition(2)->outputs().size(), 1);
    QCOMPARE(guard.failures(), 0);
}

void TestKivoPanel::laterCapabilitiesChangeNothing()
{
    QSignalSpy ready(&rig->panel, &Panel::ready);
    rig->caps(8, 4, 2, 1);
    // Copies of the pointer vectors taken after the first capabilities. Equality below proves the
    // second message, with every count doubled, rebuilt nothing, not even users, which stay at 4.
    const QVector<Partition*> partitions = rig->panel.m_partitions;
    const QVector<secpanel::Zone*> zones = rig->panel.m_zones;
    rig->caps(16, 8, 4, 2);
    QCOMPARE(ready.count(), 1);
    QCOMPARE(rig->panel.m_partitions, partitions);
    QCOMPARE(rig->panel.m_zones, zones);
    QCOMPARE(rig->panel.m_users.size(), 4);
}

void TestKivoPanel::capabilitiesWithoutPartitionsAreIgnored()
{
    QSignalSpy ready(&rig->panel, &Panel::ready);
    QTest::ignoreMessage(QtWarningMsg, "KivoPanel: capabilities without partitions ignored");
    // Zero partitions are refused with a warning: ready is not emitted, no zones are built and the
    // system partition stays current, so a later valid message is still taken as the first.
    rig->caps(8, 4, 0, 1);
    QCOMPARE(ready.count(), 0);
    QVERIFY(rig->panel.m_zones.isEmpty());
    QCOMPARE(rig->panel.currentPartition()->number(), 0);

    rig->caps(8, 4, 1, 1);
    QCOMPARE(ready.count(), 1);
    QCOMPARE(rig->panel.m_zones.size(), 8);
}

void TestKivoPanel::capabilitiesAreCappedAtTheModelsLimits()
{
    QTest::ignoreMessage(QtWarningMsg, "KivoPanel: the panel reports 4294967295 zones, the model takes 128");
    QTest::ignoreMessage(QtWarningMsg, "KivoPanel: the panel reports 100000 users, the model takes 1000");
    QTest::ignoreMessage(QtWarningMsg, "KivoPanel: the panel reports 9 partitions, the model takes 8");
    QTest::ignoreMessage(QtWarningMsg,
                         "KivoPanel: the panel reports 4000000000 outputs per partition, the model takes 32");
    // Each count above a limit is cut to it with a warning: 0xFFFFFFFF zones to 128, 100000 users
    // to 1000, 9 partitions to 8 and 4000000000 outputs per partition to 32. The warnings print
    // the large counts as unsigned values.
    rig->caps(0xFFFFFFFFu, 100000, 9, 4000000000u);
    QCOMPARE(rig->panel.m_zones.size(), 128);
    QCOMPARE(rig->panel.m_users.size(), 1000);
    // With the cap, user numbers run 1 to 1000, so the last is 1000 and no 40 is appended.
    QCOMPARE(rig->panel.m_users.last(), 1000);
    QCOMPARE(rig->panel.m_partitions.size(), 8);
    QCOMPARE(rig->panel.m_partitions.last()->outputs().size(), 32);
}

void TestKivoPanel::requestsAfterCapabilities_data()
{
    QTest::addColumn<bool>("enrolled");
    QTest::addColumn<QStringList>("requests");

    // Each partition asks for its zone assignment when built; then, the
    // keypad's partition told, the current partition's assignment, the zone
    // status and the door chimes.
    QTest::newRow("not enrolled: no partition status")
        << false
        << QStringList{"08 00 07 70 01 01", "08 00 07 70 01 02", "08 00 07 70 01 01", "08 00 08 11 01 01 01 08",
                       "08 00 08 19"};
    // With enrolment each partition's status request follows its own assignment request, so the
    // two alternate per partition before the shared tail.
    QTest::newRow("enrolled: one status request per partition")
        << true
        << QStringList{"08 00 07 70 01 01", "08 00 08 12 01 01", "08 00 07 70 01 02", "08 00 08 12 01 02",
                       "08 00 07 70 01 01", "08 00 08 11 01 01 01 08", "08 00 08 19"};
}

void TestKivoPanel::requestsAfterCapabilities()
{
    QFETCH(bool, enrolled);
    QFETCH(QStringList, requests);
    // m_enrolled is set directly before capabilities, because the per-partition status requests
    // are chosen while the partitions are built.
    rig->panel.m_enrolled = enrolled;
    // Injected ahead of the capabilities so the keypad's partition is already told when they
    // arrive, which adds the tail of the expected list: the second assignment request, the zone
    // status and the door chimes.
    rig->lower.inject(PanelMessage::command(0x0771, "0121 0154 0154 0101 01"));
    rig->caps(8, 4, 2, 0);
    // drain's list is compared as a whole, so both the order and the count of requests matter.
    QCOMPARE(rig->drain(), requests);
}

void TestKivoPanel::keepAliveGoesToTheCurrentActivity()
{
    rig->caps(8, 4, 4, 0);
    // flush empties the written list, so lastSent and written show only what keepAlive sends.
    rig->flush();
    rig->panel.keepAlive();
    QCOMPARE(rig->lastSent(), hexText("0912 0101 04"));
    rig->flush();

    // Setting partition 3's wake activity to Pending makes the keep-alive name partition 3 instead
    // of partition 1, and still only one message goes out.
    secpanel::Activity* wake = rig->partition(3)->wake();
    wake->setState(secpanel::Activity::Pending);
    rig->panel.keepAlive();
    QCOMPARE(rig->lower.written.size(), 1);
    QCOMPARE(rig->lastSent(), hexText("0912 0103 04"));
}

void TestKivoPanel::keepAliveSurvivesTheSystemPartitionsActivity()
{
    // An activity of the system partition was current when it was deleted.
    rig->panel.currentPartition()->wake()->setState(secpanel::Activity::Pending);
    QVERIFY(rig->panel.currentActivityObject());
    rig->caps(8, 4, 1, 0);
    rig->flush();
    // After the deletion the panel holds no current activity object rather than a stale one, and
    // keepAlive falls back to partition 1.
    QCOMPARE(rig->panel.currentActivityObject(), nullptr);
    rig->panel.keepAlive();
    QCOMPARE(rig->lastSent(), hexText("0912 0101 04"));
}

void TestKivoPanel::operationsSendTheirBytes_data()
{
    QTest::addColumn<PanelOperation>("operation");
    QTest::addColumn<QByteArray>("message");

    using P = Panel*;
    using R = QObject*;
    using S = const char*;
    // Each row pairs an operation with the one message it must write; every operation is called
    // with the recorder and its onResult slot.
    QTest::newRow("enrol: type 32, two zero bytes")
        << PanelOperation([](P p, R r, S s) { return p->enroll(r, s); }) << hex("0615 0120 0000");
    QTest::newRow("zone status of every zone")
        << PanelOperation([](P p, R r, S s) { return p->requestZoneStatus(r, s); }) << hex("0800 0811 0101 0108");
    QTest::newRow("label broadcast with code")
        << PanelOperation([](P p, R r, S s) { return p->broadcastLabels("1234", r, s); }) << hex("0909 1234");
    QTest::newRow("074F with 81 03") << PanelOperation([](P p, R r, S s) { return p->send074F(r, s); })
                                     << hex("074F 8103");
    QTest::newRow("virtual keypad on") << PanelOperation([](P p, R r, S s) { return p->virtualKeypadEnable(true, r, s); })
                                       << hex("0F00 0100 0100 02");
    QTest::newRow("virtual keypad off")
        << PanelOperation([](P p, R r, S s) { return p->virtualKeypadEnable(false, r, s); }) << hex("0F00 0100 0100 00");
    // switchPartition returns nothing, so the lambda returns true itself to satisfy the QVERIFY.
    QTest::newRow("partition switch") << PanelOperation([](P p, R r, S s) {
        p->switchPartition(3, r, s, "1234");
        return true;
    }) << hex("09A0 0103 1234");
}

void TestKivoPanel::operationsSendTheirBytes()
{
    QFETCH(PanelOperation, operation);
    QFETCH(QByteArray, message);
    rig->caps(8, 4, 4, 0);
    rig->flush();
    SlotNameGuard guard;
    CallbackRecorder recorder;
    QVERIFY(operation(&rig->panel, &recorder, SLOT(onResult(int))));
    QCOMPARE(rig->lower.written.size(), 1);
    QCOMPARE(rig->lastSent(), spaced(message));
    // The error reply is built for whichever command was last written, so one line serves every
    // row. The error code 9 reaches the callback as 265, which is 256 plus 9.
    rig->lower.inject(PanelMessage::commandError(PanelMessage::commandOf(rig->lower.lastWritten()), 9));
    QVERIFY(recorder.waitFor(1));
    QCOMPARE(recorder.results(), QList<int>{265});
}

void TestKivoPanel::zoneStatusWithoutZonesSendsNothingAndSucceeds()
{
    CallbackRecorder recorder;
    // With no capabilities there are no zones: the request succeeds without writing, and the
    // callback is not called during the request but later with 0, which waitFor picks up from the
    // event loop.
    QVERIFY(rig->panel.requestZoneStatus(&recorder, SLOT(onResult(int))));
    QVERIFY(rig->lower.written.isEmpty());
    QCOMPARE(recorder.count(), 0);
    QVERIFY(recorder.waitFor(1));
    QCOMPARE(recorder.results(), QList<int>{0});
}

void TestKivoPanel::keyPressAwaitsNoReply()
{
    rig->panel.keyPress(5);
    // keyPress writes its message at once and authorizeUpdate writes another; queueSize 0
    // afterwards shows neither is left in the application's queue awaiting a reply.
    QCOMPARE(rig->lower.written, QList<QByteArray>{hex("0F01 00 0100 05")});
    QVERIFY(rig->panel.authorizeUpdate());
    QCOMPARE(rig->lower.written.last(), hex("0301 0000"));
    QCOMPARE(rig->app.queueSize(), 0);
}

void TestKivoPanel::smallOperations()
{
    QVERIFY(rig->panel.isAvailable());
    // idle writes nothing to the link.
    rig->panel.idle(3);
    QVERIFY(rig->lower.written.isEmpty());
    QCOMPARE(rig->panel.interface()->parent(), &rig->panel);

    // setLanguage swaps the codec's table: byte 0 decodes to ö for de and to é for fr, so the
    // mapping follows the language set last.
    rig->panel.setLanguage("de");
    QCOMPARE(rig->panel.codec()->toUnicode(QByteArray(1, '\0')), QString::fromUtf8("ö"));
    rig->panel.setLanguage("fr");
    QCOMPARE(rig->panel.codec()->toUnicode(QByteArray(1, '\0')), QString::fromUtf8("é"));
}

void TestKivoPanel::options()
{
    QSignalSpy changed(&rig->panel, &Panel::optionChanged);
    // Option 24 is unknown and reads invalid; on a fresh panel 84 and 15 read 1 and 28 reads 0.
    QVERIFY(!rig->panel.getOption(24).isValid());
    QCOMPARE(rig->panel.getOption(84), QVariant(1));
    QCOMPARE(rig->panel.getOption(15), QVariant(1));
    QCOMPARE(rig->panel.getOption(28), QVariant(0));

    // 84 holds 1: 3 differs, 1 is stored, [mask 01, 1] goes to section 33.
    QVERIFY(rig->panel.setOption(84, 3));
    QCOMPARE(rig->lastSent(), hexText("0722 98 0000 0021 01 01"));
    QCOMPARE(rig->panel.getOption(84), QVariant(1));
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.first(), (QVariantList{84, QVariant(3)}));
    rig->flush();

    // Option 10 writes the same bytes that option 84 wrote.
    QVERIFY(rig->panel.setOption(10, true));
    QCOMPARE(rig->lastSent(), hexText("0722 98 0000 0021 01 01"));
    rig->flush();
    // Setting an option to the value it already holds still returns true, but writes nothing and
    // emits no optionChanged.
    QVERIFY(rig->panel.setOption(10, true));   // unchanged: nothing sent
    QVERIFY(rig->lower.written.isEmpty());
    QVERIFY(rig->panel.setOption(3, false));
    QCOMPARE(rig->lastSent(), hexText("0722 98 0000 0015 04 00"));
    // Three changes so far, for 84, 10 and 3; the unchanged call added none.
    QCOMPARE(changed.count(), 3);

    // An unknown option and a value of the wrong type both return false without emitting
    // optionChanged.
    QVERIFY(!rig->panel.setOption(24, true));
    QVERIFY(!rig->panel.setOption(1, QVariant::fromValue(QSize(1, 1))));
    QCOMPARE(changed.count(), 3);
}

void TestKivoPanel::labelWritesOnlyDuringInstallerProgramming()
{
    CallbackRecorder recorder;
    // With the installer activity idle, both label writes return false and nothing is written.
    QVERIFY(!rig->panel.writeLabel(5, "DOOR", &recorder, SLOT(onResult(int))));
    QVERIFY(!rig->panel.writeIndexedLabel(1, 5, "DOOR", 56, &recorder, SLOT(onResult(int))));
    QVERIFY(rig->lower.written.isEmpty());

    // Pending is enough to allow writes; later tests use Entered.
    rig->panel.installer.setState(secpanel::Activity::Pending);
    QVERIFY(rig->panel.writeLabel(5, "FRONT DOOR", &recorder, SLOT(onResult(int))));
    // A plain label is padded with spaces to 14 characters: FRONT DOOR has 10, so four spaces
    // follow.
    QCOMPARE(withoutSequence(rig->lower.lastWritten()), hex("0722 18 0000 0005") + utf16("FRONT DOOR    "));
    // Answering with status 0 completes the write and runs the callback.
    rig->answer(0);
    QVERIFY(recorder.waitFor(1));
}

void TestKivoPanel::indexedLabelWritesFitTheByteBudget_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("maxBytes");
    QTest::addColumn<QByteArray>("sent");

    // Two display lines of maxBytes / 4 characters.
    QTest::newRow("zone 7, budget 56: lines of 14")
        << 1 << 7 << "FRONT DOOR SENSOR" << 56 << hex("0722 20 0000 0001 0007") + utf16("FRONT DOOR    SENSOR");
    // SIREN has 5 characters and is padded with 9 spaces to fill one line of 14.
    QTest::newRow("output 3 of partition 1, short text padded to a line")
        << 201 << 3 << "SIREN" << 56 << hex("0722 20 0000 00C9 0003") + utf16("SIREN" + QString(9, ' '));
    // An index of 0, like -1 in later rows, leaves the index field out of the header; FIRE is
    // padded to 14 like SIREN.
    QTest::newRow("fire label without index") << 65 << 0 << "FIRE" << 56
                                              << hex("0722 10 0000 0041") + utf16("FIRE" + QString(10, ' '));
    // 36 characters are cut to 28, the 56 bytes of the budget; a single unbroken word is cut
    // without wrapping.
    QTest::newRow("longer than the budget: cut to 56 bytes")
        << 1 << 2 << "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789" << 56
        << hex("0722 20 0000 0001 0002") + utf16("ABCDEFGHIJKLMNOPQRSTUVWXYZ01");
    // The budget in bytes is the label's length L in characters times two:
    // 56 bytes are 28 characters, two display lines of 14.
    QTest::newRow("zone 1, budget 56: 28 characters with a word across column 14")
        << 1 << 1 << "Living Room Window Sensor 12" << 56
        << hex("0722 20 0000 0001 0001") + utf16("Living Room   Window Sensor ");
    // Worked layout for 28 bytes, meaning 14 characters on lines of 7: "Big Shed" needs 8 columns,
    // so Big is padded to 7 and Shed starts line two, where "Shed Two 3" is cut to "Shed Tw". The
    // row above works alike: Living Room takes 11 columns and is padded to 14 because Window would
    // cross column 14.
    QTest::newRow("partition 3, budget 28: 14 characters on lines of 7")
        << 103 << -1 << "Big Shed Two 3" << 28 << hex("0722 10 0000 0067") + utf16("Big    Shed Tw");
    // UPSTAIRS alone is 8 characters, longer than a line of 7, so no padding is added and the text
    // is simply cut to 14 characters.
    QTest::newRow("partition 2, budget 28: lines of 7, cut to 14 characters")
        << 102 << -1 << "UPSTAIRS BEDROOM" << 28 << hex("0722 10 0000 0066") + utf16("UPSTAIRS BEDRO");
    // 64 bytes give 32 characters on lines of 16: ALARM WHILE, 11 characters, gets five spaces,
    // and ARMED follows unpadded.
    QTest::newRow("alarm while armed, budget 64") << 67 << -1 << "ALARM WHILE ARMED" << 64
                                                  << hex("0722 10 0000 0043") + utf16("ALARM WHILE     ARMED");
    // 57 bytes hold 28 whole characters, the same as 56; the odd byte goes unused.
    QTest::newRow("odd budget: whole characters only")
        << 1 << 1 << "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789" << 57
        << hex("0722 20 0000 0001 0001") + utf16("ABCDEFGHIJKLMNOPQRSTUVWXYZ01");
}

void TestKivoPanel::indexedLabelWritesFitTheByteBudget()
{
    QFETCH(int, id);
    QFETCH(int, index);
    QFETCH(QString, text);
    QFETCH(int, maxBytes);
    QFETCH(QByteArray, sent);
    // Entered allows label writes just as Pending does.
    rig->panel.installer.setState(secpanel::Activity::Entered);
    QVERIFY(rig->panel.writeIndexedLabel(id, index, text, maxBytes, nullptr, nullptr));
    // Compared through toHex so a mismatch prints readable bytes.
    QCOMPARE(withoutSequence(rig->lower.lastWritten()).toHex(' '), sent.toHex(' '));
}

void TestKivoPanel::zoneLabelIsLaidOutAlikeThroughBothWrites()
{
    // The label store writes a zone's label with writeLabel, the settings
    // with writeIndexedLabel and the zone's field of 56 bytes.
    rig->panel.installer.setState(secpanel::Activity::Entered);
    const QString text = "FRONT DOOR SENSOR";
    QVERIFY(rig->panel.writeLabel(7, text, nullptr, nullptr));
    const QByteArray plain = withoutSequence(rig->lower.lastWritten());
    rig->flush();
    QVERIFY(rig->panel.writeIndexedLabel(7, 0, text, 56, nullptr, nullptr));
    const QByteArray indexed = withoutSequence(rig->lower.lastWritten());

    const QByteArray header = hex("0722 18 0000 0007");
    QVERIFY(plain.startsWith(header));
    // The two messages differ only in their header; the laid-out text after it is the same, so a
    // zone label comes out alike whichever path writes it.
    QCOMPARE(indexed.toHex(' '), (hex("0722 10 0000 0007") + plain.mid(header.size())).toHex(' '));
}

void TestKivoPanel::writtenLabelsShowInTheModel()
{
    // The panel keeps a written label without broadcasting it: the zone and
    // the partition take it when it is sent, an unknown one changes nothing.
    rig->caps(8, 4, 8, 4);
    rig->panel.installer.setState(secpanel::Activity::Entered);
    QSignalSpy zoneLabel(rig->panel.m_zones.at(6), &secpanel::Zone::labelChanged);
    QSignalSpy partitionLabel(rig->partition(2), &Partition::labelChanged);
    // The zone at index 6 is zone 7 because zones are numbered from 1; id 1 with index 7 names it,
    // and id 102 names partition 2.
    QVERIFY(rig->panel.writeIndexedLabel(1, 7, "Front & Back", 56, nullptr, nullptr));
    QCOMPARE(rig->panel.m_zones.at(6)->label(), QString("Front & Back"));
    QCOMPARE(zoneLabel.count(), 1);
    QVERIFY(rig->panel.writeIndexedLabel(102, -1, "Upstairs", 28, nullptr, nullptr));
    QCOMPARE(rig->partition(2)->label(), QString("Upstairs"));
    QCOMPARE(partitionLabel.count(), 1);
    // They show it as the panel holds it, laid out and cut.
    QVERIFY(rig->panel.writeIndexedLabel(1, 7, "Living Room Window Sensor 12", 56, nullptr, nullptr));
    // The model keeps the laid-out text but not trailing spaces: the sent "Window Sensor " line
    // shows here as "Window Sensor", while the inner padding stays.
    QCOMPARE(rig->panel.m_zones.at(6)->label(), QString("Living Room   Window Sensor"));
    QVERIFY(rig->panel.writeIndexedLabel(102, -1, "Big Shed Two 3", 28, nullptr, nullptr));
    QCOMPARE(rig->partition(2)->label(), QString("Big    Shed Tw"));
    QVERIFY(rig->panel.writeIndexedLabel(1, 7, "Front & Back", 56, nullptr, nullptr));
    QVERIFY(rig->panel.writeIndexedLabel(102, -1, "Upstairs", 28, nullptr, nullptr));
    // Each of the three writes per spy changed the label, so each emitted labelChanged once.
    QCOMPARE(zoneLabel.count(), 3);
    QCOMPARE(partitionLabel.count(), 3);
    // Zone 9 does not exist with eight zones, and id 201 is an output label, so both succeed
    // without touching any zone or partition.
    QVERIFY(rig->panel.writeIndexedLabel(1, 9, "Nowhere", 56, nullptr, nullptr));
    QVERIFY(rig->panel.writeIndexedLabel(201, 3, "Siren", 56, nullptr, nullptr));
    QCOMPARE(zoneLabel.count(), 3);
    QCOMPARE(partitionLabel.count(), 3);

    // Outside installer programming nothing is sent and nothing changes.
    rig->panel.installer.setState(secpanel::Activity::Idle);
    // An idle installer refuses the write, and the zone keeps its last label.
    QVERIFY(!rig->panel.writeIndexedLabel(1, 7, "Hall", 56, nullptr, nullptr));
    QCOMPARE(rig->panel.m_zones.at(6)->label(), QString("Front & Back"));
}

void TestKivoPanel::labelBroadcasts_data()
{
    QTest::addColumn<int>("section");
    QTest::addColumn<int>("offset");
    QTest::addColumn<LabelItems>("items");
    QTest::addColumn<Reports>("reports");

    // Three items at an offset name numbers offset, offset+1 and offset+2; items outside the
    // model's range are dropped.
    const LabelItems three{utf16("One"), utf16("Two"), utf16("Three")};
    // With eight partitions, Three would name partition 9 and is dropped.
    QTest::newRow("211 at 7 on eight partitions: 7 and 8")
        << 211 << 7 << three << Reports{"1 7 One", "1 8 Two"};
    QTest::newRow("209 zones at 7 of 8: 7 and 8") << 209 << 7 << three << Reports{"0 7 One", "0 8 Two"};
    // Number 0 is not valid: that item is dropped with a warning, and the rest land on 1 and 2.
    QTest::newRow("209 from zone 0: zone 0 dropped") << 209 << 0 << three << Reports{"0 1 Two", "0 2 Three"};
    QTest::newRow("212 outputs at 5: indexes 5 and 6")
        << 212 << 5 << LabelItems{utf16("Gate"), utf16("Siren")} << Reports{"2 5 Gate", "2 6 Siren"};
    // Output numbers stop at 32, even though only 4 outputs were built per partition, so Three at
    // 33 is dropped.
    QTest::newRow("212 stops at index 32") << 212 << 31 << three << Reports{"2 31 One", "2 32 Two"};
    QTest::newRow("210 fire: first item") << 210 << 1 << three << Reports{"3 1 One"};
    // Section 213 is kept for coLabel but emits no report.
    QTest::newRow("213 CO: stored, no report") << 213 << 1 << three << Reports{};
    QTest::newRow("214: label of id 66") << 214 << 2 << three << Reports{"5 2 One"};
    QTest::newRow("215: label of id 67") << 215 << 3 << three << Reports{"4 3 One"};
    // User numbers stop at 1000, the model's limit, not at the 4 users built.
    QTest::newRow("217 users stop at 1000") << 217 << 999 << three << Reports{"6 999 One", "6 1000 Two"};
    // Sections 216 and 218 produce no report.
    QTest::newRow("216 ignored") << 216 << 1 << three << Reports{};
    QTest::newRow("218 ignored") << 218 << 1 << three << Reports{};
    QTest::newRow("210 without items") << 210 << 1 << LabelItems{} << Reports{};
    // A five-byte item keeps only whole two-byte characters, so the trailing byte is dropped.
    QTest::newRow("odd trailing byte dropped") << 212 << 1 << LabelItems{hex("0041004200")} << Reports{"2 1 AB"};
    QTest::newRow("offset near the int limit") << 217 << 2147483647 << three << Reports{};
    // With offset -1 the first two items name -1 and 0, are warned about and dropped, and only
    // Three reaches number 1.
    QTest::newRow("negative offset") << 211 << -1 << three << Reports{"1 1 Three"};
}

void TestKivoPanel::labelBroadcasts()
{
    QFETCH(int, section);
    QFETCH(int, offset);
    QFETCH(LabelItems, items);
    QFETCH(Reports, reports);

    rig->caps(8, 4, 8, 4);
    QSignalSpy partitionLabel(rig->partition(8), &Partition::labelChanged);
    QSignalSpy zoneLabel(rig->panel.m_zones.at(7), &secpanel::Zone::labelChanged);
    const Reports& seen = recordLabelReports();
    // One warning is expected for each item that would get a number below 1, matching the dropped
    // items in the rows above.
    for (int k = 0; k < items.size() && offset + k < 1; ++k)
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("KivoPanel: label broadcast \\d+ names number"));
    // The broadcast is emitted straight on the configuration set, bypassing the link.
    emit rig->app.configurationSet->configBroadcast(section, offset, items);
    QCOMPARE(seen, reports);

    secpanel::KivoLabels* labels = rig->panel.labels();
    // Only the item landing on partition 8 changes that partition, so its spy sees one signal
    // carrying Two; partition 7's label is read back from KivoLabels.
    if (section == 211 && offset == 7) {
        QCOMPARE(labels->partitionLabel(7), QString("One"));
        QCOMPARE(rig->partition(8)->label(), QString("Two"));
        QCOMPARE(partitionLabel.count(), 1);
        QCOMPARE(partitionLabel.first().first().toString(), QString("Two"));
    }
    if (section == 209 && offset == 7) {
        QCOMPARE(labels->zoneLabel(8), QString("Two"));
        QCOMPARE(zoneLabel.count(), 1);
    }
    // With no items the fire label stays an empty QString.
    if (section == 210)
        QCOMPARE(rig->panel.fireLabel(), items.isEmpty() ? QString() : QString("One"));
    if (section == 213)
        QCOMPARE(rig->panel.coLabel(), QString("One"));
    if (section == 212)
        QCOMPARE(labels->outputLabel(2, 1), QString());   // output labels are not stored here
}

void TestKivoPanel::labelBroadcastFromThePanel()
{
    rig->caps(8, 4, 2, 0);
    const Reports& seen = recordLabelReports();
    // Section 211, items 1 and 2 of four bytes each.
    rig->lower.inject(PanelMessage::command(0x0771, "01D3 0101 0102 0104 0048 0049 0059 0041"));
    // Both items name partitions, and the second one's text becomes partition 2's label.
    QCOMPARE(seen, (QStringList{"1 1 HI", "1 2 YA"}));
    QCOMPARE(rig->partition(2)->label(), QString("YA"));
}

void TestKivoPanel::userLabelRead()
{
    rig->caps(8, 4, 2, 0);
    rig->flush();
    SlotNameGuard guard;
    QSignalSpy got(&rig->panel, &Panel::gotUserLabelFromPanel);
    const Reports& seen = recordLabelReports();

    // Each request is followed by its status answer and then by the label data as a separate
    // message.
    QVERIFY(rig->panel.requestUserLabel(1, 3));
    QCOMPARE(rig->lastSent(), hexText("0800 0771 01D9 0101 0103"));
    rig->answer(0);
    // The data comes back as a section broadcast, reported as kind 6 for user numbers 1 and 2, and
    // gotUserLabelFromPanel fires once the read ends.
    rig->lower.inject(PanelMessage::command(0x0771, "01D9 0101 0102 0102 0041 0042"));
    QTRY_COMPARE(got.count(), 1);
    QCOMPARE(seen, (QStringList{"6 1 A", "6 2 B"}));

    // A failed read ends the wait too.
    QVERIFY(rig->panel.requestUserLabel(4, 1));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("KivoPanel: user label read failed"));
    // An error reply to the request ends the wait just as data does, with a warning, so
    // gotUserLabelFromPanel is emitted a second time.
    rig->lower.inject(PanelMessage::commandError(0x0800, 4));
    QTRY_COMPARE(got.count(), 2);
    QCOMPARE(guard.failures(), 0);
}

void TestKivoPanel::banner()
{
    kivo::NotificationSet* set = rig->app.notificationSet;
    QSignalSpy ready(&rig->panel, &Panel::bannerReady);
    QSignalSpy cleared(&rig->panel, &Panel::clearBanner);

    emit set->bannerCome(bannerLine(1, 0, 10, "Welcome"));
    QCOMPARE(ready.count(), 0);
    emit set->bannerCome(bannerLine(2, 0x04, 70000, "Have a nice day"));
    QCOMPARE(ready.count(), 1);
    QCOMPARE(lines(ready.last().first().value<secpanel::Banner>()),
             (QStringList{"10 Welcome", "4464 Have a nice day"}));

    // Line 4 alone: four lines published, 1 and 2 as they were, 3 empty.
    emit set->bannerCome(bannerLine(4, 0x04, 5, "Four"));
    QCOMPARE(lines(ready.last().first().value<secpanel::Banner>()),
             (QStringList{"10 Welcome", "4464 Have a nice day", "0 ", "5 Four"}));

    // Bit 0x01 clears the banner and emits clearBanner.
    emit set->bannerCome(bannerLine(1, 0x01, 0, ""));
    QCOMPARE(cleared.count(), 1);
    emit set->bannerCome(bannerLine(1, 0x04, 3, "Again"));
    QCOMPARE(lines(ready.last().first().value<secpanel::Banner>()), QStringList{"3 Again"});
}

void TestKivoPanel::bannerEdgeCases()
{
    kivo::NotificationSet* set = rig->app.notificationSet;
    QSignalSpy ready(&rig->panel, &Panel::bannerReady);
    QSignalSpy cleared(&rig->panel, &Panel::clearBanner);

    emit set->bannerCome(bannerLine(1, 0, 10, "Kept"));
    // A clear message that is not Unicode is discarded before the clear.
    QTest::ignoreMessage(QtWarningMsg, "Warning: Incoming banner format is not UNICODE. discarding banner!");
    // Format 1 is not taken as Unicode: the message is dropped with a warning before its clear bit
    // is looked at, so Kept survives.
    emit set->bannerCome(bannerLine(1, 0x01, 0, "", 1));
    QCOMPARE(cleared.count(), 0);

    // Line 5 is refused; its last-line bit still publishes, count unchanged.
    QTest::ignoreMessage(QtWarningMsg, "Banner line number exceeds capacity! Not adding to banner data.");
    emit set->bannerCome(bannerLine(5, 0x04, 10, "Five"));
    QCOMPARE(ready.count(), 1);
    QCOMPARE(lines(ready.last().first().value<secpanel::Banner>()), QStringList{"10 Kept"});

    // An odd last text byte is dropped.
    kivo::NotificationSet::BannerMessage odd = bannerLine(1, 0x04, 1, "AB");
    // Appending one byte makes the text five bytes; the odd last byte is dropped, so only AB
    // remains.
    odd.text.append(char(0x43));
    emit set->bannerCome(odd);
    QCOMPARE(lines(ready.last().first().value<secpanel::Banner>()), QStringList{"1 AB"});
}

void TestKivoPanel::globalKeypadFlag()
{
    QSignalSpy global(&rig->panel, SIGNAL(isGlobalKeypad(bool)));
    QVERIFY(!rig->panel.isGlobalKeypad());
    // Emitting true twice is relayed once, so the panel signals only changes: two emissions in
    // all, for true and then false.
    emit rig->app.moduleStatusSet->isGlobalKeypad(true);
    emit rig->app.moduleStatusSet->isGlobalKeypad(true);
    QVERIFY(rig->panel.isGlobalKeypad());
    emit rig->app.moduleStatusSet->isGlobalKeypad(false);
    QCOMPARE(global.count(), 2);
    QCOMPARE(global.at(0).first().toBool(), true);
    QCOMPARE(global.at(1).first().toBool(), false);
}

void TestKivoPanel::partitionSwitchGuard()
{
    rig->caps(8, 4, 4, 0);
    rig->flush();
    // The guard starts at 125000 and is cut to 20 so it runs out well within QTRY_COMPARE's wait.
    QCOMPARE(rig->panel.partitionSwitchGuard(), 125000);
    rig->panel.setPartitionSwitchGuard(20);
    // The logging rule enables the secpanel.debug category, so the guard's message reaches the
    // capture.
    LogCapture log("secpanel.debug=true");
    rig->panel.getGbPartStatus();
    QCOMPARE(rig->lastSent(), hexText("0800 0812 01 0F"));
    // The missed-notification message is not logged when the request is sent, only after the guard
    // runs out with no partition notification.
    QVERIFY(log.matching("Missed notification for partition switching!").isEmpty());
    QTRY_COMPARE(log.matching("Missed notification for partition switching!").size(), 1);
}

void TestKivoPanel::relayedSignals()
{
    // Zone alarms are relayed for partitions and zones the panel has.
    rig->caps(8, 4, 4, 0);
    rig->flush();
    QSignalSpy alarms(&rig->panel, &Panel::zoneAlarms);
    // Partition 2 and zone 3 both exist after capabilities, so the alarm map is relayed unchanged
    // along with its partition number.
    emit rig->app.moduleStatusSet->zoneAlarms(2, QMap<int, int>{{3, 1}});
    QCOMPARE(alarms.count(), 1);
    QCOMPARE(alarms.first().at(0).toInt(), 2);
    using Alarms = QMap<int, int>;
    QCOMPARE(alarms.first().at(1).value<Alarms>(), (Alarms{{3, 1}}));

    QSignalSpy activity(&rig->panel, &Panel::currentActivity);
    // setCurrentActivity emits currentActivity on each call, including when it is set to nullptr.
    rig->panel.setCurrentActivity(&rig->panel.installer);
    rig->panel.setCurrentActivity(nullptr);
    QCOMPARE(activity.count(), 2);
    QCOMPARE(activity.at(0).first().value<secpanel::Activity*>(), &rig->panel.installer);
    QCOMPARE(activity.at(1).first().value<secpanel::Activity*>(), nullptr);
}

KEYPAD_TEST_GUILESS_MAIN(TestKivoPanel)
#include "tst_KivoPanel.moc"
