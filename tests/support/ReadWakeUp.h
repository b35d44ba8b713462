#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QSocketNotifier>

// Wakes every reader of a socket under owner as the event loop does when a
// poll saw the socket readable but a local event loop, run before the
// wake-up came, has read it empty meanwhile: a wake-up with nothing to read.
// Returns how many notifiers were woken.
inline int wakeReadersWithNothingToRead(QObject* owner)
{
    int woken = 0;
    for (QSocketNotifier* notifier : owner->findChildren<QSocketNotifier*>()) {
        if (notifier->type() != QSocketNotifier::Read || !notifier->isEnabled())
            continue;
        QEvent wakeUp(QEvent::SockAct);
        QCoreApplication::sendEvent(notifier, &wakeUp);
        ++woken;
    }
    return woken;
}
