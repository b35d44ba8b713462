/*
 * Tests BuzzerWorker, which plays tones on its own thread and writes them to real files.
 * BuzzerWorkerRig creates the buzzer's level and frequency files under a private root, builds a
 * worker on that root and counts its buzzerFinished signals. written() reads back all the values
 * written so far, run together. Because the writes happen on another thread, checks poll with QTRY
 * macros that use testWait timeouts. The tests cover the order of writes, the notification and
 * pre-alert repeat timers, stop and destruction time, missing files, and how Settings feed the
 * worker.
 */
#include "app/framework/Settings.h"
#include "devices/BuzzerWorker.h"
#include "tests/support/FakePanel.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempRoot.h"
#include "tests/support/TestRegistry.h"
#include "tests/support/Slowness.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTimer>
#include <QtTest>

#include <memory>

namespace {

// Paths below the test root, which stands in for the filesystem root.
const QString LevelPath = QStringLiteral("/sys/class/leds/buzzer/brightness");
const QString FrequencyPath = QStringLiteral("/sys/class/leds/buzzer/frequency_hz");

// A private root with the buzzer's two files, and a worker on it.
class BuzzerWorkerRig
{
    // Declared before worker, so on destruction the worker goes first and the root and its files
    // outlive it.
    TempRoot m_root;
    // Receiver of the finished connection, so the lambda that captures this is disconnected with
    // the rig.
    QObject m_context;

public:
    explicit BuzzerWorkerRig(bool withFiles = true)
    {
        if (withFiles) {
            for (const QString& path : {LevelPath, FrequencyPath}) {
                QFile file(m_root.file(path));
                // Opening for writing creates the empty file; failing to create it aborts the
                // whole run.
                if (!file.open(QIODevice::WriteOnly))
                    qFatal("cannot create %s", qPrintable(file.fileName()));
            }
        }
        worker.reset(new BuzzerWorker);
        QObject::connect(worker->buzzer(), &Buzzer::buzzerFinished, &m_context, [this] { ++finished; });
    }

    // Everything written to the file so far, values run together.
    QByteArray written(const QString& path) const
    {
        QFile file(m_root.path() + path);
        // A fixed marker is returned when the file cannot be opened, so a comparison fails instead
        // of matching an empty result.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("unreadable");
    }

    // The repeat timers are found by object name, such as "notificationTimer".
    QTimer* timer(const char* name) const { return worker->findChild<QTimer*>(QString::fromLatin1(name)); }

    QStringList files() const { return m_root.files(); }

    std::unique_ptr<BuzzerWorker> worker;
    int finished = 0;
};

} // namespace

class TestBuzzerWorker : public QObject
{
    Q_OBJECT

private slots:
    void playsOnTheBuzzerThread();
    void repeatingTonesTakeTheirSlot_data();
    void repeatingTonesTakeTheirSlot();
    void repeatTimerPlaysTheToneAgain();
    void stopSilencesAtOnceAndDestructionDoesNotWait();
    void missingFilesAreReportedOnce();
    void followsTheBuzzerSettings();
};

void TestBuzzerWorker::playsOnTheBuzzerThread()
{
    BuzzerWorkerRig rig;
    // The buzzer object is reached only through the meta-object system, by name.
    QVERIFY(QMetaObject::invokeMethod(rig.worker->buzzer(), "setFreqHz", Q_ARG(int, 2000)));
    // Callers reach the slot by its signature, queued.
    QVERIFY(QMetaObject::invokeMethod(rig.worker.get(), "queueTone", Qt::QueuedConnection,
                                      Q_ARG(Buzzer::ToneType, Buzzer::KeyTone)));
    QTRY_COMPARE_WITH_TIMEOUT(rig.finished, 1, testWait(2000));
    // Off, on, off; the pitch before each level.
    QCOMPARE(rig.written(LevelPath), QByteArray("0" "102" "0"));
    QCOMPARE(rig.written(FrequencyPath), QByteArray("0" "2000" "0"));

    rig.worker->queueTone(Buzzer::CommandSuccess);
    rig.worker->queueTone(Buzzer::KeyTone);
    QTRY_COMPARE_WITH_TIMEOUT(rig.finished, 2, testWait(2000));
    // CommandSuccess adds three beeps with their silences, and KeyTone adds one more; the worker
    // plays both in turn.
    QCOMPARE(rig.written(LevelPath), QByteArray("0" "102" "0" "0" "102" "0" "102" "0" "102" "0" "0" "102" "0"));
}

void TestBuzzerWorker::repeatingTonesTakeTheirSlot_data()
{
    QTest::addColumn<QList<int>>("types");
    // The data rows queue tone types, where 0 is Stop, and expect the interval of each active
    // repeat timer.
    QTest::addColumn<int>("notification");   // repeat interval, 0 when stopped
    QTest::addColumn<int>("preAlert");

    QTest::newRow("continuous sound repeats as a notification") << QList<int>{2} << 1000 << 0;
    QTest::newRow("system test repeats as a pre-alert") << QList<int>{14} << 0 << 1000;
    QTest::newRow("both slots at once") << QList<int>{1, 18} << 10000 << 1000;
    // A newer repeating tone replaces its slot's interval, so 33 turns 10000 into 3000 while the
    // pre-alert keeps 1000.
    QTest::newRow("a newer notification takes the slot") << QList<int>{1, 18, 33} << 3000 << 1000;
    QTest::newRow("one-shot tones leave the repeats") << QList<int>{1, 18, 37, 5} << 10000 << 1000;
    QTest::newRow("priority 2 repeating tone stops both") << QList<int>{1, 18, 36} << 0 << 0;
    QTest::newRow("stop ends both") << QList<int>{1, 18, 0} << 0 << 0;
}

void TestBuzzerWorker::repeatingTonesTakeTheirSlot()
{
    QFETCH(QList<int>, types);
    QFETCH(int, notification);
    QFETCH(int, preAlert);

    BuzzerWorkerRig rig;
    for (int type : types)
        rig.worker->queueTone(Buzzer::ToneType(type));
    QTimer* notificationTimer = rig.timer("notificationTimer");
    QTimer* preAlertTimer = rig.timer("preAlertTimer");
    // An inactive timer reads as 0, whatever interval it still holds.
    QCOMPARE(notificationTimer->isActive() ? notificationTimer->interval() : 0, notification);
    QCOMPARE(preAlertTimer->isActive() ? preAlertTimer->interval() : 0, preAlert);
}

void TestBuzzerWorker::repeatTimerPlaysTheToneAgain()
{
    BuzzerWorkerRig rig;
    rig.worker->queueTone(Buzzer::ToneType(2));
    // On, a zero-length gap, on again: the buzzer keeps sounding.
    QTRY_COMPARE_WITH_TIMEOUT(rig.written(LevelPath), QByteArray("102" "0" "102"), testWait(2000));

    QTimer* repeat = rig.timer("notificationTimer");
    // The timer is stopped and its timeout fired by hand, so the test does not wait out the 1000
    // ms interval.
    repeat->stop();
    QMetaObject::invokeMethod(repeat, "timeout");
    QTRY_COMPARE_WITH_TIMEOUT(rig.written(LevelPath), QByteArray("102" "0" "102" "102" "0" "102"), testWait(2000));
    // The replay has restarted the timer.
    QVERIFY(repeat->isActive());

    rig.worker->queueTone(Buzzer::Stop);
    // Checked without waiting, so queueing Stop stops the repeat timer before it returns.
    QVERIFY(!repeat->isActive());
    QTRY_COMPARE_WITH_TIMEOUT(rig.written(LevelPath), QByteArray("102" "0" "102" "102" "0" "102" "0"), testWait(2000));
}

void TestBuzzerWorker::stopSilencesAtOnceAndDestructionDoesNotWait()
{
    BuzzerWorkerRig rig;
    rig.worker->queueTone(Buzzer::ToneType(8));   // four seconds of sound
    rig.worker->queueTone(Buzzer::KeyTone);
    // The key tone queued behind is not expected to start within the 2 s wait, because tone 8 is
    // still playing.
    QTRY_COMPARE_WITH_TIMEOUT(rig.written(LevelPath), QByteArray("0" "102"), testWait(2000));

    QElapsedTimer clock;
    clock.start();
    rig.worker->queueTone(Buzzer::Stop);
    QTRY_COMPARE_WITH_TIMEOUT(rig.written(LevelPath), QByteArray("0" "102" "0"), testWait(2000));
    // Silence must come well before tone 8's four seconds are over.
    QVERIFY(clock.elapsed() < 1000);

    // The tone's remaining wait does not hold up the end; the buzzer is
    // left silent.
    rig.worker.reset();
    QVERIFY(clock.elapsed() < 1000);
    // Destroying the worker writes one more silence, and neither tone counts as finished.
    QCOMPARE(rig.written(LevelPath), QByteArray("0" "102" "0" "0"));
    QCOMPARE(rig.finished, 0);
}

void TestBuzzerWorker::missingFilesAreReportedOnce()
{
    LogCapture log(QStringLiteral("devices.debug=false"));
    BuzzerWorkerRig rig(false);
    // One message per missing file, both at construction.
    QCOMPARE(log.matching("Canon open sysfs for writing").size(), 2);
    rig.worker->queueTone(Buzzer::KeyTone);
    QTRY_COMPARE_WITH_TIMEOUT(rig.finished, 1, testWait(2000));
    // Playing a tone adds no more log lines, and the worker creates neither file.
    QCOMPARE(log.lines().size(), 2);
    QCOMPARE(rig.files(), QStringList());
}

void TestBuzzerWorker::followsTheBuzzerSettings()
{
    TempRoot root;
    FakePanel panel;
    Settings settings(&panel);
    settings.setBuzzerVol(50);
    settings.setBuzzerFreq(2400);
    BuzzerWorkerRig rig;
    // Connects the settings to the worker, so both the values already set and later changes reach
    // it.
    settings.driveBuzzer(rig.worker.get());
    rig.worker->queueTone(Buzzer::KeyTone);
    QTRY_COMPARE_WITH_TIMEOUT(rig.finished, 1, testWait(2000));
    // Volume 50 becomes level 127, and the frequency file gets 2400.
    QCOMPARE(rig.written(LevelPath), QByteArray("0" "127" "0"));
    QCOMPARE(rig.written(FrequencyPath), QByteArray("0" "2400" "0"));

    // Changes reach the buzzer thread before the next tone.
    settings.setBuzzerVol(100);
    settings.setBuzzerFreq(3000);
    rig.worker->queueTone(Buzzer::KeyTone);
    QTRY_COMPARE_WITH_TIMEOUT(rig.finished, 2, testWait(2000));
    QCOMPARE(rig.written(LevelPath), QByteArray("0" "127" "0" "0" "255" "0"));
    QCOMPARE(rig.written(FrequencyPath), QByteArray("0" "2400" "0" "0" "3000" "0"));
}

KEYPAD_TEST_GUILESS_MAIN(TestBuzzerWorker)
#include "tst_BuzzerWorker.moc"
