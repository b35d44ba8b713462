#include "tests/support/TempRoot.h"

#include <QProcess>
#include <QSettings>
#include <QUdpSocket>
#include <QtTest>

// Runs the real program on a private root.
class TestStartup : public QObject
{
    Q_OBJECT

private slots:
    void checkOptionReturnsBeforeTouchingFiles();
    void serialChoiceWritesDefaults_data();
    void serialChoiceWritesDefaults();
    void udpChoiceBindsConfiguredPortAndKeepsFile();

private:
    static QString program();
    static void start(QProcess& process, const TempRoot& root, const QStringList& args);
};

QString TestStartup::program()
{
    return qEnvironmentVariable("KESTREL_BIN_DIR") + "/kestrel";
}

void TestStartup::start(QProcess& process, const TempRoot& root, const QStringList& args)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("KEYPAD_ROOT", root.path());
    env.insert("HOME", root.path() + "/home");
    env.insert("XDG_CONFIG_HOME", root.path() + "/home/.config");
    env.insert("QT_QPA_PLATFORM", "offscreen");
    // Everything would print if the handler were installed late.
    env.insert("QT_LOGGING_RULES", "*.debug=true");
    process.setProcessEnvironment(env);
    process.start(program(), args);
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
    quint16 port = 0;
    {
        QUdpSocket probe;
        QVERIFY(probe.bind(QHostAddress(QHostAddress::LocalHost), 0));
        port = probe.localPort();
    }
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
    QTRY_VERIFY_WITH_TIMEOUT(!QUdpSocket().bind(QHostAddress(QHostAddress::LocalHost), port), 5000);
    QCOMPARE(process.state(), QProcess::Running);
    process.terminate();
    QVERIFY(process.waitForFinished(5000));

    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), before);
}

QTEST_GUILESS_MAIN(TestStartup)
#include "tst_Startup.moc"
