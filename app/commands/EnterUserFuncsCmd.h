#pragma once

#include "app/commands/ActivityCmd.h"

// Enters the partition's user functions; asks for a master code when the
// panel wants one. The creator supplies the activity.
class EnterUserFuncsCmd : public ActivityCmd
{
    Q_OBJECT

public:
    EnterUserFuncsCmd(PageManager* manager, secpanel::Activity* activity, QObject* parent);

    int codeType() const override;
};
