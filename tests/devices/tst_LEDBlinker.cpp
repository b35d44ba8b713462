#include "devices/LEDBlinker.h"
#include "tests/support/TestRegistry.h"

#include <QtTest>

namespace {

// Runs a blink machine against a simulated clock and records what the LED
// shows: the trace "-250 +250 -750 +" reads dark 250 ms, lit 250 ms, dark
// 750 ms, then lit until the end of the run.
class Clock
{
public:
    void set(LEDPattern id, bool sync = false) { apply(m_blinker.setPattern(id, LEDTable::timing(id), sync)); }
    void startSync() { apply(m_blinker.startSync()); }

    void runFor(int ms)
    {
        const int end = m_now + ms;
        for (int guard = 0; m_due >= 0 && m_due <= end; ++guard) {
            QVERIFY2(guard < 10000, "the machine steps without time passing");
            m_now = m_due;
            m_due = -1;
            apply(m_blinker.step());
        }
        m_now = end;
    }

    // Starts a new trace at the current time and light.
    void mark()
    {
        m_changes.clear();
        m_changes.append({m_now, m_lit});
    }

    QString trace() const
    {
        QStringList parts;
        for (int i = 0; i < m_changes.size(); ++i) {
            const QChar sign = m_changes[i].second ? '+' : '-';
            if (i + 1 < m_changes.size())
                parts << QStringLiteral("%1%2").arg(sign).arg(m_changes[i + 1].first - m_changes[i].first);
            else
                parts << sign;
        }
        return parts.join(' ');
    }

    const LEDBlinker& blinker() const { return m_blinker; }

private:
    void apply(const LEDBlinker::Effect& effect)
    {
        if (effect.timer == LEDBlinker::Timer::Start)
            m_due = m_now + effect.interval;
        else if (effect.timer == LEDBlinker::Timer::Stop)
            m_due = -1;
        if (effect.light == LEDBlinker::Light::Unchanged)
            return;
        m_lit = effect.light == LEDBlinker::Light::On;
        if (m_changes.isEmpty() || m_changes.last().second != m_lit) {
            if (!m_changes.isEmpty() && m_changes.last().first == m_now)
                m_changes.removeLast();
            if (m_changes.isEmpty() || m_changes.last().second != m_lit)
                m_changes.append({m_now, m_lit});
        }
    }

    LEDBlinker m_blinker;
    int m_now = 0;
    int m_due = -1;
    bool m_lit = false;
    QVector<QPair<int, bool>> m_changes;
};

} // namespace

class TestLEDBlinker : public QObject
{
    Q_OBJECT

private slots:
    void patternTimeline_data();
    void patternTimeline();
    void syncStartsDarkOnFirstTick();
    void steadyPatternsStopTheTimer();
};

void TestLEDBlinker::patternTimeline_data()
{
    QTest::addColumn<int>("before");      // pattern running before
    QTest::addColumn<int>("beforeMs");    // for this long
    QTest::addColumn<int>("pattern");
    QTest::addColumn<int>("runMs");
    QTest::addColumn<QString>("trace");

    // From dark the first step darkens and uses up one flash of the group.
    QTest::newRow("double flash from dark") << 0 << 0 << 7 << 2500 << "-250 +250 -750 +250 -250 +250 -";
    QTest::newRow("double flash from lit") << 1 << 0 << 7 << 2000 << "+250 -250 +250 -750 +250 -250 +";
    QTest::newRow("triple flash") << 1 << 0 << 8 << 2100 << "+250 -250 +250 -250 +250 -750 +";
    QTest::newRow("slow blink from dark") << 0 << 0 << 3 << 4500 << "-1000 +1000 -1000 +1000 -";
    QTest::newRow("blink") << 1 << 0 << 4 << 2000 << "+800 -800 +";
    QTest::newRow("fast blink") << 1 << 0 << 6 << 1000 << "+240 -240 +240 -240 +";
    QTest::newRow("single flash long pause") << 1 << 0 << 9 << 2300 << "+400 -1700 +";
    QTest::newRow("double flash longer pause") << 1 << 0 << 13 << 3700 << "+400 -400 +400 -2400 +";
    QTest::newRow("flicker") << 1 << 0 << 14 << 650 << "+200 -100 +200 -100 +";
    QTest::newRow("short flash every 5.1 s") << 1 << 0 << 15 << 5250 << "+100 -5000 +100 -";
    QTest::newRow("test pattern is an even 2 Hz") << 1 << 0 << 17 << 2600
                                                  << "+250 -250 +250 -250 +250 -250 +250 -250 +250 -250 +";
    QTest::newRow("single step from lit stays lit") << 1 << 0 << 2 << 5000 << "+";
    QTest::newRow("single step from dark stays dark") << 0 << 0 << 2 << 5000 << "-";
    // The blinking pattern's timer fires once more; it must not darken.
    QTest::newRow("steady on after blinking") << 6 << 100 << 1 << 2000 << "+";
    QTest::newRow("off after blinking") << 6 << 300 << 0 << 2000 << "-";
    // A new blinking pattern steps at once and restarts the timer.
    QTest::newRow("slow blink mid-flash darkens at once") << 6 << 100 << 3 << 2300 << "-1000 +1000 -";
}

void TestLEDBlinker::patternTimeline()
{
    QFETCH(int, before);
    QFETCH(int, beforeMs);
    QFETCH(int, pattern);
    QFETCH(int, runMs);
    QFETCH(QString, trace);

    Clock clock;
    clock.set(before);
    clock.runFor(beforeMs);
    clock.mark();
    clock.set(pattern);
    clock.runFor(runMs);
    QCOMPARE(clock.trace(), trace);
    QCOMPARE(clock.blinker().pattern(), pattern);
}

void TestLEDBlinker::syncStartsDarkOnFirstTick()
{
    Clock clock;
    clock.set(1);
    clock.mark();
    clock.set(17, true);
    clock.runFor(1000);
    QCOMPARE(clock.trace(), QStringLiteral("-"));
    QVERIFY(!clock.blinker().timerRunning());

    // Never-set interval 0: the first tick comes at once and is dark.
    clock.mark();
    clock.startSync();
    clock.runFor(1000);
    QCOMPARE(clock.trace(), QStringLiteral("-250 +250 -250 +250 -"));

    // A second start while the timer runs changes nothing.
    clock.mark();
    clock.startSync();
    clock.runFor(100);
    QCOMPARE(clock.trace(), QStringLiteral("-"));
}

void TestLEDBlinker::steadyPatternsStopTheTimer()
{
    Clock clock;
    clock.set(16);
    QVERIFY(clock.blinker().timerRunning());
    clock.set(0);
    QVERIFY(!clock.blinker().timerRunning());
    QCOMPARE(clock.blinker().state(), LEDBlinker::DarkNext);

    // An unknown id is stored but moves nothing.
    clock.set(1);
    clock.set(18);
    QCOMPARE(clock.blinker().pattern(), 18);
    QCOMPARE(clock.blinker().state(), LEDBlinker::LightNext);
    QVERIFY(!clock.blinker().timerRunning());
}

KEYPAD_TEST_APPLESS_MAIN(TestLEDBlinker)
#include "tst_LEDBlinker.moc"
