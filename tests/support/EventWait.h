#pragma once

// A wait that runs the event loop as the program's own does: it sleeps until
// the next event, not for a fixed time. QTest::qWaitFor and the QTRY macros
// sleep 10 ms (QTRY 50 ms) between rounds of events, so where the keypad and
// the simulated panel share the test's process every packet of their link
// waited a round: a session's start of some sixty packets took most of a
// second. Header-only.

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEvent>
#include <QEventLoop>
#include <QTimer>

// Waits until predicate() holds, for at most ms; true when it held. Looks
// at it after each round of events, and every few milliseconds all the same
// (for what no event of this thread announces: a file, another process).
template <typename Predicate>
bool waitUntil(Predicate predicate, int ms)
{
    if (predicate())
        return true;
    const QDeadlineTimer deadline(ms, Qt::PreciseTimer);
    QTimer tick;
    tick.start(5);
    do {
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (predicate())
            return true;
    } while (!deadline.hasExpired());
    return predicate();
}
