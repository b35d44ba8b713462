/*
 * Drives FirmwareUpdate through a ProtocolRig that init and cleanup set up and tear down around
 * each test function, so no state carries over between tests. Commands from the panel are injected
 * on the lower link and checked through the signal they raise, the log lines and any bytes written
 * back. Requests are checked by the exact bytes written. Responses enter either through the
 * application's dispatchResponse or straight into handleResponse.
 */
#include "kivo/Application.h"
#include "kivo/FirmwareUpdate.h"
#include "kivo/Message.h"
#include "tests/support/Hex.h"
#include "tests/support/LogCapture.h"
#include "tests/support/MetaTypeCheck.h"
#include "tests/support/PanelMessage.h"
#include "tests/support/ProtocolRig.h"
#include "tests/support/TestRegistry.h"

#include <QSignalSpy>
#include <QtTest>

using kivo::Application;
using kivo::FirmwareUpdate;

class TestFirmwareUpdate : public QObject, private ProtocolRig<>
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void authorizeUpdateKnownAnswers_data();
    void authorizeUpdateKnownAnswers();
    void statusAsCommandAndAsReplyIsEmitted();
    void unknownCommandIsOnlyTraced();
    void malformedStatusIsDropped();
    void unexpectedResponseWarnsAndEmitsNothing();
    void signalArgumentTypesAreRegistered();

private:
    FirmwareUpdate* set() const { return app->firmwareUpdate; }
};

void TestFirmwareUpdate::init()
{
    setUpRig(WithoutSlotNameGuard);
}

void TestFirmwareUpdate::cleanup()
{
    tearDownRig();
}

void TestFirmwareUpdate::authorizeUpdateKnownAnswers_data()
{
    QTest::addColumn<quint16>("value");
    QTest::addColumn<QByteArray>("message");
    // The value follows the two command bytes 03 01, high byte first.
    QTest::newRow("0: 03 01 00 00") << quint16(0) << hex("0301 0000");
    QTest::newRow("high byte first") << quint16(0x1234) << hex("0301 1234");
}

void TestFirmwareUpdate::authorizeUpdateKnownAnswers()
{
    QFETCH(quint16, value);
    QFETCH(QByteArray, message);
    QVERIFY(set()->authorizeUpdate(value));
    QCOMPARE(lower->written, QList<QByteArray>{message});
    // authorizeUpdate awaits no answer, so nothing is queued for a reply.
    QCOMPARE(app->queueSize(), 0);   // no reply awaited, no sequence byte

    // With the lower link refusing writes, authorizeUpdate reports failure.
    lower->refuseWrites = true;
    QVERIFY(!set()->authorizeUpdate(value));
}

void TestFirmwareUpdate::statusAsCommandAndAsReplyIsEmitted()
{
    QSignalSpy spy(set(), &FirmwareUpdate::firmwareUpdateStatus);
    LogCapture log;
    // The status command's single payload byte is emitted as the int argument, and no reply is
    // written for it.
    lower->inject(PanelMessage::command(0x0306, "07"));
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.last().at(0).toInt(), 7);
    QCOMPARE(log.matching("*************Kivo FirmwareUpdate: status = 7*******************").size(), 1);
    QVERIFY(lower->written.isEmpty());

    // The answer to a request wrapped by another set is handed on as a reply.
    const Application::Message wrapped(0x0800, true, 0x0306);
    // dispatchResponse returns false here yet still hands the 0306 answer on, emitting 0xFE as
    // 254.
    QCOMPARE(app->dispatchResponse(wrapped, 0, 0x0306, hex("FE")), false);
    QCOMPARE(spy.count(), 2);
    QCOMPARE(spy.last().at(0).toInt(), 0xFE);
}

void TestFirmwareUpdate::unknownCommandIsOnlyTraced()
{
    LogCapture log;
    lower->inject(PanelMessage::command(0x0399, "01 02"));
    // 0301 is the request this side sends, so arriving as a command it is unexpected too.
    lower->inject(PanelMessage::command(0x0301, "0000"));
    QVERIFY(lower->written.isEmpty());   // no Command Error for this group
    // Each of the two commands logs the line once.
    QCOMPARE(log.matching("!!!!!!!!!!!!!!!!!Kivo FirmwareUpdate: recieved unexpected command !!!!!!!!!!!!!!").size(),
             2);
}

void TestFirmwareUpdate::malformedStatusIsDropped()
{
    QSignalSpy spy(set(), &FirmwareUpdate::firmwareUpdateStatus);
    QTest::ignoreMessage(QtWarningMsg, "Kivo FirmwareUpdate: malformed command 0306 dropped");
    // A status command without its payload byte is dropped with a warning instead of being
    // emitted.
    lower->inject(PanelMessage::command(0x0306));
    QCOMPARE(spy.count(), 0);
    QVERIFY(lower->written.isEmpty());
}

void TestFirmwareUpdate::unexpectedResponseWarnsAndEmitsNothing()
{
    QSignalSpy spy(set(), &FirmwareUpdate::firmwareUpdateStatus);
    QTest::ignoreMessage(QtWarningMsg, "Kivo FirmwareUpdate: received unexpected response");
    const Application::Message wrapped(0x0800, true, 0x0307);
    QCOMPARE(app->dispatchResponse(wrapped, 0, 0x0307, hex("01")), false);
    QTest::ignoreMessage(QtWarningMsg, "Kivo FirmwareUpdate: received unexpected response");
    // Called directly, handleResponse answers 0 for a message it does not expect.
    QCOMPARE(set()->handleResponse(Application::Message(0x0301, true), -2, 0, QByteArray()), quint16(0));
    QCOMPARE(spy.count(), 0);
}

void TestFirmwareUpdate::signalArgumentTypesAreRegistered()
{
    QCOMPARE(unregisteredSignalArguments(&FirmwareUpdate::staticMetaObject), QStringList());
    const QMetaObject& meta = FirmwareUpdate::staticMetaObject;
    // indexOfSignal equal to methodOffset makes firmwareUpdateStatus(int) the first method the
    // class itself declares.
    QCOMPARE(meta.indexOfSignal("firmwareUpdateStatus(int)"), meta.methodOffset());
}

KEYPAD_TEST_GUILESS_MAIN(TestFirmwareUpdate)
#include "tst_FirmwareUpdate.moc"
