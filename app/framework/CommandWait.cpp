/*
 * Runs one command through its execute() slot and blocks in a local event loop until
 * complete(bool) arrives or the guard timer fires. The guard time is one value for the whole file,
 * which setGuard changes for later runs.
 */
#include "app/framework/CommandWait.h"

#include "app/framework/AppLog.h"
#include "app/framework/AppTiming.h"

#include <QEventLoop>
#include <QTimer>

namespace {

int s_guardMs = CommandWaitGuardMs;

} // namespace

int CommandWait::guard()
{
    return s_guardMs;
}

void CommandWait::setGuard(int ms)
{
    s_guardMs = ms;
}

void CommandWait::onComplete(bool succeeded)
{
    m_completed = true;
    m_succeeded = succeeded;
}

bool CommandWait::run(QObject* command)
{
    if (!command)
        return false;

    // The command may be gone by the time the guard expires.
    const char* const name = command->metaObject()->className();
    CommandWait waiter;
    QEventLoop loop;
    if (!connect(command, SIGNAL(complete(bool)), &waiter, SLOT(onComplete(bool)))) {
        qCWarning(lcApp, "CommandWait: %s has no complete(bool)", name);
        // A command that cannot be waited on is still deleted, as it would be after completing.
        command->deleteLater();
        return false;
    }
    connect(command, SIGNAL(complete(bool)), command, SLOT(deleteLater()));
    connect(command, SIGNAL(complete(bool)), &loop, SLOT(quit()));

    if (!QMetaObject::invokeMethod(command, "execute")) {
        qCWarning(lcApp, "CommandWait: %s has no execute()", name);
        command->deleteLater();
        return false;
    }

    // A command that completed inside execute() has already set m_completed. Its quit() then came
    // before exec() and would not end the loop, so the loop is skipped.
    if (!waiter.m_completed) {
        QTimer guard;
        guard.setSingleShot(true);
        connect(&guard, &QTimer::timeout, &loop, &QEventLoop::quit);
        guard.start(s_guardMs);
        loop.exec();
        if (!waiter.m_completed)
            qCWarning(lcApp, "CommandWait: %s did not complete within %d ms", name, s_guardMs);
    }
    return waiter.m_completed && waiter.m_succeeded;
}
