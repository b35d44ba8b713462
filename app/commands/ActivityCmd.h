#pragma once

#include "app/commands/GeneralCmd.h"
#include "secpanel/Activity.h"

#include <QPointer>

// A command that enters a model activity with the code. When it fails with
// the activity still busy, it queues a command that leaves the activity.
class ActivityCmd : public GeneralCmd
{
    Q_OBJECT

public:
    // Without a descriptor the texts are the command texts table's rows
    // under name, as for GeneralCmd.
    ActivityCmd(PageManager* manager, bool needCode, const char* name, secpanel::Activity* activity,
                QObject* parent);
    ActivityCmd(PageManager* manager, bool needCode, const char* name,
                const CommandDescriptor* descriptor, secpanel::Activity* activity, QObject* parent);

    secpanel::Activity* activity() const { return m_activity; }

protected:
    bool fn(const QString& code) override;
    void onComplete(bool success) override;

    // Null once the activity has gone (the system partition's go when the
    // panel's capabilities arrive).
    const QPointer<secpanel::Activity> m_activity;
};
