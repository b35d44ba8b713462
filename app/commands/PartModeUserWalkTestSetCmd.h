#pragma once

#include "app/commands/RequestCmd.h"

// Starts the user walk test on the current partition (partition mode 3).
// No success tone: the walk test's display follows the panel's notice.
class PartModeUserWalkTestSetCmd : public RequestCmd
{
    Q_OBJECT

public:
    PartModeUserWalkTestSetCmd(PageManager* manager, QObject* parent);

    void successFeedback() override;
};
