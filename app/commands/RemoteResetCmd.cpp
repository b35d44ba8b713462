#include "app/commands/RemoteResetCmd.h"

#include "secpanel/Activity.h"

const CommandDescriptor RemoteResetCmd::descriptor = {
    QT_TRANSLATE_NOOP("RemoteResetCmd", "Sending remote reset code"),
    QT_TRANSLATE_NOOP("RemoteResetCmd", "Failed to send remote reset code"),
    NoResultMessages,
};

RemoteResetCmd::RemoteResetCmd(PageManager* manager, secpanel::Activity* activity,
                               const QString& code, QObject* parent)
    : ActivityCmd(manager, false, "RemoteResetCmd", &descriptor, activity, parent)
    , m_code(code)
{
}

void RemoteResetCmd::reprompt()
{
    onFail();
}

bool RemoteResetCmd::fn(const QString&)
{
    return ActivityCmd::fn(m_code);
}
