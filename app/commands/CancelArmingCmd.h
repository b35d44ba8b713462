#pragma once

#include "app/commands/ActivityCmd.h"

// Cancels the automatic arming the current partition counts down; the
// creator supplies the partition's cancel-arm activity. Needs no code.
class CancelArmingCmd : public ActivityCmd
{
    Q_OBJECT

public:
    CancelArmingCmd(PageManager* manager, secpanel::Activity* activity, QObject* parent);
};
