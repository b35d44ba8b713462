#pragma once

#include "app/commands/GeneralCmd.h"
#include "secpanel/Activity.h"

#include <QPointer>

// Leaves a model activity; succeeds at once when the activity is already
// idle, and when the panel refuses the exit of a mode it has ended already.
class ExitModeCmd : public GeneralCmd
{
    Q_OBJECT

public:
    ExitModeCmd(PageManager* manager, secpanel::Activity* activity, QObject* parent);

    void successFeedback() override;

protected:
    bool fn(const QString& code) override;

private:
    // The result the exit counts as: a refusal for a mode that has ended is
    // a success.
    int outcome(int result) const;

    // Null once the activity has gone.
    const QPointer<secpanel::Activity> m_activity;
};
