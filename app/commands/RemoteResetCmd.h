#pragma once

#include "app/commands/ActivityCmd.h"

// Sends the remote-reset code on the partition's remote-reset activity. An
// invalid code ends the command instead of asking again.
class RemoteResetCmd : public ActivityCmd
{
    Q_OBJECT

public:
    RemoteResetCmd(PageManager* manager, secpanel::Activity* activity, const QString& code,
                   QObject* parent);

    void reprompt() override;

protected:
    bool fn(const QString& code) override;

private:
    const QString m_code;
};
