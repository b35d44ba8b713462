#include "kivo/Application.h"
#include "kivo/FrameCodec.h"
#include "kivo/KivoTiming.h"
#include "kivo/Message.h"
#include "kivo/Transport.h"
#include "kivo/UDPSocket.h"
#include "tests/support/CallbackRecorder.h"
#include "tests/support/FakeByteDevice.h"
#include "tests/support/Hex.h"
#include "tests/support/TempRoot.h"
#include "tests/support/TestRegistry.h"

#include <QNetworkDatagram>
#include <QUdpSocket>
#include <QtTest>

namespace {

// A frame as the panel puts it on the line.
QByteArray frame(const QByteArray& packet)
{
    return kivo::FrameCodec::escapeFrame(kivo::FrameCodec::frameBody(packet));
}

} // namespace

// The real data link, transport and application layer over a fake serial
// device, compared byte for byte with the line.
class TestProtocolStack : public QObject
{
    Q_OBJECT

private slots:
    void requestAndAnswerOnTheLine();
    void udpStackSendsOneFramePerDatagram();
};

void TestProtocolStack::requestAndAnswerOnTheLine()
{
    FakeByteDevice line;
    kivo::Application app(&line, nullptr);
    auto* transport = qobject_cast<kivo::Transport*>(app.lowerDevice());
    QVERIFY(transport);
    transport->setResendInterval(60000);
    CallbackRecorder recorder;

    // Use up application sequence bytes 0x00-0x10: seventeen requests, the
    // first on the line, all failed by the panel's restart without being sent.
    for (int i = 0; i < 17; ++i) {
        kivo::Application::Message message(0x0F00, true);
        message.setCallback(&recorder, SLOT(onResult(int)));
        QVERIFY(app.queueMessage(message));
    }
    QCOMPARE(line.takeWritten(), frame(hex("0000 0F00 00")));
    QTest::ignoreMessage(QtWarningMsg, "Kivo Application: Received a response to an unexpected sequence");
    line.feed(frame(hex("0000 0502 FF00")));
    QCOMPARE(app.queueSize(), 0);
    QCOMPARE(line.takeWritten(), frame(hex("0000")));

    // Panel packets 1 to 3, and keypad packets 1 to 4, all acknowledged.
    for (int seq = 1; seq <= 3; ++seq) {
        QTest::ignoreMessage(QtWarningMsg, "Kivo Application: Received a response to an unexpected sequence");
        line.feed(frame(QByteArray(1, char(seq)) + hex("00 0502 FF00")));
        QCOMPARE(line.takeWritten(), frame(QByteArray(1, '\0') + char(seq)));
    }
    for (int seq = 1; seq <= 4; ++seq) {
        QVERIFY(app.sendCommandResponse(0x20, 0));
        QCOMPARE(line.takeWritten(), frame(QByteArray(1, char(seq)) + hex("03 0502 2000")));
        line.feed(frame(hex("03") + char(seq)));
        QVERIFY(line.written.isEmpty());
    }

    // Virtual-keypad enable with application sequence 0x11, transport
    // sequence 5, last packet accepted from the panel 3.
    kivo::Application::Message enable(0x0F00, true);
    enable.setCallback(&recorder, SLOT(onResult(int)));
    enable.data = hex("01 00 01 00 02");
    QVERIFY(app.queueMessage(enable));
    QCOMPARE(line.takeWritten().toHex(' '), hex("7E 0C 05 03 0F 00 11 01 00 01 00 02 F3 37 7F").toHex(' '));

    // The panel's packet 4 acknowledges 5 and accepts the request.
    line.feed(hex("7E 08 04 05 05 02 11 00 A5 F2 7F"));
    QCOMPARE(app.queueSize(), 0);
    QCOMPARE(line.takeWritten().toHex(' '), hex("7E 04 05 04 AF 2D 7F").toHex(' '));
    QVERIFY(recorder.waitFor(18));
    QList<int> expected;
    for (int i = 0; i < 17; ++i)
        expected.append(-3);
    expected.append(0);
    QCOMPARE(recorder.results(), expected);
}

void TestProtocolStack::udpStackSendsOneFramePerDatagram()
{
    TempRoot root;
    QUdpSocket panel;
    QVERIFY(panel.bind(QHostAddress(QHostAddress::LocalHost), 0));
    kivo::UDPSocket udp(nullptr, QHostAddress::LocalHost, 0, QHostAddress::LocalHost, panel.localPort());
    kivo::Application app(&udp, nullptr);
    auto* transport = qobject_cast<kivo::Transport*>(app.lowerDevice());
    QVERIFY(transport);
    QCOMPARE(transport->resendInterval(), kivo::timing::ResendMs);
    transport->setResendInterval(60000);
    CallbackRecorder recorder;

    kivo::Application::Message close(0x060B, true);
    close.setCallback(&recorder, SLOT(onResult(int)));
    QVERIFY(app.queueMessage(close));
    QTRY_VERIFY(panel.hasPendingDatagrams());
    QCOMPARE(panel.receiveDatagram().data(), frame(hex("0000 060B 00")));

    panel.writeDatagram(frame(hex("0100 0502 0005")), QHostAddress::LocalHost, udp.boundPort());
    QVERIFY(recorder.waitFor(1));
    QCOMPARE(recorder.results(), QList<int>{5});
    QTRY_VERIFY(panel.hasPendingDatagrams());
    QCOMPARE(panel.receiveDatagram().data(), frame(hex("0001")));
}

KEYPAD_TEST_GUILESS_MAIN(TestProtocolStack)
#include "tst_ProtocolStack.moc"
