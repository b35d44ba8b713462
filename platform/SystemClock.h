#pragma once

#include <QDateTime>

#include <functional>

// The one way the programs set the machine's clock. On the board it is
// settimeofday; on a host (KEYPAD_ROOT set: tests, the simulator run) the
// clock is never touched and the request is only logged. Tests install a
// recorder instead. The clock the keypad shows is read here too, so that a
// bench can show the same time at any time of day.
class SystemClock
{
public:
    // Takes seconds since the epoch; returns whether the clock was set.
    using Setter = std::function<bool(qint64 secondsSinceEpoch)>;
    // The local time now.
    using Reader = std::function<QDateTime()>;

    // Sets the clock to secondsSinceEpoch and 0 microseconds.
    static bool set(qint64 secondsSinceEpoch);
    // Replaces how the clock is set; an empty setter brings back the
    // default.
    static void setSetter(Setter setter);

    // The local time now: the machine's clock, or what the reader set says.
    static QDateTime now();
    // Replaces how the time is read; an empty reader brings back the
    // machine's clock.
    static void setReader(Reader reader);
};
