#pragma once

#include "app/commands/GeneralCmd.h"

// Bypasses the zones bypassed last time (action 2, value 0).
// Runs inside the user bypass mode, on the current partition's user bypass.
class BypassRecallCmd : public GeneralCmd
{
    Q_OBJECT

public:
    BypassRecallCmd(PageManager* manager, int action, int value, QObject* parent);

    static const CommandDescriptor descriptor;

protected:
    bool fn(const QString& code) override;

private:
    const int m_action;
    const int m_value;
};
