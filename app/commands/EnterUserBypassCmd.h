#pragma once

#include "app/commands/ActivityCmd.h"

// Enters the partition's user bypass mode; asks for a master code. The creator supplies the activity.
class EnterUserBypassCmd : public ActivityCmd
{
    Q_OBJECT

public:
    EnterUserBypassCmd(PageManager* manager, secpanel::Activity* activity, QObject* parent);

    int codeType() const override;
};
