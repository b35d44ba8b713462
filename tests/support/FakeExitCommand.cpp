/*
 * Completes an exit or cancel command one event-loop turn later with a fixed outcome.
 */
#include "tests/support/FakeExitCommand.h"

#include "secpanel/Activity.h"

#include <QPointer>
#include <QTimer>

FakeExitCommand::FakeExitCommand(secpanel::Activity* activity, bool success, QObject* parent)
    : QObject(parent)
    , m_activity(activity)
    , m_success(success)
{
}

void FakeExitCommand::execute()
{
    // Guarded, since the activity may be deleted before the timer fires; then only complete() is
    // emitted.
    const QPointer<secpanel::Activity> activity(m_activity);
    QTimer::singleShot(0, this, [this, activity] {
        if (m_success && activity)
            activity->setState(secpanel::Activity::Idle);
        emit complete(m_success);
    });
}
