/*
 * Base behaviour shared by every activity. State changes become entered, exited and active
 * signals, and enter and exit results reach whichever callers are waiting for them.
 */
#include "secpanel/Activity.h"

#include "secpanel/SecpanelLog.h"
#include "secpanel/SecpanelMetaTypes.h"

namespace secpanel {

Activity::Activity(QObject* parent)
    : QObject(parent)
{
    registerMetaTypes();
}

void Activity::setState(int s)
{
    if (s == state)
        return;
    const bool wasIdle = state == Idle;
    state = s;
    // The active signal fires only when crossing between Idle and any other state. A move from
    // Pending to Entered emits entered but not active.
    if (wasIdle != (s == Idle))
        emit active(s != Idle);
    if (s == Idle)
        emit exited();
    else if (s == Entered)
        emit entered();
}

int Activity::partitionNumber() const
{
    return 0;
}

bool Activity::awaitsResult() const
{
    return m_enterCallers.isWaiting() || m_exitCallers.isWaiting();
}

void Activity::deliverEnterResult(int result)
{
    m_enterCallers.deliver([&] { emit enterResult(result); });
}

void Activity::deliverExitResult(int result)
{
    m_exitCallers.deliver([&] { emit exitResult(result); });
}

} // namespace secpanel

#include "moc_Activity.cpp"
