#pragma once

#include "app/commands/ActivityCmd.h"

// Cancels the panel's current user activity. The creator supplies the activity.
class CancelActivityCmd : public ActivityCmd
{
    Q_OBJECT

public:
    CancelActivityCmd(PageManager* manager, secpanel::Activity* activity, QObject* parent);
};
