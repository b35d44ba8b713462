/*
 * Binds the clear-banner activity to ActivityCmd, which does the work.
 */
#include "app/commands/BannerClearCmd.h"

BannerClearCmd::BannerClearCmd(PageManager* manager, secpanel::Activity* activity, QObject* parent)
    : ActivityCmd(manager, false, "BannerClearCmd", activity, parent)
{
}
