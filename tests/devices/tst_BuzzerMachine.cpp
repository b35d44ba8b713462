/*
 * Tests BuzzerMachine, the buzzer's state machine, without threads or real time. Player enqueues
 * tone types and calls run() whenever the wait that run() returned has passed on a simulated
 * millisecond clock. It turns each pitch and level pair the machine writes into "time:Hz/level"
 * text and records the order of the types played. soundSummary condenses such a trace into
 * sounding stretches, for chimes whose level falls note by note. The tests cover the writes for
 * each tone type, chime decays, priority order, stop, per-entry types, the volume mapping, and
 * settings changed during a chime.
 */
#include "devices/BuzzerMachine.h"
#include "devices/ToneTable.h"
#include "tests/support/TestRegistry.h"

#include <QtTest>

namespace {

// Drives a buzzer machine on a simulated clock, as the buzzer thread does,
// and records each switch of the output as "time:frequency/level", the
// moment the queue is done as "end@time", and the types in playing order.
class Player
{
public:
    // The configured pitch, so every plain tone in the traces reads 2000 Hz.
    Player() { machine.setFreqHz(2000); }

    // Writes the machine makes at once, such as Stop's silence, are recorded at the current time.
    // Stepping starts only when the machine is idle (m_due < 0), because a machine that is already
    // playing is stepped by runFor and runOut. A Stop never starts a step.
    void enqueue(int type)
    {
        machine.enqueue(ToneTable::tone(type), type);
        record();
        if (type != ToneTable::Stop && m_due < 0)
            step();
    }

    // Runs every step that falls due up to and including end, then leaves the clock at end. After
    // runFor(100), the next enqueue therefore happens at time 100.
    void runFor(int ms)
    {
        const int end = m_now + ms;
        while (m_due >= 0 && m_due <= end) {
            m_now = m_due;
            step();
        }
        m_now = end;
    }

    void runOut()
    {
        // The cap of 100000 steps keeps a machine that never goes idle from hanging the test.
        for (int guard = 0; m_due >= 0 && guard < 100000; ++guard) {
            m_now = m_due;
            step();
        }
    }

    QString trace() const { return writes.join(' '); }

    BuzzerMachine machine;
    QStringList writes;
    QList<int> played;

private:
    void step()
    {
        // A positive result is the number of milliseconds until the next call; zero or less means
        // the queue is done.
        const int wait = machine.run();
        record();
        if (wait > 0) {
            m_due = m_now + wait;
        } else {
            m_due = -1;
            writes << QStringLiteral("end@%1").arg(m_now);
        }
    }

    void record()
    {
        const QVector<BuzzerMachine::Write> list = machine.takeWrites();
        // Writes come in pairs of pitch then level. A leftover odd write is caught by the size
        // check below.
        for (int i = 0; i + 1 < list.size(); i += 2) {
            QVERIFY2(list[i].file == BuzzerMachine::Write::Frequency && list[i + 1].file == BuzzerMachine::Write::Level,
                     "the pitch must be written before the level");
            writes << QStringLiteral("%1:%2/%3").arg(m_now).arg(list[i].value).arg(list[i + 1].value);
        }
        QCOMPARE(list.size() % 2, 0);
        // A type is added to played only when currentType changes to a nonzero value, so the same
        // type played twice in a row would appear once.
        const int type = machine.currentType();
        if (type != 0 && type != m_lastType)
            played << type;
        m_lastType = type;
    }

    // Simulated now; m_due is the time of the next step, or -1 when the machine is idle.
    int m_now = 0;
    int m_due = -1;
    int m_lastType = 0;
};

// The sounding stretches of a trace: "1000Hz 476ms 51..10" per run of one
// pitch whose level only falls, and "off@time" where the sound stops.
QString soundSummary(const QStringList& writes)
{
    // For example, the trace "0:0/0 0:2000/102 50:0/0 end@100" gives "2000Hz 50ms 102..102,
    // off@50". The leading silence adds nothing, because nothing is sounding yet.
    QStringList parts;
    int start = -1, frequency = -1, first = 0, last = 0;
    auto close = [&](int time) {
        if (start >= 0)
            parts << QStringLiteral("%1Hz %2ms %3..%4").arg(frequency).arg(time - start).arg(first).arg(last);
        start = -1;
    };
    for (const QString& write : writes) {
        if (write.startsWith("end@"))
            break;
        const int time = write.section(':', 0, 0).toInt();
        const int hz = write.section(':', 1).section('/', 0, 0).toInt();
        const int level = write.section('/', 1).toInt();
        // Level 0 ends a stretch; off@ is added only if something was sounding.
        if (level == 0) {
            const bool sounding = start >= 0;
            close(time);
            if (sounding)
                parts << QStringLiteral("off@%1").arg(time);
            continue;
        }
        // A change of pitch or a rise in level starts a new stretch, as when a chime's next note
        // starts loud again.
        if (start >= 0 && (hz != frequency || level > last))
            close(time);
        if (start < 0) {
            start = time;
            frequency = hz;
            first = level;
        }
        last = level;
    }
    return parts.join(", ");
}

} // namespace

class TestBuzzerMachine : public QObject
{
    Q_OBJECT

private slots:
    void toneWrites_data();
    void toneWrites();
    void chimeDecays_data();
    void chimeDecays();
    void higherPriorityFirstEqualInArrivalOrder();
    void stopSilencesAndEmptiesTheQueue();
    void stopDuringALevelToneEndsSilent();
    void eachEntryPlaysAsItsOwnType();
    void volumeLevels_data();
    void volumeLevels();
    void settingsChangeDuringAChimeHoldsAfterIt();
};

void TestBuzzerMachine::toneWrites_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("chimes");
    QTest::addColumn<QString>("trace");

    // After the last off the machine waits 50 ms before it reports the end, hence end@100 and not
    // end@50.
    QTest::newRow("key tone") << 37 << true << "0:0/0 0:2000/102 50:0/0 end@100";
    QTest::newRow("command success") << 11 << true
                                     << "0:0/0 0:2000/102 50:0/0 100:2000/102 150:0/0 200:2000/102 250:0/0 end@300";
    // Here the end comes with the final off, with no wait after it.
    QTest::newRow("command failure") << 5 << true << "0:0/0 0:2000/102 1000:0/0 end@1000";
    // Level-flag tones start sounding, gap, and leave the buzzer sounding.
    QTest::newRow("continuous") << 2 << true << "0:2000/102 0:0/0 0:2000/102 end@0";
    QTest::newRow("gapped, keeps sounding") << 16 << true
                                            << "0:2000/102 0:0/0 50:2000/102 100:0/0 150:2000/102 200:0/0 "
                                               "250:2000/102 end@300";
    // Only the opening silence is written.
    QTest::newRow("type without an entry is silent") << 40 << true << "0:0/0 end@0";
    // setChimes(false) makes chime 27 play as plain beeps at the configured 2000 Hz.
    QTest::newRow("chime without the pitch file") << 27 << false
                                                  << "0:0/0 0:2000/102 50:0/0 100:2000/102 150:0/0 200:2000/102 "
                                                     "250:0/0 300:2000/102 350:0/0 400:2000/102 450:0/0 "
                                                     "500:2000/102 550:0/0 end@600";
}

void TestBuzzerMachine::toneWrites()
{
    QFETCH(int, type);
    QFETCH(bool, chimes);
    QFETCH(QString, trace);

    Player player;
    player.machine.setChimes(chimes);
    player.enqueue(type);
    player.runOut();
    QCOMPARE(player.trace(), trace);
}

void TestBuzzerMachine::chimeDecays_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("summary");

    QTest::newRow("26") << 26 << "1000Hz 476ms 51..10, 1000Hz 476ms 51..10, off@952";
    // Two notes that differ in pitch, length and starting level, each falling to 10.
    QTest::newRow("27") << 27 << "900Hz 576ms 48..10, 700Hz 468ms 40..10, off@1044";
    const QString pair = QStringLiteral("2300Hz 288ms 89..10, 1400Hz 162ms 53..10");
    QTest::newRow("28") << 28 << QStringList({pair, pair, pair, pair, "off@1800"}).join(", ");
}

void TestBuzzerMachine::chimeDecays()
{
    QFETCH(int, type);
    QFETCH(QString, summary);

    Player player;
    player.enqueue(type);
    player.runOut();
    QCOMPARE(soundSummary(player.writes), summary);
    // Pitch and volume are back to the configured ones.
    player.writes.clear();
    player.enqueue(ToneTable::KeyTone);
    QCOMPARE(player.writes.value(1).section(':', 1), QStringLiteral("2000/102"));
}

void TestBuzzerMachine::higherPriorityFirstEqualInArrivalOrder()
{
    Player player;
    player.enqueue(5);
    // Type 5 starts at once and is still playing at 100 ms, so queued() counts only the six that
    // arrive while it plays.
    player.runFor(100);
    for (int type : {9, 18, 10, 37, 25, 19})
        player.enqueue(type);
    QCOMPARE(player.machine.queued(), 6);
    player.runOut();
    // This order fits 37 and 25 ranking above 18 and 19, which rank above 9 and 10, with each pair
    // in arrival order.
    QCOMPARE(player.played, QList<int>({5, 37, 25, 18, 19, 9, 10}));
}

void TestBuzzerMachine::stopSilencesAndEmptiesTheQueue()
{
    Player player;
    player.enqueue(8);
    player.enqueue(11);
    player.enqueue(37);
    // Type 8 starts at time 0, and 11 and 37 wait behind it.
    player.runFor(1000);
    player.writes.clear();

    player.enqueue(ToneTable::Stop);
    QCOMPARE(player.trace(), QStringLiteral("1000:0/0"));
    QCOMPARE(player.machine.queued(), 0);
    player.runOut();
    // The tone in hand ends its own steps; nothing queued is played.
    QCOMPARE(player.trace(), QStringLiteral("1000:0/0 4000:0/0 end@4000"));
    // Stop emptied the queue, so 11 and 37 never play.
    QCOMPARE(player.played, QList<int>({8}));

    // A stop while idle only silences.
    player.writes.clear();
    player.enqueue(ToneTable::Stop);
    QCOMPARE(player.trace(), QStringLiteral("4000:0/0"));
}

void TestBuzzerMachine::stopDuringALevelToneEndsSilent()
{
    // A level tone (a pre-alert) leaves the buzzer sounding at its end; a
    // stop that came while it played must not.
    Player player;
    player.enqueue(29);
    player.runFor(60);
    player.writes.clear();

    player.enqueue(ToneTable::Stop);
    player.runOut();
    // After the stop the tone still runs its remaining on and off steps, but its last write is off
    // and not the on that a level tone ends with.
    QCOMPARE(player.trace(),
             QStringLiteral("60:0/0 100:0/0 150:2000/102 200:0/0 250:2000/102 300:0/0 end@300"));

    // The next level tone sounds on at its end as before.
    player.writes.clear();
    player.enqueue(2);
    // The stop does not carry over, and type 2 ends sounding.
    QCOMPARE(player.trace(), QStringLiteral("300:2000/102 300:0/0 300:2000/102 end@300"));
}

void TestBuzzerMachine::eachEntryPlaysAsItsOwnType()
{
    // A chime queued while a tone plays, and a tone queued after it.
    Player player;
    player.enqueue(5);
    player.enqueue(26);
    player.enqueue(9);
    player.runOut();
    QCOMPARE(player.played, QList<int>({5, 26, 9}));
    // The chime starts when tone 5 ends at 1000 and lasts 952 ms to 1952. Type 9 then sounds for
    // 50 ms, ending at 2002.
    QCOMPARE(soundSummary(player.writes),
             QStringLiteral("2000Hz 1000ms 102..102, off@1000, 1000Hz 476ms 51..10, 1000Hz 476ms 51..10, off@1952, "
                            "2000Hz 50ms 102..102, off@2002"));
}

void TestBuzzerMachine::volumeLevels_data()
{
    QTest::addColumn<int>("percent");
    QTest::addColumn<QString>("onWrite");

    // The expected levels equal 255 × percent / 100 rounded down: 40 gives 102 and 50 gives 127.
    QTest::newRow("40") << 40 << "0:2000/102";
    QTest::newRow("50") << 50 << "0:2000/127";
    QTest::newRow("100") << 100 << "0:2000/255";
    QTest::newRow("0") << 0 << "0:2000/0";
    QTest::newRow("negative silences pitch too") << -10 << "0:0/0";
}

void TestBuzzerMachine::volumeLevels()
{
    QFETCH(int, percent);
    QFETCH(QString, onWrite);

    Player player;
    player.machine.setVolume(percent);
    player.enqueue(ToneTable::KeyTone);
    QCOMPARE(player.writes.value(1), onWrite);
}

void TestBuzzerMachine::settingsChangeDuringAChimeHoldsAfterIt()
{
    Player player;
    player.enqueue(26);
    player.runFor(100);
    // These changes arrive 100 ms into chime 26.
    player.machine.setVolume(50);
    player.machine.setFreqHz(3000);
    player.runOut();
    // The chime kept its own notes.
    QCOMPARE(soundSummary(player.writes), QStringLiteral("1000Hz 476ms 51..10, 1000Hz 476ms 51..10, off@952"));
    player.writes.clear();
    player.enqueue(ToneTable::KeyTone);
    // The key tone starts where the chime ended, at 952, and uses the new 3000 Hz pitch and level
    // 127.
    QCOMPARE(player.writes.value(1), QStringLiteral("952:3000/127"));
}

KEYPAD_TEST_APPLESS_MAIN(TestBuzzerMachine)
#include "tst_BuzzerMachine.moc"
