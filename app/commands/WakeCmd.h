#pragma once

#include "app/commands/ActivityCmd.h"

// Wakes the partition, ending keypad blanking. The creator supplies the activity.
class WakeCmd : public ActivityCmd
{
    Q_OBJECT

public:
    WakeCmd(PageManager* manager, secpanel::Activity* activity, QObject* parent);
};
