#pragma once

#include "app/commands/ActivityCmd.h"

// Acknowledges all troubles. The creator supplies the partition's
// acknowledge activity.
class AckTroublesCmd : public ActivityCmd
{
    Q_OBJECT

public:
    AckTroublesCmd(PageManager* manager, secpanel::Activity* activity, QObject* parent);
};
