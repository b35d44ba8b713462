#pragma once

#include "app/commands/ActivityCmd.h"

// Activates the partition's local programmable output. The creator supplies the activity.
class LocalPGMCmd : public ActivityCmd
{
    Q_OBJECT

public:
    LocalPGMCmd(PageManager* manager, secpanel::Activity* activity, QObject* parent);
};
