#pragma once

#include "app/commands/RequestCmd.h"

// Starts the panel's system test on the current partition (partition mode
// 1); asks for a master code when the panel wants one. No success tone: the
// test plays its own.
class SystemTestStartCmd : public RequestCmd
{
    Q_OBJECT

public:
    SystemTestStartCmd(PageManager* manager, QObject* parent);

    void successFeedback() override;
    int codeType() const override;
};
