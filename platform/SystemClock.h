#pragma once

#include <QDateTime>
#include <QtGlobal>

#include <functional>

// The one way the programs set the machine's clock, and the one the
// screens read the time of day from. On the board it is settimeofday; on a
// host (KEYPAD_ROOT set: tests, the simulator run) the clock is never
// touched and the request is only logged. Tests install a recorder instead.
class SystemClock
{
public:
    // Takes seconds since the epoch; returns whether the clock was set.
    using Setter = std::function<bool(qint64 secondsSinceEpoch)>;
    // The local time of day.
    using Reader = std::function<QDateTime()>;

    // The local time now: the machine's clock, or what the installed
    // reader gives (a fixed moment, for pictures of the screens that are
    // the same in every run).
    static QDateTime now();
    // Replaces how the time is read; an empty reader brings back the
    // machine's clock.
    static void setReader(Reader reader);

    // Sets the clock to secondsSinceEpoch and 0 microseconds.
    static bool set(qint64 secondsSinceEpoch);
    // Replaces how the clock is set; an empty setter brings back the
    // default.
    static void setSetter(Setter setter);
};
