/*
 * An ActivityCmd entering the alarm-memory activity, with empty success feedback.
 */
#include "app/commands/AlarmMemoryGetCmd.h"

AlarmMemoryGetCmd::AlarmMemoryGetCmd(PageManager* manager, secpanel::Activity* alarmMemory, QObject* parent)
    : ActivityCmd(manager, false, "AlarmMemoryGetCmd", alarmMemory, parent)
{
}

void AlarmMemoryGetCmd::successFeedback()
{
}
