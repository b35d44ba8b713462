/*
 * An activity command that always sends the code given at creation, and fails rather than
 * prompting again.
 */
#include "app/commands/RemoteResetCmd.h"

#include "secpanel/Activity.h"

RemoteResetCmd::RemoteResetCmd(PageManager* manager, secpanel::Activity* activity,
                               const QString& code, QObject* parent)
    : ActivityCmd(manager, false, "RemoteResetCmd", activity, parent)
    , m_code(code)
{
}

void RemoteResetCmd::reprompt()
{
    // An invalid code ends the command as a failure instead of asking for another one.
    onFail();
}

bool RemoteResetCmd::fn(const QString&)
{
    // Whatever was entered, the code given at creation is sent.
    return ActivityCmd::fn(m_code);
}
