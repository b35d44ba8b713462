/*
 * Drives AccessLevelSet through the protocol rig. Requests 0400 and 0401 are checked byte for byte
 * on the written link and through the result their callback receives, and panel command 0402 is
 * checked through the leadInOut signal. The rig's app holds the set, lower records what is written
 * and injects what the panel sends, and recorder collects callback results. init sets up the rig
 * without the slot name guard before every test and cleanup tears it down, so a test that wants
 * misspelt slots to fail opens its own SlotNameGuard.
 */
#include "kivo/AccessLevelSet.h"
#include "kivo/Application.h"
#include "kivo/Message.h"
#include "tests/support/Hex.h"
#include "tests/support/LogCapture.h"
#include "tests/support/MetaTypeCheck.h"
#include "tests/support/PanelMessage.h"
#include "tests/support/ProtocolRig.h"
#include "tests/support/SlotNameGuard.h"
#include "tests/support/TestRegistry.h"

#include <QSignalSpy>
#include <QtTest>

using kivo::AccessLevelSet;
using kivo::Application;

class TestAccessLevelSet : public QObject, private ProtocolRig<>
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void requestKnownAnswers_data();
    void requestKnownAnswers();
    void requestResultsReachSlot_data();
    void requestResultsReachSlot();
    void accessCodeNeverReachesLog();
    void leadInOut_data();
    void leadInOut();
    void malformedLeadInOutIsDropped_data();
    void malformedLeadInOutIsDropped();
    void unknownCommandIsRefusedWithCommandError();
    void unexpectedResponseWarnsAndStillCallsBack();
    void signalArgumentTypesAreRegistered();

private:
    // Shortcut to the set held by the rig's application object.
    AccessLevelSet* set() const { return app->accessLevelSet; }
};

void TestAccessLevelSet::init()
{
    setUpRig(WithoutSlotNameGuard);
}

void TestAccessLevelSet::cleanup()
{
    tearDownRig();
}

void TestAccessLevelSet::requestKnownAnswers_data()
{
    QTest::addColumn<int>("command");
    QTest::addColumn<int>("number");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QByteArray>("message");
    // As the rows show, a number goes out as a length byte followed by that many big-endian bytes:
    // 0 is a lone 00, 5 is 01 05 and 300 is 02 01 2C. For 0400 the value byte and the code, when
    // present, follow the sequence byte 00 and the number.
    QTest::newRow("0400, number 0 is a lone 00") << 0x0400 << 0 << 1 << "1234" << hex("0400 00 00 01 1234");
    QTest::newRow("0400, five digits") << 0x0400 << 5 << 2 << "12345" << hex("0400 00 0105 02 123405");
    QTest::newRow("0400, no code") << 0x0400 << 300 << 0 << "" << hex("0400 00 02012C 00");
    QTest::newRow("0401, number 0") << 0x0401 << 0 << 0 << "" << hex("0401 00 00");
    QTest::newRow("0401, number 300") << 0x0401 << 300 << 0 << "" << hex("0401 00 02012C");
}

void TestAccessLevelSet::requestKnownAnswers()
{
    QFETCH(int, command);
    QFETCH(int, number);
    QFETCH(int, value);
    QFETCH(QString, code);
    QFETCH(QByteArray, message);
    // The guard stays in scope for the send call, so a slot name that does not resolve on recorder
    // fails the test.
    SlotNameGuard guard;
    const bool queued = command == 0x0400 ? set()->send0400(number, value, code, recorder, SLOT(onResult(int)))
                                          : set()->send0401(number, recorder, SLOT(onResult(int)));
    QVERIFY(queued);
    // Exactly one message is written, and it stays queued while it awaits its answer.
    QCOMPARE(lower->written, QList<QByteArray>{message});
    QCOMPARE(app->queueSize(), 1);
}

void TestAccessLevelSet::requestResultsReachSlot_data()
{
    QTest::addColumn<int>("command");
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<int>("result");
    QTest::newRow("0400 accepted") << 0x0400 << PanelMessage::commandResponse(0, 0) << 0;
    QTest::newRow("0400 invalid code") << 0x0400 << PanelMessage::commandResponse(0, 17) << 17;
    QTest::newRow("0401 accepted") << 0x0401 << PanelMessage::commandResponse(0, 0) << 0;
    // A Command Error reaching the callback gives 256 plus the error code, here 256 + 9 = 265,
    // while a Command Response passes its own code through unchanged.
    QTest::newRow("0401 refused: 05 01 04 01 09") << 0x0401 << hex("0501 0401 09") << 265;
}

void TestAccessLevelSet::requestResultsReachSlot()
{
    QFETCH(int, command);
    QFETCH(QByteArray, answer);
    QFETCH(int, result);
    SlotNameGuard guard;
    if (command == 0x0400)
        QVERIFY(set()->send0400(1, 1, "1234", recorder, SLOT(onResult(int))));
    else
        QVERIFY(set()->send0401(1, recorder, SLOT(onResult(int))));
    lower->inject(answer);
    // The callback is a queued call, so the test waits for the event loop to deliver it; by then
    // the answer has already emptied the queue.
    QVERIFY(recorder->waitFor(1));
    QCOMPARE(recorder->results(), QList<int>{result});
    QCOMPARE(app->queueSize(), 0);
}

void TestAccessLevelSet::accessCodeNeverReachesLog()
{
    LogCapture log;
    QVERIFY(set()->send0400(1, 1, "9876", recorder, SLOT(onResult(int))));
    lower->inject(PanelMessage::commandResponse(0, 0));
    QVERIFY(recorder->waitFor(1));
    // The code does go out on the link, so the loop below passes only if every logged line leaves
    // it out, whether hex-dumped with spaces or written packed.
    QCOMPARE(lower->written.first(), hex("0400 00 0101 01 9876"));
    for (const QString& line : log.lines()) {
        QVERIFY2(!line.contains("98 76") && !line.contains("9876"), qPrintable(line));
    }
}

void TestAccessLevelSet::leadInOut_data()
{
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<int>("partition");
    QTest::addColumn<bool>("leadIn");
    QTest::addColumn<int>("user");
    QTest::addColumn<int>("access");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QDateTime>("time");
    // The first three rows carry the same four time bytes, which are expected as this local time;
    // an all-zero time field yields a null QDateTime.
    const QDateTime time(QDate(2024, 3, 15), QTime(13, 45, 30), Qt::LocalTime);
    // The byte after the partition picks the direction: 0 gives leadIn true, and both 1 and 2 give
    // false.
    QTest::newRow("flag 0: lead in") << hex("0101 00 0102 03 04 6DAF306F") << 1 << true << 2 << 3 << 4 << time;
    QTest::newRow("flag 1: lead out") << hex("0102 01 02012C 00 01 6DAF306F") << 2 << false << 300 << 0 << 1
                                      << time;
    QTest::newRow("flag 2: lead out") << hex("0108 02 0100 05 06 6DAF306F") << 8 << false << 0 << 5 << 6 << time;
    QTest::newRow("invalid time fields give an invalid time")
        << hex("0101 00 0101 01 01 00000000") << 1 << true << 1 << 1 << 1 << QDateTime();
}

void TestAccessLevelSet::leadInOut()
{
    QFETCH(QByteArray, payload);
    QFETCH(int, partition);
    QFETCH(bool, leadIn);
    QFETCH(int, user);
    QFETCH(int, access);
    QFETCH(int, mode);
    QFETCH(QDateTime, time);
    QSignalSpy spy(set(), &AccessLevelSet::leadInOut);
    // PanelMessage::command builds the incoming 0402 header, and the row's payload follows it.
    lower->inject(PanelMessage::command(0x0402) + payload);
    QCOMPARE(spy.count(), 1);
    const QVariantList args = spy.first();
    QCOMPARE(args.at(0).toInt(), partition);
    QCOMPARE(args.at(1).toBool(), leadIn);
    QCOMPARE(args.at(2).toInt(), user);
    QCOMPARE(args.at(3).toInt(), access);
    QCOMPARE(args.at(4).toInt(), mode);
    QCOMPARE(args.at(5).toDateTime(), time);
    QVERIFY(lower->written.isEmpty());   // no Command Response
}

void TestAccessLevelSet::malformedLeadInOutIsDropped_data()
{
    QTest::addColumn<QByteArray>("payload");
    // Each row breaks one field: a time one byte short, nothing after the flag, a partition whose
    // length byte asks for two bytes but gets one, a user number with length byte 5, or no payload
    // at all.
    QTest::newRow("time cut short") << hex("0101 00 0102 03 04 6DAF30");
    QTest::newRow("no user") << hex("0101 00");
    QTest::newRow("partition number cut short") << hex("02 01");
    QTest::newRow("user number of five bytes") << hex("0101 00 05 0000000000 03 04 6DAF306F");
    QTest::newRow("empty") << QByteArray();
}

void TestAccessLevelSet::malformedLeadInOutIsDropped()
{
    QFETCH(QByteArray, payload);
    QSignalSpy spy(set(), &AccessLevelSet::leadInOut);
    // The warning is expected once per row; a missing or different warning fails the test.
    QTest::ignoreMessage(QtWarningMsg, "Kivo AccessLevelSet: malformed command 0402 dropped");
    lower->inject(PanelMessage::command(0x0402) + payload);
    QCOMPARE(spy.count(), 0);
    // A dropped command raises no signal and gets no answer on the link.
    QVERIFY(lower->written.isEmpty());
}

void TestAccessLevelSet::unknownCommandIsRefusedWithCommandError()
{
    QTest::ignoreMessage(QtWarningMsg, "Kivo AccessLevelSet: received unexpected command");
    lower->inject(PanelMessage::command(0x0403, "00"));
    // The refusal is a Command Error naming 0403 with error code 2.
    QCOMPARE(lower->written, QList<QByteArray>{hex("05 01 04 03 02")});
}

void TestAccessLevelSet::unexpectedResponseWarnsAndStillCallsBack()
{
    QTest::ignoreMessage(QtWarningMsg, "Kivo AccessLevelSet: received unexpected response 0405");
    Application::Message message(0x0405, true);
    message.setCallback(recorder, SLOT(onResult(int)));
    // handleResponse is called directly with an unexpected 0405 message; it returns 0 and still
    // hands result 0 to the callback, which arrives only after processEvents.
    QCOMPARE(set()->handleResponse(message, 0, 0, QByteArray()), quint16(0));
    QCoreApplication::processEvents();
    QCOMPARE(recorder->results(), QList<int>{0});
}

void TestAccessLevelSet::signalArgumentTypesAreRegistered()
{
    // Every signal argument type must be known to the meta-type system, or the signal could not be
    // queued or spied on.
    QCOMPARE(unregisteredSignalArguments(&AccessLevelSet::staticMetaObject), QStringList());
    const QMetaObject& meta = AccessLevelSet::staticMetaObject;
    // methodOffset is the index of the first method AccessLevelSet declares itself, so this checks
    // that leadInOut, with exactly these argument types, is its first signal.
    QCOMPARE(meta.indexOfSignal("leadInOut(int,bool,int,int,int,QDateTime)"), meta.methodOffset());
}

KEYPAD_TEST_GUILESS_MAIN(TestAccessLevelSet)
#include "tst_AccessLevelSet.moc"
