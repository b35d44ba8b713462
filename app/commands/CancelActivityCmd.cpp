/*
 * An ActivityCmd on the caller's activity; it sets m_endsOpen, which the other ActivityCmd
 * subclasses here leave unset.
 */
#include "app/commands/CancelActivityCmd.h"

CancelActivityCmd::CancelActivityCmd(PageManager* manager, secpanel::Activity* activity, QObject* parent)
    : ActivityCmd(manager, false, "CancelActivityCmd", activity, parent)
{
    m_endsOpen = true;
}
