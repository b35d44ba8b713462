#pragma once

#include <QObject>

// Runs a panel command (slot execute(), signal complete(bool)) and waits for
// its completion in a local event loop, as pages do when they must not go on
// before an activity is left. The wait ends at the command's completion or
// after the guard time-out, so a command that never completes cannot hold a
// page and the command queue for ever. The command deletes itself once it
// has completed, also when the guard ended the wait first.
class CommandWait : public QObject
{
    Q_OBJECT

public:
    // True when the command completed with success within the guard; false
    // when it failed, never completed in time, or is not a command.
    static bool run(QObject* command);

    static int guard();
    static void setGuard(int ms);

private slots:
    void onComplete(bool succeeded);

private:
    CommandWait() = default;

    bool m_completed = false;
    bool m_succeeded = false;
};
