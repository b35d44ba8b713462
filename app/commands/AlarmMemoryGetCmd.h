#pragma once

#include "app/commands/ActivityCmd.h"

// Puts the panel into its alarm memory mode, which delivers the alarm memory;
// no success tone. The creator supplies the partition's alarm memory.
class AlarmMemoryGetCmd : public ActivityCmd
{
    Q_OBJECT

public:
    AlarmMemoryGetCmd(PageManager* manager, secpanel::Activity* alarmMemory, QObject* parent);

    void successFeedback() override;
};
