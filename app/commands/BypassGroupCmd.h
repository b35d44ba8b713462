#pragma once

#include "app/commands/RequestCmd.h"

// Bypasses the partition's bypass group (action 2, value 1). Runs inside the
// user bypass mode, on the current partition's user bypass.
class BypassGroupCmd : public RequestCmd
{
    Q_OBJECT

public:
    BypassGroupCmd(PageManager* manager, int action, int value, QObject* parent);
};
