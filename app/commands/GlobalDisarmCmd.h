#pragma once

#include "app/commands/DisarmCmd.h"

// Disarms every partition: the disarm request with the global flag.
class GlobalDisarmCmd : public DisarmCmd
{
    Q_OBJECT

public:
    GlobalDisarmCmd(PageManager* manager, QObject* parent);

protected:
    bool disarm(const QString& code) override;
};
