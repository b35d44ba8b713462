#include "kivo/Application.h"
#include "kivo/ConfigurationSet.h"
#include "kivo/Message.h"
#include "tests/support/ConfigurationRecorder.h"
#include "tests/support/ConfigurationRequests.h"
#include "tests/support/FakePacketDevice.h"
#include "tests/support/Hex.h"
#include "tests/support/LogCapture.h"
#include "tests/support/PanelMessage.h"
#include "tests/support/ProtocolRig.h"
#include "tests/support/SlotNameGuard.h"
#include "tests/support/StandInApplication.h"
#include "tests/support/TestRegistry.h"

#include <QMetaMethod>
#include <QtTest>

using kivo::Application;
using kivo::ConfigurationSet;

// Dispatch, callbacks, the access-code prefix and the masking of codes.
class TestConfigurationSet : public QObject, private ProtocolRig<ConfigurationRecorder>
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void registersValueTypesUnderSignatureNames();
    void signalsKeepTheirSignaturesAndOrder();
    void recorderSlotsResolve();
    void unknownPanelCommandIsRefusedWithCode2_data();
    void unknownPanelCommandIsRefusedWithCode2();
    void resultOnlyRequestsCompleteWithPanelCode_data();
    void resultOnlyRequestsCompleteWithPanelCode();
    void refusedReadDeliversCodeAndEmptyValue_data();
    void refusedReadDeliversCodeAndEmptyValue();
    void resetFailsWaitingReadsWithEmptyValues();
    void requestWithoutSlotIsSentAndCompleted();
    void readForDeletedReceiverIsNotParsed();
    void unexpectedCompletionsWarnAndStillCallBack();
    void accessCodePrefixGoesBeforeTheCommand_data();
    void accessCodePrefixGoesBeforeTheCommand();
    void receivedAccessCodesAreMaskedInTraces();
    void codeCarryingCommandsAreMarked();
    void messagesWithCodesAreMarkedForMasking();

private:
    // Read through app on each call, since init sets the rig up afresh for every test.
    ConfigurationSet* set() const { return app->configurationSet; }
};

void TestConfigurationSet::init()
{
    setUpRig(WithSlotNameGuard);
}

void TestConfigurationSet::cleanup()
{
    tearDownRig();
}

void TestConfigurationSet::registersValueTypesUnderSignatureNames()
{
    // Each type name spelled as it appears in the signatures, paired with the id the compiler-side
    // registration gives.
    const QList<QPair<const char*, int> > types{
        {"QVector<QTime>", qMetaTypeId<QVector<QTime> >()},
        {"QVector<QSet<int> >", qMetaTypeId<QVector<QSet<int> > >()},
        {"QSet<int>", qMetaTypeId<QSet<int> >()},
        {"QMap<int,bool>", qMetaTypeId<QMap<int, bool> >()},
        {"QList<QByteArray>", qMetaTypeId<QList<QByteArray> >()},
        {"QVector<QByteArray>", qMetaTypeId<QVector<QByteArray> >()},
        {"QStringList", qMetaTypeId<QStringList>()},
        {"QString", qMetaTypeId<QString>()},
        {"QDateTime", qMetaTypeId<QDateTime>()},
    };
    for (const auto& type : types) {
        // Checked first, so a missing registration fails with the type's name rather than as a
        // mismatch of ids.
        QVERIFY2(QMetaType::type(type.first) != QMetaType::UnknownType, type.first);
        QCOMPARE(QMetaType::type(type.first), type.second);
    }

    // Every parameter of the set's signals and of the callback slots is
    // known under the name its signature spells.
    const QMetaObject* metaObjects[] = {set()->metaObject(), recorder->metaObject()};
    // Both the set's signals and the recorder's slots are covered.
    for (const QMetaObject* meta : metaObjects) {
        // Starting at methodOffset skips methods inherited from base classes and checks only those
        // each class declares.
        for (int i = meta->methodOffset(); i < meta->methodCount(); ++i) {
            const QMetaMethod method = meta->method(i);
            for (int p = 0; p < method.parameterCount(); ++p)
                QVERIFY2(method.parameterType(p) != QMetaType::UnknownType, method.methodSignature().constData());
        }
    }
}

void TestConfigurationSet::signalsKeepTheirSignaturesAndOrder()
{
    QStringList signalList;
    const QMetaObject* meta = set()->metaObject();
    // Only signals are collected, in declaration order, so a change of order, name or parameter
    // type fails the comparison.
    for (int i = meta->methodOffset(); i < meta->methodCount(); ++i) {
        if (meta->method(i).methodType() == QMetaMethod::Signal)
            signalList.append(QString::fromLatin1(meta->method(i).methodSignature()));
    }
    QCOMPARE(signalList, (QStringList{"mode(int,bool,int,int,int,QDateTime)", "zoneAssignment(int,QSet<int>)",
                                      "configBroadcast(int,int,QVector<QByteArray>)",
                                      "partitionAssignment(QSet<int>)"}));
}

void TestConfigurationSet::recorderSlotsResolve()
{
    // Every callback slot used by the rows below must resolve on the recorder under these
    // signatures.
    for (const char* slot : {SLOT(onResult(int)), SLOT(onValues(int, QVector<QByteArray>)),
                             SLOT(onCodes(int, QStringList)), SLOT(onSets(int, QVector<QSet<int> >)),
                             SLOT(onTags(int, int, QVector<QSet<int> >)), SLOT(onDateTime(int, QDateTime)),
                             SLOT(onPartitions(int, QSet<int>)), SLOT(onTimes(int, QVector<QTime>)),
                             SLOT(onPhoneNumber(int, QString)), SLOT(onBypasses(int, QMap<int, bool>)),
                             SLOT(onAssignment(int, int, QSet<int>))})
        QVERIFY2(slotResolves(recorder, slot), slot);
}

void TestConfigurationSet::unknownPanelCommandIsRefusedWithCode2_data()
{
    QTest::addColumn<quint16>("command");
    QTest::newRow("0705") << quint16(0x0705);
    QTest::newRow("0773") << quint16(0x0773);
    // 0x0721 is the number readConfiguration sends, so the panel sending it is as unknown to the
    // set as the others.
    QTest::newRow("0721, a keypad request") << quint16(0x0721);
}

void TestConfigurationSet::unknownPanelCommandIsRefusedWithCode2()
{
    QFETCH(quint16, command);
    QSignalSpy modes(set(), &ConfigurationSet::mode);
    // The warning is expected; QtTest fails the test if it is not logged.
    QTest::ignoreMessage(QtWarningMsg, "Kivo ConfigurationSet: received unexpected command");
    lower->inject(PanelMessage::command(command, "01 02"));
    // The only write is a refusal of that same command with code 2, and no signal is emitted.
    QCOMPARE(lower->written, QList<QByteArray>{PanelMessage::commandError(command, 2)});
    QCOMPARE(modes.count(), 0);
}

void TestConfigurationSet::resultOnlyRequestsCompleteWithPanelCode_data()
{
    QTest::addColumn<Send>("send");
    QTest::addColumn<quint16>("command");
    // A pointer to a string literal; the row lambdas copy it by value, so it stays valid after
    // this function returns.
    const char* slot = SLOT(onResult(int));
    auto row = [](const char* name, quint16 command, Send send) {
        QTest::newRow(name) << send << command;
    };
    // Each row pairs a request with the command number it must write; every one calls back
    // onResult alone.
    row("send0700", 0x0700, [=](ConfigurationSet* s, QObject* r) { return s->send0700(1, 2, "1234", r, slot); });
    row("exitMode", 0x0701, [=](ConfigurationSet* s, QObject* r) { return s->exitMode(1, r, slot); });
    row("enterMode", 0x0704, [=](ConfigurationSet* s, QObject* r) { return s->enterMode(1, 0, "1234", 1, r, slot); });
    row("writeConfiguration", 0x0722, [=](ConfigurationSet* s, QObject* r) {
        return s->writeConfiguration(true, {0, 10}, -1, -1, 1, {hex("0404")}, r, slot);
    });
    row("writeDateTime", 0x0741, [=](ConfigurationSet* s, QObject* r) {
        return s->writeDateTime(QDateTime(QDate(2024, 3, 15), QTime(13, 45, 30)), r, slot);
    });
    row("lateToOpenControl", 0x0742, [=](ConfigurationSet* s, QObject* r) { return s->lateToOpenControl(2, {1}, r, slot); });
    row("writeLateToOpenTimes", 0x0743, [=](ConfigurationSet* s, QObject* r) {
        return s->writeLateToOpenTimes(1, QVector<QTime>(7, QTime(8, 0)), r, slot);
    });
    row("writePhoneNumber", 0x0744, [=](ConfigurationSet* s, QObject* r) { return s->writePhoneNumber(1, "123", r, slot); });
    row("bypassZones", 0x0745, [=](ConfigurationSet* s, QObject* r) { return s->bypassZones(1, 1, {1, 9}, r, slot); });
    row("writeAccessCodes", 0x0746, [=](ConfigurationSet* s, QObject* r) { return s->writeAccessCodes(1, {"1234"}, r, slot); });
    row("writeUserAttributes", 0x0747, [=](ConfigurationSet* s, QObject* r) {
        return s->writeUserAttributes(1, {{1}}, r, slot);
    });
    row("writeUserPartitions", 0x0748, [=](ConfigurationSet* s, QObject* r) {
        return s->writeUserPartitions(1, {{1}}, r, slot);
    });
    row("writeAutoArmTimes", 0x0749, [=](ConfigurationSet* s, QObject* r) {
        return s->writeAutoArmTimes(1, QVector<QTime>(7, QTime(22, 0)), r, slot);
    });
    row("bypassZone", 0x074A, [=](ConfigurationSet* s, QObject* r) { return s->bypassZone(1, 12, 1, r, slot); });
    row("bypassGroup", 0x074B, [=](ConfigurationSet* s, QObject* r) { return s->bypassGroup(1, 1, 1, r, slot); });
    row("writeProxTag", 0x074C, [=](ConfigurationSet* s, QObject* r) { return s->writeProxTag(2, 5, -1, r, slot); });
    row("send074F", 0x074F, [=](ConfigurationSet* s, QObject* r) { return s->send074F(0x81, 0x03, r, slot); });
    row("writeUserLabel", 0x0750, [=](ConfigurationSet* s, QObject* r) { return s->writeUserLabel(7, {"AB"}, r, slot); });
}

void TestConfigurationSet::resultOnlyRequestsCompleteWithPanelCode()
{
    QFETCH(Send, send);
    QFETCH(quint16, command);

    // First send: the written command must match the row, and the reply with code 0x13 must empty
    // the queue.
    QVERIFY(send(set(), recorder));
    QCOMPARE(PanelMessage::commandOf(lower->lastWritten()), command);
    // Sequence 0 answers the first request.
    lower->inject(PanelMessage::commandResponse(0, 0x13));
    QCOMPARE(app->queueSize(), 0);

    QVERIFY(send(set(), recorder));
    // The second request has sequence 1 and completes with 0.
    lower->inject(PanelMessage::commandResponse(1, 0));
    QVERIFY(send(set(), recorder));
    // A refusal names the command, not a sequence; code 5 reaches the slot as 261, that is 0x105.
    lower->inject(PanelMessage::commandError(command, 5));

    QVERIFY(recorder->waitFor(3));
    // Results in order of sending: 0x13 as given, 0, then the refusal.
    QCOMPARE(recorder->results(), (QList<int>{0x13, 0, 261}));
}

void TestConfigurationSet::refusedReadDeliversCodeAndEmptyValue_data()
{
    QTest::addColumn<Send>("send");
    QTest::addColumn<quint16>("refused");
    // Text the recorder gives for the values after the result, e.g. "[]" for an empty list and
    // "-1; []" for -1 followed by an empty list.
    QTest::addColumn<QString>("values");
    auto row = [](const char* name, quint16 refused, const char* values, Send send) {
        QTest::newRow(name) << send << refused << QString::fromLatin1(values);
    };
    row("readConfiguration", 0x0721, "[]", [](ConfigurationSet* s, QObject* r) {
        return s->readConfiguration(false, {5}, 1, -1, -1, r, SLOT(onValues(int, QVector<QByteArray>)));
    });
    row("readAccessCodes", 0x0736, "[]", [](ConfigurationSet* s, QObject* r) {
        return s->readAccessCodes(1, 1, r, SLOT(onCodes(int, QStringList)));
    });
    row("readUserAttributes", 0x0737, "[]", [](ConfigurationSet* s, QObject* r) {
        return s->readUserAttributes(1, 2, r, SLOT(onSets(int, QVector<QSet<int> >)));
    });
    row("readUserPartitions", 0x0738, "[]", [](ConfigurationSet* s, QObject* r) {
        return s->readUserPartitions(1, 2, r, SLOT(onSets(int, QVector<QSet<int> >)));
    });
    // The tag slot's extra int comes as -1 when the read is refused.
    row("readProxTags", 0x073C, "-1; []", [](ConfigurationSet* s, QObject* r) {
        return s->readProxTags(1, 2, r, SLOT(onTags(int, int, QVector<QSet<int> >)));
    });
    row("readDateTime", 0x0731, "null", [](ConfigurationSet* s, QObject* r) {
        return s->readDateTime(r, SLOT(onDateTime(int, QDateTime)));
    });
    // With an access code, the refusal still names 0x0731, not the 0x0703 prefix.
    row("readDateTime with a code", 0x0731, "null", [](ConfigurationSet* s, QObject* r) {
        return s->readDateTime("1234", r, SLOT(onDateTime(int, QDateTime)));
    });
    row("readLateToOpenEnabled", 0x0732, "{}", [](ConfigurationSet* s, QObject* r) {
        return s->readLateToOpenEnabled(r, SLOT(onPartitions(int, QSet<int>)));
    });
    row("readLateToOpenTimes", 0x0733, "[]", [](ConfigurationSet* s, QObject* r) {
        return s->readLateToOpenTimes(1, r, SLOT(onTimes(int, QVector<QTime>)));
    });
    row("readAutoArmTimes", 0x0739, "[]", [](ConfigurationSet* s, QObject* r) {
        return s->readAutoArmTimes(1, r, SLOT(onTimes(int, QVector<QTime>)));
    });
    row("readPhoneNumber", 0x0734, "\"\"", [](ConfigurationSet* s, QObject* r) {
        return s->readPhoneNumber(1, r, SLOT(onPhoneNumber(int, QString)));
    });
    row("readZoneBypasses", 0x0735, "{}", [](ConfigurationSet* s, QObject* r) {
        return s->readZoneBypasses(1, r, SLOT(onBypasses(int, QMap<int, bool>)));
    });
    // Both requests are refused under 0x0800, the number the warnings below give for the set's
    // Command Request.
    row("requestZoneAssignment", 0x0800, "-1; {}", [](ConfigurationSet* s, QObject* r) {
        return s->requestZoneAssignment(1, r, SLOT(onAssignment(int, int, QSet<int>)));
    });
    // requestConfigBroadcast calls back onResult, so there are no values and the text is empty.
    row("requestConfigBroadcast", 0x0800, "", [](ConfigurationSet* s, QObject* r) {
        return s->requestConfigBroadcast(217, 1, 4, r, SLOT(onResult(int)));
    });
}

void TestConfigurationSet::refusedReadDeliversCodeAndEmptyValue()
{
    QFETCH(Send, send);
    QFETCH(quint16, refused);
    QFETCH(QString, values);

    // A refusal must emit neither of these signals.
    QSignalSpy assignments(set(), &ConfigurationSet::zoneAssignment);
    QSignalSpy broadcasts(set(), &ConfigurationSet::configBroadcast);
    QVERIFY(send(set(), recorder));
    lower->inject(PanelMessage::commandError(refused, 5));
    // The refusal alone removes the request from the queue.
    QCOMPARE(app->queueSize(), 0);
    QVERIFY(recorder->waitFor(1));
    // Code 5 again arrives as 261.
    QCOMPARE(recorder->results(), QList<int>{261});
    QCOMPARE(recorder->describe(0), values);
    QCOMPARE(assignments.count(), 0);
    QCOMPARE(broadcasts.count(), 0);
}

void TestConfigurationSet::resetFailsWaitingReadsWithEmptyValues()
{
    QVERIFY(set()->readAccessCodes(1, 1, recorder, SLOT(onCodes(int, QStringList))));
    QVERIFY(set()->requestZoneAssignment(2, recorder, SLOT(onAssignment(int, int, QSet<int>))));
    QVERIFY(set()->requestConfigBroadcast(217, 1, 2, recorder, SLOT(onResult(int))));
    // The reset empties the queue and calls back every waiting request with -3.
    lower->emitProtocolReset(false);
    QCOMPARE(app->queueSize(), 0);
    QVERIFY(recorder->waitFor(3));
    QCOMPARE(recorder->results(), (QList<int>{-3, -3, -3}));
    // Empty values as on a refusal: an empty list for the codes, and -1 with an empty set for the
    // assignment.
    QCOMPARE(recorder->describe(0), QString("[]"));
    QCOMPARE(recorder->describe(1), QString("-1; {}"));
}

void TestConfigurationSet::requestWithoutSlotIsSentAndCompleted()
{
    // Null receiver and slot: the request is still sent and answered, with nothing to call.
    QVERIFY(set()->exitMode(1, nullptr, nullptr));
    QVERIFY(set()->readAccessCodes(1, 1, recorder, nullptr));
    // Only exitMode is written; readAccessCodes waits until exitMode is answered.
    QCOMPARE(lower->written, QList<QByteArray>{hex("0701 00 0101")});
    lower->inject(PanelMessage::commandResponse(0, 0));
    // The read goes out once the first reply arrives.
    QCOMPARE(lower->lastWritten(), hex("0736 01 0101 0101"));
    // 0x4736 is 0x0736 with the reply bit 0x4000 set; the reply completes the read.
    lower->inject(PanelMessage::command(0x4736, "0101 0101 02 1234"));
    QCOMPARE(app->queueSize(), 0);
    QCoreApplication::sendPostedEvents();
    // No slot was given, so nothing is called even after posted events run.
    QCOMPARE(recorder->count(), 0);
}

void TestConfigurationSet::readForDeletedReceiverIsNotParsed()
{
    // On the heap so it can be deleted while its request waits.
    auto* gone = new ConfigurationRecorder;
    QVERIFY(set()->readAccessCodes(1, 1, gone, SLOT(onCodes(int, QStringList))));
    delete gone;
    LogCapture log;
    // The reply still completes and leaves the queue; the log shows it was received but no code
    // length was parsed.
    lower->inject(PanelMessage::command(0x4736, "0101 0101 02 1234"));
    QCOMPARE(app->queueSize(), 0);
    QCOMPARE(log.matching("get response of access code!").size(), 1);
    QVERIFY(log.matching("code len").isEmpty());
    // Runs whatever was posted before the rig is torn down.
    QCoreApplication::sendPostedEvents();
}

void TestConfigurationSet::unexpectedCompletionsWarnAndStillCallBack()
{
    // A Command Request for a group-7 number that the set does not ask for.
    Application::Message request(ConfigurationSet::CommandRequest, true, 0x0773);
    request.setCallback(recorder, SLOT(onResult(int)));
    request.data = hex("0773 0101");
    QTest::ignoreMessage(QtWarningMsg, "Kivo ConfigurationSet: received unexpected response 0773 to 0800");
    // dispatchResponse returns false for a response the set does not expect, but still calls back
    // with the given result, here 0.
    QVERIFY(!app->dispatchResponse(request, 0, 0x0773, hex("01")));

    // A refusal of it, handed on under command 0: the number comes from the request.
    QTest::ignoreMessage(QtWarningMsg, "Kivo ConfigurationSet: received unexpected response 0773 to 0800");
    // The refusal's 261 reaches the slot unchanged, with no data.
    QVERIFY(!app->dispatchResponse(request, 261, 0x0773, QByteArray()));

    // A plain request for a number the set does not handle; its warning names only that number.
    Application::Message other(0x0760, true);
    other.setCallback(recorder, SLOT(onResult(int)));
    QTest::ignoreMessage(QtWarningMsg, "Kivo ConfigurationSet: received unexpected response 0760");
    QVERIFY(!app->dispatchResponse(other, 0, 0x0760, QByteArray()));

    QCoreApplication::sendPostedEvents();
    // All three callbacks run once posted events are delivered, in dispatch order.
    QCOMPARE(recorder->results(), (QList<int>{0, 261, 0}));
}

void TestConfigurationSet::accessCodePrefixGoesBeforeTheCommand_data()
{
    QTest::addColumn<Send>("send");
    QTest::addColumn<QByteArray>("message");
    const char* result = SLOT(onResult(int));
    const char* time = SLOT(onDateTime(int, QDateTime));
    // The prefix is 0703, a byte count, then the code two digits per byte, followed by the command
    // itself.
    QTest::newRow("readDateTime, four digits")
        << Send([=](ConfigurationSet* s, QObject* r) { return s->readDateTime("1234", r, time); })
        << hex("0703 02 1234 0731 00");
    // Five digits take three bytes, 12 34 05, with the last digit alone in the low half of its
    // byte.
    QTest::newRow("readDateTime, odd code: byte count 3")
        << Send([=](ConfigurationSet* s, QObject* r) { return s->readDateTime("12345", r, time); })
        << hex("0703 03 123405 0731 00");
    QTest::newRow("readDateTime, no code: no prefix")
        << Send([=](ConfigurationSet* s, QObject* r) { return s->readDateTime(r, time); }) << hex("0731 00");
    // The prefix goes before the write's own bytes, which are the same as without a code.
    QTest::newRow("writeDateTime with a code")
        << Send([=](ConfigurationSet* s, QObject* r) {
               return s->writeDateTime(QDateTime(QDate(2024, 3, 15), QTime(13, 45, 30)), "9876", r, result);
           })
        << hex("0703 02 9876 0741 00 6DAF306F");
    QTest::newRow("writeDateTime without a code")
        << Send([=](ConfigurationSet* s, QObject* r) {
               return s->writeDateTime(QDateTime(QDate(2024, 3, 15), QTime(13, 45, 30)), r, result);
           })
        << hex("0741 00 6DAF306F");
}

void TestConfigurationSet::accessCodePrefixGoesBeforeTheCommand()
{
    QFETCH(Send, send);
    QFETCH(QByteArray, message);
    QVERIFY(send(set(), recorder));
    // The prefix and the command go out as one written message.
    QCOMPARE(lower->written, QList<QByteArray>{message});
}

void TestConfigurationSet::receivedAccessCodesAreMaskedInTraces()
{
    LogCapture log;
    // Two codes, 2468 and 1357, in one reply.
    QVERIFY(set()->readAccessCodes(1, 2, recorder, SLOT(onCodes(int, QStringList))));
    lower->inject(PanelMessage::command(0x4736, "0101 0102 02 2468 1357"));
    QVERIFY(recorder->waitFor(1));
    // The slot receives the codes in full; only the traces hide them.
    QCOMPARE(recorder->describe(0), QString("[2468, 1357]"));
    // A trace of the reply exists, with stars after its command bytes.
    QVERIFY(!log.matching("47 36 **").isEmpty());
    for (const QString& line : log.lines()) {
        // No log line may hold either code, whether as spaced hex bytes or run together.
        QVERIFY2(!line.contains("24 68") && !line.contains("2468"), qPrintable(line));
        QVERIFY2(!line.contains("13 57") && !line.contains("1357"), qPrintable(line));
    }
}

void TestConfigurationSet::codeCarryingCommandsAreMarked()
{
    // 0x4736 answers readAccessCodes and 0x0703 is the code prefix; 0x4737, the user-attribute
    // reply, and 0x0771 carry no code.
    QVERIFY(set()->carriesCode(0x4736));
    QVERIFY(set()->carriesCode(0x0703));
    QVERIFY(!set()->carriesCode(0x4737));
    QVERIFY(!set()->carriesCode(0x0771));
    QCOMPARE(ConfigurationSet::accessCodePrefix("1234"), hex("0703 02 1234"));
    // An odd digit count pads its last byte: "123" packs as 12 03 with a count of 2.
    QCOMPARE(ConfigurationSet::accessCodePrefix("123"), hex("0703 02 1203"));
    // No code gives a count of 0 and no digits.
    QCOMPARE(ConfigurationSet::accessCodePrefix(QString()), hex("0703 00"));
}

void TestConfigurationSet::messagesWithCodesAreMarkedForMasking()
{
    FakePacketDevice device;
    // Group 0x07's completions go to a stand-in, to see the Messages the set built.
    StandInApplication<ConfigurationSet::Group> recording(&device, nullptr);
    recording.standIn.callsBack = false;
    ConfigurationSet* codes = recording.configurationSet;
    const char* slot = SLOT(onResult(int));
    const QDateTime time(QDate(2024, 3, 15), QTime(13, 45, 30));
    QVERIFY(codes->enterMode(1, 1, "1234", 1, recorder, slot));
    QVERIFY(codes->send0700(1, 2, "1234", recorder, slot));
    QVERIFY(codes->writeAccessCodes(1, {"1234"}, recorder, slot));
    QVERIFY(codes->readDateTime("1234", recorder, SLOT(onDateTime(int, QDateTime))));
    QVERIFY(codes->writeDateTime(time, "1234", recorder, slot));
    QVERIFY(codes->readDateTime(recorder, SLOT(onDateTime(int, QDateTime))));
    QVERIFY(codes->writeDateTime(time, recorder, slot));
    QVERIFY(codes->exitMode(1, recorder, slot));
    // Sequences 0 to 7 answer the eight requests in the order sent, each with code 0x10.
    for (int seq = 0; seq < 8; ++seq)
        device.inject(PanelMessage::commandResponse(static_cast<quint8>(seq), 0x10));

    const QList<Application::Message>& messages = recording.standIn.messages;
    QCOMPARE(messages.size(), 8);
    QList<bool> marked;
    for (const Application::Message& message : messages)
        marked.append(message.carriesCode);
    // The five requests that send a code, or write codes, are marked; the date and time read and
    // write without a code, and exitMode, are not.
    QCOMPARE(marked, (QList<bool>{true, true, true, true, true, false, false, false}));
    // Message 3 is readDateTime with a code and holds the prefix; message 5, the same read without
    // a code, has none.
    QCOMPARE(messages.at(3).prefix, hex("0703 02 1234"));
    QVERIFY(messages.at(5).prefix.isEmpty());
    // enterMode's trace leaves out the code's bytes.
    QVERIFY(!messages.at(0).traceDump().contains("12 34"));
}

KEYPAD_TEST_GUILESS_MAIN(TestConfigurationSet)
#include "tst_ConfigurationSet.moc"
