#pragma once

#include "app/commands/ActivityCmd.h"

// Enters the panel's installer programming; asks for the installer code
// when the panel wants one. The creator supplies the activity.
class EnterInstallerFuncsCmd : public ActivityCmd
{
    Q_OBJECT

public:
    EnterInstallerFuncsCmd(PageManager* manager, secpanel::Activity* activity, QObject* parent);

    int codeType() const override;
};
