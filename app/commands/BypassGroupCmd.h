#pragma once

#include "app/commands/GeneralCmd.h"

// Bypasses the partition's bypass group (action 2, value 1).
// Runs inside the user bypass mode, on the current partition's user bypass.
class BypassGroupCmd : public GeneralCmd
{
    Q_OBJECT

public:
    BypassGroupCmd(PageManager* manager, int action, int value, QObject* parent);

    static const CommandDescriptor descriptor;

protected:
    bool fn(const QString& code) override;

private:
    const int m_action;
    const int m_value;
};
