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
    if (wasIdle != (s == Idle))
        emit active(s != Idle);
    if (s == Idle)
        emit exited();
    else if (s == Entered)
        emit entered();
}

bool Activity::connectEnterResult(QObject* receiver, const char* slot)
{
    if (!receiver || !slot)
        return false;
    if (!m_enterCallers.add(this, SIGNAL(enterResult(int)), receiver, slot)) {
        qCWarning(lcSecpanel, "Activity: cannot connect enter result to %s", slot);
        return false;
    }
    return true;
}

bool Activity::connectExitResult(QObject* receiver, const char* slot)
{
    if (!receiver || !slot)
        return false;
    if (!m_exitCallers.add(this, SIGNAL(exitResult(int)), receiver, slot)) {
        qCWarning(lcSecpanel, "Activity: cannot connect exit result to %s", slot);
        return false;
    }
    return true;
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
