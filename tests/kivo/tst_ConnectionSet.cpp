/*
 * Exercises ConnectionSet over a fake transport. It checks what the set emits and stores for panel
 * pushes, and how it answers malformed commands (command error 1) and unknown ones (command error
 * 2). It checks how replies to Command Request 0x0800 reach its parsers before their callbacks,
 * and how the access-code handshake uses kivo.ini through AccessCodeSettings. init gives each test
 * a new temporary root and rig. The handshake helper drives connectSession through the panel's
 * Open Session and Request Access, so both the keypad's own Request Access and its answer to the
 * panel can be inspected. Further cases cover code files that are missing, malformed or
 * unreadable, and check that no code reaches the log.
 */
#include "kivo/AccessCodeSettings.h"
#include "kivo/Application.h"
#include "kivo/ConnectionSet.h"
#include "kivo/KivoTiming.h"
#include "kivo/Message.h"
#include "tests/support/Hex.h"
#include "tests/support/LinkToItself.h"
#include "tests/support/LogCapture.h"
#include "tests/support/FileBytes.h"
#include "tests/support/NotAFile.h"
#include "tests/support/PanelMessage.h"
#include "tests/support/ProtocolRig.h"
#include "tests/support/SlotNameGuard.h"
#include "tests/support/TempRoot.h"
#include "tests/support/TestRegistry.h"
#include "tests/support/WithoutFileOverride.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

using kivo::AccessCodeSettings;
using kivo::Application;
using kivo::ConnectionSet;

namespace {

// The Open Session body the handshake injects; the malformed "open without RX" row is this body
// without its last two bytes.
const char kConnectionSetPanelOpenBody[] = "81 0000 0200 0208 FFFF FFFF";

// Writes kivo.ini into the temporary root, replacing earlier contents; a failed QVERIFY here
// returns only from this helper and the calling test goes on.
void writeIni(const TempRoot& root, const QByteArray& contents)
{
    QFile file(root.file(AccessCodeSettings::KivoIniFile));
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(contents);
}

} // namespace

// The connection set's messages, data and access codes on the real
// application layer over a fake transport.
class TestConnectionSet : public QObject, private ProtocolRig<>
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void signalsHaveTheirSignaturesAndRegisteredTypes();
    void intervalsDefaultToTimingConstantsAndAreSettable();
    void sessionCallbackSlotResolves();

    void capabilitiesPushedAreEmitted();
    void panelStatusPushedIsEmitted();
    void softwareVersionPushedIsStoredWithFullStops();
    void malformedPushesAreRefusedWithCommandErrorOne_data();
    void malformedPushesAreRefusedWithCommandErrorOne();
    void unknownCommandGetsCommandErrorTwo();
    void panelBufferSizesAnsweredWithOwn();

    void repliesThroughDispatchAreParsedBeforeCallback_data();
    void repliesThroughDispatchAreParsedBeforeCallback();
    void requestsTravelInCommandRequest_data();
    void requestsTravelInCommandRequest();
    void refusedCommandRequestCallsBack();
    void malformedReplyCallsBackFailure();
    void failedRepliesCallBackTheirResult_data();
    void failedRepliesCallBackTheirResult();

    void enrolmentRequestOnTheWire();
    void lumenPollSendsPollUnderTheResetTimer();

    void keypadCodeDefaultsToBuiltInValue();
    void keypadCodeFromSettings_data();
    void keypadCodeFromSettings();
    void panelCodeCheck_data();
    void panelCodeCheck();
    void codeFileThatCannotBeReadAcceptsNoPanel_data();
    void codeFileThatCannotBeReadAcceptsNoPanel();
    void uncheckedPanelIsReportedOncePerSession();
    void accessCodesNeverReachTheLog();
    void sameCodeComparesWholeCode_data();
    void sameCodeComparesWholeCode();

private:
    // The opening handshake up to Request Access from the panel (the panel
    // sends panelCode); returns the keypad's Request Access.
    QByteArray handshake(const QByteArray& panelCode);

    // Made before the rig in init and reset after it in cleanup, so the settings root exists for
    // the rig's whole life.
    std::unique_ptr<TempRoot> root;
    ConnectionSet* set = nullptr;
};

void TestConnectionSet::init()
{
    root = std::make_unique<TempRoot>();
    setUpRig(WithoutSlotNameGuard);
    set = app->connectionSet;
}

void TestConnectionSet::cleanup()
{
    tearDownRig();
    root.reset();
}

QByteArray TestConnectionSet::handshake(const QByteArray& panelCode)
{
    // connectSession's message is accepted by a response on the keypad's last sequence, and
    // processEvents runs any queued work before the panel speaks.
    set->connectSession();
    lower->inject(PanelMessage::commandResponse(lower->lastSequence(), 0));
    QCoreApplication::processEvents();
    // The panel's Open Session on sequence 0x30; the keypad answers with its own Request Access,
    // taken next as the last write.
    lower->inject(PanelMessage::withSequence(0x060A, 0x30, hex(kConnectionSetPanelOpenBody)));
    const QByteArray request = lower->lastWritten();
    lower->inject(PanelMessage::commandResponse(lower->lastSequence(), 0));
    QCoreApplication::processEvents();
    // Cleared so callers see only what the keypad writes in answer to the panel's Request Access.
    lower->written.clear();
    // Request Access on sequence 0x31, with the code behind one length byte: four code bytes give
    // 04.
    lower->inject(PanelMessage::withSequence(0x060E, 0x31, char(panelCode.size()) + panelCode));
    return request;
}

void TestConnectionSet::signalsHaveTheirSignaturesAndRegisteredTypes()
{
    // As the panel model spells them; the meta-object resolves quint32 and
    // quint16 through their registered names.
    const char* const spelled[] = {"connected()", "disconnected()", "connectError()", "lumenRestored()",
                                   "caps(quint32,quint32,quint32,quint32,quint32,quint32)",
                                   "panelStatus(int,quint16)"};
    const QMetaObject* meta = set->metaObject();
    QList<int> declared;
    // methodOffset skips QObject's own methods, so declared holds only the set's signals in
    // declaration order.
    for (int i = meta->methodOffset(); i < meta->methodCount(); ++i) {
        if (meta->method(i).methodType() == QMetaMethod::Signal)
            declared << i;
    }
    QList<int> found;
    for (const char* signature : spelled)
        found << meta->indexOfSignal(QMetaObject::normalizedSignature(signature).constData());
    // The lists must match element for element, so the six spellings must be all of the set's
    // signals, in declared order.
    QCOMPARE(found, declared);
    QCOMPARE(QMetaType::type("quint32"), int(QMetaType::UInt));
    QCOMPARE(QMetaType::type("quint16"), int(QMetaType::UShort));
    QSignalSpy caps(set, SIGNAL(caps(quint32,quint32,quint32,quint32,quint32,quint32)));
    QVERIFY(caps.isValid());
    for (const char* slot : {"reset(bool)", "reset()", "poll()", "lumenPoll()", "msgComplete(int)"})
        QVERIFY2(meta->indexOfSlot(slot) >= 0, slot);
}

void TestConnectionSet::intervalsDefaultToTimingConstantsAndAreSettable()
{
    QCOMPARE(set->pollInterval(), kivo::timing::PollMs);
    QCOMPARE(set->sessionResetInterval(), kivo::timing::SessionResetMs);
    QCOMPARE(set->lumenPollInterval(), kivo::timing::LumenPollMs);
    QCOMPARE(kivo::timing::PollMs, 30000);
    QCOMPARE(kivo::timing::SessionResetMs, 60000);
    QCOMPARE(kivo::timing::LumenPollMs, 1000);
    // The setters only change the numbers; the loop below shows no timer starts while the state
    // stays Off.
    set->setPollInterval(11);
    set->setSessionResetInterval(12);
    set->setLumenPollInterval(13);
    QCOMPARE(set->pollInterval(), 11);
    QCOMPARE(set->sessionResetInterval(), 12);
    QCOMPARE(set->lumenPollInterval(), 13);
    QCOMPARE(set->stateIndex(), int(ConnectionSet::Off));
    for (const char* name : {"pollTimer", "sessionResetTimer", "lumenPollTimer"})
        QVERIFY(!set->findChild<QTimer*>(name)->isActive());
}

void TestConnectionSet::sessionCallbackSlotResolves()
{
    // The guard counts failed connections by slot name, and connectSession must cause none.
    SlotNameGuard guard;
    QVERIFY(slotResolves(set, SLOT(msgComplete(int))));
    set->connectSession();
    QCOMPARE(guard.failures(), 0);
}

void TestConnectionSet::capabilitiesPushedAreEmitted()
{
    QSignalSpy caps(set, &ConnectionSet::caps);
    LogCapture log;
    // Each caps number is a length byte plus big-endian bytes: 0140 is 64 and 02012C is 300.
    lower->inject(hex("0613 0140 02012C 0108 0110 0120 0104"));
    QCOMPARE(caps.count(), 1);
    QCOMPARE(caps.first(), (QVariantList{quint32(64), quint32(300), quint32(8), quint32(16), quint32(32),
                                         quint32(4)}));
    QCOMPARE(log.matching("Kivo ConnectionSet: got caps").first(),
             QString("Kivo ConnectionSet: got caps -- Zones: 64, Users: 300, Partitions: 8, FOBs: 16, Prox: 32, "
                     "Outputs: 4"));
    // A push that parses gets no answer.
    QVERIFY(lower->written.isEmpty());
}

void TestConnectionSet::panelStatusPushedIsEmitted()
{
    QSignalSpy status(set, &ConnectionSet::panelStatus);
    LogCapture log;
    // Status is one byte, then a two-byte id that the log prints as hex.
    lower->inject(hex("0614 05 1234"));
    QCOMPARE(status.count(), 1);
    QCOMPARE(status.first(), (QVariantList{5, quint16(0x1234)}));
    QCOMPARE(log.matching("Kivo ConnectionSet: got status").first(),
             QString("Kivo ConnectionSet: got status for 1234 -- 05"));
}

void TestConnectionSet::softwareVersionPushedIsStoredWithFullStops()
{
    LogCapture log;
    // The four version bytes are joined with full stops; the fields after them are only logged.
    lower->inject(hex("060D 01020304 0208 1234 01 02 03"));
    QCOMPARE(set->softwareVersion(), QString("01.02.03.04"));
    QCOMPARE(log.matching("Kivo ConnectionSet: software version").first(),
             QString("Kivo ConnectionSet: software version -- 01.02.03.04, pVer: 0208, PID: 1234, M: 1, C: 2, A: 3"));
    QVERIFY(lower->written.isEmpty());
}

void TestConnectionSet::malformedPushesAreRefusedWithCommandErrorOne_data()
{
    QTest::addColumn<QByteArray>("message");
    // Each row is a push that is one field short, cut inside a number, or holds a number that is
    // too long; all get the same refusal.
    QTest::newRow("caps: five numbers") << hex("0613 0140 0101 0108 0110 0120");
    QTest::newRow("caps: number cut short") << hex("0613 0140 0101 0108 0110 0120 0201");
    QTest::newRow("caps: number of five bytes") << hex("0613 05 0000000040 0101 0108 0110 0120 0101");
    QTest::newRow("status without pid") << hex("0614 05 12");
    QTest::newRow("version without A") << hex("060D 01020304 0208 1234 01 02");
    QTest::newRow("version cut in digits") << hex("060D 0102");
    QTest::newRow("open without RX") << hex("060A 30 81 0000 0200 0208 FFFF");
    // Length byte 04 with only two code bytes behind it.
    QTest::newRow("request access longer than sent") << hex("060E 31 04 1234");
    QTest::newRow("request access without length") << hex("060E 31");
    QTest::newRow("buffer sizes without RX") << hex("060C 0100");
}

void TestConnectionSet::malformedPushesAreRefusedWithCommandErrorOne()
{
    QFETCH(QByteArray, message);
    // listenSession puts the set in WaitOpen, so a malformed Open Session is refused in the state
    // that would accept a good one.
    QVERIFY(set->listenSession());   // accepts Open Session
    QSignalSpy caps(set, &ConnectionSet::caps);
    QSignalSpy status(set, &ConnectionSet::panelStatus);
    LogCapture log;
    lower->inject(message);
    // The command error is 0501, then the refused command's two bytes, then reason 01.
    QCOMPARE(lower->written, QList<QByteArray>{hex("0501") + message.left(2) + hex("01")});
    QCOMPARE(caps.count(), 0);
    QCOMPARE(status.count(), 0);
    QCOMPARE(set->softwareVersion(), QString());
    QCOMPARE(set->stateIndex(), int(ConnectionSet::WaitOpen));
    QCOMPARE(log.matching("malformed command").size(), 1);
}

void TestConnectionSet::unknownCommandGetsCommandErrorTwo()
{
    // The warning's spelling, ConnectSet, is matched exactly as it is logged.
    QTest::ignoreMessage(QtWarningMsg, "Kivo ConnectSet: received unexpected command");
    lower->inject(hex("0699 01"));
    QCOMPARE(lower->written, QList<QByteArray>{hex("0501 0699 02")});
}

void TestConnectionSet::panelBufferSizesAnsweredWithOwn()
{
    LogCapture log;
    lower->inject(hex("060C 0100 0200"));
    // 0x0100 is 256 and 0x0200 is 512; the keypad replies with its own sizes, FF FF FF FF.
    QCOMPARE(lower->written, QList<QByteArray>{hex("06 0C FF FF FF FF")});
    QCOMPARE(log.matching("remote buffers").first(), QString("Kivo ConnectionSet: remote buffers -- TX: 256, RX: 512"));
}

// Answers to Command Requests reach the set as the module-status set hands
// them on: the wrapping 0x0800 message, result 0 and the requested command.
void TestConnectionSet::repliesThroughDispatchAreParsedBeforeCallback_data()
{
    QTest::addColumn<quint16>("command");
    QTest::addColumn<QByteArray>("data");
    QTest::newRow("caps") << quint16(0x0613) << hex("0140 0101 0108 0110 0120 0104");
    QTest::newRow("panel status") << quint16(0x0614) << hex("05 1234");
    QTest::newRow("software version") << quint16(0x060D) << hex("01020304 0208 1234 01 02 03");
}

void TestConnectionSet::repliesThroughDispatchAreParsedBeforeCallback()
{
    QFETCH(quint16, command);
    QFETCH(QByteArray, data);
    QSignalSpy caps(set, &ConnectionSet::caps);
    QSignalSpy status(set, &ConnectionSet::panelStatus);
    // Built like a queued Command Request: command 0x0800, with the requested command as its third
    // argument.
    Application::Message message(0x0800, true, command);
    message.setCallback(recorder, SLOT(onResult(int)));
    LogCapture quiet;
    // The data is parsed inside this call, and the call returns false for every row.
    QVERIFY(!app->dispatchResponse(message, 0, command, data));
    // Exactly one effect follows: a caps signal, a status signal or a stored version, whichever
    // the row's command produces.
    QCOMPARE(caps.count() + status.count() + (set->softwareVersion().isEmpty() ? 0 : 1), 1);
    QCOMPARE(recorder->count(), 0);   // queued, after the data
    QVERIFY(recorder->waitFor(1));
    QCOMPARE(recorder->results(), QList<int>{0});
    if (command == 0x060D)
        QCOMPARE(set->softwareVersion(), QString("01.02.03.04"));
}

void TestConnectionSet::requestsTravelInCommandRequest_data()
{
    QTest::addColumn<QString>("request");
    QTest::addColumn<QByteArray>("sent");
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<int>("callbacks");
    // The request goes out as 0800, a zero byte and the wanted command, and the answer arrives
    // later as a separate push.
    QTest::newRow("caps") << "caps" << hex("0800 00 0613") << hex("0613 0140 0101 0108 0110 0120 0104") << 1;
    QTest::newRow("panel status") << "status" << hex("0800 00 0614") << hex("0614 05 1234") << 1;
    // The version request takes no callback, so no call is expected.
    QTest::newRow("software version") << "version" << hex("0800 00 060D")
                                      << hex("060D 01020304 0208 1234 01 02 03") << 0;
}

void TestConnectionSet::requestsTravelInCommandRequest()
{
    QFETCH(QString, request);
    QFETCH(QByteArray, sent);
    QFETCH(QByteArray, answer);
    QFETCH(int, callbacks);
    QSignalSpy caps(set, &ConnectionSet::caps);
    QSignalSpy status(set, &ConnectionSet::panelStatus);
    SlotNameGuard guard;
    if (request == "caps")
        QVERIFY(set->requestCaps(recorder, SLOT(onResult(int))));
    else if (request == "status")
        QVERIFY(set->requestPanelStatus(recorder, SLOT(onResult(int))));
    else
        QVERIFY(set->requestSoftwareVersion());
    QCOMPARE(lower->written, QList<QByteArray>{sent});

    LogCapture quiet;
    // Once accepted, the Command Request stays queued while it waits for the answer push.
    lower->inject(PanelMessage::commandResponse(0, 0));   // accepted; the answer follows
    QCOMPARE(app->queueSize(), 1);
    lower->inject(answer);
    QCOMPARE(app->queueSize(), 0);
    if (request == "caps") {
        QCOMPARE(caps.count(), 1);
        QCOMPARE(caps.first(), (QVariantList{quint32(64), quint32(1), quint32(8), quint32(16), quint32(32),
                                             quint32(4)}));
    } else if (request == "status") {
        QCOMPARE(status.count(), 1);
        QCOMPARE(status.first(), (QVariantList{5, quint16(0x1234)}));
    } else {
        QCOMPARE(set->softwareVersion(), QString("01.02.03.04"));
    }
    QCOMPARE(recorder->count(), 0);   // after the data, as a queued call
    QTRY_COMPARE(recorder->count(), callbacks);
    // QTRY_COMPARE waits for the queued call; the extra processEvents then shows that no second
    // call follows.
    QCoreApplication::processEvents();
    QCOMPARE(recorder->count(), callbacks);
    if (callbacks)
        QCOMPARE(recorder->results(), QList<int>{0});
    // Only the request itself was written, so the answer push drew no command error.
    QVERIFY(lower->written.size() == 1);   // nothing refused
}

void TestConnectionSet::refusedCommandRequestCallsBack()
{
    QSignalSpy caps(set, &ConnectionSet::caps);
    QVERIFY(set->requestCaps(recorder, SLOT(onResult(int))));
    LogCapture log;
    // Error code 3 reaches the callback as 259, that is 256 + 3.
    lower->inject(PanelMessage::commandError(0x0800, 3));
    QVERIFY(recorder->waitFor(1));
    QCOMPARE(recorder->results(), QList<int>{259});
    QCOMPARE(caps.count(), 0);
    QCOMPARE(log.matching("Kivo ConnectionSet: command failed").size(), 1);
}

void TestConnectionSet::malformedReplyCallsBackFailure()
{
    QSignalSpy caps(set, &ConnectionSet::caps);
    Application::Message message(0x0800, true, 0x0613);
    message.setCallback(recorder, SLOT(onResult(int)));
    QTest::ignoreMessage(QtWarningMsg, "Kivo ConnectionSet: malformed reply 0613 dropped");
    // The caps data stops after two numbers, so the reply is dropped with result -1.
    QVERIFY(!app->dispatchResponse(message, 0, 0x0613, hex("0140 0101")));
    QCOMPARE(caps.count(), 0);
    QVERIFY(recorder->waitFor(1));
    QCOMPARE(recorder->results(), QList<int>{-1});
    QVERIFY(lower->written.isEmpty());   // a reply is not refused
}

void TestConnectionSet::failedRepliesCallBackTheirResult_data()
{
    QTest::addColumn<int>("result");
    QTest::addColumn<bool>("warned");
    // Each result is passed straight to the callback; only -3 leaves no failed-command line in the
    // log.
    QTest::newRow("refused") << 5 << true;
    QTest::newRow("command error") << 261 << true;
    QTest::newRow("time-out") << -2 << true;
    QTest::newRow("protocol reset") << -3 << false;
}

void TestConnectionSet::failedRepliesCallBackTheirResult()
{
    QFETCH(int, result);
    QFETCH(bool, warned);
    QSignalSpy caps(set, &ConnectionSet::caps);
    Application::Message message(0x0800, true, 0x0613);
    message.setCallback(recorder, SLOT(onResult(int)));
    LogCapture log;
    QVERIFY(!app->dispatchResponse(message, result, 0x0613, QByteArray()));
    QCOMPARE(log.matching("Kivo ConnectionSet: command failed").size(), warned ? 1 : 0);
    QVERIFY(recorder->waitFor(1));
    QCOMPARE(recorder->results(), QList<int>{result});
    QCOMPARE(caps.count(), 0);
}

void TestConnectionSet::enrolmentRequestOnTheWire()
{
    // 32 goes out as 01 20, and the set stays Off afterwards.
    QVERIFY(set->send0615(32, hex("0000"), recorder, SLOT(onResult(int))));
    QCOMPARE(lower->written, QList<QByteArray>{hex("0615 00 0120 0000")});
    lower->inject(PanelMessage::commandResponse(0, 0));
    QVERIFY(recorder->waitFor(1));
    QCOMPARE(recorder->results(), QList<int>{0});
    QCOMPARE(set->stateIndex(), int(ConnectionSet::Off));
}

void TestConnectionSet::lumenPollSendsPollUnderTheResetTimer()
{
    QSignalSpy restored(set, &ConnectionSet::lumenRestored);
    LogCapture log;
    set->lumenPoll();
    QCOMPARE(lower->written, QList<QByteArray>{hex("0600")});
    QCOMPARE(restored.count(), 1);
    // The application's reset timer ran only around the poll, which awaits
    // no reply.
    const QList<QTimer*> appTimers = app->findChildren<QTimer*>(QString(), Qt::FindDirectChildrenOnly);
    // The application owns a single direct QTimer, and it must be stopped again because the poll
    // awaits no reply.
    QCOMPARE(appTimers.size(), 1);
    QVERIFY(!appTimers.first()->isActive());
    QVERIFY(!app->replyTimerActive());
    // A manual poll does not start the set's own lumen poll timer.
    QVERIFY(!set->findChild<QTimer*>("lumenPollTimer")->isActive());
}

void TestConnectionSet::keypadCodeDefaultsToBuiltInValue()
{
    // With no kivo.ini in the temporary root, the built-in code is used.
    QCOMPARE(AccessCodeSettings::keypadCode(), hex("12345678"));
    LogCapture quiet;
    const QByteArray request = handshake(hex("CAFEBABE"));
    // mid(3) drops the command and sequence, leaving the length byte and the code.
    QCOMPARE(request.mid(3), hex("04 12345678"));
    QCOMPARE(PanelMessage::commandOf(request), quint16(0x060E));
    QCOMPARE(set->stateIndex(), int(ConnectionSet::Connected));
}

void TestConnectionSet::keypadCodeFromSettings_data()
{
    QTest::addColumn<QByteArray>("ini");
    QTest::addColumn<QByteArray>("code");
    QTest::addColumn<bool>("warned");
    QTest::newRow("set") << QByteArray("accessCode=A1B2C3D4\n") << hex("A1B2C3D4") << false;
    QTest::newRow("lower case") << QByteArray("accessCode=a1b2c3d4\n") << hex("A1B2C3D4") << false;
    QTest::newRow("digits only") << QByteArray("[General]\naccessCode=00000001\n") << hex("00000001") << false;
    // Anything but exactly eight hex digits falls back to the default and logs one warning.
    QTest::newRow("too short: default") << QByteArray("accessCode=A1B2C3\n") << hex("12345678") << true;
    QTest::newRow("not hex: default") << QByteArray("accessCode=A1B2C3DX\n") << hex("12345678") << true;
    // A comma makes the settings value a list, which is refused like the other bad values.
    QTest::newRow("a list: default") << QByteArray("accessCode=A1B2,C3D4\n") << hex("12345678") << true;
    // panelAccessCode is the code expected from the panel, so it leaves the keypad's own code
    // unchanged.
    QTest::newRow("other keys only") << QByteArray("panelAccessCode=CAFEBABE\n") << hex("12345678") << false;
}

void TestConnectionSet::keypadCodeFromSettings()
{
    QFETCH(QByteArray, ini);
    QFETCH(QByteArray, code);
    QFETCH(bool, warned);
    writeIni(*root, ini);
    LogCapture log;
    QCOMPARE(AccessCodeSettings::keypadCode(), code);
    const QByteArray request = handshake(hex("CAFEBABE"));
    QCOMPARE(request.mid(3), hex("04") + code);
    QCOMPARE(!log.matching("accessCode in /usr/lib/panel/kivo.ini is not 8 hex digits, ignored").isEmpty(),
             warned);
}

void TestConnectionSet::panelCodeCheck_data()
{
    QTest::addColumn<QByteArray>("ini");
    QTest::addColumn<QByteArray>("panelCode");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("match") << QByteArray("panelAccessCode=CAFEBABE\n") << hex("CAFEBABE") << true;
    QTest::newRow("match, lower case setting") << QByteArray("panelAccessCode=cafebabe\n") << hex("CAFEBABE")
                                               << true;
    QTest::newRow("mismatch") << QByteArray("panelAccessCode=CAFEBABE\n") << hex("CAFEBABF") << false;
    QTest::newRow("shorter code") << QByteArray("panelAccessCode=CAFEBABE\n") << hex("CAFEBA") << false;
    QTest::newRow("longer code") << QByteArray("panelAccessCode=CAFEBABE\n") << hex("CAFEBABE00") << false;
    // Without a usable panelAccessCode, any code is accepted and a line says the code is not
    // checked.
    QTest::newRow("no setting: any code") << QByteArray() << hex("DEADBEEF") << true;
    QTest::newRow("unusable setting: not checked") << QByteArray("panelAccessCode=xyz\n") << hex("DEADBEEF")
                                                   << true;
}

void TestConnectionSet::panelCodeCheck()
{
    QFETCH(QByteArray, ini);
    QFETCH(QByteArray, panelCode);
    QFETCH(bool, accepted);
    if (!ini.isEmpty())
        writeIni(*root, ini);
    QSignalSpy connected(set, &ConnectionSet::connected);
    LogCapture log;
    handshake(panelCode);
    // The answer to the panel's Request Access on sequence 0x31 has result 00 to accept and 10 to
    // refuse.
    QCOMPARE(lower->written, QList<QByteArray>{hex("0502 31") + char(accepted ? 0x00 : 0x10)});
    // A refusal leaves the set in SendAccess and emits no connected signal.
    QCOMPARE(set->stateIndex(), int(accepted ? ConnectionSet::Connected : ConnectionSet::SendAccess));
    QCOMPARE(connected.count(), accepted ? 1 : 0);
    QCOMPARE(log.matching("Kivo ConnectionSet: panel access code does not match, request access refused").size(),
             accepted ? 0 : 1);
    // The not-checked line appears exactly when the setting holds no usable code, which here means
    // when it lacks CAFEBABE.
    QCOMPARE(log.matching("the panel's access code is not checked").size(),
             ini.toUpper().contains("CAFEBABE") ? 0 : 1);
}

void TestConnectionSet::codeFileThatCannotBeReadAcceptsNoPanel_data()
{
    QTest::addColumn<QString>("what");   // a NotAFile kind's name, "unreadable", "oversized" or a folder's
                                         // ("unsearchable folder", "looping folder")
    QTest::addColumn<QString>("reason");
    for (const NotAFile::Kind kind : {NotAFile::Fifo, NotAFile::Directory})
        QTest::newRow(NotAFile::name(kind)) << NotAFile::name(kind) << "is not a regular file";
    QTest::newRow("link to a device") << NotAFile::name(NotAFile::DeviceLink) << "links to what is not a regular file";
    // %1 and %2 are filled in by the test body with the link's target and the file's size.
    QTest::newRow("dangling link") << NotAFile::name(NotAFile::DanglingLink) << "links to %1, which does not exist";
    QTest::newRow("unreadable") << "unreadable" << "cannot be read";
    // Whether the file is there cannot be told.
    QTest::newRow("its folder cannot be searched") << "unsearchable folder" << "cannot be reached (Permission denied)";
    QTest::newRow("its folder a loop of links")
        << "looping folder" << "cannot be reached (Too many levels of symbolic links)";
    // A 1 GiB one took as much memory and stalled each attempt for seconds.
    QTest::newRow("oversized") << "oversized" << "has %2 bytes, more than 262144";
}

// A code file that is there but was not read may set a code the panel must
// send: no panel is accepted, at once (the settings library would wait on a
// FIFO for a writer), with one line naming it. The file is left as it is.
void TestConnectionSet::codeFileThatCannotBeReadAcceptsNoPanel()
{
    QFETCH(QString, what);
    QFETCH(QString, reason);
    const QString path = root->file(AccessCodeSettings::KivoIniFile);
    // The real file holds a panel code. For the oversized row, 300 KiB of junk (307200 bytes)
    // pushes it past the 262144 limit.
    const QByteArray bytes = "[General]\npanelAccessCode=DEADBEEF\n"
                             + (what == "oversized" ? "junk=" + QByteArray(300 * 1024, 'x') + "\n" : QByteArray());
    std::unique_ptr<NotAFile> planted;
    std::unique_ptr<WithoutFileOverride> asKeypadUser;
    NotAFile::Kind kind = NotAFile::Fifo;
    // Only the four NotAFile kinds plant something at the path; for the other rows planted stays
    // null.
    for (const NotAFile::Kind other : {NotAFile::Fifo, NotAFile::Directory, NotAFile::DeviceLink, NotAFile::DanglingLink}) {
        if (what == QLatin1String(NotAFile::name(other))) {
            kind = other;
            planted.reset(new NotAFile(kind, path, 3000));
        }
    }
    const QString folder = QFileInfo(path).path();
    if (planted) {
        QVERIFY(planted->isValid());
    } else if (what == "looping folder") {
        // The folder becomes a link to itself, so resolving the path fails with too many levels of
        // links.
        QVERIFY(linkToItself(folder));
    } else {
        QVERIFY(FileBytes::write(path, bytes));
        if (what == "unreadable" || what == "unsearchable folder") {
            // Taking all permissions from the file or its folder, together with
            // WithoutFileOverride, makes the permissions bind even for a user that could otherwise
            // read past them.
            QVERIFY(QFile::setPermissions(what == "unreadable" ? path : folder, QFileDevice::Permissions()));
            asKeypadUser.reset(new WithoutFileOverride);
            QVERIFY(asKeypadUser->isValid());
        }
    }
    QSignalSpy connected(set, &ConnectionSet::connected);
    LogCapture log;
    QElapsedTimer took;
    took.start();
    const QByteArray request = handshake(hex("DEADBEEF"));
    // The whole handshake must take under 1.5 s, so reading the settings must not block.
    QVERIFY2(took.elapsed() < 1500, qPrintable(QString::number(took.elapsed())));
    // The keypad still sends its built-in code.
    QCOMPARE(request.mid(3), hex("04 12345678"));
    QCOMPARE(lower->written, QList<QByteArray>{hex("0502 31 10")});
    QCOMPARE(set->stateIndex(), int(ConnectionSet::SendAccess));
    QCOMPARE(connected.count(), 0);
    // Exactly one log line names the path, with the reason filled in.
    QCOMPARE(log.matching("/usr/lib/panel/kivo.ini"),
             QStringList("Kivo AccessCodeSettings: /usr/lib/panel/kivo.ini "
                         + QString(reason)
                               .replace("%1", NotAFile::danglingTarget(path))
                               .replace("%2", QString::number(bytes.size()))
                         + ": no panel is accepted"));
    // No not-checked line may appear: a file that was not read is refused, not treated as unset.
    QCOMPARE(log.matching("access code is not checked"), QStringList());
    // The override is restored before the permissions are put back below.
    asKeypadUser.reset();
    if (planted) {
        // The planted object must still be there and of the same kind.
        QVERIFY(NotAFile::isAt(kind, path));
    } else if (what != "looping folder") {
        // Read back as its owner: a test run by a plain user has no override.
        QVERIFY(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                  | QFileDevice::ExeOwner));
        QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        // The contents read back byte for byte, so the file was not rewritten.
        QCOMPARE(FileBytes::read(path), bytes);
    }
}

void TestConnectionSet::uncheckedPanelIsReportedOncePerSession()
{
    LogCapture log;
    handshake(hex("DEADBEEF"));
    QCOMPARE(set->stateIndex(), int(ConnectionSet::Connected));
    // The panel starts the second handshake within the same session.
    lower->inject(PanelMessage::withSequence(0x060E, 0x32, hex("04 DEADBEEF")));
    QCOMPARE(set->stateIndex(), int(ConnectionSet::WaitConnect));
    lower->inject(PanelMessage::commandResponse(lower->lastSequence(), 0));
    QTRY_COMPARE(set->stateIndex(), int(ConnectionSet::Connected));
    // Still one line, since the warning is given once per session.
    QCOMPARE(log.matching("the panel's access code is not checked").size(), 1);

    // Disconnecting ends the session, so the next handshake logs the line again.
    QVERIFY(set->disconnectSession());
    lower->inject(PanelMessage::commandResponse(lower->lastSequence(), 0));
    QCoreApplication::processEvents();
    QCOMPARE(set->stateIndex(), int(ConnectionSet::Off));
    handshake(hex("DEADBEEF"));   // a new session
    QCOMPARE(set->stateIndex(), int(ConnectionSet::Connected));
    QCOMPARE(log.matching("the panel's access code is not checked").size(), 2);
}

void TestConnectionSet::accessCodesNeverReachTheLog()
{
    // Known codes on both sides, so the log can be searched for them.
    writeIni(*root, "accessCode=A1B2C3D4\npanelAccessCode=CAFEBABE\n");
    // Request Access (060E) is marked as carrying a code, and Open Session (060A) is not.
    QVERIFY(set->carriesCode(0x060E));
    QVERIFY(!set->carriesCode(0x060A));
    LogCapture log;
    handshake(hex("CAFEBABE"));
    QCOMPARE(set->stateIndex(), int(ConnectionSet::Connected));
    // A refused code must stay out of the log as well.
    handshake(hex("CAFEBABF"));   // refused
    // A received code is logged as one ** per byte.
    QCOMPARE(log.matching("Kivo ConnectionSet: received request access: ").first(),
             QString("Kivo ConnectionSet: received request access: ** ** ** ** "));
    // A sent message that carries a code is logged masked, with only its length.
    QVERIFY(!log.matching("STM Sent: 06 0e ** (8 bytes)").isEmpty());
    const QStringList lines = log.lines();
    // Enough lines to show that logging was captured at all.
    QVERIFY(lines.size() > 10);
    for (const QString& line : lines) {
        // Spaces are removed and case is lowered, so byte dumps such as "A1 B2 C3 D4" are caught
        // too.
        const QString flat = line.toLower().remove(' ');
        for (const char* code : {"a1b2c3d4", "cafebabe", "cafebabf", "12345678"})
            QVERIFY2(!flat.contains(code), qPrintable(line));
    }
}

void TestConnectionSet::sameCodeComparesWholeCode_data()
{
    QTest::addColumn<QByteArray>("received");
    QTest::addColumn<QByteArray>("expected");
    QTest::addColumn<bool>("same");
    QTest::newRow("equal") << hex("01020304") << hex("01020304") << true;
    QTest::newRow("last byte differs") << hex("01020305") << hex("01020304") << false;
    QTest::newRow("first byte differs") << hex("81020304") << hex("01020304") << false;
    // A matching prefix, or one extra byte, still compares unequal, because the lengths must agree
    // as well as every byte.
    QTest::newRow("prefix") << hex("010203") << hex("01020304") << false;
    QTest::newRow("extra byte") << hex("0102030400") << hex("01020304") << false;
    // An empty code never matches a set one.
    QTest::newRow("empty") << QByteArray() << hex("01020304") << false;
}

void TestConnectionSet::sameCodeComparesWholeCode()
{
    QFETCH(QByteArray, received);
    QFETCH(QByteArray, expected);
    QFETCH(bool, same);
    QCOMPARE(AccessCodeSettings::sameCode(received, expected), same);
}

KEYPAD_TEST_GUILESS_MAIN(TestConnectionSet)
#include "tst_ConnectionSet.moc"
