#pragma once

#include "app/commands/GeneralCmd.h"
#include "secpanel/Activity.h"

#include <QPointer>

// Leaves a model activity; succeeds at once when the activity is already
// idle.
class ExitModeCmd : public GeneralCmd
{
    Q_OBJECT

public:
    ExitModeCmd(PageManager* manager, secpanel::Activity* activity, QObject* parent);

    void successFeedback() override;

protected:
    bool fn(const QString& code) override;

private:
    // Null once the activity has gone.
    const QPointer<secpanel::Activity> m_activity;
};
