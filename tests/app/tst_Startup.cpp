#include "tests/support/BuiltPrograms.h"
#include "tests/support/NotAFile.h"
#include "tests/support/Pty.h"
#include "tests/support/TempRoot.h"
#include "tests/support/TestRegistry.h"
#include "tests/support/Slowness.h"

#include <QProcess>
#include <QSettings>
#include <QUdpSocket>
#include <QtTest>

#include <poll.h>

// Runs the real program on a private root.
class TestStartup : public QObject
{
    Q_OBJECT

private slots:
    void checkOptionReturnsBeforeTouchingFiles();
    void serialChoiceWritesDefaults_data();
    void serialChoiceWritesDefaults();
    void udpChoiceBindsConfiguredPortAndKeepsFile();
    void oddLinkChoiceOrLockLeavesTheSerialLine_data();
    void oddLinkChoiceOrLockLeavesTheSerialLine();

private:
    static void start(QProcess& process, const TempRoot& root, const QStringList& args);
};

void TestStartup::start(QProcess& process, const TempRoot& root, const QStringList& args)
{
    QProcessEnvironment env = programEnvironment(root.path());
    // Everything would print if the handler were installed late.
    env.insert("QT_LOGGING_RULES", "*.debug=true");
    process.setProcessEnvironment(env);
    process.start(programPath("kestrel"), args);
}

void TestStartup::checkOptionReturnsBeforeTouchingFiles()
{
    TempRoot root;
    QProcess process;
    start(process, root, {"-c"});
    QVERIFY(process.waitForFinished(10000));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 0);
    QCOMPARE(process.readAllStandardError(), QByteArray());
    QCOMPARE(process.readAllStandardOutput(), QByteArray());
    QCOMPARE(root.files(), QStringList());
}

void TestStartup::serialChoiceWritesDefaults_data()
{
    QTest::addColumn<bool>("writeFile");
    QTest::newRow("no file") << false;
    QTest::newRow("useUDPSimu false, edited port") << true;
}

void TestStartup::serialChoiceWritesDefaults()
{
    QFETCH(bool, writeFile);
    TempRoot root;
    const QString iniPath = root.file("/usr/lib/panel/udp.ini");
    if (writeFile) {
        QSettings ini(iniPath, QSettings::IniFormat);
        ini.setValue("useUDPSimu", false);
        ini.setValue("localPort", 6000);
    }

    // No /dev/ttySP0 under the root: the port stays closed, the program runs on.
    QProcess process;
    start(process, root, {});
    QVERIFY(process.waitForStarted());
    QTRY_VERIFY(QFile::exists(iniPath) && QSettings(iniPath, QSettings::IniFormat).contains("remotePort"));
    QVERIFY(!process.waitForFinished(300));
    QCOMPARE(process.state(), QProcess::Running);
    process.terminate();
    QVERIFY(process.waitForFinished(5000));

    QSettings ini(iniPath, QSettings::IniFormat);
    QCOMPARE(ini.value("useUDPSimu").toBool(), false);
    QCOMPARE(ini.value("localAddress").toString(), QString("127.0.0.1"));
    QCOMPARE(ini.value("localPort").toInt(), 5507);
    QCOMPARE(ini.value("remoteAddress").toString(), QString("127.0.0.1"));
    QCOMPARE(ini.value("remotePort").toInt(), 5508);
    QCOMPARE(process.readAllStandardError(), QByteArray());
}

void TestStartup::udpChoiceBindsConfiguredPortAndKeepsFile()
{
    TempRoot root;
    const quint16 port = freeUdpPort();
    QVERIFY(port != 0);
    const QString iniPath = root.file("/usr/lib/panel/udp.ini");
    {
        QSettings ini(iniPath, QSettings::IniFormat);
        ini.setValue("useUDPSimu", true);
        ini.setValue("localPort", port);
    }
    QFile file(iniPath);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();

    QProcess process;
    start(process, root, {});
    QVERIFY(process.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(!QUdpSocket().bind(QHostAddress(QHostAddress::LocalHost), port), testWait(5000));
    QCOMPARE(process.state(), QProcess::Running);
    process.terminate();
    QVERIFY(process.waitForFinished(5000));

    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), before);
}

void TestStartup::oddLinkChoiceOrLockLeavesTheSerialLine_data()
{
    QTest::addColumn<NotAFile::Kind>("kind");
    QTest::addColumn<bool>("atLock");   // else at the file itself
    for (const NotAFile::Kind kind : {NotAFile::Fifo, NotAFile::Directory, NotAFile::DanglingLink})
        QTest::addRow("file: %s", NotAFile::name(kind)) << kind << false;
    for (const NotAFile::Kind kind : NotAFile::LockKinds)
        QTest::addRow("lock: %s", NotAFile::name(kind)) << kind << true;
}

// Something other than a file under the link-choice file's name: the keypad
// reads nothing there, writes nothing through it, and goes on on the serial
// line (a pseudo-terminal here), where it opens the session itself. On the
// serial line the file is written back at every start, under the settings
// library's lock beside it: whatever stands at the lock's name is set aside
// first, and the file is written.
void TestStartup::oddLinkChoiceOrLockLeavesTheSerialLine()
{
    QFETCH(NotAFile::Kind, kind);
    QFETCH(bool, atLock);
    TempRoot root;
    Pty line;
    QVERIFY(line.isOpen());
    QVERIFY(QDir().mkpath(root.file("/dev")));
    QVERIFY(QFile::link(line.lineName(), root.file("/dev/ttySP0")));
    const QString iniPath = root.file("/usr/lib/panel/udp.ini");
    if (atLock) {
        QSettings ini(iniPath, QSettings::IniFormat);
        ini.setValue("useUDPSimu", false);
    }
    // A keypad that waits on the FIFO is never let go while the test waits.
    const QString planted = atLock ? iniPath + ".lock" : iniPath;
    const NotAFile odd(kind, planted, 300000);
    QVERIFY(odd.isValid());

    QProcess process;
    start(process, root, {});
    QVERIFY(process.waitForStarted());
    QByteArray sent;
    QElapsedTimer waited;
    waited.start();
    while (sent.isEmpty() && waited.elapsed() < testWait(10000)) {
        pollfd ready{line.master(), POLLIN, 0};
        if (::poll(&ready, 1, 0) == 1 && (ready.revents & POLLIN)) {
            char bytes[256];
            const ssize_t n = ::read(line.master(), bytes, sizeof bytes);
            if (n > 0)
                sent.append(bytes, int(n));
        }
        QTest::qWait(20);
    }
    QVERIFY2(!sent.isEmpty(), "nothing on the serial line");
    QCOMPARE(process.state(), QProcess::Running);
    process.terminate();
    QVERIFY(process.waitForFinished(5000));
    if (atLock) {
        QCOMPARE(QSettings(iniPath, QSettings::IniFormat).value("remotePort").toInt(), 5508);
        QVERIFY(NotAFile::isAt(kind, planted + (kind == NotAFile::HugeFile ? ".oversized" : ".not-a-file")));
    } else {
        QVERIFY(NotAFile::isAt(kind, planted));
    }
    QCOMPARE(process.readAllStandardError(), QByteArray());
}

KEYPAD_TEST_GUILESS_MAIN(TestStartup)
#include "tst_Startup.moc"
