#include "tests/support/BuiltPrograms.h"
#include "tests/support/EndedProcess.h"
#include "tests/support/FileBytes.h"
#include "tests/support/NotAFile.h"
#include "tests/support/Slowness.h"
#include "tests/support/TestRegistry.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QUdpSocket>
#include <QtTest>

#include <memory>
#include <vector>

namespace {

// The simulator's lines read so far, without their time stamps.
class SimulatorOutput
{
public:
    explicit SimulatorOutput(QProcess& process)
        : m_process(process)
    {
    }

    const QStringList& lines()
    {
        m_pending += m_process.readAllStandardOutput();
        int end = 0;
        while ((end = m_pending.indexOf('\n')) >= 0) {
            QString line = QString::fromUtf8(m_pending.left(end));
            m_pending.remove(0, end + 1);
            line.remove(QRegularExpression(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d\\.\\d\\d\\d ")));
            m_lines.append(line);
        }
        return m_lines;
    }

    // Index of the first line from `from` on that matches, -1 for none.
    int find(const QString& pattern, int from = 0)
    {
        const QRegularExpression expression(pattern);
        const QStringList& all = lines();
        for (int i = from; i < all.size(); ++i)
            if (expression.match(all.at(i)).hasMatch())
                return i;
        return -1;
    }

    // Waits up to timeoutMs for such a line.
    int waitFor(const QString& pattern, int timeoutMs, int from = 0)
    {
        QElapsedTimer timer;
        timer.start();
        int index = find(pattern, from);
        while (index < 0 && timer.elapsed() < timeoutMs) {
            m_process.waitForReadyRead(100);
            index = find(pattern, from);
        }
        return index;
    }

private:
    QProcess& m_process;
    QByteArray m_pending;
    QStringList m_lines;
};

} // namespace

// The real programs against each other: kestrel and panelsim on a private
// root, each on a free port of 127.0.0.1, as scripts/run starts them.
class TestLiveStartup : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void keypadConnectsReadsTheModelAndStaysConnected_data();
    void keypadConnectsReadsTheModelAndStaysConnected();
};

void TestLiveStartup::initTestCase()
{
    QVERIFY2(QFileInfo(programPath("kestrel")).isExecutable(), qPrintable(programPath("kestrel")));
    QVERIFY2(QFileInfo(programPath("panelsim")).isExecutable(), qPrintable(programPath("panelsim")));
}

void TestLiveStartup::keypadConnectsReadsTheModelAndStaysConnected_data()
{
    QTest::addColumn<bool>("planted");
    QTest::addColumn<NotAFile::Kind>("kind");   // of every own file, when planted
    QTest::addColumn<bool>("locks");            // planted at the locks beside the stores instead
    QTest::addColumn<int>("behind");            // stale locks before each planted one
    QTest::newRow("no own files yet") << false << NotAFile::Fifo << false << 0;
    for (const NotAFile::Kind kind : NotAFile::Kinds)
        QTest::addRow("every own file a %s", NotAFile::name(kind)) << true << kind << false << 0;
    QTest::addRow("every own file a %s", NotAFile::name(NotAFile::DanglingLink))
        << true << NotAFile::DanglingLink << false << 0;
    for (const NotAFile::Kind kind : NotAFile::LockKinds)
        QTest::addRow("every lock a %s", NotAFile::name(kind)) << true << kind << true << 0;
    // The library reaches "<lock>.rmlock" and the names after it through
    // locks it finds stale: a FIFO there blocked the first write, a
    // directory held it for good.
    for (const NotAFile::Kind kind : {NotAFile::Fifo, NotAFile::Directory})
        QTest::addRow("every lock behind two stale ones a %s", NotAFile::name(kind)) << true << kind << true << 2;
}

void TestLiveStartup::keypadConnectsReadsTheModelAndStaysConnected()
{
    QFETCH(bool, planted);
    QFETCH(NotAFile::Kind, kind);
    QFETCH(bool, locks);
    QFETCH(int, behind);
    QTemporaryDir root;
    QVERIFY(root.isValid());
    // The pointer calibration, read first; the user and installer stores,
    // read as the settings are built (the installer store written as the
    // panel reports its options); the label store, read and written once the
    // session stands. The access codes, read as the session opens, are not
    // needed: the link sets none. A keypad that waits on a FIFO is never let
    // go while the test waits.
    const QString stores = root.path() + "/home/.config/Varden/";
    const QStringList ownFiles{root.filePath("etc/pointercal"), stores + "Kestrel.conf", stores + "Kestrel_INS.conf",
                               stores + "Kestrel_LBL.conf"};
    // The settings library's locks beside the stores, and beside the
    // temporary the label store is written to; before each, as many locks
    // of a writer that is gone as the row asks.
    QStringList lockFiles;
    const QByteArray stale = QByteArray::number(endedProcess()) + "\nkestrel\n"
                             + QSysInfo::machineHostName().toUtf8() + "\n";
    for (const QString& store : ownFiles.mid(1) + QStringList(stores + "~Kestrel_LBL.conf")) {
        QString lock = store + ".lock";
        for (int k = 0; k < behind; ++k, lock += ".rmlock")
            QVERIFY(FileBytes::write(lock, stale));
        lockFiles << lock;
    }
    std::vector<std::unique_ptr<NotAFile>> plantedFiles;
    for (const QString& file : locks ? lockFiles : ownFiles) {
        if (!planted)
            break;
        plantedFiles.emplace_back(new NotAFile(kind, file, 300000));
        QVERIFY(plantedFiles.back()->isValid());
    }
    const quint16 keypadPort = freeUdpPort();
    quint16 panelPort = freeUdpPort();
    while (panelPort == keypadPort)
        panelPort = freeUdpPort();
    QVERIFY(QDir().mkpath(root.filePath("usr/lib/panel")));
    {
        QSettings ini(root.filePath("usr/lib/panel/udp.ini"), QSettings::IniFormat);
        ini.setValue("useUDPSimu", true);
        ini.setValue("localAddress", "127.0.0.1");
        ini.setValue("localPort", keypadPort);
        ini.setValue("remoteAddress", "127.0.0.1");
        ini.setValue("remotePort", panelPort);
    }

    const QProcessEnvironment env = programEnvironment(root.path());

    QProcess panel;
    panel.setProcessEnvironment(env);
    panel.start(programPath("panelsim"), {"--bind", QString("127.0.0.1:%1").arg(panelPort), "--peer",
                                          QString("127.0.0.1:%1").arg(keypadPort), "--poll", "1",
                                          // The keypad opens the session; an Open Session of the
                                          // panel's own could reach a keypad still starting up.
                                          "--announce", "0"});
    QVERIFY(panel.waitForStarted());
    SimulatorOutput output(panel);
    QVERIFY(output.waitFor("^panelsim: .*listening on", testWait(5000)) >= 0);

    QProcess keypad;
    keypad.setProcessEnvironment(env);
    keypad.start(programPath("kestrel"), QStringList());
    QVERIFY(keypad.waitForStarted());

    // The keypad opens the session itself, the panel pushes its
    // capabilities, and the model reads what it needs.
    const int connected = output.waitFor("^session: connected", testWait(10000));
    if (connected < 0) {
        // The keypad's own lines are dropped: whether it holds its port
        // tells a link that never opened from one that went unanswered.
        QUdpSocket probe;
        const bool portFree = probe.bind(QHostAddress(QHostAddress::LocalHost), keypadPort);
        QFAIL(qPrintable(output.lines().join('\n') + QStringLiteral("\nthe keypad's port %1 is %2")
                                                        .arg(keypadPort)
                                                        .arg(portFree ? "free" : "bound")));
    }
    QVERIFY(output.find("^K>P 060A Open Session") >= 0);
    for (const char* request : {"0770 Zone Assignment partition=1", "0770 Zone Assignment partition=2",
                                "0811 Zone Status first=1 count=16", "0819 Door Chime",
                                "0812 Partition Status partitions=\\[1\\]", "0812 Partition Status partitions=\\[2\\]"}) {
        const QString pattern = QString("^K>P 0800 Command Request seq=\\d+: %1").arg(QLatin1String(request));
        QVERIFY2(output.waitFor(pattern, testWait(5000), connected) >= 0, request);
    }

    // A few seconds on the panel's polls: the keypad answers every one, the
    // session stands, nothing is refused.
    QTest::qWait(3500);
    const QStringList lines = output.lines().mid(connected + 1);
    QCOMPARE(lines.filter(QRegularExpression("^session:")), QStringList());
    QVERIFY(lines.filter(QRegularExpression("^P>K 0600 Poll")).size() >= 2);
    QCOMPARE(lines.filter(QRegularExpression("^K>P 0501 Command Error")), QStringList());
    QCOMPARE(lines.filter(QRegularExpression("^P>K 0502 Command Response seq=\\d+ code=23")), QStringList());
    QCOMPARE(keypad.state(), QProcess::Running);
    QCOMPARE(panel.state(), QProcess::Running);
    if (locks) {
        // Every lock set aside; the installer and label stores written.
        const QString suffix = kind == NotAFile::HugeFile ? ".oversized" : ".not-a-file";
        for (const QString& lock : lockFiles)
            QVERIFY2(NotAFile::isAt(kind, lock + suffix), qPrintable(lock));
        for (const QString& file : ownFiles.mid(2))
            QVERIFY2(QFileInfo(file).isFile() && QFileInfo(file).size() > 0, qPrintable(file));
    } else {
        // The stores were set aside and begun anew (a link to nothing is
        // left, and the store kept in memory: a write would create what it
        // names); the calibration file is left as it is.
        const bool dangling = kind == NotAFile::DanglingLink;
        for (const QString& file : ownFiles.mid(1)) {
            if (planted)
                QVERIFY2(NotAFile::isAt(kind, dangling ? file : file + ".not-a-file"), qPrintable(file));
        }
        QCOMPARE(QFileInfo(ownFiles.last()).isFile(), !(planted && dangling));
        if (planted)
            QVERIFY(NotAFile::isAt(kind, ownFiles.first()));
    }

    keypad.terminate();
    panel.terminate();
    QVERIFY(keypad.waitForFinished(5000 * testSlowness()));
    QVERIFY(panel.waitForFinished(5000 * testSlowness()));
    // The keypad prints nothing, not even its own traces.
    QCOMPARE(keypad.readAllStandardError(), QByteArray());
    QCOMPARE(panel.readAllStandardError(), QByteArray());
}

KEYPAD_TEST_GUILESS_MAIN(TestLiveStartup)
#include "tst_LiveStartup.moc"
