#include "kivo/UDPSocket.h"
#include "tests/support/DatagramFlood.h"
#include "tests/support/LinkToItself.h"
#include "tests/support/LogCapture.h"
#include "tests/support/FileBytes.h"
#include "tests/support/NotAFile.h"
#include "tests/support/ReadWakeUp.h"
#include "tests/support/Slowness.h"
#include "tests/support/TempRoot.h"
#include "tests/support/TestRegistry.h"
#include "tests/support/WithoutFileOverride.h"

#include <QNetworkDatagram>
#include <QSettings>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTimer>
#include <QUdpSocket>
#include <QtTest>

#include <memory>

namespace {

// Appends each chunk the socket hands on to received.
void collectChunks(kivo::UDPSocket& udp, QList<QByteArray>& received)
{
    QObject::connect(&udp, &QIODevice::readyRead, &udp, [&udp, &received] {
        QByteArray chunk;
        udp.readChunk(chunk);
        received.append(chunk);
    });
}

} // namespace

class TestUDPSocket : public QObject
{
    Q_OBJECT

private slots:
    void iniOverridesConstructorValues();
    void missingIniKeepsConstructorValues();
    void deliversWholeDatagramsFromPeer();
    void dropsDatagramsFromOtherSenders();
    void readsOnWhileAReaderWaitsInsideItsHandler();
    void readsOnAfterAWakeUpWithNothingToRead();
    void floodOfAnotherSenderHoldsNeitherTheLoopNorThePeer_data();
    void floodOfAnotherSenderHoldsNeitherTheLoopNorThePeer();
    void strangersAreCountedInOneLineAPeriod();
    void unusableLinkStaysClosed_data();
    void unusableLinkStaysClosed();
    void linkChoiceFileThatIsNotAFileIsNotRead_data();
    void linkChoiceFileThatIsNotAFileIsNotRead();
    void oversizedLinkChoiceFileIsNotRead();
    void unreadableLinkChoiceFileIsNamed_data();
    void unreadableLinkChoiceFileIsNamed();
    void sendsOneDatagramToRemote();
};

void TestUDPSocket::iniOverridesConstructorValues()
{
    TempRoot root;
    quint16 freePort = 0;
    {
        QUdpSocket probe;
        QVERIFY(probe.bind(QHostAddress(QHostAddress::LocalHost), 0));
        freePort = probe.localPort();
    }
    {
        QSettings ini(root.file(UDPIniFile), QSettings::IniFormat);
        ini.setValue("useUDPSimu", true);
        ini.setValue("localPort", freePort);
        ini.setValue("remoteAddress", "127.0.0.2");
        ini.setValue("remotePort", 6001);
    }
    kivo::UDPSocket udp(nullptr, QHostAddress::LocalHost, 5507, QHostAddress::LocalHost, 5508);
    QCOMPARE(udp.localAddress(), QHostAddress(QHostAddress::LocalHost));
    QCOMPARE(udp.localPort(), freePort);
    QCOMPARE(udp.boundPort(), freePort);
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

// A wake-up may find the socket empty (a local event loop read it since the
// poll): the datagrams after it are read all the same.
void TestUDPSocket::readsOnAfterAWakeUpWithNothingToRead()
{
    TempRoot root;
    QUdpSocket peer;
    QVERIFY(peer.bind(QHostAddress(QHostAddress::LocalHost), 0));
    kivo::UDPSocket udp(nullptr, QHostAddress::LocalHost, 0, QHostAddress::LocalHost, peer.localPort());
    QList<QByteArray> received;
    collectChunks(udp, received);
    LogCapture log(QStringLiteral("kivo.debug=false"));

    peer.writeDatagram("first", QHostAddress::LocalHost, udp.boundPort());
    QTRY_COMPARE(received.size(), 1);
    for (int k = 0; k < 2; ++k)
        QCOMPARE(wakeReadersWithNothingToRead(&udp), 1);
    peer.writeDatagram("second", QHostAddress::LocalHost, udp.boundPort());
    peer.writeDatagram("third", QHostAddress::LocalHost, udp.boundPort());
    QTRY_COMPARE(received, (QList<QByteArray>{"first", "second", "third"}));
    QCOMPARE(log.matching("Kivo UDPSocket"), QStringList());
}

void TestUDPSocket::floodOfAnotherSenderHoldsNeitherTheLoopNorThePeer_data()
{
    QTest::addColumn<bool>("ipv6");
    QTest::newRow("IPv4: the kernel drops the flood") << false;
    QTest::newRow("IPv6: the keypad reads and drops it") << true;
}

// A flood of datagrams from another local port (as a stray program or a
// test run beside the keypad may send). Over IPv4 the kernel keeps them from
// the socket: every one of the peer's frames is read, and the log gets
// nothing. Over IPv6 the keypad reads and drops them itself, for a bounded
// time a wake-up: the event loop goes on, the peer's frames the kernel had
// room for are read in their order, and the drops are counted.
void TestUDPSocket::floodOfAnotherSenderHoldsNeitherTheLoopNorThePeer()
{
    QFETCH(bool, ipv6);
    const QString tooSlow = tooSlowToJudgeBounds();
    if (!tooSlow.isEmpty())
        QSKIP(qPrintable(tooSlow));
    TempRoot root;
    const QHostAddress local(ipv6 ? QHostAddress::LocalHostIPv6 : QHostAddress::LocalHost);
    QUdpSocket peer;
    if (!peer.bind(local, 0))
        QSKIP("no loopback address of this family here");
    kivo::UDPSocket udp(nullptr, local, 0, local, peer.localPort());
    QList<QByteArray> received;
    collectChunks(udp, received);

    LogCapture log(QStringLiteral("kivo.debug=false"));
    // The peer's frames every 20 ms; a tick of the event loop every 5 ms.
    QList<QByteArray> sent;
    QTimer frames;
    connect(&frames, &QTimer::timeout, this, [&] {
        sent.append("frame " + QByteArray::number(sent.size()));
        peer.writeDatagram(sent.last(), local, udp.boundPort());
    });
    QElapsedTimer sinceTick;
    qint64 longestGap = 0;
    QTimer tick;
    connect(&tick, &QTimer::timeout, this, [&] { longestGap = qMax(longestGap, sinceTick.restart()); });
    // Two senders, and a socket queue as large as a host allows (thousands
    // of datagrams): the keypad cannot read the flood as fast as it comes,
    // and without a bound on its reads it would read for as long as the
    // flood lasts.
    for (QUdpSocket* socket : udp.findChildren<QUdpSocket*>())
        socket->setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption, 4 << 20);
    const DatagramFlood::Family family = ipv6 ? DatagramFlood::IPv6 : DatagramFlood::IPv4;
    DatagramFlood flood(udp.boundPort(), 2000000, 1500, family);
    DatagramFlood second(udp.boundPort(), 2000000, 1500, family);
    QVERIFY(flood.isValid() && second.isValid());
    frames.start(20);
    sinceTick.start();
    tick.start(5);
    QTRY_VERIFY_WITH_TIMEOUT(flood.finished() && second.finished(), testWait(10000));
    tick.stop();
    // The longest gap between ticks, or since the last one.
    const qint64 gapInFlood = qMax(longestGap, sinceTick.elapsed());
    // The peer's frames after the flood are read (the first ones may find
    // the socket's queue still full of it).
    const int afterFlood = sent.size();
    QTRY_VERIFY_WITH_TIMEOUT(!received.isEmpty() && sent.indexOf(received.last()) >= afterFlood, testWait(2000));
    frames.stop();

    QVERIFY(flood.sent() > 0 && second.sent() > 0);
    QVERIFY2(gapInFlood < 250, qPrintable(QStringLiteral("the event loop stood still for %1 ms").arg(gapInFlood)));
    if (!ipv6) {
        QTRY_COMPARE(received.size(), sent.size());
        QCOMPARE(received, sent);
        QCOMPARE(log.matching("Kivo UDPSocket: dropped"), QStringList());
        return;
    }
    // The frames the kernel had room for, in their order, none twice.
    int next = 0;
    for (const QByteArray& frame : received) {
        next = sent.indexOf(frame, next);
        QVERIFY2(next >= 0, frame.constData());
        ++next;
    }
    const QStringList drops = log.matching("Kivo UDPSocket: dropped");
    QVERIFY(!drops.isEmpty());
    const QString first = QStringLiteral("Kivo UDPSocket: dropped datagram from ::1:%1 (expected ::1:%2)");
    QVERIFY2(drops.first() == first.arg(flood.fromPort()).arg(peer.localPort())
                 || drops.first() == first.arg(second.fromPort()).arg(peer.localPort()),
             qPrintable(drops.first()));
}

// Where the kernel cannot keep another sender's datagrams from the socket
// (an IPv6 peer), each is dropped after reading it: the first logged at
// once, the rest counted in one line a period.
void TestUDPSocket::strangersAreCountedInOneLineAPeriod()
{
    TempRoot root;
    const QHostAddress local(QHostAddress::LocalHostIPv6);
    QUdpSocket peer;
    QUdpSocket stranger;
    if (!peer.bind(local, 0) || !stranger.bind(local, 0))
        QSKIP("no IPv6 loopback here");
    kivo::UDPSocket udp(nullptr, local, 0, local, peer.localPort());
    constexpr int LogIntervalMs = 200;
    udp.setDropLogInterval(LogIntervalMs);
    QByteArray chunk;
    connect(&udp, &QIODevice::readyRead, this, [&] { udp.readChunk(chunk); });
    LogCapture log(QStringLiteral("kivo.debug=false"));

    constexpr int Strangers = 100;
    for (int k = 0; k < Strangers; ++k)
        stranger.writeDatagram("not the panel", local, udp.boundPort());
    peer.writeDatagram("frame", local, udp.boundPort());
    QTRY_COMPARE_WITH_TIMEOUT(chunk, QByteArray("frame"), testWait(5000));
    QTRY_COMPARE_WITH_TIMEOUT(log.matching("Kivo UDPSocket: dropped").size(), 2, testWait(5000));
    QTest::qWait(2 * LogIntervalMs);

    const QStringList lines = log.matching("Kivo UDPSocket: dropped");
    QCOMPARE(lines.size(), 2);
    QCOMPARE(lines.first(), QString("Kivo UDPSocket: dropped datagram from ::1:%1 (expected ::1:%2)")
                                .arg(stranger.localPort())
                                .arg(peer.localPort()));
    QCOMPARE(lines.last(), QString("Kivo UDPSocket: dropped %1 more datagrams from other senders in 200 ms "
                                   "(expected ::1:%2)")
                               .arg(Strangers - 1)
                               .arg(peer.localPort()));
}

void TestUDPSocket::unusableLinkStaysClosed_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("line");
    // %1 stands for the port another program holds.
    QTest::newRow("remote host name") << "remoteAddress" << "localhost"
        << "Kivo UDPSocket: remoteAddress \"localhost\" in /usr/lib/panel/udp.ini is not an IP address: "
           "the UDP link stays closed";
    QTest::newRow("local host name") << "localAddress" << "localhost"
        << "Kivo UDPSocket: localAddress \"localhost\" in /usr/lib/panel/udp.ini is not an IP address: "
           "the UDP link stays closed";
    QTest::newRow("empty local address") << "localAddress" << ""
        << "Kivo UDPSocket: localAddress \"\" in /usr/lib/panel/udp.ini is not an IP address: "
           "the UDP link stays closed";
    QTest::newRow("remote port out of range") << "remotePort" << "70000"
        << "Kivo UDPSocket: remotePort \"70000\" in /usr/lib/panel/udp.ini is not a port: "
           "the UDP link stays closed";
    QTest::newRow("local port taken") << "localPort" << "%1"
        << "Kivo UDPSocket: cannot bind 127.0.0.1:%1 (";
    // Values that can never work.
    QTest::newRow("addresses of two families") << "remoteAddress" << "::1"
        << "Kivo UDPSocket: remoteAddress \"::1\" in /usr/lib/panel/udp.ini is not of the family of localAddress "
           "\"127.0.0.1\": the UDP link stays closed";
    QTest::newRow("broadcast remote") << "remoteAddress" << "255.255.255.255"
        << "Kivo UDPSocket: remoteAddress \"255.255.255.255\" in /usr/lib/panel/udp.ini is the broadcast address, "
           "not a panel: the UDP link stays closed";
    QTest::newRow("local port 0") << "localPort" << "0"
        << "Kivo UDPSocket: localPort \"0\" in /usr/lib/panel/udp.ini is not a port: the UDP link stays closed";
    QTest::newRow("port written as a list") << "localPort" << "44507, 44509"
        << "Kivo UDPSocket: localPort \"44507, 44509\" in /usr/lib/panel/udp.ini is not a port: "
           "the UDP link stays closed";
    QTest::newRow("address written as a list") << "remoteAddress" << "127.0.0.1, 127.0.0.2"
        << "Kivo UDPSocket: remoteAddress \"127.0.0.1, 127.0.0.2\" in /usr/lib/panel/udp.ini is not an IP address: "
           "the UDP link stays closed";
    // Addresses no panel can ever answer from.
    QTest::newRow("unspecified remote") << "remoteAddress" << "0.0.0.0"
        << "Kivo UDPSocket: remoteAddress \"0.0.0.0\" in /usr/lib/panel/udp.ini is the unspecified address, "
           "not a panel: the UDP link stays closed";
    QTest::newRow("multicast remote") << "remoteAddress" << "239.1.2.3"
        << "Kivo UDPSocket: remoteAddress \"239.1.2.3\" in /usr/lib/panel/udp.ini is a multicast address, "
           "not a panel: the UDP link stays closed";
    // The loopback network's own, on every machine.
    QTest::newRow("broadcast of a network of this machine") << "remoteAddress" << "127.255.255.255"
        << "Kivo UDPSocket: remoteAddress \"127.255.255.255\" in /usr/lib/panel/udp.ini is a broadcast address of "
           "this machine's networks, not a panel: the UDP link stays closed";
    // Nor send to, as the keypad's own.
    QTest::newRow("multicast local") << "localAddress" << "239.1.2.3"
        << "Kivo UDPSocket: localAddress \"239.1.2.3\" in /usr/lib/panel/udp.ini is a multicast address, which no "
           "panel sends to: the UDP link stays closed";
    QTest::newRow("broadcast local") << "localAddress" << "255.255.255.255"
        << "Kivo UDPSocket: localAddress \"255.255.255.255\" in /usr/lib/panel/udp.ini is the broadcast address, "
           "which no panel sends to: the UDP link stays closed";
    QTest::newRow("broadcast of a network of this machine, local") << "localAddress" << "127.255.255.255"
        << "Kivo UDPSocket: localAddress \"127.255.255.255\" in /usr/lib/panel/udp.ini is a broadcast address of "
           "this machine's networks, which no panel sends to: the UDP link stays closed";
    QTest::newRow("IPv6 scope naming no interface") << "remoteAddress" << "fe80::1%nosuchif9"
        << "Kivo UDPSocket: remoteAddress \"fe80::1%nosuchif9\" in /usr/lib/panel/udp.ini has a scope that names no "
           "network interface: the UDP link stays closed";
    QTest::newRow("IPv6 scope of no interface's index") << "localAddress" << "fe80::1%4000000"
        << "Kivo UDPSocket: localAddress \"fe80::1%4000000\" in /usr/lib/panel/udp.ini has a scope that names no "
           "network interface: the UDP link stays closed";
    // Shown cut, with its length.
    QTest::newRow("a long value") << "remoteAddress" << QString(100000, QLatin1Char('x'))
        << "Kivo UDPSocket: remoteAddress \"" + QString(64, QLatin1Char('x'))
               + "...\" (100000 characters) in /usr/lib/panel/udp.ini is not an IP address: the UDP link stays closed";
}

// A link-choice file that names a host, or a local port another program
// holds: one line that names the value, and the link stays closed. Nothing
// is bound to every interface, nothing sent, and the holder of the port
// gets nothing.
void TestUDPSocket::unusableLinkStaysClosed()
{
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(QString, line);
    TempRoot root;
    const QHostAddress local(QHostAddress::LocalHost);
    QUdpSocket peer;
    QUdpSocket holder;
    QVERIFY(peer.bind(local, 0));
    QVERIFY(holder.bind(local, 0));
    const auto held = [&holder](QString text) { return text.replace("%1", QString::number(holder.localPort())); };
    // Written as a person writes it: a value with a comma is no quoted
    // string. The local port is the constructor's, any free one.
    QMap<QString, QString> values{{"useUDPSimu", "true"},
                                  {"localAddress", "127.0.0.1"},
                                  {"remoteAddress", "127.0.0.1"},
                                  {"remotePort", QString::number(peer.localPort())}};
    values.insert(key, held(value));
    QByteArray text = "[General]\n";
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        text += (it.key() + "=" + it.value() + "\n").toUtf8();
    QVERIFY(QDir().mkpath(QFileInfo(root.file(UDPIniFile)).path()));
    QFile file(root.file(UDPIniFile));
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(text), qint64(text.size()));
    file.close();
    LogCapture log(QStringLiteral("kivo.debug=false"));
    kivo::UDPSocket udp(nullptr, local, 0, local, peer.localPort());

    const QStringList lines = log.matching("Kivo UDPSocket");
    QCOMPARE(lines.size(), 1);
    QVERIFY2(lines.first().startsWith(held(line)), qPrintable(lines.first()));
    QCOMPARE(udp.boundPort(), quint16(0));
    QCOMPARE(udp.sendDatagram("frame"), qint64(-1));
    for (const QUdpSocket* socket : udp.findChildren<QUdpSocket*>())
        QCOMPARE(socket->state(), QAbstractSocket::UnconnectedState);
    // A wait that must see nothing arrive.
    QVERIFY(!peer.waitForReadyRead(100));
    QVERIFY(!holder.hasPendingDatagrams());
}

void TestUDPSocket::linkChoiceFileThatIsNotAFileIsNotRead_data()
{
    NotAFile::addRows();
    QTest::newRow(NotAFile::name(NotAFile::DanglingLink)) << NotAFile::DanglingLink;
}

// One line naming the file, at once (the settings library would wait on a
// FIFO for a writer), and the link stays closed.
void TestUDPSocket::linkChoiceFileThatIsNotAFileIsNotRead()
{
    QFETCH(NotAFile::Kind, kind);
    TempRoot root;
    const NotAFile planted(kind, root.file(UDPIniFile), 3000);
    QVERIFY(planted.isValid());
    LogCapture log(QStringLiteral("kivo.debug=false"));
    QElapsedTimer took;
    took.start();
    kivo::UDPSocket udp(nullptr, QHostAddress::LocalHost, 0, QHostAddress::LocalHost, 5508);
    QVERIFY(took.elapsed() < planted.releaseAfterMs() / 2);
    QCOMPARE(kivo::UDPSocket::linkChoiceFile(), QString());
    const QStringList lines = log.matching("Kivo UDPSocket");
    QCOMPARE(lines.size(), 2);
    QVERIFY2(lines.first().startsWith("Kivo UDPSocket: /usr/lib/panel/udp.ini "), qPrintable(lines.first()));
    QVERIFY2(lines.first().endsWith(": not read, the UDP link is not used"), qPrintable(lines.first()));
    QCOMPARE(udp.boundPort(), quint16(0));
    QVERIFY(NotAFile::isAt(kind, root.file(UDPIniFile)));
}

// A file of a few lines made huge (a 1 GiB one took as much memory and
// seconds at the start) is not read: one line with its size, the link closed,
// the file left as it is.
void TestUDPSocket::oversizedLinkChoiceFileIsNotRead()
{
    TempRoot root;
    const QByteArray bytes = "[General]\nuseUDPSimu=true\nlocalAddress=127.0.0.1\nlocalPort=0\n"
                             "remoteAddress=127.0.0.1\nremotePort=5508\njunk="
        + QByteArray(300 * 1024, 'x') + "\n";
    QVERIFY(FileBytes::write(root.file(UDPIniFile), bytes));
    LogCapture log(QStringLiteral("kivo.debug=false"));
    QCOMPARE(kivo::UDPSocket::linkChoiceFile(), QString());
    QCOMPARE(log.matching("Kivo UDPSocket"),
             QStringList(QStringLiteral("Kivo UDPSocket: /usr/lib/panel/udp.ini has %1 bytes, more than 262144: not "
                                        "read, the UDP link is not used")
                             .arg(bytes.size())));
    QCOMPARE(FileBytes::read(root.file(UDPIniFile)), bytes);
}

void TestUDPSocket::unreadableLinkChoiceFileIsNamed_data()
{
    QTest::addColumn<QString>("what");   // of mode 000: "file" or "folder"; "looping folder": a link to itself
    QTest::addColumn<QString>("reason");
    QTest::newRow("file of mode 000") << "file" << "cannot be read";
    QTest::newRow("folder of mode 000") << "folder" << "cannot be reached (Permission denied)";
    QTest::newRow("folder a loop of links") << "looping folder"
                                            << "cannot be reached (Too many levels of symbolic links)";
}

// The settings library takes a file it cannot open for an empty one, and
// the serial line would rewrite it; where the file cannot be reached it
// cannot be told from a missing one.
void TestUDPSocket::unreadableLinkChoiceFileIsNamed()
{
    QFETCH(QString, what);
    QFETCH(QString, reason);
    TempRoot root;
    const QString path = root.file(UDPIniFile);
    const QString folder = QFileInfo(path).path();
    const QByteArray bytes = "[General]\nuseUDPSimu=true\n";
    std::unique_ptr<WithoutFileOverride> asKeypadUser;
    if (what == "looping folder") {
        QVERIFY(linkToItself(folder));
    } else {
        QVERIFY(FileBytes::write(path, bytes));
        QVERIFY(QFile::setPermissions(what == "file" ? path : folder, QFileDevice::Permissions()));
        asKeypadUser.reset(new WithoutFileOverride);
        QVERIFY(asKeypadUser->isValid());
    }
    LogCapture log(QStringLiteral("kivo.debug=false"));
    QCOMPARE(kivo::UDPSocket::linkChoiceFile(), QString());
    QCOMPARE(log.matching("Kivo UDPSocket"), QStringList("Kivo UDPSocket: /usr/lib/panel/udp.ini " + reason
                                                         + ": not read, the UDP link is not used"));
    asKeypadUser.reset();
    if (what != "looping folder") {
        QVERIFY(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                  | QFileDevice::ExeOwner));
        QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        QCOMPARE(FileBytes::read(path), bytes);
    }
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
