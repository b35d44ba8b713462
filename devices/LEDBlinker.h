#pragma once

#include "devices/LEDTable.h"

// The blink machine of one LED, without a file or a timer: each operation
// says what the LED output and its single-shot step timer must do, and the
// LED object carries it out. The machine keeps its own view of the timer
// (running, interval), which matches the real one as long as every effect is
// applied and step() is called only when the timer fires.
class LEDBlinker
{
public:
    enum class Light { Unchanged, On, Off };
    enum class Timer { Unchanged, Start, Stop };

    struct Effect
    {
        Light light = Light::Unchanged;
        Timer timer = Timer::Unchanged;
        int interval = 0;   // for Timer::Start
    };

    // Next step: 0 lights the LED, 1 darkens it, 2 ends a group.
    enum State { LightNext = 0, DarkNext = 1, GroupEndNext = 2 };

    // Runs pattern id with the given timing. With sync the LED goes dark and
    // waits for startSync(). Ids 2..17 take one step at once from the
    // current state; other ids than 0 and 1 leave everything as it is
    // (isKnownPattern tells the caller to warn).
    Effect setPattern(LEDPattern id, const LEDTiming& timing, bool sync);
    // The step timer fired.
    Effect step();
    // Starts the timer with its last interval unless it runs already.
    Effect startSync();

    static bool isKnownPattern(LEDPattern id) { return id >= 0 && id <= 17; }

    LEDPattern pattern() const { return m_pattern; }
    State state() const { return m_state; }
    bool timerRunning() const { return m_timerRunning; }
    int interval() const { return m_interval; }

private:
    Effect reset();
    void start(Effect& effect, int interval);

    LEDPattern m_pattern = 0;
    LEDTiming m_timing;
    int m_remaining = 0;
    State m_state = LightNext;
    bool m_timerRunning = false;
    int m_interval = 0;
};
