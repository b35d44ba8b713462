#pragma once

#include "app/commands/ActivityCmd.h"

// Enters the partition's access-code programming; asks for a master code
// when the panel wants one. The creator supplies the activity.
class EnterAccessCodesCmd : public ActivityCmd
{
    Q_OBJECT

public:
    EnterAccessCodesCmd(PageManager* manager, secpanel::Activity* activity, QObject* parent);

    int codeType() const override;
};
