#pragma once

#include "app/commands/ActivityCmd.h"

// Unlocks the partition selection page; runs without a status popup. The creator supplies the activity.
class UnlockPartSelectPageCmd : public ActivityCmd
{
    Q_OBJECT

public:
    UnlockPartSelectPageCmd(PageManager* manager, secpanel::Activity* activity, QObject* parent);
};
