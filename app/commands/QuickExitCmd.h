#pragma once

#include "app/commands/GeneralCmd.h"

// Starts a quick exit on the current partition.
class QuickExitCmd : public GeneralCmd
{
    Q_OBJECT

public:
    QuickExitCmd(PageManager* manager, QObject* parent);

    static const CommandDescriptor descriptor;

protected:
    bool fn(const QString& code) override;
};
