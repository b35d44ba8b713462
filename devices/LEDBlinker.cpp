#include "devices/LEDBlinker.h"

LEDBlinker::Effect LEDBlinker::setPattern(LEDPattern id, const LEDTiming& timing, bool sync)
{
    m_pattern = id;
    m_timing = timing;
    m_remaining = timing.count;

    if (sync) {
        m_state = DarkNext;
        return reset();
    }
    if (id == 0) {
        const Effect effect = reset();
        m_state = DarkNext;
        return effect;
    }
    if (id == 1) {
        // The timer is left alone: if it still runs from a blinking pattern,
        // its last tick only lights the LED again.
        m_state = LightNext;
        Effect effect;
        effect.light = Light::On;
        return effect;
    }
    if (!isKnownPattern(id))
        return Effect();
    return step();
}

LEDBlinker::Effect LEDBlinker::step()
{
    // The timer is single-shot: once it has fired it no longer runs.
    m_timerRunning = false;
    Effect effect;
    switch (m_state) {
    case LightNext:
        m_state = DarkNext;
        effect.light = Light::On;
        if (m_timing.on > 0)
            start(effect, m_timing.on);
        break;
    case DarkNext:
        effect.light = Light::Off;
        if (m_remaining > 1) {
            --m_remaining;
            m_state = LightNext;
        } else {
            m_state = GroupEndNext;
        }
        if (m_timing.off > 0)
            start(effect, m_timing.off);
        break;
    case GroupEndNext:
        effect.light = Light::Off;
        if (m_timing.off <= 0) {
            m_remaining = 0;
            effect.timer = Timer::Stop;
            break;
        }
        m_remaining = m_timing.count;
        start(effect, m_timing.pause);   // a pause of 0 steps again at once
        m_state = LightNext;
        break;
    }
    return effect;
}

LEDBlinker::Effect LEDBlinker::startSync()
{
    Effect effect;
    if (!m_timerRunning)
        start(effect, m_interval);
    return effect;
}

LEDBlinker::Effect LEDBlinker::reset()
{
    m_timerRunning = false;
    Effect effect;
    effect.timer = Timer::Stop;
    effect.light = Light::Off;
    return effect;
}

void LEDBlinker::start(Effect& effect, int interval)
{
    m_interval = interval;
    m_timerRunning = true;
    effect.timer = Timer::Start;
    effect.interval = interval;
}
