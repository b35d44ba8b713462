#pragma once

#include "app/commands/RequestCmd.h"

// Writes the partitions (1-8) a user may use.
class UserPartsSetCmd : public RequestCmd
{
    Q_OBJECT

public:
    UserPartsSetCmd(PageManager* manager, int user, const QSet<int>& partitions, QObject* parent);
};
