/*
 * Reads back the recorded calls: their results in order, and a bounded wait for a given count of
 * them.
 */
#include "tests/support/CallbackRecorder.h"

#include "tests/support/Slowness.h"

#include <QDeadlineTimer>
#include <QTest>

QList<int> CallbackRecorder::results() const
{
    QList<int> list;
    for (const Call& call : calls)
        list.append(call.result);
    return list;
}

bool CallbackRecorder::waitFor(int n, int timeoutMs)
{
    QDeadlineTimer deadline(testWait(timeoutMs));
    // Each 1 ms qWait runs pending events, so queued callbacks can land in calls.
    while (calls.size() < n && !deadline.hasExpired())
        QTest::qWait(1);
    return calls.size() >= n;
}
