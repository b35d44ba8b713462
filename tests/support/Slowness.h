#pragma once

#include "tests/support/Slowness.h"
#include <QElapsedTimer>
#include <QString>
#include <QtGlobal>

#include <time.h>

// How many CPU seconds this thread gets per second of wall time, inverted:
// 1 on a machine with a core to spare, 2 when every core is shared by two
// busy processes. Measured once per process with a short busy loop.
inline int measuredContention()
{
    static const int contention = [] {
        auto cpuNs = [] {
            timespec now{};
            clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
            return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
        };
        constexpr qint64 SpinNs = 40 * 1000000;
        QElapsedTimer wall;
        wall.start();
        const qint64 cpuStart = cpuNs();
        volatile quint32 sink = 0;
        qint64 cpu = 0;
        while ((cpu = cpuNs() - cpuStart) < SpinNs) {
            for (int k = 0; k < 10000; ++k)
                sink = sink * 1664525u + 1013904223u;
        }
        const double ratio = double(wall.nsecsElapsed()) / double(cpu);
        return qBound(1, qRound(ratio), 8);
    }();
    return contention;
}

// How many times slower than a plain host build this build's programs run:
// 4 under the sanitizers, 5 under user-mode emulation.
inline int testBuildSlowness()
{
    if (qEnvironmentVariableIsSet("KESTREL_UNDER_EMULATION"))
        return 5;
#if defined(__SANITIZE_ADDRESS__)
    return 4;
#else
    return 1;
#endif
}

// KESTREL_TEST_SLOWNESS: a whole factor a run on a slow or busy machine
// sets to let every wait grow further (1 when unset or not a number >= 1).
inline int testSlownessSetting()
{
    static const int factor = qMax(1, qEnvironmentVariableIntValue("KESTREL_TEST_SLOWNESS"));
    return factor;
}

// How many times slower than a plain host build on an idle machine this one
// runs: waits on the programs under test, and the intervals of a session
// that shares their event loop, grow by it. The build's own pace times the
// machine's load, measured.
inline int testSlowness()
{
    return testBuildSlowness() * measuredContention() * testSlownessSetting();
}

// A wait of ms on an idle host for something to happen (a frame, a page, a
// panel's answer, a reconnection), grown by testSlowness(). Not for a bound
// the keypad must keep: those are checked against the keypad's own
// settable intervals.
inline int testWait(int ms)
{
    return ms * testSlowness();
}

// The slowness up to which a test judges a bound the keypad must keep (a
// session's silence, a gap in its event loop). Such a bound never grows with
// slowness: on a slower machine a miss may be the machine's, so the test
// skips, saying why.
constexpr int BoundJudgingSlowness = 4;

// Why this machine is too slow to judge such a bound; empty where it is not.
inline QString tooSlowToJudgeBounds()
{
    if (testSlowness() <= BoundJudgingSlowness)
        return QString();
    return QStringLiteral("this run is %1 times slower than an idle host build (above %2): "
                          "a bound the keypad must keep cannot be judged here")
        .arg(testSlowness())
        .arg(BoundJudgingSlowness);
}
