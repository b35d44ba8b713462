#pragma once

#include <QElapsedTimer>
#include <QtGlobal>

#include <algorithm>

// The pace of the machine a bench runs on, for the bounds of its waits: a
// bench may run under callgrind (some fifty times slower) or on a machine
// busy with builds, where a bound fixed in milliseconds runs out before the
// panel has answered.
namespace benchpace {

// How many times longer than on a quiet development machine a fixed piece
// of work takes now (at least 1). Measured again at each call.
inline double factor()
{
    // About 1.5 ms on a quiet development machine.
    constexpr double QuietNs = 1.5e6;
    constexpr int Rounds = 1000000;
    QElapsedTimer clock;
    clock.start();
    quint32 x = 2463534242u;
    quint32 sum = 0;
    for (int i = 0; i < Rounds; ++i) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        sum += x;
    }
    // Keeps the loop from being optimised away.
    volatile quint32 sink = sum;
    (void)sink;
    return std::max(1.0, double(clock.nsecsElapsed()) / QuietNs);
}

// ms of a quiet machine at the pace of this one, at most limitMs.
inline int paced(int ms, int limitMs = 3600 * 1000)
{
    return int(std::min(double(ms) * factor(), double(limitMs)));
}

} // namespace benchpace
