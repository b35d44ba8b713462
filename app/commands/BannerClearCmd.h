#pragma once

#include "app/commands/ActivityCmd.h"

// Asks the panel to clear its banner; the panel's own clear notification then
// removes it everywhere. The creator supplies the partition's clear-banner
// activity.
class BannerClearCmd : public ActivityCmd
{
    Q_OBJECT

public:
    BannerClearCmd(PageManager* manager, secpanel::Activity* activity, QObject* parent);
};
