#pragma once

#include "app/commands/GeneralCmd.h"

namespace secpanel {
class Activity;
}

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
    secpanel::Activity* const m_activity;
};
