#pragma once

#include "app/commands/RequestCmd.h"

// Bypasses the zones of the last bypass again: the same group request as
// BypassGroupCmd with the recall's action and value, and its own texts.
class BypassRecallCmd : public RequestCmd
{
    Q_OBJECT

public:
    BypassRecallCmd(PageManager* manager, int action, int value, QObject* parent);
};
