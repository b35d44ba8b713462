#pragma once

#include "app/commands/RequestCmd.h"

// Asks the panel to call the monitoring station up (user call-up) from the
// current partition's user functions.
class CallupEnableCmd : public RequestCmd
{
    Q_OBJECT

public:
    CallupEnableCmd(PageManager* manager, QObject* parent);
};
