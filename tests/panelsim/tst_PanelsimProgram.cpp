/*
 * Runs the built panelsim executable as a child process and checks its command line and its work
 * with the keypad's stack. The help and bad-argument tests only start the process and read its
 * exit code and output streams. The session test starts panelsim on loopback with a system-chosen
 * port and learns that port from its "listening on" line. It then connects a kivo Application
 * through a UDP socket bound to the port passed as --peer and arms partition 1. After terminating
 * the process, it searches the whole collected log for the session and arm lines and for any trace
 * of the codes.
 */
#include "kivo/Application.h"
#include "kivo/ConnectionSet.h"
#include "kivo/ModuleControlSet.h"
#include "kivo/Transport.h"
#include "kivo/UDPSocket.h"
#include "tests/support/BuiltPrograms.h"
#include "tests/support/CallbackRecorder.h"
#include "tests/support/TestRegistry.h"
#include "tests/support/Slowness.h"

#include <QHostAddress>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

QString program()
{
    return programPath("panelsim");
}

} // namespace

// The panelsim program itself: its command line, and the keypad's stack
// against it as a separate process.
class TestPanelsimProgram : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void helpListsTheOptions();
    void badCommandLineExitsWithStatus2_data();
    void badCommandLineExitsWithStatus2();
    void keypadConnectsArmsAndNoCodeIsPrinted_data();
    void keypadConnectsArmsAndNoCodeIsPrinted();
};

// Stops the whole run at once when the executable is missing, and names the path that was checked.
void TestPanelsimProgram::initTestCase()
{
    QLoggingCategory::setFilterRules(QStringLiteral("kivo.debug=false"));
    QVERIFY2(QFileInfo(program()).isExecutable(), qPrintable(program()));
}

void TestPanelsimProgram::helpListsTheOptions()
{
    QProcess process;
    process.start(program(), {QStringLiteral("--help")});
    QVERIFY(process.waitForFinished(5000));
    QCOMPARE(process.exitCode(), 0);
    const QString help = QString::fromUtf8(process.readAllStandardOutput());
    // Each option name must appear somewhere in the help text, and a failure names the missing
    // option.
    for (const char* option : {"--bind", "--peer", "--config", "--poll", "--exit-delay", "--announce", "--drop",
                               "--dup", "--corrupt", "--seed"})
        QVERIFY2(help.contains(QLatin1String(option)), option);
}

void TestPanelsimProgram::badCommandLineExitsWithStatus2_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");

    // Each row pairs arguments with a fragment expected on standard error. For example, 0.6 and
    // 0.6 each pass the single-share check but add up to 1.2.
    QTest::newRow("share above 1") << QStringList{"--drop", "1.5"} << "--drop, --dup and --corrupt";
    QTest::newRow("shares above 1 together") << QStringList{"--drop", "0.6", "--dup", "0.6"} << "add up";
    QTest::newRow("endpoint without port") << QStringList{"--bind", "127.0.0.1"} << "--bind needs";
    QTest::newRow("peer not an address") << QStringList{"--peer", "keypad:5507"} << "--peer needs";
    QTest::newRow("missing panel file") << QStringList{"--config", "/nonexistent/panel.ini"} << "cannot read";
    QTest::newRow("stray argument") << QStringList{"now"} << "unexpected argument";
    QTest::newRow("unknown option") << QStringList{"--loss", "0.1"} << "Unknown option 'loss'";
    QTest::newRow("option without its value") << QStringList{"--bind"} << "Missing value after '--bind'";
}

void TestPanelsimProgram::badCommandLineExitsWithStatus2()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);

    QProcess process;
    process.start(program(), arguments);
    QVERIFY(process.waitForFinished(5000));
    // A crashed process also finishes, so NormalExit is checked first to keep a crash from passing
    // as status 2.
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 2);
    const QString errors = QString::fromUtf8(process.readAllStandardError());
    QVERIFY2(errors.contains(message), qPrintable(errors));
}

void TestPanelsimProgram::keypadConnectsArmsAndNoCodeIsPrinted_data()
{
    QTest::addColumn<QString>("panelFile");
    QTest::addColumn<QString>("code");
    QTest::addColumn<quint32>("partitions");

    // The built-in row expects code 1234 and two partitions. The file row writes an ini with three
    // partitions and a code for user7, which caps must report and arming must accept.
    QTest::newRow("built-in panel") << QString() << QStringLiteral("1234") << 2u;
    QTest::newRow("panel file") << QStringLiteral("[panel]\npartitions=3\nzones=4\n[user7]\ncode=2580\n")
                                << QStringLiteral("2580") << 3u;
}

void TestPanelsimProgram::keypadConnectsArmsAndNoCodeIsPrinted()
{
    QFETCH(QString, panelFile);
    QFETCH(QString, code);
    QFETCH(quint32, partitions);

    QTemporaryDir dir;
    QStringList arguments;
    // Without a panel file no --config is passed, so panelsim runs its built-in panel.
    if (!panelFile.isEmpty()) {
        QFile file(dir.filePath(QStringLiteral("panel.ini")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(panelFile.toUtf8());
        file.close();
        arguments << QStringLiteral("--config") << file.fileName();
    }
    // The keypad's port is known before start, so it can be given as --peer and bound by the UDP
    // socket below.
    const quint16 keypadPort = freeUdpPort();
    arguments << QStringLiteral("--bind") << QStringLiteral("127.0.0.1:0") << QStringLiteral("--peer")
              << QStringLiteral("127.0.0.1:%1").arg(keypadPort) << QStringLiteral("--announce")
              << QStringLiteral("0") << QStringLiteral("--exit-delay") << QStringLiteral("0.1");

    QProcess process;
    process.start(program(), arguments);
    QVERIFY(process.waitForStarted(5000));
    QString output;
    const QRegularExpression listening(QStringLiteral("listening on 127\\.0\\.0\\.1:(\\d+)"));
    // readAllStandardOutput consumes what it returns, so each poll appends to output, and the
    // comma expression yields only the match result.
    QTRY_VERIFY_WITH_TIMEOUT((output += QString::fromUtf8(process.readAllStandardOutput()),
                              listening.match(output).hasMatch()),
                             testWait(5000));
    const quint16 panelPort = static_cast<quint16>(listening.match(output).captured(1).toUInt());

    const QHostAddress local(QHostAddress::LocalHost);
    auto udp = std::make_unique<kivo::UDPSocket>(nullptr, local, keypadPort, local, panelPort);
    QCOMPARE(udp->boundPort(), keypadPort);
    kivo::Application app(udp.get(), nullptr);
    // A 50 ms resend interval lets lost packets be resent well within the waits below.
    qobject_cast<kivo::Transport*>(app.lowerDevice())->setResendInterval(50);
    QSignalSpy caps(app.connectionSet, &kivo::ConnectionSet::caps);
    QVERIFY(app.connectionSet->connectSession());
    QTRY_COMPARE_WITH_TIMEOUT(app.connectionSet->stateIndex(), int(kivo::ConnectionSet::Connected), testWait(5000));
    QTRY_COMPARE(caps.count(), 1);
    // The third argument of the caps signal carries the partition count that the row expects.
    QCOMPARE(caps.first().at(2).toUInt(), partitions);

    // Away arm of partition 1 with the user's code.
    CallbackRecorder recorder;
    // Partition 1, mode 2, matching the "partition=1 mode=2" log line checked after termination.
    // The recorder must see exactly one result, 0.
    QVERIFY(app.moduleControlSet->armPartition(1, 2, code, &recorder, SLOT(onResult(int))));
    QVERIFY(recorder.waitFor(1, 3000));
    QCOMPARE(recorder.results(), QList<int>{0});
    QTRY_VERIFY_WITH_TIMEOUT((output += QString::fromUtf8(process.readAllStandardOutput()),
                              output.contains(QLatin1String("P>K 0230 Exit Delay partition=1 flags=00"))),
                             testWait(3000));

    // The process is stopped first so that whatever remains on both streams is added to the log
    // before the searches.
    process.terminate();
    QVERIFY(process.waitForFinished(5000));
    output += QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError());
    QVERIFY(output.contains(QLatin1String("session: connected")));
    // Panelsim logs "code=given" in place of the digits.
    QVERIFY(QRegularExpression(QStringLiteral("K>P 0900 Arm seq=\\d+ partition=1 mode=2 code=given"))
                .match(output).hasMatch());
    // The code as a number of its own: a port or a time may hold its digits.
    const QRegularExpression printed(QStringLiteral("(?<![0-9])%1(?![0-9])").arg(code));
    // The lookarounds reject the code only as a number of its own, so 2580 inside a port such as
    // 25801 does not match.
    QVERIFY2(!printed.match(output).hasMatch(), qPrintable(output));
    // Nor the keypad's session code (12 34 56 78 unless set).
    QVERIFY(!output.contains(QLatin1String("12 34 56 78")) && !output.contains(QLatin1String("12345678")));
}

KEYPAD_TEST_GUILESS_MAIN(TestPanelsimProgram)
#include "tst_PanelsimProgram.moc"
