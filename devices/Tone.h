#pragma once

// One entry of the tone table. A tone sounds count times: with the level
// flag false, count beeps of on ms separated by off ms of silence; with it
// true the buzzer sounds, makes count gaps of on ms, and keeps sounding
// after the tone. A repeat interval of 1 or more makes the worker play the
// tone again after that many ms; priority orders the queue (higher first).
struct Tone
{
    int on = 0;
    int off = 0;
    int repeat = 0;
    int count = 0;
    bool flag = false;
    int priority = 0;

    Tone() = default;
    Tone(int on, int off, int repeat, int count, bool flag, int priority)
        : on(on), off(off), repeat(repeat), count(count), flag(flag), priority(priority)
    {
    }

    // Field 1..6: on, off, repeat, count, flag, priority; 0 for any other.
    int value(int field) const
    {
        switch (field) {
        case 1: return on;
        case 2: return off;
        case 3: return repeat;
        case 4: return count;
        case 5: return flag ? 1 : 0;
        case 6: return priority;
        default: return 0;
        }
    }
};
