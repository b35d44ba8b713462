#pragma once

#include "app/commands/RequestCmd.h"

// Starts a quick exit on the current partition.
class QuickExitCmd : public RequestCmd
{
    Q_OBJECT

public:
    QuickExitCmd(PageManager* manager, QObject* parent);
};
