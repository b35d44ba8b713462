#include "kivo/UDPSocket.h"
#include "tests/support/TempRoot.h"
#include "tests/support/TestRegistry.h"
#include "tests/support/Slowness.h"

#include <QNetworkDatagram>
#include <QSettings>
#include <QSignalSpy>
#include <QUdpSocket>
#include <QtTest>

class TestUDPSocket : public QObject
{
    Q_OBJECT

private slots:
    void iniOverridesConstructorValues();
    void missingIniKeepsConstructorValues();
    void deliversWholeDatagramsFromPeer();
    void dropsDatagramsFromOtherSenders();
    void readsOnWhileAReaderWaitsInsideItsHandler();
    void sendsOneDatagramToRemote();
};

void TestUDPSocket::iniOverridesConstructorValues()
{
    TempRoot root;
    {
        QSettings ini(root.file(UDPIniFile), QSettings::IniFormat);
        ini.setValue("useUDPSimu", true);
        ini.setValue("localPort", 0);
        ini.setValue("remoteAddress", "127.0.0.2");
        ini.setValue("remotePort", 6001);
    }
    kivo::UDPSocket udp(nullptr, QHostAddress::LocalHost, 5507, QHostAddress::LocalHost, 5508);
    QCOMPARE(udp.localAddress(), QHostAddress(QHostAddress::LocalHost));
    QCOMPARE(udp.localPort(), quint16(0));
    QVERIFY(udp.boundPort() != 0);
    QCOMPARE(udp.remoteAddress(), QHostAddress("127.0.0.2"));
    QCOMPARE(udp.remotePort(), quint16(6001));
}

void TestUDPSocket::missingIniKeepsConstructorValues()
{
    TempRoot root;
    kivo::UDPSocket udp(nullptr, QHostAddress::LocalHost, 0, QHostAddress::LocalHost, 5508);
    QCOMPARE(udp.remotePort(), quint16(5508));
    QCOMPARE(udp.localPort(), quint16(0));
    QVERIFY(root.files().isEmpty());   // reading the file does not create it
}

void TestUDPSocket::deliversWholeDatagramsFromPeer()
{
    TempRoot root;
    QUdpSocket peer;
    QVERIFY(peer.bind(QHostAddress(QHostAddress::LocalHost), 0));
    kivo::UDPSocket udp(nullptr, QHostAddress::LocalHost, 0, QHostAddress::LocalHost, peer.localPort());
    QSignalSpy readyRead(&udp, &QIODevice::readyRead);

    const QByteArray big(300, 'a');
    peer.writeDatagram(big, QHostAddress::LocalHost, udp.boundPort());
    peer.writeDatagram("tail", QHostAddress::LocalHost, udp.boundPort());
    QTRY_COMPARE(readyRead.count(), 2);
    QCOMPARE(udp.bytesAvailable(), qint64(304));

    QByteArray chunk;
    QCOMPARE(udp.readChunk(chunk), qint64(304));
    QCOMPARE(chunk, big + "tail");
    QCOMPARE(udp.readChunk(chunk), qint64(0));
    QVERIFY(chunk.isEmpty());
}

void TestUDPSocket::dropsDatagramsFromOtherSenders()
{
    TempRoot root;
    QUdpSocket peer;
    QUdpSocket stranger;
    QVERIFY(peer.bind(QHostAddress(QHostAddress::LocalHost), 0));
    QVERIFY(stranger.bind(QHostAddress(QHostAddress::LocalHost), 0));
    kivo::UDPSocket udp(nullptr, QHostAddress::LocalHost, 0, QHostAddress::LocalHost, peer.localPort());
    QSignalSpy readyRead(&udp, &QIODevice::readyRead);

    stranger.writeDatagram("forged", QHostAddress::LocalHost, udp.boundPort());
    peer.writeDatagram("", QHostAddress::LocalHost, udp.boundPort());   // empty: taken off, ignored
    peer.writeDatagram("real", QHostAddress::LocalHost, udp.boundPort());
    QTRY_COMPARE(readyRead.count(), 1);
    QTest::qWait(20);
    QCOMPARE(readyRead.count(), 1);
    QByteArray chunk;
    udp.readChunk(chunk);
    QCOMPARE(chunk, QByteArray("real"));
}

// A page that waits for the panel's answer does so in a local event loop,
// inside the handler of the message that sent it there: the answer must
// still be read meanwhile, or the wait runs into its time-out.
void TestUDPSocket::readsOnWhileAReaderWaitsInsideItsHandler()
{
    TempRoot root;
    QUdpSocket peer;
    QVERIFY(peer.bind(QHostAddress(QHostAddress::LocalHost), 0));
    kivo::UDPSocket udp(nullptr, QHostAddress::LocalHost, 0, QHostAddress::LocalHost, peer.localPort());

    QList<QByteArray> received;
    bool answeredWhileWaiting = false;
    connect(&udp, &QIODevice::readyRead, this, [&] {
        QByteArray chunk;
        udp.readChunk(chunk);
        received.append(chunk);
        if (chunk != "request")
            return;
        // QSignalSpy::wait runs a local event loop, as the page's wait does.
        QSignalSpy more(&udp, &QIODevice::readyRead);
        peer.writeDatagram("answer", QHostAddress::LocalHost, udp.boundPort());
        more.wait(testWait(5000));
        answeredWhileWaiting = received.contains("answer");
    });

    peer.writeDatagram("request", QHostAddress::LocalHost, udp.boundPort());
    QTRY_COMPARE(received.size(), 2);
    QVERIFY(answeredWhileWaiting);
    QCOMPARE(received, (QList<QByteArray>{"request", "answer"}));
}

void TestUDPSocket::sendsOneDatagramToRemote()
{
    TempRoot root;
    QUdpSocket peer;
    QVERIFY(peer.bind(QHostAddress(QHostAddress::LocalHost), 0));
    kivo::UDPSocket udp(nullptr, QHostAddress::LocalHost, 0, QHostAddress::LocalHost, peer.localPort());

    QCOMPARE(udp.sendDatagram("frame"), qint64(5));
    QCOMPARE(udp.sendDatagram("two"), qint64(3));
    QTRY_VERIFY(peer.hasPendingDatagrams());
    QCOMPARE(peer.receiveDatagram().data(), QByteArray("frame"));
    QTRY_VERIFY(peer.hasPendingDatagrams());
    QCOMPARE(peer.receiveDatagram().data(), QByteArray("two"));
}

KEYPAD_TEST_GUILESS_MAIN(TestUDPSocket)
#include "tst_UDPSocket.moc"
