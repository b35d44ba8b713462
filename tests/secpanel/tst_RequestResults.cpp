// One result per request, over every request of the command sets and of the
// panel model: a request returns false and never calls back, or returns true
// and calls back exactly once, never from inside its own call. Each request
// runs three times: answered by the panel, with the link refusing writes
// (the transport resets, as the real one does), and queued behind another
// request when the protocol resets. Every callback is a kivo::Callback, so
// each reply shape's slot is resolved on a real request too.

#include "kivo/AccessLevelSet.h"
#include "kivo/Callback.h"
#include "kivo/ConfigurationSet.h"
#include "kivo/ConnectionSet.h"
#include "kivo/LoggingSet.h"
#include "kivo/ModuleControlSet.h"
#include "kivo/ModuleStatusSet.h"
#include "kivo/VirtualKeypadSet.h"
#include "secpanel/AccessCodes.h"
#include "secpanel/AlarmMemory.h"
#include "secpanel/CurPartition.h"
#include "secpanel/EventIterator.h"
#include "secpanel/InstallerFunctions.h"
#include "secpanel/KivoTrouble.h"
#include "secpanel/KivoTroubles.h"
#include "secpanel/Output.h"
#include "secpanel/SysTest.h"
#include "secpanel/Troubles.h"
#include "secpanel/UserBypass.h"
#include "secpanel/UserFunctions.h"
#include "secpanel/Zone.h"
#include "tests/secpanel/PanelRig.h"
#include "tests/support/SlotNameGuard.h"
#include "tests/support/TestRegistry.h"

#include <QtTest>

#include <functional>
#include <memory>

using namespace secpanel;
using kivo::LoggingSet;

namespace {

// The model after the panel's capabilities (8 zones, 4 users, 2 partitions
// with 2 outputs each), in installer programming so label writes go out.
struct Model : PanelRig
{
    // The proxy is built on this panel, so CurPartition rows act on the same model as the direct
    // Partition rows.
    Model()
        : proxy(&panel)
    {
        caps(8, 4, 2, 2);
        panel.installer.setState(Activity::Entered);
        // flush is called only after the capabilities are set and installer programming is
        // entered.
        flush();
    }

    kivo::ConfigurationSet* config() const { return app.configurationSet; }
    kivo::ModuleControlSet* control() const { return app.moduleControlSet; }
    kivo::ModuleStatusSet* status() const { return app.moduleStatusSet; }
    Partition* first() const { return partition(1); }
    UserFunctions* functions() const { return first()->userFunctions(); }
    AccessCodes* codes() const { return first()->accessCodes(); }
    // troubles() returns a base pointer. The cast assumes, without a check, that the first
    // partition's troubles object is a KivoTroubles; the trouble rows need that for GroupFlag and
    // trouble().
    KivoTroubles* troubles() const { return static_cast<KivoTroubles*>(first()->troubles()); }
    // Zones are numbered from 1 and m_zones from 0, so zone(2) is m_zones.at(1); zone(0) would
    // read index -1.
    Zone* zone(int number) const { return panel.m_zones.at(number - 1); }

    // guard is declared before proxy, so it is built first and destroyed last.
    SlotNameGuard guard;
    CurPartition proxy;
};

// The results one request delivered.
class Results : public QObject
{
    Q_OBJECT

public:
    // Each callback appends its result code. The list's length is the number of callbacks, which
    // checkRule compares against 1 or 0.
    QList<int> results;
};

using Send = std::function<bool(Model& model, QObject* receiver, const char* slot)>;
using ModelRequest = std::function<bool(Model& model, Results& results)>;

// A request whose callback takes the result and then Values.
template <typename... Values>
ModelRequest replying(Send send)
{
    // The outer lambda keeps its own copy of send. kivo::Callback::request is given &results as
    // context, a reply functor typed for (int, Values...), and a function that hands the receiver
    // and slot name to send; its return value becomes the row's queued flag. The functor records
    // only the result and ignores the Values.
    return [send](Model& model, Results& results) {
        // results is captured by reference and lives for only one block of oneResultPerRequest, so
        // every callback must arrive before that block ends.
        return kivo::Callback::request(
            &results, [&results](int result, const Values&...) { results.results << result; },
            [&](QObject* receiver, const char* slot) { return send(model, receiver, slot); });
    };
}

// The sequence byte of a request the model wrote, after the access-code
// record that some configuration requests carry in front.
quint8 sequenceOf(const QByteArray& message)
{
    // A message of more than 3 bytes that starts 0x07 0x03 carries a record whose length is byte
    // 2. If that byte is 4, the request begins at offset 3 + 4 = 7; any other message is read from
    // offset 0.
    const bool withCode = message.size() > 3 && quint8(message.at(0)) == 0x07 && quint8(message.at(1)) == 0x03;
    // The offset tells PanelMessage::sequenceOf where the request's own bytes begin.
    return PanelMessage::sequenceOf(message, withCode ? 3 + quint8(message.at(2)) : 0);
}

} // namespace

// Registers the std::function type with the meta-type system, so QTest::addColumn and QFETCH can
// store and read it in a data row. The macro must be used outside the anonymous namespace.
Q_DECLARE_METATYPE(ModelRequest)

namespace {


class TestRequestResults : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void oneResultPerRequest_data();
    void oneResultPerRequest();

private:
    // The panel refuses each request at the head in turn (Command Response
    // 1), until none waits.
    void answerAll();
    // The rule, once everything the request set off has run: one result
    // when it returned true, none when false, and nothing left to come.
    void checkRule(const Results& results, bool queued);

    // Rebuilt in init and released in cleanup around every data row, so no queue, link flag or
    // partition state carries from one row into the next.
    std::unique_ptr<Model> model;
};

} // namespace

void TestRequestResults::init()
{
    model = std::make_unique<Model>();
}

void TestRequestResults::cleanup()
{
    model.reset();
}

void TestRequestResults::answerAll()
{
    // Each pass answers the request most recently written, using its sequence byte; the answer can
    // let the next queued request be written. The cap of 20 passes stops a queue that never
    // drains, and the comparison after the loop then fails.
    for (int guard = 0; guard < 20 && model->app.queueSize() > 0; ++guard)
        model->lower.inject(PanelMessage::commandResponse(sequenceOf(model->lower.lastWritten()), 1));
    QCOMPARE(model->app.queueSize(), 0);
}

void TestRequestResults::checkRule(const Results& results, bool queued)
{
    // QTRY_COMPARE keeps processing events until the count matches or its timeout runs out,
    // because callbacks arrive through the event loop rather than inside the request call.
    QTRY_COMPARE(results.results.size(), queued ? 1 : 0);
    // Nothing posted and nothing waiting that could call back again.
    QCoreApplication::sendPostedEvents();
    // The second flush delivers any event posted while the first batch ran, before the count is
    // checked again.
    QCoreApplication::sendPostedEvents();
    // The count must not have changed after the flushes; a second callback would show up here.
    QCOMPARE(results.results.size(), queued ? 1 : 0);
    QCOMPARE(model->app.queueSize(), 0);
    // The queue must be empty and the reply timer stopped, so nothing is left that could still end
    // a request later in the row.
    QVERIFY(!model->app.replyTimerActive());
}

void TestRequestResults::oneResultPerRequest_data()
{
    // Each row holds one ModelRequest. replying<> suits requests whose reply carries only the
    // result. Other rows list the reply's values after the result, so that Callback resolves a
    // slot of that shape on a real request.
    QTest::addColumn<ModelRequest>("request");
    using M = Model&;
    using R = QObject*;
    using S = const char*;
    using Sets = QVector<QSet<int>>;
    using Times = QVector<QTime>;
    // One fixed date and time is shared by every row that reads or writes the clock or reads the
    // event log from a time.
    const QDateTime time(QDate(2024, 3, 1), QTime(12, 0));
    // Seven equal times, all 07:30, for the weekly late-to-open and auto-arm writers.
    const Times week(7, QTime(7, 30));

    // Command sets.
    QTest::newRow("ConnectionSet::send0615") << replying<>([](M m, R r, S s) {
        return m.app.connectionSet->send0615(32, QByteArray(2, '\0'), r, s);
    });
    QTest::newRow("ConnectionSet::requestCaps") << replying<>([](M m, R r, S s) {
        return m.app.connectionSet->requestCaps(r, s);
    });
    QTest::newRow("ConnectionSet::requestPanelStatus") << replying<>([](M m, R r, S s) {
        return m.app.connectionSet->requestPanelStatus(r, s);
    });
    // The reply carries one LoggingSet::BufferInfo after the result.
    QTest::newRow("LoggingSet::readBufferInfo") << replying<LoggingSet::BufferInfo>([](M m, R r, S s) {
        return m.app.loggingSet->readBufferInfo(r, s);
    });
    QTest::newRow("LoggingSet::readEvents") << replying<LoggingSet::BufferRead>([](M m, R r, S s) {
        return m.app.loggingSet->readEvents(1, 0, r, s);
    });
    QTest::newRow("LoggingSet::readEventsFrom") << replying<LoggingSet::BufferRead>([time](M m, R r, S s) {
        return m.app.loggingSet->readEventsFrom(time, r, s);
    });
    // The reply carries two ints and a QString after the result; the EventIterator rows below use
    // the same shape.
    QTest::newRow("LoggingSet::readSingleEvent") << replying<int, int, QString>([](M m, R r, S s) {
        return m.app.loggingSet->readSingleEvent(2, 1, r, s);
    });
    QTest::newRow("VirtualKeypadSet::enableVK") << replying<>([](M m, R r, S s) {
        return m.app.virtualKeypadSet->enableVK(0, 0, true, r, s);
    });
    QTest::newRow("AccessLevelSet::send0400") << replying<>([](M m, R r, S s) {
        return m.app.accessLevelSet->send0400(1, 2, "1234", r, s);
    });
    QTest::newRow("AccessLevelSet::send0401") << replying<>([](M m, R r, S s) {
        return m.app.accessLevelSet->send0401(1, r, s);
    });

    QTest::newRow("ConfigurationSet::send0700") << replying<>([](M m, R r, S s) {
        return m.config()->send0700(1, 2, "1234", r, s);
    });
    QTest::newRow("ConfigurationSet::exitMode") << replying<>([](M m, R r, S s) {
        return m.config()->exitMode(1, r, s);
    });
    QTest::newRow("ConfigurationSet::enterMode") << replying<>([](M m, R r, S s) {
        return m.config()->enterMode(1, 2, "1234", 1, r, s);
    });
    QTest::newRow("ConfigurationSet::send074F") << replying<>([](M m, R r, S s) {
        return m.config()->send074F(0x81, 0x03, r, s);
    });
    QTest::newRow("ConfigurationSet::readConfiguration") << replying<QVector<QByteArray>>([](M m, R r, S s) {
        return m.config()->readConfiguration(false, {33}, 2, -1, -1, r, s);
    });
    QTest::newRow("ConfigurationSet::writeConfiguration") << replying<>([](M m, R r, S s) {
        // One configuration entry with a one-byte value.
        return m.config()->writeConfiguration(false, {33}, -1, -1, 0, {"\x01"}, r, s);
    });
    QTest::newRow("ConfigurationSet::requestConfigBroadcast") << replying<>([](M m, R r, S s) {
        return m.config()->requestConfigBroadcast(217, 1, 4, r, s);
    });
    QTest::newRow("ConfigurationSet::readAccessCodes") << replying<QStringList>([](M m, R r, S s) {
        return m.config()->readAccessCodes(1, 2, r, s);
    });
    QTest::newRow("ConfigurationSet::readUserAttributes") << replying<Sets>([](M m, R r, S s) {
        return m.config()->readUserAttributes(1, 2, r, s);
    });
    QTest::newRow("ConfigurationSet::readUserPartitions") << replying<Sets>([](M m, R r, S s) {
        return m.config()->readUserPartitions(1, 2, r, s);
    });
    QTest::newRow("ConfigurationSet::readProxTags") << replying<int, Sets>([](M m, R r, S s) {
        return m.config()->readProxTags(1, 2, r, s);
    });
    QTest::newRow("ConfigurationSet::writeAccessCodes") << replying<>([](M m, R r, S s) {
        return m.config()->writeAccessCodes(1, {"1234"}, r, s);
    });
    QTest::newRow("ConfigurationSet::writeUserAttributes") << replying<>([](M m, R r, S s) {
        return m.config()->writeUserAttributes(1, {{1, 3}}, r, s);
    });
    QTest::newRow("ConfigurationSet::writeUserPartitions") << replying<>([](M m, R r, S s) {
        return m.config()->writeUserPartitions(1, {{1}}, r, s);
    });
    QTest::newRow("ConfigurationSet::writeProxTag") << replying<>([](M m, R r, S s) {
        return m.config()->writeProxTag(1, 2, -1, r, s);
    });
    QTest::newRow("ConfigurationSet::writeUserLabel") << replying<>([](M m, R r, S s) {
        return m.config()->writeUserLabel(1, {"Anna"}, r, s);
    });
    QTest::newRow("ConfigurationSet::readDateTime") << replying<QDateTime>([](M m, R r, S s) {
        return m.config()->readDateTime(r, s);
    });
    QTest::newRow("ConfigurationSet::readDateTime with code") << replying<QDateTime>([](M m, R r, S s) {
        // The overload that takes an access code, so both variants of the request are covered.
        return m.config()->readDateTime("1234", r, s);
    });
    QTest::newRow("ConfigurationSet::writeDateTime") << replying<>([time](M m, R r, S s) {
        return m.config()->writeDateTime(time, r, s);
    });
    QTest::newRow("ConfigurationSet::writeDateTime with code") << replying<>([time](M m, R r, S s) {
        return m.config()->writeDateTime(time, "1234", r, s);
    });
    QTest::newRow("ConfigurationSet::readLateToOpenEnabled") << replying<QSet<int>>([](M m, R r, S s) {
        return m.config()->readLateToOpenEnabled(r, s);
    });
    QTest::newRow("ConfigurationSet::lateToOpenControl") << replying<>([](M m, R r, S s) {
        return m.config()->lateToOpenControl(2, {1}, r, s);
    });
    QTest::newRow("ConfigurationSet::readLateToOpenTimes") << replying<Times>([](M m, R r, S s) {
        return m.config()->readLateToOpenTimes(1, r, s);
    });
    QTest::newRow("ConfigurationSet::writeLateToOpenTimes") << replying<>([week](M m, R r, S s) {
        return m.config()->writeLateToOpenTimes(1, week, r, s);
    });
    QTest::newRow("ConfigurationSet::readAutoArmTimes") << replying<Times>([](M m, R r, S s) {
        return m.config()->readAutoArmTimes(1, r, s);
    });
    QTest::newRow("ConfigurationSet::writeAutoArmTimes") << replying<>([week](M m, R r, S s) {
        return m.config()->writeAutoArmTimes(1, week, r, s);
    });
    QTest::newRow("ConfigurationSet::readPhoneNumber") << replying<QString>([](M m, R r, S s) {
        return m.config()->readPhoneNumber(1, r, s);
    });
    QTest::newRow("ConfigurationSet::writePhoneNumber") << replying<>([](M m, R r, S s) {
        return m.config()->writePhoneNumber(1, "5551234", r, s);
    });
    QTest::newRow("ConfigurationSet::readZoneBypasses") << replying<QMap<int, bool>>([](M m, R r, S s) {
        return m.config()->readZoneBypasses(1, r, s);
    });
    QTest::newRow("ConfigurationSet::bypassZones") << replying<>([](M m, R r, S s) {
        return m.config()->bypassZones(1, 1, {2, 3}, r, s);
    });
    QTest::newRow("ConfigurationSet::bypassZone") << replying<>([](M m, R r, S s) {
        return m.config()->bypassZone(1, 2, 1, r, s);
    });
    QTest::newRow("ConfigurationSet::bypassGroup") << replying<>([](M m, R r, S s) {
        return m.config()->bypassGroup(1, 1, 1, r, s);
    });
    QTest::newRow("ConfigurationSet::requestZoneAssignment") << replying<int, QSet<int>>([](M m, R r, S s) {
        return m.config()->requestZoneAssignment(1, r, s);
    });

    QTest::newRow("ModuleControlSet::armPartition") << replying<>([](M m, R r, S s) {
        return m.control()->armPartition(1, 2, "1234", r, s);
    });
    QTest::newRow("ModuleControlSet::disarmPartition") << replying<>([](M m, R r, S s) {
        return m.control()->disarmPartition(1, "1234", r, s);
    });
    QTest::newRow("ModuleControlSet::activateOutput") << replying<>([](M m, R r, S s) {
        return m.control()->activateOutput(1, 2, 0, "1234", r, s);
    });
    QTest::newRow("ModuleControlSet::systemTest") << replying<>([](M m, R r, S s) {
        return m.control()->systemTest(1, 1, "1234", r, s);
    });
    QTest::newRow("ModuleControlSet::send0904") << replying<>([](M m, R r, S s) {
        return m.control()->send0904(2, {1}, r, s);
    });
    QTest::newRow("ModuleControlSet::toggleCrane") << replying<>([](M m, R r, S s) {
        return m.control()->toggleCrane("1234", r, s);
    });
    QTest::newRow("ModuleControlSet::userCallup") << replying<>([](M m, R r, S s) {
        return m.control()->userCallup("1234", r, s);
    });
    QTest::newRow("ModuleControlSet::autoArmControl") << replying<>([](M m, R r, S s) {
        return m.control()->autoArmControl(2, {1}, QString(), r, s);
    });
    QTest::newRow("ModuleControlSet::fapAlarm") << replying<>([](M m, R r, S s) {
        return m.control()->fapAlarm(1, 3, r, s);
    });
    QTest::newRow("ModuleControlSet::broadcastLabels") << replying<>([](M m, R r, S s) {
        return m.control()->broadcastLabels("1234", r, s);
    });
    QTest::newRow("ModuleControlSet::quickExit") << replying<>([](M m, R r, S s) {
        return m.control()->quickExit(1, r, s);
    });
    QTest::newRow("ModuleControlSet::send0911") << replying<>([](M m, R r, S s) {
        return m.control()->send0911(1, r, s);
    });
    QTest::newRow("ModuleControlSet::userActivity") << replying<>([](M m, R r, S s) {
        return m.control()->userActivity(1, 3, r, s, QString());
    });
    QTest::newRow("ModuleControlSet::setPartitionMode") << replying<>([](M m, R r, S s) {
        return m.control()->setPartitionMode(1, 3, 1, "1234", r, s);
    });
    QTest::newRow("ModuleControlSet::toggleDoorChimeExtended") << replying<>([](M m, R r, S s) {
        return m.control()->toggleDoorChimeExtended(2, {1}, "1234", r, s);
    });
    QTest::newRow("ModuleControlSet::switchPartition") << replying<>([](M m, R r, S s) {
        return m.control()->switchPartition(2, "1234", r, s);
    });

    QTest::newRow("ModuleStatusSet::sendCommandRequest") << replying<>([](M m, R r, S s) {
        return m.status()->sendCommandRequest(0x0810, r, s, QByteArray(), QString());
    });
    QTest::newRow("ModuleStatusSet::requestGlobalStatus") << replying<>([](M m, R r, S s) {
        return m.status()->requestGlobalStatus(r, s);
    });
    QTest::newRow("ModuleStatusSet::requestZoneStatus") << replying<>([](M m, R r, S s) {
        return m.status()->requestZoneStatus(1, 8, r, s);
    });
    QTest::newRow("ModuleStatusSet::requestPartitionStatus") << replying<>([](M m, R r, S s) {
        return m.status()->requestPartitionStatus({1, 2}, r, s);
    });
    QTest::newRow("ModuleStatusSet::requestZoneBypassStatus") << replying<>([](M m, R r, S s) {
        return m.status()->requestZoneBypassStatus(1, r, s);
    });
    QTest::newRow("ModuleStatusSet::requestSystemTroublesStatus") << replying<>([](M m, R r, S s) {
        return m.status()->requestSystemTroublesStatus("1234", r, s);
    });
    QTest::newRow("ModuleStatusSet::requestAlarmMemory") << replying<>([](M m, R r, S s) {
        return m.status()->requestAlarmMemory(1, "1234", r, s);
    });
    QTest::newRow("ModuleStatusSet::requestBusState") << replying<>([](M m, R r, S s) {
        return m.status()->requestBusState(r, s);
    });
    QTest::newRow("ModuleStatusSet::requestTroubleDetail") << replying<>([](M m, R r, S s) {
        return m.status()->requestTroubleDetail(1, 0x10001, r, s);
    });
    QTest::newRow("ModuleStatusSet::requestDoorChimeStatus") << replying<>([](M m, R r, S s) {
        return m.status()->requestDoorChimeStatus(r, s);
    });
    QTest::newRow("ModuleStatusSet::requestSingleZoneBypassStatus") << replying<>([](M m, R r, S s) {
        return m.status()->requestSingleZoneBypassStatus(3, r, s);
    });
    QTest::newRow("ModuleStatusSet::requestGroupedTroubleStatus") << replying<>([](M m, R r, S s) {
        return m.status()->requestGroupedTroubleStatus(1, "1234", r, s);
    });
    QTest::newRow("ModuleStatusSet::requestTroubles") << replying<>([](M m, R r, S s) {
        return m.status()->requestTroubles(0, 32, "1234", r, s);
    });
    QTest::newRow("ModuleStatusSet::requestZoneAlarms") << replying<>([](M m, R r, S s) {
        return m.status()->requestZoneAlarms(1, 0, "1234", r, s);
    });
    QTest::newRow("ModuleStatusSet::requestMiscAlarms") << replying<>([](M m, R r, S s) {
        return m.status()->requestMiscAlarms(1, "1234", r, s);
    });

    // Panel.
    QTest::newRow("Panel::enroll") << replying<>([](M m, R r, S s) { return m.panel.enroll(r, s); });
    QTest::newRow("Panel::requestZoneStatus") << replying<>([](M m, R r, S s) {
        return m.panel.requestZoneStatus(r, s);
    });
    QTest::newRow("Panel::defaultLabels") << replying<>([](M m, R r, S s) {
        // defaultLabels returns a number rather than a bool; any non-zero value counts as sent.
        return m.panel.defaultLabels(r, s) != 0;
    });
    QTest::newRow("Panel::broadcastLabels") << replying<>([](M m, R r, S s) {
        return m.panel.broadcastLabels("1234", r, s);
    });
    QTest::newRow("Panel::send074F") << replying<>([](M m, R r, S s) { return m.panel.send074F(r, s); });
    QTest::newRow("Panel::virtualKeypadEnable") << replying<>([](M m, R r, S s) {
        return m.panel.virtualKeypadEnable(true, r, s);
    });
    QTest::newRow("Panel::switchPartition") << replying<>([](M m, R r, S s) {
        return m.panel.switchPartition(2, r, s, "1234");
    });
    QTest::newRow("Panel::writeLabel") << replying<>([](M m, R r, S s) {
        return m.panel.writeLabel(3, "Hall", r, s);
    });
    QTest::newRow("Panel::writeIndexedLabel") << replying<>([](M m, R r, S s) {
        return m.panel.writeIndexedLabel(300, 2, "Gate", 16, r, s);
    });

    // Partition, and the same through the current-partition proxy.
    for (const bool viaProxy : {false, true}) {
        // Each partition call is added twice, once on the first partition and once through the
        // proxy; the tag prefix tells the two apart.
        const QString on = viaProxy ? QStringLiteral("CurPartition::") : QStringLiteral("Partition::");
        auto part = [viaProxy](M m) -> Partition* {
            // The static_cast compiles only because CurPartition and Partition are related by
            // inheritance, so both variants are called through a Partition pointer.
            return viaProxy ? static_cast<Partition*>(&m.proxy) : m.first();
        };
        // row captures on and part by reference; it is called only inside this loop pass, while
        // both are alive.
        auto row = [&](const char* name, Send send) { QTest::newRow(qPrintable(on + name)) << replying<>(send); };
        row("disarm", [part](M m, R r, S s) { return part(m)->disarm(r, s, "1234", false); });
        row("sendAction0904", [part](M m, R r, S s) { return part(m)->sendAction0904(r, s, 1); });
        row("toggle0904", [part](M m, R r, S s) { return part(m)->toggle0904(r, s); });
        row("toggleDoorChimeExtended",
            [part](M m, R r, S s) { return part(m)->toggleDoorChimeExtended(r, s, "1234"); });
        row("activateFireAlarm", [part](M m, R r, S s) { return part(m)->activateFireAlarm(r, s); });
        row("activateAuxAlarm", [part](M m, R r, S s) { return part(m)->activateAuxAlarm(r, s); });
        row("activatePanicAlarm", [part](M m, R r, S s) { return part(m)->activatePanicAlarm(r, s); });
        row("quickExit", [part](M m, R r, S s) { return part(m)->quickExit(r, s); });
        row("send0911", [part](M m, R r, S s) { return part(m)->send0911(r, s); });
        row("requestZoneAssignment", [part](M m, R r, S s) { return part(m)->requestZoneAssignment(r, s); });
        row("requestZoneBypasses", [part](M m, R r, S s) { return part(m)->requestZoneBypasses(r, s); });
        row("setPartitionMode", [part](M m, R r, S s) { return part(m)->setPartitionMode(r, s, "1234", 3, true); });
        row("setLabel", [part](M m, R r, S s) { return part(m)->setLabel("Upstairs", r, s); });
        // arm returns an Activity, and both its enter and its exit are covered.
        row("arm enter", [part](M m, R r, S s) { return part(m)->arm(2, 0)->enter("1234", r, s); });
        row("arm exit", [part](M m, R r, S s) { return part(m)->arm(2, 0)->exit(r, s); });
    }

    // One-shot user activities of a partition.
    using ActivityOf = Activity* (Partition::*)();
    // Each member returns an Activity on the first partition. Each gets an enter row and an exit
    // row, tagged from the paired name.
    const QList<QPair<const char*, ActivityOf>> oneShots{
        {"cancelArm", &Partition::cancelArm},
        {"wake", &Partition::wake},
        {"wakeFromScreenSaver", &Partition::wakeFromScreenSaver},
        {"unlockGlobalKeypad", &Partition::unlockGlobalKeypad},
        {"unlockPartSelectPage", &Partition::unlockPartSelectPage},
        {"clearBannerMsg", &Partition::clearBannerMsg},
        {"remoteReset", &Partition::remoteReset},
        {"ackTroubles", &Partition::ackTroubles},
        {"cancelUserActivity", &Partition::cancelUserActivity},
        {"localPGMAct", &Partition::localPGMAct},
    };
    for (const auto& oneShot : oneShots) {
        const ActivityOf of = oneShot.second;
        QTest::newRow(qPrintable(QString("Partition::%1 enter").arg(oneShot.first)))
            << replying<>([of](M m, R r, S s) { return (m.first()->*of)()->enter("1234", r, s); });
        QTest::newRow(qPrintable(QString("Partition::%1 exit").arg(oneShot.first)))
            << replying<>([of](M m, R r, S s) { return (m.first()->*of)()->exit(r, s); });
    }

    // Modes: enter and exit.
    using ModeOf = std::function<Activity*(M)>;
    // std::function holds these because the Activities come from different places: the partition,
    // the cast troubles object or the panel's installer functions.
    const QList<QPair<const char*, ModeOf>> modes{
        {"UserFunctions", [](M m) -> Activity* { return m.functions(); }},
        {"AccessCodes", [](M m) -> Activity* { return m.codes(); }},
        {"UserBypass", [](M m) -> Activity* { return m.first()->userBypass(); }},
        {"AlarmMemory", [](M m) -> Activity* { return m.first()->alarmMemory(); }},
        {"Troubles", [](M m) -> Activity* { return m.troubles(); }},
        {"InstallerFunctions", [](M m) -> Activity* { return m.panel.m_installerFunctions; }},
    };
    for (const auto& mode : modes) {
        const ModeOf of = mode.second;
        QTest::newRow(qPrintable(QString("%1 enter").arg(mode.first)))
            << replying<>([of](M m, R r, S s) { return of(m)->enter("1234", r, s); });
        QTest::newRow(qPrintable(QString("%1 exit").arg(mode.first)))
            << replying<>([of](M m, R r, S s) { return of(m)->exit(r, s); });
    }

    // User functions.
    QTest::newRow("UserFunctions::getDateTime") << replying<QDateTime>([](M m, R r, S s) {
        return m.functions()->getDateTime(r, s);
    });
    QTest::newRow("UserFunctions::setDateTime") << replying<>([time](M m, R r, S s) {
        return m.functions()->setDateTime(time, r, s);
    });
    QTest::newRow("UserFunctions::getLateToOpen") << replying<bool>([](M m, R r, S s) {
        return m.functions()->getLateToOpen(r, s);
    });
    QTest::newRow("UserFunctions::setLateToOpen") << replying<>([](M m, R r, S s) {
        return m.functions()->setLateToOpen(1, r, s);
    });
    QTest::newRow("UserFunctions::toggleLateToOpen") << replying<>([](M m, R r, S s) {
        return m.functions()->toggleLateToOpen(r, s);
    });
    QTest::newRow("UserFunctions::getLateToOpenTimes") << replying<Times>([](M m, R r, S s) {
        return m.functions()->getLateToOpenTimes(r, s);
    });
    QTest::newRow("UserFunctions::setLateToOpenTimes") << replying<>([week](M m, R r, S s) {
        return m.functions()->setLateToOpenTimes(week, r, s);
    });
    QTest::newRow("UserFunctions::getPhoneNumber") << replying<QString>([](M m, R r, S s) {
        return m.functions()->getPhoneNumber(1, r, s);
    });
    QTest::newRow("UserFunctions::setPhoneNumber") << replying<>([](M m, R r, S s) {
        return m.functions()->setPhoneNumber(1, "5551234", r, s);
    });
    QTest::newRow("UserFunctions::setAutoArm") << replying<>([](M m, R r, S s) {
        return m.functions()->setAutoArm(1, r, s);
    });
    QTest::newRow("UserFunctions::toggleAutoArm") << replying<>([](M m, R r, S s) {
        return m.functions()->toggleAutoArm(r, s);
    });
    QTest::newRow("UserFunctions::getAutoArmTimes") << replying<Times>([](M m, R r, S s) {
        return m.functions()->getAutoArmTimes(r, s);
    });
    QTest::newRow("UserFunctions::setAutoArmTimes") << replying<>([week](M m, R r, S s) {
        return m.functions()->setAutoArmTimes(week, r, s);
    });
    QTest::newRow("UserFunctions::toggleCrane") << replying<>([](M m, R r, S s) {
        return m.functions()->toggleCrane(r, s, "1234");
    });
    QTest::newRow("UserFunctions::userCallup") << replying<>([](M m, R r, S s) {
        return m.functions()->userCallup(r, s, "1234");
    });
    QTest::newRow("EventIterator::next") << replying<int, int, QString>([](M m, R r, S s) {
        return m.functions()->eventIterator()->next(true, 1, r, s);
    });
    QTest::newRow("EventIterator::previous") << replying<int, int, QString>([](M m, R r, S s) {
        return m.functions()->eventIterator()->previous(false, 1, r, s);
    });

    // Access codes.
    QTest::newRow("AccessCodes::getAccessCodes") << replying<QStringList>([](M m, R r, S s) {
        return m.codes()->getAccessCodes(1, 2, r, s);
    });
    QTest::newRow("AccessCodes::setAccessCodes") << replying<>([](M m, R r, S s) {
        return m.codes()->setAccessCodes(1, {"1234"}, r, s);
    });
    QTest::newRow("AccessCodes::getUserAttributes") << replying<Sets>([](M m, R r, S s) {
        return m.codes()->getUserAttributes(1, 2, r, s);
    });
    QTest::newRow("AccessCodes::setUserAttributes") << replying<>([](M m, R r, S s) {
        return m.codes()->setUserAttributes(1, {{1}}, r, s);
    });
    QTest::newRow("AccessCodes::getUserPartitions") << replying<Sets>([](M m, R r, S s) {
        return m.codes()->getUserPartitions(1, 2, r, s);
    });
    QTest::newRow("AccessCodes::setUserPartitions") << replying<>([](M m, R r, S s) {
        return m.codes()->setUserPartitions(1, {{1, 2}}, r, s);
    });
    QTest::newRow("AccessCodes::setUserLabel") << replying<>([](M m, R r, S s) {
        return m.codes()->setUserLabel(1, "Anna", r, s);
    });
    QTest::newRow("AccessCodes::getProxTags") << replying<int, Sets>([](M m, R r, S s) {
        return m.codes()->getProxTags(1, 2, r, s);
    });
    QTest::newRow("AccessCodes::enrollProxTag") << replying<>([](M m, R r, S s) {
        return m.codes()->enrollProxTag(2, r, s);
    });
    QTest::newRow("AccessCodes::deleteProxTag") << replying<>([](M m, R r, S s) {
        return m.codes()->deleteProxTag(2, r, s);
    });

    // User bypass and zones.
    QTest::newRow("UserBypass::bypassZone") << replying<>([](M m, R r, S s) {
        return m.first()->userBypass()->bypassZone(m.zone(2), true, r, s);
    });
    QTest::newRow("UserBypass::bypassZones") << replying<>([](M m, R r, S s) {
        return m.first()->userBypass()->bypassZones({m.zone(2), m.zone(3)}, 1, r, s);
    });
    QTest::newRow("UserBypass::bypassGroup") << replying<>([](M m, R r, S s) {
        return m.first()->userBypass()->bypassGroup(1, 1, r, s);
    });
    QTest::newRow("Zone::setBypass") << replying<>([](M m, R r, S s) {
        return m.zone(2)->setBypass(m.first(), true, r, s);
    });
    // The tag says the zone is set as it already is. Like every row, this call must still return
    // true and call back once in the first block.
    QTest::newRow("Zone::setBypass as it is") << replying<>([](M m, R r, S s) {
        return m.zone(2)->setBypass(m.first(), false, r, s);
    });
    QTest::newRow("Zone::setLabel") << replying<>([](M m, R r, S s) { return m.zone(2)->setLabel("Door", r, s); });

    // Outputs.
    QTest::newRow("Output::activate enter") << replying<>([](M m, R r, S s) {
        return m.first()->outputs().first()->activate()->enter("1234", r, s);
    });
    QTest::newRow("Output::setLabel") << replying<>([](M m, R r, S s) {
        return m.first()->outputs().first()->setLabel("Gate", r, s);
    });

    // Troubles and their facets.
    QTest::newRow("Troubles::refresh") << replying<>([](M m, R r, S s) {
        // The troubles mode is set to Entered before refresh, and the row then expects refresh to
        // send.
        m.troubles()->setState(Activity::Entered);
        return m.troubles()->refresh(r, s);
    });
    QTest::newRow("SubTrouble::readSubTroubles") << replying<>([](M m, R r, S s) {
        // trouble() is given GroupFlag ORed into a code, and the row expects that entry to offer
        // subTrouble().
        return m.troubles()->trouble(KivoTroubles::GroupFlag | 0x21)->subTrouble()->readSubTroubles(r, s);
    });
    QTest::newRow("DeviceTrouble::readDevices") << replying<>([](M m, R r, S s) {
        return m.troubles()->trouble(5)->deviceTrouble()->readDevices(r, s);
    });
    QTest::newRow("LossOfTimeTrouble::readTime") << replying<QDateTime>([](M m, R r, S s) {
        // The entry for LossOfTimeCode must offer lossOfTimeTrouble(); all three rows below use
        // it.
        return m.troubles()->trouble(KivoTrouble::LossOfTimeCode)->lossOfTimeTrouble()->readTime("1234", r, s);
    });
    QTest::newRow("LossOfTimeTrouble::setTime") << replying<>([time](M m, R r, S s) {
        return m.troubles()->trouble(KivoTrouble::LossOfTimeCode)->lossOfTimeTrouble()->setTime(time, "1234", r, s);
    });
    QTest::newRow("LossOfTimeTrouble::finish") << replying<>([](M m, R r, S s) {
        return m.troubles()->trouble(KivoTrouble::LossOfTimeCode)->lossOfTimeTrouble()->finish(r, s);
    });

    // Installer functions and the system tests.
    QTest::newRow("InstallerFunctions::readConfig") << replying<QVector<QByteArray>>([](M m, R r, S s) {
        return m.panel.m_installerFunctions->readConfig({33}, r, s);
    });
    QTest::newRow("InstallerFunctions::writeConfig") << replying<>([](M m, R r, S s) {
        return m.panel.m_installerFunctions->writeConfig({33}, {"\x01"}, r, s);
    });
    QTest::newRow("InstallerFunctions::defaultLabels") << replying<>([](M m, R r, S s) {
        return m.panel.m_installerFunctions->defaultLabels(r, s);
    });
    QTest::newRow("SysTest::start") << replying<>([](M m, R r, S s) {
        return m.panel.m_systemTest->start("1234", r, s);
    });
    QTest::newRow("SysTest::stop") << replying<>([](M m, R r, S s) {
        // stop runs on m_walkTest, while start runs on m_systemTest.
        return m.panel.m_walkTest->stop("1234", r, s);
    });
}

void TestRequestResults::oneResultPerRequest()
{
    QFETCH(ModelRequest, request);

    // Answered by the panel.
    {
        Results results;
        // Every row must be a request the model sends; a false return here fails the row.
        const bool queued = request(*model, results);
        QVERIFY2(queued, "the request must be one the model sends");
        // Still empty right after the call; a result delivered inside the call would break the
        // rule.
        QVERIFY(results.results.isEmpty());
        answerAll();
        checkRule(results, queued);
    }

    // The link refuses the write, and the transport resets.
    {
        // The same model serves all three blocks. Each block starts after the previous checkRule
        // found the queue empty.
        model->lower.refuseWrites = true;
        model->lower.resetOnRefusal = true;
        Results results;
        // Here the request may return true or false; checkRule holds it to whichever it returned.
        const bool queued = request(*model, results);
        // Writes are allowed again straight after the call, so answerAll and anything the reset
        // requeued can go out.
        model->lower.refuseWrites = false;
        QVERIFY(results.results.isEmpty());
        answerAll();
        checkRule(results, queued);
    }

    // Queued behind another request when the protocol resets.
    {
        // A request with no receiver takes the head of the queue, so the row's request waits
        // behind it when the reset comes.
        QVERIFY(model->app.virtualKeypadSet->enableVK(0, 0, false, nullptr, nullptr));
        Results results;
        const bool queued = request(*model, results);
        QVERIFY(results.results.isEmpty());
        // The reset comes while the row's request is still queued; answerAll then drains whatever
        // is left.
        model->lower.emitProtocolReset(false);
        answerAll();
        checkRule(results, queued);
        // A reset after the result brings no second one.
        model->lower.emitProtocolReset(true);
        // Same check with the same flag: still exactly one result for a request that returned
        // true, and still an empty queue.
        checkRule(results, queued);
    }
}

KEYPAD_TEST_GUILESS_MAIN(TestRequestResults)
#include "tst_RequestResults.moc"
