#pragma once

#include "app/commands/ActivityCmd.h"

// Activates a command output. The creator supplies the activity.
class ActivateOutputCmd : public ActivityCmd
{
    Q_OBJECT

public:
    ActivateOutputCmd(PageManager* manager, secpanel::Activity* activity, QObject* parent);
};
