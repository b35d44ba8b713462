#include "kivo/Application.h"
#include "kivo/Message.h"
#include "kivo/ModuleStatusSet.h"
#include "tests/support/CallbackRecorder.h"
#include "tests/support/Hex.h"
#include "tests/support/LogCapture.h"
#include "tests/support/MetaTypeCheck.h"
#include "tests/support/PanelMessage.h"
#include "tests/support/ProtocolRig.h"
#include "tests/support/SlotNameGuard.h"
#include "tests/support/StandInApplication.h"
#include "tests/support/TestRegistry.h"

#include <QMetaMethod>
#include <QSignalSpy>
#include <QtTest>

#include <functional>

using kivo::Application;
using kivo::ModuleStatusSet;

namespace {

using BoolMap = QMap<int, bool>;
using IntMap = QMap<int, int>;
using PartitionMap = QMap<int, ModuleStatusSet::PartitionStatus>;
using RequestFn = std::function<bool(ModuleStatusSet*, QObject*)>;

// Records, in one list, every signal of the set by name and the callbacks.
class EventLog : public QObject
{
    Q_OBJECT

public:
    // Connects each signal that the set's own class declares, starting at methodOffset so
    // base-class signals are skipped, to the single onSignal slot.
    explicit EventLog(QObject* set)
    {
        const QMetaObject* meta = set->metaObject();
        // The slot is looked up by its normalized signature so that connect can take QMetaMethod
        // objects on both ends.
        const QMetaMethod slot = metaObject()->method(metaObject()->indexOfSlot("onSignal()"));
        for (int i = meta->methodOffset(); i < meta->methodCount(); ++i) {
            if (meta->method(i).methodType() == QMetaMethod::Signal)
                connect(set, meta->method(i), this, slot);
        }
    }

    QStringList events;

    // The signal names alone, in emission order, with the callback entries dropped.
    QStringList signalNames() const
    {
        QStringList names;
        for (const QString& event : events) {
            if (!event.startsWith(QLatin1String("callback")))
                names << event;
        }
        return names;
    }

public slots:
    // senderSignalIndex identifies which signal fired, so one slot can record the name of any
    // signal.
    void onSignal() { events << QString::fromLatin1(sender()->metaObject()->method(senderSignalIndex()).name()); }
    // Callback entries go in the same list as signal names, so a test can check whether signals
    // came before or after the callback.
    void onResult(int result) { events << QStringLiteral("callback %1").arg(result); }
};

// Compares only the eight flags that the zone status tests set.
bool sameZone(const ModuleStatusSet::ZoneStatus& a, const ModuleStatusSet::ZoneStatus& b)
{
    return a.open == b.open && a.tamper == b.tamper && a.fault == b.fault && a.lowBattery == b.lowBattery
        && a.delinquency == b.delinquency && a.alarm == b.alarm && a.alarmMemory == b.alarmMemory
        && a.bypassed == b.bypassed;
}

} // namespace

// Registered so that RequestFn can serve as a QTest data column type.
Q_DECLARE_METATYPE(RequestFn)

class TestModuleStatusSet : public QObject, private ProtocolRig<CallbackRecorder, StandInApplication<0x07>>
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void commandRequestCarriesNumberParametersAndCode_data();
    void commandRequestCarriesNumberParametersAndCode();
    void requestOperationsWriteTheirParameters_data();
    void requestOperationsWriteTheirParameters();
    void requestWithoutReceiverCompletesSilently();
    void answerForAnotherGroupIsHandedOn();
    void refusalForAnotherGroupIsHandedOnUnderRequestedNumber();
    void anotherGroupCanKeepWaitingForTheRequestedNumber();
    void answerForAGroupWithoutSetStillCallsBack_data();
    void answerForAGroupWithoutSetStillCallsBack();
    void failedRequestCallsBackWithoutSignals_data();
    void failedRequestCallsBackWithoutSignals();
    void replySignalsComeBeforeTheCallback();
    void pushedPartitionStatusTellsKeypadIsNotGlobal_data();
    void pushedPartitionStatusTellsKeypadIsNotGlobal();
    void globalStatusCarriesTimePartitionsAndZoneAlarms();
    void malformedMessageDrawsErrorOneAndNoSignal_data();
    void malformedMessageDrawsErrorOneAndNoSignal();
    void otherStatusIsReadWithZerosAndNeverRefused_data();
    void otherStatusIsReadWithZerosAndNeverRefused();
    void unknownPushIsRefusedWithErrorTwo();
    void answerWithoutParserIsLoggedAndCalledBack();
    void zoneStatusNeedsExactlyTheAnnouncedEntries_data();
    void zoneStatusNeedsExactlyTheAnnouncedEntries();
    void zoneStatusDecodesFirstByteOfEachEntry();
    void simpleStatusMessages_data();
    void simpleStatusMessages();
    void wholeTroubleListMarksSystemTroubles();
    void queuedTroubleListsEachUseTheirOwnNumber();
    void troubleNotificationEmitsOncePerRecord();
    void alarmTypesCarryFromZoneAlarmsToNextAlarmMemory();
    void zoneAlarmsClearAlarmTypesOnArrival();
    void alarmMemoryWithoutZoneBytesAddsNoZone();
    void signalsHaveTheirExactSignatures();
    void everySignalParameterTypeIsRegistered();

private:
    ModuleStatusSet* set() const { return app->moduleStatusSet; }
    void push(quint16 command, const QByteArray& data) { lower->inject(PanelMessage::command(command) + data); }
};

void TestModuleStatusSet::initTestCase()
{
    // So that spied arguments compare as values.
    QMetaType::registerEqualsComparator<BoolMap>();
    QMetaType::registerEqualsComparator<IntMap>();
    QMetaType::registerEqualsComparator<QSet<int>>();
    QMetaType::registerEqualsComparator<QVector<int>>();
}

void TestModuleStatusSet::init()
{
    // Same rig as the control set tests; tests that want the slot name guard hold one themselves.
    setUpRig(WithoutSlotNameGuard);
}

void TestModuleStatusSet::cleanup()
{
    tearDownRig();
}

void TestModuleStatusSet::commandRequestCarriesNumberParametersAndCode_data()
{
    QTest::addColumn<int>("command");
    QTest::addColumn<QByteArray>("parameters");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QByteArray>("message");
    // A status request is 0800, sequence 00, the requested number as a two-byte word, the
    // parameters as given, and then the packed code if one is given.
    QTest::newRow("partition status {1}, no code")
        << 0x0812 << hex("0101") << QString() << hex("0800 00 0812 0101");
    QTest::newRow("capabilities, no parameters") << 0x0613 << QByteArray() << QString() << hex("0800 00 0613");
    QTest::newRow("code packed after the parameters")
        << 0x0815 << hex("0101") << QStringLiteral("1234") << hex("0800 00 0815 0101 1234");
    // An odd-length code packs its last digit alone: 12345 becomes 12 34 05.
    QTest::newRow("odd code") << 0x0814 << QByteArray() << QStringLiteral("12345") << hex("0800 00 0814 123405");
}

void TestModuleStatusSet::commandRequestCarriesNumberParametersAndCode()
{
    QFETCH(int, command);
    QFETCH(QByteArray, parameters);
    QFETCH(QString, code);
    QFETCH(QByteArray, message);
    QVERIFY(set()->sendCommandRequest(command, recorder, SLOT(onResult(int)), parameters, code));
    QCOMPARE(lower->written, QList<QByteArray>{message});
    QCOMPARE(app->queueSize(), 1);
}

void TestModuleStatusSet::requestOperationsWriteTheirParameters_data()
{
    QTest::addColumn<RequestFn>("send");
    QTest::addColumn<QByteArray>("message");
    const char* slot = SLOT(onResult(int));
    // Each lambda captures the one SLOT string by value; row only turns the readable hex into
    // bytes.
    auto row = [](const char* name, RequestFn send, const char* message) {
        QTest::newRow(name) << send << hex(message);
    };
    row("global status", [=](ModuleStatusSet* s, QObject* r) { return s->requestGlobalStatus(r, slot); },
        "0800 00 0810");
    row("zone status 1..64",
        [=](ModuleStatusSet* s, QObject* r) { return s->requestZoneStatus(1, 64, r, slot); },
        "0800 00 0811 0101 0140");
    row("partition status {1}",
        [=](ModuleStatusSet* s, QObject* r) { return s->requestPartitionStatus({1}, r, slot); },
        "0800 00 0812 01 01");
    row("zone bypass status of partition 2",
        [=](ModuleStatusSet* s, QObject* r) { return s->requestZoneBypassStatus(2, r, slot); },
        "0800 00 0813 0102");
    row("system troubles with code",
        [=](ModuleStatusSet* s, QObject* r) { return s->requestSystemTroublesStatus("1234", r, slot); },
        "0800 00 0814 1234");
    row("alarm memory of partition 1 with code",
        [=](ModuleStatusSet* s, QObject* r) { return s->requestAlarmMemory(1, "1234", r, slot); },
        "0800 00 0815 0101 1234");
    row("bus state", [=](ModuleStatusSet* s, QObject* r) { return s->requestBusState(r, slot); }, "0800 00 0816");
    // Only the low byte of the number is written, so 0x184 becomes 84, while 28 goes out as the
    // byte 1C.
    row("trouble detail: low byte of the number",
        [=](ModuleStatusSet* s, QObject* r) { return s->requestTroubleDetail(28, 0x184, r, slot); },
        "0800 00 0817 1C 84");
    row("door chime", [=](ModuleStatusSet* s, QObject* r) { return s->requestDoorChimeStatus(r, slot); },
        "0800 00 0819");
    // Zone 300 takes two value bytes: 02 01 2C.
    row("single zone bypass of zone 300",
        [=](ModuleStatusSet* s, QObject* r) { return s->requestSingleZoneBypassStatus(300, r, slot); },
        "0800 00 0820 02012C");
    row("grouped troubles",
        [=](ModuleStatusSet* s, QObject* r) { return s->requestGroupedTroubleStatus(0x41, QString(), r, slot); },
        "0800 00 0821 0141");
    // The first argument, 0, goes out as the number 01 00, then a single byte 01, then 32 as the
    // number 01 20.
    row("whole trouble list {0, 32}",
        [=](ModuleStatusSet* s, QObject* r) { return s->requestTroubles(0, 32, QString(), r, slot); },
        "0800 00 0822 0100 01 0120");
    // Zeros go out as empty numbers 00, and the two-digit code as the one byte 12.
    row("zone alarms: zeros are empty numbers",
        [=](ModuleStatusSet* s, QObject* r) { return s->requestZoneAlarms(0, 0, "12", r, slot); },
        "0800 00 0840 00 00 12");
    row("zone alarms of partition 1, second 2",
        [=](ModuleStatusSet* s, QObject* r) { return s->requestZoneAlarms(1, 2, QString(), r, slot); },
        "0800 00 0840 0101 0102");
    // Partition 0 is the empty number 00, while partition 3 in the next row is 01 03.
    row("misc alarms of all partitions",
        [=](ModuleStatusSet* s, QObject* r) { return s->requestMiscAlarms(0, QString(), r, slot); },
        "0800 00 0841 00");
    row("misc alarms of partition 3",
        [=](ModuleStatusSet* s, QObject* r) { return s->requestMiscAlarms(3, QString(), r, slot); },
        "0800 00 0841 0103");
}

void TestModuleStatusSet::requestOperationsWriteTheirParameters()
{
    QFETCH(RequestFn, send);
    QFETCH(QByteArray, message);
    SlotNameGuard guard;
    QVERIFY(send(set(), recorder));
    QCOMPARE(lower->written, QList<QByteArray>{message});

    // Every request gets its callback, here from a refusal.
    QTest::ignoreMessage(QtWarningMsg, "Kivo ModuleStatusSet: command failed");
    // Command Error 3 on the wrapper 0x0800 refuses the request. The set warns, and the callback
    // gets 256 + 3 = 259.
    lower->inject(PanelMessage::commandError(0x0800, 3));
    QVERIFY(recorder->waitFor(1));
    QCOMPARE(recorder->results(), QList<int>{259});
}

void TestModuleStatusSet::requestWithoutReceiverCompletesSilently()
{
    // With no receiver, the reply still emits busState and clears the queue; there is just nobody
    // to call back.
    QVERIFY(set()->requestBusState(nullptr, nullptr));
    QSignalSpy bus(set(), &ModuleStatusSet::busState);
    lower->inject(PanelMessage::command(0x0816, "01 02"));
    QCOMPARE(bus.size(), 1);
    QCOMPARE(app->queueSize(), 0);
}

void TestModuleStatusSet::answerForAnotherGroupIsHandedOn()
{
    SlotNameGuard guard;
    // The request is for 0x0770, a number of another group, and carries parameters and a code.
    QVERIFY(set()->sendCommandRequest(0x0770, recorder, SLOT(onResult(int)), hex("0101"), QStringLiteral("1234")));
    QCOMPARE(lower->lastWritten(), hex("0800 00 0770 0101 1234"));

    // A Command Response 0 does not finish it: the answer comes as 0x0770.
    lower->inject(PanelMessage::commandResponse(0, 0));
    QCOMPARE(app->queueSize(), 1);
    lower->inject(PanelMessage::command(0x0770, "0101 81"));

    QCOMPARE(app->queueSize(), 0);
    QCOMPARE(app->standIn.completions.size(), 1);
    const StandInSet::Completion& completion = app->standIn.completions.first();
    QCOMPARE(completion.result, 0);
    QCOMPARE(completion.command, quint16(0x0770));
    QCOMPARE(completion.data, hex("0101 81"));
    QVERIFY(completion.carriesCode);
    QVERIFY(recorder->waitFor(1));
    QCOMPARE(recorder->results(), QList<int>{0});
}

void TestModuleStatusSet::refusalForAnotherGroupIsHandedOnUnderRequestedNumber()
{
    QVERIFY(set()->sendCommandRequest(0x0770, recorder, SLOT(onResult(int)), hex("0101"), QString()));
    lower->inject(PanelMessage::commandError(0x0800, 5));

    QCOMPARE(app->standIn.completions.size(), 1);
    const StandInSet::Completion& completion = app->standIn.completions.first();
    QCOMPARE(completion.result, 261);
    QCOMPARE(completion.command, quint16(0x0770));
    QVERIFY(completion.data.isEmpty());
    QVERIFY(!completion.carriesCode);
    QVERIFY(recorder->waitFor(1));
    QCOMPARE(recorder->results(), QList<int>{261});
}

void TestModuleStatusSet::anotherGroupCanKeepWaitingForTheRequestedNumber()
{
    app->standIn.script = {0x0771};
    QVERIFY(set()->sendCommandRequest(0x0771, recorder, SLOT(onResult(int)), hex("0101"), QString()));
    lower->inject(PanelMessage::command(0x0771, "01"));
    QCOMPARE(app->queueSize(), 1);
    QCOMPARE(lower->written.size(), 1);   // waits without sending again

    lower->inject(PanelMessage::command(0x0771, "02"));
    QCOMPARE(app->queueSize(), 0);
    QCOMPARE(app->standIn.completions.size(), 2);
    QCOMPARE(app->standIn.completions.at(1).data, hex("02"));
    QVERIFY(recorder->waitFor(1));
    QCOMPARE(recorder->results(), QList<int>{0});
}

void TestModuleStatusSet::answerForAGroupWithoutSetStillCallsBack_data()
{
    QTest::addColumn<int>("command");
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("warning");
    const QString unexpected = "Kivo ModuleStatusSet: received unexpected response";
    const QString failed = "Kivo ModuleStatusSet: command failed";
    // With no set in the application to read the answer, an answer still completes with 0 and
    // warns as unexpected. Refusals warn that the command failed, and 0x0510 gets no answer, so a
    // protocol reset flushes it with -3.
    QTest::newRow("0A10 answered") << 0x0A10 << PanelMessage::command(0x0A10, "01") << 0 << unexpected;
    QTest::newRow("0A10 refused") << 0x0A10 << PanelMessage::commandResponse(0, 0x10) << 0x10 << failed;
    QTest::newRow("0A10 refused with Command Error") << 0x0A10 << PanelMessage::commandError(0x0800, 5) << 261
                                                     << failed;
    QTest::newRow("0000 accepted") << 0x0000 << PanelMessage::commandResponse(0, 0) << 0 << unexpected;
    QTest::newRow("0510 cannot be answered: flushed") << 0x0510 << QByteArray() << -3 << failed;
}

void TestModuleStatusSet::answerForAGroupWithoutSetStillCallsBack()
{
    QFETCH(int, command);
    QFETCH(QByteArray, answer);
    QFETCH(int, result);
    QFETCH(QString, warning);
    // Each row uses a number whose group has no command set in the application.
    QVERIFY(!app->commandSet(Application::groupOf(static_cast<quint16>(command))));
    QVERIFY(set()->sendCommandRequest(command, recorder, SLOT(onResult(int)), QByteArray(), QString()));
    QTest::ignoreMessage(QtWarningMsg, qPrintable(warning));
    // An empty answer stands for a protocol reset that flushes the queued request.
    if (answer.isEmpty())
        app->resetProtocol();
    else
        lower->inject(answer);
    QCOMPARE(app->queueSize(), 0);
    QVERIFY(recorder->waitFor(1));
    QCOMPARE(recorder->results(), QList<int>{result});
}

void TestModuleStatusSet::failedRequestCallsBackWithoutSignals_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<int>("result");
    QTest::newRow("Command Response 0x13") << PanelMessage::commandResponse(0, 0x13) << 0x13;
    QTest::newRow("Command Error 5") << PanelMessage::commandError(0x0800, 5) << 261;
    QTest::newRow("no answer in time") << QByteArray() << -2;
}

void TestModuleStatusSet::failedRequestCallsBackWithoutSignals()
{
    QFETCH(QByteArray, answer);
    QFETCH(int, result);
    // The short timeout lets the no-answer row finish within QTRY_COMPARE's wait.
    app->setReplyTimeout(10);
    EventLog log(set());
    QVERIFY(set()->requestPartitionStatus({1}, &log, SLOT(onResult(int))));
    QTest::ignoreMessage(QtWarningMsg, "Kivo ModuleStatusSet: command failed");
    if (answer.isEmpty())
        QTest::ignoreMessage(QtWarningMsg, "Kivo Application: timed out waiting for reply");
    else
        lower->inject(answer);
    QTRY_COMPARE(log.events, QStringList{QStringLiteral("callback %1").arg(result)});
    QVERIFY(app->standIn.completions.isEmpty());
}

void TestModuleStatusSet::replySignalsComeBeforeTheCallback()
{
    EventLog log(set());
    QSignalSpy chime(set(), &ModuleStatusSet::doorChimeStatus);
    QSignalSpy status(set(), &ModuleStatusSet::partitionStatus);
    QVERIFY(set()->requestPartitionStatus({1}, &log, SLOT(onResult(int))));
    // A 0x0812 reply for partition 1 emits door chime and partition status synchronously during
    // the inject, and the callback comes later.
    lower->inject(PanelMessage::command(0x0812, "01 01 01 03"));

    // A reply never tells whether the keypad is global.
    QCOMPARE(log.events, QStringList({"doorChimeStatus", "partitionStatus"}));
    // QTRY_COMPARE is needed because the callback arrives only once the event loop runs.
    QTRY_COMPARE(log.events, QStringList({"doorChimeStatus", "partitionStatus", "callback 0"}));
    const auto partitions = status.at(0).at(0).value<PartitionMap>();
    QCOMPARE(partitions.keys(), QList<int>{1});
    QCOMPARE(partitions.value(1).armState, 1);
    // Partition 1's door chime flag is false in this data.
    QCOMPARE(chime.at(0).at(0).value<BoolMap>(), (BoolMap{{1, false}}));
}

void TestModuleStatusSet::pushedPartitionStatusTellsKeypadIsNotGlobal_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QStringList>("signalNames");
    const QStringList status{"doorChimeStatus", "partitionStatus"};
    // Only the push with bitmap 01 names a single partition, and it adds isGlobalKeypad before the
    // status signals. Bitmap 0, meaning all partitions, and an empty block both emit no keypad
    // signal.
    QTest::newRow("partition 1 named") << hex("01 01 01 03") << QStringList{"isGlobalKeypad"} + status;
    QTest::newRow("bitmap 0: all partitions, not named") << hex("01 00 01 03 03 03 03 03 03 03 03") << status;
    QTest::newRow("no partitions at all") << hex("00 00") << status;
}

void TestModuleStatusSet::pushedPartitionStatusTellsKeypadIsNotGlobal()
{
    QFETCH(QByteArray, data);
    QFETCH(QStringList, signalNames);
    EventLog log(set());
    QSignalSpy global(set(), &ModuleStatusSet::isGlobalKeypad);
    push(0x0812, data);
    QCOMPARE(log.events, signalNames);
    // Whenever isGlobalKeypad fires for a push, its argument is false.
    for (const QList<QVariant>& arguments : global)
        QCOMPARE(arguments.at(0).toBool(), false);
    QVERIFY(lower->written.isEmpty());   // a push is not acknowledged
}

void TestModuleStatusSet::globalStatusCarriesTimePartitionsAndZoneAlarms()
{
    EventLog log(set());
    QSignalSpy spy(set(), &ModuleStatusSet::globalStatus);
    // The four time bytes come first, then the partition block, then the zone alarm bitmap 81 02.
    // Bits 0 and 7 of the first byte and bit 1 of the second give indices 0, 7 and 9 of a 16-entry
    // vector.
    push(0x0810, hex("6DAF306F 01 01 01 03 81 02"));

    // A global status push names the keypad as global before globalStatus itself.
    QCOMPARE(log.events, QStringList({"isGlobalKeypad", "globalStatus"}));
    QCOMPARE(spy.at(0).at(0).toDateTime(), QDateTime(QDate(2024, 3, 15), QTime(13, 45, 30)));
    const auto partitions = spy.at(0).at(1).value<PartitionMap>();
    QCOMPARE(partitions.keys(), QList<int>{1});
    QVector<bool> zones(16, false);
    zones[0] = zones[7] = zones[9] = true;
    QCOMPARE(spy.at(0).at(2).value<QVector<bool>>(), zones);
}

void TestModuleStatusSet::malformedMessageDrawsErrorOneAndNoSignal_data()
{
    QTest::addColumn<quint16>("command");
    QTest::addColumn<QByteArray>("data");
    // Zone status is first zone, count, bytes per zone, then exactly count times that many bytes:
    // one byte more or less is malformed. A first-zone number with length byte 05 is refused too.
    QTest::newRow("zone status, byte left over") << quint16(0x0811) << hex("0105 0103 02 000000000000 00");
    QTest::newRow("zone status, entry cut short") << quint16(0x0811) << hex("0105 0103 02 0000000000");
    QTest::newRow("zone status, header cut short") << quint16(0x0811) << hex("0105 01");
    QTest::newRow("zone status, first zone of five bytes") << quint16(0x0811) << hex("05 0102 01 0000");
    // Partition blocks must hold exactly the records their bitmap announces, with a one-byte
    // bitmap: a byte left over, a two-byte bitmap, or no bitmap at all is refused.
    QTest::newRow("partition block cut short (all eight, one record)")
        << quint16(0x0812) << hex("01 00 03 210000");
    QTest::newRow("partition block, byte left over") << quint16(0x0812) << hex("01 01 01 03 00");
    QTest::newRow("partition block, two bitmap bytes") << quint16(0x0812) << hex("02 01 01 01 03");
    QTest::newRow("partition block, no bitmap") << quint16(0x0812) << hex("01");
    // Global status refuses both a cut partition block and time bytes cut short.
    QTest::newRow("global status cut in the block") << quint16(0x0810) << hex("6DAF306F 01 03 01 03");
    QTest::newRow("global status without its time") << quint16(0x0810) << hex("6DAF");
    QTest::newRow("zone bypass of partition 2, odd bytes") << quint16(0x0813) << hex("0102 050700");
    QTest::newRow("zone bypass, partition cut short") << quint16(0x0813) << hex("02 01");
    QTest::newRow("zone bypass, partition of five bytes") << quint16(0x0813) << hex("05 FF");
}

void TestModuleStatusSet::malformedMessageDrawsErrorOneAndNoSignal()
{
    QFETCH(quint16, command);
    QFETCH(QByteArray, data);
    EventLog log(set());
    // Command Error 1 names the malformed command itself, not 0x0800.
    const QByteArray refusal = PanelMessage::commandError(command, 1);
    // The warning names the command as four lowercase hex digits, so 0x0811 prints as 0811.
    const QByteArray warning = QByteArray("Kivo ModuleStatusSet: malformed ")
                               + QByteArray::number(command, 16).rightJustified(4, '0') + " dropped";

    // Pushed: refused, nothing emitted.
    QTest::ignoreMessage(QtWarningMsg, warning.constData());
    push(command, data);
    QCOMPARE(lower->written, QList<QByteArray>{refusal});
    QVERIFY(log.events.isEmpty());

    // As a reply: refused the same way, and the requester learns it failed.
    lower->written.clear();
    QVERIFY(set()->sendCommandRequest(command, &log, SLOT(onResult(int)), QByteArray(), QString()));
    QTest::ignoreMessage(QtWarningMsg, warning.constData());
    lower->inject(PanelMessage::command(command) + data);
    QCOMPARE(lower->written.last(), refusal);
    // A malformed reply completes its request with -1.
    QTRY_COMPARE(log.events, QStringList{"callback -1"});
}

void TestModuleStatusSet::otherStatusIsReadWithZerosAndNeverRefused_data()
{
    QTest::addColumn<quint16>("command");
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QByteArray>("signal");
    QTest::addColumn<QList<QVariantList>>("emitted");
    QTest::addColumn<QStringList>("logged");

    // These commands are read with zeros for missing fields and only logged. Data past the last
    // field is ignored, and neither case draws a refusal.
    const auto cutShort = [](const char* command) {
        return QStringLiteral("Kivo ModuleStatusSet: %1 cut short, missing fields read as 0").arg(command);
    };
    const QString bigNumber = "Kivo Application: variable numbers larger than 4 bytes not supported";
    const auto codes = [](const QSet<int>& troubles, const QSet<int>& types) {
        return QList<QVariantList>{{QVariant::fromValue(troubles), QVariant::fromValue(types)}};
    };
    const QSet<int> mask41{33, 0xF10084, 0xF10086, 0xF10035, 0xF10081};

    // Bus state needs two bytes: one short gives 28 and 0, none gives 0 and 0, each logged as cut
    // short. A byte beyond the two is ignored with no log line.
    QTest::newRow("bus state one byte short") << quint16(0x0816) << hex("1C") << QByteArray("busState(int,int)")
                                              << QList<QVariantList>{{28, 0}} << QStringList{cutShort("0816")};
    QTest::newRow("bus state empty") << quint16(0x0816) << QByteArray() << QByteArray("busState(int,int)")
                                     << QList<QVariantList>{{0, 0}} << QStringList{cutShort("0816")};
    QTest::newRow("bus state one byte long") << quint16(0x0816) << hex("1C0200") << QByteArray("busState(int,int)")
                                             << QList<QVariantList>{{28, 2}} << QStringList{};
    QTest::newRow("zone bypass without its state")
        << quint16(0x0820) << hex("0105") << QByteArray("singleZoneBypassStatus(int,bool)")
        << QList<QVariantList>{{5, false}} << QStringList{cutShort("0820")};
    QTest::newRow("zone bypass one byte long")
        << quint16(0x0820) << hex("0105 01 00") << QByteArray("singleZoneBypassStatus(int,bool)")
        << QList<QVariantList>{{5, true}} << QStringList{};
    // The byte after a number of five bytes would be read out of step.
    QTest::newRow("zone bypass, zone of five bytes")
        << quint16(0x0820) << hex("05 0000000001 01") << QByteArray("singleZoneBypassStatus(int,bool)")
        << QList<QVariantList>{{0, false}} << QStringList{bigNumber, cutShort("0820")};
    QTest::newRow("grouped troubles, keypad group byte missing")
        << quint16(0x0821) << hex("0141 01") << QByteArray("groupedTroubleStatus(QSet<int>,QSet<int>)")
        << codes({33}, {1, 64}) << QStringList{cutShort("0821")};
    QTest::newRow("grouped troubles one byte long")
        << quint16(0x0821) << hex("0141 01 0F FF") << QByteArray("groupedTroubleStatus(QSet<int>,QSet<int>)")
        << codes(mask41, {1, 64}) << QStringList{};
    // A five-byte mask yields two empty sets, as if nothing had followed it.
    QTest::newRow("grouped troubles, mask of five bytes")
        << quint16(0x0821) << hex("05 0000000041 01 0F") << QByteArray("groupedTroubleStatus(QSet<int>,QSet<int>)")
        << codes({}, {}) << QStringList{bigNumber, cutShort("0821")};
    // A missing number reads as 0: the code of number 0 of that device type.
    QTest::newRow("trouble list, last number missing")
        << quint16(0x0822) << hex("011C 02 0186") << QByteArray("groupedTroubleStatus(QSet<int>,QSet<int>)")
        << codes({0x1C0086, 0x1C0000}, {1}) << QStringList{cutShort("0822")};
    QTest::newRow("trouble list one byte long")
        << quint16(0x0822) << hex("011C 01 0186 00") << QByteArray("groupedTroubleStatus(QSet<int>,QSet<int>)")
        << codes({0x1C0086}, {1}) << QStringList{cutShort("0822")};
    // A five-byte number ends the list: what follows is not read, and the bad entry reads as 0.
    QTest::newRow("trouble list, number of five bytes ends it")
        << quint16(0x0822) << hex("011C 02 0186 05 0000000084 0101 01 0102")
        << QByteArray("groupedTroubleStatus(QSet<int>,QSet<int>)") << codes({0x1C0086, 0x1C0000}, {1})
        << QStringList{bigNumber, cutShort("0822")};
    // Each record carries a device type and number, then two values. The first record gives
    // 0x1C0084 with 3 and 1; the second lacks its last field, which reads as 0.
    QTest::newRow("trouble change, last record without its status")
        << quint16(0x0823) << hex("011C 0184 0103 01  011C 0101 0102")
        << QByteArray("troubleDetailNotification(int,int,int)")
        << QList<QVariantList>{{0x1C0084, 3, 1}, {0x1C0001, 2, 0}} << QStringList{cutShort("0823")};
    QTest::newRow("trouble detail without its number")
        << quint16(0x0817) << hex("1C") << QByteArray("troubleDetail(int,QVector<int>)")
        << QList<QVariantList>{{0x1C0000, QVariant::fromValue(QVector<int>())}} << QStringList{cutShort("0817")};
    QTest::newRow("trouble detail without devices")
        << quint16(0x0817) << hex("1C84") << QByteArray("troubleDetail(int,QVector<int>)")
        << QList<QVariantList>{{0x1C0084, QVariant::fromValue(QVector<int>())}} << QStringList{};
    // The alarm lists read whole records only: a record the data ends in is
    // dropped, and said so.
    const auto recordDropped = [](const char* command) {
        return QStringLiteral("Kivo ModuleStatusSet: %1 cut short, its last record dropped").arg(command);
    };
    const auto alarms = [](int partition, const IntMap& map) {
        return QList<QVariantList>{{partition, QVariant::fromValue(map)}};
    };
    // A whole record of zone 3, type 02 and state 01 maps 3 to 0x0201, with the type in the high
    // byte and the state in the low. The second record stops after its type byte and is dropped.
    QTest::newRow("zone alarms, last record cut short")
        << quint16(0x0840) << hex("0101 0100 0103 02 01 0104 05") << QByteArray("zoneAlarms(int,QMap<int,int>)")
        << alarms(1, {{3, 0x0201}}) << QStringList{recordDropped("0840")};
    QTest::newRow("zone alarms without their second number")
        << quint16(0x0840) << hex("0101") << QByteArray("zoneAlarms(int,QMap<int,int>)") << alarms(1, {})
        << QStringList{cutShort("0840")};
    QTest::newRow("zone alarms whole") << quint16(0x0840) << hex("0101 0100 0103 02 01")
                                       << QByteArray("zoneAlarms(int,QMap<int,int>)") << alarms(1, {{3, 0x0201}})
                                       << QStringList{};
    // Key 10 maps to FF; the lone key 11 has no value and is dropped.
    QTest::newRow("misc alarms, last key without its value")
        << quint16(0x0841) << hex("0101 10FF 11") << QByteArray("miscAlarms(int,QMap<int,int>)")
        << alarms(1, {{16, 255}}) << QStringList{recordDropped("0841")};
    QTest::newRow("misc alarms without a partition")
        << quint16(0x0841) << QByteArray() << QByteArray("miscAlarms(int,QMap<int,int>)") << alarms(0, {})
        << QStringList{cutShort("0841")};
    // The single extra byte 00 starts a second record, read as all zeros.
    QTest::newRow("trouble change one byte long")
        << quint16(0x0823) << hex("011C 0184 0103 01  00") << QByteArray("troubleDetailNotification(int,int,int)")
        << QList<QVariantList>{{0x1C0084, 3, 1}, {0, 0, 0}} << QStringList{cutShort("0823")};
}

void TestModuleStatusSet::otherStatusIsReadWithZerosAndNeverRefused()
{
    QFETCH(quint16, command);
    QFETCH(QByteArray, data);
    QFETCH(QByteArray, signal);
    QFETCH(QList<QVariantList>, emitted);
    QFETCH(QStringList, logged);
    // QSIGNAL_CODE in front of the signature builds the same string that SIGNAL would, so the spy
    // can take its signal from the data row.
    QSignalSpy spy(set(), QByteArray(QByteArray::number(QSIGNAL_CODE) + signal).constData());
    QVERIFY(spy.isValid());
    // With the kivo.debug category off, the capture holds only the lines each row expects.
    LogCapture log(QStringLiteral("kivo.debug=false"));

    push(command, data);
    QCOMPARE(QList<QVariantList>(spy), emitted);
    // Nothing is written back, even when fields were missing.
    QCOMPARE(lower->written, QList<QByteArray>{});

    // As a reply: the same values, and the requester sees success.
    spy.clear();
    QVERIFY(set()->sendCommandRequest(command, recorder, SLOT(onResult(int)), QByteArray(), QString()));
    const QList<QByteArray> request = lower->written;
    lower->inject(PanelMessage::command(command) + data);
    QCOMPARE(QList<QVariantList>(spy), emitted);
    QVERIFY(recorder->waitFor(1));
    QCOMPARE(recorder->results(), QList<int>{0});
    // No frame was written after the request, so a short reply is not refused either.
    QCOMPARE(lower->written, request);
    // The push and the reply each log the same lines once.
    QCOMPARE(log.lines(), logged + logged);
}

void TestModuleStatusSet::unknownPushIsRefusedWithErrorTwo()
{
    EventLog log(set());
    QTest::ignoreMessage(QtWarningMsg, "Kivo ModuleStatusSet: received unexpected command");
    // 0x0818 has no parser, so the push draws Command Error 2 and emits nothing.
    push(0x0818, hex("0102"));
    QCOMPARE(lower->written, QList<QByteArray>{hex("0501 0818 02")});
    QVERIFY(log.events.isEmpty());
}

void TestModuleStatusSet::answerWithoutParserIsLoggedAndCalledBack()
{
    QVERIFY(set()->sendCommandRequest(0x0818, recorder, SLOT(onResult(int)), QByteArray(), QString()));
    QTest::ignoreMessage(QtWarningMsg, "Kivo ModuleStatusSet: received unexpected response");
    // The same number answering the set's own request only warns; it completes with 0 and is not
    // refused.
    lower->inject(PanelMessage::command(0x0818, "01"));
    QVERIFY(recorder->waitFor(1));
    QCOMPARE(recorder->results(), QList<int>{0});
    QCOMPARE(lower->written.size(), 1);   // no Command Error for an answer
}

void TestModuleStatusSet::zoneStatusNeedsExactlyTheAnnouncedEntries_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("entries");   // -1: refused
    // First zone 5, count 01 03, two bytes per zone, then six data bytes for three entries.
    QTest::newRow("zones 5..7, two bytes each: six bytes") << hex("0105 0103 02 010002000400") << 5 << 3;
    QTest::newRow("seven bytes") << hex("0105 0103 02 01000200040000") << 5 << -1;
    QTest::newRow("five bytes") << hex("0105 0103 02 0100020004") << 5 << -1;
    // A size of 00 is read as one byte per zone, so the two bytes 80 01 make two zones.
    QTest::newRow("zero bytes per zone count as one") << hex("0101 0102 00 8001") << 1 << 2;
    QTest::newRow("no zones") << hex("0101 0100 01") << 1 << 0;
    // A count of 0xFFFFFFFF far exceeds the one data byte and is refused.
    QTest::newRow("count far beyond the data") << hex("0101 04FFFFFFFF 01 00") << 1 << -1;
}

void TestModuleStatusSet::zoneStatusNeedsExactlyTheAnnouncedEntries()
{
    QFETCH(QByteArray, data);
    QFETCH(int, first);
    QFETCH(int, entries);
    QSignalSpy spy(set(), &ModuleStatusSet::zoneStatus);
    if (entries < 0)
        QTest::ignoreMessage(QtWarningMsg, "Kivo ModuleStatusSet: malformed 0811 dropped");
    push(0x0811, data);
    if (entries < 0) {
        QCOMPARE(spy.size(), 0);
        QCOMPARE(lower->written, QList<QByteArray>{hex("0501 0811 01")});
        return;
    }
    QCOMPARE(spy.size(), 1);
    QCOMPARE(spy.at(0).at(0).toInt(), first);
    QCOMPARE(spy.at(0).at(1).value<QVector<ModuleStatusSet::ZoneStatus>>().size(), entries);
    QVERIFY(lower->written.isEmpty());
}

void TestModuleStatusSet::zoneStatusDecodesFirstByteOfEachEntry()
{
    QSignalSpy spy(set(), &ModuleStatusSet::zoneStatus);
    // Nine zones of two bytes each. Only the first byte of an entry is decoded, bit 0 to bit 7 as
    // open to bypassed; the FF second bytes set nothing, and the last zone's 00 sets no flag.
    push(0x0811, hex("0101 0109 02 01FF 02FF 04FF 08FF 10FF 20FF 40FF 80FF 00FF"));
    const auto zones = spy.at(0).at(1).value<QVector<ModuleStatusSet::ZoneStatus>>();
    QCOMPARE(zones.size(), 9);
    QVector<ModuleStatusSet::ZoneStatus> expected(9);
    expected[0].open = true;
    expected[1].tamper = true;
    expected[2].fault = true;
    expected[3].lowBattery = true;
    expected[4].delinquency = true;
    expected[5].alarm = true;
    expected[6].alarmMemory = true;
    expected[7].bypassed = true;
    for (int i = 0; i < zones.size(); ++i)
        QVERIFY2(sameZone(zones.at(i), expected.at(i)), qPrintable(QStringLiteral("zone %1").arg(i + 1)));
}

void TestModuleStatusSet::simpleStatusMessages_data()
{
    QTest::addColumn<quint16>("command");
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QVariantList>("arguments");
    // Door chime byte 05 sets bits 0 and 2, so partitions 1 and 3 are true, and the map lists
    // partitions 1 to 8.
    BoolMap chime{{1, true}, {2, false}, {3, true}};
    for (int p = 4; p <= 8; ++p)
        chime.insert(p, false);
    QTest::newRow("door chime 0x05") << quint16(0x0819) << hex("05") << QVariantList{QVariant::fromValue(chime)};
    QTest::newRow("door chime, no data") << quint16(0x0819) << QByteArray()
                                         << QVariantList{QVariant::fromValue(BoolMap())};
    QTest::newRow("bus state") << quint16(0x0816) << hex("1C02") << QVariantList{28, 2};
    QTest::newRow("bus state, unsigned, rest ignored")
        << quint16(0x0816) << hex("FF8001") << QVariantList{255, 128};
    QTest::newRow("zone 300 bypassed") << quint16(0x0820) << hex("02012C 01") << QVariantList{300, true};
    QTest::newRow("zone 5 not bypassed") << quint16(0x0820) << hex("0105 00") << QVariantList{5, false};
    QTest::newRow("misc alarms: last key without value dropped")
        << quint16(0x0841) << hex("0101 10FF 11") << QVariantList{1, QVariant::fromValue(IntMap{{16, 255}})};
    QTest::newRow("trouble detail") << quint16(0x0817) << hex("1C8405")
                                    << QVariantList{0x1C0084, QVariant::fromValue(QVector<int>{1, 3})};
    QTest::newRow("system troubles") << quint16(0x0814) << hex("81")
                                     << QVariantList{QVariant::fromValue(QSet<int>{33, 63})};
}

void TestModuleStatusSet::simpleStatusMessages()
{
    QFETCH(quint16, command);
    QFETCH(QByteArray, data);
    QFETCH(QVariantList, arguments);
    EventLog log(set());
    push(command, data);
    QCOMPARE(log.events.size(), 1);

    // Again, with a spy on the one signal that went out.
    const QMetaObject* meta = set()->metaObject();
    // The signal is found by the name EventLog recorded, then spied on while an identical push is
    // sent to compare its arguments.
    for (int i = meta->methodOffset(); i < meta->methodCount(); ++i) {
        if (meta->method(i).name() != log.events.first().toLatin1())
            continue;
        QSignalSpy spy(set(), meta->method(i));
        push(command, data);
        QCOMPARE(spy.size(), 1);
        QCOMPARE(spy.at(0), arguments);
    }
    // Neither push draws a reply frame.
    QVERIFY(lower->written.isEmpty());
}

void TestModuleStatusSet::wholeTroubleListMarksSystemTroubles()
{
    QSignalSpy spy(set(), &ModuleStatusSet::groupedTroubleStatus);
    // The same 0x0822 record reads differently by the number that was requested. After 32, each
    // code gets 0x20 in its top byte, so 0x21 becomes 0x20000021; after 33, the numbers stand
    // alone as 33 and 132.
    const QByteArray record = PanelMessage::command(0x0822, "0100 02 0121 0184");

    QVERIFY(set()->requestTroubles(0, 32, QString(), recorder, SLOT(onResult(int))));
    lower->inject(record);
    QVERIFY(set()->requestTroubles(0, 33, QString(), recorder, SLOT(onResult(int))));
    lower->inject(record);

    QCOMPARE(spy.size(), 2);
    QCOMPARE(spy.at(0).at(0).value<QSet<int>>(), (QSet<int>{0x20000021, 0x20000084}));
    QCOMPARE(spy.at(0).at(1).value<QSet<int>>(), QSet<int>{1});
    QCOMPARE(spy.at(1).at(0).value<QSet<int>>(), (QSet<int>{33, 132}));
    QVERIFY(recorder->waitFor(2));
    QCOMPARE(recorder->results(), (QList<int>{0, 0}));
}

void TestModuleStatusSet::queuedTroubleListsEachUseTheirOwnNumber()
{
    QSignalSpy spy(set(), &ModuleStatusSet::groupedTroubleStatus);
    const QByteArray record = PanelMessage::command(0x0822, "0100 01 0121");

    // The sub-trouble request is queued before the whole list is answered.
    QVERIFY(set()->requestTroubles(0, 32, QString(), recorder, SLOT(onResult(int))));
    QVERIFY(set()->requestTroubles(0, 33, QString(), recorder, SLOT(onResult(int))));
    // The first answer is read with 32 and the second with 33, so each queued request is matched
    // with its own number rather than the last one sent.
    lower->inject(record);
    lower->inject(record);
    // A pushed list goes by the last request.
    lower->inject(record);

    QCOMPARE(spy.size(), 3);
    QCOMPARE(spy.at(0).at(0).value<QSet<int>>(), QSet<int>{0x20000021});
    QCOMPARE(spy.at(1).at(0).value<QSet<int>>(), QSet<int>{33});
    // The push after both answers is read with 33.
    QCOMPARE(spy.at(2).at(0).value<QSet<int>>(), QSet<int>{33});
}

void TestModuleStatusSet::troubleNotificationEmitsOncePerRecord()
{
    QSignalSpy spy(set(), &ModuleStatusSet::troubleDetailNotification);
    // Two records: 0x1C0084 with 3 and 1, then device type 00 with number 0x21, giving the plain
    // 33 with 0 and 0.
    push(0x0823, hex("011C 0184 0103 01  0100 0121 0100 00"));
    QCOMPARE(spy.size(), 2);
    QCOMPARE(spy.at(0), (QVariantList{0x1C0084, 3, 1}));
    QCOMPARE(spy.at(1), (QVariantList{33, 0, 0}));
}

void TestModuleStatusSet::alarmTypesCarryFromZoneAlarmsToNextAlarmMemory()
{
    QSignalSpy alarms(set(), &ModuleStatusSet::zoneAlarms);
    QSignalSpy memory(set(), &ModuleStatusSet::alarmMemory);
    QSignalSpy updated(set(), &ModuleStatusSet::alarmMemoryUpdated);

    // Zone 3 type 2 active, zone 4 type 29 (no such type) active.
    push(0x0840, hex("0101 0100 0103 02 01 0104 1D 01"));
    QCOMPARE(alarms.at(0).at(0).toInt(), 1);
    // Type 0x1D and state 01 give 0x1D01 even though the type is not a known one.
    QCOMPARE(alarms.at(0).at(1).value<IntMap>(), (IntMap{{3, 0x0201}, {4, 0x1D01}}));

    // Two identical alarm memory pushes. Only the first also carries the 2 that the preceding zone
    // alarms left, so the types are used by the next alarm memory alone.
    push(0x0815, hex("0101 01 04"));
    push(0x0815, hex("0101 01 04"));
    QCOMPARE(memory.size(), 2);
    QCOMPARE(memory.at(0), (QVariantList{1, QVariant::fromValue(QVector<int>{3, 2, 258})}));
    QCOMPARE(memory.at(1), (QVariantList{1, QVariant::fromValue(QVector<int>{3, 258})}));
    // alarmMemoryUpdated fires once per push.
    QCOMPARE(updated.size(), 2);
}

void TestModuleStatusSet::zoneAlarmsClearAlarmTypesOnArrival()
{
    QSignalSpy memory(set(), &ModuleStatusSet::alarmMemory);
    push(0x0840, hex("0101 0100 0103 02 01 0105 07 01"));
    // The second zone alarms push replaces the types set by the first, and its state-0 record adds
    // none, so the next alarm memory carries none of them.
    push(0x0840, hex("0101 0100 0103 02 00"));   // state 0 sets no type
    push(0x0815, hex("0101 00 01"));
    QCOMPARE(memory.at(0).at(1).value<QVector<int>>(), QVector<int>{256});
}

void TestModuleStatusSet::alarmMemoryWithoutZoneBytesAddsNoZone()
{
    QSignalSpy memory(set(), &ModuleStatusSet::alarmMemory);
    QSignalSpy updated(set(), &ModuleStatusSet::alarmMemoryUpdated);
    // With no zone bytes after the partition, the set warns with this exact text but still emits
    // alarmMemory and alarmMemoryUpdated, and refuses nothing.
    QTest::ignoreMessage(QtWarningMsg, "There is no zone alarm data!!!! Error!");
    push(0x0815, hex("0102 03"));
    QCOMPARE(memory.at(0), (QVariantList{2, QVariant::fromValue(QVector<int>{3, 5})}));
    QCOMPARE(updated.size(), 1);
    QVERIFY(lower->written.isEmpty());
}

void TestModuleStatusSet::signalsHaveTheirExactSignatures()
{
    // Declaration order matters: the list is compared in the order the meta-object holds the
    // signals.
    const QStringList expected{
        "globalStatus(QDateTime,QMap<int,kivo::ModuleStatusSet::PartitionStatus>,QVector<bool>)",
        "zoneStatus(int,QVector<kivo::ModuleStatusSet::ZoneStatus>)",
        "partitionStatus(QMap<int,kivo::ModuleStatusSet::PartitionStatus>)",
        "zoneBypassStatus(int,QMap<int,bool>)",
        "systemTroublesStatus(QSet<int>)",
        "alarmMemory(int,QVector<int>)",
        "alarmMemoryUpdated()",
        "busState(int,int)",
        "troubleDetail(int,QVector<int>)",
        "doorChimeStatus(QMap<int,bool>)",
        "singleZoneBypassStatus(int,bool)",
        "groupedTroubleStatus(QSet<int>,QSet<int>)",
        "systemTroubleStatus(QSet<int>,QSet<int>)",
        "troubleDetailNotification(int,int,int)",
        "zoneAlarms(int,QMap<int,int>)",
        "miscAlarms(int,QMap<int,int>)",
        "isGlobalKeypad(bool)",
    };
    QStringList signatures;
    const QMetaObject* meta = set()->metaObject();
    for (int i = meta->methodOffset(); i < meta->methodCount(); ++i) {
        if (meta->method(i).methodType() == QMetaMethod::Signal)
            signatures << QString::fromLatin1(meta->method(i).methodSignature());
    }
    QCOMPARE(signatures, expected);
}

void TestModuleStatusSet::everySignalParameterTypeIsRegistered()
{
    // The helper must report no unregistered argument type, since queued delivery and QSignalSpy
    // both need registered argument types.
    QCOMPARE(unregisteredSignalArguments(set()->metaObject()), QStringList());
}

KEYPAD_TEST_GUILESS_MAIN(TestModuleStatusSet)
#include "tst_ModuleStatusSet.moc"
