/*
 * Checks the LED worker against a private root that holds only LED brightness files, reading back
 * what the worker writes there. Board creates those files and then the worker, because the worker
 * opens each LED's file when it is created. Board reads the writes back as "on"/"off" words and
 * steps an LED's blink timer by hand, so no test depends on real time. Later tests cover argument
 * checks, missing files, blinking, overriding and restoring patterns, and the synced start.
 */
#include "devices/LED.h"
#include "devices/LEDTable.h"
#include "devices/LEDWorker.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempRoot.h"
#include "tests/support/TestRegistry.h"

#include <QFile>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

#include <memory>

namespace {

// The five LEDs Board gives files to; the missing-file test expects one warning for each entry
// here.
const QList<int> BoardLEDs = {LEDTable::Ready, LEDTable::Armed, LEDTable::Trouble, LEDTable::AC, LEDTable::Home};

// A private root with the five brightness files, and the worker on it.
class Board
{
public:
    // Each file is created empty before the worker exists, since the worker opens every LED file
    // when it is created and warns about any it cannot open.
    Board()
    {
        for (int number : BoardLEDs) {
            QFile file(m_root.file(LEDTable::path(number)));
            if (!file.open(QIODevice::WriteOnly))
                qFatal("cannot create %s", qPrintable(file.fileName()));
        }
        // The worker has a parent, m_owner, and is also held by m_worker; the unique_ptr is what
        // deletes it.
        m_worker.reset(LEDWorker::instance(&m_owner));
    }

    // Deleting the worker while m_owner still lives lets QObject unlink it from its parent, so the
    // owner does not delete it a second time. It also clears the process-wide instance, so the
    // next Board gets a new worker on its own root.
    ~Board() { m_worker.reset(); }

    LEDWorker* worker() const { return m_worker.get(); }

    // What was written to the LED since the last call, as "on off ...".
    QString writes(int number)
    {
        // The whole file is read each time; m_read tells which part is new.
        QFile file(m_root.path() + LEDTable::path(number));
        if (!file.open(QIODevice::ReadOnly))
            return QStringLiteral("unreadable");
        QByteArray data = file.readAll();
        // On the first read of an LED, value() gives offset 0, so everything written so far
        // counts.
        const QByteArray fresh = data.mid(m_read.value(number));
        m_read[number] = data.size();
        QStringList words;
        // "100" is one "on" and a lone "0" is one "off". For example, new bytes "1000100" read as
        // "on off on".
        for (int i = 0; i < fresh.size();) {
            if (fresh.mid(i, 3) == "100") {
                words << "on";
                i += 3;
            } else if (fresh.at(i) == '0') {
                words << "off";
                i += 1;
            } else {
                // Any other byte stops the parse, and the raw bytes are returned so the comparison
                // shows them.
                return QStringLiteral("garbage %1").arg(QString::fromLatin1(fresh));
            }
        }
        return words.join(' ');
    }

    // Finds the LED's step timer; the tests expect each LED object to own one QTimer child.
    QTimer* timer(int number) const { return m_worker->led(number)->findChild<QTimer*>(); }

    // The LED's step timer fires now.
    void fire(int number)
    {
        QTimer* stepTimer = timer(number);
        QVERIFY2(stepTimer->isActive(), "the timer of a stopped LED fired");
        // Stopping first means only fire() steps the LED, and the step itself can restart the
        // timer with its next interval.
        stepTimer->stop();
        // Emitting timeout by name on this thread runs the LED's step at once, before fire()
        // returns.
        QMetaObject::invokeMethod(stepTimer, "timeout");
    }

private:
    // Declared first, so the root's files outlive the worker that writes them.
    TempRoot m_root;
    QObject m_owner;
    std::unique_ptr<LEDWorker> m_worker;
    // Byte count already consumed for each LED number.
    QMap<int, int> m_read;
};

} // namespace

class TestLEDWorker : public QObject
{
    Q_OBJECT

private slots:
    void oneWorkerPerProcess();
    void setPatternChecksItsArguments_data();
    void setPatternChecksItsArguments();
    void missingFileWarnsOnceAndWritesNothing();
    void blinksByItsTimer();
    void restorePutsBackOnlyTouchedLEDs();
    void secondOverrideSavesTheFirst();
    void syncedLEDsStartTogether();
    void outOfRangeNumbersAreIgnored();
};

void TestLEDWorker::oneWorkerPerProcess()
{
    TempRoot root;
    QObject owner;
    LEDWorker* first = LEDWorker::instance(&owner);
    QObject other;
    // A second call with another parent returns the same worker and does not move it to that
    // parent.
    QCOMPARE(LEDWorker::instance(&other), first);
    QCOMPARE(LEDWorker::instance(), first);
    QCOMPARE(first->parent(), &owner);
    // After the worker is deleted, the next call creates a new one under the parent passed in that
    // call.
    delete first;
    LEDWorker* second = LEDWorker::instance(&other);
    QCOMPARE(second->parent(), &other);
    delete second;
}

void TestLEDWorker::setPatternChecksItsArguments_data()
{
    QTest::addColumn<int>("pattern");
    QTest::addColumn<int>("led");
    QTest::addColumn<QString>("warning");
    QTest::addColumn<QString>("writes");      // on the ready LED
    QTest::addColumn<int>("readyPattern");

    // LED 1 is the ready LED and pattern 1 is steady on, so this call writes "on" again.
    QTest::newRow("accepted") << 1 << 1 << QString() << "on" << 1;
    QTest::newRow("pattern 19") << 19 << 1 << "Incorrect LED values requested: pattern = 19, led number = 1" << ""
                                << 1;
    QTest::newRow("LED 12") << 1 << 12 << "Incorrect LED values requested: pattern = 1, led number = 12" << "" << 1;
    QTest::newRow("negative LED") << 1 << -1 << "Incorrect LED values requested: pattern = 1, led number = -1" << ""
                                  << 1;
    // LED 3 passes the range check but has no LED, so nothing is logged or written.
    QTest::newRow("number without an LED is silent") << 5 << 3 << QString() << "" << 1;
    // Accepted by the worker, unknown to the LED: it keeps its output.
    QTest::newRow("pattern 18") << 18 << 1 << "Warning Pattern 0x12 NOT FOUND!" << "" << 18;
}

void TestLEDWorker::setPatternChecksItsArguments()
{
    QFETCH(int, pattern);
    QFETCH(int, led);
    QFETCH(QString, warning);
    QFETCH(QString, writes);
    QFETCH(int, readyPattern);

    Board board;
    // The ready LED is lit and its write read back first, so each row sees only the writes of its
    // own call.
    board.worker()->setLEDPattern(LEDTable::PatternOn, LEDTable::Ready);
    QCOMPARE(board.writes(LEDTable::Ready), QStringLiteral("on"));

    // The capture starts after the setup call, so only the row's warning is compared.
    LogCapture log(QStringLiteral("devices.debug=false"));
    board.worker()->setLEDPattern(pattern, led);
    QCOMPARE(log.lines(), warning.isEmpty() ? QStringList() : QStringList{warning});
    QCOMPARE(board.writes(LEDTable::Ready), writes);
    // Rejected calls leave the ready LED's pattern at 1.
    QCOMPARE(board.worker()->getLEDPattern(LEDTable::Ready), readyPattern);
}

void TestLEDWorker::missingFileWarnsOnceAndWritesNothing()
{
    TempRoot root;
    LogCapture log(QStringLiteral("devices.debug=false"));
    QObject owner;
    LEDWorker* worker = LEDWorker::instance(&owner);
    // Creating the worker logs one open failure per board LED, and the home LED's line names its
    // full path under the root.
    QCOMPARE(log.matching("Cannot open sysfs for writing").size(), BoardLEDs.size());
    QVERIFY(log.matching(root.path() + "/sys/class/leds/home/brightness").size() == 1);

    worker->setLEDPattern(6, LEDTable::Home);
    // The pattern is still recorded, and no further line is logged for it.
    QCOMPARE(worker->getLEDPattern(LEDTable::Home), 6);
    QCOMPARE(log.lines().size(), BoardLEDs.size());
    // No stray file appears where the device is missing.
    QCOMPARE(root.files(), QStringList());
    delete worker;
}

void TestLEDWorker::blinksByItsTimer()
{
    Board board;
    board.worker()->setLEDPattern(LEDTable::PatternOn, LEDTable::Trouble);
    board.worker()->setLEDPattern(7, LEDTable::Trouble);
    // Pattern 7 starts its timer with 250 ms steps.
    QCOMPARE(board.timer(LEDTable::Trouble)->interval(), 250);

    for (int i = 0; i < 4; ++i)
        board.fire(LEDTable::Trouble);
    // The dark gap after the group is off + pause.
    QCOMPARE(board.timer(LEDTable::Trouble)->interval(), 500);
    board.fire(LEDTable::Trouble);
    // The first "on" is the steady pattern set before; the rest come from starting pattern 7 and
    // its five timer steps.
    QCOMPARE(board.writes(LEDTable::Trouble), QStringLiteral("on on off on off off on"));

    // Steady on keeps the running timer; its last tick does not darken.
    board.worker()->setLEDPattern(LEDTable::PatternOn, LEDTable::Trouble);
    board.fire(LEDTable::Trouble);
    QVERIFY(!board.timer(LEDTable::Trouble)->isActive());
    // One "on" comes from setting the steady pattern and one from the timer's last tick; no "off"
    // follows.
    QCOMPARE(board.writes(LEDTable::Trouble), QStringLiteral("on on"));
}

void TestLEDWorker::restorePutsBackOnlyTouchedLEDs()
{
    Board board;
    LEDWorker* worker = board.worker();
    worker->setLEDPattern(LEDTable::PatternOn, LEDTable::Home);
    worker->setLEDPattern(3, LEDTable::Ready);
    worker->setLEDPattern(LEDTable::PatternOn, LEDTable::AC);
    // These reads only move the offsets, so later checks see writes made after this point.
    for (int number : BoardLEDs)
        board.writes(number);

    // The system test's override.
    for (int number : {LEDTable::Armed, LEDTable::Ready, LEDTable::AC, LEDTable::Trouble})
        worker->overrideLEDPattern(LEDTable::PatternTest, number, true);
    // The test pattern is shown in place of each LED's own pattern.
    QVERIFY(worker->isOverridden());
    QCOMPARE(worker->getLEDPattern(LEDTable::Ready), LEDTable::PatternTest);
    // Panel requests meanwhile are kept for later.
    worker->saveLEDPattern(5, LEDTable::Armed);
    // A save made during the override is stored but not shown.
    QCOMPARE(worker->getLEDPattern(LEDTable::Armed), LEDTable::PatternTest);

    worker->restoreLEDPattern();
    QVERIFY(!worker->isOverridden());
    QCOMPARE(worker->getLEDPattern(LEDTable::Ready), 3);
    // Armed returns to the pattern saved during the override, not to the one it had before.
    QCOMPARE(worker->getLEDPattern(LEDTable::Armed), 5);
    QCOMPARE(worker->getLEDPattern(LEDTable::AC), LEDTable::PatternOn);
    // Trouble was never set, so it returns to off.
    QCOMPARE(worker->getLEDPattern(LEDTable::Trouble), LEDTable::PatternOff);
    QCOMPARE(board.writes(LEDTable::AC), QStringLiteral("off off on"));
    // The home LED was not overridden: it stays lit and is not written.
    QCOMPARE(worker->getLEDPattern(LEDTable::Home), LEDTable::PatternOn);
    // Restoring writes only to LEDs that were overridden or saved.
    QCOMPARE(board.writes(LEDTable::Home), QString());

    // A save for an LED that no override touched is put back too.
    worker->overrideLEDPattern(LEDTable::PatternBlink, LEDTable::Ready, false);
    worker->saveLEDPattern(6, LEDTable::Home);
    worker->restoreLEDPattern();
    // Home was never overridden, yet the save for it is applied on restore.
    QCOMPARE(worker->getLEDPattern(LEDTable::Home), 6);
    QCOMPARE(worker->getLEDPattern(LEDTable::Ready), 3);

    // Restored LEDs no longer follow a sync start.
    board.writes(LEDTable::Armed);
    worker->setLEDPattern(LEDTable::PatternOff, LEDTable::Armed);
    worker->startSyncPattern();
    // startSyncPattern does not start a restored LED's timer.
    QVERIFY(!board.timer(LEDTable::Armed)->isActive());
}

void TestLEDWorker::secondOverrideSavesTheFirst()
{
    Board board;
    LEDWorker* worker = board.worker();
    worker->setLEDPattern(LEDTable::PatternOn, LEDTable::Ready);
    worker->overrideLEDPattern(LEDTable::PatternBlink, LEDTable::Ready, false);
    worker->overrideLEDPattern(LEDTable::PatternTest, LEDTable::Ready, false);
    worker->restoreLEDPattern();
    // The second override saves the blink that the first one put up, so restore returns blink, not
    // the steady on from before both.
    QCOMPARE(worker->getLEDPattern(LEDTable::Ready), LEDTable::PatternBlink);
}

void TestLEDWorker::syncedLEDsStartTogether()
{
    Board board;
    LEDWorker* worker = board.worker();
    // The trouble LED has stepped before: its timer keeps its last interval.
    worker->setLEDPattern(16, LEDTable::Trouble);
    // Pattern 16 sets 100 ms steps; the interval stays set after the pattern is replaced.
    QCOMPARE(board.timer(LEDTable::Trouble)->interval(), 100);
    worker->setLEDPattern(LEDTable::PatternOn, LEDTable::AC);
    for (int number : BoardLEDs)
        board.writes(number);

    for (int number : {LEDTable::Armed, LEDTable::Ready, LEDTable::Trouble})
        worker->overrideLEDPattern(LEDTable::PatternTest, number, true);
    // Only AC's override is unsynced, so it starts blinking at once.
    worker->overrideLEDPattern(LEDTable::PatternTest, LEDTable::AC, false);
    for (int number : {LEDTable::Armed, LEDTable::Ready, LEDTable::Trouble}) {
        QVERIFY(!board.timer(number)->isActive());
        // A synced override darkens its LED and waits for the sync start.
        QCOMPARE(board.writes(number), QStringLiteral("off"));
    }
    // The unsynced override blinks at once.
    QVERIFY(board.timer(LEDTable::AC)->isActive());

    QSignalSpy sync(worker, &LEDWorker::syncPattern);
    worker->startSyncPattern();
    // One sync start emits syncPattern once for all waiting LEDs.
    QCOMPARE(sync.size(), 1);
    QCOMPARE(board.timer(LEDTable::Armed)->interval(), 0);
    QCOMPARE(board.timer(LEDTable::Ready)->interval(), 0);
    // The sync start sets interval 0 on two LEDs, so they step on the next event loop pass.
    // Trouble keeps the 100 ms left by pattern 16.
    QCOMPARE(board.timer(LEDTable::Trouble)->interval(), 100);
    for (int number : {LEDTable::Armed, LEDTable::Ready, LEDTable::Trouble}) {
        QVERIFY(board.timer(number)->isActive());
        board.fire(number);
        board.fire(number);
        QCOMPARE(board.writes(number), QStringLiteral("off on"));
        // After the first step the test pattern runs at 250 ms.
        QCOMPARE(board.timer(number)->interval(), 250);
    }
}

void TestLEDWorker::outOfRangeNumbersAreIgnored()
{
    Board board;
    LEDWorker* worker = board.worker();
    worker->setLEDPattern(4, LEDTable::Ready);

    LogCapture log(QStringLiteral("devices.debug=false"));
    worker->saveLEDPattern(2, 12);
    worker->saveLEDPattern(2, -1);
    worker->overrideLEDPattern(2, 12, true);
    QCOMPARE(worker->getLEDPattern(12), LEDTable::PatternOff);
    QCOMPARE(worker->getLEDPattern(-5), LEDTable::PatternOff);
    // Two saves, one override and two reads are out of range, and each logs one warning, five in
    // all.
    QCOMPARE(log.lines().size(), 5);
    // A number in range without an LED is quietly ignored.
    worker->saveLEDPattern(2, 3);
    // Reading an LED number that has none gives off.
    QCOMPARE(worker->getLEDPattern(3), LEDTable::PatternOff);
    QCOMPARE(log.lines().size(), 5);

    worker->restoreLEDPattern();
    // Out-of-range saves add nothing to restore; the ready LED keeps pattern 4.
    QCOMPARE(worker->getLEDPattern(LEDTable::Ready), 4);
}

KEYPAD_TEST_GUILESS_MAIN(TestLEDWorker)
#include "tst_LEDWorker.moc"
