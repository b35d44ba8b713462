/*
 * Tests PanelProtocol over a FakePacketDevice: each test injects raw bytes as if the keypad sent
 * them and compares what the protocol wrote back in link.written. Parsing splits a message into
 * command, optional sequence byte, data and an optional code record; a malformed one is refused
 * with a 0501 Command Error. Requests go out one at a time with rising sequence numbers, and each
 * waits until its matching 0502 or 0501 answer, a timeout or a transport reset completes its
 * callback.
 */
#include "tests/support/FakePacketDevice.h"
#include "tests/support/Hex.h"
#include "tests/support/TestRegistry.h"
#include "tools/panelsim/PanelProtocol.h"

#include <QSignalSpy>
#include <QtTest>

using panelsim::PanelProtocol;

class TestPanelProtocol : public QObject
{
    Q_OBJECT

private slots:
    void keypadMessagesAreSplit_data();
    void keypadMessagesAreSplit();
    void malformedMessageIsRefusedWithCode1();
    void requestCompletesWithTheKeypadsAnswer_data();
    void requestCompletesWithTheKeypadsAnswer();
    void requestWithoutAnswerTimesOut();
    void resetFailsEveryWaitingRequest();
    void requestsGoOutOneAtATime();
    void everyMessageMakesOneTrafficLine();
};

void TestPanelProtocol::keypadMessagesAreSplit_data()
{
    QTest::addColumn<QByteArray>("message");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("command");
    QTest::addColumn<bool>("hasSeq");
    QTest::addColumn<int>("seq");
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QByteArray>("codeRecord");

    // Whether a sequence byte follows the command depends on the command: 0800 carries one (5
    // here), while 0600, 060C and 0F01 carry none, so their bytes after the command are all data.
    QTest::newRow("request") << hex("0800 05 0613") << true << 0x0800 << true << 5 << hex("0613") << QByteArray();
    QTest::newRow("poll") << hex("0600") << true << 0x0600 << false << 0 << QByteArray() << QByteArray();
    QTest::newRow("buffer sizes") << hex("060C FFFF FFFF") << true << 0x060C << false << 0 << hex("FFFF FFFF") << QByteArray();
    QTest::newRow("key press") << hex("0F01 00 0100 05") << true << 0x0F01 << false << 0 << hex("00 0100 05") << QByteArray();
    // 0703 wraps a code record (length 02, bytes 1234) around an inner message; the parsed command
    // and sequence are the inner 0731 and 09, not 0703.
    QTest::newRow("code record") << hex("0703 02 1234 0731 09") << true << 0x0731 << true << 9 << QByteArray() << hex("1234");
    QTest::newRow("code record and data") << hex("0703 02 1234 0741 0A 6DAF306F") << true << 0x0741 << true << 10
                                          << hex("6DAF306F") << hex("1234");
    // 0900 expects a sequence byte, so a message that ends right after the command fails to parse.
    QTest::newRow("no sequence byte") << hex("0900") << false << 0 << false << 0 << QByteArray() << QByteArray();
    QTest::newRow("one byte") << hex("09") << false << 0 << false << 0 << QByteArray() << QByteArray();
    // The record claims 4 bytes but only 3 follow, so parsing fails instead of reading past the
    // end.
    QTest::newRow("code record cut short") << hex("0703 04 1234 07") << false << 0 << false << 0 << QByteArray() << QByteArray();
}

void TestPanelProtocol::keypadMessagesAreSplit()
{
    QFETCH(QByteArray, message);
    QFETCH(bool, ok);
    QFETCH(int, command);
    QFETCH(bool, hasSeq);
    QFETCH(int, seq);
    QFETCH(QByteArray, data);
    QFETCH(QByteArray, codeRecord);

    PanelProtocol::Incoming incoming;
    QCOMPARE(PanelProtocol::parse(message, &incoming), ok);
    if (!ok)
        return;
    QCOMPARE(int(incoming.command), command);
    QCOMPARE(incoming.hasSeq, hasSeq);
    QCOMPARE(int(incoming.seq), seq);
    QCOMPARE(incoming.data, data);
    QCOMPARE(incoming.hasCodeRecord, !codeRecord.isEmpty());
    QCOMPARE(incoming.codeRecord, codeRecord);
}

void TestPanelProtocol::malformedMessageIsRefusedWithCode1()
{
    FakePacketDevice link;
    PanelProtocol protocol(&link);
    // QSignalSpy can only record the received signal if Incoming is registered as a metatype.
    QVERIFY(QMetaType::type("panelsim::PanelProtocol::Incoming") != QMetaType::UnknownType);
    QSignalSpy received(&protocol, &PanelProtocol::received);
    QVERIFY(received.isValid());
    link.inject(hex("0900"));
    QCOMPARE(received.count(), 0);
    // The refusal echoes the refused command (0900) followed by error code 01.
    QCOMPARE(link.written, QList<QByteArray>{hex("0501 0900 01")});
}

void TestPanelProtocol::requestCompletesWithTheKeypadsAnswer_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<int>("result");

    // A 0502 Command Response gives its code unchanged as the result: 00 gives 0 and 10 gives 16.
    QTest::newRow("accepted") << hex("0502 00 00") << 0;
    QTest::newRow("refused") << hex("0502 00 10") << 16;
    // A 0501 Command Error is reported as 256 plus its code, so code 02 gives 258. This keeps it
    // apart from a response code.
    QTest::newRow("command error") << hex("0501 060A 02") << 258;
}

void TestPanelProtocol::requestCompletesWithTheKeypadsAnswer()
{
    QFETCH(QByteArray, answer);
    QFETCH(int, result);

    FakePacketDevice link;
    PanelProtocol protocol(&link);
    QList<int> results;
    protocol.request(0x060A, hex("01"), [&results](int r) { results.append(r); });
    // The first request goes out with sequence 00 inserted between the command and its data.
    QCOMPARE(link.written, QList<QByteArray>{hex("060A 00 01")});
    // Answers for other requests change nothing.
    link.inject(hex("0502 01 00"));
    // This error names command 060E, not the pending 060A, so it completes nothing.
    link.inject(hex("0501 060E 02"));
    QVERIFY(results.isEmpty());
    link.inject(answer);
    QCOMPARE(results, QList<int>{result});
    // Once answered, the request leaves the queue.
    QCOMPARE(protocol.pendingRequests(), 0);
}

void TestPanelProtocol::requestWithoutAnswerTimesOut()
{
    FakePacketDevice link;
    PanelProtocol protocol(&link);
    protocol.setReplyTimeout(20);
    QList<int> results;
    protocol.request(0x060A, QByteArray(), [&results](int r) { results.append(r); });
    // A request with no answer before the 20 ms reply timeout completes with -2.
    QTRY_COMPARE(results, QList<int>{-2});
}

void TestPanelProtocol::resetFailsEveryWaitingRequest()
{
    FakePacketDevice link;
    PanelProtocol protocol(&link);
    QList<int> results;
    protocol.request(0x060A, QByteArray(), [&results](int r) { results.append(r); });
    protocol.request(0x060E, hex("04 00000000"), [&results](int r) { results.append(r); });
    link.emitProtocolReset(false);
    // A transport reset completes the request on the wire and the queued one, each with -3.
    QCOMPARE(results, (QList<int>{-3, -3}));
    QCOMPARE(link.written.size(), 1);   // the second never went out
}

void TestPanelProtocol::requestsGoOutOneAtATime()
{
    FakePacketDevice link;
    PanelProtocol protocol(&link);
    QList<int> results;
    protocol.request(0x060A, QByteArray(), [&results](int r) { results.append(r); });
    protocol.request(0x060E, hex("04 00000000"), [&results](int r) { results.append(r); });
    protocol.send(0x0600);   // pushes do not wait
    // The second request is held until the first is answered, but send() writes 0600 at once.
    QCOMPARE(link.written, (QList<QByteArray>{hex("060A 00"), hex("0600")}));
    link.inject(hex("0502 00 00"));
    // Answering sequence 00 releases the queued request, which takes sequence 01.
    QCOMPARE(link.written.last(), hex("060E 01 04 00000000"));
    link.inject(hex("0502 01 00"));
    QCOMPARE(results, (QList<int>{0, 0}));
}

void TestPanelProtocol::everyMessageMakesOneTrafficLine()
{
    FakePacketDevice link;
    PanelProtocol protocol(&link);
    QStringList lines;
    connect(&protocol, &PanelProtocol::traffic, [&lines](const QString& line) { lines.append(line); });
    link.inject(hex("0600"));
    protocol.respond(5, 0);
    protocol.refuse(0x0811, 1);
    // Each line gives the direction (K>P from the keypad, P>K from the panel), the command in hex,
    // its name and its fields.
    QCOMPARE(lines, (QStringList{"K>P 0600 Poll", "P>K 0502 Command Response seq=5 code=0",
                                 "P>K 0501 Command Error command=0811 code=1"}));
}

KEYPAD_TEST_GUILESS_MAIN(TestPanelProtocol)
#include "tst_PanelProtocol.moc"
