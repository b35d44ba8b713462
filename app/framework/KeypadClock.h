#pragma once

class QDateTime;

// The keypad's system clock, which follows the panel's: the side menu's
// clock and the panel-time read of the user functions both set it here.
class KeypadClock
{
public:
    // Sets the system clock to a time the panel reported (whole seconds).
    // An invalid time is logged and leaves the clock alone.
    static bool setSystemTime(const QDateTime& time);
};
