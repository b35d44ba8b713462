#pragma once

#include "app/commands/ActivityCmd.h"

// Unlocks the global keypad; runs without a status popup. The creator supplies the activity.
class UnlockGlobalKeypadCmd : public ActivityCmd
{
    Q_OBJECT

public:
    UnlockGlobalKeypadCmd(PageManager* manager, secpanel::Activity* activity, QObject* parent);
};
