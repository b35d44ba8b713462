/*
 * Exercises VirtualKeypadSet through a protocol rig. Tests either call its request methods and
 * check the frames written to the rig's lower layer, or inject panel frames into that layer and
 * check the resulting signals, warnings and replies. init builds a fresh rig before every test and
 * cleanup tears it down, so the written frames, the queue and the sequence numbers start over each
 * time. Expected frames are hex strings whose spaces only aid reading; numbers inside payloads
 * appear as a length byte followed by that many big-endian bytes, as the 300 to 02 01 2C rows
 * show.
 */
#include "kivo/Application.h"
#include "kivo/Message.h"
#include "kivo/VirtualKeypadSet.h"
#include "tests/support/Hex.h"
#include "tests/support/LogCapture.h"
#include "tests/support/MetaTypeCheck.h"
#include "tests/support/PanelMessage.h"
#include "tests/support/ProtocolRig.h"
#include "tests/support/SlotNameGuard.h"
#include "tests/support/TestRegistry.h"

#include <QSignalSpy>
#include <QtTest>

using kivo::Application;
using kivo::VirtualKeypadSet;

namespace {

// Receives the display text through a queued connection, as the panel
// model's slot may.
class DisplayReceiver : public QObject
{
    Q_OBJECT

public:
    // Texts in the order the queued slot ran, so the test can wait for them after the event loop
    // has delivered the call.
    QList<QByteArray> texts;

public slots:
    // The reference parameter matches the signal's signature exactly, which string-based connect
    // needs in order to find the slot.
    void onLcdUpdate(quint32, int, int, QByteArray& message) { texts.append(message); }
};

} // namespace

// Private inheritance from ProtocolRig supplies app, lower and recorder, which every test uses.
class TestVirtualKeypadSet : public QObject, private ProtocolRig<>
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void enableRequestKnownAnswers_data();
    void enableRequestKnownAnswers();
    void enableMatchesWorkedExampleWithSequence0x11();
    void enableResultReachesSlot_data();
    void enableResultReachesSlot();
    void keyPressKnownAnswersGoOutWhileRequestOutstanding_data();
    void keyPressKnownAnswersGoOutWhileRequestOutstanding();
    void keyPressThatCannotBeWrittenIsLogged();
    void lcdUpdateLengths_data();
    void lcdUpdateLengths();
    void malformedDisplayCommandsAreDropped_data();
    void malformedDisplayCommandsAreDropped();
    void ledStatusGivesLedFirst_data();
    void ledStatusGivesLedFirst();
    void cursorUpdateIsEmitted();
    void displayTextStaysOutOfTraces();
    void unknownCommandIsRefusedWithCommandError();
    void unexpectedResponseWarnsAndStillCallsBack();
    void signalArgumentTypesAreRegistered();
    void displayTextCrossesQueuedConnection();

private:
    VirtualKeypadSet* set() const { return app->virtualKeypadSet; }
};

void TestVirtualKeypadSet::init()
{
    // The rig is built without its own slot-name guard, so each test that passes a SLOT string
    // creates a local SlotNameGuard instead.
    setUpRig(WithoutSlotNameGuard);
}

void TestVirtualKeypadSet::cleanup()
{
    tearDownRig();
}

void TestVirtualKeypadSet::enableRequestKnownAnswers_data()
{
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("second");
    QTest::addColumn<bool>("on");
    QTest::addColumn<QByteArray>("message");
    QTest::newRow("on: 0F 00 00 01 00 01 00 02") << 0 << 0 << true << hex("0F00 00 0100 0100 02");
    QTest::newRow("off: state 00") << 0 << 0 << false << hex("0F00 00 0100 0100 00");
    // Here 300 is 0x012C, so it goes out as length 02 then 01 2C, while 5 fits one byte as 01 05;
    // the last byte is 02 for on and 00 for off.
    QTest::newRow("two-byte numbers") << 300 << 5 << true << hex("0F00 00 02012C 0105 02");
}

void TestVirtualKeypadSet::enableRequestKnownAnswers()
{
    QFETCH(int, first);
    QFETCH(int, second);
    QFETCH(bool, on);
    QFETCH(QByteArray, message);
    SlotNameGuard guard;
    QVERIFY(set()->enableVK(first, second, on, recorder, SLOT(onResult(int))));
    // Exactly one frame must be written, and the request stays queued (size 1) because no response
    // has been injected yet.
    QCOMPARE(lower->written, QList<QByteArray>{message});
    QCOMPARE(app->queueSize(), 1);
}

void TestVirtualKeypadSet::enableMatchesWorkedExampleWithSequence0x11()
{
    SlotNameGuard guard;
    // Seventeen enable requests, each answered with a response carrying the sequence just written,
    // move the next sequence number to 0x11.
    for (int seq = 0; seq < 0x11; ++seq) {
        QVERIFY(set()->enableVK(0, 0, false, recorder, SLOT(onResult(int))));
        lower->inject(PanelMessage::commandResponse(lower->lastSequence(), 0));
    }
    QVERIFY(set()->enableVK(0, 0, true, recorder, SLOT(onResult(int))));
    // The third byte of the frame carries the sequence, 11 here.
    QCOMPARE(lower->lastWritten(), hex("0F 00 11 01 00 01 00 02"));
    lower->inject(hex("05 02 11 00"));
    // The 17 earlier answers plus this one make 0x12, which is 18 callbacks in all; the last one
    // must report code 0.
    QVERIFY(recorder->waitFor(0x12));
    QCOMPARE(recorder->results().last(), 0);
}

void TestVirtualKeypadSet::enableResultReachesSlot_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<int>("result");
    QTest::newRow("accepted") << PanelMessage::commandResponse(0, 0) << 0;
    QTest::newRow("response code 23") << PanelMessage::commandResponse(0, 23) << 23;
    // The expected 260 is 0x0104, so this refusal reaches the slot as a value distinct from any
    // plain response code such as 23.
    QTest::newRow("refused: 05 01 0F 00 04") << hex("0501 0F00 04") << 260;
}

void TestVirtualKeypadSet::enableResultReachesSlot()
{
    QFETCH(QByteArray, answer);
    QFETCH(int, result);
    SlotNameGuard guard;
    QVERIFY(set()->enableVK(0, 0, true, recorder, SLOT(onResult(int))));
    lower->inject(answer);
    // Any answer, accepted or refused, removes the request from the queue before the callback is
    // awaited.
    QCOMPARE(app->queueSize(), 0);
    QVERIFY(recorder->waitFor(1));
    QCOMPARE(recorder->results(), QList<int>{result});
}

void TestVirtualKeypadSet::keyPressKnownAnswersGoOutWhileRequestOutstanding_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<int>("key");
    QTest::addColumn<QByteArray>("message");
    QTest::newRow("(0, 5): 0F 01 00 01 00 05") << 0 << 5 << hex("0F01 00 0100 05");
    QTest::newRow("two-byte number") << 300 << 12 << hex("0F01 00 02012C 0C");
}

void TestVirtualKeypadSet::keyPressKnownAnswersGoOutWhileRequestOutstanding()
{
    QFETCH(int, number);
    QFETCH(int, key);
    QFETCH(QByteArray, message);
    SlotNameGuard guard;
    QVERIFY(set()->enableVK(0, 0, true, recorder, SLOT(onResult(int))));
    set()->sendKeyPress(number, key);
    QCOMPARE(lower->written.size(), 2);
    QCOMPARE(lower->written.last(), message);
    QCOMPARE(app->queueSize(), 1);
}

void TestVirtualKeypadSet::keyPressThatCannotBeWrittenIsLogged()
{
    // With writes refused, sendKeyPress has nothing queued to fall back on, so the only trace is
    // the warning below.
    lower->refuseWrites = true;
    QTest::ignoreMessage(QtWarningMsg, "Kivo VirtualKeypadSet: Key Pressed failed");
    set()->sendKeyPress(0, 5);
    QVERIFY(lower->written.isEmpty());
}

void TestVirtualKeypadSet::lcdUpdateLengths_data()
{
    QTest::addColumn<int>("length");
    QTest::addColumn<bool>("emitted");
    QTest::newRow("1") << 1 << true;
    QTest::newRow("32, the longest") << 32 << true;
    QTest::newRow("0") << 0 << false;
    QTest::newRow("33") << 33 << false;
    // 32 is the longest accepted text; 0, 33 and 255 all take the out-of-range path.
    QTest::newRow("255") << 255 << false;
}

void TestVirtualKeypadSet::lcdUpdateLengths()
{
    QFETCH(int, length);
    QFETCH(bool, emitted);
    QSignalSpy spy(set(), QOverload<quint32, int, int, QByteArray&>::of(&VirtualKeypadSet::lcdUpdate));
    QByteArray text;
    for (int i = 0; i < length; ++i)
        text.append(static_cast<char>(0x41 + i % 26));
    // Two ignored numbers, type 0x0102, row 1, column 7, length, one
    // ignored byte, the text.
    const QByteArray payload = hex("0100 0105 020102 01 07") + char(length) + hex("FF") + text;
    if (!emitted)
        QTest::ignoreMessage(QtWarningMsg, "Kivo VirtualKeypadSet: LCD Update length out of range");
    lower->inject(PanelMessage::command(0x0F02, "") + payload);
    // Display text commands are never answered, whether the text is accepted or dropped.
    QVERIFY(lower->written.isEmpty());   // no answer either way
    if (!emitted) {
        QCOMPARE(spy.count(), 0);
        return;
    }
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.first().at(0).value<quint32>(), quint32(0x0102));
    QCOMPARE(spy.first().at(1).toInt(), 1);
    QCOMPARE(spy.first().at(2).toInt(), 7);
    QCOMPARE(spy.first().at(3).toByteArray(), text);
}

void TestVirtualKeypadSet::malformedDisplayCommandsAreDropped_data()
{
    QTest::addColumn<quint16>("command");
    QTest::addColumn<QByteArray>("payload");
    QTest::newRow("text shorter than its length") << quint16(0x0F02) << hex("0100 0100 0100 01 00 05 00 414243");
    QTest::newRow("text header cut short") << quint16(0x0F02) << hex("0100 0100 0100 01 00");
    // A number that claims five bytes is rejected even though the bytes are present.
    QTest::newRow("text: number of five bytes") << quint16(0x0F02) << hex("05 0000000000 0100 0100 01 00 01 00 41");
    QTest::newRow("cursor cut short") << quint16(0x0F03) << hex("0100 0100 02 01");
    QTest::newRow("cursor: leading number cut short") << quint16(0x0F03) << hex("0100 02");
    QTest::newRow("LED cut short") << quint16(0x0F04) << hex("0100 0100 01");
    // An empty payload must be dropped without reading past its end.
    QTest::newRow("LED: empty") << quint16(0x0F04) << QByteArray();
}

void TestVirtualKeypadSet::malformedDisplayCommandsAreDropped()
{
    QFETCH(quint16, command);
    QFETCH(QByteArray, payload);
    QSignalSpy text(set(), QOverload<quint32, int, int, QByteArray&>::of(&VirtualKeypadSet::lcdUpdate));
    QSignalSpy cursor(set(), &VirtualKeypadSet::lcdCursorUpdate);
    QSignalSpy led(set(), &VirtualKeypadSet::ledStatus);
    QTest::ignoreMessage(QtWarningMsg, qPrintable(QStringLiteral("Kivo VirtualKeypadSet: malformed command %1 dropped")
                                                      .arg(QString::number(command, 16).toUpper().rightJustified(4, '0'))));
    lower->inject(PanelMessage::command(command) + payload);
    // A malformed frame emits none of the three signals, not just the one its command code would
    // select.
    QCOMPARE(text.count() + cursor.count() + led.count(), 0);
    QVERIFY(lower->written.isEmpty());
}

void TestVirtualKeypadSet::ledStatusGivesLedFirst_data()
{
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<int>("led");
    QTest::addColumn<int>("status");
    QTest::newRow("status 1, LED 3") << hex("0100 0100 01 03") << 3 << 1;
    QTest::newRow("status 0, LED 1") << hex("0100 0100 00 01") << 1 << 0;
    // The LED byte comes last on the wire but is emitted first; the wider-number row checks that
    // 2-byte and 3-byte leading numbers are skipped by their length prefixes.
    QTest::newRow("status 2, LED 4, wider numbers") << hex("020102 03010203 02 04") << 4 << 2;
}

void TestVirtualKeypadSet::ledStatusGivesLedFirst()
{
    QFETCH(QByteArray, payload);
    QFETCH(int, led);
    QFETCH(int, status);
    QSignalSpy spy(set(), &VirtualKeypadSet::ledStatus);
    lower->inject(PanelMessage::command(0x0F04) + payload);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.first(), (QVariantList{led, status}));
    QVERIFY(lower->written.isEmpty());
}

void TestVirtualKeypadSet::cursorUpdateIsEmitted()
{
    QSignalSpy spy(set(), &VirtualKeypadSet::lcdCursorUpdate);
    // After two one-byte numbers, the three cursor bytes 02 01 0F arrive as 2, 1 and 15.
    lower->inject(PanelMessage::command(0x0F03, "0100 0100 02 01 0F"));
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.first().at(0).value<quint8>(), quint8(2));
    QCOMPARE(spy.first().at(1).value<quint8>(), quint8(1));
    QCOMPARE(spy.first().at(2).value<quint8>(), quint8(15));
    QVERIFY(lower->written.isEmpty());
}

void TestVirtualKeypadSet::displayTextStaysOutOfTraces()
{
    QSignalSpy spy(set(), qOverload<quint32, int, int, QByteArray&>(&VirtualKeypadSet::lcdUpdate));
    LogCapture log;
    lower->inject(PanelMessage::command(0x0F02, "0100 0100 0100 01 00 04 00 0034 0037"));
    QCOMPARE(spy.count(), 1);
    // The trace names the command and its size, not the text ("47").
    QCOMPARE(log.matching(QStringLiteral("0f 02 ** (16 bytes)")).size(), 1);
    for (const QString& line : log.lines())
        QVERIFY2(!line.contains(QStringLiteral("00 34 00 37")), qPrintable(line));
    // carriesCode marks the text command as one whose payload is masked; the cursor command is
    // logged in full.
    QVERIFY(set()->carriesCode(VirtualKeypadSet::LcdUpdateCommand));
    QVERIFY(!set()->carriesCode(VirtualKeypadSet::CursorCommand));
}

void TestVirtualKeypadSet::unknownCommandIsRefusedWithCommandError()
{
    QTest::ignoreMessage(QtWarningMsg, "Kivo VirtualKeypadSet: received unexpected command");
    lower->inject(PanelMessage::command(0x0F05, "01"));
    // The refusal echoes the unknown code 0F05 in the reply and is the only frame written.
    QCOMPARE(lower->written, QList<QByteArray>{hex("05 01 0F 05 02")});
}

void TestVirtualKeypadSet::unexpectedResponseWarnsAndStillCallsBack()
{
    QTest::ignoreMessage(QtWarningMsg, "Kivo VirtualKeypadSet: received unexpected response");
    Application::Message message(0x0F07, true);
    message.setCallback(recorder, SLOT(onResult(int)));
    // A response that matches no request still returns 0 and still runs the message's callback,
    // which arrives only once events are processed.
    QCOMPARE(set()->handleResponse(message, 0, 0, QByteArray()), quint16(0));
    QCoreApplication::processEvents();
    QCOMPARE(recorder->results(), QList<int>{0});
}

void TestVirtualKeypadSet::signalArgumentTypesAreRegistered()
{
    // Each signal argument type must be registered with the meta-type system, or queued
    // connections could not carry it.
    QCOMPARE(unregisteredSignalArguments(&VirtualKeypadSet::staticMetaObject), QStringList());
    // Signals in the declared order, with their exact signatures (moc spells
    // quint32 and quint8 as uint and uchar; the lookup takes either).
    const QMetaObject& meta = VirtualKeypadSet::staticMetaObject;
    const char* const expected[] = {"lcdUpdate(quint32,int,int,QString&)", "lcdUpdate(quint32,int,int,QByteArray&)",
                                    "ledStatus(int,int)", "lcdCursorUpdate(quint8,quint8,quint8)"};
    // The class's own methods begin at methodOffset, so the four signals must take the first four
    // indices in declaration order.
    int index = meta.methodOffset();
    for (const char* signature : expected) {
        QCOMPARE(meta.indexOfSignal(QMetaObject::normalizedSignature(signature).constData()), index);
        ++index;
    }
    // The method after the last expected signal is not a signal, so no extra signal has been
    // declared.
    QCOMPARE(meta.method(index).methodType() == QMetaMethod::Signal, false);
}

void TestVirtualKeypadSet::displayTextCrossesQueuedConnection()
{
    DisplayReceiver receiver;
    QVERIFY(connect(set(), SIGNAL(lcdUpdate(quint32, int, int, QByteArray&)), &receiver,
                    SLOT(onLcdUpdate(quint32, int, int, QByteArray&)), Qt::QueuedConnection));
    lower->inject(PanelMessage::command(0x0F02, "0100 0100 0100 01 00 02 00 4849"));
    // Right after the inject the queued call has not run yet; QTRY_COMPARE spins the event loop
    // until the text arrives.
    QVERIFY(receiver.texts.isEmpty());
    QTRY_COMPARE(receiver.texts, QList<QByteArray>{"HI"});
}

KEYPAD_TEST_GUILESS_MAIN(TestVirtualKeypadSet)
#include "tst_VirtualKeypadSet.moc"
