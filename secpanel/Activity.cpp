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

bool Activity::connectCaller(Callers& callers, const char* signal, QObject* receiver, const char* slot)
{
    if (!receiver || !slot)
        return false;
    const QMetaObject::Connection connection = connect(this, signal, receiver, slot);
    if (!connection)
        return false;
    callers.append(connection);
    return true;
}

bool Activity::connectEnterResult(QObject* receiver, const char* slot)
{
    if (!receiver || !slot)
        return false;
    if (!connectCaller(m_enterCallers, SIGNAL(enterResult(int)), receiver, slot)) {
        qCWarning(lcSecpanel, "Activity: cannot connect enter result to %s", slot);
        return false;
    }
    return true;
}

bool Activity::connectExitResult(QObject* receiver, const char* slot)
{
    if (!receiver || !slot)
        return false;
    if (!connectCaller(m_exitCallers, SIGNAL(exitResult(int)), receiver, slot)) {
        qCWarning(lcSecpanel, "Activity: cannot connect exit result to %s", slot);
        return false;
    }
    return true;
}

void Activity::deliverEnterResult(int result)
{
    deliverOnce(m_enterCallers, [&] { emit enterResult(result); });
}

void Activity::deliverExitResult(int result)
{
    deliverOnce(m_exitCallers, [&] { emit exitResult(result); });
}

} // namespace secpanel

#include "moc_Activity.cpp"
