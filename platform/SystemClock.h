#pragma once

#include <QtGlobal>

#include <functional>

// The one way the programs set the machine's clock. On the board it is
// settimeofday; on a host (KEYPAD_ROOT set: tests, the simulator run) the
// clock is never touched and the request is only logged. Tests install a
// recorder instead.
class SystemClock
{
public:
    // Takes seconds since the epoch; returns whether the clock was set.
    using Setter = std::function<bool(qint64 secondsSinceEpoch)>;

    // Sets the clock to secondsSinceEpoch and 0 microseconds.
    static bool set(qint64 secondsSinceEpoch);
    // Replaces how the clock is set; an empty setter brings back the
    // default.
    static void setSetter(Setter setter);
};
